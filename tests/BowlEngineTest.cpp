#include "BusRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn::sarvel;

namespace
{

constexpr double testRate = 48000.0;

// BOWL, TUNED on ratio 1 of HARMONIC over a 110 Hz root, and line A as a SINE KEYS line that only a
// strike sounds. The line sends nothing to SPACE and BOWL sends all of itself, so the space send
// carries BOWL alone.
linerig::Rig bowlRig (float bowlSend)
{
    linerig::Rig rig (testRate);
    busrig::quietPatch (rig);
    rig.value (P::root) = 110.0f;
    rig.value (P::ratio_set) = 0.0f;
    rig.plainLine (0, 0, 1);
    rig.value (P::a_bowl_send) = bowlSend;
    rig.value (P::bowl_on) = 1.0f;
    rig.value (P::bowl_body) = 1.0f; // BOWL
    rig.value (P::bowl_tuned) = 1.0f;
    rig.value (P::bowl_ratio) = 1.0f;
    rig.value (P::bowl_doublet) = 0.0f;
    rig.value (P::bowl_space) = 1.0f;
    return rig;
}

std::vector<float> monoOf (const linerig::Stereo& s)
{
    std::vector<float> m (s.left.size());
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = s.left[i] + s.right[i];
    return m;
}

} // namespace

TEST (BowlInEngine, AStruckLineRingsTheBodysPartials)
{
    auto rig = bowlRig (1.0f);
    rig.prepare();
    rig.engine->strikeRequest.store (1.0f);
    const auto b = busrig::render (rig, 1.5);

    const auto space = monoOf (b.space);
    const auto mag = linerig::spectrum (space, (size_t) (0.05 * testRate), 16);
    const float between = linerig::magnitudeNear (mag, testRate, 200.0, 20.0);
    for (const double partialHz : { 110.0, 298.1, 566.5 })
    {
        SCOPED_TRACE (partialHz);
        EXPECT_NEAR (linerig::peakFrequency (mag, testRate, partialHz - 30.0, partialHz + 30.0), partialHz, 0.3);
        EXPECT_GT (linerig::magnitudeNear (mag, testRate, partialHz), 100.0f * between);
    }

    // BOWL is in the dry sum too: the line itself plays only its 110 Hz sine.
    const auto dryMag = linerig::spectrum (monoOf (b.dry), (size_t) (0.05 * testRate), 16);
    EXPECT_NEAR (linerig::peakFrequency (dryMag, testRate, 268.0, 328.0), 298.1, 0.3);
}

TEST (BowlInEngine, ALineWithoutSendLeavesItSilent)
{
    auto rig = bowlRig (0.0f);
    rig.prepare();
    rig.engine->strikeRequest.store (1.0f);
    const auto b = busrig::render (rig, 0.5);
    EXPECT_GT (linerig::peakOf (b.dry.left), 0.0f); // the line sounds
    EXPECT_EQ (linerig::peakOf (b.space.left), 0.0f);
    EXPECT_EQ (linerig::peakOf (b.space.right), 0.0f);
}

// A line tone sitting on BOWL's first mode, sung in at full send, with the longest ring and every mode:
// the resonators drive the dry sum far above full scale. The engine's output still stays finite.
TEST (BowlInEngine, SingingOnAModeStaysFinite)
{
    linerig::Rig rig (testRate);
    busrig::quietPatch (rig);
    rig.value (P::root) = 110.0f;
    rig.value (P::ratio_set) = 0.0f;
    for (int l = 0; l < numLines; ++l)
    {
        rig.plainLine (l); // six SINE DRONE lines on the root, on BOWL's first mode
        rig.value (P::a_bowl_send + l) = 1.0f;
    }
    rig.value (P::bowl_on) = 1.0f;
    rig.value (P::bowl_body) = 1.0f;
    rig.value (P::bowl_tuned) = 1.0f;
    rig.value (P::bowl_ratio) = 1.0f;
    rig.value (P::bowl_modes) = 16.0f;
    rig.value (P::bowl_damp) = 60.0f;
    rig.value (P::bowl_bright) = 0.0f;
    rig.value (P::bowl_doublet) = 1.0f;
    rig.value (P::bowl_sing) = 1.0f;
    rig.value (P::bowl_bow) = 1.0f;
    rig.value (P::bowl_level) = 1.0f;
    rig.prepare();
    const auto b = busrig::render (rig, 4.0);

    EXPECT_GT (linerig::peakOf (b.dry.left), 4.0f);
    EXPECT_TRUE (busrig::allFinite (b.dry.left) && busrig::allFinite (b.dry.right));
    EXPECT_TRUE (linerig::allFinite (b.out));
}
