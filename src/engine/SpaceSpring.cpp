// The SPRING kind of SpaceReverb: a spring tank of its own rather than the shared delay network.

#include "engine/EffectMath.h"
#include "engine/EngineDsp.h"
#include "engine/Lanes.h"
#include "engine/SpaceReverb.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cmath>

namespace vorn
{

namespace
{

constexpr double pi = 3.141592653589793;

constexpr double springMs[4] = { 29.3, 36.7, 44.9, 40.3 };
constexpr float springInputGain[4] = { 1.0f, -0.9f, 0.8f, -0.7f };
constexpr double secondTapSeconds[4] = { 0.0017, 0.00215, 0.0026, 0.00305 };
constexpr double dripMs = 10.841;

// Two-pole Butterworth state-variable filter in zero-delay-feedback form.
struct Svf
{
    float g = 0.0f, norm = 1.0f;

    // Cutoffs are held below 0.45 of the rate, where the filter stays stable: only the high-passes at
    // absurdly low rates ever need it.
    Svf (double cutoffHz, double sr)
    {
        g = (float) std::tan (pi * std::min (cutoffHz, 0.45 * sr) / sr);
        norm = 1.0f / (1.0f + g * (g + 1.4142135f));
    }

    template <bool lowPass> float run (float x, float& s1, float& s2) const noexcept
    {
        const float hp = (x - (1.4142135f + g) * s1 - s2) * norm;
        const float bp = g * hp + s1;
        const float lp = g * bp + s2;
        s1 = g * hp + bp;
        s2 = g * bp + lp;
        return lowPass ? lp : hp;
    }

    float high (float x, float& s1, float& s2) const noexcept { return run<false> (x, s1, s2); }
    float low (float x, float& s1, float& s2) const noexcept { return run<true> (x, s1, s2); }
};

// Linear read `distance` samples (at least 1) behind `write` in a power-of-two ring.
inline float readBehindMasked (const float* ring, int mask, int write, double distance) noexcept
{
    const int whole = (int) distance;
    const auto fraction = (float) (distance - whole);
    const int newer = (write - whole) & mask;
    const int older = (newer - 1) & mask;
    return ring[newer] + (ring[older] - ring[newer]) * fraction;
}

constexpr int ringSize = SpaceReverb::springSlots * SpaceReverb::springCount;

// `group` stages of the dispersion from `first` on, over a run, the four springs side by side. Each
// stage is y = -0.6 x + x' + 0.6 y', with x' and y' its input and output `delay` samples earlier;
// `now` and `then` are the offsets of the current and the earlier slot of every sample of the run.
// Working a few stages at a time over the whole run, rather than all eighty stages for one sample
// after another, keeps many independent recursions in flight instead of one long serial chain.
template <int group>
VORN_INLINE void dispersionGroup (float* rings, int first, const int* now, const int* then, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float* entering = rings + first * ringSize;
        float x[4], earlierIn[4];
        for (int k = 0; k < 4; ++k)
        {
            x[k] = entering[now[i] + k];
            earlierIn[k] = entering[then[i] + k];
        }

        for (int stage = 0; stage < group; ++stage)
        {
            float* leaving = rings + (first + stage + 1) * ringSize;
            float earlierOut[4];
            for (int k = 0; k < 4; ++k)
                earlierOut[k] = leaving[then[i] + k];
            for (int k = 0; k < 4; ++k)
            {
                x[k] = (earlierIn[k] + 0.6f * earlierOut[k]) - 0.6f * x[k];
                earlierIn[k] = earlierOut[k];
            }
            for (int k = 0; k < 4; ++k)
                leaving[now[i] + k] = x[k];
        }
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same stages two samples at a time in AVX2's eight lanes, the four springs of one sample in the low
// half and of the next in the high half: where the allpasses' delay is at least two samples, the second
// sample of a pair reads only slots that samples before the pair wrote. The same multiplies, adds and
// subtractions in the same order, so the same numbers as dispersionGroup. Called only while
// lanes::wide () holds.
template <int group>
VORN_WIDE_LANES void dispersionPairs (float* rings, int first, const int* now, const int* then, int count) noexcept
{
    const __m256 g = _mm256_set1_ps (0.6f);
    int i = 0;
    for (; i + 1 < count; i += 2)
    {
        const float* entering = rings + first * ringSize;
        const int now0 = now[i], now1 = now[i + 1], then0 = then[i], then1 = then[i + 1];
        __m256 x = _mm256_set_m128 (_mm_loadu_ps (entering + now1), _mm_loadu_ps (entering + now0));
        __m256 earlierIn = _mm256_set_m128 (_mm_loadu_ps (entering + then1), _mm_loadu_ps (entering + then0));
        for (int stage = 0; stage < group; ++stage)
        {
            float* leaving = rings + (first + stage + 1) * ringSize;
            const __m256 earlierOut = _mm256_set_m128 (_mm_loadu_ps (leaving + then1), _mm_loadu_ps (leaving + then0));
            x = _mm256_sub_ps (_mm256_add_ps (earlierIn, _mm256_mul_ps (g, earlierOut)), _mm256_mul_ps (g, x));
            earlierIn = earlierOut;
            _mm_storeu_ps (leaving + now0, _mm256_castps256_ps128 (x));
            _mm_storeu_ps (leaving + now1, _mm256_extractf128_ps (x, 1));
        }
    }
    if (i < count)
        dispersionGroup<group> (rings, first, now + i, then + i, count - i);
}
#define VORN_SPRING_PAIRS 1
#endif

// The drip's sixteen first-order allpasses, y = 0.55 x + x[n-1] - 0.55 y[n-1], over a run. The
// run is swept diagonally: step t works stage c on sample t - c, so the sixteen stages of one step
// are independent of one another instead of forming one chain per sample. The numbers are those of
// running every sample through all stages in turn.
VORN_INLINE void chirpRun (const float* in, float* out, int count, float* inputs, float* outputs) noexcept
{
    constexpr int stages = SpaceReverb::chirpStages;
    float x[stages], y[stages];
    std::copy (inputs, inputs + stages, x);
    std::copy (outputs, outputs + stages, y);

    for (int t = 0; t < count + stages - 1; ++t)
    {
        float entering[stages];
        entering[0] = t < count ? in[t] : 0.0f;
        for (int c = 1; c < stages; ++c)
            entering[c] = y[c - 1];

        for (int c = 0; c < stages; ++c)
        {
            const bool due = (unsigned) (t - c) < (unsigned) count; // this step holds a sample for stage c
            const float o = 0.55f * entering[c] + x[c] - 0.55f * y[c];
            x[c] = due ? entering[c] : x[c];
            y[c] = due ? o : y[c];
        }

        if (t >= stages - 1)
            out[t - (stages - 1)] = y[stages - 1];
    }

    std::copy (x, x + stages, inputs);
    std::copy (y, y + stages, outputs);
}

// The soft saturator, written without branches so that four springs go through it together.
inline float satLanes (float v) noexcept
{
    const float y = std::min (std::max (v, -3.0f), 3.0f);
    const float y2 = y * y;
    return y * (y2 + 27.0f) / (9.0f * y2 + 27.0f);
}

} // namespace

int SpaceReverb::springAllpassDelay (double rate) noexcept
{
    return (int) limit (std::round (rate / 8800.0), 1.0, (double) (springSlots - 1));
}

// One call of the tank's work: the settings worked out for the call, the state in locals (the compiler
// need not fear that a store into a delay line changes a filter state), and the current run. The work
// goes a run of samples at a time, step after step, with exactly the sample-by-sample result as long as
// no run reads what the same run writes: a run is no longer than the shortest read of a spring (shortest
// spring, smallest size, wobble at its lowest) or of the drip, and it leaves untouched the `delay` slots
// of history that each dispersion ring must still give to the stage after it.
struct SpaceReverb::SpringPass
{
    SpaceReverb& tank;
    const float* inLeft;
    const float* inRight;

    // Settings for the call.
    double sr;
    bool still;
    int delay;
    float dampCoef, dripInCoef, chirpCoef, sizeGlide, targetSize, dripGain, outGain;
    Svf inHigh, inLow, outHigh, outLow;
    int predelayLength, predelayRead;
    float gains[4];
    double secondTap[4];
    float* rings;
    float* pre;
    float* dripRing;
    double dripLongest;

    // State carried from call to call.
    float size;
    int preWrite;
    float inStates[6], outStates[12];
    float chirpX[chirpStages], chirpY[chirpStages];
    float dripSmooth, chirpSmooth;
    int dripAt;
    float springLow[4];

    // The run.
    int now[springSlots], then[springSlots];
    float excite[springSlots];
    float scale[springSlots];
    float wobble[4][springSlots];
    float dripOut[springSlots];

    SpringPass (SpaceReverb& t, const float* left, const float* right, const Params& p) noexcept
        : tank (t), inLeft (left), inRight (right), sr (t.sampleRate), still (p.still),
          delay (springAllpassDelay (t.sampleRate)), inHigh (90.0, sr), inLow (std::min (0.45 * sr, 4800.0), sr),
          outHigh (100.0, sr), outLow (std::min (0.45 * sr, 5000.0), sr)
    {
        const double scaleAtStart = tank.sizeSmoothed * 0.8 + 0.6; // 0.6..1.4 times the spring lengths
        const double decaySeconds = limit ((double) p.decay, 0.2, 6.0);
        const double dampHz = std::min (7000.0 - 4000.0 * limit (p.damp, 0.0f, 1.0f), 0.45 * sr);
        dampCoef = (float) (1.0 - std::exp (-twoPi * dampHz / sr));
        dripInCoef = (float) (1.0 - std::exp (-twoPi * 2000.0 / sr));
        chirpCoef = (float) (1.0 - std::exp (-twoPi * std::min (7000.0, 0.45 * sr) / sr));

        predelayLength = (int) tank.predelay.size();
        predelayRead = predelayLength - tank.predelaySamples (p.predelayMs);

        // Each round trip (spring plus the allpass chain's delay) falls 60 dB in the decay time; the
        // output gain leans against the energy the feedback builds up.
        dripGain = 1.0f;
        double meanEnergy = 10000.0;
        if (still)
        {
            std::fill (std::begin (gains), std::end (gains), 1.0f);
        }
        else
        {
            const double chainSamples = (double) (int) (springStages * delay) * 1.5;
            meanEnergy = 0.0;
            for (int k = 0; k < 4; ++k)
            {
                const double loop = springMs[k] * 0.001 * scaleAtStart * sr + chainSamples;
                const double g = std::pow (10.0, -3.0 * loop / (sr * decaySeconds));
                gains[k] = (float) g;
                const double loss = 1.0 - g * g;
                meanEnergy += loss > 0.0001 ? 1.0 / loss : 10000.0;
            }
            meanEnergy *= 0.25;
            dripGain = (float) std::pow (10.0, -3.0 * scaleAtStart * (dripMs * 0.001) / (0.45 * decaySeconds));
        }
        const float level = std::isfinite (p.level) ? p.level : 0.0f;
        outGain = (float) (std::clamp (std::pow (3.0 / meanEnergy, 0.2), 0.3, 1.3) * 0.35) * level;

        for (int k = 0; k < 4; ++k)
            secondTap[k] = secondTapSeconds[k] * sr;

        sizeGlide = (float) (1.0 - std::exp (-twoPi * 2.0 / sr));
        targetSize = limit (p.size, 0.0f, 1.0f);

        rings = tank.dispersion.data();
        pre = tank.predelay.data();
        dripRing = tank.drip.data();
        dripLongest = (double) std::max (1, tank.dripMask - 8);

        size = tank.sizeSmoothed;
        preWrite = tank.predelayWrite;
        std::copy (tank.inFilter.begin(), tank.inFilter.end(), inStates);
        std::copy (tank.outFilter.begin(), tank.outFilter.end(), outStates);
        std::copy (tank.chirpIn.begin(), tank.chirpIn.end(), chirpX);
        std::copy (tank.chirpOut.begin(), tank.chirpOut.end(), chirpY);
        dripSmooth = tank.dripLow;
        chirpSmooth = tank.chirpLow;
        dripAt = tank.dripWrite;
        for (size_t k = 0; k < 4; ++k)
            springLow[k] = tank.springs[k].low;
    }

    // The longest run that reads nothing it writes.
    int longestRun() const noexcept
    {
        const double shortestRead = std::min ({ springMs[0] * 0.001 * 0.6 * sr - 0.0001 * sr, dripMs * 0.001 * 0.6 * sr,
                                                (double) (tank.springs[0].mask - 512) }) -
                                    3.0;
        return std::clamp ((int) shortestRead, 1, springSlots - delay);
    }

    // The dispersion rings' slots of the run's samples, now and `delay` samples earlier.
    VORN_INLINE void placeRun (int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            now[i] = ((tank.dispersionIndex + i) & (springSlots - 1)) * springCount;
            then[i] = ((tank.dispersionIndex + i - delay) & (springSlots - 1)) * springCount;
        }
    }

    // Size glide, pre-delay and the tank's input band, 90 Hz..4.8 kHz, then the soft drive.
    VORN_INLINE void inputBand (int start, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            size += (targetSize - size) * sizeGlide;
            scale[i] = size * 0.8f + 0.6f;

            const int j = start + i;
            pre[preWrite] = still ? 0.0f : (inputSample (inLeft, j) + inputSample (inRight, j)) * 0.5f;
            int readIndex = preWrite + predelayRead;
            if (readIndex >= predelayLength)
                readIndex -= predelayLength;
            float v = pre[readIndex];
            if (++preWrite == predelayLength)
                preWrite = 0;

            v = inHigh.high (v, inStates[0], inStates[1]);
            v = inLow.low (v, inStates[2], inStates[3]);
            v = inLow.low (v, inStates[4], inStates[5]);
            excite[i] = 1.6f * v;
        }

        for (int i = 0; i < count; ++i)
            excite[i] = fastTanh (excite[i]) * 0.625f;
    }

    // The wobble: sample by sample and spring by spring, so the shared generator is drawn in the same
    // order whatever the run.
    VORN_INLINE void wobbleRun (int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            for (size_t k = 0; k < 4; ++k)
            {
                SpringLine& spring = tank.springs[k];
                if (spring.countdown-- < 2)
                {
                    // A new segment of 50..170 ms toward a random offset of up to 0.08 ms.
                    const float u = nextUniform (tank.springSeed);
                    const float target = nextBipolar (tank.springSeed) * 0.00008f * (float) sr;
                    spring.countdown = std::max (1, (int) ((0.12f * u + 0.05f) * (float) sr));
                    spring.step = (target - spring.offset) / (float) spring.countdown;
                }
                spring.offset += spring.step;
                wobble[k][i] = spring.offset;
            }
    }

    // Each spring's two taps, plus the drive, enter its dispersion chain.
    VORN_INLINE void tapSprings (int count) noexcept
    {
        for (int k = 0; k < 4; ++k)
        {
            const SpringLine& spring = tank.springs[(size_t) k];
            const float* ring = spring.buffer.data();
            const int mask = spring.mask;
            const double longest = (double) std::max (1, mask - 512);
            const double lengthSamples = springMs[k] * 0.001 * sr;
            const float inputGain = springInputGain[k];
            for (int i = 0; i < count; ++i)
            {
                const double h = std::clamp ((double) wobble[k][i] + lengthSamples * scale[i] - 1.0, 1.0, longest);
                const int write = spring.write + i;
                const float tap1 = readBehindMasked (ring, mask, write, h + 1.0);
                const float tap2 = readBehindMasked (ring, mask, write, h + secondTap[k] + 1.0);
                rings[now[i] + k] = inputGain * excite[i] + (tap1 + 0.2f * tap2) * 0.8333333f;
            }
        }
    }

    // The chirp: eighty allpasses per spring.
    VORN_INLINE void disperse (int count) noexcept
    {
        constexpr int group = 8;
        static_assert (springStages % group == 0);
#ifdef VORN_SPRING_PAIRS
        if (delay >= 2 && lanes::wide())
        {
            for (int first = 0; first < springStages; first += group)
                dispersionPairs<group> (rings, first, now, then, count);
            return;
        }
#endif
        for (int first = 0; first < springStages; first += group)
            dispersionGroup<group> (rings, first, now, then, count);
    }

    const float* chirped() const noexcept
    {
        return rings + springStages * ringSize;
    }

    // Damped, decaying and softly clipped, each spring's chirp goes back into its line.
    VORN_INLINE void returnToSprings (int count) noexcept
    {
        const float* const out = chirped();
        for (int i = 0; i < count; ++i)
        {
            const float* y = out + now[i];
            float written[4];
            for (int k = 0; k < 4; ++k)
            {
                springLow[k] += (y[k] - springLow[k]) * dampCoef;
                written[k] = 2.0f * satLanes ((still ? y[k] : springLow[k]) * gains[k] * 0.5f);
            }
            for (size_t k = 0; k < 4; ++k)
                tank.springs[k].buffer[(size_t) ((tank.springs[k].write + i) & tank.springs[k].mask)] = written[k];
        }
        for (auto& spring : tank.springs)
            spring.write = (spring.write + count) & spring.mask;
    }

    // The drip: a short line fed by the input's highs, through the chirp allpasses and back. Its delay is
    // longer than a run, so a run's reads never see the run's own writes.
    VORN_INLINE void drip (int count) noexcept
    {
        const int dripMask = tank.dripMask;
        float dripIn[springSlots];
        for (int i = 0; i < count; ++i)
        {
            const float e = excite[i];
            dripSmooth += (e - dripSmooth) * dripInCoef;
            const double r = std::clamp ((double) scale[i] * dripMs * 0.001 * sr - 1.0, 1.0, dripLongest);
            dripIn[i] = readBehindMasked (dripRing, dripMask, dripAt + i, r + 1.0) + (e - dripSmooth);
        }
        chirpRun (dripIn, dripOut, count, chirpX, chirpY);
        for (int i = 0; i < count; ++i)
        {
            chirpSmooth += (dripOut[i] - chirpSmooth) * chirpCoef;
            dripRing[(dripAt + i) & dripMask] = 2.0f * sat ((still ? dripOut[i] : chirpSmooth) * dripGain * 0.5f);
        }
        dripAt = (dripAt + count) & dripMask;
    }

    // The output: the springs panned against each other and the drip, 100 Hz..5 kHz.
    VORN_INLINE void output (float* outLeft, float* outRight, int start, int count) noexcept
    {
        const float* const out = chirped();
        for (int i = 0; i < count; ++i)
        {
            const float* y = out + now[i];
            const float chirp = dripOut[i];
            float left = y[0] + 0.6f * y[2] - 0.45f * y[3] + 0.35f * chirp;
            float right = y[1] - 0.6f * y[2] + 0.45f * y[3] - 0.35f * chirp;
            left = outHigh.high (left, outStates[0], outStates[1]);
            right = outHigh.high (right, outStates[6], outStates[7]);
            left = outLow.low (left, outStates[2], outStates[3]);
            right = outLow.low (right, outStates[8], outStates[9]);
            left = outLow.low (left, outStates[4], outStates[5]);
            right = outLow.low (right, outStates[10], outStates[11]);

            outLeft[start + i] += outGain * left;
            outRight[start + i] += outGain * right;
        }
    }

    // The state back into the tank for the next call.
    void keep() noexcept
    {
        tank.sizeSmoothed = size;
        tank.predelayWrite = preWrite;
        std::copy (inStates, inStates + 6, tank.inFilter.begin());
        std::copy (outStates, outStates + 12, tank.outFilter.begin());
        std::copy (chirpX, chirpX + chirpStages, tank.chirpIn.begin());
        std::copy (chirpY, chirpY + chirpStages, tank.chirpOut.begin());
        tank.dripLow = dripSmooth;
        tank.chirpLow = chirpSmooth;
        tank.dripWrite = dripAt;
        for (size_t k = 0; k < 4; ++k)
            tank.springs[k].low = springLow[k];
    }
};

void SpaceReverb::processSpring (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                                 const Params& p) noexcept
{
    if (lanes::wide())
        springWide (inLeft, inRight, outLeft, outRight, n, p);
    else
        spring (inLeft, inRight, outLeft, outRight, n, p);
}

VORN_WIDE_LANES void SpaceReverb::springWide (const float* inLeft, const float* inRight, float* outLeft,
                                              float* outRight, int n, const Params& p) noexcept
{
    spring (inLeft, inRight, outLeft, outRight, n, p);
}

VORN_INLINE void SpaceReverb::spring (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                                      const Params& p) noexcept
{
    if (springs[0].buffer.empty())
        return;

    SpringPass pass (*this, inLeft, inRight, p);
    const int runMax = pass.longestRun();
    for (int start = 0; start < n; start += runMax)
    {
        const int count = std::min (runMax, n - start);
        pass.placeRun (count);
        pass.inputBand (start, count);
        pass.wobbleRun (count);
        pass.tapSprings (count);
        pass.disperse (count);
        pass.returnToSprings (count);
        pass.drip (count);
        pass.output (outLeft, outRight, start, count);
        dispersionIndex = (dispersionIndex + count) & (springSlots - 1);
    }
    pass.keep();

    feed = 0.0f; // SPRING feeds no SHIMMER
}

} // namespace vorn
