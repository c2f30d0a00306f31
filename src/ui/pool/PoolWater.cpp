/*
 * Computes the water image on the processor, cell by cell, from the engine's meters, the palette
 * and the planes of the pool. lineRecords first turns each sounding line into a table along the
 * radius; render then makes two passes over the grid. The first sums tables, plane waves and the
 * height plane into relief and tint, and the second lights that relief and writes pixels. The
 * passes can't be merged as they stand, because a pixel's slope needs finished relief in the rows
 * above and below. The grain's seed is carried over from one render to the next.
 */
#include "ui/pool/Pool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace vorn::sarvel::ui
{

namespace
{

constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr int N = Pool::gridSize;
constexpr int R = Pool::LineRecord::size;

struct Rgb
{
    float r, g, b;

    Rgb operator+ (Rgb o) const noexcept { return { r + o.r, g + o.g, b + o.b }; }
    Rgb operator- (Rgb o) const noexcept { return { r - o.r, g - o.g, b - o.b }; }
    Rgb operator* (float k) const noexcept { return { r * k, g * k, b * k }; }
};

// The water's colours on the dark skins and on VORN's light paper.
struct WaterColours
{
    Rgb highlight, body, deep, sheen, veil;
};

constexpr WaterColours darkWater{ { 0.085f, 0.36f, 0.285f },
                                  { 0.02f, 0.105f, 0.083f },
                                  { 0.004f, 0.02f, 0.017f },
                                  { 0.85f, 0.925f, 0.895f },
                                  { 0.90f, 0.965f, 0.94f } };
constexpr WaterColours lightWater{ { 0.30f, 0.15f, 0.09f },
                                   { 0.095f, 0.088f, 0.078f },
                                   { 0.03f, 0.028f, 0.025f },
                                   { 0.88f, 0.86f, 0.82f },
                                   { 0.93f, 0.92f, 0.90f } };

inline float clamp01 (float x) noexcept
{
    return std::min (std::max (x, 0.0f), 1.0f);
}

inline float bitsToFloat (std::int32_t bits) noexcept
{
    float f;
    std::memcpy (&f, &bits, sizeof f);
    return f;
}

inline std::int32_t floatToBits (float f) noexcept
{
    std::int32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}

// The pixel loop's functions, branch-free so that it runs four pixels at a time, each within about 3e-7 of
// the library's. Adding and taking away 1.5 x 2^23 rounds to the nearest whole number.
inline float nearestWhole (float x) noexcept
{
    // Valid for |x| below 2^22, with halves going to the even number. It relies on the two
    // operations being done in order: a compiler mode that reorders float arithmetic could reduce
    // it to x.
    return (x + 12582912.0f) - 12582912.0f;
}

// 2^x for x clamped to -126..126.
inline float exp2Approx (float x) noexcept
{
    // The clamp keeps the exponent field built below within 1 to 253, so the result is a normal
    // number and never infinity.
    x = std::min (std::max (x, -126.0f), 126.0f);
    const float whole = nearestWhole (x);
    const float f = (x - whole) * 0.693147181f; // |f| <= ln 2 / 2
    const float p =
        1.0f +
        f * (1.0f + f * (0.5f + f * (1.0f / 6.0f + f * (1.0f / 24.0f + f * (1.0f / 120.0f + f * (1.0f / 720.0f))))));
    // The whole part goes straight into the exponent bits. For x = 3.25, whole is 3 and f is
    // 0.1733, so p = 1.1892 is scaled by 8 to 9.514.
    return p * bitsToFloat (((std::int32_t) whole + 127) << 23);
}

inline float expApprox (float x) noexcept
{
    return exp2Approx (1.44269504f * x);
}

// log2 x for x > 0: the exponent, and the mantissa's logarithm from its series in (m - 1) / (m + 1).
inline float log2Approx (float x) noexcept
{
    const std::int32_t bits = floatToBits (x);
    // A mantissa above sqrt 2 is halved and the exponent raised by one, which keeps m near 1,
    // where the short series is accurate. For x = 12 the mantissa 1.5 becomes m = 0.75 with e = 4,
    // and 4 - 0.415 = 3.585. Zero and denormals don't fit this scheme, so callers keep x well
    // above them.
    const bool high = (bits & 0x7FFFFF) > 0x3504F3; // mantissa above sqrt 2
    const float m = bitsToFloat ((bits & 0x7FFFFF) | (high ? 0x3F000000 : 0x3F800000));
    const float e = (float) (((bits >> 23) & 0xFF) - (high ? 126 : 127));
    const float s = (m - 1.0f) / (m + 1.0f), s2 = s * s;
    const float ln = 2.0f * s * (1.0f + s2 * (1.0f / 3.0f + s2 * (0.2f + s2 * (1.0f / 7.0f + s2 * (1.0f / 9.0f)))));
    return e + 1.44269504f * ln;
}

inline float tanhApprox (float x) noexcept
{
    // Uses tanh x = 1 - 2 / (e^2x + 1). The clamp inside exp2Approx makes large inputs settle at 1
    // or -1 instead of overflowing.
    return 1.0f - 2.0f / (exp2Approx (2.88539008f * x) + 1.0f);
}

// cos and sin of q whole turns: the nearest quarter turn, then the series over the rest (at most pi / 4).
inline void sinCosTurns (float q, float& cosine, float& sine) noexcept
{
    const float quarters = nearestWhole (4.0f * q);
    const float a = (4.0f * q - quarters) * 1.57079633f;
    const float a2 = a * a;
    const float s = a * (1.0f - a2 / 6.0f * (1.0f - a2 / 20.0f * (1.0f - a2 / 42.0f * (1.0f - a2 / 72.0f))));
    const float c = 1.0f - a2 / 2.0f * (1.0f - a2 / 12.0f * (1.0f - a2 / 30.0f * (1.0f - a2 / 56.0f)));
    // The mask also maps negative quarters correctly, as -1 & 3 is 3. For q = 0.3 the nearest
    // quarter is 1 and a is 0.314, so cosine is -s = -0.309 and sine is c = 0.951.
    const int quadrant = (int) quarters & 3;
    cosine = quadrant == 0 ? c : quadrant == 1 ? -s : quadrant == 2 ? -c : s;
    sine = quadrant == 0 ? s : quadrant == 1 ? c : quadrant == 2 ? -s : -c;
}

// 1 / sqrt x for x >= 1: the halved exponent, then three Newton steps (the library's square root would
// keep the pixel loop from running in parallel, as it may set errno).
inline float inverseSqrt (float x) noexcept
{
    float y = bitsToFloat (0x5F375A86 - (floatToBits (x) >> 1));
    for (int i = 0; i < 3; ++i)
        y *= 1.5f - 0.5f * x * y * y;
    return y;
}

// The run [from, to) of cells of one row within [first, last) that pass; the disc makes it one run.
template <typename Test> std::pair<int, int> span (const float* row, int first, int last, Test test) noexcept
{
    // Only the two ends are tested, so a failing cell in the middle would stay in the run. If no
    // cell passes, both ends equal last, and callers that fill up to from and on from to still
    // cover the whole row.
    int from = first;
    while (from < last && ! test (row[from]))
        ++from;
    int to = last;
    while (to > from && ! test (row[to - 1]))
        --to;
    return { from, to };
}

inline float meter (const std::atomic<float>& m) noexcept
{
    return m.load (std::memory_order_relaxed);
}

// The three travelling plane waves as sin (a + b) = sin a cos b + cos a sin b, a from the column and b from
// the row, so no cell calls sin or cos.
struct PlaneWaves
{
    // Building the tables costs sines and cosines for 3 x N columns and 3 x N rows instead of for
    // each of the N x N cells.
    float sinColumn[3][N], cosColumn[3][N], sinRow[3][N], cosRow[3][N];

    explicit PlaneWaves (float flowPhase) noexcept
    {
        static constexpr float strength[3] = { 1.6f * pi, 2.5f * pi, 3.4f * pi };
        static constexpr float direction[3] = { 0.0f, 2.1f, 4.2f };
        static constexpr float turning[3] = { 0.025f, 0.042f, 0.059f };
        static constexpr float speed[3] = { 0.9f, 1.25f, 1.6f };
        for (int w = 0; w < 3; ++w)
        {
            const float alpha = direction[w] + turning[w] * flowPhase;
            const float kx = strength[w] * std::cos (alpha), ky = strength[w] * std::sin (alpha);
            for (int i = 0; i < N; ++i)
            {
                // The cell's centre in -1 to 1 across the grid. Time enters only the column's
                // angle, which is enough to move the whole wave since a and b are added.
                const float at = 2.0f * ((float) i + 0.5f) / (float) N - 1.0f;
                const float a = kx * at - speed[w] * flowPhase;
                const float b = ky * at;
                sinColumn[w][i] = std::sin (a);
                cosColumn[w][i] = std::cos (a);
                sinRow[w][i] = std::sin (b);
                cosRow[w][i] = std::cos (b);
            }
        }
    }

    // wave 1 + wave 2 / 2 + wave 3 / 3 at the cell.
    float at (int row, int column) const noexcept
    {
        const auto wave = [&] (int w)
        { return sinColumn[w][column] * cosRow[w][row] + cosColumn[w][column] * sinRow[w][row]; };
        return wave (0) + 0.5f * wave (1) + wave (2) / 3.0f;
    }
};

} // namespace

// Packs the lines loud enough to show at the front of records and returns how many there are;
// entries from that count on are left unset and must not be read. Index j of a table stands for
// radius j / (R - 1), from the centre to the rim.
int Pool::lineRecords (LineRecord (&records)[numLines]) const
{
    const auto& m = processor.engine.meters;
    const auto& palette = getPalette (currentSkin());
    const auto live = [this] (int index) { return processor.raw[(size_t) index]->load (std::memory_order_relaxed); };
    const int ratioSet = readInt (live (ratio_set));
    const bool harmonic = ratioSet >= 0 && ratioSet <= 3;
    const float D = meter (m.distance);
    const float t = (float) time;

    int count = 0;
    for (int i = 0; i < numLines; ++i)
    {
        const float amp = meter (m.lines[i].envelope) * live (lineIndex (i, LineParam::level));
        // Written as a negation so that a NaN amplitude is skipped too.
        if (! (amp >= 0.002f))
            continue;

        const float hz = meter (m.lines[i].hz);
        // Ripples grow by 1.5 per octave above 20 Hz: 160 Hz is three octaves up and gives e = 6,
        // so k = 12 pi. The cap of 13 is reached near 4.06 kHz, beyond which the rings get no
        // finer.
        const float e = hz > 20.0f ? 1.5f + 1.5f * std::log2 (hz / 20.0f) : 1.5f;
        const float k = e < 13.0f ? twoPi * e : 26.0f * pi;

        const float beatHz = meter (m.lines[i].beatHz);
        // Up to 12 Hz the beat swings the amplitude between 1 and -0.1, so the line briefly
        // inverts at the bottom of the swing; faster beats get a steady 0.75. A missing or NaN
        // beat leaves it at 1.
        const float beat = ! (beatHz > 0.0f) ? 1.0f
                           : beatHz > 12.0f  ? 0.75f
                                             : 0.45f + 0.55f * std::cos (twoPi * beatHz * t);

        auto& record = records[count++];
        record.amplitude = beat * std::sqrt (amp) * (0.5f + 0.7f * lineLevels[i]) * (1.0f - 0.45f * D);
        const int place = readInt (live (lineIndex (i, LineParam::ratio)));
        // Mode is the number of lobes round the centre and later indexes the cosines and sines
        // planes, so it must stay in 0 to 6. The second + 7 and % 7 handle C++'s negative
        // remainders: place 0 in a harmonic set gives -1, then 6.
        if (readBool (live (lineIndex (i, LineParam::lock))))
            record.mode = 0;
        else
            record.mode = (((harmonic ? place - 1 : i + place) % 7) + 7) % 7;
        record.colour = lineColour (palette, i);
        // Lines B, D and F of the inharmonic sets turn against the others, and less.
        const float sense = harmonic || (i % 2) == 0 ? 1.0f : -0.8f;

        for (int j = 0; j < R; ++j)
        {
            const float x = (float) j / (float) (R - 1);
            // Since turn is subtracted from the phase, crests travel outward as it grows.
            record.profile[j] =
                std::cos (k * x - turn[i]) * (1.0f - 0.4f * x) * (0.35f + 0.65f * std::sqrt (x + 0.02f));
            // The swirl term is strongest at the centre and 0 at the rim, which bends the lobes
            // into spirals. Multiplying by the mode turns an angle of rotation into a phase of a
            // pattern with that many lobes.
            const float theta =
                (float) record.mode * (sense * (swirl * (1.0f - x) * (1.0f - x) + swirlPhase) + drift[i]);
            record.cosTheta[j] = std::cos (theta);
            record.sinTheta[j] = std::sin (theta);
        }
    }
    return count;
}

// Redraws the whole water image from the current state. Meters are read with relaxed loads, each
// value on its own, so two of them may come from slightly different moments.
void Pool::render()
{
    const auto& m = processor.engine.meters;
    const auto& palette = getPalette (currentSkin());
    const auto& colours = palette.dark ? darkWater : lightWater;

    const float t = (float) time;
    const float L = outLevel;
    const float D = meter (m.distance);
    const float T = meter (m.tarnish);
    const float sub = clamp01 (2.5f * meter (m.subPeak));
    const float haze = clamp01 (6.0f * meter (m.airPeak) + 0.8f * T);
    const bool still = m.still.load (std::memory_order_relaxed);

    // About 37 kB on the stack: the render allocates nothing.
    LineRecord records[numLines];
    const int recordCount = lineRecords (records);
    const PlaneWaves waves (flowPhase);

    // The __restrict pointers promise that the planes don't overlap, which lets the loops run in
    // parallel; making two of them share storage would break the result.
    const float* __restrict radiusPlane = radius.data();
    const float* __restrict heightPlane = height.data();
    float* __restrict reliefPlane = relief.data();
    float* __restrict tintRPlane = tintR.data();
    float* __restrict tintGPlane = tintG.data();
    float* __restrict tintBPlane = tintB.data();

    // Relief and tint of every cell of the disc, a row at a time.
    {
        const float lineGain = 1.0f + 0.18f * std::sin (glowPhase);
        const float waveGain = 0.55f * (0.16f + 0.7f * sub + 0.35f * L) * (1.0f - 0.4f * D);
        const float swell = 0.35f * sub * std::sin (2.1f * t);
        const float twist = 0.012f + 0.01f * swirl;
        const float cos3 = std::cos (3.0f * swirlPhase), sin3 = std::sin (3.0f * swirlPhase);
        const float* __restrict cos3Plane = cosines[3].data();
        const float* __restrict sin3Plane = sines[3].data();

        // Scratch for one row, valid only between from and to. Separate arrays rather than a
        // struct per cell keep each quantity contiguous for the inner loops.
        alignas (16) float V[N], frac[N], lobeWeight[N], sum[N], energy[N], er[N], eg[N], eb[N];
        alignas (16) int index[N];
        for (int row = 0; row < N; ++row)
        {
            const int base = row * N;
            // The limit lies a little past the rim at 1, because shading an edge pixel reads the
            // relief of neighbours outside it. Cells further out get 0, while their tint is left
            // as it was, since shading doesn't reach them.
            const auto [from, to] = span (radiusPlane + base, 0, N, [] (float r) { return r <= 1.02f; });
            std::fill (reliefPlane + base, reliefPlane + base + from, 0.0f);
            std::fill (reliefPlane + base + to, reliefPlane + base + N, 0.0f);
            if (from >= to)
                continue;

            for (int c = from; c < to; ++c)
            {
                const int i = base + c;
                const float r = radiusPlane[i];
                V[c] = waves.at (row, c);
                // The radius used for the lookup is bent by the waves, the height plane and a
                // threefold pattern turning with swirlPhase, so rings wobble instead of being
                // exact circles.
                const float u = r + 0.035f * V[c] + 0.05f * heightPlane[i] +
                                twist * r * (cos3Plane[i] * cos3 + sin3Plane[i] * sin3);
                // The factor 511 has to equal R - 1. Capping j at R - 2 keeps profile[j + 1]
                // inside the table; at the outer end f = 511 gives frac = 1, which lands exactly
                // on the last sample.
                const float f = std::min (std::max (511.0f * u, 0.0f), 511.0f);
                const int j = std::min ((int) f, R - 2);
                index[c] = j;
                frac[c] = f - (float) j;
                // Lobes fade out within r < 0.2, since all angles meet at the centre and a lobed
                // pattern would form a sharp star there.
                lobeWeight[c] = std::min (5.0f * r, 1.0f);
                sum[c] = energy[c] = er[c] = eg[c] = eb[c] = 0.0f;
            }

            for (int k = 0; k < recordCount; ++k)
            {
                const auto& rec = records[k];
                const float* __restrict profile = rec.profile;
                const float A = rec.amplitude;
                const float cr = rec.colour.r, cg = rec.colour.g, cb = rec.colour.b;
                // The signed sum gives the relief, where lines may cancel, while squares weight
                // the colours, so a line tints the water in its troughs as much as on its crests.
                const auto add = [&] (int c, float value)
                {
                    const float v2 = value * value;
                    sum[c] += value;
                    energy[c] += v2;
                    er[c] += v2 * cr;
                    eg[c] += v2 * cg;
                    eb[c] += v2 * cb;
                };
                // The ring-shaped case has its own loop, which saves the lobe lookups and keeps
                // the test out of the cell loop.
                if (rec.mode == 0)
                    for (int c = from; c < to; ++c)
                    {
                        const int j = index[c];
                        add (c, A * (profile[j] + (profile[j + 1] - profile[j]) * frac[c]));
                    }
                else
                {
                    const float* __restrict cm = cosines[(size_t) rec.mode].data() + base;
                    const float* __restrict sm = sines[(size_t) rec.mode].data() + base;
                    const float* __restrict cosTheta = rec.cosTheta;
                    const float* __restrict sinTheta = rec.sinTheta;
                    for (int c = from; c < to; ++c)
                    {
                        const int j = index[c];
                        const float P = profile[j] + (profile[j + 1] - profile[j]) * frac[c];
                        // By the cosine of a difference this is the lobe pattern turned by theta
                        // at this radius, without calling cos for the cell.
                        const float lobe = cm[c] * cosTheta[j] + sm[c] * sinTheta[j];
                        add (c, A * P * (1.0f + lobeWeight[c] * (lobe - 1.0f)));
                    }
                }
            }

            for (int c = from; c < to; ++c)
            {
                const int i = base + c;
                const float r = radiusPlane[i];
                // The swell lifts the middle and falls to 0 at the rim, where r * r is 1.
                reliefPlane[i] = lineGain * sum[c] + waveGain * V[c] + heightPlane[i] + swell * (1.0f - r * r);
                // The 0.02 makes the tint an average of line colours that fades when the water is
                // quiet: a single line with value 0.2 has energy 0.04 and gives 0.04 / 0.06, two
                // thirds of its colour.
                const float norm = 1.0f / (energy[c] + 0.02f);
                const float scale = energy[c] > 1.0e-9f ? norm : 0.0f;
                tintRPlane[i] = er[c] * scale;
                tintGPlane[i] = eg[c] * scale;
                tintBPlane[i] = eb[c] * scale;
            }
        }
    }

    // Values of the whole frame.
    const float s1 = 0.5f + 0.5f * std::sin (0.037f * t + 1.3f);
    // At this rate the drift towards hue takes about 63 seconds to come and go.
    const float s2 = 0.5f + 0.5f * std::sin (0.1f * t);
    const Rgb hue{ 0.06f + 0.2f * s1, 0.16f - 0.06f * s1, 0.42f - 0.02f * s1 };
    const Rgb highlight = colours.highlight + (hue - colours.highlight) * (0.85f * s2);
    const Rgb body = colours.body + (hue * 0.35f - colours.body) * (0.8f * s2);
    const Rgb sheen = colours.sheen + (Rgb{ 0.55f, 0.57f, 0.55f } - colours.sheen) * (0.6f * T);
    const Rgb deep = colours.deep;
    const Rgb veil = colours.veil;
    const float veiling = still ? 0.16f : 0.0f;
    const float drive = 0.55f + 0.9f * L + 1.4f * flash;
    const float normalGain = 2.4f * drive;
    const float glow = drive * (0.8f + 0.45f * (0.5f + 0.5f * std::sin (glowPhase)));
    const float clarity = (1.0f + 0.6f * flash) * (1.0f - 0.35f * T) * (1.0f - 0.45f * D);
    // Distance widens the highlight: the exponent falls from 76 at D = 0 to 34 at D = 1.
    const float exponent = 6.0f + 70.0f * (1.0f - 0.6f * D);
    const Rgb light1{ 0.30945304f, 0.337585121f, 0.88897413f };
    Rgb light2{ 0.67f * std::cos (shimmerPhase + 4.04f), 0.67f * std::sin (shimmerPhase + 4.04f), 1.74f };
    // The second light circles with shimmerPhase and is brought to unit length, so its dot product
    // with the normal stays at most 1, as the power below needs. light1 already has unit length.
    light2 = light2 * (1.0f / std::sqrt (light2.r * light2.r + light2.g * light2.g + light2.b * light2.b));
    const float p0 = 0.03f * t + 0.15f * std::sin (0.5f * glowPhase);
    const Rgb accent{ palette.accent.getFloatRed(), palette.accent.getFloatGreen(), palette.accent.getFloatBlue() };
    const float dim = 1.0f - 0.3f * D;
    // The sheen's three cosines come from one angle: cos (phi - d) = cos phi cos d + sin phi sin d.
    const float cos21 = std::cos (2.1f), sin21 = std::sin (2.1f), cos42 = std::cos (4.2f), sin42 = std::sin (4.2f);

    const float* __restrict inkRPlane = inkR.data();
    const float* __restrict inkGPlane = inkG.data();
    const float* __restrict inkBPlane = inkB.data();
    juce::uint32 seed = renderSeed;
    alignas (16) float grain[N];

    // The rows are written as packed 32-bit words, so water must be an ARGB image with four bytes
    // per pixel. Write-only access gives no promise about old contents, which is why both ends of
    // a row are filled as well.
    const juce::Image::BitmapData bitmap (water, juce::Image::BitmapData::writeOnly);
    for (int row = 0; row < N; ++row)
    {
        auto* __restrict out = reinterpret_cast<juce::uint32*> (bitmap.getLinePointer (row));
        const int base = row * N;
        // Coverage is above 0 inside r < 1; the outer rows and columns stay transparent.
        const auto [from, to] = row == 0 || row == N - 1 ? std::pair<int, int> (1, 1)
                                                         : span (radiusPlane + base, 1, N - 1,
                                                                 [] (float r) { return 128.0f * (1.0f - r) > 0.0f; });
        std::fill (out, out + from, 0u);
        std::fill (out + to, out + N, 0u);
        if (from >= to)
            continue;

        // The grain's generator runs pixel by pixel, so it draws ahead here and the pixel loop stays parallel.
        for (int c = from; c < to; ++c)
        {
            grain[c] = 1.0f;
            // Without haze the factor stays 1 and the seed doesn't move. At haze 1 it lies between
            // 0.825 and 1.175; taking the top 24 bits lets the integer convert to float exactly.
            if (haze > 0.0f)
            {
                seed = seed * 1664525u + 1013904223u;
                grain[c] = 1.0f + 0.35f * haze * ((float) (seed >> 8) / 16777216.0f - 0.5f);
            }
        }

        for (int c = from; c < to; ++c)
        {
            const int i = base + c;
            const float r = radiusPlane[i];
            const float coverage = clamp01 (128.0f * (1.0f - r));

            const float hc = reliefPlane[i];
            // These four reads are the reason the border rows and columns are left out: there an
            // index would leave the plane or wrap into the next row.
            const float hl = reliefPlane[i - 1], hr = reliefPlane[i + 1];
            const float ha = reliefPlane[i - N], hb = reliefPlane[i + N];
            // Flat water gives the normal (0, 0, 1) and slope 0. An nx0 of -1 with ny0 = 0 gives
            // norm 0.707 and slope 0.293. The added 1 also meets inverseSqrt's condition that x be
            // at least 1.
            const float nx0 = -normalGain * (hr - hl), ny0 = -normalGain * (hb - ha);
            const float norm = inverseSqrt (nx0 * nx0 + ny0 * ny0 + 1.0f);
            const float nx = nx0 * norm, ny = ny0 * norm, nz = norm;
            const float slope = 1.0f - nz;
            const float d1 = std::max (nx * light1.r + ny * light1.g + nz * light1.b, 0.0f);
            const float lit = nx * light2.r + ny * light2.g + nz * light2.b;
            // lit to the power of exponent, computed for all pixels and then dropped where lit
            // isn't positive, which avoids a branch. The floor of 1e-30 keeps the logarithm's
            // argument valid.
            const float shine = exp2Approx (exponent * log2Approx (std::max (lit, 1.0e-30f)));
            const float specular = lit > 0.0f ? shine : 0.0f;
            const float lap = hl + hr + ha + hb - 4.0f * hc;
            // The Laplacian is negative on crests, so glint drops below 1 there and stays 1 in
            // troughs. A lap of -0.2 gives 0.368, and (1 - 0.368) squared is about 0.4 in the glow
            // term.
            const float glint = expApprox (5.0f * std::min (lap, 0.0f));

            // Still water at height 0 gets 0.45 of the way from deep to body; tanh flattens the
            // ends so tall waves don't blow out.
            const float b = clamp01 (0.45f + 0.6f * tanhApprox (1.2f * hc));
            Rgb W = deep + (body - deep) * b;

            // With no tint (tau 0) or no ink (k 0) the blends below leave their colours as they are.
            const Rgb tint{ tintRPlane[i], tintGPlane[i], tintBPlane[i] };
            // tau is the tint's strength and tintShade its hue alone, with channels summing to 1
            // while the tint's own sum is below 1. Splitting them lets a faint tint keep its hue
            // but blend in weakly.
            const float tau = std::min (tint.r + tint.g + tint.b, 1.0f);
            const float inverseTau = 1.0f / std::max (tau, 1.0e-30f);
            const Rgb tintShade = tint * (tau > 0.0f ? inverseTau : 0.0f);
            Rgb LL = accent + (tintShade - accent) * (0.85f * tau);

            const Rgb ink{ inkRPlane[i], inkGPlane[i], inkBPlane[i] };
            const float sigma = ink.r + ink.g + ink.b;
            const float k = std::max (std::min (0.6f * sigma, 1.0f), 0.0f);
            const Rgb inkShade = ink * (1.6f / std::max (sigma, 0.0001f));
            // For the light colour the ink goes over the tint; for the water's body the tint comes
            // last. Each blend works on the result of the one before, so their order affects the
            // colour.
            LL = LL + (inkShade - LL) * (0.8f * k);
            W = W + (inkShade * 0.16f - W) * (0.75f * k);
            W = W + (tintShade * 0.14f - W) * (0.7f * tau);

            const float d2 = d1 * d1;
            const float f = clamp01 (0.5f * glow * d2 * d2 + 0.3f * slope);
            const Rgb B = W + (highlight + (LL * 0.5f - highlight) * 0.75f - W) * f;

            const float unglint = 1.0f - glint;
            const float G = glow * (0.55f * unglint * unglint + 0.25f * std::max (hc - 0.6f, 0.0f) + 0.12f * k);

            float cp, sp;
            // The phase is in whole turns, so a rise of hc by 1 runs 0.9 of the way round the
            // colour wheel.
            sinCosTurns (0.9f * hc + p0 + 2.2f * slope + 0.25f * r, cp, sp);
            const Rgb wheel{ 0.5f + 0.5f * cp, 0.5f + 0.5f * (cp * cos21 + sp * sin21),
                             0.5f + 0.5f * (cp * cos42 + sp * sin42) };
            const Rgb I = sheen + (wheel - sheen) * (0.45f + 0.3f * slope);
            const float S = clarity * (1.1f * specular + 0.16f * slope);

            const float r2 = r * r;
            // The sixth power darkens only near the rim: at r = 0.5 less than 1 % is lost, at r =
            // 1 it is 55 %.
            Rgb colour = (B + LL * G + I * S) * ((1.0f - 0.55f * r2 * r2 * r2) * dim * grain[c]);
            colour = colour + (veil - colour) * veiling;

            // Channels are premultiplied: each is scaled by coverage and capped at the alpha
            // value. At r = 0.998 coverage is 0.256, so alpha is 65 and no channel exceeds it.
            const float full = 255.0f * coverage;
            const auto channel = [full] (float x)
            { return (juce::uint32) (int) std::min (std::max (full * x, 0.0f), full); };
            out[c] = ((juce::uint32) (int) full << 24) | (channel (colour.r) << 16) | (channel (colour.g) << 8) |
                     channel (colour.b);
        }
    }
    // Stored so that the next render continues the sequence instead of repeating the same grain.
    renderSeed = seed;
}

} // namespace vorn::sarvel::ui
