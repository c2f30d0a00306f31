/*
 * Measures how a line's envelope rises, falls, holds and is cut short, by reading it straight out
 * of rendered audio. envelopeRig sets up one sounding line and leaves prepare() to the test, which
 * first overrides the envelope stage it is about. The engine keeps its state from one render to
 * the next, so a test can change a parameter midway and compare the levels before and after. Decay
 * and release are judged as ratios in decibels between two moments exactly one stage time apart.
 */
#include "LineRig.h"

#include <gtest/gtest.h>

using namespace linerig;

namespace
{
constexpr int smooth = 0, punch = 1;
constexpr double envRate = 48000.0;

// A SINE locked to a quarter of the sample rate, so that two neighbouring samples give its amplitude,
// which is the envelope itself (level 1, centred, velocity 1).
Rig envelopeRig (int play, int curve)
{
    Rig rig (envRate);
    rig.value (P::mat1_amt) = 0.0f;
    rig.allLinesOff();
    // Must follow allLinesOff(), which would switch this line off again. Its instant attack and
    // full sustain leave the envelope flat at 1 until a test changes a stage.
    rig.plainLine (0, 0, play);
    rig.line (0, LineParam::lock) = 1.0f;
    rig.line (0, LineParam::hz) = (float) (envRate / 4.0);
    rig.line (0, LineParam::curve) = (float) curve;
    return rig;
}

float amplitudeAt (const Stereo& s, double seconds)
{
    // Reads the sample at that time and the one after it, so the time must lie at least one sample
    // before the end of the render.
    return quarterRateAmplitude (s.left, (size_t) (seconds * envRate));
}
} // namespace

TEST (LineEnvelope, AttackReachesFullLevelAfterAttackTime)
{
    struct Case
    {
        const char* name;
        int curve;
        float attack;
        int samples; // to reach 1, counting the strike's first sample
    };
    // Expected counts are attack time times rate: 0.01 s * 48000 = 480. The 0.4 ms case would be
    // 19.2 samples by that sum, but is expected to be at full level on the first one.
    const Case cases[] = {
        { "SMOOTH 10 ms", smooth, 0.01f, 480 },
        { "PUNCH 10 ms", punch, 0.01f, 480 },
        { "SMOOTH 50 ms", smooth, 0.05f, 2400 },
        { "PUNCH 50 ms", punch, 0.05f, 2400 },
        { "SMOOTH 0.4 ms is instant", smooth, 0.0004f, 1 },
        { "PUNCH 0 is instant", punch, 0.0f, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // a EUCLID hit on step 1, when the line's on-fade has long been complete
        Rig rig = envelopeRig (playEuclid, c.curve);
        rig.line (0, LineParam::steps) = 8.0f;
        rig.line (0, LineParam::pulses) = 1.0f;
        rig.line (0, LineParam::rotate) = 1.0f;
        rig.line (0, LineParam::rate) = 7.0f; // 1/8: 12000 samples, held for 6000
        rig.line (0, LineParam::attack) = c.attack;
        rig.prepare();
        // 19200 samples reach from the silent step 0 into step 1, which starts at sample 12000, so
        // one strike is heard from exact silence.
        const Stereo out = rig.render (0.4);

        const auto found = onsets (out.left);
        ASSERT_FALSE (found.empty());
        const size_t onset = found.front();
        // Strikes take effect on 32-sample sub-chunk boundaries.
        EXPECT_EQ (onset % 32, 0u);

        size_t full = onset;
        // The amplitude at `full` also reads the next sample, hence the bound on full + 1.
        while (full + 1 < out.left.size() && quarterRateAmplitude (out.left, full) < 0.99999f)
            ++full;
        EXPECT_NEAR ((double) (full - onset + 1), (double) c.samples, 1.0);
        // The longest case looks 2500 samples past the onset, still well inside the 6000 for which
        // the hit is held.
        EXPECT_NEAR (quarterRateAmplitude (out.left, onset + (size_t) c.samples + 100), 1.0f, 1.0e-5f);
    }
}

TEST (LineEnvelope, DecayFallsSixtyOrThirtyEightDecibelsPerDecayTime)
{
    struct Case
    {
        const char* name;
        int curve;
        double dropDb;
    };
    // As amplitude ratios these are about 1/1000 for SMOOTH and 1/81 for PUNCH.
    const Case cases[] = { { "SMOOTH", smooth, -59.93 }, { "PUNCH", punch, -38.21 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig = envelopeRig (playDrone, c.curve);
        rig.line (0, LineParam::sustain) = 0.0f;
        rig.line (0, LineParam::decay) = 0.5f;
        rig.prepare();
        const Stereo out = rig.render (0.7);
        // From 0.1 s to 0.6 s is one decay time of 0.5 s. Taking a ratio makes the level already
        // reached at 0.1 s irrelevant.
        const double drop = 20.0 * std::log10 (amplitudeAt (out, 0.6) / amplitudeAt (out, 0.1));
        EXPECT_NEAR (drop, c.dropDb, 0.3);
    }
}

TEST (LineEnvelope, ReleaseFallsByItsTime)
{
    struct Case
    {
        const char* name;
        int curve;
        double dropDb;
    };
    const Case cases[] = { { "SMOOTH", smooth, -59.93 }, { "PUNCH", punch, -38.21 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // a held DRONE let go by a change to EUCLID with nothing to hit
        Rig rig = envelopeRig (playDrone, c.curve);
        rig.line (0, LineParam::pulses) = 0.0f;
        rig.line (0, LineParam::release) = 0.3f;
        rig.prepare();
        Stereo out = rig.render (0.2);
        EXPECT_NEAR (amplitudeAt (out, 0.15), 1.0f, 1.0e-5f);
        rig.line (0, LineParam::play) = (float) playEuclid;
        // Appends to the same buffer, so times still count from the first render: the release
        // starts at 0.2 s, and 0.25 s to 0.55 s spans one release time of 0.3 s.
        rig.render ((int) (0.4 * envRate), out);
        const double drop = 20.0 * std::log10 (amplitudeAt (out, 0.55) / amplitudeAt (out, 0.25));
        EXPECT_NEAR (drop, c.dropDb, 0.3);
    }
}

TEST (LineEnvelope, SwitchingOffFadesOutWithinTwentyMilliseconds)
{
    Rig rig = envelopeRig (playDrone, smooth);
    // With a release this long the envelope can't reach silence in 20 ms, so the silence checked
    // below has to come from the line's own off-fade.
    rig.line (0, LineParam::release) = 3.0f;
    rig.prepare();
    Stereo out = rig.render (0.3);
    rig.line (0, LineParam::on) = 0.0f;
    const Stereo after = rig.render (0.1);

    const auto fade = (size_t) (0.02 * envRate);
    EXPECT_GT (peakOf (after.left, 0, 100), 0.9f);
    // Halfway through the 960-sample fade; four samples are one full period of the quarter-rate
    // sine.
    EXPECT_GT (peakOf (after.left, fade / 2, fade / 2 + 4), 0.4f);
    EXPECT_EQ (peakOf (after.left, fade), 0.0f);
    EXPECT_EQ (peakOf (after.right, fade), 0.0f);
    EXPECT_LT (rig.engine->meters.lines[0].peak.load(), 1.0e-5f); // still releasing, but unheard
}

TEST (LineEnvelope, SustainHoldsWhileTheDroneIsHeld)
{
    Rig rig = envelopeRig (playDrone, smooth);
    rig.line (0, LineParam::sustain) = 0.5f;
    rig.line (0, LineParam::decay) = 0.05f;
    rig.prepare();
    const Stereo out = rig.render (1.0);
    // Ten decay times have passed by 0.5 s, so the level has settled; the second reading shows
    // that it doesn't drift afterwards.
    EXPECT_NEAR (amplitudeAt (out, 0.5), 0.5f, 1.0e-4f);
    EXPECT_NEAR (amplitudeAt (out, 0.95), 0.5f, 1.0e-4f);
    EXPECT_NEAR (rig.engine->meters.lines[0].envelope.load(), 0.5f, 1.0e-4f);
}
