#include "engine/SpaceReverb.h"

#include "engine/EffectMath.h"
#include "engine/EngineDsp.h"
#include "engine/Lanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace vorn
{

namespace
{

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

// One allpass of gain g on one sample, its memory a ring of `length` read and written at `index`.
VORN_INLINE float allpass (float* memory, int length, int& index, float g, float in) noexcept
{
    float& m = memory[index];
    const float out = m - g * in;
    m = in + g * out;
    if (++index == length)
        index = 0;
    return out;
}

// The same allpass over a run of samples in place, in stretches that do not wrap, so that they
// vectorise; sample for sample the same as calling allpass () in turn.
VORN_INLINE void allpassRun (float* memory, int length, int& index, float g, float* v, int count) noexcept
{
    for (int done = 0; done < count;)
    {
        const int span = std::min (count - done, length - index);
        float* __restrict m = memory + index;
        float* __restrict x = v + done;
        for (int k = 0; k < span; ++k)
        {
            const float out = m[k] - g * x[k];
            m[k] = x[k] + g * out;
            x[k] = out;
        }
        index += span;
        if (index == length)
            index = 0;
        done += span;
    }
}

// The network's mix for samples `from` to `to` of a run: the outputs (left the even lines, right the
// odd ones) and what each line receives, the 8-point Walsh-Hadamard transform of the lines in natural
// (Sylvester) order, scaled to be orthonormal and worked as three stages of sums and differences, plus
// the input on the even lines and minus it on the odd ones.
template <size_t run>
VORN_INLINE void mixColumns (const float (&y)[8][run], const float* injected, float (&fed)[8][run], float* left,
                             float* right, int from, int to) noexcept
{
    constexpr float scale = 0.35355338f; // 1 / sqrt (8)
    for (int i = from; i < to; ++i)
    {
        left[i] = 0.3f * (y[0][i] + y[2][i] + y[4][i] + y[6][i]);
        right[i] = 0.3f * (y[1][i] + y[3][i] + y[5][i] + y[7][i]);
    }
    for (int i = from; i < to; ++i)
    {
        const float a0 = y[0][i] + y[1][i], a1 = y[0][i] - y[1][i], a2 = y[2][i] + y[3][i], a3 = y[2][i] - y[3][i];
        const float a4 = y[4][i] + y[5][i], a5 = y[4][i] - y[5][i], a6 = y[6][i] + y[7][i], a7 = y[6][i] - y[7][i];
        const float b0 = a0 + a2, b1 = a1 + a3, b2 = a0 - a2, b3 = a1 - a3;
        const float b4 = a4 + a6, b5 = a5 + a7, b6 = a4 - a6, b7 = a5 - a7;
        const float x = injected[i];
        fed[0][i] = (b0 + b4) * scale + x;
        fed[1][i] = (b1 + b5) * scale - x;
        fed[2][i] = (b2 + b6) * scale + x;
        fed[3][i] = (b3 + b7) * scale - x;
        fed[4][i] = (b0 - b4) * scale + x;
        fed[5][i] = (b1 - b5) * scale - x;
        fed[6][i] = (b2 - b6) * scale + x;
        fed[7][i] = (b3 - b7) * scale - x;
    }
}

// Lines `first` to `last` read for samples `from` to `to` of a run and passed through their damping
// and decay into y. A linear read interpolates between the newer and the older sample by the
// fraction. A frozen read goes through a first-order allpass instead, y = a x[n - m] + x[n - m - 1]
// - a y[n - 1], which keeps every frequency at full level where a linear read dulls the highs a
// little on every pass round the network; without damping the low-pass state is the previous read,
// which is what the allpass recursion needs, and `fraction` holds a.
template <size_t first, size_t last, bool frozen, size_t run>
VORN_INLINE void readLines (float* const* lineData, const int (&newer)[8][run], const int (&older)[8][run],
                            const float (&fraction)[8][run], const float (&gain)[8][run], float* lows, float damping,
                            float (&y)[8][run], int from, int to) noexcept
{
    float* ring[last - first];
    float state[last - first];
    for (size_t j = first; j < last; ++j)
    {
        ring[j - first] = lineData[j];
        state[j - first] = lows[j];
    }
    for (int i = from; i < to; ++i)
        for (size_t j = first; j < last; ++j)
        {
            float& low = state[j - first];
            const float a = ring[j - first][newer[j][i]];
            const float b = ring[j - first][older[j][i]];
            if (frozen)
            {
                low = fraction[j][i] * (a - low) + b;
                y[j][i] = low;
            }
            else
            {
                low += (a + (b - a) * fraction[j][i] - low) * damping;
                y[j][i] = low * gain[j][i];
            }
        }
    for (size_t j = first; j < last; ++j)
        lows[j] = state[j - first];
}

// One call of the network's work, in locals: the settings worked out for the call, the state carried
// from call to call, and the current run. Everything that does not depend on the signal is worked out a
// run ahead, line by line, where the loops vectorise: the line lengths (size glide and modulation), their
// decay gains and the ring places of the interpolated reads. When every line of the run is longer than
// the run, nothing the run writes is read inside it, so the lines' inputs are kept and written into the
// rings at its end.
struct NetworkPass
{
    static constexpr int run = 32;

    // Settings for the call.
    bool still, cloud, shimmering;
    const Shape* shape;
    const float* inLeft;
    const float* inRight;
    float sizeGlide, targetSize, damping, diffusion, shimmerCoef;
    double decayPerSample, modStep, grain;
    double base[8], slow[8], fast[8], longest[8];
    bool modulated[8];

    // Memories and their places.
    float* pre;
    int predelayLength, predelayRead, preWrite;
    float* diffuserData[4];
    int diffuserLength[4], diffuserIndex[4];
    float* lineData[8];
    int lineLength[8];
    int writes[8];
    float lows[8];
    float* shimmer;
    int shimmerLength, shimmerWrite;
    double shimmerPhase;
    float shimmerLow, feed;

    // The size glide and the modulation sines.
    float sizeSmoothed;
    double modPhase, modPhaseFast;
    SineRotor slowSine, fastSine;

    // The run.
    double scale[run], s1[run], s2[run], t[run];
    int whole[run];
    int newer[8][run], older[8][run];
    float fraction[8][run], gain[8][run];
    int constantFor[8] = {}; // a run length when a line's fraction and gain rows hold one value each
    float injected[run], y[8][run], fed[8][run], wetLeft[run], wetRight[run];

    // The size glide and the two sines over the run; true when the size has come to rest, so that
    // unmodulated lines keep their length.
    VORN_INLINE bool glideAndTurn (int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            sizeSmoothed += (targetSize - sizeSmoothed) * sizeGlide;
            scale[i] = std::min (maxLineScale, sizeSmoothed * shape->sizeScale + shape->sizeBase);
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
        bool settled = true;
        for (int i = 1; i < count; ++i)
            settled = settled && scale[i] == scale[0];
        return settled;
    }

    // Every line's read places, fractions and gains for the run; returns the shortest line of the run in
    // whole samples. A linear read takes the distance as whole samples and a fraction. A frozen read goes
    // through a first-order allpass instead and splits the distance as m + d with d in 0.618..1.618, which
    // keeps its coefficient a = (1 - d) / (1 + d) below 0.24, so a moving distance settles within a few
    // samples; for it `fraction` holds a.
    VORN_INLINE int placeReads (int count, bool settled) noexcept
    {
        const double split = still ? 0.618 : 0.0;
        int shortest = INT32_MAX;
        for (size_t j = 0; j < 8; ++j)
        {
            const int length = lineLength[j];
            const int write = writes[j];
            if (settled && ! modulated[j])
            {
                // A line at rest keeps its length: one whole, fraction and gain for the run, and read
                // places that step on with the write, wrapping at most once.
                const double at0 = std::clamp (base[j] * scale[0] + slow[j] * s1[0] + fast[j] * s2[0], 2.0, longest[j]);
                const int back = (int) (at0 - split);
                float f = (float) (at0 - back);
                if (still)
                    f = (1.0f - f) / (1.0f + f);
                const float g = still ? 1.0f : expSmall ((float) (decayPerSample * at0)); // unused while still
                if (! (constantFor[j] == count && fraction[j][0] == f && gain[j][0] == g))
                {
                    std::fill (fraction[j], fraction[j] + count, f);
                    std::fill (gain[j], gain[j] + count, g);
                    constantFor[j] = count;
                }
                int first = write - back;
                first += first < 0 ? length : 0;
                for (int i = 0; i < count; ++i)
                    newer[j][i] = first + i;
                const int wrap = length - first; // the first i whose place is past the end
                for (int i = std::max (0, wrap); i < count; ++i)
                    newer[j][i] -= length;
                for (int i = 0; i < count; ++i)
                    older[j][i] = newer[j][i] - 1;
                if (first == 0)
                    older[j][0] = length - 1;
                if (wrap >= 1 && wrap < count)
                    older[j][wrap] = length - 1;
                shortest = std::min (shortest, back);
                continue;
            }

            constantFor[j] = 0;
            for (int i = 0; i < count; ++i)
                t[i] = std::clamp (base[j] * scale[i] + slow[j] * s1[i] + fast[j] * s2[i], 2.0, longest[j]);
            for (int i = 0; i < count; ++i)
                whole[i] = (int) (t[i] - split);
            for (int i = 0; i < count; ++i)
                fraction[j][i] = (float) (t[i] - whole[i]);
            if (still)
                for (int i = 0; i < count; ++i)
                    fraction[j][i] = (1.0f - fraction[j][i]) / (1.0f + fraction[j][i]);
            else
                for (int i = 0; i < count; ++i)
                    gain[j][i] = expSmall ((float) (decayPerSample * t[i]));
            for (int i = 0; i < count; ++i)
            {
                int at = write + i - whole[i];
                at += at < 0 ? length : 0;
                at -= at >= length ? length : 0;
                newer[j][i] = at;
                older[j][i] = at == 0 ? length - 1 : at - 1;
                shortest = std::min (shortest, whole[i]);
            }
        }
        return shortest;
    }

    // The pre-delay and the four diffusers for one sample, in order.
    VORN_INLINE float diffuse (float x) noexcept
    {
        pre[preWrite] = x;
        int readIndex = preWrite + predelayRead;
        if (readIndex >= predelayLength)
            readIndex -= predelayLength;
        float v = pre[readIndex];
        if (++preWrite == predelayLength)
            preWrite = 0;
        for (size_t d = 0; d < 4; ++d)
            v = allpass (diffuserData[d], diffuserLength[d], diffuserIndex[d], diffusion, v);
        return v;
    }

    // The run's input through the pre-delay and the four diffusers into `injected`; silence while still.
    VORN_INLINE void diffuseRun (int start, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            injected[i] = still ? 0.0f : (inputSample (inLeft, start + i) + inputSample (inRight, start + i)) * 0.5f;
        if (predelayRead >= count)
        {
            // The run goes into the pre-delay first and is read back after: nothing the run reads lies
            // ahead of what it writes.
            writeRun (pre, predelayLength, preWrite, injected, count);
            int readIndex = preWrite + predelayRead;
            readIndex -= readIndex >= predelayLength ? predelayLength : 0;
            readRun (pre, predelayLength, readIndex, injected, count);
            preWrite += count;
            preWrite -= preWrite >= predelayLength ? predelayLength : 0;
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                pre[preWrite] = injected[i];
                int readIndex = preWrite + predelayRead;
                if (readIndex >= predelayLength)
                    readIndex -= predelayLength;
                injected[i] = pre[readIndex];
                if (++preWrite == predelayLength)
                    preWrite = 0;
            }
        }
        for (size_t d = 0; d < 4; ++d)
            allpassRun (diffuserData[d], diffuserLength[d], diffuserIndex[d], diffusion, injected, count);
        for (int i = 0; i < count; ++i)
            injected[i] *= 0.35f;
    }

    // SHIMMER's octave-up feedback for one sample: two heads whose distance shrinks by one sample per
    // sample play the output back an octave up, crossfaded by triangular windows half a cycle apart.
    float shimmerSample() noexcept
    {
        shimmer[(size_t) shimmerWrite] = feed;
        const double q1 = shimmerPhase;
        const double q2 = shimmerPhase < 0.5 ? shimmerPhase + 0.5 : shimmerPhase - 0.5;
        const float head1 = readBehind (shimmer, shimmerLength, shimmerWrite, (1.0 - q1) * grain + 2.0);
        const float head2 = readBehind (shimmer, shimmerLength, shimmerWrite, (1.0 - q2) * grain + 2.0);
        float h = (float) (1.0 - std::abs (2.0 * q1 - 1.0)) * head1 + (float) (1.0 - std::abs (2.0 * q2 - 1.0)) * head2;
        if (++shimmerWrite == shimmerLength)
            shimmerWrite = 0;
        shimmerPhase += 1.0 / grain;
        shimmerPhase -= std::floor (shimmerPhase);
        shimmerLow += (h - shimmerLow) * shimmerCoef;
        h -= shimmerLow;
        return sat (std::clamp (0.55f * h, -3.0f, 3.0f));
    }

    template <size_t first, size_t last> void read (int from, int to) noexcept
    {
        if (still)
            readLines<first, last, true> (lineData, newer, older, fraction, gain, lows, damping, y, from, to);
        else
            readLines<first, last, false> (lineData, newer, older, fraction, gain, lows, damping, y, from, to);
    }

    // Every sample finished before the next starts: SHIMMER's input from the last output, the lines'
    // reads, the mix and, for a line shorter than the run, the write.
    VORN_INLINE void sampleBySampleRun (int start, int count, bool immediate) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            if (shimmering)
            {
                const float x = (inputSample (inLeft, start + i) + inputSample (inRight, start + i)) * 0.5f;
                injected[i] = 0.35f * diffuse (x + shimmerSample());
            }
            read<0, 8> (i, i + 1);
            mixColumns (y, injected, fed, wetLeft, wetRight, i, i + 1);
            feed = (wetLeft[i] + wetRight[i]) * 0.5f;
            if (immediate)
                for (size_t r = 0; r < 8; ++r)
                {
                    int at = writes[r] + i;
                    at -= at >= lineLength[r] ? lineLength[r] : 0;
                    lineData[r][at] = fed[r][i];
                }
        }
    }

    // The lines read for the whole run (four at a time keep their states and ring places in registers),
    // then mixed.
    VORN_INLINE void readAheadRun (int count) noexcept
    {
        read<0, 4> (0, count);
        read<4, 8> (0, count);
        mixColumns (y, injected, fed, wetLeft, wetRight, 0, count);
        feed = (wetLeft[count - 1] + wetRight[count - 1]) * 0.5f;
    }

    // The run's line inputs into the rings (unless each went in as it was made) and the writes on.
    VORN_INLINE void advanceWrites (int count, bool immediate) noexcept
    {
        for (size_t r = 0; r < 8; ++r)
        {
            if (! immediate)
                writeRun (lineData[r], lineLength[r], writes[r], fed[r], count);
            writes[r] += count;
            writes[r] -= writes[r] >= lineLength[r] ? lineLength[r] : 0;
        }
    }
};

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

    touched = 0;
    reset();
}

void SpaceReverb::reset() noexcept
{
    // Every memory is written one slot after another from its start on (the dispersion rings within
    // their first 32 samples), so past what the samples since the last silence reached it still holds
    // zeros.
    const auto zero = [this] (std::vector<float>& v)
    {
        const auto dirty = (long) std::min (touched, v.size());
        std::fill (v.begin(), v.begin() + dirty, 0.0f);
    };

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
    slowRotor.forget();
    fastRotor.forget();

    for (auto& spring : springs)
    {
        zero (spring.buffer);
        spring.write = 0;
        spring.low = 0.0f;
        spring.offset = 0.0f;
        spring.step = 0.0f;
        spring.countdown = 0;
    }
    if (touched > 0)
        std::fill (dispersion.begin(), dispersion.end(), 0.0f);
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
    touched = 0;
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
    touched = std::min (touched + (size_t) n, (size_t) 1 << 30);

    if (k == springKind)
        processSpring (inLeft, inRight, outLeft, outRight, n, p);
    else
        processNetwork (inLeft, inRight, outLeft, outRight, n, p);
}

void SpaceReverb::processNetwork (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                                  const Params& p) noexcept
{
    if (lanes::wide())
        networkWide (inLeft, inRight, outLeft, outRight, n, p);
    else
        network (inLeft, inRight, outLeft, outRight, n, p);
}

VORN_WIDE_LANES void SpaceReverb::networkWide (const float* inLeft, const float* inRight, float* outLeft,
                                               float* outRight, int n, const Params& p) noexcept
{
    network (inLeft, inRight, outLeft, outRight, n, p);
}

VORN_INLINE void SpaceReverb::network (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                       int n, const Params& p) noexcept
{
    const Shape& shape = shapes[kind];
    const double sr = sampleRate;
    NetworkPass pass;
    pass.still = p.still;
    pass.cloud = kind == cloudKind;
    pass.shimmering = kind == shimmerKind && ! pass.still;
    pass.shape = &shape;
    pass.inLeft = inLeft;
    pass.inRight = inRight;
    const bool still = pass.still, cloud = pass.cloud;

    // 2 Hz: size moves bend the tail
    pass.sizeGlide = (float) sizeGlideMemo.get (sr, 0.0, [sr] { return 1.0 - std::exp (-twoPi * 2.0 / sr); });
    pass.targetSize = limit (p.size, 0.0f, 1.0f);
    pass.damping = still ? 1.0f : 1.0f - 0.85f * std::clamp (limit (p.damp, 0.0f, 1.0f) * shape.dampScale, 0.0f, 1.0f);
    const double decaySeconds = limit ((double) p.decay, 0.2, (double) shape.maxDecay);
    // A pass through a line of t samples falls by 60 dB x t / (sr x decay): a gain of exp (decayPerSample x t).
    // While still, nothing is lost: a gain of exactly 1.
    // (At absurdly low rates a pass could lose more than e^-80, which expSmall does not reach; it is
    // held there, silent all the same.)
    const double longestLine = (double) lines[7].size();
    pass.decayPerSample = still ? 0.0 : std::max (-3.0 * std::log (10.0) / (sr * decaySeconds), -80.0 / longestLine);
    const float level = std::isfinite (p.level) ? p.level : 0.0f;
    pass.diffusion = shape.diffusion;

    pass.pre = predelay.data();
    pass.predelayLength = (int) predelay.size();
    pass.predelayRead = pass.predelayLength - predelaySamples (p.predelayMs);
    pass.preWrite = predelayWrite;
    for (size_t d = 0; d < 4; ++d)
    {
        pass.diffuserData[d] = diffusers[d].data();
        pass.diffuserLength[d] = diffuserLength[d];
        pass.diffuserIndex[d] = diffuserIndex[d];
    }

    // Line j's length is base x scale + slow x s1 + fast x s2 samples, s1 and s2 the two modulation
    // sines: CLOUD moves every line, the other kinds only lines 0 and 5.
    const double modDepth = shape.modDepth;
    for (size_t j = 0; j < 8; ++j)
    {
        pass.lineData[j] = lines[j].data();
        pass.lineLength[j] = (int) lines[j].size();
        pass.writes[j] = lineWrite[j];
        pass.lows[j] = lineLow[j];
        pass.base[j] = lineMs[j] * sr / 1000.0;
        pass.longest[j] = (double) pass.lineLength[j] - 4.0;
        const double depth = cloud ? (0.6 + 0.08 * (double) j) * modDepth : modDepth;
        const bool odd = (j & 1) != 0;
        pass.slow[j] = (cloud ? odd : j == 0) ? depth : 0.0;
        pass.fast[j] = (cloud ? ! odd : j == 5) ? depth : 0.0;
        pass.modulated[j] = pass.slow[j] != 0.0 || pass.fast[j] != 0.0;
    }

    // The second sine runs 1.53 times faster on a phase of its own, so it never jumps when the first
    // phase wraps.
    pass.modStep = (cloud ? 0.17 : 0.31) / sr;
    slowStep.set (twoPi * pass.modStep);
    fastStep.set (twoPi * 1.53 * pass.modStep);
    slowRotor.carryOn (twoPi * modPhase, slowStep, n);
    fastRotor.carryOn (twoPi * modPhaseFast + 1.1, fastStep, n);
    pass.slowSine = slowRotor;
    pass.fastSine = fastRotor;
    pass.modPhase = modPhase;
    pass.modPhaseFast = modPhaseFast;
    pass.sizeSmoothed = sizeSmoothed;

    pass.grain = 0.045 * sr; // SHIMMER's head cycle, samples
    pass.shimmerCoef = (float) shimmerMemo.get (sr, 0.0, [sr] { return 1.0 - std::exp (-twoPi * 300.0 / sr); });
    pass.shimmer = shimmer.data();
    pass.shimmerLength = (int) shimmer.size();
    pass.shimmerWrite = shimmerWrite;
    pass.shimmerPhase = shimmerPhase;
    pass.shimmerLow = shimmerLow;
    pass.feed = feed;

    for (int start = 0; start < n; start += NetworkPass::run)
    {
        const int count = std::min (NetworkPass::run, n - start);
        const bool settled = pass.glideAndTurn (count);
        const bool immediate = pass.placeReads (count, settled) < count;
        if (! pass.shimmering)
            pass.diffuseRun (start, count);

        // SHIMMER feeds each sample's output into the next one's input, and a line shorter than the run
        // reads what the run writes: then every sample is finished before the next one starts.
        // Otherwise the lines are read for the whole run first and mixed afterwards, sample by sample
        // the same, in loops that vectorise.
        if (pass.shimmering || immediate)
            pass.sampleBySampleRun (start, count, immediate);
        else
            pass.readAheadRun (count);
        pass.advanceWrites (count, immediate);

        for (int i = 0; i < count; ++i)
        {
            outLeft[start + i] += level * pass.wetLeft[i];
            outRight[start + i] += level * pass.wetRight[i];
        }
    }

    predelayWrite = pass.preWrite;
    for (size_t d = 0; d < 4; ++d)
        diffuserIndex[d] = pass.diffuserIndex[d];
    for (size_t j = 0; j < 8; ++j)
    {
        lineWrite[j] = pass.writes[j];
        lineLow[j] = pass.lows[j];
    }
    slowRotor.keepTurning (pass.slowSine);
    fastRotor.keepTurning (pass.fastSine);
    modPhase = pass.modPhase;
    modPhaseFast = pass.modPhaseFast;
    sizeSmoothed = pass.sizeSmoothed;
    shimmerWrite = pass.shimmerWrite;
    shimmerPhase = pass.shimmerPhase;
    shimmerLow = pass.shimmerLow;
    feed = pass.feed;
}

} // namespace vorn
