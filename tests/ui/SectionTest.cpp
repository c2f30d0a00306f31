/*
 * Builds sections of controls on a processor and checks their layout, their look when switched
 * off, what a refresh picks up and repaints, and what their menu does. A parameter change reaches
 * the section's look when refresh is called, and its layout follows from setBounds or resized. The
 * menu is tested in two halves: buildMenu gives the items with their ids, and menuResult takes an
 * id as if it had been picked. Steps that change values are then checked through the processor's
 * undo history, which clearHistory empties beforehand.
 */
#include "ControlsRig.h"

#include "catalogue/SarvelParams.h"
#include "catalogue/SarvelParts.h"
#include "processor/HistoryNames.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Section.h"

using namespace vorn::sarvel;
using namespace vorn::sarvel::ui;

class SectionTest : public ControlsRig
{
protected:
    juce::String lastStepLabel() const { return HistoryNames::labelOf (processor->undoManager.getUndoDescription()); }

    // Moves every index off its default (or leaves it at the far end of its range when that is the default).
    void moveOffDefault (int index)
    {
        const auto& spec = getParamSpec (index);
        set (index, spec.defaultValue == spec.max ? spec.min : spec.max);
        // ASSERT_NE leaves this helper alone on failure; the calling test runs on with the failure
        // recorded.
        ASSERT_NE (value (index), spec.defaultValue) << index;
    }
};

// Header controls are packed from the right edge, 400 - 12 = 388, with the last one added
// outermost and 6 px between them. A control keeps a width it already has, so the Chip stays 60
// wide, but the height becomes 22. The left edges come out at 344, 282 and 216.
TEST_F (SectionTest, HeaderLayout)
{
    currentSkin() = Skin (0);
    Section section (*processor, "ECHO", {}, echo_on);
    auto& wide = section.addHeader<Chip> (echo_type);
    wide.setSize (60, 10);
    auto& hidden = section.addHeader<Pill> (echo_pingpong, "PING PONG");
    hidden.setVisible (false);
    auto& sized = section.addHeader<Segmented> (keys_mode);
    sized.setSize (0, 0); // no width of its own: 56
    auto& narrow = section.addHeader<Pill> (keys_latch, "I");
    section.setBounds (0, 0, 400, 200);

    EXPECT_EQ (section.lamp->getBounds(), juce::Rectangle<int> (10, 10, 22, 22));
    // A text narrower than 22 still gets 22 + 22.
    const int pillWidth = juce::jmax ((int) LookAndFeel::font (12.5f).getStringWidthFloat ("I"), 22) + 22;
    EXPECT_EQ (pillWidth, 44);
    EXPECT_EQ (narrow.getBounds(), juce::Rectangle<int> (388 - 44, 10, 44, 22));
    EXPECT_EQ (sized.getBounds(), juce::Rectangle<int> (388 - 44 - 6 - 56, 10, 56, 22));
    // The hidden Pill leaves no gap.
    EXPECT_EQ (wide.getBounds(), juce::Rectangle<int> (388 - 44 - 6 - 56 - 6 - 60, 10, 60, 22));

    currentSkin() = Skin (3);
    // The bounds are the same as before, so setting them again would not lay anything out; resized
    // has to be called by hand after the skin changes.
    section.resized();
    EXPECT_EQ (section.lamp->getBounds(), juce::Rectangle<int> (35, 6, 22, 22));
}

// With columns set, a hidden knob keeps its cell: five knobs in 2 columns make three rows of 148 /
// 3 = 49 px, and the fourth stays at x 200 although the third is hidden. With columns 0, the
// visible knobs share one row, 384 / 3 = 128 px apiece. A side view takes its width from the left
// first, so 100 leaves 284, or 142 for each of two knobs. It is inset by 6 px at the sides and 2
// px at top and bottom, and a width of 1000 is cut to the 384 available.
TEST_F (SectionTest, KnobLayout)
{
    struct Case
    {
        const char* name;
        int columns;
        int sideWidth; // 0: no side view
        std::vector<bool> visible;
        std::vector<juce::Rectangle<int>> bounds; // of the visible knobs, in order
        juce::Rectangle<int> side;
    };
    // 400 x 200: avail 384, knob area 148 high from y 46.
    const Case cases[] = {
        { "columns keep hidden cells",
          2,
          0,
          { true, true, false, true, true },
          { { 8, 46, 192, 49 }, { 200, 46, 192, 49 }, { 200, 95, 192, 49 }, { 8, 144, 192, 49 } },
          {} },
        { "a row shares the visible",
          0,
          0,
          { true, false, true, true },
          { { 8, 46, 128, 148 }, { 136, 46, 128, 148 }, { 264, 46, 128, 148 } },
          {} },
        { "side view", 0, 100, { true, true }, { { 108, 46, 142, 148 }, { 250, 46, 142, 148 } }, { 14, 48, 88, 144 } },
        { "side view wider than the room", 0, 1000, { true }, { { 392, 46, 0, 148 } }, { 14, 48, 372, 144 } },
        { "columns with a side view",
          3,
          84,
          { true, true, true },
          { { 92, 46, 100, 148 }, { 192, 46, 100, 148 }, { 292, 46, 100, 148 } },
          { 14, 48, 72, 144 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Section section (*processor, "LINES", {}, -1);
        juce::Component side;
        if (c.sideWidth > 0)
        {
            section.addAndMakeVisible (side);
            section.sideView = &side;
            section.sideWidth = c.sideWidth;
        }
        section.columns = c.columns;
        for (size_t i = 0; i < c.visible.size(); ++i)
            section.addKnob (a_level, "K", false).setVisible (c.visible[i]);
        section.setBounds (0, 0, 400, 200);

        std::vector<juce::Rectangle<int>> got;
        for (auto& knob : section.knobs)
            if (knob->isVisible())
                got.push_back (knob->getBounds());
        EXPECT_EQ (got, c.bounds);
        if (c.sideWidth > 0)
        {
            EXPECT_EQ (side.getBounds(), c.side);
        }
    }
}

// A number is written with at least two digits, 3 as 03, and 0 means no number at all.
TEST_F (SectionTest, NocheLabels)
{
    Section section (*processor, "LINES", {}, -1);
    struct Case
    {
        int number;
        const char* label;
    };
    for (const auto& c : { Case{ 0, "LINES" }, Case{ 3, "03 LINES" }, Case{ 12, "12 LINES" } })
    {
        section.panelNumber = c.number;
        EXPECT_EQ (section.nocheLabel(), c.label);
    }
}

// Switched off: everything but the lamp dimmed, the OFF line in the warning's place, no warning; still usable.
TEST_F (SectionTest, OffDimsAndHidesTheWarning)
{
    currentSkin() = Skin (0);
    const auto& p = getPalette (currentSkin());
    Section section (*processor, "ECHO", {}, echo_on);
    auto& knob = section.addKnob (echo_mix, "MIX", true);
    auto& chip = section.addHeader<Chip> (echo_type);
    chip.setSize (70, 22);
    section.warning = [] { return juce::String ("LEVEL 0   LEVEL 0   LEVEL 0"); };
    section.setBounds (0, 0, 400, 200);
    const auto line = juce::Rectangle<int> (16, 34, 368, 10);

    set (echo_on, 1.0f);
    // Setting the parameter is not enough here: refresh is what brings isOn, the dimming and the
    // line of text up to date.
    section.refresh();
    EXPECT_TRUE (section.isOn);
    auto image = section.createComponentSnapshot (section.getLocalBounds());
    EXPECT_TRUE (holds (image, line, p.alert, 12));

    set (echo_on, 0.0f);
    section.refresh();
    EXPECT_FALSE (section.isOn);
    // The lamp stays at full strength while the knob and the Chip fade. Both of those remain
    // enabled, so fading must not be done by disabling them.
    EXPECT_EQ (section.lamp->getAlpha(), 1.0f);
    // The framework keeps alpha in 8 bits: 0.75 is 191 / 255.
    EXPECT_NEAR (knob.getAlpha(), 0.75f, 1.0f / 255.0f);
    EXPECT_NEAR (chip.getAlpha(), 0.75f, 1.0f / 255.0f);
    EXPECT_TRUE (knob.isEnabled() && chip.isEnabled());

    image = section.createComponentSnapshot (section.getLocalBounds());
    EXPECT_FALSE (holds (image, line, p.alert, 40));
    EXPECT_TRUE (holds (image, line, vorn::legible::reach (p.dim, p.panel, 5.0f), 12));

    set (echo_on, 1.0f);
    section.refresh();
    EXPECT_EQ (knob.getAlpha(), 1.0f);
}

// The providers are called again on a refresh, so changing the captured strings is enough to
// change the label and the tooltip. Without a labelText the knob falls back to the name given to
// addKnob, and a section without a warning provider holds an empty text.
TEST_F (SectionTest, RefreshReadsTheProviders)
{
    Section section (*processor, "LINE A", {}, -1);
    auto& knob = section.addKnob (a_char_a, "DRIFT", true);
    juce::String label = "DRIFT", help = "first";
    knob.labelText = [&] { return label; };
    knob.helpText = [&] { return help; };
    section.note = [] { return juce::String ("NOTE"); };

    section.refresh();
    EXPECT_EQ (knob.shownLabel, "DRIFT");
    EXPECT_EQ (knob.slider.getTooltip(), "first");
    EXPECT_EQ (section.noteText, "NOTE");
    EXPECT_EQ (section.warningText, "");

    label = "RATE";
    help = "second";
    section.refresh();
    EXPECT_EQ (knob.shownLabel, "RATE");
    EXPECT_EQ (knob.slider.getTooltip(), "second");

    knob.labelText = nullptr;
    section.refresh();
    EXPECT_EQ (knob.shownLabel, "DRIFT");
}

namespace
{
// Counts the paint calls that reach the section and still draws it as usual.
struct CountingSection : Section
{
    using Section::Section;
    void paint (juce::Graphics& g) override
    {
        ++paints;
        Section::paint (g);
    }
    int paints = 0;
};
} // namespace

// A refresh that finds nothing changed repaints nothing; a changed label or switch does repaint.
TEST_F (SectionTest, AnUnchangedRefreshRepaintsNothing)
{
    CountingSection section (*processor, "ECHO", {}, echo_on);
    // The provider hands back a new String with the same text on each call, so a refresh has to
    // compare contents to see that nothing changed.
    for (int i = 0; i < 12; ++i)
        section.addKnob (echo_mix, "MIX", false).labelText = [] { return juce::String ("MIX"); };
    section.warning = [] { return juce::String ("LEVEL 0"); };
    section.setBounds (0, 0, 600, 160);
    // JUCE paints through a native window, so the section must be on the desktop for paint to be
    // called at all.
    section.addToDesktop (0);
    section.setVisible (true);
    section.refresh();

    // repaint only marks an area; the painting comes later from the message loop. Running the loop
    // for 250 ms lets it arrive before the count is read.
    auto settle = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (250); };
    settle();
    ASSERT_GT (section.paints, 0) << "the window never painted";

    // One quiet round in three (the virtual display now and then exposes the window itself).
    bool quiet = false;
    for (int round = 0; round < 3 && ! quiet; ++round)
    {
        section.paints = 0;
        for (int i = 0; i < 5; ++i)
            section.refresh();
        settle();
        quiet = section.paints == 0;
    }
    EXPECT_TRUE (quiet);

    section.knobs[3]->labelText = [] { return juce::String ("WET"); };
    section.refresh();
    settle();
    EXPECT_GT (section.paints, 0);

    section.paints = 0;
    // Flips whatever the switch holds now, so this is a real change whichever way it stood.
    set (echo_on, value (echo_on) >= 0.5f ? 0.0f : 1.0f);
    section.refresh();
    settle();
    EXPECT_GT (section.paints, 0);
    section.removeFromDesktop();
}

//==================================================================================================
TEST_F (SectionTest, MenuItems)
{
    // The ids are the ones menuResult takes: 1 resets and 2 works the switch. The switch item
    // names what picking it will do, so a section that is on offers TURN OFF. It is read from the
    // parameter when the menu is built, without a refresh in between. A section with -1 for its
    // switch has no such item, leaving the header and the reset.
    Section withSwitch (*processor, "ECHO", {}, echo_on);
    Section without (*processor, "OUT", {}, -1);

    set (echo_on, 1.0f);
    auto list = items (withSwitch.buildMenu());
    ASSERT_EQ (list.size(), 3u);
    EXPECT_TRUE (list[0].header);
    EXPECT_EQ (list[0].text, "ECHO");
    EXPECT_EQ (list[1].id, 2);
    EXPECT_EQ (list[1].text, "TURN OFF  (every setting stays)");
    EXPECT_EQ (list[2].id, 1);
    EXPECT_EQ (list[2].text, "RESET ECHO  (back to the start; UNDO takes it back)");

    set (echo_on, 0.0f);
    EXPECT_EQ (items (withSwitch.buildMenu())[1].text, "TURN ON");

    list = items (without.buildMenu());
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[1].id, 1);
    EXPECT_EQ (list[1].text, "RESET OUT  (back to the start; UNDO takes it back)");
}

TEST_F (SectionTest, OnlyAPopupClickOnATitledSectionOpensTheMenu)
{
    struct Case
    {
        const char* title;
        int flags;
        bool opens;
    };
    const Case cases[] = {
        { "ECHO", juce::ModifierKeys::rightButtonModifier, true },
        { "ECHO", juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier, true },
        { "ECHO", juce::ModifierKeys::leftButtonModifier, false },
        { "", juce::ModifierKeys::rightButtonModifier, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.title) + " " + juce::String (c.flags));
        Section section (*processor, c.title, {}, echo_on);
        section.setBounds (0, 0, 300, 150);
        const juce::Point<float> p (150.0f, 20.0f);
        section.mouseDown (event (section, p, c.flags, p));
        // Closing here also keeps an opened menu from staying up into the next row.
        EXPECT_EQ (closeMenus(), c.opens);
    }
}

// Without a part name, the reset covers what collectParams finds: the switch, header controls,
// knobs and controls nested in plain components. Hidden controls count too, and echo_mix, shown by
// two knobs, is listed once. The expected order is compared as well.
TEST_F (SectionTest, ResetWithoutAPartRestoresWhatTheSectionHolds)
{
    Section section (*processor, "ECHO", {}, echo_on);
    section.addHeader<Chip> (echo_type);
    section.addKnob (echo_mix, "MIX", true);
    section.addKnob (echo_feedback, "FEEDBACK", true).setVisible (false);
    section.addKnob (echo_mix, "MIX AGAIN", true);
    juce::Component holder;
    Pill nested (*processor, echo_pingpong, "PING");
    holder.addAndMakeVisible (nested);
    section.addAndMakeVisible (holder);

    std::vector<int> collected;
    collectParams (section, collected);
    const std::vector<int> expected{ echo_on, echo_type, echo_mix, echo_feedback, echo_pingpong };
    ASSERT_EQ (collected, expected);

    for (int index : expected)
        moveOffDefault (index);
    // These three have no control in the section and must keep their values, even echo_tone, which
    // differs from the others by belonging to no control here.
    set (echo_tone, 0.9f);
    set (a_level, 0.1f);
    set (hush, 1.0f);
    const auto before = processor->currentValues();
    clearHistory();

    section.menuResult (1, true);
    for (int i = 0; i < numParams; ++i)
    {
        SCOPED_TRACE (i);
        const bool collectedHere = std::find (expected.begin(), expected.end(), i) != expected.end();
        EXPECT_FLOAT_EQ (value (i), collectedHere ? getParamSpec (i).defaultValue : before[(size_t) i]);
    }
    EXPECT_EQ (value (hush), 1.0f);
    EXPECT_EQ (lastStepLabel(), "RESET  ECHO");

    // One undo must bring back the whole reset, not one parameter at a time.
    processor->undoManager.undo();
    EXPECT_EQ (processor->currentValues(), before);
}

// With a part name, the part's own indices decide what is reset and the controls shown do not:
// echo_mix has a knob here and still keeps its value. The undo label comes from the section's
// title, hence LOW END and not SUB.
TEST_F (SectionTest, ResetWithAPartRestoresThatPart)
{
    const ResetPart* sub = nullptr;
    for (const auto& part : getResetParts())
        if (part.name == "SUB")
            sub = &part;
    ASSERT_NE (sub, nullptr);

    Section section (*processor, "LOW END", "SUB", -1);
    section.addKnob (echo_mix, "MIX", true); // shown here, but not in the part
    for (int index : sub->indices)
        moveOffDefault (index);
    moveOffDefault (echo_mix);
    const float mix = value (echo_mix);
    clearHistory();

    section.menuResult (1, true);
    for (int index : sub->indices)
        EXPECT_FLOAT_EQ (value (index), getParamSpec (index).defaultValue) << index;
    EXPECT_EQ (value (echo_mix), mix);
    EXPECT_EQ (lastStepLabel(), "RESET  LOW END");

    // A part of no known name changes nothing.
    Section unknown (*processor, "NOWHERE", "NO SUCH PART", -1);
    moveOffDefault (echo_mix);
    const auto before = processor->currentValues();
    unknown.menuResult (1, true);
    EXPECT_EQ (processor->currentValues(), before);
}

// menuResult sets the opposite of the state passed to it rather than flipping the live value.
// Passing true gives OFF and passing false gives ON, and passing false again once the switch is on
// leaves it on.
TEST_F (SectionTest, SwitchStepsAreNamedAndUndone)
{
    Section section (*processor, "ECHO", {}, echo_on);

    set (echo_on, 1.0f);
    clearHistory();
    section.menuResult (2, section.switchIsOn());
    EXPECT_EQ (value (echo_on), 0.0f);
    EXPECT_EQ (lastStepLabel(), "ECHO  OFF");
    processor->undoManager.undo();
    EXPECT_EQ (value (echo_on), 1.0f);

    set (echo_on, 0.0f);
    section.menuResult (2, false);
    EXPECT_EQ (value (echo_on), 1.0f);
    EXPECT_EQ (lastStepLabel(), "ECHO  ON");

    // The menu acts on the state it was opened in: opened off, picked after the switch went on.
    section.menuResult (2, false);
    EXPECT_EQ (value (echo_on), 1.0f);
}
