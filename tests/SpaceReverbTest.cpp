/*
 * Drives SpaceReverb from outside and judges it by the samples it renders from impulses, seeded
 * noise, tones and silence. A test prepares an instance, sets up a Params value and lets render
 * feed it block by block; the output is then compared exactly with another rendering, or reduced
 * to energies, decay times and arrival times. An instance keeps its tail between calls, so
 * successive render calls over adjoining ranges make one continuous performance whose settings can
 * change at the seam. Because process adds to its outputs, each measurement starts from a fresh
 * buffer. Tests that compare two settings use separate instances fed the same input.
 */
#include "engine/SpaceReverb.h"
#include "engine/EngineDsp.h"

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using vorn::SpaceReverb;
using vorn::test::Stereo;

namespace
{

// BandPass, reverberationSeconds and loudestMs all assume this rate. Tests that prepare the reverb
// at another rate do not use those helpers.
constexpr double rate = 48000.0;
constexpr double twoPi = 6.283185307179586;

// Renders samples from..to of `in` into `out` in pieces of `block`, as the engine would.
void render (SpaceReverb& space, const Stereo& in, Stereo& out, const SpaceReverb::Params& p, size_t from = 0,
             size_t to = 0, int block = 256)
{
    // Zero stands for the end of the output, so a range that really ends at sample 0 cannot be
    // asked for.
    if (to == 0)
        to = out.size();
    for (size_t at = from; at < to; at += (size_t) block)
    {
        // The last piece is shortened to fit: 1000 samples in blocks of 256 become 256, 256, 256
        // and 232.
        const int count = (int) std::min ((size_t) block, to - at);
        space.process (in.left.data() + at, in.right.data() + at, out.left.data() + at, out.right.data() + at, count,
                       p);
    }
}

Stereo impulse (size_t n)
{
    Stereo in (n);
    // Both channels carry the same click, so n must be at least 1.
    in.left[0] = in.right[0] = 1.0f;
    return in;
}

// The seed is passed by value, so two calls with the same arguments give identical noise. The
// channels draw from it in turn and therefore differ from each other.
Stereo noise (size_t n, float amplitude, std::uint64_t seed = 3)
{
    Stereo in (n);
    for (size_t i = 0; i < n; ++i)
    {
        in.left[i] = amplitude * vorn::nextBipolar (seed);
        in.right[i] = amplitude * vorn::nextBipolar (seed);
    }
    return in;
}

double energy (const Stereo& x, size_t from, size_t to)
{
    double sum = 0.0;
    // The end is clipped to the buffer, so a range lying wholly past it has zero energy.
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        sum += (double) x.left[i] * x.left[i] + (double) x.right[i] * x.right[i];
    return sum;
}

double decibels (double powerRatio)
{
    // The factor is 10 because the inputs are ratios of power, not amplitude: 1000 gives 30 dB.
    return 10.0 * std::log10 (powerRatio);
}

// Two-pole band-pass (constant peak gain), Q around 1.4 for an octave.
class BandPass
{
public:
    BandPass (double centreHz, double q)
    {
        // The numerator of this filter is b0, 0, -b0, so a single coefficient is kept for it.
        // Everything is divided by a0 once here, which saves the division per sample.
        const double w = twoPi * centreHz / rate, alpha = std::sin (w) / (2.0 * q), a0 = 1.0 + alpha;
        b0 = alpha / a0;
        a1 = -2.0 * std::cos (w) / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double run (double x)
    {
        const double y = b0 * x + z1;
        // z1 has to be updated first, since it needs the z2 left by the previous sample.
        z1 = -a1 * y + z2;
        z2 = -b0 * x - a2 * y;
        return y;
    }

    // Filters a whole signal and returns its squared output, an envelope of power. The filter
    // state carries on from earlier calls, so each channel or signal needs a BandPass of its own.
    std::vector<double> power (const std::vector<float>& x)
    {
        std::vector<double> out (x.size());
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double y = run (x[i]);
            out[i] = y * y;
        }
        return out;
    }

private:
    double b0, a1, a2, z1 = 0.0, z2 = 0.0;
};

// Reverberation time from the backward-integrated energy of a response, fitted between -5 and -25 dB.
double reverberationSeconds (const std::vector<double>& power)
{
    // The extra element at the end stays zero and starts the running sum. Powers of 4, 2 and 1
    // give remaining energies of 7, 3, 1 and 0.
    std::vector<double> remaining (power.size() + 1, 0.0);
    // Counts down to index 0 with an unsigned index: the test comes before the decrement takes
    // effect in the body, so the loop ends without wrapping round.
    for (size_t i = power.size(); i-- > 0;)
        remaining[i] = remaining[i + 1] + power[i];

    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    int count = 0;
    for (size_t i = 0; i < power.size(); i += 16)
    {
        const double level = decibels (remaining[i] / remaining[0]);
        // The first 5 dB are skipped because the early response need not fall at the rate of the
        // tail. The remaining energy never rises, so the first level under -25 dB ends the fit.
        if (level > -5.0)
            continue;
        if (level < -25.0)
            break;
        const double t = (double) i / rate;
        sx += t;
        sy += level;
        sxx += t * t;
        sxy += t * level;
        ++count;
    }
    // The slope of the least-squares line through the collected points. At least two points are
    // needed, or the denominator is zero. The 20 dB that were fitted are extended to 60: a slope
    // of -30 dB per second gives 2 seconds.
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx); // dB per second
    return -60.0 / slope;
}

// Time in ms of the loudest point of a power envelope between two times, smoothed over 1 ms.
double loudestMs (const std::vector<double>& power, double fromMs, double toMs)
{
    const auto from = (size_t) (fromMs * rate / 1000.0), to = (size_t) (toMs * rate / 1000.0);
    // 48 samples are 1 ms at 48 kHz. The window starting just before the end reaches up to 47
    // samples beyond it, so the envelope must be longer than the range searched.
    const size_t width = 48;
    double best = -1.0;
    size_t at = from;
    for (size_t i = from; i < to; ++i)
    {
        double sum = 0.0;
        for (size_t k = i; k < i + width; ++k)
            sum += power[k];
        // A strict comparison keeps the earliest of equally loud windows.
        if (sum > best)
        {
            best = sum;
            // The time reported is the middle of the window, 0.5 ms after its start.
            at = i + width / 2;
        }
    }
    return (double) at * 1000.0 / rate;
}

SpaceReverb::Params kindOf (int kind)
{
    SpaceReverb::Params p;
    p.kind = kind;
    return p;
}

} // namespace

TEST (SpaceReverb, DecayTimeFollowsTheDecaySetting)
{
    // Measured in the octave around 500 Hz of an impulse response with no damping. ROOM is held at
    // 2.5 s.
    struct Case
    {
        int kind;
        float decay;
        double expected;
    };
    const Case cases[] = {
        { SpaceReverb::hallKind, 2.0f, 2.0 },  { SpaceReverb::hallKind, 0.6f, 0.6 },
        { SpaceReverb::roomKind, 10.0f, 2.5 }, { SpaceReverb::roomKind, 1.0f, 1.0 },
        { SpaceReverb::plateKind, 4.0f, 4.0 }, { SpaceReverb::cloudKind, 3.0f, 3.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "kind " << c.kind << " decay " << c.decay);
        SpaceReverb space;
        space.prepare (rate);
        auto p = kindOf (c.kind);
        p.decay = c.decay;
        p.damp = 0.0f;
        // Seven tenths of the expected time is 42 dB of decay, and 0.3 s is added to that. The
        // response thus runs well past the -25 dB where the fit stops, so cutting it off there
        // hardly bends the integrated curve.
        const auto n = (size_t) (rate * (0.7 * c.expected + 0.3));
        Stereo out (n);
        render (space, impulse (n), out, p);

        BandPass band (500.0, 1.4);
        auto power = band.power (out.left);
        // The right channel gets a second filter because the first still holds the state of the
        // left.
        BandPass bandRight (500.0, 1.4);
        const auto right = bandRight.power (out.right);
        for (size_t i = 0; i < n; ++i)
            power[i] += right[i];
        // The tolerance is 15 percent: a decay of 2 s may measure from 1.7 to 2.3 s.
        EXPECT_NEAR (reverberationSeconds (power), c.expected, 0.15 * c.expected);
    }
}

TEST (SpaceReverb, DecayIsHeldWithinEachKindsRange)
{
    // Past its longest decay a kind renders exactly as at its longest, and below 0.2 s as at 0.2 s.
    struct Case
    {
        int kind;
        float longest, beyond;
    };
    const Case cases[] = {
        { SpaceReverb::hallKind, 30.0f, 100.0f },
        { SpaceReverb::roomKind, 2.5f, 10.0f },
        { SpaceReverb::springKind, 6.0f, 20.0f },
        { SpaceReverb::cloudKind, 30.0f, 45.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "kind " << c.kind);
        const size_t n = 24000;
        const Stereo in = noise (n, 0.5f);
        // Each rendering starts from a new instance with the same noise, so the decay is the only
        // difference and the samples can be compared for exact equality.
        auto renderWith = [&] (float decay)
        {
            SpaceReverb space;
            space.prepare (rate);
            auto p = kindOf (c.kind);
            p.decay = decay;
            Stereo out (n);
            render (space, in, out, p);
            return out;
        };
        const Stereo atLongest = renderWith (c.longest);
        const Stereo beyond = renderWith (c.beyond);
        // The control: a decay of 0.8 times the longest must change the output, or the equalities
        // would hold even if the setting had no effect. For ROOM that is 2 s against 2.5 s.
        const Stereo shorter = renderWith (c.longest * 0.8f);
        EXPECT_EQ (atLongest.left, beyond.left);
        EXPECT_EQ (atLongest.right, beyond.right);
        EXPECT_NE (atLongest.left, shorter.left);

        // 0.1 s and 0.01 s both lie under the shortest decay and must render alike, while 0.25 s
        // lies above it and must differ.
        const Stereo belowShortest = renderWith (0.1f);
        EXPECT_EQ (belowShortest.left, renderWith (0.01f).left);
        EXPECT_NE (belowShortest.left, renderWith (0.25f).left);
    }
}

TEST (SpaceReverb, StillHoldsAFullTailWhateverComesIn)
{
    const int kinds[] = { SpaceReverb::hallKind,    SpaceReverb::roomKind,  SpaceReverb::plateKind,
                          SpaceReverb::shimmerKind, SpaceReverb::cloudKind, SpaceReverb::springKind };
    for (const int kind : kinds)
    {
        SCOPED_TRACE (testing::Message() << "kind " << kind);
        // The first second fills the reverb and the remaining six are rendered frozen.
        const auto n = (size_t) (7.0 * rate), filled = (size_t) rate;
        const Stereo in = noise (n, 0.5f);
        auto p = kindOf (kind);
        p.decay = 3.0f;
        p.damp = 0.3f;

        // Two instances are filled identically. After the freeze one goes on receiving noise and
        // the other silence, so any difference between them would be input leaking in.
        SpaceReverb space, silent;
        space.prepare (rate);
        silent.prepare (rate);
        Stereo out (n), outSilent (n);
        render (space, in, out, p, 0, filled);
        render (silent, in, outSilent, p, 0, filled);

        p.still = true;
        render (space, in, out, p, filled, n);
        render (silent, Stereo (n), outSilent, p, filled, n);

        // Frozen, the input is shut off: the noise still coming in changes nothing.
        ASSERT_EQ (out.left, outSilent.left);
        ASSERT_EQ (out.right, outSilent.right);

        if (kind == SpaceReverb::springKind)
        {
            // The spring's lines recirculate at unity gain but lose a little in their filters and taps:
            // its tail lingers on rather than holding.
            EXPECT_GT (energy (out, n - filled / 4, n), 1.0e-3 * energy (out, filled, filled + filled / 4));
            continue;
        }

        // Over five seconds every quarter second is within 1 dB of the others.
        double lowest = 1.0e300, highest = 0.0;
        // Starts half a second after the freeze and covers 22 windows of a quarter second up to
        // the end.
        for (size_t at = filled + filled / 2; at + filled / 4 <= n; at += filled / 4)
        {
            const double e = energy (out, at, at + filled / 4);
            lowest = std::min (lowest, e);
            highest = std::max (highest, e);
        }
        // Silence would also be perfectly steady, so the level has to be shown to be above zero.
        EXPECT_GT (lowest, 0.0);
        EXPECT_LT (decibels (highest / lowest), 1.0);
    }
}

TEST (SpaceReverb, StillKeepsAnEmptyReverbSilentAndLetsTheTailGoWhenReleased)
{
    const auto n = (size_t) (3.0 * rate), filled = (size_t) rate;
    for (int kind = 0; kind < 6; ++kind)
    {
        SCOPED_TRACE (testing::Message() << "kind " << kind);
        SpaceReverb space;
        space.prepare (rate);
        auto p = kindOf (kind);
        // Frozen from the first sample, the reverb never lets the full-scale noise in, so the
        // output must be exactly zero and not merely quiet.
        p.still = true;
        Stereo out (n);
        render (space, noise (n, 1.0f), out, p);
        EXPECT_EQ (energy (out, 0, n), 0.0);
    }

    // Released, HALL's tail (decay 1 s) falls by at least 50 dB in a second and a half.
    SpaceReverb space;
    space.prepare (rate);
    auto p = kindOf (SpaceReverb::hallKind);
    p.decay = 1.0f;
    Stereo out (n);
    // The three render calls make one timeline of three seconds: filled during the first, held
    // during the second with silent input, and released for the third.
    render (space, noise (n, 0.5f), out, p, 0, filled);
    p.still = true;
    render (space, Stereo (n), out, p, filled, 2 * filled);
    p.still = false;
    render (space, Stereo (n), out, p, 2 * filled, n);
    // Compares the last tenth of a second of the hold with the last tenth of the rendering. That
    // one begins 0.9 s after the release, when a 1 s decay has fallen by about 54 dB.
    const double held = energy (out, 2 * filled - filled / 10, 2 * filled);
    EXPECT_LT (decibels (energy (out, n - filled / 10, n) / held), -50.0);
}

TEST (SpaceReverb, KindChangeAndResetSilenceTheTailAtOnce)
{
    struct Case
    {
        int from, to;
        bool byReset;
    };
    const Case cases[] = {
        { SpaceReverb::hallKind, SpaceReverb::roomKind, false },
        { SpaceReverb::hallKind, SpaceReverb::springKind, false },
        { SpaceReverb::springKind, SpaceReverb::plateKind, false },
        { SpaceReverb::shimmerKind, SpaceReverb::cloudKind, false },
        { SpaceReverb::cloudKind, SpaceReverb::cloudKind, true },
        { SpaceReverb::springKind, SpaceReverb::springKind, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "kind " << c.from << " to " << c.to << (c.byReset ? " by reset" : ""));
        SpaceReverb space;
        space.prepare (rate);
        auto p = kindOf (c.from);
        // A long decay keeps the tail loud, so the silence checked below cannot come from natural
        // fading.
        p.decay = 10.0f;
        const size_t n = 24000;
        Stereo filled (n);
        render (space, noise (n, 0.5f), filled, p);
        // Confirms that there is a tail to silence before anything is switched.
        ASSERT_GT (energy (filled, n / 2, n), 1.0);

        // The reset cases keep the same kind, so there reset alone must clear the tail. In the
        // others the new kind, first seen by the next process call, has to do it.
        if (c.byReset)
            space.reset();
        p.kind = c.to;
        Stereo after (2 * n);
        render (space, Stereo (2 * n), after, p);
        // One second of silent input must give exactly zero, which also shows that nothing of the
        // old tail is released later.
        EXPECT_EQ (energy (after, 0, 2 * n), 0.0);
    }
}

TEST (SpaceReverb, PredelayIsLimitedTo250Milliseconds)
{
    // Returns the index of the first left sample that is not exactly zero, or the buffer length if
    // there is none. The rendering stays in out so that whole outputs can be compared as well.
    auto firstSound = [] (float predelayMs, Stereo& out)
    {
        SpaceReverb space;
        space.prepare (rate);
        auto p = kindOf (SpaceReverb::hallKind);
        p.predelayMs = predelayMs;
        render (space, impulse (out.size()), out, p);
        for (size_t i = 0; i < out.size(); ++i)
            if (out.left[i] != 0.0f)
                return i;
        return out.size();
    };
    // Half a second of buffer leaves room for a predelay of 400 ms, so a missing limit would show
    // as a difference.
    const size_t n = 24000;
    Stereo at0 (n), at250 (n), at400 (n);
    const size_t first0 = firstSound (0.0f, at0);
    const size_t first250 = firstSound (250.0f, at250);
    firstSound (400.0f, at400);

    // 250 ms later, give or take the few samples the modulated first line moves meanwhile.
    EXPECT_NEAR ((double) (first250 - first0), 0.250 * rate, 8.0);
    EXPECT_EQ (at400.left, at250.left);
    EXPECT_EQ (at400.right, at250.right);
}

TEST (SpaceReverb, SpringAllpassDelayFollowsTheRate)
{
    struct Case
    {
        double rate;
        int delay;
    };
    // The expected values match the rate divided by 8800, rounded and held from 1 to 31: 96000
    // gives 10.9 and so 11, 13200 gives 1.5 and so 2, 4000 gives 0.45 and is raised to 1, and
    // 384000 gives 43.6 and is lowered to 31.
    const Case cases[] = {
        { 44100.0, 5 }, { 48000.0, 5 }, { 88200.0, 10 }, { 96000.0, 11 },  { 192000.0, 22 },
        { 8800.0, 1 },  { 4000.0, 1 },  { 13200.0, 2 },  { 384000.0, 31 }, { 0.0, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SpaceReverb::springAllpassDelay (c.rate), c.delay) << "rate " << c.rate;

    SpaceReverb space;
    // A rate that is not positive is replaced by 44100 Hz, so later calls never work with a
    // negative one.
    space.prepare (-1.0);
    EXPECT_EQ (space.getSampleRate(), 44100.0);
}

TEST (SpaceReverb, SpringClickComesBackAtTheSpringSpacing)
{
    // The sum of both outputs holds springs 0 and 1 alone (29.3 and 36.7 ms at size 0.5), scaled by
    // 0.6 to 1.4 with the size. In the band around 3.6 kHz each repeat comes one spring length
    // after the one before plus the dispersion's delay there, about 2.4 ms.
    struct Case
    {
        float size;
        double scale;
    };
    const Case cases[] = { { 0.0f, 0.6 }, { 0.5f, 1.0 }, { 1.0f, 1.4 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "size " << c.size);
        SpaceReverb space;
        space.prepare (rate);
        auto p = kindOf (SpaceReverb::springKind);
        p.size = c.size;
        p.decay = 3.0f;
        // One silent buffer serves as both input and output. That works because an empty reverb
        // adds nothing to it.
        Stereo settle ((size_t) (3.0 * rate));
        render (space, settle, settle, p); // let the size glide arrive
        space.reset();

        const auto n = (size_t) (0.2 * rate);
        Stereo out (n);
        render (space, impulse (n), out, p);
        std::vector<float> sum (n);
        for (size_t i = 0; i < n; ++i)
            sum[i] = out.left[i] + out.right[i];
        const auto power = BandPass (3600.0, 2.0).power (sum);

        // The click's first pass is located in the first 10 ms. Repeats are timed from this point,
        // so the dispersion delay of the first pass drops out.
        const double direct = loudestMs (power, 0.0, 10.0);
        for (const double springMs : { 29.3, 36.7 })
        {
            const double expected = springMs * c.scale;
            // The search starts one spring length after the first pass and lasts 5 ms. At size 0
            // the first spring is 29.3 * 0.6 = 17.58 ms, so its repeat must fall between 19.08 and
            // 21.08 ms. A maximum at either edge of the search, near 0.5 or 5.5 ms, fails the
            // limits below.
            const double repeat = loudestMs (power, direct + expected, direct + expected + 5.0) - direct;
            EXPECT_GT (repeat - expected, 1.5) << "spring " << springMs;
            EXPECT_LT (repeat - expected, 3.5) << "spring " << springMs;
        }
    }
}

TEST (SpaceReverb, SpringDispersesAClickIntoAChirp)
{
    // The allpass chains delay the low end of the band far more than the top: a click comes out as
    // a falling chirp, its highs within a few ms, its lows some 20 ms later.
    SpaceReverb space;
    space.prepare (rate);
    auto p = kindOf (SpaceReverb::springKind);
    const auto n = (size_t) (0.1 * rate);
    Stereo out (n);
    render (space, impulse (n), out, p);

    // Each band gets a new filter and the same search range, so the three times can be compared
    // directly.
    const double highs = loudestMs (BandPass (3600.0, 2.0).power (out.left), 0.0, 28.0);
    const double middle = loudestMs (BandPass (1200.0, 2.0).power (out.left), 0.0, 28.0);
    const double lows = loudestMs (BandPass (300.0, 2.0).power (out.left), 0.0, 28.0);
    EXPECT_LT (highs, 5.0);
    // The margins add up: the middle comes more than 3 ms after the highs and the lows more than 8
    // ms after that, so highs and lows lie over 11 ms apart.
    EXPECT_GT (middle, highs + 3.0);
    EXPECT_GT (lows, middle + 8.0);
}

TEST (SpaceReverb, LineModulationNeverJumps)
{
    // A steady tone through CLOUD, whose lines all move: over more than a whole cycle of the
    // modulation the output stays as smooth as a tone (no step in any line's length).
    SpaceReverb space;
    space.prepare (rate);
    auto p = kindOf (SpaceReverb::cloudKind);
    p.decay = 4.0f;
    p.damp = 0.6f;
    const auto n = (size_t) (8.0 * rate);
    Stereo in (n);
    for (size_t i = 0; i < n; ++i)
    {
        // The fade is squared, so the tone starts without a corner that would itself ring through
        // the lines. Halfway, at 0.25 s, the amplitude is 0.5 * 0.25 = 0.125.
        const double fade = std::min (1.0, (double) i / (0.5 * rate));
        in.left[i] = in.right[i] = (float) (0.5 * fade * fade * std::sin (twoPi * 200.0 * (double) i / rate));
    }
    Stereo out (n);
    render (space, in, out, p);

    double sum = 0.0, worst = 0.0;
    size_t count = 0;
    // Skips the fade and one further second. The start also guarantees the two earlier samples
    // that each step reads.
    for (size_t i = (size_t) (1.5 * rate); i < n; ++i)
    {
        // The second difference is tiny for a slow tone, about 0.0007 of its amplitude at 200 Hz
        // and 48 kHz, while a step in a line's length stands out as a spike.
        const double bend = (double) out.left[i] - 2.0 * out.left[i - 1] + (double) out.left[i - 2];
        sum += bend * bend;
        worst = std::max (worst, std::abs (bend));
        ++count;
    }
    // The peak of a steady sine is about 1.4 times its RMS value. The factor 4 leaves room for the
    // level to swell and fade, while a single jump would raise the peak far more than the average.
    EXPECT_LT (worst, 4.0 * std::sqrt (sum / (double) count));
}

TEST (SpaceReverb, AddsIntoTheOutputsAndTreatsMissingInputAsSilence)
{
    SpaceReverb space;
    // The outputs start at 0.25, so overwriting them or adding anything to them would show.
    Stereo out (512, 0.25f);
    const auto p = kindOf (SpaceReverb::hallKind);
    space.process (nullptr, nullptr, out.left.data(), out.right.data(), 512, p); // not prepared: nothing
    space.prepare (rate);
    // The same instance runs through every kind with null inputs, so changing kind must not add
    // anything either.
    for (int kind = 0; kind < 6; ++kind)
        space.process (nullptr, nullptr, out.left.data(), out.right.data(), 512, kindOf (kind));
    for (size_t i = 0; i < 512; ++i)
    {
        ASSERT_EQ (out.left[i], 0.25f);
        ASSERT_EQ (out.right[i], 0.25f);
    }
}

TEST (SpaceReverb, RendersTheSameWhateverTheBlockSize)
{
    // The spring works in runs of its own; the network's modulation starts afresh every call. None
    // of it may depend on how the host cuts its blocks, at any rate. (The spring's gains follow the
    // size once per call, so its size stays put here.)
    struct Case
    {
        int kind;
        double rate;
    };
    const Case cases[] = {
        { SpaceReverb::springKind, 48000.0 },  { SpaceReverb::springKind, 8000.0 },
        { SpaceReverb::springKind, 192000.0 }, { SpaceReverb::cloudKind, 48000.0 },
        { SpaceReverb::shimmerKind, 44100.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "kind " << c.kind << " rate " << c.rate);
        const auto n = (size_t) (1.5 * c.rate);
        const Stereo in = noise (n, 0.5f);
        // Both renderings change their settings at sample n / 2, because the render calls are
        // split there whatever the block size. Only the cutting into blocks differs between them.
        auto renderIn = [&] (int block)
        {
            SpaceReverb space;
            space.prepare (c.rate);
            const bool spring = c.kind == SpaceReverb::springKind;
            auto p = kindOf (c.kind);
            p.size = spring ? 0.5f : 0.9f;
            p.decay = 4.0f;
            Stereo out (n);
            render (space, in, out, p, 0, n / 2, block);
            p.size = spring ? 0.5f : 0.2f; // a size glide under way
            p.still = spring;              // and the spring frozen
            render (space, in, out, p, n / 2, n, block);
            return out;
        };
        const Stereo bySample = renderIn (1);
        // 300 does not divide every length: at 44.1 kHz each half has 33075 samples, which is 110
        // whole blocks and one of 75.
        const Stereo byBlock = renderIn (300);
        for (size_t i = 0; i < n; ++i)
            ASSERT_NEAR (bySample.left[i], byBlock.left[i], 1e-5f) << "sample " << i;
    }
}

TEST (SpaceReverb, EveryKindStaysFiniteAndBoundedAtExtremeSettings)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Setting
    {
        float size, decay, damp, predelayMs;
        bool still;
    };
    // The rows go from the ends of the normal ranges to values far outside them, then to NaN and
    // infinities, and end with a frozen reverb at the longest decay.
    const Setting settings[] = {
        { 1.0f, 30.0f, 0.0f, 0.0f, false },     { 0.0f, 30.0f, 0.0f, 250.0f, false }, { 1.0f, 0.2f, 1.0f, 0.0f, false },
        { 5.0f, 1.0e9f, -3.0f, 1.0e6f, false }, { nan, nan, nan, nan, false },        { -inf, inf, inf, -inf, false },
        { 1.0f, 30.0f, 0.0f, 0.0f, true },
    };
    for (int kind = 0; kind < 6; ++kind)
        for (const auto& s : settings)
        {
            SCOPED_TRACE (testing::Message()
                          << "kind " << kind << " size " << s.size << " decay " << s.decay << " still " << s.still);
            SpaceReverb space;
            space.prepare (rate);
            SpaceReverb::Params p;
            p.kind = kind;
            p.size = s.size;
            p.decay = s.decay;
            p.damp = s.damp;
            p.predelayMs = s.predelayMs;
            const auto n = (size_t) (3.0 * rate);
            Stereo out (n);
            // Filled with loud noise first (with a sample or two that are not numbers), then (for the
            // frozen row) held.
            Stereo in = noise (n, 4.0f);
            // Both bad samples lie in the first half, before any freeze, so a value that got into
            // the lines would recirculate and show up in the rest of the output.
            in.left[1000] = nan;
            in.right[2000] = inf;
            render (space, in, out, p, 0, n / 2);
            // Changes something for the last row only, the one with still set. The others just
            // carry on.
            p.still = s.still;
            render (space, in, out, p, n / 2, n);

            float peak = 0.0f;
            for (size_t i = 0; i < n; ++i)
            {
                // Checked before the peak is updated, because a NaN compares false and could slip
                // through std::max unnoticed.
                ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << "sample " << i;
                peak = std::max ({ peak, std::abs (out.left[i]), std::abs (out.right[i]) });
            }
            // The noise has an amplitude of 4, so the limit allows a build-up of fifty times and
            // still catches a runaway loop.
            EXPECT_LT (peak, 200.0f);
        }
}

TEST (SpaceReverb, OddRatesStayFinite)
{
    // The rates reach from 1 Hz, where delays given in milliseconds shrink to less than one
    // sample, up to 384 kHz, where they need the most memory.
    for (const double odd : { 1.0, 100.0, 3000.0, 384000.0 })
        for (int kind = 0; kind < 6; ++kind)
        {
            SCOPED_TRACE (testing::Message() << "rate " << odd << " kind " << kind);
            SpaceReverb space;
            space.prepare (odd);
            auto p = kindOf (kind);
            p.decay = 30.0f;
            // The count of samples is fixed, not the duration: 20000 samples last over five hours
            // at 1 Hz but about 52 ms at 384 kHz.
            const size_t n = 20000;
            Stereo out (n);
            render (space, noise (n, 1.0f), out, p);
            for (size_t i = 0; i < n; ++i)
                ASSERT_TRUE (std::isfinite (out.left[i]) && std::abs (out.left[i]) < 200.0f) << "sample " << i;
        }
}
