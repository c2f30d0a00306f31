#include "BusRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn::sarvel;

namespace
{

constexpr double testRate = 48000.0;
constexpr double twoPi = 6.283185307179586;

// Frequency from the rising zero crossings of x[from ..), each placed between its two samples.
double crossingHz (const std::vector<float>& x, size_t from, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int count = 0;
    for (size_t i = from + 1; i < x.size(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = (double) (i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (count == 0)
                first = t;
            last = t;
            ++count;
        }
    }
    return count > 1 ? (count - 1) * sampleRate / (last - first) : 0.0;
}

// A rig with SUB on at level 0.5 and nothing else sounding.
linerig::Rig subRig()
{
    linerig::Rig rig (testRate);
    busrig::quietPatch (rig);
    rig.value (P::sub_on) = 1.0f;
    rig.value (P::sub_level) = 0.5f;
    rig.value (P::sub_drive) = 0.0f;
    rig.value (P::ratio_set) = 0.0f; // HARMONIC: place 1 is the root itself
    return rig;
}

// The rig's AIR with a line A that a pool strike sounds for 0.12 s; the line sends nowhere, so the space
// send carries AIR alone (half of it). Breath as slow as it goes, so the level barely swings.
linerig::Rig airRig (float width)
{
    linerig::Rig rig (testRate);
    busrig::quietPatch (rig);
    rig.plainLine (0, 0, 1); // SINE, KEYS: sounds only when struck
    rig.value (P::air_on) = 1.0f;
    rig.value (P::air_level) = 1.0f;
    rig.value (P::air_colour) = 1.0f;
    rig.value (P::air_breath) = 0.005f;
    rig.value (P::air_width) = width;
    return rig;
}

// The breath's gain swing of AIR at sample k since preparation: 0.55 + 0.45 sin (2 pi phase).
double breathGain (size_t k, double breathHz)
{
    return 0.55 + 0.45 * std::sin (twoPi * std::fmod ((double) (k + 1) * breathHz / testRate, 1.0));
}

} // namespace

TEST (Sub, FrequencyUnderTheLowestLineOrTheRoot)
{
    struct Case
    {
        const char* name;
        float rootHz;
        int octave; // 0 "-1", 1 "-2"
        int follow; // 0 LOWEST LINE, 1 ROOT
        bool lineOn;
        double expectedHz;
    };
    const Case cases[] = {
        { "line at 110 Hz, -1", 110.0f, 0, 0, true, 55.0 },
        { "line at 20 Hz, -2: 5 Hz raised to 8", 20.0f, 1, 0, true, 8.0 },
        { "line at 8000 Hz, -1: 4000 Hz cut to 2000", 8000.0f, 0, 0, true, 2000.0 },
        { "ROOT 110 Hz, -2, a line sounding elsewhere", 110.0f, 1, 1, true, 27.5 },
        { "LOWEST LINE with no line on follows the root", 440.0f, 0, 0, false, 220.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto rig = subRig();
        rig.value (P::root) = c.rootHz;
        rig.value (P::sub_octave) = (float) c.octave;
        rig.value (P::sub_follow) = (float) c.follow;
        if (c.lineOn)
        {
            rig.plainLine (0); // SINE DRONE, ratio 1, octave 0: at the root
            if (c.follow == 1)
                rig.line (0, LineParam::octave) = 1.0f;
            rig.line (0, LineParam::level) = 0.001f; // the SUB carries its envelope, not its level
        }
        rig.prepare();
        const auto b = busrig::render (rig, 3.0);

        EXPECT_NEAR (b.subHz.back(), c.expectedHz, c.expectedHz * 1.0e-4);
        EXPECT_NEAR (crossingHz (b.dry.left, (size_t) (0.5 * testRate), testRate), c.expectedHz, c.expectedHz * 1.0e-3);
        EXPECT_NEAR (linerig::peakOf (b.dry.left, (size_t) (0.5 * testRate)), 0.4f, 0.002f); // 0.5 x 0.8
    }
}

TEST (Sub, DriveShapesTheSineAndKeepsItsPeak)
{
    struct Case
    {
        const char* name;
        float drive;
        double (*shape) (double);
    };
    const Case cases[] = {
        { "DRIVE 0: a pure sine", 0.0f, [] (double s) { return s; } },
        { "DRIVE 0.5", 0.5f, [] (double s) { return std::tanh (3.0 * s) / std::tanh (3.0); } },
        { "DRIVE 1", 1.0f, [] (double s) { return std::tanh (5.0 * s) / std::tanh (5.0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto rig = subRig();
        rig.value (P::root) = 110.0f;
        rig.value (P::sub_follow) = 1.0f;
        rig.value (P::sub_drive) = c.drive;
        rig.prepare();
        const auto b = busrig::render (rig, 0.5);

        // After the 20 ms fade-in the SUB is 0.8 x LEVEL times the shaped 55 Hz sine, from phase 0.
        double worst = 0.0;
        for (size_t i = (size_t) (0.021 * testRate); i < b.dry.left.size(); ++i)
        {
            const double expected = 0.4 * c.shape (std::sin (twoPi * 55.0 * (double) i / testRate));
            worst = std::max (worst, std::abs (b.dry.left[i] - expected));
            ASSERT_EQ (b.dry.left[i], b.dry.right[i]);
        }
        EXPECT_LT (worst, 2.0e-5);
        EXPECT_NEAR (linerig::peakOf (b.dry.left), 0.4f, 1.0e-4f);
    }
}

TEST (Air, SilentWhenNothingElseSounds)
{
    auto rig = airRig (0.8f);
    rig.line (0, LineParam::on) = 0.0f;
    rig.prepare();
    const auto b = busrig::render (rig, 1.0);
    EXPECT_EQ (linerig::peakOf (b.dry.left), 0.0f);
    EXPECT_EQ (linerig::peakOf (b.dry.right), 0.0f);
    EXPECT_EQ (linerig::peakOf (b.space.left), 0.0f);
    EXPECT_EQ (rig.engine->meters.airPeak.load(), 0.0f);
}

TEST (Air, ComesInWithAStrikeAndFallsWithTheFollower)
{
    auto rig = airRig (0.8f);
    rig.prepare();
    busrig::Buses b;
    const int before = (int) (0.2 * testRate);
    busrig::render (rig, before, b);
    ASSERT_EQ (linerig::peakOf (b.space.left), 0.0f);

    rig.engine->strikeRequest.store (1.0f);
    busrig::render (rig, (int) (2.0 * testRate), b);

    // At once: AIR is in the first sub-chunk of the strike.
    EXPECT_GT (linerig::peakOf (b.space.left, (size_t) before, (size_t) before + 32), 0.0f);

    // The line is held 0.12 s and released over 50 ms; from 0.4 s on only the follower's fall is left.
    // Level of AIR in 100 ms windows with the breath taken out, and the slope of its logarithm.
    const size_t window = (size_t) (0.1 * testRate);
    double sumT = 0.0, sumY = 0.0, sumTT = 0.0, sumTY = 0.0;
    int count = 0;
    for (double t = 0.4; t < 1.5; t += 0.1, ++count)
    {
        const size_t from = (size_t) before + (size_t) (t * testRate);
        double energy = 0.0;
        for (size_t i = from; i < from + window; ++i)
        {
            const double x = (b.space.left[i] + b.space.right[i]) / breathGain (i, 0.005);
            energy += x * x;
        }
        const double y = 0.5 * std::log (energy / (double) window);
        const double centre = t + 0.05;
        sumT += centre;
        sumY += y;
        sumTT += centre * centre;
        sumTY += centre * y;
    }
    const double slope = (count * sumTY - sumT * sumY) / (count * sumTT - sumT * sumT);
    EXPECT_NEAR (-1.0 / slope, 0.35, 0.02);
}

TEST (Air, WidthZeroFeedsBothSidesTheSame)
{
    struct Case
    {
        float width;
        bool identical;
    };
    const Case cases[] = { { 0.0f, true }, { 1.0f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        auto rig = airRig (c.width);
        rig.prepare();
        rig.engine->strikeRequest.store (1.0f);
        const auto b = busrig::render (rig, 0.5);
        ASSERT_GT (linerig::peakOf (b.space.left), 0.0f);
        EXPECT_EQ (b.space.left == b.space.right, c.identical);
        EXPECT_EQ (b.dry.left == b.dry.right, c.identical); // the line itself sits in the centre
    }
}
