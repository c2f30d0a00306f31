/*
 * Checks the panels that open over the editor: the RANDOM dock, the RESET panel, the HISTORY list
 * and the credits. Most tests call the toggles, pick, roll and timerCallback directly, and pump
 * the message loop where a click or a close arrives later; the last fixture sends mouse events
 * through the window instead. Two things outlive a panel and are checked throughout: the settings
 * file, where a closing dock leaves its amount and ticks, and the processor's undo history, where
 * a roll or a reset must be one named step. Opening one of the first three closes whichever other
 * is open.
 */
#include "TopBarRig.h"

#include "catalogue/FactoryPresets.h"
#include "catalogue/Randomiser.h"
#include "catalogue/SarvelParams.h"
#include "catalogue/SarvelParts.h"

#include <cmath>
#include <optional>

using namespace vorn::sarvel;

namespace
{

// Parameter indexes written as plain numbers: inserting a parameter before them would make these
// tests write to a different one.
constexpr int hushIndex = 279, outLevel = 278;

class Panels : public TopBarRig
{
protected:
    static juce::KeyPress esc() { return juce::KeyPress (juce::KeyPress::escapeKey); }

    // Joins the keys in the order of the chips, not of the picks, so picking EQ and then OUT reads
    // "OUT EQ".
    juce::String ticked (const ui::RandomDock& dock) const
    {
        juce::StringArray keys;
        for (const auto& c : dock.chips)
            if (c.button->getToggleState())
                keys.add (c.key);
        return keys.joinIntoString (" ");
    }

    // The value stored in the settings file on disk.
    static juce::String stored (const juce::String& key)
    {
        // Opens the file anew at each call, so it sees what was really written and not the
        // editor's own copy. "(none)" tells a missing key from an empty value.
        return juce::PropertiesFile (vorn::paths::editorSettingsOptions()).getValue (key, "(none)");
    }

    // The newest undoable step, worded as the HISTORY list shows it.
    juce::String lastLabel() const { return ui::HistoryPanel::labelOf (processor.undoManager.getUndoDescription()); }

    // Whether the sound is `values` (HUSH aside).
    bool sounds (const std::array<float, numParams>& values) const
    {
        const auto now = processor.currentValues();
        // The margin of 1e-4 absorbs the rounding of values that are converted to the range 0 to 1
        // and back.
        for (int i = 0; i < numParams; ++i)
            if (i != hushIndex && std::abs (now[(size_t) i] - values[(size_t) i]) > 1e-4f)
                return false;
        return true;
    }

    // Falls back to the first part when the name is unknown, so a caller has to check the name of
    // what it gets.
    static const ResetPart& resetPart (const char* name)
    {
        for (const auto& part : getResetParts())
            if (part.name == name)
                return part;
        return getResetParts().front();
    }
};

} // namespace

TEST_F (Panels, TheDocksOpenWithTheirPartsAndRememberTheirTicksWhenClosed)
{
    auto& e = *editor;
    e.toggleRandomDock();
    ASSERT_TRUE (e.randomDock != nullptr);
    auto* dock = e.randomDock.get();
    EXPECT_EQ (dock->getParentComponent(), &e.content);
    EXPECT_TRUE (dock->isVisible());
    EXPECT_TRUE (e.randomKey.getToggleState());
    EXPECT_EQ (dock->getBounds(), juce::Rectangle<int> (24, 440, 600, 176));
    EXPECT_EQ (dock->chips.size(), 13u);
    EXPECT_EQ (ticked (*dock), "FIELD LINES SHAPE FILTER");
    // The state is the amount, a bar, and the ticked keys. The same text goes to the settings
    // file.
    EXPECT_EQ (dock->getState(), "60|FIELD LINES SHAPE FILTER");
    juce::StringArray quick;
    for (const auto& q : dock->quickSets)
        quick.add (q.button->getButtonText() + ":" + q.keys.joinIntoString (" "));
    // ALL lists 13 keys, as many as there are chips.
    EXPECT_EQ (quick.joinIntoString (", "),
               "TONE:FIELD LINES SHAPE FILTER, TIME:TIME, ROOM:SURFACE SUB ECHO SPACE AIR, "
               "ALL:FIELD LINES SHAPE FILTER TIME SURFACE SUB ECHO SPACE AIR MOTION BREAK "
               "BOWL");
    // Nothing has been rolled yet, so there is no earlier sound to go back to.
    EXPECT_FALSE (dock->originalButton.isVisible());

    // pick replaces the ticks rather than adding to them: the four default ones are gone
    // afterwards.
    dock->pick ({ "TIME" });
    dock->amount.setValue (30.0);
    e.toggleRandomDock();
    EXPECT_TRUE (e.randomDock == nullptr);
    EXPECT_FALSE (e.randomKey.getToggleState());
    EXPECT_EQ (stored ("random"), "30|TIME");
    // This is a new dock, so its state can only have come from the settings file.
    e.toggleRandomDock();
    EXPECT_EQ (e.randomDock->getState(), "30|TIME");

    // RESET: its own parts, sets, words and key.
    e.toggleResetPanel();
    EXPECT_TRUE (e.randomDock == nullptr);
    // Each dock has its own key in the file, so opening RESET leaves the ticks of RANDOM as they
    // were.
    EXPECT_EQ (stored ("random"), "30|TIME");
    ASSERT_TRUE (e.resetPanel != nullptr);
    auto* reset = e.resetPanel.get();
    EXPECT_TRUE (e.resetKey.getToggleState());
    EXPECT_FALSE (e.randomKey.getToggleState());
    EXPECT_EQ (reset->getBounds(), juce::Rectangle<int> (24, 410, 600, 206));
    EXPECT_EQ (reset->chips.size(), 17u);
    EXPECT_EQ (ticked (*reset), "SURFACE LINE A LINE B LINE C LINE D LINE E LINE F SUB ECHO SPACE AIR BREAK BOWL");
    EXPECT_EQ (reset->quickSets.size(), 3u);
    EXPECT_EQ (reset->quickSets[0].button->getButtonText(), "SOUND ONLY");
    // 16 of the 17 parts: everything but OUT.
    EXPECT_EQ (reset->quickSets[1].keys.size(), 16);
    EXPECT_FALSE (reset->quickSets[1].keys.contains ("OUT"));
    EXPECT_EQ (reset->quickSets[2].button->getTooltip(), "Tick everything");
    EXPECT_EQ (reset->words.title, "RESET");
    EXPECT_EQ (reset->rollButton.getButtonText(), "RESET");
    EXPECT_EQ (reset->closeButton.getButtonText(), "CANCEL");
    EXPECT_EQ (reset->rollButton.getTooltip(),
               "RESET (RETURN): what is ticked goes back to the start, as one undo step");
    EXPECT_EQ (reset->closeButton.getTooltip(), "CANCEL (ESC): nothing changes. The RESET key opens it again");
    EXPECT_EQ (reset->words.hint,
               "EVERYTHING ELSE STAYS (AND THE MIDI MAP, MY PRESETS, SKIN, SIZE). UNDO TAKES IT BACK.");
    EXPECT_FALSE (reset->amount.isVisible());
    EXPECT_TRUE (reset->onOriginal == nullptr);

    reset->pick ({ "EQ", "OUT" });
    e.toggleResetPanel();
    // RESET has no visible amount, yet its state keeps the same form, with the default 60 in
    // front.
    EXPECT_EQ (stored ("reset"), "60|OUT EQ");
    e.toggleResetPanel();
    EXPECT_EQ (ticked (*e.resetPanel), "OUT EQ");
}

TEST_F (Panels, WithoutASettingsFileNothingIsRestoredOrStored)
{
    auto& e = *editor;
    // Dropped before the first toggle, so both reading at opening and writing at closing have to
    // cope with a null file.
    e.settingsFile.reset();
    e.toggleRandomDock();
    e.randomDock->pick ({ "BOWL" });
    e.toggleRandomDock();
    e.toggleRandomDock();
    // The BOWL tick is lost with the closed dock, and the new one starts from the defaults.
    EXPECT_EQ (e.randomDock->getState(), "60|FIELD LINES SHAPE FILTER");
    EXPECT_EQ (stored ("random"), "(none)");
}

TEST_F (Panels, RollOriginalAndBackToRandom)
{
    auto& e = *editor;
    clearHistory();
    const auto before = processor.currentValues();
    e.toggleRandomDock();
    auto* dock = e.randomDock.get();
    // Picked in reverse on purpose: the label and the report name the parts in the order of the
    // dock.
    dock->pick ({ "LINES", "FIELD" });

    dock->roll();
    EXPECT_EQ (lastLabel(), "RANDOM  FIELD + LINES");
    EXPECT_EQ (dock->report, "FIELD + LINES   (ROOT, LEVELS, ON / OFF AND THE KEYS NEVER CHANGE)");
    EXPECT_TRUE (dock->originalButton.isVisible());
    EXPECT_EQ (dock->originalButton.getButtonText(), "ORIGINAL");
    // The first roll stores the sound it replaces, and ORIGINAL returns to these values.
    ASSERT_TRUE (processor.valuesBeforeRandom.has_value());
    EXPECT_FALSE (sounds (before));

    // A knob moved on the rolled sound is what BACK TO RANDOM returns to.
    set (outLevel, 0.123f);
    const auto moved = processor.currentValues();

    dock->originalButton.triggerClick();
    // triggerClick only posts the click, so nothing happens until the message loop has run.
    pump (20);
    EXPECT_EQ (lastLabel(), "ORIGINAL");
    EXPECT_TRUE (sounds (before));
    // While this is set the original is sounding and the next click goes the other way, to the
    // values saved at the moment of switching.
    EXPECT_TRUE (processor.comparing);
    EXPECT_EQ (dock->originalButton.getButtonText(), "BACK TO RANDOM");
    EXPECT_TRUE (dock->originalButton.getToggleState());
    EXPECT_EQ (dock->report, "ORIGINAL: WHAT YOU HAD BEFORE YOU ROLLED");

    dock->originalButton.triggerClick();
    pump (20);
    EXPECT_EQ (lastLabel(), "BACK TO RANDOM");
    EXPECT_TRUE (sounds (moved));
    EXPECT_FALSE (processor.comparing);
    EXPECT_EQ (dock->originalButton.getButtonText(), "ORIGINAL");
    EXPECT_EQ (dock->report, "BACK TO THE ROLL");

    // Rolling while comparing takes the present sound as the one before the rolls.
    dock->originalButton.triggerClick();
    pump (20);
    // A marker: rolls leave levels alone, so finding this value in valuesBeforeRandom proves that
    // the second roll stored a new snapshot and did not keep the first.
    set (outLevel, 0.456f);
    const auto compared = processor.currentValues();
    dock->roll();
    // The snapshot is the sound before the roll, so it must differ from what sounds now.
    EXPECT_TRUE (sounds (*processor.valuesBeforeRandom) == false);
    EXPECT_EQ (processor.valuesBeforeRandom->at ((size_t) outLevel), compared[(size_t) outLevel]);
    EXPECT_FALSE (processor.comparing);

    // Undoing a roll brings the values back but keeps the comparison: ORIGINAL stays and still works.
    processor.undoManager.undo();
    // The button follows the processor on the timer, so a tick is needed after a change made
    // behind the dock's back.
    e.timerCallback();
    EXPECT_TRUE (dock->originalButton.isVisible());
    EXPECT_EQ (dock->originalButton.getButtonText(), "ORIGINAL");
    dock->originalButton.triggerClick();
    pump (20);
    EXPECT_EQ (lastLabel(), "ORIGINAL");
    EXPECT_TRUE (sounds (compared));

    // A preset load ends the comparison: ORIGINAL goes at the next tick.
    processor.loadFactoryPreset (2);
    // Still visible, because the load went to the processor alone and the editor has not ticked
    // yet.
    EXPECT_TRUE (dock->originalButton.isVisible());
    e.timerCallback();
    EXPECT_FALSE (dock->originalButton.isVisible());
}

TEST_F (Panels, TheDockShowsOriginalForARollMadeWhileItWasClosed)
{
    auto& e = *editor;
    // The request is only a flag; the next timerCallback does the roll, here with no dock open.
    processor.randomRequested = true;
    e.timerCallback();
    ASSERT_TRUE (processor.valuesBeforeRandom.has_value());
    e.toggleRandomDock();
    EXPECT_TRUE (e.randomDock->originalButton.isVisible());

    // With the dock open a MIDI RANDOM rolls what the dock shows.
    e.randomDock->pick ({ "TIME" });
    processor.randomRequested = true;
    e.timerCallback();
    // The tick clears the flag, so one request gives one roll.
    EXPECT_FALSE (processor.randomRequested);
    EXPECT_EQ (lastLabel(), "RANDOM  TIME");
    EXPECT_EQ (e.randomDock->report, "TIME   (ROOT, LEVELS, ON / OFF AND THE KEYS NEVER CHANGE)");
}

TEST_F (Panels, ResetReturnsTheTickedPartsAndTheirLocksInOneStep)
{
    auto& e = *editor;
    const auto& lineB = resetPart ("LINE B");
    const auto& echo = resetPart ("ECHO");
    // resetPart returns another part for an unknown name, which would make the rest of the test
    // check the wrong parameters.
    ASSERT_EQ (lineB.name, "LINE B");
    ASSERT_EQ (echo.name, "ECHO");

    // Everything of LINE B and ECHO off its default, locks on lines A and B, HUSH on.
    for (const auto* part : { &lineB, &echo })
        for (int index : part->indices)
        {
            const auto& spec = getParamSpec (index);
            // Goes to the far end of the range, or to the near end when the default is already at
            // the far one, so the value differs from the default either way.
            set (index, spec.defaultValue == spec.max ? spec.min : spec.max);
        }
    set (hushIndex, 1.0f);
    processor.undoManager.beginNewTransaction();
    processor.setStepLock (0, 3, 5, 0.5f);
    processor.setStepLock (1, 4, -3, 0.25f);
    // Drops the steps made by the preparation, so that the reset can be counted as the only one.
    clearHistory();
    const auto before = processor.currentValues();

    e.toggleResetPanel();
    auto* reset = e.resetPanel.get();
    reset->pick ({ "ECHO", "LINE B" });
    // A plain letter is not taken by the editor, while RETURN on the panel starts the reset.
    EXPECT_TRUE (e.keyPressed (juce::KeyPress ('a')) == false);
    EXPECT_TRUE (reset->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));

    EXPECT_EQ (lastLabel(), "RESET  LINE B ECHO");
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction() > 0, true);
    // Values and locks share one transaction, so there is a single description.
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), 1);
    for (const auto* part : { &lineB, &echo })
        for (int index : part->indices)
            EXPECT_NEAR (value (index), getParamSpec (index).defaultValue, 1e-4f) << index;
    // A step without a lock reads as ratio 0 and level 1.
    EXPECT_EQ (processor.getStepRatio (1, 4), 0);
    EXPECT_EQ (processor.getStepLevel (1, 4), 1.0f);
    EXPECT_EQ (processor.getStepRatio (0, 3), 5); // line A was not ticked
    // HUSH belongs to neither ticked part, so the reset must not switch it off.
    EXPECT_EQ (value (hushIndex), 1.0f);
    EXPECT_EQ (reset->report, "RESET  LINE B ECHO  (UNDO takes it back)");
    EXPECT_TRUE (e.resetPanel != nullptr); // it stays open

    // One UNDO brings back values and locks together.
    processor.undoManager.undo();
    EXPECT_TRUE (sounds (before));
    EXPECT_EQ (processor.getStepRatio (1, 4), -3);
    EXPECT_FLOAT_EQ (processor.getStepLevel (1, 4), 0.25f);

    // Keys that name no part reset nothing.
    const auto steps = processor.undoManager.getUndoDescriptions().size();
    // Calls the callback directly, since a key that has no chip cannot be ticked. No transaction
    // may be left behind either.
    reset->onRoll ({ "NOPE" }, 0.6f);
    EXPECT_EQ (reset->report, "NOTHING TICKED");
    EXPECT_EQ (processor.undoManager.getUndoDescriptions().size(), steps);
}

TEST_F (Panels, OneAtATimeAndTheCredits)
{
    auto& e = *editor;
    // HISTORY over an open RANDOM dock closes the dock and stores it first.
    e.toggleRandomDock();
    e.randomDock->pick ({ "BOWL" });
    e.toggleHistory();
    EXPECT_TRUE (e.randomDock == nullptr);
    EXPECT_FALSE (e.randomKey.getToggleState());
    EXPECT_EQ (stored ("random"), "60|BOWL");
    ASSERT_TRUE (e.historyPanel != nullptr);
    EXPECT_TRUE (e.historyKey.getToggleState());
    // The right edge is at 656 + 320 = 976, level with a page that starts at 24 and is 952 wide.
    EXPECT_EQ (e.historyPanel->getBounds(), juce::Rectangle<int> (656, 64, 320, 400));
    // The list is inset by 12 on both sides: 320 - 24 = 296.
    EXPECT_EQ (e.historyPanel->list.getBounds(), juce::Rectangle<int> (12, 40, 296, 316));
    EXPECT_EQ (e.historyPanel->getParentComponent(), &e.content);

    // And the RESET panel likewise; RANDOM closes HISTORY.
    e.toggleResetPanel();
    EXPECT_TRUE (e.historyPanel == nullptr);
    EXPECT_FALSE (e.historyKey.getToggleState());
    e.resetPanel->pick ({ "EQ" });
    e.toggleHistory();
    EXPECT_TRUE (e.resetPanel == nullptr);
    EXPECT_EQ (stored ("reset"), "60|EQ");
    e.toggleRandomDock();
    EXPECT_TRUE (e.historyPanel == nullptr);
    e.toggleRandomDock();

    // The credits stay under RESET and HISTORY; RANDOM hides them.
    e.thanksPage.showOver (e.content);
    e.toggleResetPanel();
    EXPECT_TRUE (e.thanksPage.isVisible());
    e.toggleHistory();
    EXPECT_TRUE (e.thanksPage.isVisible());
    e.toggleRandomDock();
    EXPECT_FALSE (e.thanksPage.isVisible());
    EXPECT_TRUE (e.historyPanel == nullptr);
}

TEST_F (Panels, ClosingFromInsideWaitsForTheMessageLoop)
{
    auto& e = *editor;
    // The same steps for both docks, through pointers to the editor's toggle functions.
    for (auto toggle : { &VornSarvelEditor::toggleRandomDock, &VornSarvelEditor::toggleResetPanel })
    {
        (e.*toggle)();
        // Only one of the two can be open, so the other pointer is null.
        auto* dock = e.randomDock != nullptr ? e.randomDock.get() : e.resetPanel.get();
        dock->pick ({ "SUB" });
        // The key is handled inside the dock itself. Deleting the dock at once would destroy an
        // object whose method is still running, so the close is posted and the dock is still there
        // on the next line.
        EXPECT_TRUE (dock->keyPressed (esc()));
        EXPECT_TRUE ((e.randomDock ? e.randomDock.get() : e.resetPanel.get()) == dock); // not yet
        pump (20);
        EXPECT_TRUE (e.randomDock == nullptr && e.resetPanel == nullptr);
    }
    EXPECT_EQ (stored ("random"), "60|SUB");
    EXPECT_EQ (stored ("reset"), "60|SUB");

    e.toggleHistory();
    e.historyPanel->closeButton.triggerClick();
    pump (20);
    EXPECT_TRUE (e.historyPanel == nullptr);
    EXPECT_FALSE (e.historyKey.getToggleState());

    // The RANDOM key closes at once.
    e.toggleRandomDock();
    e.randomKey.onClick();
    EXPECT_TRUE (e.randomDock == nullptr);

    // A late request neither closes a dock opened since nor outlives the editor.
    e.toggleRandomDock();
    // A copy, because the callback held by the dock is destroyed with it at the next toggle.
    auto stale = e.randomDock->onClose;
    e.toggleRandomDock();
    e.toggleRandomDock();
    stale();
    pump (20);
    // The request came from the first dock, so the one opened since has to stay.
    EXPECT_TRUE (e.randomDock != nullptr);
    // Leaves two close requests waiting, one from a dock that is already gone, and then deletes
    // the editor. The last pump delivers them, and they must notice that there is nothing left to
    // close.
    e.randomDock->onClose();
    e.toggleHistory();
    e.historyPanel->onClose();
    editor.reset();
    pump (20);
}

TEST_F (Panels, TheHistoryPanelStatusGoesToTheStatusLine)
{
    auto& e = *editor;
    clearHistory();
    processor.loadFactoryPreset (1);
    e.toggleHistory();
    auto* panel = e.historyPanel.get();
    // One row for the preset that sounds now and one for the state before it.
    ASSERT_EQ (panel->getNumRows(), 2);
    EXPECT_EQ (panel->rowLabel (0), "NOW   PRESET  " + getFactoryPresets()[1].name.toUpperCase());
    // The handler wants a mouse event, so a plain single click is made by hand. Row 1 is one step
    // back from row 0.
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, panel, panel, juce::Time(), {}, juce::Time(), 1, false);
    panel->listBoxItemClicked (1, click);
    EXPECT_EQ (e.statusText, "UNDO  |  BACK 1 STEP");

    // The STILL key shows on the POOL page while HISTORY is open.
    set (242, 1.0f);
    e.showPage (0);
    // The visibility of the key is worked out on the tick, so it is read only after one, here and
    // below.
    e.timerCallback();
    EXPECT_TRUE (e.stillKey.isVisible());
    e.toggleHistory();
    e.timerCallback();
    EXPECT_FALSE (e.stillKey.isVisible());
}

TEST_F (Panels, IdleTicksWithTheDockOpenPaintNothing)
{
    auto& e = *editor;
    // Without a window on the desktop JUCE paints nothing, and the count would be zero for the
    // wrong reason.
    e.addToDesktop (0);
    e.setVisible (true);
    e.poolPage.setVisible (false);    // only the dock under the counter
    processor.randomRequested = true; // a roll, so ORIGINAL shows
    e.timerCallback();
    e.toggleRandomDock();
    CanvasPaintCounter counter;
    // Lies over the dock with the same bounds, so a repaint of any part of the dock paints the
    // counter too.
    counter.setBounds (e.randomDock->getBounds());
    e.content.addAndMakeVisible (counter);
    e.timerCallback();
    pump (300);
    // Proves that the counter does count, without which a zero below would mean nothing.
    ASSERT_GT (counter.paints, 0);

    const auto state = e.randomDock->originalState;
    // One quiet round of 50 ticks in three (the virtual display now and then exposes the window itself).
    bool quiet = false;
    for (int round = 0; round < 3 && ! quiet; ++round)
    {
        // Lets paints that are still waiting arrive before the count starts at zero.
        pump (100);
        counter.paints = 0;
        for (int i = 0; i < 50; ++i)
        {
            e.timerCallback();
            // Repaints are delivered by the message loop, so it runs at every tenth tick and once
            // more after the round.
            if (i % 10 == 0)
                pump (5);
        }
        pump (100);
        quiet = counter.paints == 0;
    }
    EXPECT_TRUE (quiet);
    EXPECT_EQ (e.randomDock->originalState, state);
    // The counter is local to this test and must not stay a child of the content.
    e.content.removeChildComponent (&counter);
}

namespace
{

// Clicks delivered through the window's peer, so the editor's gesture naming sees them as it does in the app.
class PanelClicks : public Panels
{
protected:
    void SetUp() override
    {
        Panels::SetUp();
        // The window gives the editor its peer, which send needs.
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->timerCallback();
        pump (100);
        // Starting up may have left steps in the history; labels() must list only those of the
        // clicks.
        clearHistory();
    }

    void TearDown() override
    {
        // The modifiers are shared by the whole process, so a button left down here would reach
        // the next test.
        juce::ModifierKeys::currentModifiers = {};
        Panels::TearDown();
    }

    void send (juce::Point<float> p, int mods)
    {
        juce::ModifierKeys::currentModifiers = {};
        // Each event is 10 ms later than the one before, so their times never stand still or run
        // backwards.
        now += 10;
        editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p,
                                             juce::ModifierKeys (mods), juce::MouseInputSource::defaultPressure, 0.0f,
                                             now);
    }

    // A click at the centre of c, or at a point of it.
    void click (juce::Component& c, std::optional<juce::Point<float>> point = {})
    {
        // The peer takes positions in the editor's coordinates, so a point inside c is converted
        // first.
        const auto at = editor->getLocalPoint (&c, point.value_or (c.getLocalBounds().getCentre().toFloat()));
        // A move without a button comes first, so the mouse is already over the component when the
        // press arrives.
        send (at, 0);
        send (at, juce::ModifierKeys::leftButtonModifier);
        send (at, 0);
        pump (400); // past the naming's second look
    }

    juce::int64 now = juce::Time::currentTimeMillis();
};

} // namespace

TEST_F (PanelClicks, EachPanelClickIsOneNamedStep)
{
    auto& e = *editor;
    click (e.randomKey);
    ASSERT_TRUE (e.randomDock != nullptr);
    // Opening a dock changes no setting, so it leaves no step to undo.
    EXPECT_TRUE (labels().isEmpty());

    click (e.randomDock->chips[4].button.operator*()); // TIME
    EXPECT_TRUE (e.randomDock->chips[4].button->getToggleState());
    click (e.randomDock->rollButton);
    // The four parts ticked by default, and TIME from the click above.
    EXPECT_EQ (labels(), juce::StringArray ({ "RANDOM  FIELD + LINES + SHAPE + FILTER + TIME" }));
    e.timerCallback();
    click (e.randomDock->originalButton);
    // The newest step comes first.
    EXPECT_EQ (labels(), juce::StringArray ({ "ORIGINAL", "RANDOM  FIELD + LINES + SHAPE + FILTER + TIME" }));
    click (e.randomDock->originalButton);
    EXPECT_EQ (labels()[0], "BACK TO RANDOM");
    EXPECT_EQ (labels().size(), 3);

    // HISTORY: a click on OPENED goes back three steps and names nothing new.
    click (e.historyKey);
    ASSERT_TRUE (e.historyPanel != nullptr);
    EXPECT_TRUE (e.randomDock == nullptr);
    // Three steps and the OPENED row below them.
    ASSERT_EQ (e.historyPanel->getNumRows(), 4);
    // Rows are 24 high, so 24 * 3 + 12 = 84 is the middle of the fourth row, the oldest.
    click (e.historyPanel->list, juce::Point<float> (100.0f, 24.0f * 3 + 12.0f));
    EXPECT_EQ (e.statusText, "UNDO  |  BACK 3 STEPS");
    EXPECT_TRUE (labels().isEmpty());
    // The three steps have moved to the redo side: going back is done by undoing, not by a new
    // edit.
    EXPECT_EQ (processor.undoManager.getRedoDescriptions().size(), 3);

    click (e.historyPanel->closeButton);
    EXPECT_TRUE (e.historyPanel == nullptr);
}
