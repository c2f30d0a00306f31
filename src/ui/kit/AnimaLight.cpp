/*
 * Draws lines of light by adding them up in a float buffer, and holds the flicker state and the
 * text plate that go with them. A frame of Light is begin(), then line() for every stroke, then
 * show(), which converts the buffer to premultiplied pixels and composites them. Two rectangles
 * limit the work: the dirty one bounds what line() touched since begin(), the shown one bounds the
 * light still in the image from the last show(). Faults runs beside it: update() moves its state
 * on once a frame and paintOver() draws bars from that state.
 */
#include "ui/kit/AnimaLight.h"

#include "ui/kit/Skins.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorn::anima
{

// Scrambles n with wrapping unsigned arithmetic, so the same n gives the same value. The low 24
// bits fit a float exactly, which keeps the result below 1: the largest is 16777215 / 16777216.
float hash (std::uint32_t n) noexcept
{
    n = (n ^ (n >> 13)) * 1274126177u;
    return (float) ((n ^ (n >> 16)) & 0xFFFFFFu) / 16777216.0f;
}

namespace
{
bool allFinite (std::initializer_list<float> values) noexcept
{
    return std::all_of (values.begin(), values.end(), [] (float v) { return std::isfinite (v); });
}

// A light value 0..1 to a byte, truncated; anything not above 0 (NaN included) is 0. Written as selects,
// so that the row loops below vectorise.
inline juce::uint32 toByte (float v) noexcept
{
    v = 0.0f < v ? v : 0.0f;
    v = v < 1.0f ? v : 1.0f;
    return (juce::uint32) (int) (v * 255.0f);
}

// Nothing is masked, so the four values must already be 0..255, as toByte gives them. A larger one
// would spill into the next channel.
inline juce::uint32 pack (juce::uint32 a, juce::uint32 r, juce::uint32 g, juce::uint32 b) noexcept
{
    return (a << (8 * juce::PixelARGB::indexA)) | (r << (8 * juce::PixelARGB::indexR)) |
           (g << (8 * juce::PixelARGB::indexG)) | (b << (8 * juce::PixelARGB::indexB));
}

// Converts n pixels of light to premultiplied ARGB: no branch per pixel, a dark pixel is a select to 0.
template <bool tint, bool coverage>
void convert (const float* __restrict src, juce::uint32* __restrict out, int n, float cr, float cg, float cb) noexcept
{
    // Without coverage, alpha is the brightest colour channel; with it, alpha is the light summed
    // in A. With tint, the colour is the given one scaled by that alpha. The index is shared by
    // both loops: for n = 10 the SSE loop does 8 pixels and the scalar loop the last 2.
    int i = 0;
#if defined(__SSE2__) && ! JUCE_BIG_ENDIAN
    // Four pixels at a time. The min and max below keep the scalar selects' operand order, so NaN goes
    // the same way: _mm_min_ps (x, y) is x < y ? x : y, _mm_max_ps (x, y) is x > y ? x : y.
    static_assert (juce::PixelARGB::indexA == 3 && juce::PixelARGB::indexR == 2 && juce::PixelARGB::indexB == 0);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f), full = _mm_set1_ps (255.0f);
    const __m128 least = _mm_set1_ps (0.002f), tiny = _mm_set1_ps (0.0001f), most = _mm_set1_ps (10000.0f);
    const __m128 vr = _mm_set1_ps (cr), vg = _mm_set1_ps (cg), vb = _mm_set1_ps (cb);
    auto bytes = [&] (__m128 v)
    { return _mm_cvttps_epi32 (_mm_mul_ps (_mm_min_ps (_mm_max_ps (v, zero), one), full)); };
    auto cap = [&] (__m128 v) { return _mm_min_ps (one, v); }; // 1 < v ? 1 : v
    for (; i + 4 <= n; i += 4)
    {
        __m128 R = _mm_loadu_ps (src + 4 * i), G = _mm_loadu_ps (src + 4 * i + 4), B = _mm_loadu_ps (src + 4 * i + 8),
               A = _mm_loadu_ps (src + 4 * i + 12);
        // Turns four RGBA pixels into one register per channel. The loads are unaligned because a
        // row may start at any lit column.
        _MM_TRANSPOSE4_PS (R, G, B, A);
        __m128 lit = _mm_cmpgt_ps (A, least);
        // Dark pixels are written as 0 and not skipped: show() does not clear the lit rectangle
        // first, so old light would stay.
        if (_mm_movemask_ps (lit) == 0)
        {
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + i), _mm_setzero_si128());
            continue;
        }
        __m128 a, r, g, b;
        if constexpr (! coverage)
        {
            const __m128 r1 = cap (R), g1 = cap (G), b1 = cap (B);
            // The operands are in this order to pick the same value as the scalar selects below.
            const __m128 u = _mm_max_ps (b1, _mm_max_ps (g1, r1));
            // A alone is not enough here: a pixel with summed A but no colour counts as dark.
            lit = _mm_and_ps (lit, _mm_cmpgt_ps (u, least));
            a = u;
            if constexpr (tint)
            {
                r = _mm_mul_ps (u, vr);
                g = _mm_mul_ps (u, vg);
                b = _mm_mul_ps (u, vb);
            }
            else
            {
                r = r1;
                g = g1;
                b = b1;
            }
        }
        else
        {
            a = cap (A);
            if constexpr (tint)
            {
                r = _mm_mul_ps (a, vr);
                g = _mm_mul_ps (a, vg);
                b = _mm_mul_ps (a, vb);
            }
            else
            {
                const __m128 small = _mm_cmple_ps (A, tiny);
                // Selects by mask: 10000 where A is tiny, 1 / A elsewhere. A division by zero may
                // happen in the lane, but its result is masked away.
                const __m128 inv = _mm_or_ps (_mm_and_ps (small, most), _mm_andnot_ps (small, _mm_div_ps (one, A)));
                // Dividing by A takes the weight back out of the colour, and multiplying by the
                // capped alpha premultiplies it. With R = 1 and A = 2 the colour is 0.5 and alpha
                // 1, so overlapping strokes keep their hue. The cap keeps a channel from exceeding
                // alpha.
                r = _mm_mul_ps (a, cap (_mm_mul_ps (R, inv)));
                g = _mm_mul_ps (a, cap (_mm_mul_ps (G, inv)));
                b = _mm_mul_ps (a, cap (_mm_mul_ps (B, inv)));
            }
        }
        const __m128i value =
            _mm_or_si128 (_mm_or_si128 (_mm_slli_epi32 (bytes (a), 24), _mm_slli_epi32 (bytes (r), 16)),
                          _mm_or_si128 (_mm_slli_epi32 (bytes (g), 8), bytes (b)));
        // The mask is all ones or all zeros per pixel, so this is the select to transparent.
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + i), _mm_and_si128 (value, _mm_castps_si128 (lit)));
    }
#endif
    // Finishes the row, or does all of it without SSE2. Its arithmetic must match the loop above,
    // or the last pixels of a row would differ from the rest.
    for (; i < n; ++i)
    {
        const float R = src[4 * i], G = src[4 * i + 1], B = src[4 * i + 2], A = src[4 * i + 3];
        bool lit = A > 0.002f;
        juce::uint32 value;
        if constexpr (! coverage)
        {
            const float r1 = 1.0f < R ? 1.0f : R, g1 = 1.0f < G ? 1.0f : G, b1 = 1.0f < B ? 1.0f : B;
            float u = r1; // the first of the brightest, as std::max of a list picks it
            u = u < g1 ? g1 : u;
            u = u < b1 ? b1 : u;
            lit = lit && u > 0.002f;
            if constexpr (tint)
                value = pack (toByte (u), toByte (u * cr), toByte (u * cg), toByte (u * cb));
            else
                value = pack (toByte (u), toByte (r1), toByte (g1), toByte (b1));
        }
        else
        {
            const float F = 1.0f < A ? 1.0f : A;
            if constexpr (tint)
                value = pack (toByte (F), toByte (F * cr), toByte (F * cg), toByte (F * cb));
            else
            {
                const float inv = A <= 0.0001f ? 10000.0f : 1.0f / A;
                const float r = R * inv, g = G * inv, b = B * inv;
                value = pack (toByte (F), toByte (F * (1.0f < r ? 1.0f : r)), toByte (F * (1.0f < g ? 1.0f : g)),
                              toByte (F * (1.0f < b ? 1.0f : b)));
            }
        }
        out[i] = lit ? value : 0u;
    }
}

// Walks a line along its longer axis p (the other is q): every whole p from ceil(ps) up to below ceil(pe),
// within 0..pLimit - 1, samples q and hands the two neighbouring pixels their shares. The bounds are taken
// in floating point before any conversion, so far-off ends never reach an int.
template <typename Put> void walk (float ps, float qs, float pe, float qe, int pLimit, int qLimit, Put&& put)
{
    // Both coordinates swap together, so the slope stays the same and the direction of a line does
    // not matter.
    if (pe < ps)
    {
        std::swap (ps, pe);
        std::swap (qs, qe);
    }
    const float span = pe - ps;
    // A line without length gets slope 0 and then draws nothing, because the range below is empty.
    const float k = span != 0.0f ? (qe - qs) / span : 0.0f;
    // Ends that are finite but far apart can still overflow the difference to infinity.
    if (! std::isfinite (k))
        return;
    // A line at 45 degrees lights one column per 1.414 units of length, so its weight is 1.414.
    const float w = std::sqrt (k * k + 1.0f); // as much light per unit of length on a diagonal
    const float from = std::max (std::ceil (ps), 0.0f);
    // The end is left out: from 2.3 to 5 the pixels are 3 and 4, and a following line that starts
    // at 5 lights 5. Joints are thus not lit twice.
    const float to = std::min (std::ceil (pe), (float) pLimit) - 1.0f;
    if (! (from <= to))
        return;
    for (int p = (int) from; p <= (int) to; ++p)
    {
        const float q = qs + ((float) p - ps) * k;
        const float cell = std::floor (q);
        // A cell of -1 is let through because its far neighbour is pixel 0. The half that falls
        // outside is dropped by put.
        if (! (cell >= -1.0f && cell < (float) qLimit))
            continue;
        // At q = 7.25, pixel 7 gets 0.75 and pixel 8 gets 0.25, both times w.
        const float f = q - cell;
        put (p, (int) cell, (1.0f - f) * w, f * w);
    }
}
} // namespace

// Starts a frame and returns the scale from area units to buffer pixels. line() takes buffer
// pixels, so a caller that works in area units has to multiply by it.
float Light::begin (juce::Graphics& g, juce::Rectangle<float> where)
{
    float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Kept within 1..2, and NaN becomes 1. At a screen scale of 3 the buffer has scale 2 and
    // show() stretches it.
    s = s >= 1.0f ? std::min (s, 2.0f) : 1.0f;
    area = where;

    auto pixels = [s] (float size)
    {
        const float v = std::round (size * s);
        // At least one pixel each way, so show() can divide by the buffer's size even for an empty
        // area.
        return v >= 1.0f && std::isfinite (v) ? (int) v : 1;
    };
    const int w = pixels (where.getWidth());
    const int h = pixels (where.getHeight());
    const size_t floats = (size_t) w * (size_t) h * 4;

    // At the same size the buffer is reused and zeroed only where line() wrote. The image and its
    // shown rectangle stay, because show() needs them to erase the previous frame.
    if (image.isValid() && image.getWidth() == w && image.getHeight() == h && buffer.size() == floats)
    {
        const int top = std::max (dirtyTop, 0), bottom = std::min (dirtyBottom, h - 1);
        const int left = std::max (dirtyLeft, 0), right = std::min (dirtyRight, w - 1);
        if (left <= right)
            for (int row = top; row <= bottom; ++row)
                std::fill_n (buffer.data() + ((size_t) row * (size_t) w + (size_t) left) * 4,
                             (size_t) (right - left + 1) * 4, 0.0f);
    }
    else
    {
        // The new image starts transparent, so the shown rectangle is set to empty along with it.
        image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        buffer.assign (floats, 0.0f);
        shownTop = h;
        shownBottom = -1;
        shownLeft = w;
        shownRight = -1;
    }
    bufferWidth = w;
    bufferHeight = h;
    // Empty, with the limits crossed over, so that the first pixel sets all four through min and
    // max.
    dirtyTop = h;
    dirtyBottom = -1;
    dirtyLeft = w;
    dirtyRight = -1;
    // The mask lasts one frame: it has to be set again after begin() and before the lines it
    // should cut. It needs an entry for every buffer column.
    columnMask = nullptr;
    return s;
}

// Adds light and never replaces it: crossing lines may sum to more than 1, and the cap comes later
// in convert.
void Light::line (float x0, float y0, float x1, float y1, float r, float g, float b, float a)
{
    // A single NaN would spread to every later sum in the pixels it touched, so the whole line is
    // dropped.
    if (! allFinite ({ x0, y0, x1, y1, r, g, b, a }))
        return;
    if (buffer.size() != (size_t) bufferWidth * (size_t) bufferHeight * 4)
        return;

    // The buffer, its size, mask and lit rows in locals, so that the per-pixel work stays in registers.
    float* const pixels = buffer.data();
    const int width = bufferWidth, height = bufferHeight;
    const float* const mask = columnMask;
    int top = dirtyTop, bottom = dirtyBottom, left = dirtyLeft, right = dirtyRight;
    auto put = [&] (int column, int row, float weight)
    {
        if (column < 0 || column >= width || row < 0 || row >= height)
            return;
        // The mask holds the first hidden row of a column: at 40, rows 0 to 39 can be lit.
        if (mask != nullptr && (float) row >= mask[column])
            return;
        float* p = pixels + ((size_t) row * (size_t) width + (size_t) column) * 4;
        p[0] += r * weight;
        p[1] += g * weight;
        p[2] += b * weight;
        p[3] += a * weight;
        top = std::min (top, row);
        bottom = std::max (bottom, row);
        left = std::min (left, column);
        right = std::max (right, column);
    };

    // Stepping along the longer axis keeps the slope within -1..1, so the line has no gaps. The
    // steep case passes x and y swapped and swaps them back in its callback.
    if (std::abs (x1 - x0) >= std::abs (y1 - y0))
        walk (x0, y0, x1, y1, width, height,
              [&] (int i, int j, float near, float far)
              {
                  put (i, j, near);
                  put (i, j + 1, far);
              });
    else
        walk (y0, x0, y1, x1, height, width,
              [&] (int j, int i, float near, float far)
              {
                  put (i, j, near);
                  put (i + 1, j, far);
              });
    // begin() clears and show() converts by these limits, so light outside them would be neither
    // shown nor removed.
    dirtyTop = top;
    dirtyBottom = bottom;
    dirtyLeft = left;
    dirtyRight = right;
}

void Light::show (juce::Graphics& g, juce::Colour colour, bool tint, bool coverage)
{
    if (! image.isValid())
        return;

    {
        // The block around this releases the pixel data before the image is drawn.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        const int rows = pixels.height, columns = pixels.width;
        jassert (pixels.pixelStride == 4);

        // The image holds light only inside the shown rectangle; what of it the lit one does not cover goes
        // transparent, and the lit rectangle is converted whole.
        const int top = std::max (dirtyTop, 0), bottom = std::min (dirtyBottom, rows - 1);
        const int left = std::max (dirtyLeft, 0), right = std::min (dirtyRight, columns - 1);
        const bool lit = top <= bottom && left <= right;
        const int shownL = std::max (shownLeft, 0), shownR = std::min (shownRight, columns - 1);
        auto clear = [&] (int row, int from, int to)
        {
            if (from <= to)
                std::memset (pixels.getLinePointer (row) + (size_t) from * 4, 0, (size_t) (to - from + 1) * 4);
        };
        for (int row = std::max (shownTop, 0); row <= std::min (shownBottom, rows - 1); ++row)
        {
            if (! lit || row < top || row > bottom)
                clear (row, shownL, shownR);
            else
            {
                // With columns 10 to 50 shown and 20 to 60 lit, this clears 10 to 19. The
                // right-hand range comes out reversed, and clear() ignores it.
                clear (row, shownL, std::min (shownR, left - 1));
                clear (row, std::max (shownL, right + 1), shownR);
            }
        }

        const float cr = colour.getFloatRed(), cg = colour.getFloatGreen(), cb = colour.getFloatBlue();
        // The mode is chosen once per call, so the pixel loops carry no test for it.
        auto* const kernel = tint ? (coverage ? &convert<true, true> : &convert<true, false>)
                                  : (coverage ? &convert<false, true> : &convert<false, false>);
        if (lit)
            for (int row = top; row <= bottom; ++row)
                kernel (buffer.data() + ((size_t) row * (size_t) bufferWidth + (size_t) left) * 4,
                        reinterpret_cast<juce::uint32*> (pixels.getLinePointer (row)) + left, right - left + 1, cr, cg,
                        cb);

        // Records what the image now holds for the next show() to erase; with nothing lit the
        // rectangle is empty.
        shownTop = lit ? top : rows;
        shownBottom = lit ? bottom : -1;
        shownLeft = lit ? left : columns;
        shownRight = lit ? right : -1;
    }

    // The clip is tested after the conversion, so the image and the shown rectangle agree even
    // when nothing can be drawn.
    if (g.isClipEmpty() || shownTop > shownBottom)
        return;
    // Outside the lit rectangle the image is transparent: only that rectangle is composited.
    const float sx = area.getWidth() / (float) bufferWidth, sy = area.getHeight() / (float) bufferHeight;
    // Back from pixels to area units: with 200 pixels over a width of 100, columns 20 to 59 become
    // 20 units starting at 10.
    const juce::Rectangle<float> litArea (area.getX() + (float) shownLeft * sx, area.getY() + (float) shownTop * sy,
                                          (float) (shownRight - shownLeft + 1) * sx,
                                          (float) (shownBottom - shownTop + 1) * sy);
    juce::Graphics::ScopedSaveState band (g);
    // The extra unit around the rectangle leaves room for edges that are smoothed by scaling. The
    // transform still places the whole image.
    if (g.reduceClipRegion (litArea.expanded (1.0f).getSmallestIntegerContainer()))
        g.drawImageTransformed (image, juce::AffineTransform::scale (sx, sy).translated (area.getX(), area.getY()));
}

// Steps a 48-bit linear congruential generator and uses its upper 32 bits. The cap matters because
// the largest values would round to 1.0 as a float, and callers rely on a result below 1.
float Faults::draw() noexcept
{
    generator = (generator * 25214903917ull + 11ull) & ((1ull << 48) - 1);
    const auto bits = (std::uint32_t) (generator >> 16);
    return (float) std::min ((double) bits / 4294967296.0, 0.9999999);
}

// Moves the state on by one frame and returns false while stopped or during a hold.
bool Faults::update (float input, float dt, bool running)
{
    const int c = count;
    // Counts in unsigned so that the overflow wraps. The test for c < 0 below treats a wrapped
    // counter as one that is past its start.
    count = (int) ((std::uint32_t) c + 1u);
    const float b = juce::jlimit (0.0f, 1.0f, input);

    // In the first two updates the level is taken from the input itself, so a loud start is not
    // seen as a jump.
    float e = b;
    if (c >= 2 || c < 0)
    {
        e = level;
        // A jump is measured against the smoothed level: at 0.2 the input must pass 0.44. An input
        // of 0.5 with drive 0.5 then gives a size of 0.75 and raises burst to at least 0.6.
        if (running && b > 1.9f * e + 0.06f)
        {
            const float size = 0.5f * b + 0.5f;
            burst = std::max (burst, juce::jlimit (0.0f, 1.0f, 1.6f * drive) * size);
            if (0.25f * drive * size > draw())
                glitch = 1.0f;
        }
    }

    // A step of zero or less, or NaN, counts as 1/30 second, and a long pause as 0.2. A full burst
    // fades in 0.4 seconds, a glitch in about 0.08.
    const float t = dt > 0.0f ? std::min (dt, 0.2f) : 1.0f / 30.0f;
    level = e + std::min (1.0f, 3.0f * t) * (b - e);
    burst = std::max (0.0f, burst - 2.5f * t);
    glitch = std::max (0.0f, glitch - 12.0f * t);

    // Comes after the fading, so burst and glitch also die away while stopped.
    if (! running)
        return false;
    if (hold > 0)
    {
        --hold;
        return false;
    }
    // With drive 1 the chance of a hold is 0.004 per update at rest and 0.054 at full burst.
    const float p = 0.05f * juce::jlimit (0.0f, 1.5f, 0.08f * drive + burst);
    // Draws a hold of 2 to 6 updates. This update still returns true; the hold starts with the
    // next one.
    if (p > draw())
        hold = (int) std::floor (5.0f * draw()) + 2;
    return true;
}

void Faults::paintOver (juce::Graphics& g, juce::Rectangle<float> area, const Ink& ink) const
{
    // A burst fades below 0.6 within 0.16 seconds of its peak, so the bars are brief.
    if (drive <= 0.02f || burst <= 0.6f)
        return;
    const auto o = (std::uint32_t) (count / 3); // the bars move every third update
    const std::uint32_t seeds[] = { 1376168523u, 1001407130u, 626645737u };
    const float w = area.getWidth(), h = area.getHeight();
    const auto alpha = (juce::uint8) juce::roundToInt (255.0f * juce::jlimit (0.0f, 1.0f, burst * 0.45f));
    for (auto seed : seeds)
    {
        // The place depends only on the counter and the seed, so a repaint between updates draws
        // the same bars.
        const float y = std::round (hash (o * 668265263u - seed) * h);
        g.setColour (ink.red.withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (0.0f, y - 1.0f, w, 0.8f));
        g.setColour (ink.cyan.withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (0.0f, y + 1.0f, w, 0.8f));
    }
}

namespace plates
{
// Draws text on a paper backing, with x as the left edge, or the right edge with alignRight, and y
// as the line the text stands on.
void plate (juce::Graphics& g, const juce::String& text, float x, float y, juce::Font font, const Ink& ink,
            bool alignRight, bool faded, bool small)
{
    if (text.isEmpty())
        return;
    // The floor raises small fonts and leaves larger ones as they are; small merely lowers it to
    // 10.
    const float least = small ? 10.0f : 14.0f;
    font = font.withHeight (std::max (least, font.getHeight()));
    g.setFont (font);
    const float h = font.getHeight();

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The measured width serves both the backing and the right alignment, so the two stay
    // together.
    const float wd = glyphs.getBoundingBox (0, -1, true).getWidth();

    const float left = alignRight ? x - wd : x;
    g.setColour (ink.paper.withAlpha ((juce::uint8) 0xBF));
    g.fillRect (juce::Rectangle<float> (left - 4.0f, y - h + 1.0f, wd + 8.0f, h + 3.0f));

    // reach returns its colour unchanged (made opaque) when it already meets the ratio.
    const auto paper = ink.paper.withAlpha ((juce::uint8) 0xFF);
    // Faded text first moves 35 percent towards the paper and must then keep a ratio of 3; plain
    // text must reach 5.
    const auto colour =
        faded
            ? vorn::legible::reach (ink.ink.withAlpha ((juce::uint8) 0xFF).interpolatedWith (paper, 0.35f), paper, 3.0f)
            : vorn::legible::reach (ink.ink, paper, 5.0f);
    g.setColour (colour);
    g.drawText (text, juce::Rectangle<float> (left, y - h, std::max (wd, 0.0f), std::max (h + 3.0f, 0.0f)),
                alignRight ? juce::Justification::centredRight : juce::Justification::centredLeft, false);
}
} // namespace plates

} // namespace vorn::anima
