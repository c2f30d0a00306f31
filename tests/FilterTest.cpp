/*
 * Runs noise, sines, single impulses and constant levels through the engine's Filter and checks
 * what comes out. Expected values come from three places: an analogue prototype computed here, a
 * second filter fed the same samples, and figures written into case tables. Filters are built by
 * the helpers at the top and hold state, so a comparison begins with fresh filters or with copies
 * taken at the same moment. Where two filters must agree, the samples are compared for exact
 * equality, so set-up values and input order have to be identical on both sides.
 */
#include "engine/Filter.h"

#include "SineMeasure.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>

using vorn::Filter;
using namespace vorn::test;

namespace
{

constexpr int LP24 = Filter::ladderLowPass24, LP12 = Filter::lowPass12, BP12 = Filter::bandPass12,
              HP12 = Filter::highPass12, HP24 = Filter::highPass24;

// Indexed directly by a type constant, so the order here must follow the constants' values. The
// same value plus one is the FILTER choice, because choice 0 means off.
const char* const typeNames[] = {"LP 24", "LP 12", "BP 12", "HP 12", "HP 24"};

// A filter set up the way a line sets it up, for the FILTER choice of a type.
Filter makeFilter (int type, float resonance, float drive, double cutoffHz, double rate)
{
    // The set-up call works on a left and right pair. A mono test needs only the first, so the
    // second is a throwaway and the first is returned by value.
    Filter f, unused;
    vorn::setUpFilterPair (f, unused, type + 1, resonance, drive, cutoffHz, rate);
    return f;
}

// The analogue prototype each type is meant to be, mapped by the bilinear transform with the cutoff
// prewarped: magnitude in dB at hz.
double prototypeDb (int type, double resonance, double cutoffHz, double hz, double rate)
{
    using C = std::complex<double>;
    const double pi = twoPi / 2.0;
    // The sample rate's frequency warping is in both tangents, so at hz equal to cutoffHz the
    // ratio is 1 and s is exactly j. That is what lets the same formulas serve 1 kHz and 15 kHz at
    // 48 kHz.
    const C s (0.0, std::tan (pi * hz / rate) / std::tan (pi * cutoffHz / rate));
    // k is 1/Q, with Q rising exponentially from 0.707 at resonance 0 through about 2.66 at 0.5 to
    // 10 at 1.
    const double k = 1.0 / (0.707 * std::pow (14.144271, resonance));
    // The second-order denominator. At the cutoff s * s is -1 and cancels the 1.0, leaving only j
    // times the damping, so LP 12 has a gain of 1/k there: Q 10 gives +20 dB.
    auto stage = [&] (double damping) { return s * s + damping * s + 1.0; };

    C h;
    switch (type)
    {
    case LP24:
    {
        // Resonance 0.5 gives 3.98 * 0.25 * 2 = 1.99 and 1 gives 3.98. At the cutoff the four
        // poles together are -1/4, so a feedback of 4 would bring the denominator below to zero;
        // 3.98 stops just short of it.
        const double feedback = 3.98 * resonance * resonance * (3.0 - 2.0 * resonance);
        const C poles = std::pow (1.0 / (1.0 + s), 4);
        // The factor 1 + feedback holds the gain at 0 Hz at 1 whatever the resonance. At the
        // cutoff with full resonance the result is 4.98 / 4 / (1 - 3.98 / 4) = 249, about +48 dB.
        h = (1.0 + feedback) * poles / (1.0 + feedback * poles);
        break;
    }
    case LP12:
        h = 1.0 / stage (k);
        break;
    case BP12:
        h = s / stage (k);
        break;
    case HP12:
        h = s * s / stage (k);
        break;
    default:
        // Evaluated left to right, this is s to the fourth over both stages. The two dampings
        // multiply to 1.414 at resonance 0, hence -3 dB at the cutoff. Resonance lowers only the
        // second one, to 7 % of its value at full, which lifts the cutoff to about +20 dB.
        h = s * s / stage (1.8477458) * s * s / stage ((1.0 - 0.93 * resonance) * 0.76534516);
        break;
    }
    return toDb (std::abs (h));
}

double measureDb (int type, float resonance, double cutoffHz, double hz, double rate, float amplitude)
{
    // A new filter for every measurement, so no ringing from an earlier tone is measured. Drive
    // stays at 0 because the prototype has no clipping in it.
    Filter f = makeFilter (type, resonance, 0.0f, cutoffHz, rate);
    // A second of settling: the ladder at full resonance rings with a time constant of about 0.13 s.
    return sineGainDb ([&] (float x) { return f.process (x); }, hz, rate, amplitude, 1.0, 0.5);
}

std::vector<float> makeNoise (int numSamples, float amplitude, std::uint64_t seed)
{
    // The seed is a by-value parameter, so drawing numbers does not advance the caller's copy.
    std::vector<float> x ((size_t)numSamples);
    for (auto& v : x)
        v = amplitude * vorn::nextBipolar (seed);
    return x;
}

} // namespace

TEST (Filter, EachTypeMatchesItsPrototypeAroundTheCutoff)
{
    struct Case
    {
        int type;
        float resonance;
        double cutoffHz, hz, rate;
        float amplitude;
        // Wider only for the ladder at full resonance: its denominator at the cutoff is just 0.005
        // there, so a tiny deviation in the feedback or the poles shifts the level noticeably.
        double toleranceDb;
    };
    // The ladder saturates its input: it is measured at small levels, smaller still where it rings.
    const Case cases[] = {
        {LP24, 0.0f, 1000, 250, 48000, 0.01f, 0.05},
        {LP24, 0.0f, 1000, 1000, 48000, 0.01f, 0.05}, // four poles at -3 dB each: -12 dB
        {LP24, 0.0f, 1000, 4000, 48000, 0.01f, 0.05},
        {LP24, 0.5f, 1000, 1000, 48000, 0.001f, 0.05},
        {LP24, 1.0f, 1000, 1000, 48000, 1.0e-6f, 0.5}, // close to self-oscillation: about +48 dB
        {LP24, 0.0f, 15000, 15000, 48000, 0.01f, 0.05},
        {LP12, 0.0f, 1000, 250, 48000, 0.1f, 0.05},
        {LP12, 0.0f, 1000, 1000, 48000, 0.1f, 0.05},
        {LP12, 0.0f, 1000, 4000, 48000, 0.1f, 0.05},
        {LP12, 1.0f, 1000, 1000, 48000, 0.1f, 0.05}, // Q 10: +20 dB
        {LP12, 0.0f, 100, 100, 44100, 0.1f, 0.05},
        {LP12, 0.0f, 10000, 10000, 96000, 0.1f, 0.05},
        {BP12, 0.0f, 1000, 250, 48000, 0.1f, 0.05},
        {BP12, 0.0f, 1000, 1000, 48000, 0.1f, 0.05},
        {BP12, 0.0f, 1000, 4000, 48000, 0.1f, 0.05},
        {BP12, 1.0f, 2000, 2000, 48000, 0.1f, 0.05},
        {BP12, 1.0f, 2000, 1000, 48000, 0.1f, 0.05},
        {HP12, 0.0f, 1000, 250, 48000, 0.1f, 0.05},
        {HP12, 0.0f, 1000, 1000, 48000, 0.1f, 0.05},
        {HP12, 0.0f, 1000, 4000, 48000, 0.1f, 0.05},
        {HP12, 1.0f, 1000, 1000, 48000, 0.1f, 0.05},
        {HP24, 0.0f, 1000, 250, 48000, 0.1f, 0.05},
        {HP24, 0.0f, 1000, 1000, 48000, 0.1f, 0.05}, // fourth-order Butterworth: -3 dB
        {HP24, 0.0f, 1000, 4000, 48000, 0.1f, 0.05},
        {HP24, 1.0f, 1000, 1000, 48000, 0.1f, 0.05},
        {HP24, 0.0f, 40, 40, 44100, 0.1f, 0.05},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << typeNames[c.type] << " reso " << c.resonance << " cutoff " << c.cutoffHz
                                         << " at " << c.hz << " Hz, " << c.rate << " Hz");
        EXPECT_NEAR (measureDb (c.type, c.resonance, c.cutoffHz, c.hz, c.rate, c.amplitude),
                     prototypeDb (c.type, c.resonance, c.cutoffHz, c.hz, c.rate), c.toleranceDb);
    }
}

TEST (Filter, SlopesOneOctaveIntoTheStopBand)
{
    struct Case
    {
        int type;
        double cutoffHz, hz, dbPerOctave;
    };
    // The tones lie two to four octaves from the cutoff, where the response is nearly a straight
    // line. The slope is taken towards higher frequency, so LP 12 at 200 Hz compares 3200 with
    // 1600 Hz and reads -12, while the high-pass rows are positive.
    const Case cases[] = {
        {LP12, 200, 1600, -12}, {LP24, 200, 1600, -24}, {HP12, 4000, 250, 12},
        {HP24, 4000, 250, 24},  {BP12, 250, 2000, -6},  {BP12, 1000, 125, 6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (typeNames[c.type]);
        const double octave = measureDb (c.type, 0.0f, c.cutoffHz, 2.0 * c.hz, 48000, 0.01f) -
                              measureDb (c.type, 0.0f, c.cutoffHz, c.hz, 48000, 0.01f);
        // The tolerance leaves room for the remaining bend near the cutoff and for the bilinear
        // transform, which makes low-pass slopes slightly steeper towards Nyquist.
        EXPECT_NEAR (octave, c.dbPerOctave, 0.6);
    }
}

TEST (Filter, ResonancePeaksAtTheCutoff)
{
    for (int type : {LP24, LP12, BP12, HP12, HP24})
    {
        SCOPED_TRACE (typeNames[type]);
        // The ladder clips its input, which would flatten a resonant peak, so it gets a much
        // smaller tone.
        const float amplitude = type == LP24 ? 1.0e-4f : 0.01f;
        Filter f = makeFilter (type, 0.8f, 0.0f, 1000.0, 48000.0);
        auto gainAt = [&] (double hz)
        {
            // Works on a copy so that the three tones start from the same untouched state and the
            // order of the calls does not matter.
            Filter g = f;
            return sineGainDb ([&] (float x) { return g.process (x); }, hz, 48000.0, amplitude, 0.5, 0.5);
        };
        const double atCutoff = gainAt (1000.0);
        // 800 and 1250 Hz are the same ratio, 1.25, below and above the cutoff, so a peak shifted
        // to either side fails one of the two checks.
        EXPECT_GT (atCutoff, gainAt (800.0) + 3.0);
        EXPECT_GT (atCutoff, gainAt (1250.0) + 3.0);
        // HP 24 has the lowest peak of the prototypes here: its second damping is 0.256 * 0.765 =
        // 0.196, so the gain is 1 / (1.848 * 0.196) = 2.76, or 8.8 dB.
        EXPECT_GT (atCutoff, 6.0);
    }
}

TEST (Filter, CutoffIsLimitedTo8HzAndToNearNyquist)
{
    struct Case
    {
        double rate;
        float asked, limit;
    };
    // The upper limit is 0.45 of the sample rate: 44100 * 0.45 = 19845 and 32000 * 0.45 = 14400.
    // The last two rows cover the lower limit, including a negative request.
    const Case cases[] = {
        {44100, 30000, 19845}, {44100, 20000, 19845}, {32000, 20000, 14400}, {48000, 2, 8}, {48000, -5, 8}};
    const auto input = makeNoise (4000, 0.5f, 7);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.asked << " Hz at " << c.rate);
        for (int type : {LP24, LP12, HP24})
        {
            Filter asked = makeFilter (type, 0.6f, 0.0f, c.asked, c.rate);
            Filter limit = makeFilter (type, 0.6f, 0.0f, c.limit, c.rate);
            // Exact equality is possible because a limited request and a direct request for the
            // limit must end up with the same coefficients; a limit off by a fraction of a hertz
            // would show.
            for (float x : input)
                ASSERT_EQ (asked.process (x), limit.process (x)) << typeNames[type];
        }
    }
}

TEST (Filter, StaysBoundedAtFullResonanceAndDrive)
{
    const auto noise = makeNoise (12000, 4.0f, 99);
    for (double rate : {44100.0, 96000.0})
        for (int type : {LP24, LP12, BP12, HP12, HP24})
            for (float drive : {0.0f, 1.0f})
                for (double cutoff : {8.0, 1000.0, 20000.0, -1.0}) // -1: a new cutoff every 32 samples
                {
                    SCOPED_TRACE (testing::Message()
                                  << typeNames[type] << " drive " << drive << " cutoff " << cutoff << " at " << rate);
                    Filter f = makeFilter (type, 1.0f, drive, cutoff > 0 ? cutoff : 1000.0, rate);
                    // Restarted for each combination, so the sweeping runs all see the same series
                    // of cutoffs.
                    std::uint64_t seed = 3;
                    float peak = 0.0f;
                    bool finite = true;
                    // The square changes sign every 24 samples, a period of 48: about 919 Hz at
                    // 44.1 kHz and 2000 Hz at 96 kHz. The last 3000 samples are silent, so the
                    // decay after a loud signal is covered too.
                    for (size_t i = 0; i < noise.size(); ++i)
                    {
                        // Sample 0 already meets this condition, so the 1000 Hz given at set-up is
                        // replaced before the first sample. 20 * 1000^u spreads the cutoffs evenly
                        // in octaves from 20 Hz to 20 kHz.
                        if (cutoff < 0 && i % 32 == 0)
                            f.setCutoff ((float)(20.0 * std::pow (1000.0, vorn::nextUniform (seed))), rate);
                        // Loud noise, then a loud square near the cutoff region, then silence.
                        const float x = i < 6000 ? noise[i] : (i < 9000 ? ((i / 24) % 2 ? 4.0f : -4.0f) : 0.0f);
                        const float y = f.process (x);
                        // Tracked apart from the peak because std::max (peak, NaN) returns peak: a
                        // NaN would otherwise pass unnoticed.
                        finite = finite && std::isfinite (y);
                        peak = std::max (peak, std::abs (y));
                    }
                    EXPECT_TRUE (finite);
                    EXPECT_LT (peak, 60.0f); // Q 10 lifts the +-4 input by up to 20 dB at most
                }
}

TEST (Filter, LadderAtFullResonanceRingsAndDiesAway)
{
    Filter f = makeFilter (LP24, 1.0f, 0.0f, 1000.0, 48000.0);
    float early = 0.0f, late = 0.0f;
    for (int i = 0; i < 3 * 48000; ++i)
    {
        const float y = std::abs (f.process (i == 0 ? 0.5f : 0.0f));
        if (i >= 9600 && i < 14400) // 0.2 .. 0.3 s
            early = std::max (early, y);
        // The last 0.1 s of three. With a time constant of about 0.13 s, some 20 of them lie
        // between the two windows, so the ringing has shrunk by a factor of hundreds of millions.
        if (i >= 2 * 48000 + 43200)
            late = std::max (late, y);
    }
    EXPECT_GT (early, 1.0e-3f);
    EXPECT_LT (late, 1.0e-6f);
}

TEST (Filter, StateVariableTypesAreLinearWithoutDrive)
{
    struct Case
    {
        int type;
        float drive;
        bool linear;
    };
    // The ladder's input clipper works at every DRIVE; the state-variable types clip only when driven.
    const Case cases[] = {{LP12, 0.0f, true},  {BP12, 0.0f, true},  {HP12, 0.0f, true}, {HP24, 0.0f, true},
                          {LP12, 1.0f, false}, {HP24, 0.5f, false}, {LP24, 0.0f, false}};
    const auto a = makeNoise (4800, 1.0f, 11);
    const auto b = makeSine (220.0, 48000.0, 1.0f, 4800);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << typeNames[c.type] << " drive " << c.drive);
        Filter fa = makeFilter (c.type, 0.7f, c.drive, 900.0, 48000.0);
        // Copied before any sample is processed, so the three filters share one starting state and
        // differ only in their input. A linear filter then gives the same output for a + 0.5 b as
        // for the two parts filtered apart and added.
        Filter fb = fa, fsum = fa;
        float worst = 0.0f;
        for (size_t i = 0; i < a.size(); ++i)
            worst = std::max (
                worst, std::abs (fsum.process (a[i] + 0.5f * b[i]) - (fa.process (a[i]) + 0.5f * fb.process (b[i]))));
        // The two thresholds are a factor of 100 apart: the lower one allows for float rounding,
        // the upper one demands plain distortion.
        if (c.linear)
            EXPECT_LT (worst, 1.0e-4f);
        else
            EXPECT_GT (worst, 1.0e-2f);
    }
}

TEST (Filter, SilenceStaysSilentWhenDriven)
{
    for (int type : {LP24, LP12, BP12, HP12, HP24})
    {
        SCOPED_TRACE (typeNames[type]);
        Filter f = makeFilter (type, 0.9f, 1.0f, 700.0, 48000.0);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (f.process (0.0f), 0.0f);
    }
}

TEST (Filter, ShapeFollowsResonanceAndDrive)
{
    struct Case
    {
        float resonance, drive;
        float inputGain, outputGain, makeupTarget, bandDrive, ladderFeedback, q;
    };
    // The input gain is 16 to the power of the drive, so 0, 0.5 and 1 give 1, 4 and 16. Feedback
    // and Q follow the same curves as in prototypeDb; the two must be changed together.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.707f},
        {1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 3.98f, 10.0f},
        {0.0f, 1.0f, 16.0f, 0.31209f, 0.35890f, 1.75f, 0.0f, 0.707f},
        {0.5f, 0.5f, 4.0f, 0.55864f, 0.64244f, 1.05f, 1.99f, 2.65895f},
        {-2.0f, 7.0f, 16.0f, 0.31209f, 0.35890f, 1.75f, 0.0f, 0.707f}, // clamped to 0..1
        {NAN, NAN, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.707f},              // not a number counts as 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "reso " << c.resonance << " drive " << c.drive);
        Filter f;
        f.setShape (c.resonance, c.drive);
        EXPECT_NEAR (f.inputGain, c.inputGain, 1e-4);
        EXPECT_NEAR (f.outputGain, c.outputGain, 1e-4);
        EXPECT_NEAR (f.makeupTarget, c.makeupTarget, 1e-4);
        EXPECT_EQ (f.makeup, f.makeupTarget); // the first shape starts the makeup at its target
        EXPECT_NEAR (f.bandDrive, c.bandDrive, 1e-5);
        EXPECT_NEAR (f.ladderFeedback, c.ladderFeedback, 1e-5);
        // The same 1 + feedback that holds the prototype's gain at 0 Hz at 1.
        EXPECT_NEAR (f.ladderInput, c.ladderFeedback + 1.0f, 1e-5);
        EXPECT_NEAR (1.0f / f.k, c.q, 1e-3);
    }
}

TEST (Filter, LadderMakeupGlidesOverFiveMilliseconds)
{
    // DC through a wide-open ladder: when DRIVE jumps from 0 to 1, the level jumps with the input
    // gain and then sinks to about 0.359 of it as the makeup gain follows.
    const double rate = 48000.0;
    Filter f = makeFilter (LP24, 0.0f, 0.0f, 20000.0, rate);
    // 0.1 s at the old drive, so the ladder has settled before the jump and only the makeup's
    // glide is left to measure.
    for (int i = 0; i < 4800; ++i)
        f.process (0.01f);

    f.setShape (0.0f, 1.0f);
    f.setCutoff (20000.0f, rate);
    std::vector<float> y (4800);
    for (auto& v : y)
        v = f.process (0.01f);

    // Fit the decay from two points past the ladder's own settling and the settled end.
    const float settled = y.back();
    const int t1 = 96, t2 = 336; // 2 ms and 7 ms
    // In an exponential decay the distance from the settled level falls by e per time constant.
    // The points are 240 samples apart, which is 5 ms at 48 kHz, so the ratio should be close to e
    // and tau close to 240 samples.
    const double tau = (t2 - t1) / std::log ((y[t1] - settled) / (y[t2] - settled));
    EXPECT_NEAR (tau / rate, 0.005, 0.0002);
    // Carries the decay back to the moment of the jump, which can't be read directly because the
    // ladder is still settling. The distance at 96 samples grows by e^(96 / 240), about 1.49.
    const double jumped = settled + (y[t1] - settled) * std::exp (t1 / tau);
    EXPECT_NEAR (settled / jumped, 0.359, 0.002);
}

TEST (Filter, OffLeavesBothFiltersAsTheyWere)
{
    const double rate = 48000.0;
    const auto input = makeNoise (3000, 0.8f, 5);
    Filter left, right;
    ASSERT_TRUE (vorn::setUpFilterPair (left, right, 1, 0.7f, 0.3f, 800.0, rate));
    for (float x : input)
    {
        left.process (x);
        // The right filter gets the inverted input so that the two hold different states, and
        // mixing them up would be noticed.
        right.process (-x);
    }

    Filter leftCopy = left, rightCopy = right;
    // These calls carry a different resonance, drive and cutoff on purpose: if choice 0 or a
    // negative one applied any of them or cleared the memory, the comparison below would fail.
    EXPECT_FALSE (vorn::setUpFilterPair (left, right, 0, 1.0f, 1.0f, 5000.0, rate));
    EXPECT_FALSE (vorn::setUpFilterPair (left, right, -3, 1.0f, 1.0f, 5000.0, rate));

    // Resuming gives exactly what the filters would have given without the pause.
    ASSERT_TRUE (vorn::setUpFilterPair (left, right, 1, 0.7f, 0.3f, 800.0, rate));
    // The copies go through the same set-up, so the two calls with the filter off are the only
    // difference between the pairs.
    ASSERT_TRUE (vorn::setUpFilterPair (leftCopy, rightCopy, 1, 0.7f, 0.3f, 800.0, rate));
    for (float x : input)
    {
        ASSERT_EQ (left.process (x), leftCopy.process (x));
        ASSERT_EQ (right.process (x), rightCopy.process (x));
    }
}

TEST (Filter, LadderAndStateVariableTypesKeepTheirOwnStates)
{
    // LP 24, LP 12, LP 24, LP 12 on one filter: each return continues its own type's memory.
    const double rate = 48000.0;
    const auto s1 = makeNoise (500, 0.8f, 1), s2 = makeNoise (500, 0.8f, 2), s3 = makeNoise (500, 0.8f, 3),
               s4 = makeNoise (500, 0.8f, 4);
    Filter both, ladderOnly, svfOnly, unused;
    auto use = [&] (Filter& f, int type) { vorn::setUpFilterPair (f, unused, type + 1, 0.5f, 0.2f, 1200.0, rate); };
    auto run = [] (Filter& f, const std::vector<float>& x)
    {
        std::vector<float> y;
        for (float v : x)
            y.push_back (f.process (v));
        return y;
    };

    use (both, LP24);
    run (both, s1);
    use (both, LP12);
    run (both, s2);
    use (both, LP24);
    const auto ladderBack = run (both, s3);
    use (both, LP12);
    const auto svfBack = run (both, s4);

    // Runs s1 and then s3 with no LP 12 passage between them. Equality with the switched filter
    // shows that s2 neither altered nor cleared the ladder's memory; the mirrored check follows
    // for LP 12 with s2 and s4.
    use (ladderOnly, LP24);
    run (ladderOnly, s1);
    EXPECT_EQ (run (ladderOnly, s3), ladderBack);

    use (svfOnly, LP12);
    run (svfOnly, s2);
    EXPECT_EQ (run (svfOnly, s4), svfBack);
}

TEST (Filter, CutoffTracksTheNoteAndTheEnvelope)
{
    struct Case
    {
        float cutoff;
        double note;
        float track, modulation, envAmount, envValue;
        double hz;
    };
    // The cutoff is scaled by (note / 261.63)^track, by the modulation, and by up to six octaves
    // of envelope, then held to 20..20000 Hz. An octave up at track 0.5 gives 1000 * sqrt (2) =
    // 1414.2; amount -1 at value 0.5 is three octaves down, 125. Full positive envelope would
    // reach 64000 and 30 * 0.1 would be 3, so both hit a limit, and a NaN ends at the lower one.
    const Case cases[] = {
        {1000, 261.63, 1.0f, 1.0f, 0.0f, 0.0f, 1000},      {1000, 523.26, 1.0f, 1.0f, 0.0f, 0.0f, 2000},
        {1000, 523.26, 0.5f, 1.0f, 0.0f, 0.0f, 1414.2136}, {1000, 523.26, 0.0f, 1.0f, 0.0f, 0.0f, 1000},
        {1000, 261.63, 1.0f, 0.5f, 0.0f, 0.0f, 500},       {1000, 261.63, 0.0f, 1.0f, -1.0f, 0.5f, 125},
        {1000, 261.63, 0.0f, 1.0f, 1.0f, 1.0f, 20000},     {30, 261.63, 0.0f, 0.1f, 0.0f, 0.0f, 20},
        {1000, 523.26, NAN, 1.0f, 0.0f, 0.0f, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.cutoff << " Hz, note " << c.note << ", track " << c.track);
        EXPECT_NEAR (Filter::trackedCutoff (c.cutoff, c.note, c.track, c.modulation, c.envAmount, c.envValue), c.hz,
                     1e-3);
    }
}
