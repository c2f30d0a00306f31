#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vorn
{

constexpr double twoPi = 6.283185307179586;

// Odd soft saturator: slope 1 at 0, reaching exactly 1 at |x| = 3 and flat beyond.
inline float sat (float x) noexcept
{
    const float y = std::clamp (x, -3.0f, 3.0f);
    const float y2 = y * y;
    return y * (y2 + 27.0f) / (9.0f * y2 + 27.0f);
}

// The 48-bit linear congruential generator shared by the engine and its effects, so renders are
// reproducible draw for draw. Uniform values are bits 16..47 of the new state times 2^-32, kept below 1.
inline float nextUniform (std::uint64_t& seed) noexcept
{
    seed = (seed * 25214903917ull + 11ull) & ((1ull << 48) - 1ull);
    const auto bits = (std::uint32_t) (seed >> 16);
    return std::min ((float) bits * 2.3283064e-10f, 0.99999988f);
}

inline float nextBipolar (std::uint64_t& seed) noexcept
{
    return 2.0f * nextUniform (seed) - 1.0f;
}

} // namespace vorn
