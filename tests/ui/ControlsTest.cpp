/*
 * Drives the bound controls with made-up mouse events against a real processor and checks the
 * parameter values, the undo history, the texts and some painted pixels that result. A control
 * writes its parameter, value() reads it back, and flush() carries the change into the tree, where
 * the undo manager records it. Tests that look at the history therefore call clearHistory() before
 * the gesture and flush() after it. The current skin and the learn target are shared state that
 * affects painting, so both are set before a snapshot is taken.
 */
#include "ControlsRig.h"

#include "catalogue/SarvelParams.h"
#include "catalogue/SarvelTexts.h"
#include "ui/kit/Controls.h"
#include "ui/kit/IconKey.h"

using namespace vorn::sarvel;
using namespace vorn::sarvel::ui;

namespace
{
constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;
// These tests treat control with the left button as a popup click, like the right button, and
// expect it to operate nothing.
constexpr int ctrlLeft = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier;
constexpr int left = juce::ModifierKeys::leftButtonModifier;
} // namespace

class ControlsTest : public ControlsRig
{
};

// Every control, pressed and dragged with a popup click, changes nothing and opens nothing; the same
// gesture with the plain left button does operate it, so the rig really reaches the controls.
TEST_F (ControlsTest, PopupClicksLeaveEveryControlAlone)
{
    struct Control
    {
        const char* name;
        int param; // -1: the control stands for no parameter (an icon key)
        // Builds a fresh control for each pass. The counter is for keys without a parameter, which
        // show that they were operated only through onClick.
        std::function<std::unique_ptr<juce::Component> (VornSarvelProcessor&, int& clicks)> make;
    };

    const Control controls[] = {
        { "Knob", echo_mix,
          [] (VornSarvelProcessor& p, int&) { return std::make_unique<Knob> (p, echo_mix, "MIX", true); } },
        { "Light", echo_on, [] (VornSarvelProcessor& p, int&) { return std::make_unique<Light> (p, echo_on); } },
        { "Pill", keys_latch,
          [] (VornSarvelProcessor& p, int&) { return std::make_unique<Pill> (p, keys_latch, "LATCH"); } },
        { "HushKey", hush, [] (VornSarvelProcessor& p, int&) { return std::make_unique<HushKey> (p); } },
        { "Chip", echo_type, [] (VornSarvelProcessor& p, int&) { return std::make_unique<Chip> (p, echo_type); } },
        { "Segmented", keys_mode,
          [] (VornSarvelProcessor& p, int&) { return std::make_unique<Segmented> (p, keys_mode); } },
        { "Learnable<IconKey>", -1,
          [] (VornSarvelProcessor&, int& clicks)
          {
              auto key = std::make_unique<Learnable<IconKey>> ("RANDOM");
              key->onClick = [&clicks] { ++clicks; };
              return key;
          } },
        { "Learnable<TextButton>", -1,
          [] (VornSarvelProcessor&, int& clicks)
          {
              auto key = std::make_unique<Learnable<juce::TextButton>> ("NEXT");
              key->onClick = [&clicks] { ++clicks; };
              return key;
          } },
    };

    for (const auto flags : { rightButton, ctrlLeft, left })
    {
        for (const auto& control : controls)
            for (const bool drag : { false, true })
            {
                SCOPED_TRACE (juce::String (control.name) + " flags " + juce::String (flags) +
                              (drag ? " drag" : " click"));
                // Declared before the component, so it outlives the onClick handler that holds a
                // reference to it.
                int clicks = 0;
                auto component = control.make (*processor, clicks);
                component->setBounds (0, 0, 120, 100);
                component->setVisible (true); // a hidden button takes no press

                // The knob is driven through its slider, where the mouse lands.
                juce::Component* target = component.get();
                if (auto* knob = dynamic_cast<Knob*> (component.get()))
                    target = &knob->slider;

                const bool isKnob = target != component.get();
                // A button released away from itself does not click, and a knob only moves when dragged:
                // the plain gesture that operates each is a click for the one and a drag for the other.
                if (flags == left && drag != isKnob)
                    continue;

                // Starts each pass with an empty history, so any undo action found afterwards
                // comes from this gesture.
                clearHistory();
                const float before = control.param >= 0 ? value (control.param) : 0.0f;
                const juce::Point<float> p (30.0f, 40.0f);
                if (drag)
                {
                    clickAndDrag (*target, p, flags);
                }
                else
                {
                    target->mouseDown (event (*target, p, flags, p));
                    target->mouseUp (event (*target, p, flags, p));
                }
                // Without this a change could still be pending and anyUndoAction() would miss it.
                flush();

                // Runs the message loop as well, so it comes before the value is read, and no menu
                // is left open for the next pass.
                const bool menuOpened = closeMenus();
                const bool changed = control.param >= 0 ? value (control.param) != before : clicks > 0;

                if (flags == left)
                {
                    // A plain click opens the chip's list rather than changing the value.
                    if (dynamic_cast<Chip*> (component.get()) != nullptr)
                        EXPECT_TRUE (menuOpened);
                    else
                        EXPECT_TRUE (changed);
                }
                else
                {
                    EXPECT_FALSE (changed);
                    EXPECT_FALSE (anyUndoAction());
                    EXPECT_FALSE (menuOpened);
                }
            }
    }
}

// A press, two drag steps and a release must arrive as one action, so that a single undo takes the
// whole drag back.
TEST_F (ControlsTest, APlainDragMovesTheKnobInOneTransaction)
{
    Knob knob (*processor, echo_mix, "MIX", true);
    knob.setBounds (0, 0, 100, 120);
    const float before = value (echo_mix);
    clearHistory();

    clickAndDrag (knob.slider, { 40.0f, 40.0f }, left);
    flush();
    ASSERT_NE (value (echo_mix), before);
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 1);

    processor->undoManager.undo();
    EXPECT_FLOAT_EQ (value (echo_mix), before);
    // Nothing left to undo shows that the drag did not open a second transaction.
    EXPECT_FALSE (processor->undoManager.canUndo());
}

TEST_F (ControlsTest, KnobConstruction)
{
    Knob bipolar (*processor, a_pan, "PAN", true);
    Knob plain (*processor, a_level, "LEVEL", false);

    EXPECT_EQ ((int) bipolar.getProperties()["midiTarget"], (int) a_pan);
    EXPECT_EQ ((int) bipolar.getProperties()["vornParam"], (int) a_pan);
    EXPECT_TRUE ((bool) bipolar.slider.getProperties()["bipolar"]);
    EXPECT_FALSE ((bool) plain.slider.getProperties()["bipolar"]);
    EXPECT_EQ (bipolar.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (bipolar.slider.getTextBoxPosition(), juce::Slider::NoTextBox);

    const auto arc = bipolar.slider.getRotaryParameters();
    // The angles are 1.25 and 2.75 times pi, a sweep of 270 degrees with the gap at the bottom.
    EXPECT_FLOAT_EQ (arc.startAngleRadians, 3.9269908f);
    EXPECT_FLOAT_EQ (arc.endAngleRadians, 8.6393795f);
    EXPECT_TRUE (arc.stopAtEnd);
    // The sensitivity is the drag distance in pixels for the full range, so the big knob moves
    // more finely than the small one.
    EXPECT_EQ (bipolar.slider.getMouseDragSensitivity(), 320);
    EXPECT_EQ (plain.slider.getMouseDragSensitivity(), 220);
    EXPECT_EQ (bipolar.slider.getTooltip(), getHelp (a_pan));
    EXPECT_EQ (bipolar.shownLabel, "PAN");
}

TEST_F (ControlsTest, KnobLayout)
{
    struct Case
    {
        const char* name;
        bool big;
        int w, h;
        juce::Rectangle<int> slider;
    };
    // The rows agree with one rule: the side is the smallest of a cap (80 big, 54 small), the
    // width less 10 and the height less 26 (big) or 22 (small). It is centred across, and down
    // within that reduced height with 2 added. For the narrow knob, min (80, 30, 94) is 30, x is
    // (40 - 30) / 2 = 5 and y is 2 + (94 - 30) / 2 = 34.
    const Case cases[] = {
        { "big", true, 100, 120, { 10, 9, 80, 80 } },         { "small", false, 70, 90, { 8, 9, 54, 54 } },
        { "narrow", true, 40, 120, { 5, 34, 30, 30 } },       { "short", true, 100, 60, { 33, 2, 34, 34 } },
        { "short small", false, 100, 50, { 36, 2, 28, 28 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Knob knob (*processor, a_level, "LEVEL", c.big);
        knob.setBounds (0, 0, c.w, c.h);
        EXPECT_EQ (knob.slider.getBounds(), c.slider);
    }
}

// Double-click and alt-click both return the knob to the parameter's default.
TEST_F (ControlsTest, KnobReturnsToItsDefault)
{
    Knob knob (*processor, a_pan, "PAN", true);
    knob.setBounds (0, 0, 100, 120);
    const float def = getParamSpec (a_pan).defaultValue;

    // Each gesture starts from a freshly set value, so the second cannot pass on the result of the
    // first.
    set (a_pan, 0.8f);
    knob.slider.mouseDoubleClick (event (knob.slider, { 40.0f, 40.0f }, left, { 40.0f, 40.0f }, 2));
    EXPECT_NEAR (value (a_pan), def, 1.0e-6f);

    set (a_pan, -0.6f);
    const int altLeft = juce::ModifierKeys::altModifier | left;
    knob.slider.mouseDown (event (knob.slider, { 40.0f, 40.0f }, altLeft, { 40.0f, 40.0f }));
    knob.slider.mouseUp (event (knob.slider, { 40.0f, 40.0f }, altLeft, { 40.0f, 40.0f }));
    EXPECT_NEAR (value (a_pan), def, 1.0e-6f);
}

TEST_F (ControlsTest, KnobTexts)
{
    Knob bend (*processor, bend_range, "BEND", false);
    set (bend_range, 7.0f);
    EXPECT_EQ (bend.currentText (false), "BEND");
    EXPECT_EQ (bend.currentText (true), "7 st"); // integer, no provider: value, a blank and the unit

    // A provider takes the place of the parameter's own value text while the knob is hovered; the
    // resting text stays the label.
    bend.valueText = [] { return juce::String ("SEVEN"); };
    EXPECT_EQ (bend.currentText (true), "SEVEN");

    Knob mix (*processor, echo_mix, "MIX", true);
    EXPECT_EQ (mix.currentText (true), processor->params[(size_t) echo_mix]->getCurrentValueAsText());

    const auto& p = getPalette (currentSkin());
    EXPECT_EQ (mix.currentTextColour (true), p.text);
    // At rest a big knob shows its label in text at 0xD9, about 85 per cent, while a small one
    // uses dim passed through reach with a contrast of 5.
    EXPECT_EQ (mix.currentTextColour (false), p.text.withAlpha ((juce::uint8) 0xD9));
    EXPECT_EQ (bend.currentTextColour (false), vorn::legible::reach (p.dim, p.panel, 5.0f));

    // A learn waiting for this knob shows the prompt in the accent, hovered or not; one waiting for
    // another knob changes nothing here.
    processor->midiMap->learnTarget.store (echo_mix);
    for (const bool hovered : { false, true })
    {
        EXPECT_EQ (mix.currentText (hovered), "MOVE A CONTROL");
        EXPECT_EQ (mix.currentTextColour (hovered), p.accent);
    }
    EXPECT_EQ (bend.currentText (false), "BEND");
}

TEST_F (ControlsTest, LearnPromptIsPaintedInTheAccent)
{
    for (int skin = 0; skin < 4; ++skin)
    {
        SCOPED_TRACE (skin);
        // The skin is global, so it is set before the knob is built and painted; the rig's
        // TearDown puts the old one back.
        currentSkin() = static_cast<Skin> (skin);
        const auto& p = getPalette (currentSkin());

        Knob knob (*processor, echo_mix, "MIX", true);
        knob.setBounds (0, 0, 120, 120);
        const auto label = juce::Rectangle<int> (0, knob.slider.getBottom() + 1, 120, 20);

        auto before = knob.createComponentSnapshot (knob.getLocalBounds());
        // The strip must be free of the accent first, or finding it later would prove nothing. The
        // wide tolerance of 40 a channel allows for antialiased glyphs.
        EXPECT_FALSE (holds (before, label, p.accent, 40));

        processor->midiMap->learnTarget.store (echo_mix);
        auto during = knob.createComponentSnapshot (knob.getLocalBounds());
        EXPECT_TRUE (holds (during, label, p.accent, 40));
        // Clears the waiting learn, so the next skin's first snapshot shows the plain label again.
        processor->midiMap->learnTarget.store (-1);
    }
}

TEST_F (ControlsTest, KnobBadgeNamesTheFirstLink)
{
    auto& map = *processor->midiMap;
    Knob knob (*processor, a_cutoff, "CUTOFF", true);
    EXPECT_EQ (knob.badgeText(), "");

    // The user layer comes first in the map's list, so its controller 74 wins over the map's 10.
    map.mapLayer.ccTarget[10].store (a_cutoff + 1);
    // A target is stored as the parameter's index plus one, which leaves 0 to mean no link.
    map.userLayer.ccTarget[74].store (a_cutoff + 1);
    EXPECT_EQ (knob.badgeText(), "CC 74");

    // A note link still reads as a controller number.
    map.userLayer.ccTarget[74].store (0);
    map.mapLayer.ccTarget[10].store (0);
    // The slot 128 + 60 is 188, and the badge shows 60, its place within the block of 128.
    map.userLayer.noteTarget[128 + 60].store (a_cutoff + 1);
    EXPECT_EQ (knob.badgeText(), "CC 60");
}

//==================================================================================================
TEST_F (ControlsTest, StopKey)
{
    HushKey key (*processor);
    key.setBounds (0, 0, 80, 24);
    key.setVisible (true);
    EXPECT_EQ (key.getName(), "STOP");
    EXPECT_EQ ((int) key.getProperties()["midiTarget"], 279);
    EXPECT_EQ ((int) key.getProperties()["vornParam"], 279);
    EXPECT_EQ (key.getTooltip(), getHelp (hush));

    auto& engine = processor->engine;
    auto click = [&]
    {
        key.mouseDown (event (key, { 10.0f, 10.0f }, left, { 10.0f, 10.0f }));
        key.mouseUp (event (key, { 10.0f, 10.0f }, left, { 10.0f, 10.0f }));
    };

    struct Case
    {
        const char* name;
        float hushBefore;
        bool stopped;
        float hushAfter;
        bool release;
    };
    // HUSH is looked at first: when it is on, the click turns it off and asks for no release,
    // stopped or not. Only with HUSH off does stopped decide between a release request and turning
    // HUSH on.
    const Case cases[] = {
        { "HUSH on turns it off", 1.0f, false, 0.0f, false },
        { "HUSH on and stopped turns it off", 1.0f, true, 0.0f, false },
        { "stopped releases and leaves HUSH", 0.0f, true, 0.0f, true },
        { "otherwise HUSH on", 0.0f, false, 1.0f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        set (hush, c.hushBefore);
        engine.meters.stopped.store (c.stopped);
        engine.releaseRequest.store (false);
        const bool toggle = key.getToggleState();

        click();
        EXPECT_EQ (value (hush), c.hushAfter);
        EXPECT_EQ (engine.releaseRequest.load(), c.release);
        // The toggle state flips on each click, also in the row that leaves HUSH alone, so it is
        // compared with its earlier value and not with the parameter.
        EXPECT_NE (key.getToggleState(), toggle);
    }
}

TEST_F (ControlsTest, LightAndPillBinding)
{
    Light light (*processor, echo_on);
    Pill pill (*processor, keys_latch, "LATCH");

    EXPECT_EQ (light.getName(), "on");
    EXPECT_EQ (pill.getButtonText(), "LATCH");
    EXPECT_EQ (pill.getProperties()["style"].toString(), "pill");
    for (auto* c : { static_cast<juce::Button*> (&light), static_cast<juce::Button*> (&pill) })
        EXPECT_TRUE (c->getClickingTogglesState());
    EXPECT_EQ ((int) light.getProperties()["vornParam"], (int) echo_on);
    EXPECT_EQ ((int) pill.getProperties()["midiTarget"], (int) keys_latch);
    EXPECT_EQ (light.getTooltip(), getHelp (echo_on));

    // The parameter moves the control and the control moves the parameter.
    set (echo_on, 1.0f);
    EXPECT_TRUE (light.getToggleState());
    set (echo_on, 0.0f);
    EXPECT_FALSE (light.getToggleState());
    // Sent synchronously, so the parameter has its new value by the next line.
    pill.setToggleState (! pill.getToggleState(), juce::sendNotificationSync);
    EXPECT_EQ (value (keys_latch) >= 0.5f, pill.getToggleState());
}

// The lamp's own colours, probed in the middle of the lamp on each skin.
TEST_F (ControlsTest, LampColours)
{
    struct Case
    {
        int skin;
        bool on;
        std::function<juce::Colour (const Palette&)> centre;
    };
    // The colours may be translucent and are laid over the ground further down. For skin 2 unlit,
    // ground at 0xCC over the ground gives the ground itself.
    const Case cases[] = {
        { 3, true, [] (const Palette& p) { return p.accent.withAlpha ((juce::uint8) 0xD9); } },
        { 3, false, [] (const Palette& p) { return p.well; } },
        { 2, false, [] (const Palette& p) { return p.ground.withAlpha ((juce::uint8) 0xCC); } },
        { 2, true, [] (const Palette& p) { return p.accent.brighter (0.4f); } },
        { 1, true, [] (const Palette& p) { return p.accent; } },
        { 0, false, [] (const Palette& p) { return p.well; } },
    };

    // One light serves every row, since it takes its colours from the current skin each time it is
    // painted.
    Light light (*processor, echo_on);
    light.setBounds (0, 0, 22, 22);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.skin) + (c.on ? " on" : " off"));
        currentSkin() = static_cast<Skin> (c.skin);
        const auto& p = getPalette (currentSkin());
        set (echo_on, c.on ? 1.0f : 0.0f);

        juce::Image image (juce::Image::ARGB, 22, 22, true);
        {
            juce::Graphics g (image);
            g.fillAll (p.ground);
            light.paintEntireComponent (g, false);
        }
        // (x0, y0) = (6, 6): the lamp's middle is (11, 11); NOCHE's dot covers (9..13), so probe its ring.
        const auto probe = c.skin == 3 && c.on ? juce::Point<int> (7, 7)
                           : c.skin == 3       ? juce::Point<int> (7, 8)
                                               : juce::Point<int> (11, 11);
        const auto expected = p.ground.overlaidWith (c.centre (p));
        const auto got = at (image, probe.x, probe.y);
        EXPECT_NEAR (got.getRed(), expected.getRed(), 1);
        EXPECT_NEAR (got.getGreen(), expected.getGreen(), 1);
        EXPECT_NEAR (got.getBlue(), expected.getBlue(), 1);
    }
}

//==================================================================================================
TEST_F (ControlsTest, ChipTextsAndPick)
{
    Chip chip (*processor, echo_type);
    EXPECT_EQ (chip.choiceNames, getParamSpec (echo_type).choices);
    EXPECT_EQ (chip.selected, (int) getParamSpec (echo_type).defaultValue); // the initial update
    EXPECT_EQ ((int) chip.getProperties()["midiTarget"], (int) echo_type);
    EXPECT_EQ (chip.getTooltip(), getHelp (echo_type));

    auto list = items (chip.buildMenu());
    ASSERT_EQ ((int) list.size(), chip.choiceNames.size());
    for (int i = 0; i < (int) list.size(); ++i)
    {
        // Ids start at 1 because a popup menu reports 0 when it is dismissed.
        EXPECT_EQ (list[(size_t) i].id, i + 1);
        EXPECT_EQ (list[(size_t) i].text, chip.choiceNames[i]);
        EXPECT_EQ (list[(size_t) i].ticked, i == chip.selected);
    }

    // Written straight into the field to reach values the parameter cannot take: past the end of
    // the list and before its start.
    chip.selected = 99;
    EXPECT_EQ (chip.textOf (chip.selected), "");
    chip.selected = -1;
    EXPECT_EQ (chip.textOf (chip.selected), "");

    // The provider's text shows in the face and in the list.
    chip.itemText = [] (int i) { return "TYPE " + juce::String (i); };
    EXPECT_EQ (chip.textOf (2), "TYPE 2");
    EXPECT_EQ (items (chip.buildMenu())[3].text, "TYPE 3");

    // A pick is one complete gesture: one undo step that takes it back; a dismissal does nothing.
    set (echo_type, 0.0f);
    EXPECT_EQ (chip.selected, 0);
    clearHistory();
    chip.menuResult (0);
    flush();
    EXPECT_FALSE (anyUndoAction());

    // Result 3 is the id of the third item and so index 2, which becomes the parameter's value.
    chip.menuResult (3);
    flush();
    EXPECT_EQ (value (echo_type), 2.0f);
    EXPECT_EQ (chip.selected, 2);
    processor->undoManager.undo();
    EXPECT_EQ (value (echo_type), 0.0f);
    EXPECT_FALSE (processor->undoManager.canUndo());
}

TEST_F (ControlsTest, ChipPaintsNothingForAChoiceOutOfRange)
{
    currentSkin() = Skin (3);
    const auto& p = getPalette (currentSkin());
    Chip chip (*processor, echo_type);
    chip.setBounds (0, 0, 120, 22);

    // Leaves out the last 17 of the 120 units, so whatever is painted at the right end does not
    // count as text.
    auto textArea = juce::Rectangle<int> (8, 0, 95, 22);
    // Shows that the probe finds the text of a valid choice, without which the second check could
    // pass on an empty chip.
    EXPECT_TRUE (holds (chip.createComponentSnapshot (chip.getLocalBounds()), textArea, p.text, 30));
    chip.selected = 12;
    EXPECT_FALSE (holds (chip.createComponentSnapshot (chip.getLocalBounds()), textArea, p.text, 30));
}

TEST_F (ControlsTest, SegmentedPicks)
{
    const int n = getParamSpec (keys_mode).choices.size(); // 4
    struct Case
    {
        const char* name;
        int width;
        int x;
        int expected;
    };
    // The rows agree with x * n / width, rounded down and held to 0..n - 1: 100 * 4 / 200 is 2,
    // 199 gives 3.98 and so 3, and 260 gives 5.2, held to 3. In a body one unit wide, x 1 gives 4,
    // again held to 3. A width of 0 has no such quotient and must yield 0.
    const Case cases[] = {
        { "left edge", 200, 0, 0 },         { "middle", 200, 100, n / 2 },
        { "right edge", 200, 199, n - 1 },  { "past the right edge", 200, 260, n - 1 },
        { "left of the body", 200, -5, 0 }, { "width 1", 1, 0, 0 },
        { "width 1, x 1", 1, 1, n - 1 },    { "width 0", 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Segmented segmented (*processor, keys_mode);
        segmented.setBounds (0, 0, c.width, 22);
        // Starts from another value than the one expected, so the press has to change the
        // parameter: 1 when segment 0 is expected and 0 otherwise.
        set (keys_mode, c.expected == 0 ? 1.0f : 0.0f);
        clearHistory();

        const juce::Point<float> p ((float) c.x, 10.0f);
        segmented.mouseDown (event (segmented, p, left, p));
        flush();
        EXPECT_EQ (value (keys_mode), (float) c.expected);
        EXPECT_EQ (segmented.selected, c.expected);

        processor->undoManager.undo();
        EXPECT_EQ (value (keys_mode), c.expected == 0 ? 1.0f : 0.0f);
    }
}
