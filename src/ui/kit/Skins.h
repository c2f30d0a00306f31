#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn::sarvel
{

// The four skins. The numbers are stored in the editor's settings ("skin"), so they never change.
enum class Skin : int
{
    VORN = 0,
    SPACE = 1,
    PARAISO = 2,
    NOCHE = 3
};

// One skin's colours and drawing variants.
struct Palette
{
    juce::Colour ground;  // window and page background
    juce::Colour panel;   // panel fill; secondary text is made legible against it
    juce::Colour edge;    // raised edges, bubble outline
    juce::Colour well;    // popup menus, tooltips, text editors, bubbles, knob bodies
    juce::Colour field;   // buttons and fields
    juce::Colour raised;  // lighter surface
    juce::Colour line;    // outlines and grids
    juce::Colour dim;     // secondary text
    juce::Colour text;    // main text
    juce::Colour accent;  // highlights, focus, the learn prompt, information notes
    juce::Colour alert;   // warnings
    bool dark = false;    // display-face headings and the dark drawing variants
    bool paraiso = false; // flat square fields, crop-marked panels, the pool's painting
    bool noche = false;   // numbered badges, ticked dials, the gradient-and-dots background
};

// The palette of a skin; anything but SPACE, PARAISO and NOCHE gives VORN. The four palettes are built
// once, on the first call, and live until the program ends.
const Palette& getPalette (Skin skin);

// The process-wide skin (NOCHE at start). Painters read it; only the editor writes it.
Skin& currentSkin();

} // namespace vorn::sarvel

namespace vorn::legible
{

// WCAG 2.0 relative luminance of the colour's red, green and blue (alpha plays no part), in single precision.
float luminance (juce::Colour c);

// (lighter + 0.05) / (darker + 0.05) of two colours' luminances.
float contrast (juce::Colour a, juce::Colour b);

// An opaque colour of fg's hue and saturation whose contrast against bg is at least ratio: fg itself when
// it already reaches it, else fg's lightness stepped by 1 % toward white on a dark background (luminance
// below 0.18) or toward black on a light one, ending at white or black when no step reaches the ratio.
juce::Colour reach (juce::Colour fg, juce::Colour bg, float ratio);

} // namespace vorn::legible
