#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace vorn::anima
{

// The colours one picture is drawn with; each owner fills its own.
struct Ink
{
    juce::Colour paper; // background, and the fill of plates
    juce::Colour ink;   // lines and text
    juce::Colour soft;  // a softer second line colour
    juce::Colour accent;
    juce::Colour red; // glitch fringes
    juce::Colour cyan;
    bool flag = false; // light paper: light goes on by coverage, scan lines are white
    juce::Colour warm;
};

// The drawing hash: a 32-bit integer to [0, 1) in steps of 2^-24, the same on every run and machine.
float hash (std::uint32_t n) noexcept;

// A floating-point light buffer. A frame's figures are added into it as anti-aliased lines of light, then
// converted and drawn over the picture in one image draw. Only the rectangle of rows and columns a frame lit
// is cleared, converted, drawn and (once it goes dark) made transparent again, so a few figures on a large
// area cost about their own size.
struct Light
{
    std::vector<float> buffer; // bufferWidth x bufferHeight pixels of R, G, B, A, row after row
    juce::Image image;         // the converted light, premultiplied ARGB; null before the first begin
    juce::Rectangle<float> area;
    int bufferWidth = 0, bufferHeight = 0;
    int dirtyTop = 0, dirtyBottom = -1; // rows touched since begin; (bufferHeight, -1) when none
    int dirtyLeft = 0, dirtyRight = -1; // columns touched since begin; (bufferWidth, -1) when none
    int shownTop = 0, shownBottom = -1; // rows of image holding light from the last show
    int shownLeft = 0, shownRight = -1; // and its columns
    const float* columnMask = nullptr;  // bufferWidth limits: column c is lit only above row columnMask[c]

    // Prepares a frame over area; returns the buffer pixels per unit of area (1..2), by which the owner
    // multiplies every coordinate it passes to line.
    float begin (juce::Graphics& g, juce::Rectangle<float> area);

    // Adds light in the premultiplied colour (r, g, b, a) along a line in buffer pixels. A line with a
    // coordinate or a weight that is not finite adds nothing.
    void line (float x0, float y0, float x1, float y1, float r, float g, float b, float a);

    // Converts the lit rows and draws the light over the area of the last begin. tint: the light takes
    // colour; coverage: light paper, the light shows by its accumulated alpha.
    void show (juce::Graphics& g, juce::Colour colour, bool tint, bool coverage);
};

// The glitch state. It watches the sound's level for peaks and answers with bursts of coloured bars, short
// negative frames and moments in which the owner's geometry stands still.
struct Faults
{
    float drive = 0.5f;          // how much may go wrong; the owner sets it before each update
    float burst = 0.0f;          // bar burst, raised at a peak, falling 2.5 per second
    float glitch = 0.0f;         // 1 after a negative frame is triggered, falling 12 per second; above 0.5 = negative
    float level = 0.0f;          // the smoothed input level
    int hold = 0;                // updates left during which the geometry stands still
    int count = 0;               // updates so far
    std::uint64_t generator = 7; // 48-bit linear congruential state

    // One tick: level 0..1, dt in seconds, running = the picture moves. True: build new geometry now.
    bool update (float level, float dt, bool running);

    // The bar burst over the picture; the bars start at x = 0, owners pass areas at the origin.
    void paintOver (juce::Graphics& g, juce::Rectangle<float> area, const Ink& ink) const;

    // One draw of the generator, in [0, 0.9999999].
    float draw() noexcept;
};

namespace plates
{
// A short text on a translucent plate of ink.paper, in a colour that stays legible on it. x is the text's
// left end (its right end with alignRight); the text box reaches from one font height above y to 3 below.
void plate (juce::Graphics& g, const juce::String& text, float x, float y, juce::Font font, const Ink& ink,
            bool alignRight, bool faded, bool small);
} // namespace plates

} // namespace vorn::anima
