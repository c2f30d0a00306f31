#include "engine/SpaceReverb.h"

#include "engine/EffectMath.h"
#include "engine/EngineDsp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace vorn
{

namespace
{

constexpr double twoPi = 6.283185307179586;

struct Shape
{
    double sizeBase, sizeScale;
    float diffusion;
    float modDepth; // samples
    float dampScale;
    float maxDecay; // seconds
};

// One row per kind, in kind order. The SPRING row is kept for completeness: the spring tank has
// constants of its own.
constexpr Shape shapes[6] = {
    { 0.4, 1.8, 0.65f, 6.0f, 1.0f, 30.0f },    // HALL
    { 0.22, 0.55, 0.6f, 2.0f, 1.15f, 2.5f },   // ROOM
    { 0.35, 0.75, 0.78f, 3.0f, 0.35f, 30.0f }, // PLATE
    { 0.18, 0.3, 0.55f, 1.0f, 0.6f, 6.0f },    // SPRING
    { 0.6, 1.55, 0.7f, 8.0f, 0.7f, 30.0f },    // SHIMMER
    { 0.8, 1.4, 0.8f, 28.0f, 0.9f, 30.0f },    // CLOUD
};

// Base lengths of the network's lines in ms; the size scales them by up to 2.2.
constexpr double lineMs[8] = { 29.7, 37.1, 41.1, 43.7, 53.3, 59.1, 67.9, 73.1 };
constexpr double maxLineScale = 2.2;
constexpr double diffuserMs[4] = { 4.77, 3.59, 12.73, 9.31 };

int nextPowerOfTwo (int atLeast)
{
    int n = 1;
    while (n < atLeast)
        n <<= 1;
    return n;
}

// Linear read `distance` samples (at least 1) behind `write` in a ring of `length`.
inline float readBehind (const float* ring, int length, int write, double distance) noexcept
{
    const int whole = (int) distance;
    const auto fraction = (float) (distance - whole);
    int newer = write - whole;
    if (newer < 0)
        newer += length;
    const int older = newer == 0 ? length - 1 : newer - 1;
    return ring[newer] + (ring[older] - ring[newer]) * fraction;
}

// Fractional read `distance` samples (at least 2) behind `write` through a first-order allpass,
// y = a x[n - m] + x[n - m - 1] - a y[n - 1], which keeps every frequency at full level where a
// linear read dulls the highs a little on every pass. The distance splits as m + d with d in
// 0.618..1.618, which keeps |a| below 0.24, so a moving distance settles within a few samples.
inline float allpassBehind (const float* ring, int length, int write, double distance, float previous) noexcept
{
    const int whole = (int) (distance - 0.618);
    const auto d = (float) (distance - whole);
    const float a = (1.0f - d) / (1.0f + d);
    int newer = write - whole;
    if (newer < 0)
        newer += length;
    const int older = newer == 0 ? length - 1 : newer - 1;
    return a * (ring[newer] - previous) + ring[older];
}

// In-place 8-point Walsh-Hadamard transform in natural (Sylvester) order, scaled to be orthonormal:
// three stages of sums and differences.
inline void hadamard8 (float* v) noexcept
{
    const float a0 = v[0] + v[1], a1 = v[0] - v[1], a2 = v[2] + v[3], a3 = v[2] - v[3];
    const float a4 = v[4] + v[5], a5 = v[4] - v[5], a6 = v[6] + v[7], a7 = v[6] - v[7];
    const float b0 = a0 + a2, b1 = a1 + a3, b2 = a0 - a2, b3 = a1 - a3;
    const float b4 = a4 + a6, b5 = a5 + a7, b6 = a4 - a6, b7 = a5 - a7;
    constexpr float scale = 0.35355338f; // 1 / sqrt (8)
    v[0] = (b0 + b4) * scale;
    v[1] = (b1 + b5) * scale;
    v[2] = (b2 + b6) * scale;
    v[3] = (b3 + b7) * scale;
    v[4] = (b0 - b4) * scale;
    v[5] = (b1 - b5) * scale;
    v[6] = (b2 - b6) * scale;
    v[7] = (b3 - b7) * scale;
}

} // namespace

void SpaceReverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const double sr = sampleRate;

    predelay.assign ((size_t) (0.26 * sr) + 8, 0.0f);

    for (int d = 0; d < 4; ++d)
    {
        auto length = (int) std::round (sr * diffuserMs[d] / 1000.0);
        if (length < 2)
            length = 1;
        diffusers[(size_t) d].assign ((size_t) length, 0.0f);
        diffuserLength[(size_t) d] = length;
    }

    for (size_t j = 0; j < 8; ++j)
        lines[j].assign ((size_t) (sr * maxLineScale * lineMs[j] / 1000.0) + 64, 0.0f);

    for (auto& spring : springs)
    {
        spring.buffer.assign ((size_t) nextPowerOfTwo ((int) (0.12 * sr) + 64), 0.0f);
        spring.mask = (int) spring.buffer.size() - 1;
    }
    drip.assign ((size_t) nextPowerOfTwo ((int) (0.05 * sr) + 64), 0.0f);
    dripMask = (int) drip.size() - 1;
    dispersion.assign ((size_t) ((springStages + 1) * springSlots * springCount), 0.0f);

    shimmer.assign ((size_t) (0.1 * sr) + 8, 0.0f);

    reset();
}

void SpaceReverb::reset() noexcept
{
    auto zero = [] (std::vector<float>& v) { std::fill (v.begin(), v.end(), 0.0f); };

    zero (predelay);
    predelayWrite = 0;
    for (auto& d : diffusers)
        zero (d);
    diffuserIndex.fill (0);
    for (auto& line : lines)
        zero (line);
    lineWrite.fill (0);
    lineLow.fill (0.0f);
    modPhase = 0.0;
    modPhaseFast = 0.0;

    for (auto& spring : springs)
    {
        zero (spring.buffer);
        spring.write = 0;
        spring.low = 0.0f;
        spring.offset = 0.0f;
        spring.step = 0.0f;
        spring.countdown = 0;
    }
    zero (dispersion);
    dispersionIndex = 0;
    zero (drip);
    dripWrite = 0;
    chirpIn.fill (0.0f);
    chirpOut.fill (0.0f);
    dripLow = 0.0f;
    chirpLow = 0.0f;
    inFilter.fill (0.0f);
    outFilter.fill (0.0f);

    zero (shimmer);
    shimmerWrite = 0;
    shimmerPhase = 0.0;
    feed = 0.0f;
    shimmerLow = 0.0f;
}

int SpaceReverb::predelaySamples (float predelayMs) const noexcept
{
    const auto samples = (int) (limit (predelayMs, 0.0f, 250.0f) * sampleRate / 1000.0);
    return std::min (samples, (int) predelay.size() - 2);
}

void SpaceReverb::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                           const Params& p) noexcept
{
    if (lines[0].empty() || n <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    const int k = std::clamp (p.kind, (int) hallKind, (int) cloudKind);
    if (k != kind)
    {
        // Each kind's memories mean nothing to another: a new kind starts from silence.
        kind = k;
        reset();
    }

    if (k == springKind)
        processSpring (inLeft, inRight, outLeft, outRight, n, p);
    else
        processNetwork (inLeft, inRight, outLeft, outRight, n, p);
}

void SpaceReverb::processNetwork (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                                  const Params& p) noexcept
{
    const Shape& shape = shapes[kind];
    const double sr = sampleRate;
    const bool still = p.still;
    const bool cloud = kind == cloudKind;
    const bool shimmering = kind == shimmerKind && !still;

    const auto sizeGlide = (float) (1.0 - std::exp (-twoPi * 2.0 / sr)); // 2 Hz: size moves bend the tail
    const float targetSize = limit (p.size, 0.0f, 1.0f);
    const float damping =
        still ? 1.0f : 1.0f - 0.85f * std::clamp (limit (p.damp, 0.0f, 1.0f) * shape.dampScale, 0.0f, 1.0f);
    const double decaySeconds = limit ((double) p.decay, 0.2, (double) shape.maxDecay);
    // A pass through a line of t samples falls by 60 dB x t / (sr x decay): a gain of exp (decayPerSample x t).
    // While still, nothing is lost: a gain of exactly 1.
    // (At absurdly low rates a pass could lose more than e^-80, which expSmall does not reach; it is
    // held there, silent all the same.)
    const double longestLine = (double) lines[7].size();
    const double decayPerSample = still ? 0.0 : std::max (-3.0 * std::log (10.0) / (sr * decaySeconds), -80.0 / longestLine);
    const float level = std::isfinite (p.level) ? p.level : 0.0f;
    const float diffusion = shape.diffusion;

    float* const pre = predelay.data();
    const int predelayLength = (int) predelay.size();
    const int predelayRead = predelayLength - predelaySamples (p.predelayMs);
    int preWrite = predelayWrite;

    float* diffuserData[4];
    int diffuserAt[4];
    for (size_t d = 0; d < 4; ++d)
    {
        diffuserData[d] = diffusers[d].data();
        diffuserAt[d] = diffuserIndex[d];
    }

    // Line j's length is base x scale + slow x s1 + fast x s2 samples, s1 and s2 the two modulation
    // sines: CLOUD moves every line, the other kinds only lines 0 and 5.
    float* lineData[8];
    int lineLength[8];
    int writes[8];
    float lows[8];
    double base[8], slow[8], fast[8], longest[8];
    const double modDepth = shape.modDepth;
    for (size_t j = 0; j < 8; ++j)
    {
        lineData[j] = lines[j].data();
        lineLength[j] = (int) lines[j].size();
        writes[j] = lineWrite[j];
        lows[j] = lineLow[j];
        base[j] = lineMs[j] * sr / 1000.0;
        longest[j] = (double) lineLength[j] - 4.0;
        const double depth = cloud ? (0.6 + 0.08 * (double) j) * modDepth : modDepth;
        const bool odd = (j & 1) != 0;
        slow[j] = (cloud ? odd : j == 0) ? depth : 0.0;
        fast[j] = (cloud ? !odd : j == 5) ? depth : 0.0;
    }

    // The second sine runs 1.53 times faster on a phase of its own, so it never jumps when the first
    // phase wraps.
    const double modStep = (cloud ? 0.17 : 0.31) / sr;
    SineRotor slowSine (twoPi * modPhase, twoPi * modStep);
    SineRotor fastSine (twoPi * modPhaseFast + 1.1, twoPi * 1.53 * modStep);

    const double grain = 0.045 * sr; // SHIMMER's head cycle, samples
    const auto shimmerCoef = (float) (1.0 - std::exp (-twoPi * 300.0 / sr));
    const int shimmerLength = (int) shimmer.size();

    // Line lengths and decay gains depend only on the size glide and the modulation, never on the
    // signal, so they are worked out a run ahead, line by line, where the loops vectorise.
    constexpr int run = 32;
    double t[8][run];
    float gain[8][run];
    double scale[run], s1[run], s2[run];

    for (int start = 0; start < n; start += run)
    {
        const int count = std::min (run, n - start);

        for (int i = 0; i < count; ++i)
        {
            sizeSmoothed += (targetSize - sizeSmoothed) * sizeGlide;
            scale[i] = std::min (maxLineScale, sizeSmoothed * shape.sizeScale + shape.sizeBase);
            s1[i] = slowSine.value();
            s2[i] = fastSine.value();
            slowSine.advance();
            fastSine.advance();
            modPhase += modStep;
            if (modPhase >= 1.0)
                modPhase -= 1.0;
            modPhaseFast += 1.53 * modStep;
            if (modPhaseFast >= 1.0)
                modPhaseFast -= 1.0;
        }

        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < count; ++i)
                t[j][i] = std::clamp (base[j] * scale[i] + slow[j] * s1[i] + fast[j] * s2[i], 2.0, longest[j]);

        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < count; ++i)
                gain[j][i] = expSmall ((float) (decayPerSample * t[j][i]));

        for (int i = 0; i < count; ++i)
        {
            const int at = start + i;
            float x = still ? 0.0f : (inputSample (inLeft, at) + inputSample (inRight, at)) * 0.5f;

            if (shimmering)
            {
                // Two heads whose distance shrinks by one sample per sample play the output back an
                // octave up, crossfaded by triangular windows half a cycle apart.
                shimmer[(size_t) shimmerWrite] = feed;
                const double q1 = shimmerPhase;
                const double q2 = shimmerPhase < 0.5 ? shimmerPhase + 0.5 : shimmerPhase - 0.5;
                const float head1 = readBehind (shimmer.data(), shimmerLength, shimmerWrite, (1.0 - q1) * grain + 2.0);
                const float head2 = readBehind (shimmer.data(), shimmerLength, shimmerWrite, (1.0 - q2) * grain + 2.0);
                float h = (float) (1.0 - std::abs (2.0 * q1 - 1.0)) * head1 +
                          (float) (1.0 - std::abs (2.0 * q2 - 1.0)) * head2;
                if (++shimmerWrite == shimmerLength)
                    shimmerWrite = 0;
                shimmerPhase += 1.0 / grain;
                shimmerPhase -= std::floor (shimmerPhase);
                shimmerLow += (h - shimmerLow) * shimmerCoef;
                h -= shimmerLow;
                x += sat (std::clamp (0.55f * h, -3.0f, 3.0f));
            }

            pre[preWrite] = x;
            int readIndex = preWrite + predelayRead;
            if (readIndex >= predelayLength)
                readIndex -= predelayLength;
            float v = pre[readIndex];
            if (++preWrite == predelayLength)
                preWrite = 0;

            for (size_t d = 0; d < 4; ++d)
            {
                float& memory = diffuserData[d][diffuserAt[d]];
                const float out = memory - diffusion * v;
                memory = v + diffusion * out;
                if (++diffuserAt[d] == diffuserLength[d])
                    diffuserAt[d] = 0;
                v = out;
            }
            const float injected = 0.35f * v;

            float y[8];
            if (still)
            {
                // Frozen, the lines are read through an allpass rather than linearly, so the tail
                // that goes round and round loses nothing at any frequency. Without damping the
                // low-pass state is the previous read, which is what the allpass recursion needs.
                for (int j = 0; j < 8; ++j)
                {
                    lows[j] = allpassBehind (lineData[j], lineLength[j], writes[j], t[j][i], lows[j]);
                    y[j] = lows[j];
                }
            }
            else
            {
                for (int j = 0; j < 8; ++j)
                {
                    const float read = readBehind (lineData[j], lineLength[j], writes[j], t[j][i]);
                    lows[j] += (read - lows[j]) * damping;
                    y[j] = lows[j] * gain[j][i];
                }
            }

            const float left = 0.3f * (y[0] + y[2] + y[4] + y[6]);
            const float right = 0.3f * (y[1] + y[3] + y[5] + y[7]);

            hadamard8 (y);
            for (int r = 0; r < 8; ++r)
            {
                lineData[r][writes[r]] = y[r] + ((r & 1) == 0 ? injected : -injected);
                if (++writes[r] == lineLength[r])
                    writes[r] = 0;
            }

            feed = (left + right) * 0.5f;
            outLeft[at] += level * left;
            outRight[at] += level * right;
        }
    }

    predelayWrite = preWrite;
    for (size_t d = 0; d < 4; ++d)
        diffuserIndex[d] = diffuserAt[d];
    for (size_t j = 0; j < 8; ++j)
    {
        lineWrite[j] = writes[j];
        lineLow[j] = lows[j];
    }
}

} // namespace vorn
