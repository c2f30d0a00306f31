// The RANDOM dock, the RESET panel and the HISTORY panel open over the page area, one at a time. Opening
// one closes the others through their toggles, so a closing dock stores its state first; a panel's own
// close request is posted and acts later, never inside the panel's handler.
#include "ui/editor/VornSarvelEditor.h"

#include "catalogue/Randomiser.h"
#include "catalogue/SarvelParams.h"
#include "catalogue/SarvelParts.h"

using namespace vorn::sarvel;
using ui::HistoryPanel;
using ui::RandomDock;

namespace
{

// The part's name becomes the chip's key, the string that onRoll later hands to randomizeParts, so
// it must stay the part's own name and not a prettier label.
std::vector<RandomDock::Chip> randomChips()
{
    std::vector<RandomDock::Chip> chips;
    for (const auto& part : getRandomParts())
        chips.push_back ({ juce::String::fromUTF8 (part.name), juce::String::fromUTF8 (part.help) });
    return chips;
}

// The names serve as keys here too: the reset panel's onRoll finds the ticked parts by comparing
// its keys with part.name.
std::vector<RandomDock::Chip> resetChips()
{
    std::vector<RandomDock::Chip> chips;
    for (const auto& part : getResetParts())
        chips.push_back ({ part.name, part.help });
    return chips;
}

// Keeps the order of the chips, so a quick set built from it follows the parts list without being
// edited.
juce::StringArray keysOf (const std::vector<RandomDock::Chip>& chips)
{
    juce::StringArray keys;
    for (const auto& c : chips)
        keys.add (c.key);
    return keys;
}

// The first three sets spell out chip keys by hand, so a part that is renamed has to be renamed
// here as well. ALL is built from the chips and follows the list by itself.
std::vector<RandomDock::Quick> randomQuickSets (const std::vector<RandomDock::Chip>& chips)
{
    return { { "TONE", { "FIELD", "LINES", "SHAPE", "FILTER" } },
             { "TIME", { "TIME" } },
             { "ROOM", { "SURFACE", "SUB", "ECHO", "SPACE", "AIR" } },
             { "ALL", keysOf (chips) } };
}

// What RESET ticks at opening: the sound without the field, the motion, the master EQ and OUT.
juce::StringArray soundOnly()
{
    return { "SURFACE", "LINE A", "LINE B", "LINE C", "LINE D", "LINE E", "LINE F",
             "SUB",     "ECHO",   "SPACE",  "AIR",    "BREAK",  "BOWL" };
}

std::vector<RandomDock::Quick> resetQuickSets (const std::vector<RandomDock::Chip>& chips)
{
    // OUT is taken from a copy of the keys; EVERYTHING asks keysOf again and so still holds it.
    auto allButOut = keysOf (chips);
    allButOut.removeString ("OUT");
    return { { "SOUND ONLY", soundOnly() }, { "ALL BUT OUT", allButOut }, { "EVERYTHING", keysOf (chips) } };
}

// The wording that turns a RandomDock into the RESET panel. The amount is hidden because the
// panel's onRoll ignores the one it is given.
RandomDock::Words resetWords()
{
    RandomDock::Words w;
    w.title = "RESET";
    w.roll = "RESET";
    w.close = "CANCEL";
    w.rollTip = "RESET (RETURN): what is ticked goes back to the start, as one undo step";
    w.closeTip = "CANCEL (ESC): nothing changes. The RESET key opens it again";
    w.hint = "EVERYTHING ELSE STAYS (AND THE MIDI MAP, MY PRESETS, SKIN, SIZE). UNDO TAKES IT BACK.";
    w.showAmount = false;
    return w;
}

// A close request that runs after the current event, and only while the editor and this very panel are
// still there.
template <typename Panel>
std::function<void()> closeLater (VornSarvelEditor& editor, Panel& panel,
                                  std::unique_ptr<Panel> VornSarvelEditor::*member, void (VornSarvelEditor::*toggle)())
{
    // The returned function is stored in the panel's own onClose. Running the toggle directly
    // would delete the panel, and with it the function still executing, so the work is posted and
    // the posted lambda carries its own copies of the pointers.
    return [safe = juce::Component::SafePointer<VornSarvelEditor> (&editor),
            open = juce::Component::SafePointer<Panel> (&panel), member, toggle]
    {
        juce::MessageManager::callAsync (
            [safe, open, member, toggle]
            {
                // The last test matters because the toggle works both ways: called for a panel
                // that is already gone, it would open a new one. If two requests are posted in a
                // row, the first closes the panel and the second finds its pointer null and
                // returns.
                if (safe == nullptr || open == nullptr || ((*safe).*member).get() != open.getComponent())
                    return;
                ((*safe).*toggle)();
            });
    };
}

} // namespace

// Closes the dock when there is one and opens it otherwise; the pointer itself is the open flag.
// Callers that only want to close must therefore test it first.
void VornSarvelEditor::toggleRandomDock()
{
    if (randomDock != nullptr)
    {
        // The ticks live in the dock, so they have to be read before the reset below. Without a
        // settings file they are lost on closing.
        if (settingsFile != nullptr)
        {
            settingsFile->setValue ("random", randomDock->getState());
            settingsFile->saveIfNeeded();
        }
        randomDock.reset();
        // No notification is sent, because a notified change counts as a click and would run this
        // toggle again.
        randomKey.setToggleState (false, juce::dontSendNotification);
        // The dock had the keyboard; giving it to the editor keeps ESC and the undo shortcuts
        // working. JUCE expects a component to be showing when it grabs the focus.
        if (isShowing())
            grabKeyboardFocus();
        return;
    }

    // Only this dock puts the credits page away; the other two panels leave it open. Its timer is
    // stopped along with it, as ESC does in keyPressed.
    if (thanksPage.isVisible())
    {
        thanksPage.stopTimer();
        thanksPage.setVisible (false);
    }
    // Both toggles are called only while their panel exists, so they take their closing branch and
    // cannot call back into this one.
    if (historyPanel != nullptr)
        toggleHistory();
    if (resetPanel != nullptr)
        toggleResetPanel();

    const auto chips = randomChips();
    // The four keys at the end are the ticks of a dock without stored state. They go in first, so
    // that setState below can put the stored ones over them.
    randomDock = std::make_unique<RandomDock> (chips, randomQuickSets (chips),
                                               juce::StringArray{ "FIELD", "LINES", "SHAPE", "FILTER" });
    if (settingsFile != nullptr)
        randomDock->setState (settingsFile->getValue ("random"));

    // Since p is itself a reference, the capture by reference in onOriginal binds to the processor
    // and stays valid after this function returns.
    auto& p = processorRef;
    // Each roll starts from the values as they are now, not from the original, so the parts left
    // unticked keep what earlier rolls or knob moves gave them. The label is filled in by
    // randomizeParts and names both the change and the report.
    randomDock->onRoll = [this] (const juce::StringArray& keys, float amount)
    {
        juce::String label;
        const auto rolled = randomizeParts (processorRef.currentValues(), keys, amount, random, label);
        processorRef.applyRandom (rolled, label);
        // The dock is looked up again after the call into the processor, since everything below
        // writes to it.
        if (randomDock == nullptr)
            return;
        randomDock->report = label + "   (ROOT, LEVELS, ON / OFF AND THE KEYS NEVER CHANGE)";
        randomDock->repaint();
        randomDock->setOriginal (true, false);
    };
    // Switches between two stored sounds, with comparing telling which one is heard. While it is
    // false, a press stores the present values in lastRandom, brings in valuesBeforeRandom and
    // sets it to true; the next press brings lastRandom back and sets it to false. The store has
    // to come before setValues, or lastRandom would hold the original.
    randomDock->onOriginal = [this, &p]
    {
        if (p.valuesBeforeRandom.has_value())
        {
            if (p.comparing)
                p.setValues (p.lastRandom, HistoryPanel::name ("BACK TO RANDOM"));
            else
            {
                // Knob moves made on the rolled sound are what BACK TO RANDOM returns to.
                p.lastRandom = p.currentValues();
                p.setValues (*p.valuesBeforeRandom, HistoryPanel::name ("ORIGINAL"));
            }
            p.comparing = ! p.comparing;
        }
        if (randomDock == nullptr)
            return;
        randomDock->setOriginal (p.valuesBeforeRandom.has_value(), p.comparing);
        randomDock->report = p.comparing ? "ORIGINAL: WHAT YOU HAD BEFORE YOU ROLLED" : "BACK TO THE ROLL";
        randomDock->repaint();
    };
    // The comparison is kept in the processor and outlives the dock, so a dock opened in the
    // middle of one must be told where it stands.
    randomDock->setOriginal (p.valuesBeforeRandom.has_value(), p.comparing);
    randomDock->onClose =
        closeLater (*this, *randomDock, &VornSarvelEditor::randomDock, &VornSarvelEditor::toggleRandomDock);

    // The member is set and the dock is a child before layoutContent, which places only the panels
    // that exist. The focus comes last, once the dock has its place on the canvas.
    content.addAndMakeVisible (*randomDock);
    randomKey.setToggleState (true, juce::dontSendNotification);
    layoutContent();
    randomDock->grabKeyboardFocus();
}

// Works like toggleRandomDock, with the same panel class under other words. Its ticks are stored
// under their own name, so the two docks do not overwrite each other's.
void VornSarvelEditor::toggleResetPanel()
{
    if (resetPanel != nullptr)
    {
        if (settingsFile != nullptr)
        {
            settingsFile->setValue ("reset", resetPanel->getState());
            settingsFile->saveIfNeeded();
        }
        resetPanel.reset();
        resetKey.setToggleState (false, juce::dontSendNotification);
        if (isShowing())
            grabKeyboardFocus();
        return;
    }

    // The credits page stays open.
    if (historyPanel != nullptr)
        toggleHistory();
    if (randomDock != nullptr)
        toggleRandomDock();

    const auto chips = resetChips();
    resetPanel = std::make_unique<RandomDock> (chips, resetQuickSets (chips), soundOnly(), resetWords());
    if (settingsFile != nullptr)
        resetPanel->setState (settingsFile->getValue ("reset"));

    // Starts from the current values and overwrites only the indices of the ticked parts; the rest
    // are handed back as they were.
    resetPanel->onRoll = [this] (const juce::StringArray& keys, float)
    {
        auto& p = processorRef;
        auto values = p.currentValues();
        juce::StringArray matched;
        for (const auto& part : getResetParts())
        {
            // Going through the parts rather than the keys drops keys that match no part, and
            // gives the names in the list's order, not in the order of ticking.
            if (! keys.contains (part.name))
                continue;
            matched.add (part.name);
            for (int index : part.indices)
                values[(size_t) index] = getParamSpec (index).defaultValue;
        }

        const auto names = matched.joinIntoString (" ");
        if (! matched.isEmpty())
        {
            // One undo step: the values, then the ticked lines' step locks.
            p.setValues (values, HistoryPanel::name ("RESET  " + names));
            for (int line = 0; line < 6; ++line)
                if (matched.contains ("LINE " + juce::String::charToString ((juce::juce_wchar) ('A' + line))))
                    p.clearStepLocks (line);
        }

        if (resetPanel == nullptr)
            return;
        resetPanel->report =
            matched.isEmpty() ? juce::String ("NOTHING TICKED") : "RESET  " + names + "  (UNDO takes it back)";
        resetPanel->repaint();
    };
    resetPanel->onClose =
        closeLater (*this, *resetPanel, &VornSarvelEditor::resetPanel, &VornSarvelEditor::toggleResetPanel);

    content.addAndMakeVisible (*resetPanel);
    resetKey.setToggleState (true, juce::dontSendNotification);
    layoutContent();
    resetPanel->grabKeyboardFocus();
}

// Nothing is stored on closing: the panel reads its rows from the undo manager and builds them
// anew at each opening.
void VornSarvelEditor::toggleHistory()
{
    if (historyPanel != nullptr)
    {
        historyPanel.reset();
        historyKey.setToggleState (false, juce::dontSendNotification);
        if (isShowing())
            grabKeyboardFocus();
        return;
    }

    // The credits page stays open.
    if (randomDock != nullptr)
        toggleRandomDock();
    if (resetPanel != nullptr)
        toggleResetPanel();

    historyPanel = std::make_unique<HistoryPanel> (processorRef.undoManager);
    historyPanel->onClose =
        closeLater (*this, *historyPanel, &VornSarvelEditor::historyPanel, &VornSarvelEditor::toggleHistory);
    // A click in the list reports through the editor's status line, which is drawn in the header
    // and stays clear of the panel.
    historyPanel->onStatus = [this] (const juce::String& text) { showStatus (text); };

    content.addAndMakeVisible (*historyPanel);
    historyPanel->grabKeyboardFocus();
    historyKey.setToggleState (true, juce::dontSendNotification);
    layoutContent();
}
