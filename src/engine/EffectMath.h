#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vorn
{

// Clamp that also catches NaN: a value that is not a number takes the lower bound, so a broken
// setting can never reach an effect's delay lines or filters.
template <typename T> inline T limit (T x, T lo, T hi) noexcept
{
    return x >= lo ? (x <= hi ? x : hi) : lo;
}

// Copies `count` samples (at most `length`) out of a ring of `length` from `read` on, wrapping at the end.
inline void readRun (const float* ring, int length, int read, float* v, int count) noexcept
{
    const int first = std::min (count, length - read);
    std::copy (ring + read, ring + read + first, v);
    std::copy (ring, ring + (count - first), v + first);
}

// Copies `count` samples (at most `length`) into a ring of `length` from `write` on, wrapping at the end;
// `write` is left as it is.
inline void writeRun (float* ring, int length, int write, const float* v, int count) noexcept
{
    const int first = std::min (count, length - write);
    std::copy (v, v + first, ring + write);
    std::copy (v + first, v + count, ring);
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

// A coefficient worked out from its inputs (a setting and the rate) and kept until they change: the
// exponentials and powers a stage would otherwise work out again for every piece, however short.
class Memo
{
public:
    template <typename Make> double get (double a, double b, Make make) noexcept
    {
        if (! (a == lastA && b == lastB)) // never equal to the NaN at the start
        {
            lastA = a;
            lastB = b;
            value = make();
        }
        return value;
    }

private:
    double lastA = std::numeric_limits<double>::quiet_NaN(), lastB = 0.0, value = 0.0;
};

// The largest magnitude in two runs of n samples (0 for none), a NaN counting as 0. Worked on the bit
// patterns, whose order is that of the magnitudes, so that the loop vectorises.
inline float largestMagnitude (const float* a, const float* b, int n) noexcept
{
    constexpr std::uint32_t infinity = 0x7f800000u;
    std::uint32_t top = 0;
    for (int i = 0; i < n; ++i)
    {
        std::uint32_t x, y;
        std::memcpy (&x, a + i, sizeof x);
        std::memcpy (&y, b + i, sizeof y);
        x &= 0x7fffffffu;
        y &= 0x7fffffffu;
        x = x <= infinity ? x : 0u;
        y = y <= infinity ? y : 0u;
        top = top > x ? top : x;
        top = top > y ? top : y;
    }
    float result;
    std::memcpy (&result, &top, sizeof result);
    return result;
}

// sin (2 pi x turns) for turns from -64 up to 2^30, within 2 x 10^-7: the turns reduced in double to
// -0.25..0.25 (a sine is symmetric about a quarter turn), then an odd polynomial of degree 9 in single
// precision fitted to the quarter wave. Free of branches and of selects, so that a loop of them
// vectorises. The phase stays exact in double, so a tone's frequency is exactly what its phase steps say.
inline float sinTurns (double turns) noexcept
{
    // The nearest whole turn, by truncating a positive number. Where rounding puts it one off, t lands a
    // hair beyond +-0.5, which the fold still takes right.
    const double whole = (double) ((std::int32_t) (turns + 64.5) - 64);
    double t = turns - whole; // -0.5 .. 0.5
    // folded about the quarter turns, -0.25 .. 0.25: t stays, or becomes +-0.5 - t
    t = std::copysign (0.25 - std::abs (std::abs (t) - 0.25), t);
    const auto x = (float) t;
    const float x2 = x * x;
    float p = 39.7111096f;
    p = p * x2 - 76.5750199f;
    p = p * x2 + 81.6022326f;
    p = p * x2 - 41.3416775f;
    p = p * x2 + 6.28318527f;
    return x * p;
}

// cos (2 pi x turns), as sinTurns.
inline float cosTurns (double turns) noexcept
{
    return sinTurns (turns + 0.25);
}

// Sine of a phase that advances by a fixed step per sample, worked by rotation: exact sin and cos at
// the start of a run, then one complex multiply per sample instead of a sin () call. Over a run of
// even a million samples the error stays near 10^-10.
class SineRotor
{
public:
    // The sine and cosine of a rotor's step, worked out again only when the step changes (a rate or a
    // sample rate), so that a rotor set up for every short piece costs one sin and cos, not two.
    class Step
    {
    public:
        void set (double radians) noexcept
        {
            if (radians != last)
            {
                last = radians;
                s = std::sin (radians);
                c = std::cos (radians);
            }
        }

    private:
        friend class SineRotor;
        double last = 0.0, s = 0.0, c = 1.0;
    };

    SineRotor (double startRadians, double stepRadians) noexcept
        : s (std::sin (startRadians)), c (std::cos (startRadians)), stepSin (std::sin (stepRadians)),
          stepCos (std::cos (stepRadians))
    {
    }

    SineRotor (double startRadians, const Step& step) noexcept
        : s (std::sin (startRadians)), c (std::cos (startRadians)), stepSin (step.s), stepCos (step.c)
    {
    }

    // A rotor kept from call to call: it goes on from where it stopped and is set again from its phase
    // (exact sin and cos) only after `reanchorSamples` of turning, or when its step changes.
    SineRotor() noexcept : SineRotor (0.0, 0.0) {}

    static constexpr int reanchorSamples = 1 << 16;

    void carryOn (double phaseRadians, const Step& step, int samples) noexcept
    {
        if (age >= reanchorSamples || stepSin != step.s || stepCos != step.c)
        {
            s = std::sin (phaseRadians);
            c = std::cos (phaseRadians);
            stepSin = step.s;
            stepCos = step.c;
            age = 0;
        }
        age += samples;
    }

    // The next call sets the rotor from its phase again (after its phase was reset, or while the rotor
    // was not turned with it).
    void forget() noexcept { age = reanchorSamples; }

    // Takes the sine and cosine a copy of this rotor turned to.
    void keepTurning (const SineRotor& turned) noexcept
    {
        s = turned.s;
        c = turned.c;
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
    int age = reanchorSamples; // samples turned since the rotor was last set from its phase
};

} // namespace vorn
