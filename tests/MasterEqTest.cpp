/*
 * Feeds sines and noise through the master EQ and measures what comes out: settled gain, untouched
 * bypass, glides, fades and the reading of parameters. The rig keeps the filter state and the mix
 * between calls, so a test can run one stretch of a buffer with some settings and the next with
 * others. The audio is processed in place, so tests that need the input afterwards keep a copy.
 * Small builders each change one section and leave the rest at their defaults, which do nothing.
 */
#include "engine/MasterEq.h"

#include "catalogue/SarvelParams.h"
#include "engine/EngineDsp.h"

#include "SineMeasure.h"

#include <gtest/gtest.h>

#include <cstdint>

using vorn::sarvel::MasterEq;
using namespace vorn::test;

namespace
{

// The EQ as the engine drives it: prepared, the mix owned outside, pieces of 512 samples.
struct EqRig
{
    explicit EqRig (double sampleRate) : rate (sampleRate) { eq.prepare (rate); }

    // Processes the samples from begin up to end in place. The last piece may be short: 24000
    // samples make 46 pieces of 512 and one of 448. Consecutive calls on adjoining ranges act as
    // one stream, with new settings taking effect at the join.
    void run (std::vector<float>& left, std::vector<float>& right, const MasterEq::Settings& s, int begin, int end,
              int piece = 512)
    {
        for (int start = begin; start < end; start += piece)
        {
            const int n = std::min (piece, end - start);
            eq.process (left.data() + start, right.data() + start, n, s, mix, rate);
        }
    }

    void run (std::vector<float>& left, std::vector<float>& right, const MasterEq::Settings& s)
    {
        run (left, right, s, 0, (int)left.size());
    }

    double rate;
    MasterEq eq;
    // Starts at 0, so a new rig begins with the EQ faded out. It must outlast a single call, or
    // the fade would start again with each piece.
    float mix = 0.0f;
};

MasterEq::Settings flat()
{
    return {};
}

MasterEq::Settings lowCut (float hz)
{
    MasterEq::Settings s;
    s.lowCutHz = hz;
    return s;
}

MasterEq::Settings lowShelf (float db)
{
    MasterEq::Settings s;
    s.lowDb = db;
    return s;
}

MasterEq::Settings peak (float db, float hz = 1000.0f)
{
    MasterEq::Settings s;
    s.midDb = db;
    s.midHz = hz;
    return s;
}

MasterEq::Settings highShelf (float db)
{
    MasterEq::Settings s;
    s.highDb = db;
    return s;
}

MasterEq::Settings highCut (float hz)
{
    MasterEq::Settings s;
    s.highCutHz = hz;
    return s;
}

// Takes a copy and clears only the switch, so the sections keep their values and a test can show
// that the switch alone silences them.
MasterEq::Settings switchedOff (MasterEq::Settings s)
{
    s.on = false;
    return s;
}

// The seed is a local copy that moves on with the draws, so the same seed gives the same noise
// again.
std::vector<float> makeNoise (int numSamples, float amplitude, std::uint64_t seed)
{
    std::vector<float> x ((size_t)numSamples);
    for (auto& v : x)
        v = amplitude * vorn::nextBipolar (seed);
    return x;
}

// Level relative to a sine of the given amplitude: its RMS times the square root of 2 is its peak,
// so an unchanged sine reads 0 dB. The window should hold whole periods, and length must not be 0.
double rmsDb (const std::vector<float>& y, int start, int length, float amplitude)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += (double)y[(size_t)i] * y[(size_t)i];
    return toDb (std::sqrt (sum / length) * std::sqrt (2.0) / amplitude);
}

} // namespace

TEST (MasterEq, SettledResponseAtTheCorners)
{
    struct Case
    {
        const char* name;
        MasterEq::Settings settings;
        double rate, hz, db, toleranceDb;
    };
    // The cuts fall by 12 dB an octave, so two octaves out give about -24 dB, and -3 dB at the
    // corner. A shelf reaches half its dB at its corner: 12 becomes 6. At 32 kHz the high cut asks
    // for 15 kHz but is held at 0.45 x 32000 = 14400 Hz.
    const Case cases[] = {
        {"peak +12 dB at 1 kHz", peak (12), 48000, 1000, 12.0, 0.1},
        {"peak -12 dB at 1 kHz", peak (-12), 48000, 1000, -12.0, 0.1},
        {"peak +6 dB at 300 Hz", peak (6, 300), 48000, 300, 6.0, 0.1},
        {"peak +12 dB, an octave under (Q 0.9)", peak (12), 48000, 500, 4.46, 0.1},
        {"low cut 100 Hz at its corner", lowCut (100), 48000, 100, -3.0103, 0.1},
        {"low cut 100 Hz, two octaves under", lowCut (100), 48000, 25, -24.08, 0.2},
        {"low cut 100 Hz, two octaves over", lowCut (100), 48000, 400, 0.0, 0.1},
        {"high cut 5 kHz at its corner", highCut (5000), 48000, 5000, -3.0103, 0.1},
        {"low shelf +12 dB at 120 Hz", lowShelf (12), 48000, 120, 6.0, 0.1},
        {"low shelf +12 dB, far above", lowShelf (12), 48000, 4000, 0.0, 0.1},
        {"high shelf -12 dB at 6 kHz", highShelf (-12), 48000, 6000, -6.0, 0.1},
        {"high shelf -12 dB, far below", highShelf (-12), 48000, 200, 0.0, 0.1},
        {"low shelf at 32 kHz keeps 120 Hz", lowShelf (12), 32000, 120, 6.0, 0.1},
        {"high shelf at 32 kHz keeps 6 kHz", highShelf (12), 32000, 6000, 6.0, 0.1},
        {"high cut at 32 kHz held at 14.4 kHz", highCut (15000), 32000, 14400, -3.0103, 0.1},
        {"peak at 96 kHz", peak (9, 8000), 96000, 8000, 9.0, 0.1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EqRig rig (c.rate);
        // One second is fifty of the 20 ms time constants, so the fade and the glides are over
        // before the measurement begins.
        const int settle = (int)c.rate, measure = (int)(0.5 * c.rate);
        auto left = makeSine (c.hz, c.rate, 0.25f, settle + measure);
        auto right = left;
        rig.run (left, right, c.settings);
        EXPECT_NEAR (toDb (toneAmplitude (left, settle, measure, c.hz, c.rate) / 0.25), c.db, c.toleranceDb);
        EXPECT_EQ (left, right);
    }
}

TEST (MasterEq, SectionsWithNothingToDoLeaveTheSignalUntouched)
{
    struct Case
    {
        const char* name;
        MasterEq::Settings settings;
        bool untouched;
    };
    MasterEq::Settings everything;
    everything.lowCutHz = 300;
    everything.lowDb = 6;
    everything.midDb = -9;
    everything.highDb = 3;
    everything.highCutHz = 3000;
    // Most limits are tested from both sides: a low cut rests at 20 Hz but works at 21, a high cut
    // rests at 19900 Hz but works at 19899, and a gain rests at 0.005 dB but works at 0.02.
    const Case cases[] = {
        {"flat", flat(), true},
        {"every section set", everything, false},
        {"off, with every section set", switchedOff (everything), true},
        {"low cut at 20 Hz", lowCut (20), true},
        {"low cut at 21 Hz", lowCut (21), false},
        {"high cut at 19900 Hz", highCut (19900), true},
        {"high cut at 19899 Hz", highCut (19899), false},
        {"peak of 0.005 dB", peak (0.005f), true},
        {"peak of 0.02 dB", peak (0.02f), false},
        {"low shelf of -0.005 dB", lowShelf (-0.005f), true},
        {"high shelf of 0.005 dB", highShelf (0.005f), true},
        {"high shelf of 0.02 dB", highShelf (0.02f), false},
    };
    const auto input = makeNoise (24000, 0.5f, 17);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EqRig rig (48000.0);
        auto left = input, right = input;
        rig.run (left, right, c.settings);
        // Compares exact samples. A section that ran at nearly unity gain would still alter the
        // last bits and fail here.
        EXPECT_EQ (left == input, c.untouched);
        EXPECT_EQ (right == input, c.untouched);
    }
}

TEST (MasterEq, GainsGlideWithTwentyMillisecondTimeConstant)
{
    const double rate = 48000.0;
    const float amplitude = 0.1f;
    EqRig rig (rate);
    const int before = 9600, after = 9600; // 0.2 s flat, then the peak is raised to +12 dB
    auto left = makeSine (1000.0, rate, amplitude, before + after);
    auto right = left;
    // The flat stretch uses up the jump that the first chunk makes to its settings; without it the
    // peak would not glide but be there at once.
    rig.run (left, right, {}, 0, before);
    rig.run (left, right, peak (12), before, before + after);

    // Level over the millisecond (one period) that ends t seconds after the change.
    auto levelDb = [&] (double t)
    {
        // The 48 samples are one period of 1 kHz, so the window holds a full crest wherever it
        // starts. t may go up to 0.2 s, where the buffer ends.
        const int end = before + (int)(t * rate);
        float peak = 0.0f;
        for (int i = end - 48; i < end; ++i)
            peak = std::max (peak, std::abs (left[(size_t)i]));
        return toDb (peak / amplitude);
    };
    // The gain glides in dB as 12 (1 - exp (-t / 0.02)): about 0.6 dB after 1 ms, 2.7 after 5, 7.6
    // after 20 and 11.4 after 60.
    EXPECT_NEAR (levelDb (0.001), 12.0 * (1.0 - std::exp (-0.05)), 0.3);
    EXPECT_NEAR (levelDb (0.005), 12.0 * (1.0 - std::exp (-0.25)), 0.7);
    EXPECT_NEAR (levelDb (0.020), 12.0 * (1.0 - std::exp (-1.0)), 0.7);
    EXPECT_NEAR (levelDb (0.060), 12.0 * (1.0 - std::exp (-3.0)), 0.5);
    EXPECT_NEAR (levelDb (0.190), 12.0, 0.1);
}

TEST (MasterEq, FadesInAfterPreparationAndJumpsToItsSettings)
{
    // The first chunk jumps to the settings (no glide from 1 kHz), while the mix brings the gain in
    // over about 30 ms: at the first piece about a third of +12 dB, at 190 ms all of it.
    const double rate = 48000.0;
    const float amplitude = 0.1f;
    EqRig rig (rate);
    auto left = makeSine (3000.0, rate, amplitude, 14400);
    auto right = left;
    rig.run (left, right, peak (12, 3000));

    // The first piece lasts 10.7 ms. The tone sits on the peak's own frequency, so a peak still
    // gliding up from 1 kHz would give too little gain here.
    const double first = toDb (toneAmplitude (left, 0, 512, 3000.0, rate) / amplitude);
    EXPECT_GT (first, 2.5);
    EXPECT_LT (first, 6.0);
    EXPECT_NEAR (toDb (toneAmplitude (left, 9120, 4800, 3000.0, rate) / amplitude), 12.0, 0.1);
}

TEST (MasterEq, SwitchingOffOpensTheCutsThenStops)
{
    const double rate = 48000.0;
    const float amplitude = 0.25f;
    const int period = 960; // 50 Hz
    EqRig rig (rate);
    auto left = makeSine (50.0, rate, amplitude, 48000);
    auto right = left;
    const auto input = left;
    MasterEq::Settings s;
    s.lowCutHz = 400;
    rig.run (left, right, s, 0, 24000);
    // 50 Hz is three octaves under the 400 Hz cut, which gives about -36 dB once settled. One
    // whole period is measured, just before the switch.
    EXPECT_LT (rmsDb (left, 24000 - period, period, amplitude), -30.0);

    s.on = false;
    rig.run (left, right, s, 24000, 48000);
    // The attenuation eases off window by window as the cut opens toward 20 Hz.
    double previous = -100.0;
    // Each window is one 20 ms period and must be over 1 dB louder than the one before. A sudden
    // switch would reach full level in the first window and leave nothing to rise.
    for (int w = 0; w < 4; ++w)
    {
        const double level = rmsDb (left, 24000 + w * period, period, amplitude);
        EXPECT_GT (level, previous + 1.0) << "window " << w;
        previous = level;
    }
    EXPECT_LT (rmsDb (left, 24000, period, amplitude), -15.0); // no jump to flat at the switch
    EXPECT_NEAR (rmsDb (left, 24000 + 7 * period, period, amplitude), 0.0, 1.0);

    // Once the mix has fallen the EQ no longer touches the signal.
    const std::vector<float> tailOut (left.begin() + 40000, left.end()), tailIn (input.begin() + 40000, input.end());
    EXPECT_EQ (tailOut, tailIn);
}

TEST (MasterEq, SectionsComeInWithoutAClick)
{
    struct Case
    {
        const char* name;
        MasterEq::Settings settings;
    };
    const Case cases[] = {
        {"high cut", highCut (8000)}, {"low cut", lowCut (200)},     {"low shelf", lowShelf (6)},
        {"peak", peak (-6, 500)},     {"high shelf", highShelf (6)},
    };
    // An offset slow sine: its largest step between samples is about 0.002.
    const double rate = 48000.0;
    auto input = makeSine (50.0, rate, 0.3f, 24000);
    // The offset exposes a hard switch: a low cut removes it, so cutting over at once would make a
    // step of up to about 0.3.
    for (auto& v : input)
        v += 0.3f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EqRig rig (rate);
        auto left = input, right = input;
        rig.run (left, right, {}, 0, 9600);
        rig.run (left, right, c.settings, 9600, 24000);
        float step = 0.0f;
        // Starts 600 samples before the settings change, so the join is included. The limit of
        // 0.006 is about three times the sine's own step.
        for (size_t i = 9000; i < left.size(); ++i)
            step = std::max (step, std::abs (left[i] - left[i - 1]));
        EXPECT_LT (step, 0.006f);
    }
}

TEST (MasterEq, ReadsItsSettingsFromTheParameterSnapshot)
{
    using namespace vorn::sarvel;
    // The values set below all differ, so two fields read from each other's place would be
    // noticed.
    float values[numParams] = {};
    values[P::eq_on] = 0.4f;
    values[P::eq_low_cut] = 80;
    values[P::eq_low] = -3;
    values[P::eq_mid] = 5;
    values[P::eq_mid_freq] = 2500;
    values[P::eq_high] = 2;
    values[P::eq_high_cut] = 9000;
    auto s = MasterEq::settingsFrom (values);
    EXPECT_FALSE (s.on);
    EXPECT_EQ (s.lowCutHz, 80);
    EXPECT_EQ (s.lowDb, -3);
    EXPECT_EQ (s.midDb, 5);
    EXPECT_EQ (s.midHz, 2500);
    EXPECT_EQ (s.highDb, 2);
    EXPECT_EQ (s.highCutHz, 9000);
    // The switch turns on at 0.5 exactly; 0.4 above still counted as off.
    values[P::eq_on] = 0.5f;
    EXPECT_TRUE (MasterEq::settingsFrom (values).on);
}
