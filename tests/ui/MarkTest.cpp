/*
 * Checks the drawn word and symbol by painting them into off-screen pictures and reading pixels
 * back. A test gives Picture a painting lambda, then samples points worked out in letter units,
 * where a cap height is 48 units and a height h gives h / 48 pixels per unit, or in the symbol's
 * 100-unit square. Samples are compared with the colours defined at the top, or counted as ink.
 * The two width tests do without Picture: one only calls wordUnits, the other paints on a bare
 * image. The tests share constants but no changing state, so their order does not matter.
 */
#include "ui/kit/Mark.h"

#include "WidgetPaint.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn::test;
namespace mark = vorn::mark;

namespace
{

// The black ground lets brightness stand for ink, and the drawing colours differ enough for one
// sample to tell a normal stroke, a lit part and a guide apart.
const juce::Colour ground = juce::Colours::black;
const mark::Colours colours{ juce::Colours::white, juce::Colours::orange };
const mark::Hand hand{ juce::Colours::cyan };

// The ink a row of the picture holds, in the painter's units: white strokes on black summed across.
float inkAcross (const Picture& p, float y)
{
    // A white pixel adds 1 and a half-covered edge pixel about a half, so antialiased strokes are
    // measured to a fraction of a pixel. Dividing by the scale undoes the zoom: 6.4 image pixels
    // at zoom 4 are a stroke 1.6 wide.
    float sum = 0.0f;
    const int row = (int) std::floor (y * p.scale);
    for (int x = 0; x < p.image.getWidth(); ++x)
        sum += p.image.getPixelAt (x, row).getFloatRed();
    return sum / p.scale;
}

// Brightness follows the strongest channel, so ink of any hue counts. The small threshold takes in
// a faintly covered edge but leaves out the black ground.
bool inked (juce::Colour c)
{
    return c.getBrightness() > 0.05f;
}

} // namespace

TEST (Mark, WordUnitsSumAdvancesAndTheLastInkWidth)
{
    struct Case
    {
        const char* text;
        float units;
    };
    // Every letter but the last adds its advance: "II" is 24 + 11 = 35 and "VORN" is 3 * 74 + 61 =
    // 283. A leading blank advances 34, giving " A" 34 + 61 = 95, while a blank at the end counts
    // as 61, giving "A " 74 + 61 = 135.
    const Case cases[] = { { "", 0.0f },       { "I", 11.0f },   { "II", 35.0f },
                           { "VORN", 283.0f }, { "A ", 135.0f }, { "FERROLUMINE", 749.0f },
                           { "vorn", 283.0f }, { "Q", 63.0f },   { " A", 95.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_FLOAT_EQ (mark::wordUnits (juce::String::fromUTF8 (c.text)), c.units);
    }
    // Accents change neither the advance nor the ink width.
    EXPECT_FLOAT_EQ (mark::wordUnits (juce::String::fromUTF8 ("ÉÍ")), 74.0f + 11.0f);
}

TEST (Mark, WordReturnsItsWidthInPixels)
{
    // The image is far smaller than the word's 141.5 pixels, so the result must come from the
    // letters and not from what fits. Cap height 24 is half of 48 units, hence the division by 2.
    juce::Image image (juce::Image::RGB, 10, 10, true);
    juce::Graphics g (image);
    EXPECT_FLOAT_EQ (mark::word (g, "VORN", 0, 0, 24.0f, colours, hand, false, {}, false), 283.0f / 2.0f);
}

TEST (Mark, LetterStrokeIsAtLeastOnePixel)
{
    struct Case
    {
        float h, zoom, width;
    };
    // A stroke is 6.4 wide at cap height 48, so 12 gives 1.6. Heights 6 and 4 would give 0.8 and
    // about 0.53, and both are raised to 1. That minimum is in the painter's units, so at zoom 4
    // it covers four image pixels.
    const Case cases[] = { { 4.0f, 4.0f, 1.0f }, { 6.0f, 4.0f, 1.0f }, { 12.0f, 4.0f, 1.6f }, { 48.0f, 1.0f, 6.4f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.h);
        const float baseline = c.h + 4.0f;
        const Picture p (
            40, (int) baseline + 4, ground,
            [&] (juce::Graphics& g) { mark::word (g, "I", 4.0f, baseline, c.h, colours, hand, false, {}, false); },
            c.zoom);
        EXPECT_NEAR (inkAcross (p, baseline - c.h / 2.0f), c.width, 0.05f);
    }
}

TEST (Mark, LowerCaseDrawsAsUpperCase)
{
    // A lit index and markLast are both on, so a case difference in the lighting would show as
    // well as one in the shapes.
    auto draw = [] (const char* text)
    {
        return Picture (300, 60, ground,
                        [text] (juce::Graphics& g)
                        { mark::word (g, text, 4.0f, 50.0f, 40.0f, colours, hand, true, { 1 }, true); })
            .image;
    };
    EXPECT_TRUE (samePixels (draw ("vorn"), draw ("VORN")));
    // An accented lower-case letter is no letter at all: blank, with no accent.
    EXPECT_TRUE (samePixels (draw ("\xc3\xa9"), draw (" ")));
}

TEST (Mark, LitLettersAndTheLastLetter)
{
    // Cap height 96: two pixels per letter unit. Probes on a letter's left stem (u = 6) at mid height, and
    // on the middle of the tilde's first curve (u = 24, v = -6.75).
    constexpr float s = 2.0f, x = 4.0f, baseline = 140.0f;
    // Here v runs downwards, with cap tops at 6 and the baseline at 54. The N's stem at u = 228, v
    // = 30 lands on x = 4 + 456 + 0.5 = 460.5 and y = 140 - 48 = 92.
    auto at = [&] (const Picture& p, float u, float v) { return p.at (x + s * u + 0.5f, baseline + s * (v - 54.0f)); };
    struct Case
    {
        const char* text;
        bool markLast;
        float u, v;
        juce::Colour expected;
    };
    // The tilde is lit even without markLast, and the last letter stays normal when the word holds
    // a tilde or slash of this kind. The literal is split before the final A because A is a hex
    // digit and would be read as part of the \x91 escape.
    const Case cases[] = {
        { "VORN", true, 3 * 74 + 6, 30, colours.lit },    // the N
        { "VORN", true, 2 * 74 + 6, 30, colours.normal }, // the R
        { "VORN", false, 3 * 74 + 6, 30, colours.normal },
        { "ESPA\xc3\x91"
          "A",
          true, 5 * 74 + 6, 40, colours.normal }, // the last A
        { "ESPA\xc3\x91"
          "A",
          true, 4 * 74 + 6, 30, colours.normal }, // the N under the tilde
        { "ESPA\xc3\x91"
          "A",
          false, 4 * 74 + 24, -6.75f, colours.lit },       // the tilde
        { "I\xc3\x98", true, 24 + 31, 30, colours.lit },   // the slash through the O
        { "I\xc3\x98", true, 24 + 6, 30, colours.normal }, // the O itself
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::fromUTF8 (c.text) + (c.markLast ? " markLast" : "") + " u " + juce::String (c.u));
        const Picture p (900, 160, ground,
                         [&] (juce::Graphics& g) {
                             mark::word (g, juce::String::fromUTF8 (c.text), x, baseline, 48.0f * s, colours, hand,
                                         c.markLast, {}, false);
                         });
        EXPECT_TRUE (sameColour (at (p, c.u, c.v), c.expected));
    }
}

TEST (Mark, LitLettersByIndexCountBlanks)
{
    constexpr float x = 4.0f, baseline = 60.0f;
    const Picture p (400, 70, ground,
                     [&] (juce::Graphics& g)
                     { mark::word (g, "I I", x, baseline, 48.0f, colours, hand, false, { 2 }, false); });
    EXPECT_TRUE (sameColour (p.at (x + 6.5f, baseline - 24.0f), colours.normal));
    EXPECT_TRUE (sameColour (p.at (x + 24 + 34 + 6.5f, baseline - 24.0f), colours.lit));
}

TEST (Mark, GuidesRunThroughTheFirstCapitalE)
{
    // Four pixels per unit; the guides are 2.8 pixels wide. Stem guide probed at (6, 61), bar guide at (-1, 30).
    constexpr float s = 4.0f, x = 40.0f, baseline = 240.0f;
    // The guide is translucent, so the expected colour is blended over the ground first; the plain
    // hand colour would not match.
    const auto guide = ground.overlaidWith (hand.colour.withAlpha ((juce::uint8) 0xD9));
    struct Case
    {
        const char* text;
        float pen; // letter units to the letter probed
        bool expected;
    };
    // Neither an accented capital nor a lower-case e counts, although "e" is drawn as a capital.
    // In "eE" the guides therefore stand at 74, the second letter, and in "EE" only at the first.
    const Case cases[] = { { "E", 0, true },  { "\xc3\x89", 0, false }, { "eE", 74, true }, { "eE", 0, false },
                           { "EE", 0, true }, { "EE", 74, false },      { "ME", 74, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::fromUTF8 (c.text) + " at " + juce::String (c.pen));
        const Picture p (800, 320, ground,
                         [&] (juce::Graphics& g) {
                             mark::word (g, juce::String::fromUTF8 (c.text), x, baseline, 48.0f * s, colours, hand,
                                         false, {}, true);
                         });
        // Both probes lie outside the letter's own strokes. With pen 0 the stem guide is centred
        // on x = 64 and spans 62.6 to 65.4, so stepping back to 63.5 samples a pixel it covers
        // completely.
        const auto stem = p.at (x + s * (c.pen + 6.0f) - 0.5f, baseline + s * 7.0f);
        const auto bar = p.at (x + s * (c.pen - 1.0f), baseline - s * 24.0f - 0.5f);
        EXPECT_TRUE (sameColour (stem, c.expected ? guide : ground));
        EXPECT_TRUE (sameColour (bar, c.expected ? guide : ground));
    }

    // The same word without the last flag leaves the probed point bare, which shows that the flag
    // brings the guides and not the E alone.
    const Picture none (800, 320, ground,
                        [&] (juce::Graphics& g)
                        { mark::word (g, "E", x, baseline, 48.0f * s, colours, hand, false, {}, false); });
    EXPECT_TRUE (sameColour (none.at (x + s * 6.0f - 0.5f, baseline + s * 7.0f), ground));
}

TEST (Mark, SymbolFillsTheCentredSquare)
{
    // 60 x 100: the emblem in the square from y = 20 to 80, 0.6 pixels per unit, drawn four times larger.
    const Picture p (
        60, 100, ground,
        [] (juce::Graphics& g) {
            mark::symbol (g, { 0.0f, 0.0f, 60.0f, 100.0f }, colours, hand, false);
        },
        4.0f);
    constexpr float s = 0.6f, y0 = 20.0f;
    auto at = [&] (float u, float v) { return p.at (s * u, y0 + s * v); };

    // This loop reads raw image pixels, so the square's edges are multiplied by the zoom of 4:
    // rows 80 to 319 are skipped and the rest must be bare.
    for (int y = 0; y < p.image.getHeight(); ++y)
    {
        if (y >= 4 * 20 && y < 4 * 80)
            continue;
        for (int x = 0; x < p.image.getWidth(); ++x)
            ASSERT_FALSE (inked (p.image.getPixelAt (x, y))) << x << ", " << y;
    }

    EXPECT_TRUE (sameColour (at (50, 14), colours.normal));                          // the frame's top edge
    EXPECT_TRUE (sameColour (at (15, 50), colours.normal));                          // and its left edge
    EXPECT_TRUE (sameColour (at (45, 50), colours.lit));                             // the half disc
    // The half circles are centred on (50, 53). Turning 0.5 radians from the top moves the probe
    // about 7 units left, clear of the slot at u = 50.
    EXPECT_TRUE (inked (at (50 - 15 * std::sin (0.5f), 53 - 15 * std::cos (0.5f)))); // the inner half circle
    EXPECT_TRUE (sameColour (at (50, 70), ground.overlaidWith (colours.normal.withMultipliedAlpha (0.7f)), 2));

    // The outer half circle is solid at this size: ink all along it outside the slot.
    int gaps = 0;
    // Angles are measured from the top. Since 30 * sin (3 degrees) is 1.57, the angles from -3 to
    // 3 fall within the slot's margin and are skipped; the other 154 must all show ink.
    for (int i = -80; i <= 80; ++i)
    {
        const float a = juce::degreesToRadians ((float) i);
        if (std::abs (30.0f * std::sin (a)) < 1.6f)
            continue;
        const float u = 50 + 30 * std::sin (a), v = 53 - 30 * std::cos (a);
        if (! inked (at (u, v)))
            ++gaps;
    }
    EXPECT_EQ (gaps, 0);
}

TEST (Mark, LargeSymbolDashesItsOuterCircleAndKeepsTheSlot)
{
    constexpr float s = 4.0f;
    const Picture p (400, 400, ground,
                     [] (juce::Graphics& g) {
                         mark::symbol (g, { 0.0f, 0.0f, 400.0f, 400.0f }, colours, hand, false);
                     });
    auto at = [&] (float u, float v) { return p.at (s * u, s * v); };

    struct Case
    {
        float u, v;
        juce::Colour expected;
    };
    // The points at 49.3 and 50.7 lie in the slot, which cuts both the circle and the half disc,
    // while those 3 units from the axis hit ink. At (50, 70) the slot has ended and a translucent
    // stroke shows.
    const Case cases[] = {
        { 49.3f, 30, ground },
        { 47, 30, colours.normal }, // the middle half circle at its top
        { 50.7f, 30, ground },
        { 53, 30, colours.normal },
        { 49.3f, 50, ground },
        { 47, 50, colours.lit }, // the half disc
        { 50, 70, ground.overlaidWith (colours.normal.withMultipliedAlpha (0.7f)) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.u) + ", " + juce::String (c.v));
        EXPECT_TRUE (sameColour (at (c.u, c.v), c.expected, 2));
    }

    int ink = 0, gaps = 0;
    // A tenth of a degree is about 0.2 pixels along this 120-pixel radius, so no dash is stepped
    // over. Leaving out the slot keeps 1540 samples, and the two lower bounds ask for both dashes
    // and gaps without fixing the exact pattern.
    for (int i = -800; i <= 800; ++i)
    {
        const float a = juce::degreesToRadians (i / 10.0f);
        const float u = 50 + 30 * std::sin (a), v = 53 - 30 * std::cos (a);
        if (std::abs (u - 50) < 1.6f)
            continue;
        (inked (at (u, v)) ? ink : gaps)++;
    }
    EXPECT_GT (ink, 200);
    EXPECT_GT (gaps, 600);
}
