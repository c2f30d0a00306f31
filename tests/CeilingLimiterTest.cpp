/*
 * Runs made-up signals through CeilingLimiter and looks at single output samples to pin down its
 * delay, its gain curve and its peak. The limiter works in place and keeps its delay line and gain
 * from call to call, so after a run the sample at i is the input from one look-ahead earlier,
 * times the gain. It has to be prepared with a sample rate first, and each test or case therefore
 * starts with a limiter of its own.
 */
#include "engine/Limiter.h"

#include "engine/EngineDsp.h"

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using vorn::sarvel::CeilingLimiter;
using vorn::test::Stereo;

namespace
{

// Runs the limiter over a whole signal in pieces of 512 samples; returns the largest output.
float runLimiter (CeilingLimiter& limiter, Stereo& s, int piece = 512)
{
    // The buffers in s are overwritten, so callers read the output there. The last piece is cut to
    // what is left of the signal.
    float peak = 0.0f;
    const int n = (int)s.left.size();
    for (int start = 0; start < n; start += piece)
        peak = std::max (peak,
                         limiter.process (s.left.data() + start, s.right.data() + start, std::min (piece, n - start)));
    return peak;
}

// The right channel gets the opposite sign, so swapped channels would show while both have the
// same peak.
Stereo constantSignal (int n, float level)
{
    return {std::vector<float> ((size_t)n, level), std::vector<float> ((size_t)n, -level)};
}

} // namespace

TEST (CeilingLimiter, LatencyIsTheLookAhead)
{
    // The look-ahead is 1.5 ms in whole samples, halves rounded up and never below 1: 44100 Hz
    // gives 66.15, so 66; 31000 Hz gives 46.5, so 47; 10 Hz gives 0.015, so 1.
    struct Case
    {
        double rate;
        int lookahead;
    };
    const Case cases[] = {{44100, 66}, {48000, 72}, {96000, 144}, {88200, 132}, {192000, 288},
                          {1000, 2},   {31000, 47}, {999, 1},     {500, 1},     {10, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        EXPECT_EQ (CeilingLimiter::lookaheadFor (c.rate), c.lookahead);
        CeilingLimiter limiter;
        limiter.prepare (c.rate);
        EXPECT_EQ (limiter.getLatencySamples(), c.lookahead);

        // A quiet click comes out unchanged, exactly one look-ahead late.
        Stereo s = constantSignal (600, 0.0f);
        // The longest delay here, 288 samples, puts the click at 298, well inside the 600. At this
        // level no gain is applied, so the comparison can be exact.
        s.left[10] = 0.5f;
        s.right[10] = -0.25f;
        runLimiter (limiter, s);
        for (size_t i = 0; i < s.left.size(); ++i)
        {
            ASSERT_EQ (s.left[i], i == 10u + (size_t)c.lookahead ? 0.5f : 0.0f) << i;
            ASSERT_EQ (s.right[i], i == 10u + (size_t)c.lookahead ? -0.25f : 0.0f) << i;
        }
    }
}

TEST (CeilingLimiter, NeverPassesTheCeiling)
{
    struct Case
    {
        double rate;
        float amplitude;
        int piece;
    };
    // Pieces of 1 and 37 samples are shorter than the look-ahead, so the state has to carry over
    // between calls.
    const Case cases[] = {
        {44100, 4.0f, 512}, {48000, 4.0f, 37}, {96000, 4.0f, 1}, {48000, 1.2f, 512}, {48000, 100.0f, 256}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, +-" << c.amplitude << ", pieces of " << c.piece);
        CeilingLimiter limiter;
        limiter.prepare (c.rate);
        // Noise in bursts of changing loudness, with lone spikes between them.
        std::uint64_t seed = 42;
        Stereo s = constantSignal ((int)c.rate, 0.0f);
        for (size_t i = 0; i < s.left.size(); ++i)
        {
            // The level changes every 2000 samples: loud, 0.3, silent, and round again. The spike
            // at 5331 therefore stands alone in the silent stretch from 4000 to 5999.
            const float level = (i / 2000) % 3 == 0 ? c.amplitude : ((i / 2000) % 3 == 1 ? 0.3f : 0.0f);
            s.left[i] = level * vorn::nextBipolar (seed);
            s.right[i] = level * vorn::nextBipolar (seed);
            if (i % 1777 == 0)
                s.left[i] = c.amplitude;
        }
        const float peak = runLimiter (limiter, s, c.piece);
        EXPECT_LE (peak, CeilingLimiter::ceiling);
        // The look-ahead, not the final clip, does the work: nothing passes the threshold.
        EXPECT_LE (peak, CeilingLimiter::threshold * 1.000001f);
        // A lower bound as well, since a limiter that turned everything far down would pass the
        // two checks above.
        EXPECT_GT (peak, 0.9f);
    }
}

TEST (CeilingLimiter, SpikeIsCaughtExactlyAtItsDelayedPlace)
{
    const double rate = 48000.0;
    CeilingLimiter limiter;
    limiter.prepare (rate);
    const int n = limiter.getLatencySamples();
    // The steady 0.5 serves as a probe: the output divided by 0.5 is the gain at that moment.
    Stereo s = constantSignal (4800, 0.5f);
    s.left[2000] = 2.0f;
    runLimiter (limiter, s);

    EXPECT_NEAR (s.left[(size_t)(2000 + n)], 0.93712f, 1.0e-4f); // 2.0 x 0.46856
    // The reduction ramps in over the look-ahead before the spike, so the 0.5 around it dips.
    EXPECT_EQ (s.left[(size_t)1999], 0.5f);
    // One sample before the spike the ramp is almost complete, close to its end at 0.46856.
    EXPECT_LT (s.left[(size_t)(1999 + n)], 0.5f * 0.48f);
    // Halfway along a straight ramp from 1 to 0.46856 the gain is about 0.73, hence the bounds 0.7
    // and 0.8.
    EXPECT_GT (s.left[(size_t)(2000 + n / 2)], 0.5f * 0.7f);
    EXPECT_LT (s.left[(size_t)(2000 + n / 2)], 0.5f * 0.8f);
    EXPECT_NEAR (s.right[(size_t)(2000 + n)], -0.5f * 0.46856f, 1.0e-4f); // one gain for both channels
}

TEST (CeilingLimiter, ReleasesWithAbout150Milliseconds)
{
    const double rate = 48000.0;
    CeilingLimiter limiter;
    limiter.prepare (rate);
    const int n = limiter.getLatencySamples();
    Stereo s = constantSignal (48000, 0.5f);
    s.left[1000] = 4.0f;
    runLimiter (limiter, s);

    // Gain = output / input over time; the reduction is held for the look-ahead after the spike,
    // then the deficit 1 - gain falls by 1/e about every 150 ms.
    auto gainAt = [&] (int i) { return s.left[(size_t)i] / 0.5f; };
    // The spike comes out at 1000 + 72 and the hold lasts another 72 samples; the 2 is a margin,
    // giving 1146.
    const int held = 1000 + 2 * n + 2;
    const float deficit = 1.0f - gainAt (held);
    EXPECT_NEAR (deficit, 1.0f - CeilingLimiter::threshold / 4.0f, 0.01f);
    int at = held;
    // The bound on at ends the search if the gain never recovers, and the time check below then
    // fails.
    while (at < 48000 && 1.0f - gainAt (at) > deficit / 2.7182818f)
        ++at;
    // 150 ms at 48 kHz are 7200 samples, and the tolerance allows 240 either way.
    EXPECT_NEAR ((at - held) / rate, 0.150, 0.005);
    EXPECT_GT (gainAt (47999), 0.99f);
}

TEST (CeilingLimiter, UnpreparedRendersSilence)
{
    CeilingLimiter limiter;
    Stereo s = constantSignal (1000, 0.7f);
    // Before prepare, process clears the buffers and reports a peak of 0 instead of passing the
    // signal through undelayed.
    EXPECT_EQ (runLimiter (limiter, s), 0.0f);
    EXPECT_EQ (s.left, std::vector<float> (1000, 0.0f));
    EXPECT_EQ (s.right, std::vector<float> (1000, 0.0f));

    limiter.reset(); // resetting does not make it ready
    s = constantSignal (1000, 0.7f);
    EXPECT_EQ (runLimiter (limiter, s), 0.0f);

    limiter.prepare (48000.0);
    s = constantSignal (1000, 0.7f);
    EXPECT_FLOAT_EQ (runLimiter (limiter, s), 0.7f);
}

TEST (CeilingLimiter, ResetForgetsDelayAndReduction)
{
    CeilingLimiter limiter;
    limiter.prepare (44100.0);
    // At 3.0 this leaves both a filled delay line and a reduced gain behind. Either would show
    // below, as sound in the first 66 samples or as values under 0.2 after them.
    Stereo loud = constantSignal (300, 3.0f);
    runLimiter (limiter, loud);
    limiter.reset();

    Stereo quiet = constantSignal (300, 0.2f);
    runLimiter (limiter, quiet);
    for (size_t i = 0; i < quiet.left.size(); ++i)
        ASSERT_EQ (quiet.left[i], i < 66 ? 0.0f : 0.2f) << i;
}

TEST (CeilingLimiter, SamplesThatAreNotFiniteBecomeSilence)
{
    CeilingLimiter limiter;
    limiter.prepare (48000.0);
    Stereo s = constantSignal (400, 0.5f);
    s.left[50] = NAN;
    s.right[60] = INFINITY;
    s.left[70] = -INFINITY;
    runLimiter (limiter, s);
    for (size_t i = 0; i < s.left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (s.left[i]) && std::isfinite (s.right[i])) << i;
        ASSERT_LE (std::abs (s.left[i]), CeilingLimiter::ceiling);
    }
    // The NaN from place 50 leaves 72 samples later as 0, so the delay is kept.
    EXPECT_EQ (s.left[50 + 72], 0.0f);
    // Exactly 0.5 again: the infinities started no gain reduction, whose release would still be
    // running here, and the NaN has not stayed in the state.
    EXPECT_EQ (s.left[300], 0.5f);
}
