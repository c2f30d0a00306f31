#include "engine/Limiter.h"

#include "engine/EffectMath.h"
#include "engine/Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vorn::sarvel
{

namespace
{

inline float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }

inline std::uint32_t magnitudeBits (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits & 0x7fffffffu;
}

std::uint32_t largestMagnitudeBits (const float* left, const float* right, int n) noexcept
{
    std::uint32_t top = 0;
    for (int i = 0; i < n; ++i)
    {
        const std::uint32_t l = magnitudeBits (left[i]), r = magnitudeBits (right[i]);
        top = top > l ? top : l;
        top = top > r ? top : r;
    }
    return top;
}

} // namespace

int CeilingLimiter::lookaheadFor (double sampleRate) noexcept
{
    const double n = std::round (sampleRate * 0.0015);
    return n >= 2.0 && n < 1.0e7 ? (int)n : 1;
}

void CeilingLimiter::prepare (double sampleRate)
{
    if (!(sampleRate > 0.0) || !std::isfinite (sampleRate))
        sampleRate = 44100.0;

    lookahead = lookaheadFor (sampleRate);
    const auto ringSize = (size_t)lookahead + 1;
    delayLeft.assign (ringSize, 0.0f);
    delayRight.assign (ringSize, 0.0f);
    gainRing.assign (ringSize, 1.0f);
    averageRing.assign ((size_t)lookahead, 1.0f);
    scratch.assign ((size_t)lookahead, 0.0f);
    release = 1.0f - std::exp (-1.0f / (0.15f * (float)sampleRate)); // 150 ms
    reset();
}

void CeilingLimiter::reset() noexcept
{
    std::fill (delayLeft.begin(), delayLeft.end(), 0.0f);
    std::fill (delayRight.begin(), delayRight.end(), 0.0f);
    std::fill (gainRing.begin(), gainRing.end(), 1.0f);
    std::fill (averageRing.begin(), averageRing.end(), 1.0f);
    gain = 1.0f;
    heldMin = 1.0f;
    write = 0;
    heldAge = 0;
    averageIndex = 0;
    sum = (double)lookahead;
}

void CeilingLimiter::rescanHeldMinimum() noexcept
{
    // From the newest entry (age 0) to the oldest (age N); among equal minima the newest wins.
    const int size = lookahead + 1;
    float best = 1.0f;
    int bestAge = 0;
    for (int age = 0; age < size; ++age)
    {
        int index = write - age;
        if (index < 0)
            index += size;
        if (gainRing[(size_t)index] < best)
        {
            best = gainRing[(size_t)index];
            bestAge = age;
        }
    }
    heldMin = best;
    heldAge = bestAge;
}

float CeilingLimiter::process (float* left, float* right, int numSamples) noexcept
{
    return lanes::wide() ? holdWide (left, right, numSamples) : hold (left, right, numSamples);
}

VORN_WIDE_LANES float CeilingLimiter::holdWide (float* left, float* right, int numSamples) noexcept
{
    return hold (left, right, numSamples);
}

VORN_INLINE float CeilingLimiter::hold (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0f;

    if (!isPrepared())
    {
        std::fill (left, left + numSamples, 0.0f);
        std::fill (right, right + numSamples, 0.0f);
        return 0.0f;
    }

    const int n = lookahead;
    const int size = n + 1;
    float* const dl = delayLeft.data();
    float* const dr = delayRight.data();
    float* const wanted = gainRing.data();
    float* const average = averageRing.data();
    float peak = 0.0f;

    // At rest (nothing held, the gain as far back toward 1 as it gets, the average full of that gain)
    // every sample up to the first one above the threshold leaves the gains as they are: those samples
    // only pass the delay at the one applied gain.
    int quiet = 0;
    if (heldMin == 1.0f && gain <= 1.0f && gain + (1.0f - gain) * release == gain
        && std::all_of (average, average + n, [this] (float a) { return a == gain; }))
    {
        // A piece whose every magnitude is at most the threshold (and finite) is quiet as a whole: its
        // largest magnitude, found on the bit patterns (ordered like the magnitudes, with infinities and
        // NaN above every finite one) in a loop that vectorises. Otherwise the samples are looked at
        // one by one, a non-finite one counting as silence.
        if (largestMagnitudeBits (left, right, numSamples) <= magnitudeBits (threshold))
            quiet = numSamples;
        else
            while (quiet < numSamples
                   && std::max (std::abs (finiteOrZero (left[quiet])), std::abs (finiteOrZero (right[quiet]))) <= threshold)
                ++quiet;

        const float applied = std::min (1.0f, (float) (sum / n));
        if (quiet == numSamples)
        {
            // The whole piece at rest: its output is what leaves the delay, the delay's own samples
            // first and then the piece's N samples late, all at the applied gain; the delay keeps the
            // piece's last samples. Worked in copies and loops that vectorise.
            const int fromDelay = std::min (numSamples, n); // outputs that come out of the delay
            const int kept = std::min (numSamples, size);   // inputs the delay keeps
            float* const lines[2] = { dl, dr };
            float* const samples[2] = { left, right };
            for (int c = 0; c < 2; ++c)
            {
                float* const x = samples[c];
                float* const ring = lines[c];
                for (int i = 0; i < numSamples; ++i)
                    x[i] = std::abs (x[i]) <= std::numeric_limits<float>::max() ? x[i] : 0.0f;
                const int oldest = write + 1 == size ? 0 : write + 1;
                readRun (ring, size, oldest, scratch.data(), fromDelay);
                writeRun (ring, size, (int) (((long long) write + numSamples - kept) % size), x + numSamples - kept, kept);
                if (numSamples > n)
                    std::copy_backward (x, x + numSamples - n, x + numSamples);
                std::copy (scratch.begin(), scratch.begin() + fromDelay, x);
                for (int i = 0; i < numSamples; ++i)
                    x[i] = std::clamp (x[i] * applied, -ceiling, ceiling);
            }
            peak = vorn::largestMagnitude (left, right, numSamples);
            const int firstKept = (int) (((long long) write + numSamples - kept) % size);
            const int beforeEnd = std::min (kept, size - firstKept);
            std::fill (wanted + firstKept, wanted + firstKept + beforeEnd, 1.0f);
            std::fill (wanted, wanted + (kept - beforeEnd), 1.0f);
            write = (int) (((long long) write + numSamples) % size);
            heldAge = 0;
            averageIndex = (int) ((averageIndex + (long long) numSamples) % n);
            return peak;
        }
        for (int i = 0; i < quiet; ++i)
        {
            dl[write] = finiteOrZero (left[i]);
            dr[write] = finiteOrZero (right[i]);
            wanted[write] = 1.0f;
            if (++write == size)
                write = 0;
            const float outL = std::clamp (dl[write] * applied, -ceiling, ceiling);
            const float outR = std::clamp (dr[write] * applied, -ceiling, ceiling);
            left[i] = outL;
            right[i] = outR;
            peak = std::max (peak, std::max (std::abs (outL), std::abs (outR)));
        }
        if (quiet > 0)
        {
            heldAge = 0;
            averageIndex = (int) ((averageIndex + (long long) quiet) % n);
        }
    }

    for (int i = quiet; i < numSamples; ++i)
    {
        float l = left[i];
        float r = right[i];
        if (!std::isfinite (l))
            l = 0.0f;
        if (!std::isfinite (r))
            r = 0.0f;

        const float p = std::max (std::abs (l), std::abs (r));
        const float g = p > threshold ? threshold / p : 1.0f;
        wanted[write] = g;

        if (heldMin >= g)
        {
            heldMin = g;
            heldAge = 0;
        }
        else if (heldAge++ >= n)
        {
            rescanHeldMinimum();
        }

        if (gain > heldMin)
            gain = heldMin;
        else
            gain += (heldMin - gain) * release;

        // The average over N samples ramps each reduction in over the look-ahead.
        sum += (double)gain - (double)average[averageIndex];
        average[averageIndex] = gain;
        if (++averageIndex == n)
            averageIndex = 0;
        const float applied = std::min (1.0f, (float)(sum / n));

        dl[write] = l;
        dr[write] = r;
        if (++write == size)
            write = 0;

        const float outL = std::clamp (dl[write] * applied, -ceiling, ceiling);
        const float outR = std::clamp (dr[write] * applied, -ceiling, ceiling);
        left[i] = outL;
        right[i] = outR;
        peak = std::max (peak, std::max (std::abs (outL), std::abs (outR)));
    }
    return peak;
}

} // namespace vorn::sarvel
