#include "ui/kit/AnimaLight.h"

#include "ui/kit/Skins.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorn::anima
{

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

// A light value 0..1 to a byte, truncated; anything not above 0 (NaN included) is 0.
juce::uint8 toByte (float v) noexcept
{
    if (! (v > 0.0f))
        return 0;
    return v < 1.0f ? (juce::uint8) (v * 255.0f) : (juce::uint8) 255;
}

// Walks a line along its longer axis p (the other is q): every whole p from ceil(ps) up to below ceil(pe),
// within 0..pLimit - 1, samples q and hands the two neighbouring pixels their shares. The bounds are taken
// in floating point before any conversion, so far-off ends never reach an int.
template <typename Put> void walk (float ps, float qs, float pe, float qe, int pLimit, int qLimit, Put&& put)
{
    if (pe < ps)
    {
        std::swap (ps, pe);
        std::swap (qs, qe);
    }
    const float span = pe - ps;
    const float k = span != 0.0f ? (qe - qs) / span : 0.0f;
    if (! std::isfinite (k))
        return;
    const float w = std::sqrt (k * k + 1.0f); // as much light per unit of length on a diagonal
    const float from = std::max (std::ceil (ps), 0.0f);
    const float to = std::min (std::ceil (pe), (float) pLimit) - 1.0f;
    if (! (from <= to))
        return;
    for (int p = (int) from; p <= (int) to; ++p)
    {
        const float q = qs + ((float) p - ps) * k;
        const float cell = std::floor (q);
        if (! (cell >= -1.0f && cell < (float) qLimit))
            continue;
        const float f = q - cell;
        put (p, (int) cell, (1.0f - f) * w, f * w);
    }
}
} // namespace

float Light::begin (juce::Graphics& g, juce::Rectangle<float> where)
{
    float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    s = s >= 1.0f ? std::min (s, 2.0f) : 1.0f;
    area = where;

    auto pixels = [s] (float size)
    {
        const float v = std::round (size * s);
        return v >= 1.0f && std::isfinite (v) ? (int) v : 1;
    };
    const int w = pixels (where.getWidth());
    const int h = pixels (where.getHeight());
    const size_t floats = (size_t) w * (size_t) h * 4;

    if (image.isValid() && image.getWidth() == w && image.getHeight() == h && buffer.size() == floats)
    {
        const int top = std::max (dirtyTop, 0), bottom = std::min (dirtyBottom, h - 1);
        if (top <= bottom)
            std::fill (buffer.begin() + (ptrdiff_t) top * w * 4, buffer.begin() + (ptrdiff_t) (bottom + 1) * w * 4,
                       0.0f);
    }
    else
    {
        image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        buffer.assign (floats, 0.0f);
        shownTop = h;
        shownBottom = -1;
    }
    bufferWidth = w;
    bufferHeight = h;
    dirtyTop = h;
    dirtyBottom = -1;
    columnMask = nullptr;
    return s;
}

void Light::add (int column, int row, float weight, float r, float g, float b, float a) noexcept
{
    if (column < 0 || column >= bufferWidth || row < 0 || row >= bufferHeight)
        return;
    if (columnMask != nullptr && (float) row >= columnMask[column])
        return;
    float* p = buffer.data() + ((size_t) row * (size_t) bufferWidth + (size_t) column) * 4;
    p[0] += r * weight;
    p[1] += g * weight;
    p[2] += b * weight;
    p[3] += a * weight;
    dirtyTop = std::min (dirtyTop, row);
    dirtyBottom = std::max (dirtyBottom, row);
}

void Light::line (float x0, float y0, float x1, float y1, float r, float g, float b, float a)
{
    if (! allFinite ({ x0, y0, x1, y1, r, g, b, a }))
        return;
    if (buffer.size() != (size_t) bufferWidth * (size_t) bufferHeight * 4)
        return;

    if (std::abs (x1 - x0) >= std::abs (y1 - y0))
        walk (x0, y0, x1, y1, bufferWidth, bufferHeight,
              [&] (int i, int j, float near, float far)
              {
                  add (i, j, near, r, g, b, a);
                  add (i, j + 1, far, r, g, b, a);
              });
    else
        walk (y0, x0, y1, x1, bufferHeight, bufferWidth,
              [&] (int j, int i, float near, float far)
              {
                  add (i, j, near, r, g, b, a);
                  add (i + 1, j, far, r, g, b, a);
              });
}

void Light::show (juce::Graphics& g, juce::Colour colour, bool tint, bool coverage)
{
    if (! image.isValid())
        return;

    {
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        const int rows = pixels.height;

        for (int row = std::max (shownTop, 0); row <= std::min (shownBottom, rows - 1); ++row)
            if (row < dirtyTop || row > dirtyBottom)
                std::memset (pixels.getLinePointer (row), 0, (size_t) pixels.width * (size_t) pixels.pixelStride);
        shownTop = dirtyTop;
        shownBottom = dirtyBottom;

        const float cr = colour.getFloatRed(), cg = colour.getFloatGreen(), cb = colour.getFloatBlue();
        for (int row = std::max (dirtyTop, 0); row <= std::min (dirtyBottom, rows - 1); ++row)
        {
            const float* src = buffer.data() + (size_t) row * (size_t) bufferWidth * 4;
            auto* line = pixels.getLinePointer (row);
            for (int column = 0; column < pixels.width; ++column, src += 4, line += pixels.pixelStride)
            {
                auto* out = reinterpret_cast<juce::PixelARGB*> (line);
                const float R = src[0], G = src[1], B = src[2], A = src[3];
                if (! (A > 0.002f))
                {
                    out->setARGB (0, 0, 0, 0);
                    continue;
                }
                if (! coverage)
                {
                    const float r1 = std::min (R, 1.0f), g1 = std::min (G, 1.0f), b1 = std::min (B, 1.0f);
                    const float u = std::max ({ r1, g1, b1 });
                    if (! (u > 0.002f))
                        out->setARGB (0, 0, 0, 0);
                    else if (tint)
                        out->setARGB (toByte (u), toByte (u * cr), toByte (u * cg), toByte (u * cb));
                    else
                        out->setARGB (toByte (u), toByte (r1), toByte (g1), toByte (b1));
                }
                else
                {
                    const float F = std::min (A, 1.0f);
                    const float inv = A <= 0.0001f ? 10000.0f : 1.0f / A;
                    if (tint)
                        out->setARGB (toByte (F), toByte (F * cr), toByte (F * cg), toByte (F * cb));
                    else
                        out->setARGB (toByte (F), toByte (F * std::min (R * inv, 1.0f)),
                                      toByte (F * std::min (G * inv, 1.0f)), toByte (F * std::min (B * inv, 1.0f)));
                }
            }
        }
    }

    if (g.isClipEmpty() || dirtyTop > dirtyBottom)
        return;
    // Rows outside the lit ones are transparent: only the lit band is composited.
    const float sx = area.getWidth() / (float) bufferWidth, sy = area.getHeight() / (float) bufferHeight;
    const juce::Rectangle<float> lit (area.getX(), area.getY() + (float) dirtyTop * sy, area.getWidth(),
                                      (float) (dirtyBottom - dirtyTop + 1) * sy);
    juce::Graphics::ScopedSaveState band (g);
    if (g.reduceClipRegion (lit.expanded (1.0f).getSmallestIntegerContainer()))
        g.drawImageTransformed (image, juce::AffineTransform::scale (sx, sy).translated (area.getX(), area.getY()));
}

float Faults::draw() noexcept
{
    generator = (generator * 25214903917ull + 11ull) & ((1ull << 48) - 1);
    const auto bits = (std::uint32_t) (generator >> 16);
    return (float) std::min ((double) bits / 4294967296.0, 0.9999999);
}

bool Faults::update (float input, float dt, bool running)
{
    const int c = count;
    count = (int) ((std::uint32_t) c + 1u);
    const float b = juce::jlimit (0.0f, 1.0f, input);

    float e = b;
    if (c >= 2 || c < 0)
    {
        e = level;
        if (running && b > 1.9f * e + 0.06f)
        {
            const float size = 0.5f * b + 0.5f;
            burst = std::max (burst, juce::jlimit (0.0f, 1.0f, 1.6f * drive) * size);
            if (0.25f * drive * size > draw())
                glitch = 1.0f;
        }
    }

    const float t = dt > 0.0f ? std::min (dt, 0.2f) : 1.0f / 30.0f;
    level = e + std::min (1.0f, 3.0f * t) * (b - e);
    burst = std::max (0.0f, burst - 2.5f * t);
    glitch = std::max (0.0f, glitch - 12.0f * t);

    if (! running)
        return false;
    if (hold > 0)
    {
        --hold;
        return false;
    }
    const float p = 0.05f * juce::jlimit (0.0f, 1.5f, 0.08f * drive + burst);
    if (p > draw())
        hold = (int) std::floor (5.0f * draw()) + 2;
    return true;
}

void Faults::paintOver (juce::Graphics& g, juce::Rectangle<float> area, const Ink& ink) const
{
    if (drive <= 0.02f || burst <= 0.6f)
        return;
    const auto o = (std::uint32_t) (count / 3); // the bars move every third update
    const std::uint32_t seeds[] = { 1376168523u, 1001407130u, 626645737u };
    const float w = area.getWidth(), h = area.getHeight();
    const auto alpha = (juce::uint8) juce::roundToInt (255.0f * juce::jlimit (0.0f, 1.0f, burst * 0.45f));
    for (auto seed : seeds)
    {
        const float y = std::round (hash (o * 668265263u - seed) * h);
        g.setColour (ink.red.withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (0.0f, y - 1.0f, w, 0.8f));
        g.setColour (ink.cyan.withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (0.0f, y + 1.0f, w, 0.8f));
    }
}

namespace plates
{
void plate (juce::Graphics& g, const juce::String& text, float x, float y, juce::Font font, const Ink& ink,
            bool alignRight, bool faded, bool small)
{
    if (text.isEmpty())
        return;
    const float least = small ? 10.0f : 14.0f;
    font = font.withHeight (std::max (least, font.getHeight()));
    g.setFont (font);
    const float h = font.getHeight();

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    const float wd = glyphs.getBoundingBox (0, -1, true).getWidth();

    const float left = alignRight ? x - wd : x;
    g.setColour (ink.paper.withAlpha ((juce::uint8) 0xBF));
    g.fillRect (juce::Rectangle<float> (left - 4.0f, y - h + 1.0f, wd + 8.0f, h + 3.0f));

    // reach returns its colour unchanged (made opaque) when it already meets the ratio.
    const auto paper = ink.paper.withAlpha ((juce::uint8) 0xFF);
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
