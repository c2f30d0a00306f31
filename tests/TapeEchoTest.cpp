#include "engine/TapeEcho.h"
#include "engine/EngineDsp.h"

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using vorn::TapeEcho;
using vorn::test::Stereo;

namespace
{

constexpr double rate = 48000.0;

// Renders `out.left.size()` samples in pieces of `block`, as the engine would.
void render (TapeEcho& echo, const Stereo& in, Stereo& out, const TapeEcho::Params& p, int block = 256)
{
    const int n = (int) out.left.size();
    for (int at = 0; at < n; at += block)
    {
        const int count = std::min (block, n - at);
        echo.process (in.left.data() + at, in.right.data() + at, out.left.data() + at, out.right.data() + at, count, p);
    }
}

Stereo impulse (size_t n, bool left = true, bool right = true)
{
    Stereo in (n);
    in.left[0] = left ? 1.0f : 0.0f;
    in.right[0] = right ? 1.0f : 0.0f;
    return in;
}

Stereo noise (size_t n, float amplitude, std::uint64_t seed = 7)
{
    Stereo in (n);
    for (size_t i = 0; i < n; ++i)
    {
        in.left[i] = amplitude * vorn::nextBipolar (seed);
        in.right[i] = amplitude * vorn::nextBipolar (seed);
    }
    return in;
}

double energy (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        sum += (double) x[i] * x[i];
    return sum;
}

size_t loudest (const std::vector<float>& x, size_t from, size_t to)
{
    size_t best = from;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        if (std::abs (x[i]) > std::abs (x[best]))
            best = i;
    return best;
}

TapeEcho::Params digital (double delaySamples, float feedback = 0.0f)
{
    TapeEcho::Params p;
    p.type = TapeEcho::digitalType;
    p.delaySamples = delaySamples;
    p.feedback = feedback;
    p.toneHz = 16000.0f;
    return p;
}

} // namespace

TEST (TapeEcho, ImpulseReturnsAtExactlyTheDelay)
{
    // The line is 4 s + 16 samples long; delays are cut to 1 sample and to the line less 8 (half the
    // line for REVERSE).
    struct Case
    {
        double rate;
        double delaySamples;
        size_t expected;
    };
    const Case cases[] = {
        { 48000.0, 0.0, 1 },         { 48000.0, 1.0, 1 },        { 48000.0, 137.0, 137 },
        { 48000.0, 18000.0, 18000 }, { 8000.0, 80000.0, 32008 }, // 10 s asked, 4 s + 8 samples given
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rate << " delay " << c.delaySamples);
        TapeEcho echo;
        echo.prepare (c.rate);
        const size_t n = c.expected + 64;
        Stereo out (n);
        render (echo, impulse (n), out, digital (c.delaySamples));

        EXPECT_FLOAT_EQ (out.left[c.expected], 1.0f);
        EXPECT_FLOAT_EQ (out.right[c.expected], 1.0f);
        EXPECT_NEAR (energy (out.left, 0, n), 1.0, 1e-9) << "nothing but the one echo";
        EXPECT_NEAR (energy (out.right, 0, n), 1.0, 1e-9);
    }
}

TEST (TapeEcho, ReverseDelayIsCutToHalfTheLine)
{
    TapeEcho echo;
    echo.prepare (8000.0);
    const int length = echo.getLineLength();
    ASSERT_EQ (length, 32016);

    // Asked for far too long a delay, the REVERSE heads sweep from 1 to 2 x (half the line - 8) + 1
    // samples behind the write: a click is heard while it is within their reach, then never again.
    TapeEcho::Params p;
    p.type = TapeEcho::reverseType;
    p.delaySamples = 1.0e9;
    const size_t n = 3 * (size_t) length;
    Stereo in (n);
    in.left[0] = 1.0f;
    Stereo out (n);
    render (echo, in, out, p);
    for (const float x : out.left)
        ASSERT_TRUE (std::isfinite (x));

    // The interpolation looks one sample further back than the head itself.
    const size_t reach = (size_t) (2 * (length / 2 - 8) + 1) + 1;
    EXPECT_GT (energy (out.left, 0, reach + 1), 0.0);
    EXPECT_EQ (energy (out.left, reach + 1, (size_t) length), 0.0);
}

TEST (TapeEcho, PingPongAlternatesLeftAndRight)
{
    const size_t d = 1200;
    TapeEcho echo;
    echo.prepare (rate);
    auto p = digital ((double) d, 0.8f);
    p.pingPong = true;
    const size_t n = 4 * d;
    Stereo out (n);
    render (echo, impulse (n, true, false), out, p);

    // Both channels' input (averaged) enters the left line: the first echo is on the left only.
    EXPECT_FLOAT_EQ (out.left[d], 0.5f);
    EXPECT_EQ (energy (out.left, 0, d), 0.0);
    EXPECT_EQ (energy (out.left, d + 1, 3 * d), 0.0) << "the left stays silent until the third echo";
    EXPECT_EQ (energy (out.right, 0, 2 * d), 0.0);

    // The second echo is on the right only, the third on the left again.
    EXPECT_GT (energy (out.right, 2 * d, 3 * d), 0.05);
    EXPECT_NEAR ((double) loudest (out.right, 2 * d, 3 * d), (double) (2 * d), 3.0);
    EXPECT_GT (energy (out.left, 3 * d, 4 * d), 0.02);
    EXPECT_NEAR ((double) loudest (out.left, 3 * d, 4 * d), (double) (3 * d), 3.0);
}

TEST (TapeEcho, FeedbackSetsTheDecayOfTheRepeats)
{
    // A soft 1 kHz burst, far inside the tone filters' band: each repeat is the one before times the
    // feedback. TAPE's saturation is transparent at this level.
    const size_t d = 2400, burst = 480;
    struct Case
    {
        int type;
        float feedback;
    };
    const Case cases[] = {
        { TapeEcho::digitalType, 0.25f },
        { TapeEcho::digitalType, 0.5f },
        { TapeEcho::digitalType, 0.9f },
        { TapeEcho::tapeType, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " feedback " << c.feedback);
        TapeEcho echo;
        echo.prepare (rate);
        auto p = digital ((double) d, c.feedback);
        p.type = c.type;
        const size_t n = 6 * d;
        Stereo in (n);
        for (size_t i = 0; i < burst; ++i)
        {
            const double window = 0.5 - 0.5 * std::cos (6.283185307179586 * (double) i / (double) burst);
            in.left[i] = in.right[i] =
                (float) (0.1 * window * std::sin (6.283185307179586 * 1000.0 * (double) i / rate));
        }
        Stereo out (n);
        render (echo, in, out, p);

        for (size_t k = 2; k <= 5; ++k)
        {
            const double level = std::sqrt (energy (out.left, k * d - 20, k * d + burst + 20));
            const double previous = std::sqrt (energy (out.left, (k - 1) * d - 20, (k - 1) * d + burst + 20));
            EXPECT_NEAR (level / previous, c.feedback, 0.03 * c.feedback) << "repeat " << k;
        }
    }
}

TEST (TapeEcho, BucketDarkensWhatTapeLeavesClean)
{
    const size_t d = 480;
    struct Case
    {
        int type;
        bool filtered;
    };
    const Case cases[] = { { TapeEcho::tapeType, false },
                           { TapeEcho::digitalType, false },
                           { TapeEcho::bucketType, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type);
        TapeEcho echo;
        echo.prepare (rate);
        TapeEcho::Params p;
        p.type = c.type;
        p.delaySamples = (double) d;
        p.toneHz = 16000.0f;
        p.wow = 0.0f;
        const size_t n = d + 200;
        Stereo out (n);
        render (echo, impulse (n), out, p);

        // TAPE and DIGITAL play the line itself; BUCKET plays the filtered repeat, at most 3 kHz.
        if (c.filtered)
            EXPECT_LT (std::abs (out.left[d]), 0.5f);
        else
            EXPECT_FLOAT_EQ (out.left[d], 1.0f);
    }
}

TEST (TapeEcho, TheDelayGlidesToANewTime)
{
    // DIGITAL glides with a 10 ms time constant: an impulse sent right after a change from 1000 to 2000
    // samples comes back between the two, and one sent 100 ms later at the new time.
    TapeEcho echo;
    echo.prepare (rate);
    Stereo settle (4000);
    render (echo, settle, settle, digital (1000.0));

    const size_t n = 8000;
    Stereo in (n);
    in.left[0] = 1.0f;
    in.left[4800] = 1.0f;
    Stereo out (n);
    render (echo, in, out, digital (2000.0));

    const size_t first = loudest (out.left, 1, 4000);
    EXPECT_GT (first, 1000u);
    EXPECT_LT (first, 2000u);
    EXPECT_NEAR ((double) loudest (out.left, 4801, n), 6800.0, 1.0);
}

TEST (TapeEcho, TypeChangeAndResetSilenceTheTailAtOnce)
{
    struct Case
    {
        const char* what;
        bool byReset;
        int nextType;
    };
    const Case cases[] = {
        { "TAPE to DIGITAL", false, TapeEcho::digitalType },
        { "TAPE to REVERSE", false, TapeEcho::reverseType },
        { "reset", true, TapeEcho::tapeType },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TapeEcho echo;
        echo.prepare (rate);
        TapeEcho::Params p;
        p.type = TapeEcho::tapeType;
        p.delaySamples = 9000.0;
        p.feedback = 0.9f;
        p.wow = 0.5f;
        const size_t n = 24000;
        Stereo filled (n);
        render (echo, noise (n, 0.5f), filled, p);
        ASSERT_GT (energy (filled.left, n / 2, n), 1.0);

        if (c.byReset)
            echo.reset();
        p.type = c.nextType;
        Stereo after (2 * n);
        render (echo, Stereo (2 * n), after, p);
        EXPECT_EQ (energy (after.left, 0, 2 * n) + energy (after.right, 0, 2 * n), 0.0);
    }
}

TEST (TapeEcho, AddsIntoTheOutputsAndTreatsMissingInputAsSilence)
{
    TapeEcho echo;
    Stereo out (512, 0.25f);
    auto p = digital (100.0, 0.5f);

    echo.process (nullptr, nullptr, out.left.data(), out.right.data(), 512, p); // not prepared: nothing
    echo.prepare (rate);
    echo.process (nullptr, nullptr, out.left.data(), out.right.data(), 512, p);
    for (size_t i = 0; i < 512; ++i)
    {
        ASSERT_EQ (out.left[i], 0.25f);
        ASSERT_EQ (out.right[i], 0.25f);
    }

    const Stereo in = impulse (512);
    p.level = 0.5f;
    echo.process (in.left.data(), in.right.data(), out.left.data(), out.right.data(), 512, p);
    EXPECT_FLOAT_EQ (out.left[100], 0.75f);
    EXPECT_FLOAT_EQ (out.left[99], 0.25f);
}

TEST (TapeEcho, StaysFiniteAndBoundedAtExtremeSettings)
{
    // Feedback at and above 1 with a loud noise input (with a sample or two that are not numbers),
    // every type, both tone ends, full wow, both feedback routings, and settings that are not
    // numbers at all.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float feedback, toneHz, wow, level;
        double delaySamples;
        bool pingPong;
    };
    const Case cases[] = {
        { 1.0f, 16000.0f, 1.0f, 1.0f, 4800.0, false }, { 1.05f, 200.0f, 1.0f, 1.0f, 20.0, true },
        { 1.05f, 16000.0f, 0.0f, 1.0f, 1.0, false },   { 50.0f, 99999.0f, 7.0f, 1.0f, -5.0, true },
        { nan, nan, nan, nan, std::nan (""), false },  { inf, -inf, inf, inf, 1.0e300, true },
    };
    for (int type = 0; type < 4; ++type)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message()
                          << "type " << type << " feedback " << c.feedback << " delay " << c.delaySamples);
            TapeEcho echo;
            echo.prepare (rate);
            TapeEcho::Params p;
            p.type = type;
            p.feedback = c.feedback;
            p.toneHz = c.toneHz;
            p.wow = c.wow;
            p.level = c.level;
            p.delaySamples = c.delaySamples;
            p.pingPong = c.pingPong;
            const size_t n = 96000;
            Stereo in = noise (n, 4.0f);
            in.left[1000] = nan; // a broken input sample must not poison the lines
            in.right[2000] = inf;
            Stereo out (n);
            render (echo, in, out, p);

            float peak = 0.0f;
            for (size_t i = 0; i < n; ++i)
            {
                ASSERT_TRUE (std::isfinite (out.left[i]) && std::isfinite (out.right[i])) << "sample " << i;
                peak = std::max ({ peak, std::abs (out.left[i]), std::abs (out.right[i]) });
            }
            // Input peaks at 4, the repeats at 2; Catmull-Rom may overshoot a little.
            EXPECT_LT (peak, 10.0f);
        }
}

TEST (TapeEcho, RendersTheSameWhateverTheBlockSize)
{
    TapeEcho a, b;
    a.prepare (rate);
    b.prepare (rate);
    TapeEcho::Params p;
    p.type = TapeEcho::tapeType;
    p.delaySamples = 3333.3;
    p.feedback = 0.7f;
    p.wow = 0.8f;
    p.toneHz = 3000.0f;
    const size_t n = 20000;
    const Stereo in = noise (n, 0.5f);
    Stereo outA (n), outB (n);
    render (a, in, outA, p, 32);
    render (b, in, outB, p, 1000);
    for (size_t i = 0; i < n; ++i)
        ASSERT_NEAR (outA.left[i], outB.left[i], 1e-4f) << "sample " << i;
}

TEST (TapeEcho, OddRatesStayFinite)
{
    for (const double odd : { 1.0, 100.0, 384000.0 })
        for (int type = 0; type < 4; ++type)
        {
            SCOPED_TRACE (testing::Message() << "rate " << odd << " type " << type);
            TapeEcho echo;
            echo.prepare (odd);
            TapeEcho::Params p;
            p.type = type;
            p.delaySamples = 0.5 * odd;
            p.feedback = 1.05f;
            p.wow = 1.0f;
            const size_t n = 20000;
            Stereo out (n);
            render (echo, noise (n, 1.0f), out, p);
            for (size_t i = 0; i < n; ++i)
                ASSERT_TRUE (std::isfinite (out.left[i]) && std::abs (out.left[i]) < 10.0f) << "sample " << i;
        }
}
