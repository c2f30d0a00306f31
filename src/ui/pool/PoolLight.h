#pragma once

// Small pieces shared by the pool's two light-drawn pictures (ESPEJO and the PARAISO lake).
#include "ui/kit/AnimaLight.h"
#include "ui/pool/Pool.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vorn::sarvel::ui::poollight
{

constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float halfPi = juce::MathConstants<float>::halfPi;

// A colour's red, green and blue in 0..1.
struct Rgb
{
    float r = 0.0f, g = 0.0f, b = 0.0f;

    Rgb() = default;
    Rgb (float red, float green, float blue) : r (red), g (green), b (blue) {}
    explicit Rgb (juce::Colour c) : r (c.getFloatRed()), g (c.getFloatGreen()), b (c.getFloatBlue()) {}

    Rgb operator* (float i) const noexcept { return { r * i, g * i, b * i }; }
    float largest() const noexcept { return std::max ({ r, g, b }); }
};

// c at alpha a (0..1; anything else, NaN included, is clamped).
inline juce::Colour at (juce::Colour c, float a)
{
    return c.withAlpha (a > 0.0f ? std::min (a, 1.0f) : 0.0f);
}

inline juce::Colour opaque (LineRgb c)
{
    return juce::Colour::fromFloatRGBA (c.r, c.g, c.b, 1.0f);
}

inline float fraction (float x) noexcept
{
    return x - std::floor (x);
}

// How many rings a line's pitch spreads over the water, 2 (20 Hz and below) to 9; not rounded.
inline float ringSpacing (float hz) noexcept
{
    const float octaves = hz > 20.0f ? std::log2 (hz / 20.0f) : 0.0f;
    return juce::jlimit (2.0f, 9.0f, 1.0f + 1.1f * octaves);
}

// The line whose level is above 0.05 and above every earlier kept one (a tie keeps the lower line), or -1.
inline int loudestLine (const float (&levels)[numLines]) noexcept
{
    int best = -1;
    for (int i = 0; i < numLines; ++i)
        if (levels[i] > 0.05f && (best < 0 || levels[i] > levels[best]))
            best = i;
    return best;
}

// A root frequency with one decimal below 100 Hz, else in whole hertz.
inline juce::String rootText (float hz)
{
    if (! std::isfinite (hz))
        hz = 0.0f;
    return hz < 100.0f ? juce::String (hz, 1) : juce::String (juce::roundToInt (hz));
}

// The disc from circle (): corner, size and centre.
struct Disc
{
    float x, y, w, h, cx, cy;

    explicit Disc (juce::Rectangle<float> r)
        : x (r.getX()), y (r.getY()), w (r.getWidth()), h (r.getHeight()), cx (r.getCentreX()), cy (r.getCentreY())
    {
    }

    // Inside the disc's ellipse, the rim included.
    bool contains (float px, float py) const noexcept
    {
        const float u = (px - cx) / (w / 2.0f), v = (py - cy) / (h / 2.0f);
        return u * u + v * v <= 1.0f;
    }
};

// The grains still young enough to show (under 0.7 s), as small squares fading with their age.
template <typename Grains>
void paintGrains (juce::Graphics& g, const Grains& grains, const Disc& d, juce::Colour colour)
{
    for (const auto& grain : grains)
    {
        if (! (grain.age <= 0.7f))
            continue;
        g.setColour (at (colour, 1.0f - grain.age / 0.7f));
        g.fillRect (juce::Rectangle<float> (1.6f, 1.6f)
                        .withCentre ({ d.cx + grain.x * d.w / 2.0f, d.cy + grain.y * d.h / 2.0f }));
    }
}

// The 121 points of the unit circle at angles n x 2 pi / 120, the first and last the same.
inline const std::array<juce::Point<float>, 121>& circlePoints()
{
    static const auto points = []
    {
        std::array<juce::Point<float>, 121> p;
        for (size_t n = 0; n < p.size(); ++n)
        {
            const float a = (float) n * twoPi / 120.0f;
            p[n] = { std::cos (a), std::sin (a) };
        }
        return p;
    }();
    return points;
}

// A column or row of the wave grid for a position (u + 1) x 128, kept to 1..254 (NaN gives 1).
inline int gridCell (float v) noexcept
{
    if (! (v >= 1.0f))
        return 1;
    return v < 254.0f ? (int) v : 254;
}

// The 121 points of a ring of radii (rx, ry) round (px, py), each handed to put (n, point). When displaced, a
// point's offset from the centre grows or shrinks with the wave height under it.
template <typename Put>
void ringPoints (const Disc& d, const float* height, bool displaced, float px, float py, float rx, float ry, Put&& put)
{
    const auto& unit = circlePoints();
    const float hw = d.w / 2.0f, hh = d.h / 2.0f;
    for (int n = 0; n <= 120; ++n)
    {
        const float ox = rx * unit[(size_t) n].x, oy = ry * unit[(size_t) n].y;
        float f = 1.0f;
        if (displaced)
        {
            const int column = gridCell (((px - d.cx + ox) / hw + 1.0f) * 128.0f);
            const int row = gridCell (((py - d.cy + oy) / hh + 1.0f) * 128.0f);
            f = 1.0f + 0.06f * juce::jlimit (-2.0f, 2.0f, height[row * Pool::gridSize + column]);
        }
        put (n, juce::Point<float> (px + ox * f, py + oy * f));
    }
}

// Light lines drawn in the picture's units into a Light whose begin returned the scale s.
struct Pen
{
    vorn::anima::Light& light;
    float s;

    // A light line in colour c at intensity i: red, green and blue c x i, weight i.
    void line (juce::Point<float> a, juce::Point<float> b, const Rgb& c, float i) const
    {
        light.line (a.x * s, a.y * s, b.x * s, b.y * s, c.r * i, c.g * i, c.b * i, i);
    }

    // A light line of the premultiplied colour c and weight w.
    void add (juce::Point<float> a, juce::Point<float> b, const Rgb& c, float w) const
    {
        light.line (a.x * s, a.y * s, b.x * s, b.y * s, c.r, c.g, c.b, w);
    }

    // An ellipse of radii (rx, ry) round (px, py) in segments light lines.
    void ellipse (float px, float py, float rx, float ry, const Rgb& c, float i, int segments = 120) const
    {
        juce::Point<float> last (px + rx, py);
        for (int n = 1; n <= segments; ++n)
        {
            const float a = (float) n * twoPi / (float) segments;
            const juce::Point<float> next = segments == 120
                                                ? juce::Point<float> (px + rx * circlePoints()[(size_t) n].x,
                                                                      py + ry * circlePoints()[(size_t) n].y)
                                                : juce::Point<float> (px + rx * std::cos (a), py + ry * std::sin (a));
            line (last, next, c, i);
            last = next;
        }
    }
};

// The ESPEJO view's rings: displaced by the waves, and a segment only where both its ends lie on the water.
struct Rings
{
    const Pen& pen;
    const Disc& d;
    const float* height;

    void ring (float px, float py, float rx, float ry, const Rgb& c, float i) const
    {
        juce::Point<float> last;
        bool lastIn = false;
        ringPoints (d, height, true, px, py, rx, ry,
                    [&] (int n, juce::Point<float> point)
                    {
                        const bool in = d.contains (point.x, point.y);
                        if (n > 0 && in && lastIn)
                            pen.line (last, point, c, i);
                        last = point;
                        lastIn = in;
                    });
    }
};

} // namespace vorn::sarvel::ui::poollight
