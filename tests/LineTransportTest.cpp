#include "LineRig.h"

#include <gtest/gtest.h>

using namespace linerig;

// With the host transport playing, the engine follows the host's position: a EUCLID line that hits
// every 1/16 step strikes once per step, at the sub-chunk in which the step begins, and the engine's
// beat clock stays with the host's.
TEST (LineTransport, EuclidFollowsAPlayingTransport)
{
    constexpr double rate = 44100.0; // a 1/16 step is 5512.5 samples at 120 BPM
    Rig rig (rate);
    rig.value (P::mat1_amt) = 0.0f;
    rig.allLinesOff();
    rig.plainLine (0, 0, 2);
    rig.line (0, LineParam::rate) = 4.0f; // 1/16
    rig.line (0, LineParam::steps) = 1.0f;
    rig.line (0, LineParam::pulses) = 1.0f;
    rig.line (0, LineParam::char_c) = 0.5f; // CLICK: every hit sounds on its first sample
    rig.line (0, LineParam::release) = 0.003f;
    rig.transport.playing = true;
    rig.prepare();

    const int steps = 24;
    const Stereo out = rig.renderSamples ((size_t) (5512.5 * steps) + 100);

    std::vector<size_t> expected;
    for (int k = 0; k <= steps; ++k)
        expected.push_back (32 * (size_t) std::floor (5512.5 * k / 32.0));
    EXPECT_EQ (onsets (out.left), expected);
    EXPECT_NEAR (rig.engine->meters.beatPosition.load(), rig.transport.ppq, 1.0e-9);
}
