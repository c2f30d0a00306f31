/*
 * Renders buttons, popup menus and tooltips through the LookAndFeel into off-screen pictures and
 * compares chosen pixels, or whole pictures, with colours worked out from the palette. A test
 * first calls the fixture's use() to select a skin, then draws, and computes the expected colour
 * from the palette that call returned; drawing before it would show another skin. Tables of cases
 * run in loops, with SCOPED_TRACE naming the failing row. The tests of tooltip placement and
 * wrapping compare bounds and text layout instead of pixels.
 */
#include "WidgetLook.h"

using namespace vorn::sarvel;
using namespace vorn::test;

namespace
{

using Expected = juce::Colour (*) (const Palette&);

// The state of a button for one drawing. The member order matters, since the tests fill it by
// position: { true } is toggled, { false, true } is hover and { false, false, true } is down.
struct Look
{
    bool toggled = false, hover = false, down = false;
};

// The background alone, four times larger, on the skin's ground.
Picture background (LookAndFeel& lnf, const Palette& p, const char* style, Look look, int width = 80, int height = 30)
{
    juce::TextButton button;
    button.setSize (width, height);
    if (style != nullptr)
        button.getProperties().set ("style", style);
    button.setToggleState (look.toggled, juce::dontSendNotification);
    // Red is handed in as the button's own colour. The expected colours come from the palette
    // alone, so a look that used the colour passed to it would fail the comparisons.
    return Picture (
        width, height, p.ground,
        [&] (juce::Graphics& g) { lnf.drawButtonBackground (g, button, juce::Colours::red, look.hover, look.down); },
        4.0f);
}

// The button's text alone, four times larger so its strokes cover whole pixels, on a ground far from the
// colour expected; returns the pixel farthest from that ground (a pixel inside a stroke) and the ground.
std::pair<juce::Colour, juce::Colour> textInk (LookAndFeel& lnf, juce::TextButton& button, bool hover,
                                               juce::Colour expected)
{
    // Bright text is read against black and dark text against white, so the ink stands out.
    // Expected white has a brightness of 1, above 0.5, and gets black.
    const auto ground = expected.getPerceivedBrightness() > 0.5f ? juce::Colours::black : juce::Colours::white;
    const Picture p (
        button.getWidth(), button.getHeight(), ground,
        [&] (juce::Graphics& g) { lnf.drawButtonText (g, button, hover, false); }, 4.0f);
    juce::Colour farthest = ground;
    // Starting at -1 lets the first pixel in even at distance 0, so a button that paints no text
    // returns the ground itself as its ink.
    int distance = -1;
    for (int y = 0; y < p.image.getHeight(); ++y)
        for (int x = 0; x < p.image.getWidth(); ++x)
        {
            const auto c = p.image.getPixelAt (x, y);
            // The distance is the sum of the three channel differences, from 0 to 765. Antialiased
            // edge pixels mix ink with ground and score lower than a fully covered one.
            const int d = std::abs (c.getRed() - ground.getRed()) + std::abs (c.getGreen() - ground.getGreen()) +
                          std::abs (c.getBlue() - ground.getBlue());
            if (d > distance)
            {
                distance = d;
                farthest = c;
            }
        }
    return { farthest, ground };
}

// The expected colour of text on a disabled button: dim moved 35 per cent towards the panel and
// made opaque. A mix whose contrast with the panel is under 3 goes through reach with that same 3,
// while one at 3 or above is used as it is.
juce::Colour disabledText (const Palette& p)
{
    const auto c = p.dim.interpolatedWith (p.panel, 0.35f).withAlpha (1.0f);
    return vorn::legible::contrast (c, p.panel) < 3.0f ? vorn::legible::reach (c, p.panel, 3.0f) : c;
}

// The expected colour of text at rest: dim passed through reach against the panel with a contrast
// of 5, stricter than the 3 used for disabled text.
juce::Colour secondary (const Palette& p)
{
    return vorn::legible::reach (p.dim, p.panel, 5.0f);
}

} // namespace

// Each row draws one button afresh and probes a single point. Positions are in the button's units,
// not in pixels: y 28.5 lies at row 114 of the picture drawn four times larger, which is why
// fractions such as 29.05 can hit marks thinner than one unit.
TEST_F (WidgetLook, ButtonBackgroundsByStyleStateAndSkin)
{
    // Buttons 80 x 30: b is (0.5, 0.5, 79, 29). Probes in the flat middle of each mark.
    struct Case
    {
        Skin skin;
        const char* style;
        Look look;
        float x, y;
        // A function of the palette rather than a colour, because the palette is known only once
        // the loop has selected the row's skin.
        Expected expected;
        const char* what = "";
    };
    const Look plain{}, toggled{ true }, hover{ false, true }, down{ false, false, true },
        toggledDown{ true, false, true };
    // on() lays the second colour over the first, and at() gives a colour the alpha written beside
    // it: 0xD9 is 217 of 255, about 85 per cent. Nested calls follow the order of painting, so the
    // halo of PARAISO's pill is accent at 0x59 over a fill that is itself accent at 0x24 over the
    // ground. The rows that expect the bare ground check that no mark is painted at that point in
    // that state.
    const Case cases[] = {
        { Skin::NOCHE, "tab", toggled, 40, 28.5f, [] (const Palette& p) { return p.text; }, "bar" },
        { Skin::NOCHE, "tab", hover, 40, 28.5f, [] (const Palette& p) { return p.ground; }, "no bar" },
        { Skin::NOCHE, "icon", hover, 40, 15, [] (const Palette& p) { return on (p.ground, at (p.text, 0x14)); }, "" },
        { Skin::NOCHE, "icon", down, 40, 15, [] (const Palette& p) { return on (p.ground, at (p.text, 0x14)); }, "" },
        { Skin::NOCHE, "icon", toggled, 40, 15, [] (const Palette& p) { return p.ground; }, "" },
        { Skin::NOCHE, "pill", toggled, 40, 15, [] (const Palette& p) { return on (p.ground, at (p.accent, 0xD9)); } },
        { Skin::NOCHE, "pill", toggledDown, 40, 15,
          [] (const Palette& p) { return on (p.ground, at (p.accent, 0xB2)); } },
        { Skin::NOCHE, "pill", toggled, 7.5f, 15, [] (const Palette& p) { return p.well; }, "lamp" },
        { Skin::NOCHE, "pill", plain, 7.5f, 15, [] (const Palette& p) { return on (p.well, at (p.accent, 0x73)); },
          "lamp" },
        { Skin::NOCHE, "pill", plain, 40, 15, [] (const Palette& p) { return p.well; }, "field" },
        { Skin::NOCHE, "pill", hover, 40, 15, [] (const Palette& p) { return p.field.brighter (0.06f); }, "field" },
        { Skin::NOCHE, "pill", hover, 40, 0.1f, [] (const Palette& p) { return on (p.ground, at (p.text, 0x73)); },
          "outline" },

        { Skin::PARAISO, "tab", toggled, 40, 28.5f, [] (const Palette& p) { return p.accent; }, "underline" },
        { Skin::PARAISO, "tab", hover, 40, 29.05f, [] (const Palette& p) { return on (p.ground, at (p.text, 0x80)); },
          "underline" },
        { Skin::PARAISO, "tab", plain, 40, 29.05f, [] (const Palette& p) { return on (p.ground, at (p.text, 0x33)); },
          "underline" },
        { Skin::PARAISO, "icon", hover, 40, 0.9f, [] (const Palette& p) { return on (p.ground, at (p.text, 0x59)); },
          "outline" },
        { Skin::PARAISO, "icon", hover, 40, 15, [] (const Palette& p) { return p.ground; }, "inside" },
        { Skin::PARAISO, "pill", toggled, 40, 15,
          [] (const Palette& p) { return on (p.ground, at (p.accent, 0x24)); } },
        { Skin::PARAISO, "pill", toggledDown, 40, 15,
          [] (const Palette& p) { return on (on (p.ground, at (p.ground, 0x8C)), at (p.accent, 0x52)); } },
        { Skin::PARAISO, "pill", toggled, 40, 0.9f,
          [] (const Palette& p) { return on (p.ground, at (p.accent, 0xE6)); }, "outline" },
        { Skin::PARAISO, "pill", toggled, 74.5f, 5.5f, [] (const Palette& p) { return p.accent.brighter (0.4f); },
          "lamp" },
        { Skin::PARAISO, "pill", toggled, 77.5f, 8.5f,
          [] (const Palette& p) { return on (on (p.ground, at (p.accent, 0x24)), at (p.accent, 0x59)); }, "halo" },
        { Skin::PARAISO, "pill", plain, 74.5f, 5.5f, [] (const Palette& p) { return p.ground; }, "no lamp" },
        { Skin::PARAISO, "pill", plain, 40, 0.9f, [] (const Palette& p) { return on (p.ground, at (p.text, 0x47)); },
          "outline" },
        { Skin::PARAISO, "pill", hover, 40, 0.9f, [] (const Palette& p) { return on (p.ground, at (p.text, 0x8C)); },
          "outline" },

        { Skin::SPACE, "tab", toggled, 40, 27.25f, [] (const Palette& p) { return p.accent; }, "bar" },
        { Skin::SPACE, "tab", toggled, 40, 25, [] (const Palette& p) { return on (p.ground, at (p.accent, 0x40)); },
          "glow" },
        { Skin::SPACE, "tab", hover, 40, 25, [] (const Palette& p) { return p.ground; }, "no glow" },
        { Skin::SPACE, "icon", down, 40, 15, [] (const Palette& p) { return on (p.ground, at (p.accent, 0x1F)); } },
        { Skin::SPACE, "pill", toggled, 40, 15, [] (const Palette& p) { return on (p.ground, at (p.accent, 0x2E)); } },
        { Skin::SPACE, "pill", toggled, 40, 0.5f, [] (const Palette& p) { return p.accent; }, "outline" },
        { Skin::SPACE, "pill", plain, 40, 15, [] (const Palette& p) { return on (p.ground, at (p.well, 0xB2)); },
          "field" },
        { Skin::SPACE, "pill", hover, 40, 15, [] (const Palette& p) { return on (p.ground, at (p.well, 0xF2)); },
          "field" },

        { Skin::VORN, "tab", toggled, 40, 27.75f, [] (const Palette& p) { return p.accent; }, "bar" },
        { Skin::VORN, "tab", plain, 40, 27.75f, [] (const Palette& p) { return p.ground; }, "no bar" },
        { Skin::VORN, "icon", hover, 40, 15, [] (const Palette& p) { return p.field; } },
        { Skin::VORN, "icon", hover, 1, 1, [] (const Palette& p) { return p.ground; }, "round end" },
        { Skin::VORN, "pill", toggled, 40, 15, [] (const Palette& p) { return p.accent; } },
        { Skin::VORN, "pill", plain, 40, 15, [] (const Palette& p) { return p.field; }, "field" },
        { Skin::VORN, "pill", hover, 40, 15, [] (const Palette& p) { return p.field.brighter (0.08f); }, "field" },
        { Skin::VORN, "pill", plain, 40, 0.1f, [] (const Palette& p) { return on (p.ground, p.edge.brighter (0.1f)); },
          "outline" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (skinName (c.skin)) + " " + c.style + (c.look.toggled ? " toggled" : "") +
                      (c.look.hover ? " hover" : "") + (c.look.down ? " down" : "") + " " + c.what + " at " +
                      juce::String (c.x) + ", " + juce::String (c.y));
        const auto& p = use (c.skin);
        EXPECT_TRUE (sameColour (background (lnf, p, c.style, c.look).at (c.x, c.y), c.expected (p)));
    }
}

TEST_F (WidgetLook, UnknownOrMissingStyleIsAPill)
{
    for (auto skin : allSkins)
    {
        const auto& p = use (skin);
        // The three low bits stand for toggled, hover and down: state 5 is 4 + 1, a toggled button
        // held down without hover.
        for (int state = 0; state < 8; ++state)
        {
            SCOPED_TRACE (juce::String (skinName (skin)) + " state " + juce::String (state));
            auto draw = [&] (const char* style)
            {
                juce::TextButton button ("ON");
                button.setSize (60, 24);
                if (style != nullptr)
                    button.getProperties().set ("style", style);
                button.setToggleState ((state & 1) != 0, juce::dontSendNotification);
                const bool hover = (state & 2) != 0, down = (state & 4) != 0;
                return Picture (60, 24, p.ground,
                                [&] (juce::Graphics& g)
                                {
                                    lnf.drawButtonBackground (g, button, {}, hover, down);
                                    lnf.drawButtonText (g, button, hover, down);
                                })
                    .image;
            };
            const auto pill = draw ("pill");
            EXPECT_TRUE (samePixels (draw (nullptr), pill));
            EXPECT_TRUE (samePixels (draw ("zzz"), pill));
        }
    }
}

TEST_F (WidgetLook, PresetKeyHasNoBackground)
{
    for (auto skin : allSkins)
    {
        const auto& p = use (skin);
        // The reference is the ground with nothing painted on it, at the size and scale
        // background() uses, so a stray mark anywhere fails.
        const Picture ground (
            80, 30, p.ground, [] (juce::Graphics&) {}, 4.0f);
        for (int state = 0; state < 8; ++state)
        {
            SCOPED_TRACE (juce::String (skinName (skin)) + " state " + juce::String (state));
            const Look look{ (state & 1) != 0, (state & 2) != 0, (state & 4) != 0 };
            EXPECT_TRUE (samePixels (background (lnf, p, "preset", look).image, ground.image));
        }
    }
}

// The drawn body is one unit narrower than the button, as 80 gives 79 in the table above. A width
// of 41 therefore leaves exactly 40, which is not enough for the lamp, and 42 leaves 41, which is.
TEST_F (WidgetLook, NochePillLampNeedsMoreThanFortyUnits)
{
    const auto& p = use (Skin::NOCHE);
    EXPECT_TRUE (
        sameColour (background (lnf, p, "pill", { true }, 41, 30).at (7.5f, 15), on (p.ground, at (p.accent, 0xD9))));
    EXPECT_TRUE (sameColour (background (lnf, p, "pill", { true }, 42, 30).at (7.5f, 15), p.well));
}

// A tab disabled through its parent still paints the bar of a toggled tab in its full colour, with
// no fading: text on NOCHE and accent on the other skins, as for an enabled tab.
TEST_F (WidgetLook, DisabledToggledTabKeepsItsBar)
{
    struct Case
    {
        Skin skin;
        float y;
    };
    const Case cases[] = {
        { Skin::NOCHE, 28.5f }, { Skin::PARAISO, 28.5f }, { Skin::SPACE, 27.25f }, { Skin::VORN, 27.75f }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (skinName (c.skin));
        const auto& p = use (c.skin);
        juce::Component parent;
        juce::TextButton button ("LINE");
        parent.addAndMakeVisible (button);
        button.setBounds (0, 0, 80, 30);
        button.getProperties().set ("style", "tab");
        button.setToggleState (true, juce::dontSendNotification);
        // A JUCE component counts as disabled when its parent is, although the button's own flag
        // stays on.
        parent.setEnabled (false);
        const Picture picture (
            80, 30, p.ground, [&] (juce::Graphics& g) { lnf.drawButtonBackground (g, button, {}, false, false); },
            4.0f);
        EXPECT_TRUE (sameColour (picture.at (40, c.y), p.noche ? p.text : p.accent));
    }
}

TEST_F (WidgetLook, ButtonTextColours)
{
    enum Enabled
    {
        enabled,
        disabled,
        parentDisabled
    };
    struct Case
    {
        const char* style;
        bool toggled, hover;
        Enabled state;
        Expected expected;
    };
    // Toggling does not lift an icon's text from the secondary colour, hovering a preset turns it
    // to the accent, and disabled wins over both toggled and hover. The unknown style behaves as a
    // pill does.
    const Case cases[] = {
        { "tab", true, false, enabled, [] (const Palette& p) { return p.text; } },
        { "tab", false, true, enabled, [] (const Palette& p) { return at (p.text, 0xCC); } },
        { "tab", false, false, enabled, secondary },
        { "tab", true, false, parentDisabled, disabledText },
        { "icon", false, true, enabled, [] (const Palette& p) { return p.text; } },
        { "icon", true, false, enabled, secondary },
        { "preset", false, true, enabled, [] (const Palette& p) { return p.accent; } },
        { "preset", true, false, enabled, [] (const Palette& p) { return p.text; } },
        { "preset", false, true, disabled, disabledText },
        { "pill", true, false, enabled,
          [] (const Palette& p) {
              // The flags are asked in this order, so dark counts only for a palette that is
              // neither noche nor paraiso.
              return p.noche ? p.well : p.paraiso ? p.text : p.dark ? p.accent : p.well;
          } },
        { "pill", true, true, enabled,
          [] (const Palette& p) {
              return p.noche ? p.well : p.paraiso ? p.text : p.dark ? p.accent : p.well;
          } },
        { "pill", false, true, enabled, [] (const Palette& p) { return p.text; } },
        { "pill", false, false, enabled, secondary },
        { "pill", true, true, disabled, disabledText },
        { "zzz", false, true, enabled, [] (const Palette& p) { return p.text; } },
    };
    for (auto skin : allSkins)
    {
        const auto& p = use (skin);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (skinName (skin)) + " " + c.style + (c.toggled ? " toggled" : "") +
                          (c.hover ? " hover" : "") + (c.state == enabled ? "" : " disabled"));
            juce::Component parent;
            juce::TextButton button ("HMH");
            parent.addAndMakeVisible (button);
            button.setBounds (0, 0, 90, 30);
            button.getProperties().set ("style", c.style);
            button.setToggleState (c.toggled, juce::dontSendNotification);
            button.setEnabled (c.state != disabled);
            parent.setEnabled (c.state != parentDisabled);

            const auto expected = c.expected (p);
            // textInk needs the expected colour only to choose a contrasting ground, which it
            // returns so that the expectation can be laid over the same one.
            const auto [ink, ground] = textInk (lnf, button, c.hover, expected);
            // The expected colour may be translucent: the hovered tab's text at 0xCC covers 80 per
            // cent, so a fifth of the ground shows through even the fullest pixel.
            EXPECT_TRUE (sameColour (ink, on (ground, expected), 2));
        }
    }
}

TEST_F (WidgetLook, PopupMenuBackgroundFontAndBorder)
{
    struct Case
    {
        Skin skin;
        Expected outline;
    };
    const Case cases[] = {
        { Skin::VORN, [] (const Palette& p) { return p.edge; } },
        { Skin::SPACE, [] (const Palette& p) { return at (p.accent, 0x4C); } },
        { Skin::PARAISO, [] (const Palette& p) { return at (p.text, 0x4C); } },
        { Skin::NOCHE, [] (const Palette& p) { return at (p.text, 0x4C); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (skinName (c.skin));
        const auto& p = use (c.skin);
        const Picture menu (120, 60, p.ground, [&] (juce::Graphics& g) { lnf.drawPopupMenuBackground (g, 120, 60); });
        EXPECT_TRUE (sameColour (menu.at (60, 30), p.well));
        // In a 120 x 60 picture the outermost pixels are 0 and 119 across and 0 and 59 down. The
        // outline is laid over the well, not over the ground, because the fill reaches to the edge
        // beneath it.
        for (auto [x, y] : { std::pair<float, float> (60, 0), { 60, 59 }, { 0, 30 }, { 119, 30 } })
            EXPECT_TRUE (sameColour (menu.at (x, y), on (p.well, c.outline (p))));
        EXPECT_FLOAT_EQ (lnf.getPopupMenuFont().getHeight(), 15.0f);
        EXPECT_EQ (lnf.getPopupMenuBorderSize(), 4);
    }
}

TEST_F (WidgetLook, TooltipOpensBesideThePointerInsideTheArea)
{
    use (Skin::NOCHE);
    const juce::String tip ("Rolls new values for the ticked parts of the sound, keeping what is locked");
    const auto layout = LookAndFeel::tooltipLayout (tip, 300.0f);
    const int w = (int) std::ceil (layout.getWidth()), h = (int) std::ceil (layout.getHeight());
    ASSERT_GT (w, 0);
    ASSERT_LE (w, 300);

    struct Case
    {
        juce::Point<int> pointer;
        juce::Rectangle<int> area, expected;
        const char* what;
    };
    const juce::Rectangle<int> screen (0, 0, 1000, 800);
    // The box is the text plus 22 across and 16 down, 16 right of the pointer and 20 below it.
    // Past the area's middle it changes sides. To the left it ends 12 short of the pointer: 700 -
    // 12 - (w + 22) is 700 - w - 34. Above, it ends 8 short: 700 - 8 - (h + 16) is 700 - h - 24. A
    // pointer exactly in the middle, 500 of 1000, does not change sides yet. An area smaller than
    // the box cuts the box down to its own size.
    const Case cases[] = {
        { { 100, 100 }, screen, { 116, 120, w + 22, h + 16 }, "upper left: below and right" },
        { { 500, 400 }, screen, { 516, 420, w + 22, h + 16 }, "at the middle: still below and right" },
        { { 700, 100 }, screen, { 700 - w - 34, 120, w + 22, h + 16 }, "right of the middle: to the left" },
        { { 100, 700 }, screen, { 116, 700 - h - 24, w + 22, h + 16 }, "low: above" },
        { { 990, 790 }, { 600, 500, 400, 300 }, { 990 - w - 34, 790 - h - 24, w + 22, h + 16 }, "lower right" },
        { { 5, 5 }, { 0, 0, 30, 20 }, { 0, 0, 30, 20 }, "small area: clipped to it" },
        { { 90, 10 }, { 0, 0, 100, 800 }, { 0, 30, 100, h + 16 }, "narrow area: held inside" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (lnf.getTooltipBounds (tip, c.pointer, c.area), c.expected);
    }
}

TEST_F (WidgetLook, ShortTooltipIsItsLayoutPlusMargins)
{
    use (Skin::VORN);
    const auto layout = LookAndFeel::tooltipLayout ("LEVEL", 300.0f);
    const auto box = lnf.getTooltipBounds ("LEVEL", { 10, 10 }, { 0, 0, 1000, 800 });
    EXPECT_EQ (box.getWidth(), (int) std::ceil (layout.getWidth()) + 22);
    EXPECT_EQ (box.getHeight(), (int) std::ceil (layout.getHeight()) + 16);
    EXPECT_EQ (layout.getNumLines(), 1);
    EXPECT_GE (std::ceil (layout.getHeight()), 14.0f);
}

TEST_F (WidgetLook, TooltipLayoutWrapsWithinTheWidth)
{
    use (Skin::SPACE);
    const juce::String tip ("Rolls new values for the ticked parts of the sound, keeping what is locked, and names "
                            "the step in the history so it can be undone");
    const auto layout = LookAndFeel::tooltipLayout (tip, 300.0f);
    EXPECT_GT (layout.getNumLines(), 1);
    EXPECT_LE (layout.getWidth(), 300.0f);
    const auto& line = layout.getLine (0);
    // An assertion, not an expectation, because the next lines read the first run through its
    // pointer.
    ASSERT_GT (line.runs.size(), 0);
    EXPECT_FLOAT_EQ (line.runs[0]->font.getHeight(), 14.0f);
    EXPECT_EQ (line.runs[0]->colour, getPalette (Skin::SPACE).text);
}

TEST_F (WidgetLook, TooltipBoxPerSkin)
{
    struct Case
    {
        Skin skin;
        Expected fill, outline;
    };
    // NOCHE fills with the plain well; the others use it at 0xF7, 247 of 255, so about 3 per cent
    // of the ground shows through. Each outline is laid over that fill, which is why the fill is
    // repeated inside it.
    const Case cases[] = {
        { Skin::NOCHE, [] (const Palette& p) { return p.well; },
          [] (const Palette& p) { return on (p.well, at (p.text, 0x66)); } },
        { Skin::PARAISO, [] (const Palette& p) { return on (p.ground, at (p.well, 0xF7)); },
          [] (const Palette& p) { return on (on (p.ground, at (p.well, 0xF7)), at (p.text, 0x66)); } },
        { Skin::SPACE, [] (const Palette& p) { return on (p.ground, at (p.well, 0xF7)); },
          [] (const Palette& p) { return on (on (p.ground, at (p.well, 0xF7)), at (p.accent, 0x80)); } },
        { Skin::VORN, [] (const Palette& p) { return on (p.ground, at (p.well, 0xF7)); },
          [] (const Palette& p) { return on (on (p.ground, at (p.well, 0xF7)), p.edge.brighter (0.2f)); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (skinName (c.skin));
        const auto& p = use (c.skin);
        // An empty text keeps glyphs away from the probe at the centre.
        const Picture tip (
            200, 40, p.ground, [&] (juce::Graphics& g) { lnf.drawTooltip (g, "", 200, 40); }, 4.0f);
        EXPECT_TRUE (sameColour (tip.at (100, 20), c.fill (p)));
        EXPECT_TRUE (sameColour (tip.at (100, 0.5f), c.outline (p)));
        EXPECT_TRUE (sameColour (tip.at (199.5f, 20), c.outline (p)));
        // NOCHE marks its left edge with a bar three units wide; the others only outline it.
        EXPECT_TRUE (sameColour (tip.at (2, 20), p.noche ? c.outline (p) : c.fill (p)));
    }
}
