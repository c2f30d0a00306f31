// The block driver as a listener meets it: what a pool strike of any request sounds like, and how the
// beat clock keeps the host's tempo.

#include "BusRig.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vorn::sarvel;

namespace
{

// Line A alone, a plain sine that sounds only when struck (KEYS, with no key down).
linerig::Stereo poolStrike (float request)
{
    linerig::Rig rig;
    busrig::quietPatch (rig);
    rig.plainLine (0, 0, 1);
    rig.prepare();
    rig.engine->strikeRequest = request;
    return rig.render (0.1);
}

} // namespace

TEST (PoolStrike, PlaysWithinTheKeysVelocityRange)
{
    const auto softest = poolStrike (0.05f);
    const auto loudest = poolStrike (1.0f);
    ASSERT_GT (linerig::peakOf (softest.left), 0.0f);
    ASSERT_GT (linerig::peakOf (loudest.left), 10.0f * linerig::peakOf (softest.left));

    struct Case
    {
        float request;
        const linerig::Stereo& soundsLike;
    };
    const Case cases[] = { { 0.0f, softest }, { 0.01f, softest }, { 3.0f, loudest } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.request);
        const auto heard = poolStrike (c.request);
        EXPECT_EQ (linerig::peakOf (heard.left), linerig::peakOf (c.soundsLike.left));
        EXPECT_TRUE (heard.left == c.soundsLike.left && heard.right == c.soundsLike.right);
    }
}

TEST (BeatClock, KeepsAFastHostTempo)
{
    // A EUCLID line striking every quarter note, under a host that plays on and reports its own position
    // at every block: at 600 and at 1200 BPM it strikes 10 and 20 times a second, once per beat.
    struct Case
    {
        double bpm;
        int strikes;
    };
    const Case cases[] = { { 600.0, 10 }, { 1200.0, 20 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        linerig::Rig rig;
        busrig::quietPatch (rig);
        rig.plainLine (0, 0, 2);
        rig.line (0, LineParam::rate) = 10.0f; // 1/4
        rig.line (0, LineParam::steps) = 1.0f;
        rig.line (0, LineParam::pulses) = 1.0f;
        rig.line (0, LineParam::release) = 0.003f;
        rig.prepare();

        const int total = 47000; // 0.98 s: clear of the 20th beat's step at 1200 BPM
        juce::AudioBuffer<float> out (2, 512);
        const juce::MidiBuffer midi;
        SarvelEngine::Transport t{ c.bpm, 0.0, true };
        for (int done = 0; done < total;)
        {
            const int n = std::min (512, total - done);
            t.ppq = done * c.bpm / 60.0 / rig.sampleRate;
            out.setSize (2, n, false, false, true);
            rig.engine->process (out, midi, t);
            done += n;
        }
        EXPECT_EQ (rig.engine->meters.lines[0].fires.load(), c.strikes);
        EXPECT_NEAR (rig.engine->meters.beatPosition.load(), total * c.bpm / 60.0 / rig.sampleRate, 1e-9);
    }
}

TEST (BeatClock, AnInfiniteTempoStaysFinite)
{
    linerig::Rig rig;
    rig.prepare();
    rig.transport = { std::numeric_limits<double>::infinity(), 0.0, false };
    const auto fast = rig.render (0.05);
    EXPECT_TRUE (std::isfinite (rig.engine->meters.beatPosition.load()));
    EXPECT_TRUE (linerig::allFinite (fast));
    EXPECT_GT (linerig::peakOf (fast.left), 0.0f); // the default patch plays on
}
