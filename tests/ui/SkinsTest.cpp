/*
 * Checks the palettes of the four skins, the function that shifts a colour until it is legible on
 * a background, and the way LookAndFeel takes its colours from the current skin. reach moves the
 * lightness of a colour in steps until contrast meets the wanted ratio, going up or down according
 * to the background's luminance. The current skin is shared state that outlives a test, so a test
 * that changes it must put it back.
 */
#include "ui/kit/Skins.h"
#include "ui/kit/LookAndFeel.h"

#include <gtest/gtest.h>

using namespace vorn::sarvel;
using vorn::legible::contrast;
using vorn::legible::luminance;
using vorn::legible::reach;

namespace
{

// Reads the old skin before setting the new one and restores it at the end of the scope, also when
// an assertion leaves the test early.
struct SkinGuard
{
    SkinGuard (Skin s) : before (currentSkin()) { currentSkin() = s; }
    ~SkinGuard() { currentSkin() = before; }
    Skin before;
};

} // namespace

// The colours are compared by position, so the rows must follow the order of got, from ground to
// alert. The dark flag is a value of its own: VORN has it false although its ground is 0xFF1A1917.
TEST (Skins, PalettesHoldTheirColoursAndFlags)
{
    struct Case
    {
        Skin skin;
        juce::uint32 colours[11];
        bool dark, paraiso, noche;
    };
    const Case cases[] = {
        { Skin::VORN,
          { 0xFF1A1917, 0xFF201F1C, 0xFF2C2B27, 0xFF131211, 0xFF242320, 0xFF504F49, 0xFF3A3934, 0xFF77756B, 0xFFEFEEE9,
            0xFFE55C2B, 0xFFC8DB45 },
          false,
          false,
          false },
        { Skin::SPACE,
          { 0xFF050908, 0xFF0A1110, 0xFF1D2D2A, 0xFF020504, 0xFF0E1715, 0xFF2B3E3A, 0xFF1A2826, 0xFF6F8A84, 0xFFE8EEE6,
            0xFF5FD8B4, 0xFFE0A458 },
          true,
          false,
          false },
        { Skin::PARAISO,
          { 0xFF07090C, 0xFF0B0E13, 0xFF26303A, 0xFF050608, 0xFF0B0E13, 0xFF2A323B, 0xFF26303A, 0xFF8E9AA6, 0xFFDFE4E8,
            0xFF3FE0B5, 0xFFE0A458 },
          true,
          true,
          false },
        { Skin::NOCHE,
          { 0xFF151A21, 0xFF1B2129, 0xFF2F3946, 0xFF10141A, 0xFF222A34, 0xFF4B5868, 0xFF2A3340, 0xFF7D8B99, 0xFFDFE4E8,
            0xFF8FD4BF, 0xFFDCC58E },
          true,
          false,
          true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.skin);
        const auto& p = getPalette (c.skin);
        const juce::Colour got[] = { p.ground, p.panel, p.edge, p.well,   p.field, p.raised,
                                     p.line,   p.dim,   p.text, p.accent, p.alert };
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ (got[i].getARGB(), c.colours[i]) << "colour " << i;
        EXPECT_EQ (p.dark, c.dark);
        EXPECT_EQ (p.paraiso, c.paraiso);
        EXPECT_EQ (p.noche, c.noche);
    }
}

// Comparing addresses shows that these numbers lead to the very same palette object, not to an
// equal copy. The last line relies on NOCHE being current when the test starts.
TEST (Skins, AnyOtherNumberGivesVorn)
{
    for (int n : { 0, 4, -1 })
        EXPECT_EQ (&getPalette (static_cast<Skin> (n)), &getPalette (Skin::VORN)) << n;
    EXPECT_EQ (currentSkin(), Skin::NOCHE);
}

TEST (Legible, AColourThatAlreadyReachesComesBackOpaque)
{
    const auto fg = juce::Colour (0xFFEFEEE9).withAlpha ((juce::uint8) 0x80);
    EXPECT_EQ (reach (fg, juce::Colour (0xFF1B2129), 5.0f).getARGB(), 0xFFEFEEE9u);
}

// A ratio of 22 cannot be met on either background, so the search runs to its end: white on the
// dark panel, black on white.
TEST (Legible, AnUnreachableRatioEndsAtWhiteOrBlack)
{
    EXPECT_EQ (reach (juce::Colour (0xFF7D8B99), getPalette (Skin::NOCHE).panel, 22.0f).getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (reach (juce::Colour (0xFF7D8B99), juce::Colours::white, 22.0f).getARGB(), 0xFF000000u);
}

// The foreground's own side does not matter. 0xFF606060 is darker than the background 0xFF757575
// and still has to become lighter, passing the background on its way.
TEST (Legible, TheBackgroundAloneChoosesTheDirection)
{
    // Greys 117 and 118 lie just below and just above a luminance of 0.18.
    const juce::Colour below (0xFF757575), above (0xFF767676);
    ASSERT_LT (luminance (below), 0.18f);
    ASSERT_GT (luminance (above), 0.18f);

    struct Case
    {
        juce::Colour fg, bg;
        bool lighter;
    };
    const Case cases[] = {
        { juce::Colour (0xFF808080), below, true },
        { juce::Colour (0xFF808080), above, false },
        { juce::Colour (0xFF606060), below, true },
        { juce::Colour (0xFF606060), above, false },
        { juce::Colour (0xFF000000), juce::Colour (0xFF1B2129), true },
        { juce::Colour (0xFFE55C2B), below, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fg.toDisplayString (true) + " on " + c.bg.toDisplayString (true));
        const auto got = reach (c.fg, c.bg, 3.0f);
        EXPECT_EQ (got.getAlpha(), 255);
        EXPECT_GE (contrast (got, c.bg), 3.0f);
        if (c.lighter)
            EXPECT_GT (got.getLightness(), c.fg.getLightness());
        else
            EXPECT_LT (got.getLightness(), c.fg.getLightness());
    }
}

TEST (Legible, TheFirstStepThatReachesIsTaken)
{
    // NOCHE's dim on its panel at 5: one step less must fall short.
    const auto& p = getPalette (Skin::NOCHE);
    const auto got = reach (p.dim, p.panel, 5.0f);
    ASSERT_GE (contrast (got, p.panel), 5.0f);
    // 0.02 is one step of lightness. The panel is dark, so reach went upward and the step before
    // the result was the darker one.
    const float l = got.getLightness() - 0.02f;
    EXPECT_LT (contrast (got.withLightness (l), p.panel), 5.0f);
    EXPECT_NEAR (got.getHue(), p.dim.getHue(), 0.02f);
}

// The constructor already applies the current skin, as the NOCHE colour shows; after a change
// applyColours is called to take them again. The menu background and the highlighted text both use
// well, the highlight uses accent, the window ground and the bubble outline edge.
TEST (Skins, ApplyColoursFollowsTheSkin)
{
    juce::ScopedJuceInitialiser_GUI gui;
    SkinGuard guard (Skin::NOCHE);
    LookAndFeel lnf;
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xFF10141Au);

    currentSkin() = Skin::SPACE;
    lnf.applyColours();
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xFF020504u);
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xFF5FD8B4u);
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::highlightedTextColourId).getARGB(), 0xFF020504u);
    EXPECT_EQ (lnf.findColour (juce::ResizableWindow::backgroundColourId).getARGB(), 0xFF050908u);
    EXPECT_EQ (lnf.findColour (juce::BubbleComponent::outlineColourId).getARGB(), 0xFF1D2D2Au);
}
