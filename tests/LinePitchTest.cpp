/*
 * Checks which frequency a line sounds at, given its ratio set, place, octave, detune, lock,
 * SPREAD, step lock and twin, and how it fades near the top of the audible range. Most tests build
 * a fresh rig per case, reduce it to one plain line, render, and compare the strongest spectral
 * peak of the last stretch of audio with a frequency worked out by hand. Several also compare the
 * engine's meters, so that what is reported and what is heard are held to the same figure.
 * Parameters and step locks are set before prepare().
 */
#include "LineRig.h"

#include <gtest/gtest.h>

using namespace linerig;

namespace
{
constexpr int justSet = 2;
// In this set a place is a plain multiple of the 110 Hz root, which makes the expected values easy
// to work out.
constexpr int harmonicSet = 0;
} // namespace

TEST (LinePitch, DefaultPatchSoundsLinesAtTheirPlaces)
{
    Rig rig;
    rig.prepare();
    const Stereo out = rig.render (4.0);
    // One NaN inside the window would spread to the whole spectrum and make the checks below
    // meaningless, so the test stops here.
    ASSERT_TRUE (allFinite (out));

    // A drone of A (JUST place 1) and B (place 5, 3/2) over root 110 Hz, and C's EUCLID pulses
    // (place 8 = 2, two octaves up) at 880 Hz.
    const auto mag = spectrum (out.left, out.left.size() - 65536, 16);
    // A bin of the 65536-point spectrum is 48000 / 65536 = 0.73 Hz wide, so a 0.5 Hz tolerance
    // relies on peakFrequency interpolating between bins.
    EXPECT_NEAR (peakFrequency (mag, rig.sampleRate, 90, 130), 110.0, 0.5);
    EXPECT_NEAR (peakFrequency (mag, rig.sampleRate, 140, 200), 165.0, 0.5);
    EXPECT_NEAR (peakFrequency (mag, rig.sampleRate, 800, 960), 880.0, 2.0);

    // each line stands far above what lies between them
    const float floor = magnitudeNear (mag, rig.sampleRate, 300.0, 20.0);
    // The floor is taken from 280 to 320 Hz, clear of the three expected peaks. C gets a looser
    // factor of 10 because it sounds in pulses, which lowers its peak and spreads energy around
    // it.
    EXPECT_GT (magnitudeNear (mag, rig.sampleRate, 110.0), 100.0f * floor);
    EXPECT_GT (magnitudeNear (mag, rig.sampleRate, 165.0), 100.0f * floor);
    EXPECT_GT (magnitudeNear (mag, rig.sampleRate, 880.0), 10.0f * floor);

    // B is split: its twin, 0.5 Hz above, sounds only on the right
    const auto& m = rig.engine->meters.lines;
    EXPECT_FLOAT_EQ (m[1].beatHz.load(), 0.5f);
    // the default motion slot lets MOVE 1 stir SPREAD a little, which bends every place above the root
    EXPECT_FLOAT_EQ (m[0].hz.load(), 110.0f);
    EXPECT_NEAR (m[1].hz.load(), 165.0f, 165.0f * 0.005f);
    EXPECT_NEAR (m[2].hz.load(), 880.0f, 880.0f * 0.005f);
    EXPECT_GT (m[2].fires.load(), 5);

    const float peak = std::max (peakOf (out.left), peakOf (out.right));
    EXPECT_GT (peak, 0.2f);
    EXPECT_LT (peak, 1.5f);
}

TEST (LinePitch, HarmonicPlacesAndOctaves)
{
    struct Case
    {
        int place, octave;
        double hz;
    };
    // Expected Hz is 110 * place * 2^octave: place 5 an octave down gives 550 / 2 = 275, and place
    // 16 four octaves down gives 1760 / 16 = 110, the root again.
    const Case cases[] = { { 1, 0, 110.0 }, { 3, 0, 330.0 },  { 5, -1, 275.0 },
                           { 2, 2, 880.0 }, { 7, 1, 1540.0 }, { 16, -4, 110.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.place) + " octave " + juce::String (c.octave));
        Rig rig;
        rig.value (P::ratio_set) = (float) harmonicSet;
        // Takes out the default motion slot's effect, so that the pitch rests on the parameters
        // set here alone.
        rig.value (P::mat1_amt) = 0.0f;
        rig.allLinesOff();
        rig.plainLine (0);
        rig.line (0, LineParam::ratio) = (float) c.place;
        rig.line (0, LineParam::octave) = (float) c.octave;
        rig.prepare();
        const Stereo out = rig.render (1.5);
        // 1.5 s is 72000 samples, so the window skips the first 6464 and with them the line's
        // start.
        const auto mag = spectrum (out.left, out.left.size() - 65536, 16);
        EXPECT_NEAR (peakFrequency (mag, rig.sampleRate, c.hz * 0.8, c.hz * 1.2), c.hz, 0.01 * c.hz);
        EXPECT_FLOAT_EQ (rig.engine->meters.lines[0].hz.load(), (float) c.hz);
    }
}

TEST (LinePitch, DetuneLockAndSpread)
{
    struct Case
    {
        const char* name;
        float detune, spread;
        bool lock;
        float lockHz;
        int place;
        double hz;
    };
    // The SPREAD results match raising the place's ratio to the power 1 + spread / 2: ratio 4
    // becomes 4^1.5 = 8 at +1 and 4^0.5 = 2 at -1. 100 cents is one semitone, 110 Hz to about
    // 116.5 Hz. The locked case ignores root and place.
    const Case cases[] = {
        { "detune +100 ct", 100.0f, 0.0f, false, 0.0f, 1, 110.0 * std::exp2 (1.0 / 12.0) },
        { "lock Hz", 0.0f, 0.0f, true, 432.0f, 1, 432.0 },
        { "spread +1 squares and a half", 0.0f, 1.0f, false, 0.0f, 4, 110.0 * 8.0 },
        { "spread -1 takes the root", 0.0f, -1.0f, false, 0.0f, 4, 110.0 * 2.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig;
        rig.value (P::ratio_set) = (float) harmonicSet;
        rig.value (P::mat1_amt) = 0.0f;
        rig.value (P::spread) = c.spread;
        rig.allLinesOff();
        rig.plainLine (0);
        rig.line (0, LineParam::ratio) = (float) c.place;
        rig.line (0, LineParam::detune) = c.detune;
        rig.line (0, LineParam::lock) = c.lock ? 1.0f : 0.0f;
        rig.line (0, LineParam::hz) = c.lockHz;
        rig.prepare();
        const Stereo out = rig.render (1.5);
        const auto mag = spectrum (out.left, out.left.size() - 65536, 16);
        // 0.5 % is under 9 cents, far finer than the semitone that the detune case moves.
        EXPECT_NEAR (peakFrequency (mag, rig.sampleRate, c.hz * 0.8, c.hz * 1.2), c.hz, 0.005 * c.hz);
    }
}

TEST (LinePitch, StepLockedPlacesStayInRange)
{
    // An EUCLID line hitting every step: the lock shifts the place, never below place 1.
    struct Case
    {
        int place, shift;
        float hz;
    };
    // The shift is added to the place before it is turned into Hz: 3 - 1 = 2 gives 220. 1 - 12 is
    // held at place 1, while 16 + 12 = 28 gives 3080, so the sum may go past 16.
    const Case cases[] = { { 1, -12, 110.0f }, { 3, -1, 220.0f }, { 16, 12, 3080.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.place) + juce::String (c.shift));
        Rig rig;
        rig.value (P::ratio_set) = (float) harmonicSet;
        rig.value (P::mat1_amt) = 0.0f;
        rig.allLinesOff();
        rig.plainLine (0, 0, 2);
        rig.line (0, LineParam::ratio) = (float) c.place;
        // With a ring of one step each hit falls on step 0, so the single lock stored below
        // applies to all of them.
        rig.line (0, LineParam::steps) = 1.0f;
        rig.line (0, LineParam::pulses) = 1.0f;
        rig.engine->stepRatio[0][0].store (c.shift);
        rig.prepare();
        const Stereo out = rig.render (0.5);
        EXPECT_FLOAT_EQ (rig.engine->meters.lines[0].hz.load(), c.hz);
        // The shorter render allows only 16384 points, with bins 2.9 Hz wide; for 110 Hz the 1 %
        // tolerance is again finer than a bin.
        const auto mag = spectrum (out.left, out.left.size() - 16384, 14);
        EXPECT_NEAR (peakFrequency (mag, rig.sampleRate, c.hz * 0.8, c.hz * 1.2), c.hz, 0.01 * c.hz);
    }
}

TEST (LinePitch, TwinBeatsAndSplits)
{
    // A SINE at 440 Hz with a twin 3 Hz above. Unsplit, both ears hear the beating pair; split, the
    // left ear hears the line and the right ear the twin.
    for (const bool split : { false, true })
    {
        SCOPED_TRACE (split ? "split" : "together");
        Rig rig;
        rig.value (P::mat1_amt) = 0.0f;
        rig.allLinesOff();
        rig.plainLine (0);
        rig.line (0, LineParam::lock) = 1.0f;
        rig.line (0, LineParam::hz) = 440.0f;
        rig.line (0, LineParam::twin) = 1.0f;
        rig.line (0, LineParam::beat) = 3.0f;
        rig.line (0, LineParam::split) = split ? 1.0f : 0.0f;
        rig.prepare();
        const Stereo out = rig.render (3.0);
        EXPECT_FLOAT_EQ (rig.engine->meters.lines[0].beatHz.load(), 3.0f);

        const size_t from = out.left.size() - 65536;
        const auto left = spectrum (out.left, from, 16);
        const auto right = spectrum (out.right, from, 16);
        if (split)
        {
            EXPECT_NEAR (peakFrequency (left, rig.sampleRate, 400, 480), 440.0, 0.3);
            EXPECT_NEAR (peakFrequency (right, rig.sampleRate, 400, 480), 443.0, 0.3);
            // Split, the left ear carries one steady sine that peaks at 0.8, whereas the unsplit
            // pair below swells to 1.
            EXPECT_NEAR (peakOf (out.left, from), 0.8f, 0.01f);
        }
        else
        {
            // Exact equality holds because the line is centred and both ears get the same pair.
            EXPECT_EQ (out.left, out.right);
            // the sum of two sines 3 Hz apart swells and fades three times a second
            const auto hop = (size_t) (rig.sampleRate / 3.0 / 8.0);
            // `quiet` starts at 1 so that the first softer window replaces it.
            float loud = 0.0f, quiet = 1.0f;
            for (size_t w = from; w + hop < out.left.size(); w += hop)
            {
                // Windows start 2000 samples apart, an eighth of the 16000-sample beat, and last
                // 500, over four periods of 440 Hz, so each catches a crest while the beat barely
                // moves. For two equal sines some window stays within 5/64 of a beat of the null,
                // where the level is at most sin(5 pi / 64) = 0.243, hence the 0.25 limit below.
                const float p = peakOf (out.left, w, w + hop / 4);
                loud = std::max (loud, p);
                quiet = std::min (quiet, p);
            }
            EXPECT_NEAR (loud, 1.0f, 0.02f);
            EXPECT_LT (quiet, 0.25f);
        }
    }
}

TEST (LinePitch, FadesAboveHearing)
{
    struct Case
    {
        float hz, gain;
        bool above;
    };
    // at 48 kHz the fade runs from 16500 Hz (full) to 19500 Hz (silent)
    const Case cases[] = { { 12000.0f, 1.0f, false },
                           { 16500.0f, 1.0f, false },
                           { 18000.0f, 0.5f, true },
                           { 19500.0f, 0.0f, true },
                           { 23000.0f, 0.0f, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        Rig rig;
        rig.value (P::mat1_amt) = 0.0f;
        rig.allLinesOff();
        rig.plainLine (0);
        rig.line (0, LineParam::lock) = 1.0f;
        rig.line (0, LineParam::hz) = c.hz;
        rig.prepare();
        const Stereo out = rig.render (0.5);
        const size_t from = out.left.size() / 2;
        // The square root of 2 times the RMS is a sine's amplitude. Peaks would mislead this close
        // to half the sample rate, where samples can miss the crests. 18000 Hz is halfway down the
        // fade: (19500 - 18000) / 3000 = 0.5.
        EXPECT_NEAR (std::sqrt (2.0) * rmsOf (out.left, from), c.gain, 0.01);
        // The flag is still clear at 16500 Hz, where the fade begins at full gain, and set once
        // the gain has dropped.
        EXPECT_EQ (rig.engine->meters.lines[0].aboveHearing.load(), c.above);
        EXPECT_LE (rig.engine->meters.lines[0].hz.load(), 0.49f * 48000.0f);
    }
}
