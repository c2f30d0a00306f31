/*
 * Holds the four palettes and the process-wide choice of skin, and works out colours that stay
 * readable on a given background. getPalette turns a skin into its colours; reach moves one
 * colour's lightness until contrast, which rests on luminance and linear, reports enough
 * difference from the other. The palettes stay constant once built, while the current skin is a
 * plain shared variable without a lock.
 */
#include "ui/kit/Skins.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vorn::sarvel
{

namespace
{

// The eleven colours share one type, so two swapped arguments still compile; they follow the order
// of Palette's fields, each as 0xAARRGGBB.
Palette make (juce::uint32 ground, juce::uint32 panel, juce::uint32 edge, juce::uint32 well, juce::uint32 field,
              juce::uint32 raised, juce::uint32 line, juce::uint32 dim, juce::uint32 text, juce::uint32 accent,
              juce::uint32 alert, bool dark, bool paraiso, bool noche)
{
    Palette p;
    p.ground = juce::Colour (ground);
    p.panel = juce::Colour (panel);
    p.edge = juce::Colour (edge);
    p.well = juce::Colour (well);
    p.field = juce::Colour (field);
    p.raised = juce::Colour (raised);
    p.line = juce::Colour (line);
    p.dim = juce::Colour (dim);
    p.text = juce::Colour (text);
    p.accent = juce::Colour (accent);
    p.alert = juce::Colour (alert);
    p.dark = dark;
    p.paraiso = paraiso;
    p.noche = noche;
    return p;
}

} // namespace

const Palette& getPalette (Skin skin)
{
    // Index by the skin's number; all four are made together under the thread-safe static initialisation.
    static const std::array<Palette, 4> palettes{
        make (0xFF1A1917, 0xFF201F1C, 0xFF2C2B27, 0xFF131211, 0xFF242320, 0xFF504F49, 0xFF3A3934, 0xFF77756B,
              0xFFEFEEE9, 0xFFE55C2B, 0xFFC8DB45, false, false, false),
        make (0xFF050908, 0xFF0A1110, 0xFF1D2D2A, 0xFF020504, 0xFF0E1715, 0xFF2B3E3A, 0xFF1A2826, 0xFF6F8A84,
              0xFFE8EEE6, 0xFF5FD8B4, 0xFFE0A458, true, false, false),
        make (0xFF07090C, 0xFF0B0E13, 0xFF26303A, 0xFF050608, 0xFF0B0E13, 0xFF2A323B, 0xFF26303A, 0xFF8E9AA6,
              0xFFDFE4E8, 0xFF3FE0B5, 0xFFE0A458, true, true, false),
        make (0xFF151A21, 0xFF1B2129, 0xFF2F3946, 0xFF10141A, 0xFF222A34, 0xFF4B5868, 0xFF2A3340, 0xFF7D8B99,
              0xFFDFE4E8, 0xFF8FD4BF, 0xFFDCC58E, true, false, true),
    };
    // Checked before indexing because an enum cast from a number can hold other values: 7 or -1
    // picks entry 0.
    const int n = static_cast<int> (skin);
    return palettes[(size_t) (n >= 1 && n <= 3 ? n : 0)];
}

Skin& currentSkin()
{
    static Skin skin = Skin::NOCHE;
    return skin;
}

} // namespace vorn::sarvel

namespace vorn::legible
{

namespace
{

float linear (juce::uint8 c)
{
    const float v = (float) c / 255.0f;
    // Undoes the sRGB curve. Channel value 10 (0.0392) still takes the straight part near black,
    // 11 (0.0431) the power.
    return v <= 0.03928f ? v / 12.92f : std::pow ((v + 0.055f) / 1.055f, 2.4f);
}

} // namespace

float luminance (juce::Colour c)
{
    return 0.2126f * linear (c.getRed()) + 0.7152f * linear (c.getGreen()) + 0.0722f * linear (c.getBlue());
}

float contrast (juce::Colour a, juce::Colour b)
{
    const float la = luminance (a), lb = luminance (b);
    // Sorting the two makes the argument order irrelevant. Equal colours give 1, black and white
    // 1.05 / 0.05 = 21.
    return (std::max (la, lb) + 0.05f) / (std::min (la, lb) + 0.05f);
}

juce::Colour reach (juce::Colour fg, juce::Colour bg, float ratio)
{
    if (contrast (fg, bg) >= ratio)
        return fg.withAlpha ((juce::uint8) 255);

    const int hi = std::max ({ (int) fg.getRed(), (int) fg.getGreen(), (int) fg.getBlue() });
    const int lo = std::min ({ (int) fg.getRed(), (int) fg.getGreen(), (int) fg.getBlue() });
    // A grey has no hue, and its saturation is 0 as well, so its candidates stay grey.
    const float hue = hi == lo ? 0.0f : fg.getHue();
    // The HSB saturation, taken as the HSL one: the candidates keep the colour's look rather than its
    // exact HSL coordinates.
    const float saturation = hi == 0 ? 0.0f : (float) (hi - lo) / (float) hi;
    const float lightness = (float) (hi + lo) / 2.0f / 255.0f;

    // The direction follows the background alone, so every mark on one colour moves the same way.
    const bool lighter = luminance (bg) < 0.18f;
    for (int i = 1; i <= 100; ++i)
    {
        const float step = (float) i / 100.0f;
        // From a lightness of 0.4, step 0.5 gives 0.7 on the way to white or 0.2 on the way to
        // black.
        const float l = lighter ? lightness + (1.0f - lightness) * step : lightness * (1.0f - step);
        const auto candidate = juce::Colour::fromHSL (hue, saturation, l, 1.0f);
        // Measured on the finished 8-bit colour, so its rounding is already counted; the first hit
        // is the smallest change that works.
        if (contrast (candidate, bg) >= ratio)
            return candidate;
    }
    // Comes into play only when step 100, the pole itself, falls short of the ratio.
    return lighter ? juce::Colour (0xFFFFFFFF) : juce::Colour (0xFF000000);
}

} // namespace vorn::legible
