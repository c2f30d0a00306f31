/*
 * Turns one sub-chunk of one line into raw left and right samples by one of seven synthesis
 * methods. Control enters at renderSource, which picks the processor build for the call, then
 * passes through one switch to a renderer that overwrites both outputs. Settings come in through
 * SourceFrame, some fixed for the sub-chunk and some per sample, while phases, filter states,
 * clocks and grains live in Line, so the sound continues from one call to the next. The random
 * sources also step one shared seed, so the number and order of their draws are part of the
 * result.
 */
#include "engine/LineSources.h"

#include "catalogue/SarvelParams.h"
#include "engine/EffectMath.h"
#include "engine/EngineDsp.h"
#include "engine/Lanes.h"

#include <algorithm>
#include <cmath>

namespace vorn::sarvel
{
namespace
{
constexpr double turnsPerRadian = 1.0 / twoPi;

// The sources take their sines and cosines of phases in turns (sinTurns, cosTurns): a polynomial within
// 2 x 10^-7 of the library's, at a fraction of its cost; the phases themselves stay exact in double.

inline void advance (double& phase, double increment) noexcept
{
    // Works for steps of several turns and for negative ones: 2.3 becomes 0.3, and -0.25 becomes
    // 0.75.
    phase += increment;
    // the floor is 0 while the phase stays within its turn, so only a phase that left it needs one
    if (phase >= 1.0 || phase < 0.0)
        phase -= std::floor (phase);
}

// The 32 random bits of the generator's current state (bits 16..47).
inline std::uint32_t stateBits (std::uint64_t seed) noexcept
{
    return (std::uint32_t) (seed >> 16);
}

// Bit 46 of the next state: one generator step used as a coin.
inline bool nextCoin (std::uint64_t& seed) noexcept
{
    // The returned value is dropped; the call is made for its step of the seed, from which one bit
    // is then read.
    nextUniform (seed);
    return ((seed >> 46) & 1u) != 0;
}

// The twin beside the main voice, then split toward the two ears; w = 0 leaves the main voice alone.
inline void twinSplit (float a, float b, float w, float s, float& left, float& right) noexcept
{
    // With w at 1, a split of 0 gives both ears the mean, and a split of 1 gives 0.8a on the left
    // and 0.8b on the right. For a = 1 and b = 0 that is 0.5 and 0.5, or 0.8 and 0.
    const float m = 0.5f * (a + b);
    const float pl = m + s * (0.8f * a - m);
    const float pr = m + s * (0.8f * b - m);
    left = a + w * (pl - a);
    right = a + w * (pr - a);
}

// WARMTH c (0 or above) on a sine s: at 0 exactly s. Without a branch, so that a loop of them vectorises.
inline float warm (float s, float c) noexcept
{
    // second and third Chebyshev harmonics, normalised so the peak stays near 1
    return (s + c * (0.25f * (2.0f * s * s - 1.0f) + 0.12f * (4.0f * s * s * s - 3.0f * s))) / (1.0f + 0.37f * c);
}

// The arrays on the stack hold maxSubChunk values, so fr.n must not exceed it.
VORN_INLINE void renderSine (Line& line, const SourceFrame& fr, float* left, float* right) noexcept
{
    // The phases first, sample by sample (the twin's only moves while it sounds), then the sines and
    // the mix over the whole sub-chunk, where the loops vectorise.
    const double invRate = 1.0 / fr.sampleRate;
    double phase = line.phase, twinPhase = line.twinPhase;
    double at[maxSubChunk], twinAt[maxSubChunk];
    for (int i = 0; i < fr.n; ++i)
    {
        // Both phases are stored before they advance, so the first sample sounds at the phase
        // where the last call ended.
        const double f = fr.frequency[i];
        at[i] = phase;
        advance (phase, f * invRate);
        twinAt[i] = twinPhase;
        // At a twin amount of 0 the twin's phase stands still and later resumes from there. The
        // repeated values in twinAt do no harm, as twinSplit weighs them by 0.
        if (fr.twin[i] > 0.0f)
            advance (twinPhase, (f + fr.beatHz) * invRate);
    }
    line.phase = phase;
    line.twinPhase = twinPhase;

    float main[maxSubChunk], twin[maxSubChunk];
    for (int i = 0; i < fr.n; ++i)
    {
        main[i] = sinTurns (at[i]);
        twin[i] = sinTurns (twinAt[i]);
    }

    // WARMTH only above 0; a twin amount of 0 leaves the main voice exactly as it is
    float warmth[maxSubChunk], twinAmount[maxSubChunk];
    for (int i = 0; i < fr.n; ++i)
    {
        // The lower bound also keeps the divisor in warm, 1 + 0.37c, at 1 or more.
        warmth[i] = std::max (fr.character2[i], 0.0f);
        twinAmount[i] = std::max (fr.twin[i], 0.0f);
    }
    for (int i = 0; i < fr.n; ++i)
        twinSplit (warm (main[i], warmth[i]), warm (twin[i], warmth[i]), twinAmount[i], fr.split[i], left[i], right[i]);

    // A decaying offset, equal in both ears, added after the mix. Starting from 1 it takes about
    // 110 samples to fall below 0.0001, longer than a sub-chunk, so what is left stays in the line
    // for the next call.
    if (line.click > 0.0001f)
        for (int i = 0; i < fr.n && line.click > 0.0001f; ++i)
        {
            left[i] += 0.7f * line.click;
            right[i] += 0.7f * line.click;
            line.click *= 0.92f;
        }
}

// A clock running at the drop rate starts short windowed sines at the line's frequency, with
// silence between them. Both ears get the same signal.
VORN_INLINE void renderPulse (Line& line, std::uint64_t& seed, const SourceFrame& fr, float* left,
                              float* right) noexcept
{
    const double sr = fr.sampleRate;
    // From 0.1 drops a second at c1 = 0 to 4000 at 1, with 20 halfway; a DENSITY of -1 or 1
    // divides or multiplies that by 4.
    const float rate = 0.1f * std::pow (40000.0f, fr.c1) * std::exp2 (2.0f * fr.density); // drops per second
    // The share of a clock period that a drop fills, 0.002 to 1.
    const float duty = 0.002f * std::pow (500.0f, std::clamp (fr.c2Start, 0.0f, 1.0f));
    // The chance that a clock tick starts no drop. The cap of 0.95 keeps the source from falling
    // silent for good.
    const float mask = std::min (0.95f, fr.c3);
    const double clockStep = rate / sr;
    const double maxLength = std::trunc (0.2 * sr);

    for (int i = 0; i < fr.n; ++i)
    {
        line.pulseClock += clockStep;
        if (line.pulseClock >= 1.0)
        {
            // Removes all whole turns at once, so a clock step above 1 still starts at most one
            // drop per sample.
            line.pulseClock -= std::floor (line.pulseClock);
            if (nextUniform (seed) >= mask)
            {
                // At 48000 Hz, 20 drops a second and a duty of 0.5 give 1200 samples; slow rates
                // stop at 0.2 s, or 9600. The minimum is 2 because the window is 0 at the first
                // position, so a drop of one sample would be silent.
                const double length = std::trunc (sr / rate * duty);
                line.pulseLength = length < 2.0 ? 2 : (std::int32_t) std::min (length, maxLength);
                line.pulsePos = 0;
                line.pulsePhase = 0.0;
            }
        }

        float out = 0.0f;
        if (line.pulsePos < line.pulseLength)
        {
            const double window = 0.5 - 0.5 * (double) cosTurns ((double) line.pulsePos / line.pulseLength);
            out = (float) (sinTurns (line.pulsePhase) * window);
            line.pulsePhase += fr.frequency[i] / sr;
            ++line.pulsePos;
        }
        left[i] = right[i] = out;
    }
}

inline int modRatioIndex (float c1) noexcept
{
    // The clamp keeps the index inside the 17 ratios even if c1 strays outside 0..1. A c1 of 0.5
    // gives index 8, the ratio 2.5.
    return std::clamp (readInt (16.0f * c1), 0, 16);
}

// One sine shifts the phase of another. The shift is added only where the sine is read, so the
// stored phases advance at their plain frequencies.
VORN_INLINE void renderFm (Line& line, const SourceFrame& fr, float* left, float* right) noexcept
{
    const double invRate = 1.0 / fr.sampleRate;
    const double ratio = modRatios[modRatioIndex (fr.c1)];
    const float feedback = 2.5f * fr.c3; // radians per unit of modulator output

    for (int i = 0; i < fr.n; ++i)
    {
        // the index falls with the envelope to a quarter
        const float index = 8.0f * std::clamp (fr.character2[i], 0.0f, 1.0f) * (0.25f + 0.75f * fr.envelope[i]);
        const double f = fr.frequency[i];

        // modOut still holds the previous sample's output here, which makes the feedback one
        // sample late. Both shifts are in radians and must be scaled, as sinTurns takes turns.
        const float m = sinTurns (line.modPhase + (double) (feedback * line.modOut) * turnsPerRadian);
        const float a = sinTurns (line.phase + (double) (index * m) * turnsPerRadian);
        line.modOut = m;
        advance (line.phase, f * invRate);
        advance (line.modPhase, f * ratio * invRate);

        const float w = fr.twin[i];
        if (w > 0.0f)
        {
            // The offset goes into the carrier and, through the ratio, into the modulator, so the
            // twin keeps the same frequency ratio as the main voice.
            const double ft = f + fr.beatHz;
            const float tm = sinTurns (line.twinModPhase + (double) (feedback * line.twinModOut) * turnsPerRadian);
            const float b = sinTurns (line.twinPhase + (double) (index * tm) * turnsPerRadian);
            line.twinModOut = tm;
            advance (line.twinPhase, ft * invRate);
            advance (line.twinModPhase, ft * ratio * invRate);
            twinSplit (a, b, w, fr.split[i], left[i], right[i]);
        }
        else
        {
            left[i] = right[i] = a;
        }
    }
}

// Multiplies the carrier by a modulator that c3 fades from the line's own sine to the output of
// the line above.
VORN_INLINE void renderRing (Line& line, const SourceFrame& fr, float* left, float* right) noexcept
{
    const double invRate = 1.0 / fr.sampleRate;
    const double ratio = modRatios[modRatioIndex (fr.c1)];
    const float c3 = fr.c3;
    // One value held for the whole sub-chunk. It is limited before c3 scales it, so the blended
    // modulator stays within -1..1 for c3 in 0..1: 0.8 becomes 1.2, then 1, then 0.5 at c3 = 0.5.
    const float above = std::clamp (1.5f * fr.above, -1.0f, 1.0f) * c3;

    for (int i = 0; i < fr.n; ++i)
    {
        const float depth = fr.character2[i];
        const double f = fr.frequency[i];

        const float m = sinTurns (line.modPhase);
        const float c = sinTurns (line.phase);
        // Depth 0 leaves the plain carrier and depth 1 the pure product. At depth 0.5 with c3 = 0,
        // a modulator of -1 cancels the carrier: 0.5 - 0.5 = 0.
        const float a = c * ((1.0f - depth) + depth * (m * (1.0f - c3) + above));
        advance (line.phase, f * invRate);
        advance (line.modPhase, f * ratio * invRate);

        const float w = fr.twin[i];
        if (w > 0.0f)
        {
            const double ft = f + fr.beatHz;
            const float tm = sinTurns (line.twinModPhase);
            const float tc = sinTurns (line.twinPhase);
            const float b = tc * ((1.0f - depth) + depth * (tm * (1.0f - c3) + above));
            advance (line.twinPhase, ft * invRate);
            advance (line.twinModPhase, ft * ratio * invRate);
            twinSplit (a, b, w, fr.split[i], left[i], right[i]);
        }
        else
        {
            left[i] = right[i] = a;
        }
    }
}

// Trapezoidal state-variable band-pass coefficients for a centre frequency.
struct BandCoefs
{
    double a1, a2, a3;
};

BandCoefs bandCoefs (double hz, double k, double sr) noexcept
{
    // The tangent grows without bound toward half the sample rate; stopping at 0.45 of it holds g
    // to about 6.3.
    const double g = std::tan (3.141592653589793 * std::min (0.45 * sr, hz) / sr);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    return { a1, a2, g * a2 };
}

// Draws one random value per call, filters it and updates both states in place. The pink filter
// steps even when COLOUR is 0, so its states are current when COLOUR rises.
inline float bandVoice (float* pinkState, float* s, const BandCoefs& bc, double k, float colour, float gain, float air,
                        std::uint64_t& seed) noexcept
{
    const float w = nextBipolar (seed);
    const float sum = pinkStep (pinkState, w);
    const float x = (1.0f - colour) * w + colour * 0.275f * sum; // white at COLOUR 0, pink at 1
    const double d = (double) x - (double) s[1]; // the band-pass runs in double, only its states are float
    const double bp = bc.a1 * s[0] + bc.a2 * d;
    const double lp = s[1] + bc.a2 * s[0] + bc.a3 * d;
    s[0] = (float) (2.0 * bp - s[0]);
    s[1] = (float) (2.0 * lp - s[1]);
    // The band-pass peaks at 1/k, so the factor k brings its centre to unity before the gain. The
    // air part is the unfiltered noise.
    return (float) (k * bp * gain) + x * air;
}

VORN_INLINE void renderBand (Line& line, std::uint64_t& seed, const SourceFrame& fr, float* left, float* right) noexcept
{
    const double sr = fr.sampleRate;
    const double q = 0.7 * std::pow (571.4286, (double) fr.c1); // NARROW: 0.7 .. 400
    const double k = 1.0 / q;
    // Coefficients are worked out once per sub-chunk from the target frequency, as a tangent per
    // sample would be costly.
    const BandCoefs main = bandCoefs (fr.targetFrequency, k, sr);
    const BandCoefs twin = bandCoefs (fr.targetFrequency + fr.beatHz, k, sr);
    // A narrower band lets less noise through, so the gain grows with the square root of half the
    // sample rate over the bandwidth. At 48000 Hz, q = 10 and 1000 Hz give 0.35 x sqrt (240),
    // about 5.4; q = 400 at 110 Hz would give about 103 and is held at 40.
    const float gain = (float) std::min (40.0, 0.35 * std::sqrt (q * 0.5 * sr / std::max (20.0, fr.targetFrequency)));
    const float air = 0.3f * fr.c3;

    for (int i = 0; i < fr.n; ++i)
    {
        const float colour = fr.character2[i];
        const float a = bandVoice (line.pink, line.band, main, k, colour, gain, air, seed);
        const float w = fr.twin[i];
        if (w > 0.0f)
        {
            // The twin filters noise of its own, so the two voices differ in more than pitch. Its
            // draws happen only while it sounds.
            const float b = bandVoice (line.pinkRight, line.twinBand, twin, k, colour, gain, air, seed);
            twinSplit (a, b, w, fr.split[i], left[i], right[i]);
        }
        else
        {
            left[i] = right[i] = a;
        }
    }
}

VORN_INLINE void renderNoise (Line& line, std::uint64_t& seed, const SourceFrame& fr, float* left,
                              float* right) noexcept
{
    // Six equal steps: 0.5 gives 3, crackle. Exactly 1 would give 6, which the clamp brings back
    // to 5, velvet.
    const int kind = std::clamp ((int) std::trunc (6.0f * fr.c1), 0, 5);
    const float width = fr.c3;

    if (kind == noiseBinary)
    {
        // 3 to 23 bits, which keeps the mask index within 0..20. A c2Start of 0.5 gives 13 bits,
        // and the pattern repeats after 8191 steps.
        const int bits = readInt (20.0f * std::clamp (fr.c2Start, 0.0f, 1.0f)) + 3;
        const auto mask = (std::uint32_t) lfsrMasks[bits - 3];
        const std::uint32_t keep = (1u << bits) - 1u;
        // Eight register steps per cycle of the line's frequency, so 110 Hz makes 880 steps a
        // second.
        const double clockStep = 8.0 / fr.sampleRate;

        for (int i = 0; i < fr.n; ++i)
        {
            line.binaryClock += clockStep * fr.frequency[i];
            bool stepped = false;
            std::uint32_t bit = 0;
            // Above an eighth of the sample rate several steps fall into one sample, and the last
            // bit decides the value.
            while (line.binaryClock >= 1.0)
            {
                line.binaryClock -= 1.0;
                bit = line.lfsr & 1u;
                // With 3 bits and mask 6 the register runs 1, 6, 3, 7, 5, 4, 2 and back to 1.
                // Masking with keep drops high bits left over from a longer register.
                line.lfsr = ((line.lfsr >> 1) ^ (bit ? mask : 0u)) & keep;
                // Zero would shift to zero forever, so the register restarts at 1.
                if (line.lfsr == 0)
                    line.lfsr = 1;
                stepped = true;
            }
            if (stepped)
                line.binaryValue = bit ? 0.45f : -0.45f;

            const float l = line.binaryValue;
            // Steps the generator without using the value. Removing it would change every later
            // draw from this seed.
            nextUniform (seed);
            const float w = nextBipolar (seed);
            left[i] = l;
            // Width 0 copies the left channel; width 1 leaves only the right channel's own white
            // noise.
            right[i] = l + (0.45f * w - l) * width;
        }
        return;
    }

    const NoiseShape shape = makeNoiseShape (fr.c2Start, fr.sampleRate);
    for (int i = 0; i < fr.n; ++i)
    {
        // Left draws before right, and both draw even at width 0, so WIDTH does not alter the
        // random sequence.
        const float l = noiseSample (line, seed, kind, shape, false);
        const float r = noiseSample (line, seed, kind, shape, true);
        left[i] = l;
        right[i] = l + (r - l) * width;
    }
}

VORN_INLINE int renderParticle (Line& line, std::uint64_t& seed, const SourceFrame& fr, float* left,
                                float* right) noexcept
{
    const double sr = fr.sampleRate;
    // From 0.2 grains a second to 2000, with DENSITY dividing or multiplying by up to 8. Grain
    // length below runs from 0.5 ms to 200 ms: at 48000 Hz, 24 to 9600 samples.
    const float rate = 0.2f * std::pow (10000.0f, fr.c1) * std::exp2 (3.0f * fr.density); // grains per second
    int length = (int) std::trunc (0.5 * std::pow (400.0, (double) std::clamp (fr.c2Start, 0.0f, 1.0f)) * 0.001 * sr);
    if (length < 9)
        length = 8;
    const float c3 = std::clamp (fr.c3, 0.0f, 1.0f);
    const int scatter = readInt (8.0f * c3); // places either side of the line's own
    // overlapping grains keep the loudness of one
    const float norm = 0.7f / std::sqrt (std::max (1.0f, (float) (length * rate / sr)));
    const float spawnChance = (float) (rate / sr);

    const GrainPitch& gp = fr.grain;
    const double lockBase = getRatio (gp.ratioSet, gp.place);
    const double nyquistGuard = 0.45 * sr;
    int spawned = 0;

    for (int i = 0; i < fr.n; ++i)
    {
        // One trial per sample, so at most one grain starts in each. If no slot is free, the grain
        // is dropped and no further values are drawn for it.
        if (spawnChance > nextUniform (seed))
        {
            Grain* slot = nullptr;
            for (auto& g : line.grainSlots)
                if (! g.active)
                {
                    slot = &g;
                    break;
                }

            if (slot != nullptr)
            {
                int offset = 0;
                if (scatter > 0)
                {
                    nextUniform (seed);
                    // Taking the top half of a 64-bit product spreads 32 random bits evenly over 2
                    // x scatter + 1 places without a division. For scatter 2, the bits 0x80000000
                    // times 5 give 2, an offset of 0.
                    offset =
                        (int) (((std::uint64_t) stateBits (seed) * (std::uint64_t) (2 * scatter + 1)) >> 32) - scatter;
                }
                int place = gp.place + offset;
                if (place < 2)
                    place = 1;
                const double r = getRatio (gp.ratioSet, place);
                // Locked, an unscattered grain gets exactly the line's frequency, and one at ratio
                // 3 over a base of 2 gets 1.5 times it when the exponent is 1. The pitch is fixed
                // here for the grain's whole life.
                const double hz = gp.lock ? fr.frequency[i] * std::pow (r / lockBase, gp.exponent)
                                          : gp.rootHz * std::pow (r, gp.exponent) * gp.octaveFactor * gp.linePitch;

                // A grain too close to half the sample rate is left out: its slot stays free and
                // it is not counted.
                if (hz < nyquistGuard)
                {
                    const float pan = nextBipolar (seed) * c3;
                    // norm divides by the root of the expected overlap: 480-sample grains at 200 a
                    // second and 48000 Hz overlap twice on average, giving about 0.5.
                    const float amp = (0.55f + 0.45f * nextUniform (seed)) * norm;
                    slot->active = true;
                    slot->phase = 0.0;
                    slot->increment = hz / sr;
                    slot->position = 0;
                    slot->length = length;
                    // Panning only lowers the far ear: a pan of 0.5 gives left half the level and
                    // right all of it.
                    slot->gainLeft = amp * (pan <= 0.0f ? 1.0f : 1.0f - pan);
                    slot->gainRight = amp * (pan >= 0.0f ? 1.0f : 1.0f + pan);
                    ++spawned;
                }
            }
        }

        float l = 0.0f, r = 0.0f;
        for (auto& g : line.grainSlots)
        {
            if (! g.active)
                continue;
            // The window opens at 0, so a grain can start in the same sample it is spawned without
            // a click.
            const float window = 0.5f - 0.5f * cosTurns ((float) g.position / (float) g.length);
            const float v = sinTurns (g.phase) * window;
            l += v * g.gainLeft;
            r += v * g.gainRight;
            g.phase += g.increment;
            if (++g.position >= g.length)
                g.active = false;
        }
        left[i] = l;
        right[i] = r;
    }
    return spawned;
}

} // namespace

NoiseShape makeNoiseShape (float detail, double sampleRate) noexcept
{
    NoiseShape shape;
    shape.detail = std::clamp (detail, 0.0f, 1.0f);
    const double toneHz = 200.0 * std::pow (100.0, (double) shape.detail); // 200 Hz .. 20 kHz
    // Turns the cutoff into a smoothing step per sample: a detail of 0.5 gives 2000 Hz, about 0.23
    // at 48000 Hz.
    shape.toneCoef = (float) (1.0 - std::exp (-twoPi * std::min (0.45 * sampleRate, toneHz) / sampleRate));
    shape.eventRate = (float) (std::pow (5000.0, (double) shape.detail) / sampleRate); // 1 .. 5000 a second
    return shape;
}

float noiseSample (Line& line, std::uint64_t& seed, int kind, const NoiseShape& shape, bool right) noexcept
{
    const int ch = right ? 1 : 0;
    // Drawn for every kind, including those that ignore it, so it belongs to the random sequence
    // of crackle and velvet too.
    const float w = nextBipolar (seed);
    float x = 0.0f;

    switch (kind)
    {
        case noiseWhite:
            x = 0.6f * w;
            break;
        case noisePink:
            x = 0.11f * 1.2f * pinkStep (right ? line.pinkRight : line.pink, w);
            break;
        case noiseBrown:
            // The factor 0.998 leaks the running sum back toward 0; without it the random walk
            // could drift ever further away.
            line.brown[ch] = (line.brown[ch] + 0.03f * w) * 0.998f;
            x = 2.5f * line.brown[ch];
            break;
        case noiseCrackle:
        {
            float out = line.crackle[ch];
            if (shape.eventRate > nextUniform (seed))
            {
                const bool positive = nextCoin (seed);
                const float size = 0.35f + 0.65f * nextUniform (seed);
                // A new crack replaces the tail of the last one instead of adding to it, which
                // keeps the level at 1 or below.
                out = positive ? size : -size;
            }
            line.crackle[ch] = 0.55f * out; // each crack dies by 0.55 a sample
            return out;
        }
        case noiseVelvet:
            if (shape.eventRate > nextUniform (seed))
                return nextCoin (seed) ? 0.8f : -0.8f;
            return 0.0f;
        default:
            // Binary noise has no step here: this returns the value last held in the line.
            return line.binaryValue;
    }

    // Reached by white, pink and brown only; the other kinds return before this low-pass, so their
    // edges stay sharp.
    line.noiseTone[ch] += (x - line.noiseTone[ch]) * shape.toneCoef;
    return line.noiseTone[ch];
}

namespace
{

VORN_INLINE int sourceSamples (int source, Line& line, std::uint64_t& seed, const SourceFrame& frame, float* left,
                               float* right) noexcept
{
    switch (source)
    {
        case sourcePulse:
            renderPulse (line, seed, frame, left, right);
            return 0;
        case sourceFm:
            renderFm (line, frame, left, right);
            return 0;
        case sourceRing:
            renderRing (line, frame, left, right);
            return 0;
        case sourceBand:
            renderBand (line, seed, frame, left, right);
            return 0;
        case sourceNoise:
            renderNoise (line, seed, frame, left, right);
            return 0;
        case sourceParticle:
            return renderParticle (line, seed, frame, left, right);
        // Any number without a case of its own plays as a sine.
        default:
            renderSine (line, frame, left, right);
            return 0;
    }
}

// Must be called only after lanes::wide() has held, since a processor without AVX2 cannot run its
// instructions.
VORN_WIDE_LANES int sourceSamplesWide (int source, Line& line, std::uint64_t& seed, const SourceFrame& frame,
                                       float* left, float* right) noexcept
{
    return sourceSamples (source, line, seed, frame, left, right);
}

} // namespace

int renderSource (int source, Line& line, std::uint64_t& seed, const SourceFrame& frame, float* left,
                  float* right) noexcept
{
    // Chosen anew on each call; as both builds keep their state in the same Line and seed, a
    // switch between sub-chunks carries on from where the other left off.
    return lanes::wide() ? sourceSamplesWide (source, line, seed, frame, left, right)
                         : sourceSamples (source, line, seed, frame, left, right);
}

} // namespace vorn::sarvel
