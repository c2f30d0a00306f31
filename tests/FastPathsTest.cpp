// The shortcuts the engine takes for speed: the polynomial sine of the line sources, the vectorised
// peak, and the CEILING's pass for pieces at rest, each against the plain computation it stands for.

#include "engine/EffectMath.h"
#include "engine/EngineDsp.h"
#include "engine/Limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{

constexpr double twoPi = 6.283185307179586;

} // namespace

TEST (FastPaths, SineOfTurnsStaysWithinTwoTenthsOfAMillionth)
{
    // Phases of the sources: 0..1 for SINE and RING, around it for FM, far beyond it for the drops and
    // grains that are not wrapped.
    struct Case
    {
        double from, to;
    };
    const Case cases[] = { { 0.0, 1.0 }, { -3.0, 3.0 }, { 990.0, 1000.0 }, { 74000.0, 74001.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "turns " << c.from << " to " << c.to);
        double worstSin = 0.0, worstCos = 0.0;
        constexpr int steps = 200000;
        for (int k = 0; k <= steps; ++k)
        {
            const double t = c.from + (c.to - c.from) * k / steps;
            worstSin = std::max (worstSin, std::abs ((double) vorn::sinTurns (t) - std::sin (twoPi * t)));
            worstCos = std::max (worstCos, std::abs ((double) vorn::cosTurns (t) - std::cos (twoPi * t)));
        }
        EXPECT_LT (worstSin, 2.5e-7);
        EXPECT_LT (worstCos, 2.5e-7);
    }
    // exact at the turn's quarters
    EXPECT_EQ (vorn::sinTurns (0.0), 0.0f);
    EXPECT_EQ (vorn::sinTurns (0.5), 0.0f);
    EXPECT_NEAR (vorn::sinTurns (0.25), 1.0f, 1.0e-7f);
    EXPECT_NEAR (vorn::sinTurns (-0.25), -1.0f, 1.0e-7f);
}

TEST (FastPaths, LargestMagnitudeIgnoresWhatIsNotANumber)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        std::vector<float> a, b;
        float expected;
    };
    const Case cases[] = {
        { {}, {}, 0.0f },
        { { 0.25f, -0.5f }, { 0.125f, 0.0f }, 0.5f },
        { { nan, 0.25f }, { -0.75f, nan }, 0.75f },
        { { -inf, 1.0f }, { 0.0f, 2.0f }, inf },
        { { -0.0f }, { 0.0f }, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vorn::largestMagnitude (c.a.data(), c.b.data(), (int) c.a.size()), c.expected);
}

TEST (FastPaths, CeilingGivesTheSameWhateverThePieces)
{
    // Quiet stretches (passed as whole pieces at rest once the gain has come back as far as it goes, some
    // 2.5 s after a peak), peaks far above the threshold and the slow release between them, cut into
    // pieces longer and shorter than the look-ahead and of one sample.
    const int n = 240000;
    std::vector<float> left ((size_t) n), right ((size_t) n);
    std::uint64_t seed = 3;
    for (int i = 0; i < n; ++i)
    {
        const bool loud = (i >= 6000 && i < 12000) || (i >= 200000 && i < 201000);
        left[(size_t) i] = (loud ? 2.0f : 0.3f) * vorn::nextBipolar (seed);
        right[(size_t) i] = (loud ? 1.5f : 0.2f) * vorn::nextBipolar (seed);
    }
    left[3000] = std::numeric_limits<float>::quiet_NaN(); // within quiet stretches
    right[190000] = std::numeric_limits<float>::infinity();

    const auto run = [&] (int piece)
    {
        vorn::sarvel::CeilingLimiter limiter;
        limiter.prepare (48000.0);
        std::vector<float> l = left, r = right;
        for (int start = 0; start < n; start += piece)
            limiter.process (l.data() + start, r.data() + start, std::min (piece, n - start));
        l.insert (l.end(), r.begin(), r.end());
        return l;
    };
    const auto reference = run (1);
    for (const int piece : { 512, 73, 72, 7 })
    {
        SCOPED_TRACE (testing::Message() << "pieces of " << piece);
        const auto out = run (piece);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ (out[i], reference[i]) << "sample " << i;
    }
}
