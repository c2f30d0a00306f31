#pragma once

#include <juce_graphics/juce_graphics.h>

#include <set>

// The wordmark lettering, drawn without a font: monoline capitals stroked from paths on a letter grid
// whose cap line is y = 6 and baseline y = 54 (48 units of cap height, y downward, strokes between
// x = 2 and 60), accent marks above the cap line, and the emblem. Stateless; message thread only.
namespace vorn::mark
{

// One letter in letter units: its strokes, the step to the next letter, and the drawn width that
// counts for the last letter of a word.
struct Glyph
{
    juce::Path path;
    float advance = 34.0f;
    float inkWidth = 61.0f;
};

struct Colours
{
    juce::Colour normal; // unlit letters, the emblem's outline
    juce::Colour lit;    // lit letters, accent marks, the emblem's half disc
};

// The colour of the guide strokes.
struct Hand
{
    juce::Colour colour;
};

// The glyph of a capital A..Z; anything else is the empty glyph that advances 34 units.
Glyph glyph (wchar_t c);

// The accent mark of Á, É, Í, Ó, Ú, Ñ or Ø as written; empty for any other character.
juce::Path markOf (wchar_t c);

// The width of a text in letter units: the advances of all letters but the last, plus its ink width.
float wordUnits (const juce::String& text);

// Draws text with its left edge at x, its baseline at y and a cap height of h pixels; returns its width
// in pixels. Letters whose index (code points from 0, blanks included) is in litLetters are drawn in
// colours.lit; markLast lights the last letter too when no letter carries an accent. guides continues
// the stem and middle bar of the first capital E in the hand's colour.
float word (juce::Graphics& g, const juce::String& text, float x, float y, float h, Colours colours, Hand hand,
            bool markLast, std::set<int> litLetters, bool guides);

// The emblem in the square centred in area (its side the smaller of the area's width and height).
// hand and flag change nothing in the drawing.
void symbol (juce::Graphics& g, juce::Rectangle<float> area, Colours colours, Hand hand, bool flag);

} // namespace vorn::mark
