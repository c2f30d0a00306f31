/*
 * Exercises the EQ curve view on its own, without an editor: mouse events are built by hand and
 * passed straight to its handlers, and results are read back from the processor's parameters, its
 * undo history and rendered pixels. Parameter writes reach the undo history only once they are
 * flushed into the state tree, so tests that count steps start from a settled, empty history. The
 * response maths is checked twice, against known corner values and against sines run through the
 * audio EQ. Skin choice is state shared beyond the fixture, which therefore puts it back
 * afterwards.
 */
#include "ui/kit/EqCurve.h"

#include "engine/MasterEq.h"
#include "processor/VornSarvelProcessor.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include "TempHome.h"
#include "WidgetPaint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vorn::sarvel;
using vorn::test::sameColour;

namespace
{

// Member order matters here: the curve holds on to the processor, so it is declared last and
// destroyed first, and the JUCE initialiser comes before the objects that need it. The size is
// fixed because the expected pixels depend on it: 0 dB lies at y = 68 and each dB takes 4 px.
class EqCurveTest : public ::testing::Test
{
protected:
    EqCurveTest()
    {
        // The skin is reached through a reference that outlives the fixture, so the old one is
        // kept here and written back in the destructor. Without that, later tests would run under
        // whichever skin this one left.
        savedSkin = currentSkin();
        currentSkin() = Skin::VORN;
        curve.setSize (238, 136); // the MASTER EQ panel's side view
        processor.undoManager.clearUndoHistory();
    }
    ~EqCurveTest() override { currentSkin() = savedSkin; }

    // Takes the value in the parameter's own units (Hz, dB, 0 or 1). JUCE's setter expects 0 to 1,
    // hence the conversion.
    void set (int index, float value)
    {
        auto* p = processor.params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    float value (int index) const { return processor.raw[(size_t) index]->load(); }

    // The settings as they stand, written into the undo history, which then starts empty.
    void settle()
    {
        (void) processor.apvts.copyState();
        // The clearing must follow the copy: copyState flushes pending parameter values into the
        // tree through the undo manager, and if the history were cleared first they would turn up
        // in it as a step.
        processor.undoManager.clearUndoHistory();
    }

    juce::MouseEvent event (juce::Point<float> at, juce::Point<float> downAt, juce::ModifierKeys mods = {},
                            int clicks = 1)
    {
        // The last argument marks the event as a drag as soon as the pointer is off the press
        // point, so a press and a release in place both count as a plain click.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &curve, &curve, juce::Time::getCurrentTime(), downAt,
                                 juce::Time::getCurrentTime(), clicks, at != downAt);
    }

    // A press on `from`, drags to each point in turn, and the release at the last.
    void gesture (juce::Point<float> from, std::vector<juce::Point<float>> to = {})
    {
        // Drag events keep `from` as their press point while `at` moves on. With no points given,
        // `at` never changes and the gesture is a press and release in place.
        curve.mouseDown (event (from, from));
        auto at = from;
        for (auto p : to)
        {
            at = p;
            curve.mouseDrag (event (at, from));
        }
        curve.mouseUp (event (at, from));
    }

    // Sends just the second press of a double-click, with a click count of 2, in the order JUCE
    // uses: down, up, then the double-click itself. The first press is left out, so the history
    // shows what the double-click alone adds.
    void doubleClick (juce::Point<float> at)
    {
        curve.mouseDown (event (at, at, {}, 2));
        curve.mouseUp (event (at, at, {}, 2));
        curve.mouseDoubleClick (event (at, at, {}, 2));
    }

    // A property that was never set reads as an empty var, which converts to false, so this also
    // answers before any press.
    bool pressWasNamed() const { return (bool) curve.getProperties()[ui::EqCurve::namedPress]; }

    // Paints over the panel colour as renderField() does, so that the same pixel of both images
    // can be compared.
    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, curve.getWidth(), curve.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (getPalette (currentSkin()).panel);
        curve.paintEntireComponent (g, false);
        return image;
    }

    // The view's field alone, as the curve's fill lies over it.
    juce::Image renderField()
    {
        juce::Image image (juce::Image::ARGB, curve.getWidth(), curve.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (getPalette (currentSkin()).panel);
        LookAndFeel::drawField (g, { 0.5f, 0.5f, 237.0f, 135.0f }, false);
        return image;
    }

    Skin savedSkin{};
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    LookAndFeel lookAndFeel;
    VornSarvelProcessor processor;
    ui::EqCurve curve{ processor };
};

} // namespace

// Checks single sections where the answer is known: a shelf gives half its gain at its corner (+12
// dB gives 6 dB at 120 Hz), and a cut gives half power there, 10 log10 (0.5) = -3.0103 dB.
// `active` is the number of sections that take part.
TEST (EqResponse, SectionsAtTheirCorners)
{
    struct Case
    {
        const char* what;
        float lowCut, low, mid, midHz, high, highCut;
        double hz, db, tolerance;
        int active;
    };
    // Values close to neutral must count as off: gains of 0.005 dB, a LOW CUT of 20.5 Hz and a
    // HIGH CUT of 19900 Hz leave no section active and the response at exactly 0 dB.
    const Case cases[] = {
        { "flat at 20 Hz", 20.0f, 0.0f, 0.0f, 1000.0f, 0.0f, 20000.0f, 20.0, 0.0, 0.0, 0 },
        { "flat at 1 kHz", 20.0f, 0.0f, 0.0f, 1000.0f, 0.0f, 20000.0f, 1000.0, 0.0, 0.0, 0 },
        { "flat at 20 kHz", 20.0f, 0.0f, 0.0f, 1000.0f, 0.0f, 20000.0f, 20000.0, 0.0, 0.0, 0 },
        { "LOW +12: half at its corner", 20.0f, 12.0f, 0.0f, 1000.0f, 0.0f, 20000.0f, 120.0, 6.0, 0.01, 1 },
        { "MID +12 at 1 kHz", 20.0f, 0.0f, 12.0f, 1000.0f, 0.0f, 20000.0f, 1000.0, 12.0, 0.01, 1 },
        { "HIGH -9: half at its corner", 20.0f, 0.0f, 0.0f, 1000.0f, -9.0f, 20000.0f, 6000.0, -4.5, 0.01, 1 },
        { "LOW CUT 100 Hz", 100.0f, 0.0f, 0.0f, 1000.0f, 0.0f, 20000.0f, 100.0, -3.0103, 0.005, 1 },
        { "HIGH CUT 5 kHz", 20.0f, 0.0f, 0.0f, 1000.0f, 0.0f, 5000.0f, 5000.0, -3.0103, 0.005, 1 },
        { "gains of 0.005 dB", 20.0f, 0.005f, -0.005f, 1000.0f, 0.005f, 20000.0f, 120.0, 0.0, 0.0, 0 },
        { "LOW CUT 20, HIGH CUT 20000", 20.0f, 0.0f, 0.0f, 1000.0f, 0.0f, 20000.0f, 25.0, 0.0, 0.0, 0 },
        { "LOW CUT 20.5 still off", 20.5f, 0.0f, 0.0f, 1000.0f, 0.0f, 19900.0f, 25.0, 0.0, 0.0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const ui::EqCurve::Response response (c.lowCut, c.low, c.mid, c.midHz, c.high, c.highCut);
        EXPECT_EQ (response.active, c.active);
        // A tolerance of 0 asks for exact equality, as a response without active sections has no
        // filter rounding in it.
        if (c.tolerance == 0.0)
            EXPECT_EQ (response.db (c.hz), c.db);
        else
            EXPECT_NEAR (response.db (c.hz), c.db, c.tolerance);
    }
}

// Ties the drawn curve to the sound: a sine at each frequency runs through MasterEq, and the level
// change measured must match the curve's response within 0.1 dB. Both sides take their settings
// from the same parameters.
TEST_F (EqCurveTest, TheCurveIsWhatTheEqPlays)
{
    set (P::eq_on, 1.0f);
    set (P::eq_low_cut, 60.0f);
    set (P::eq_low, 5.0f);
    set (P::eq_mid, -7.0f);
    set (P::eq_mid_freq, 2500.0f);
    set (P::eq_high, 4.0f);
    set (P::eq_high_cut, 11000.0f);

    float values[numParams];
    for (int i = 0; i < numParams; ++i)
        values[i] = value (i);
    const auto settings = MasterEq::settingsFrom (values);
    const auto response = curve.response();

    for (double hz : { 45.0, 180.0, 900.0, 2500.0, 8000.0 })
    {
        SCOPED_TRACE (hz);
        MasterEq eq;
        eq.prepare (48000.0);
        float mix = 1.0f;
        // Skipping the first half second lets the filters settle. 24000 is 50 blocks of 480, so
        // the measurement starts exactly on a block boundary.
        constexpr int total = 48000, block = 480, from = 24000; // measured over the second half second
        std::vector<float> left (block), right (block);
        double in = 0.0, out = 0.0;
        for (int start = 0; start < total; start += block)
        {
            // The phase comes from start + i, not from i alone, so the sine runs on unbroken from
            // block to block.
            for (int i = 0; i < block; ++i)
                left[(size_t) i] = right[(size_t) i] =
                    (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (start + i) / 48000.0);
            // The input is summed before process(), which writes its output into the same buffers.
            if (start >= from)
                for (float x : left)
                    in += (double) x * x;
            eq.process (left.data(), right.data(), block, settings, mix, 48000.0);
            if (start >= from)
                for (float x : left)
                    out += (double) x * x;
        }
        // These are sums of squares, so the ratio is one of power and takes 10 log10, not 20.
        EXPECT_NEAR (10.0 * std::log10 (out / in), response.db (hz), 0.1);
    }
}

TEST_F (EqCurveTest, HandlesArePickedWithinTwelvePixels)
{
    set (P::eq_mid, 0.0f);
    set (P::eq_low, 0.0f);
    const auto low = curve.handleCentre (1);
    EXPECT_FLOAT_EQ (low.y, 68.0f); // 0 dB on the middle line of 120 px
    // The reach is strict: 11.9 px away still picks the handle, 12 px exactly does not, whether up
    // or sideways.
    EXPECT_EQ (curve.handleAt (low.translated (0.0f, -11.9f)), 1);
    EXPECT_EQ (curve.handleAt (low.translated (0.0f, -12.0f)), -1);
    EXPECT_EQ (curve.handleAt (low.translated (12.0f, 0.0f)), -1);

    // MID 20 px right of LOW: the point between them is 10 px from each, and LOW wins.
    set (P::eq_mid_freq, (float) curve.frequencyAt (low.x + 20.0f));
    const auto mid = curve.handleCentre (2);
    const juce::Point<float> between ((low.x + mid.x) / 2.0f, 68.0f);
    // The two distances must be exactly equal, or the next check would not test a tie.
    ASSERT_EQ (between.getDistanceFrom (low), between.getDistanceFrom (mid));
    ASSERT_LT (between.getDistanceFrom (low), 12.0f);
    EXPECT_EQ (curve.handleAt (between), 1);
    // Half a pixel to the right breaks the tie: about 10.5 px to LOW against 9.5 px to MID.
    EXPECT_EQ (curve.handleAt (between.translated (0.5f, 0.0f)), 2);

    // The shelves' handles stay at their corners whatever the gain.
    set (P::eq_high, 9.0f);
    EXPECT_FLOAT_EQ (curve.handleCentre (3).x, curve.xOf (6000.0));
    EXPECT_FLOAT_EQ (curve.handleCentre (3).y, curve.yOf (9.0));
    // The cuts have no gain to show, so LOW CUT's handle is expected on the -6 dB line, y = 68 + 6
    // * 4 = 92.
    EXPECT_FLOAT_EQ (curve.handleCentre (0).y, curve.yOf (-6.0));
}

TEST_F (EqCurveTest, DragsSetTheirParametersFromWhereThePointerIs)
{
    struct Case
    {
        const char* what;
        int handle;
        juce::Point<float> to;
        int index;
        float expected;
        float tolerance;
    };
    // Cases share one processor, so order counts: each cut is dragged last to its neutral end,
    // which the check after the loop relies on. Points far outside the view must stop at the ends
    // of the range. For +7.5 dB the pointer is 30 px above the middle line, at 4 px per dB.
    const Case cases[] = {
        { "LOW CUT far right", 0, { 400.0f, 10.0f }, P::eq_low_cut, 400.0f, 0.01f },
        { "LOW CUT far left", 0, { -80.0f, 10.0f }, P::eq_low_cut, 20.0f, 0.001f },
        { "HIGH CUT far left", 4, { -80.0f, 100.0f }, P::eq_high_cut, 1500.0f, 0.01f },
        { "HIGH CUT far right", 4, { 400.0f, 100.0f }, P::eq_high_cut, 20000.0f, 0.01f },
        { "LOW above the top", 1, { 10.0f, -300.0f }, P::eq_low, 12.0f, 0.0001f },
        { "HIGH below the bottom", 3, { 10.0f, 300.0f }, P::eq_high, -12.0f, 0.0001f },
        { "LOW to +7.5 dB", 1, { 10.0f, 68.0f - 30.0f }, P::eq_low, 7.5f, 0.001f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The short first move shows that the end value follows the last pointer position, not a
        // sum of movements.
        gesture (curve.handleCentre (c.handle), { curve.handleCentre (c.handle).translated (3.0f, 3.0f), c.to });
        EXPECT_NEAR (value (c.index), c.expected, c.tolerance);
        EXPECT_EQ (processor.undoManager.getUndoDescription(), "EQ");
        EXPECT_EQ (curve.grabbed, -1);
    }

    // Dragged to 20 Hz and 20 kHz the cuts drop out of the curve.
    set (P::eq_low, 0.0f);
    set (P::eq_high, 0.0f);
    EXPECT_EQ (curve.response().active, 0);

    // MID takes both: frequency from x, gain from y.
    gesture (curve.handleCentre (2), { { curve.xOf (3000.0), curve.yOf (-4.5) } });
    // The pointer goes to y = 68 + 4.5 * 4 = 86, and one drag event must write both parameters.
    EXPECT_NEAR (value (P::eq_mid_freq), 3000.0f, 1.0f);
    EXPECT_NEAR (value (P::eq_mid), -4.5f, 0.001f);
}

TEST_F (EqCurveTest, APressIsOneStepEqThatSwitchesTheEqOn)
{
    set (P::eq_on, 0.0f);
    settle();

    const auto low = curve.handleCentre (1);
    // No movement at all: the press by itself switches the EQ on and makes the step.
    gesture (low);
    EXPECT_TRUE (pressWasNamed());
    EXPECT_EQ (value (P::eq_on), 1.0f);
    EXPECT_EQ (processor.undoManager.getUndoDescriptions(), juce::StringArray ("EQ"));

    processor.undoManager.undo();
    EXPECT_EQ (value (P::eq_on), 0.0f);

    // Switched on already, a drag is the same one step with its values.
    set (P::eq_on, 1.0f);
    // Switching on by parameter would otherwise land in the history and spoil the count of one
    // step.
    settle();
    gesture (low, { low.translated (0.0f, -10.0f), low.translated (0.0f, -20.0f) });
    EXPECT_NEAR (value (P::eq_low), 5.0f, 0.001f); // 20 px of 60 for 15 dB
    EXPECT_EQ (processor.undoManager.getUndoDescriptions(), juce::StringArray ("EQ"));
    // One undo must take back both drag points, not just the last 10 px.
    processor.undoManager.undo();
    EXPECT_EQ (value (P::eq_low), 0.0f);
}

TEST_F (EqCurveTest, APressBesideEveryHandleOrAPopupClickDoesNothing)
{
    set (P::eq_on, 0.0f);
    settle();
    const auto before = processor.currentValues();

    const juce::Point<float> beside (190.0f, 20.0f);
    ASSERT_EQ (curve.handleAt (beside), -1);
    // The drag goes on across the view to show that a press that grabbed nothing stays without
    // effect.
    gesture (beside, { { 20.0f, 20.0f } });
    EXPECT_FALSE (pressWasNamed());

    const auto mid = curve.handleCentre (2);
    for (auto mods : { juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::ctrlModifier })
    {
        curve.mouseDown (event (mid, mid, juce::ModifierKeys (mods)));
        EXPECT_EQ (curve.grabbed, -1);
        EXPECT_FALSE (pressWasNamed());
        curve.mouseDrag (event (mid.translated (30.0f, -30.0f), mid, juce::ModifierKeys (mods)));
        curve.mouseUp (event (mid.translated (30.0f, -30.0f), mid, juce::ModifierKeys (mods)));
    }

    (void) processor.apvts.copyState();
    EXPECT_EQ (processor.currentValues(), before);
    // The copy above flushes pending changes first, so a stray write would show here as a step.
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (EqCurveTest, ADoubleClickReturnsAHandleToFlatAsOneStep)
{
    set (P::eq_mid, 6.0f);
    set (P::eq_mid_freq, 2000.0f);
    set (P::eq_low_cut, 150.0f);
    settle();

    doubleClick (curve.handleCentre (2));
    EXPECT_EQ (value (P::eq_mid), 0.0f);
    EXPECT_NEAR (value (P::eq_mid_freq), 2000.0f, 0.01f);
    EXPECT_EQ (processor.undoManager.getUndoDescriptions(), juce::StringArray ("EQ FLAT"));

    // Any press straight after is a step of its own and leaves the flat one whole: here an ordinary one (a
    // knob's, as the editor begins it), then one on the curve.
    processor.undoManager.beginNewTransaction();
    set (P::eq_high, 3.0f);
    const auto low = curve.handleCentre (1);
    gesture (low, { low.translated (0.0f, -20.0f) });
    // Descriptions run from newest to oldest; the empty one is the unnamed step holding HIGH.
    EXPECT_EQ (processor.undoManager.getUndoDescriptions(), juce::StringArray ({ "EQ", "", "EQ FLAT" }));
    processor.undoManager.undo();
    processor.undoManager.undo();
    // Two undos take back LOW and HIGH while MID stays flat, so neither press was merged into the
    // flat step.
    EXPECT_EQ (value (P::eq_low), 0.0f);
    EXPECT_EQ (value (P::eq_high), 0.0f);
    EXPECT_EQ (value (P::eq_mid), 0.0f);
    processor.undoManager.undo();
    EXPECT_NEAR (value (P::eq_mid), 6.0f, 0.001f);

    // LOW CUT returns its frequency; beside every handle nothing happens.
    doubleClick (curve.handleCentre (0));
    EXPECT_EQ (value (P::eq_low_cut), getParamSpec (P::eq_low_cut).defaultValue);
    settle();
    doubleClick ({ 190.0f, 20.0f });
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (EqCurveTest, HoverRepaintsOnlyWhenItChanges)
{
    // Stands in as the component's cached image to count repaints: JUCE tells it of each
    // invalidation, whole or partial.
    struct Probe : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return ++count, true; }
        bool invalidate (const juce::Rectangle<int>&) override { return ++count, true; }
        void releaseResources() override {}
        int count = 0;
    };
    auto* probe = new Probe();
    curve.setVisible (true);
    // The curve takes ownership of the probe, so it is not deleted here. It must be visible first,
    // as JUCE drops repaints of hidden components.
    curve.setCachedComponentImage (probe);
    // Installing the image triggers a repaint itself, so counting starts after it.
    probe->count = 0;

    const auto mid = curve.handleCentre (2);
    const auto move = [this] (juce::Point<float> at) { curve.mouseMove (event (at, at)); };
    move ({ 190.0f, 20.0f });
    EXPECT_EQ (probe->count, 0);
    move (mid);
    move (mid.translated (2.0f, 1.0f));
    EXPECT_EQ (curve.hovered, 2);
    // Two moves over the same handle cost one repaint, for the change from none to MID.
    EXPECT_EQ (probe->count, 1);
    move ({ 190.0f, 20.0f });
    EXPECT_EQ (curve.hovered, -1);
    EXPECT_EQ (probe->count, 2);
}

TEST_F (EqCurveTest, PaintsHandlesOnWellAndTheFillInTheCurveColour)
{
    const auto& palette = getPalette (currentSkin());
    set (P::eq_mid, 12.0f);
    set (P::eq_mid_freq, 700.0f);
    const auto field = renderField();
    // Between the 0 dB line and the peak, clear of the grid.
    const int px = (int) curve.xOf (700.0), py = (int) curve.yOf (3.0);

    struct Case
    {
        float on;
        juce::Colour colour;
    };
    // The fill takes the accent colour with the EQ on and the dim one with it off; the handles'
    // centres look the same in both.
    for (const auto& c : { Case{ 1.0f, palette.accent }, Case{ 0.0f, palette.dim } })
    {
        SCOPED_TRACE (c.on);
        set (P::eq_on, c.on);
        const auto image = render();
        for (int h = 0; h < 5; ++h)
        {
            const auto centre = curve.handleCentre (h);
            EXPECT_TRUE (
                sameColour (image.getPixelAt ((int) std::floor (centre.x), (int) std::floor (centre.y)), palette.well))
                << "handle " << h;
        }
        // The expected colour is blended from the bare field's pixel, since the translucent fill
        // lets the field show through.
        EXPECT_TRUE (sameColour (image.getPixelAt (px, py),
                                 field.getPixelAt (px, py).overlaidWith (c.colour.withAlpha ((juce::uint8) 0x24))));
        // Below the 0 dB line the field stays bare.
        const int below = (int) curve.yOf (-10.0);
        EXPECT_TRUE (sameColour (image.getPixelAt (px, below), field.getPixelAt (px, below)));
    }
}
