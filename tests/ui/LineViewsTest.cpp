/*
 * Renders a line strip, a shape view and a keyboard on their own, without a page or window, and
 * compares single pixels with the current palette. Input reaches them by three routes: parameters
 * through the host call, meter values stored straight into the engine, and notes through the
 * keyboard state. No audio is run, so the meters hold what a test stored. An image is a snapshot,
 * so each change of input or skin needs a new render() before pixels are read.
 */
#include "ui/kit/Keyboard.h"
#include "ui/kit/LineStrip.h"
#include "ui/kit/ShapeView.h"

#include "processor/VornSarvelProcessor.h"
#include "ui/kit/Skins.h"

#include "TempHome.h"
#include "WidgetPaint.h"

#include <gtest/gtest.h>

using namespace vorn::sarvel;

namespace
{

// One step per channel at most, tighter than the widget tests' default.
::testing::AssertionResult sameColour (juce::Colour actual, juce::Colour expected, int tolerance = 1)
{
    // The qualified name reaches the shared helper; a bare call would find this wrapper again.
    return vorn::test::sameColour (actual, expected, tolerance);
}

class LineViews : public ::testing::Test
{
protected:
    // Set for each test, because KeysFollowTheSkin ends on another skin.
    LineViews() { currentSkin() = static_cast<Skin> (3); }

    void setLine (int line, int offset, float value)
    {
        auto* p = processor.params[(size_t) lineIndex (line, offset)];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Looked up on each call, so expected colours follow a skin change in the middle of a test.
    const Palette& palette() const { return getPalette (currentSkin()); }

    // The component must have its size first, since the image is made to match it. The panel
    // colour goes underneath, so spots the component leaves unpainted read as panel.
    juce::Image render (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (palette().panel);
        c.paintEntireComponent (g, false);
        return image;
    }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
};

} // namespace

TEST_F (LineViews, StripMeterFillsToTheRootOfThePeak)
{
    ui::LineStrip strip (processor, 2);
    strip.setSize (360, 28);
    EXPECT_EQ (strip.lamp.getBounds(), juce::Rectangle<int> (0, 3, 22, 22));
    EXPECT_TRUE (strip.lamp.isVisible());

    struct Case
    {
        float peak;
        int filled; // px of the 54 px track
    };
    // The fill is the square root of the peak times 54 px: 0.25 gives 0.5 and so 27 px. A peak of
    // 4 has root 2 and is held at the full 54; a negative peak counts as 0.
    const Case cases[] = { { 0.25f, 27 }, { 0.0f, 0 }, { 4.0f, 54 }, { -1.0f, 0 } };
    // Letter, SOURCE, PLAY, ratio and frequency take 20 + 70 + 56 + 64 + 70 px from x 26.
    const int trackX = 26 + 280, trackY = (28 - 3) / 2;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.peak);
        processor.engine.meters.lines[2].peak.store (c.peak);
        const auto image = render (strip);
        // The track starts at x 306 and y 12, and row 13 is the middle of its 3 px. For 27 px the
        // fill ends at 333, so 330 is accent and 333 already line colour.
        for (int x = trackX; x < trackX + 54; x += 3)
            EXPECT_EQ (image.getPixelAt (x, trackY + 1), x < trackX + c.filled ? palette().accent : palette().line)
                << x;
        EXPECT_EQ (image.getPixelAt (trackX - 1, trackY + 1), palette().panel);
    }
}

TEST_F (LineViews, StripPicksOnPlainClicksOnly)
{
    ui::LineStrip strip (processor, 4);
    strip.setSize (360, 28);
    int picked = -1;
    strip.onPick = [&picked] (int line) { picked = line; };

    const auto click = [&strip] (juce::ModifierKeys mods)
    {
        // Halfway along the strip, well clear of the lamp, which ends at x 22.
        const juce::Point<float> at (200.0f, 14.0f);
        strip.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f,
                                           0.0f, 0.0f, 0.0f, &strip, &strip, juce::Time::getCurrentTime(), at,
                                           juce::Time::getCurrentTime(), 1, false));
    };
    click (juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    // Ctrl blocks the pick even with the left button down.
    click (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (picked, -1);
    click (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (picked, 4);
}

TEST_F (LineViews, StripShowsTheReasonOnlyWhereItFits)
{
    setLine (0, LineParam::on, 1.0f);
    setLine (0, LineParam::level, 0.0f);
    // Without a reason to show, the widths below would prove nothing about fitting.
    ASSERT_EQ (ui::lineWhy (processor, 0), "LEVEL 0");

    struct Case
    {
        int width;
        bool reason;
    };
    // The meter ends at 26 + 280 + 60 = 366; the reason needs 21 px after it.
    const Case cases[] = { { 386, false }, { 387, true }, { 520, true } };
    // 366 + 21 = 387 is the first width that fits; 386 is one pixel short.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        ui::LineStrip strip (processor, 0);
        strip.setSize (c.width, 28);
        const auto image = render (strip);
        bool alert = false;
        // Text edges are blended, so this looks for a clear rise in red over the panel rather than
        // the exact alert colour. It starts past the meter, whose pixels must not count.
        for (int x = 366; x < c.width; ++x)
            for (int y = 0; y < 28; ++y)
                alert = alert || image.getPixelAt (x, y).getRed() > palette().panel.getRed() + 40;
        EXPECT_EQ (alert, c.reason);
    }
}

TEST_F (LineViews, ShapeHoldSpansThePlotWhenEveryTimeIsZero)
{
    setLine (0, LineParam::attack, 0.0f);
    setLine (0, LineParam::decay, 0.0f);   // its floor, half a millisecond
    setLine (0, LineParam::release, 0.0f); // its floor, a millisecond
    setLine (0, LineParam::sustain, 0.5f);
    // The envelope level places the live dot: 1.0 puts it at the top of the plot.
    processor.engine.meters.lines[0].envelope.store (1.0f);

    ui::ShapeView shape (processor, 0);
    shape.setSize (158, 116); // the SHAPE panel's side view: plot 138 x 88 from (10, 14)
    const auto image = render (shape);
    const int y0 = 14 + 88;

    const auto field = image.getPixelAt (79, 30); // above the sustain: the bare field
    // The expected fill is worked out from the sampled field: accent at 0x1F, 31 of 255, laid over
    // it.
    const auto fill = field.overlaidWith (palette().accent.withAlpha ((juce::uint8) 0x1F));
    // Sustain 0.5 of 88 px puts the hold 44 px above the baseline, so 20 and 40 are both under it.
    // The x values run almost from edge to edge of the plot, 10 to 148, since attack and release
    // take next to no width.
    for (int x : { 12, 40, 79, 120, 145 })
    {
        SCOPED_TRACE (x);
        EXPECT_TRUE (sameColour (image.getPixelAt (x, y0 - 20), fill));
        EXPECT_TRUE (sameColour (image.getPixelAt (x, y0 - 40), fill));
    }
    EXPECT_TRUE (sameColour (image.getPixelAt (79, y0 - 44), palette().accent, 40)); // the sustain stroke
    EXPECT_TRUE (sameColour (image.getPixelAt (151, y0 - 88), palette().text));      // the live dot at the top

    // Sustain 0 sits the hold on the baseline: no fill above it.
    setLine (0, LineParam::sustain, 0.0f);
    const auto flat = render (shape);
    EXPECT_TRUE (sameColour (flat.getPixelAt (79, y0 - 20), field));
}

TEST_F (LineViews, KeysFollowTheSkin)
{
    // One keyboard serves the three skins, so it must take up a new skin without being rebuilt.
    ui::Keyboard keys (processor.keyboardState);
    keys.setUp (14.0f, 36, 96, 48);
    keys.setSize (520, 70);

    struct Case
    {
        int skin;
        float brighter;
    };
    const Case cases[] = { { 3, 0.16f }, { 1, 0.16f }, { 0, 0.12f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.skin);
        currentSkin() = static_cast<Skin> (c.skin);
        const auto key = keys.getRectangleForKey (62).getCentre().withY (60.0f); // D, below the black keys
        const auto black = keys.getRectangleForKey (61).getCentre();

        // Channel 0 means every channel in JUCE. This releases the notes held by the previous
        // pass, which would otherwise paint as pressed.
        processor.keyboardState.allNotesOff (0);
        auto image = render (keys);
        EXPECT_EQ (image.getPixelAt ((int) key.x, (int) key.y), palette().field.brighter (c.brighter));
        EXPECT_EQ (image.getPixelAt ((int) black.x, (int) black.y), palette().well);

        // One white and one black key: pressed, both turn accent, although at rest they differ.
        processor.keyboardState.noteOn (1, 62, 1.0f);
        processor.keyboardState.noteOn (1, 61, 1.0f);
        image = render (keys);
        EXPECT_EQ (image.getPixelAt ((int) key.x, (int) key.y), palette().accent);
        EXPECT_EQ (image.getPixelAt ((int) black.x, (int) black.y), palette().accent);
    }
    processor.keyboardState.allNotesOff (0);
}
