#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vorn
{

// Clamp that also catches NaN: a value that is not a number takes the lower bound, so a broken
// setting can never reach an effect's delay lines or filters.
template <typename T> inline T limit (T x, T lo, T hi) noexcept
{
    return x >= lo ? (x <= hi ? x : hi) : lo;
}

// Input sample as the effects read it: a missing input is silence, and a sample that is not finite
// is dropped so it cannot poison a feedback memory until the next reset.
inline float inputSample (const float* in, int i) noexcept
{
    if (in == nullptr)
        return 0.0f;

    const float x = in[i];
    return std::isfinite (x) ? x : 0.0f;
}

// e^x for x from -80 to 0.35, within a few parts in 10^7: range reduction by powers of two and a
// degree-7 polynomial, branch-free so that a loop of them vectorises. Callers keep x in range.
inline float expSmall (float x) noexcept
{
    const auto k = (std::int32_t) (x * 1.44269504f - 0.5f); // nearest power of two for x <= 0.35
    const auto kf = (float) k;
    const float r = (x - kf * 0.693145752f) - kf * 1.42860677e-6f; // |r| <= about 0.42
    // e^r by its series to r^7 (Horner's rule): 1 + r + r^2 / 2! + ... + r^7 / 7!.
    float poly = 1.0f / 5040.0f;
    poly = poly * r + 1.0f / 720.0f;
    poly = poly * r + 1.0f / 120.0f;
    poly = poly * r + 1.0f / 24.0f;
    poly = poly * r + 1.0f / 6.0f;
    poly = poly * r + 0.5f;
    poly = poly * r + 1.0f;
    poly = poly * r + 1.0f;
    const std::int32_t bits = (k + 127) << 23;
    float twoToK;
    std::memcpy (&twoToK, &bits, sizeof twoToK);
    return poly * twoToK;
}

// tanh within a few parts in 10^7: an odd series near 0, (1 - e) / (1 + e) with e = exp (-2 |x|)
// elsewhere; branch-free so that a loop of them vectorises.
inline float fastTanh (float x) noexcept
{
    const float a = std::min (std::abs (x), 10.0f);
    const float x2 = x * x;
    // x - x^3 / 3 + 2 x^5 / 15 - 17 x^7 / 315 + 62 x^9 / 2835, within 10^-7 below 0.3.
    float series = 62.0f / 2835.0f;
    series = series * x2 - 17.0f / 315.0f;
    series = series * x2 + 2.0f / 15.0f;
    series = series * x2 - 1.0f / 3.0f;
    series = (series * x2 + 1.0f) * x;
    const float e = expSmall (-2.0f * a);
    const float far = std::copysign ((1.0f - e) / (1.0f + e), x);
    return a < 0.3f ? series : far;
}

// Sine of a phase that advances by a fixed step per sample, worked by rotation: exact sin and cos at
// the start of a run, then one complex multiply per sample instead of a sin () call. Over a run of
// even a million samples the error stays near 10^-10.
class SineRotor
{
public:
    SineRotor (double startRadians, double stepRadians) noexcept
        : s (std::sin (startRadians)), c (std::cos (startRadians)), stepSin (std::sin (stepRadians)),
          stepCos (std::cos (stepRadians))
    {
    }

    double value() const noexcept { return s; }

    void advance() noexcept
    {
        const double next = s * stepCos + c * stepSin;
        c = c * stepCos - s * stepSin;
        s = next;
    }

private:
    double s, c, stepSin, stepCos;
};

} // namespace vorn
