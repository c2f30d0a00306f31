#pragma once

#include "processor/HistoryNames.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorn::sarvel::ui
{

// The HISTORY panel: every step of the undo history by its label and time, the steps that can be redone
// above the present (NOW) and those that can be undone below it; a click on a step undoes or redoes as
// many steps as it takes to get there. It re-reads the history every 200 ms and touches the list only
// when a name changed.
class HistoryPanel : public juce::Component, public juce::ListBoxModel, public juce::Timer
{
public:
    explicit HistoryPanel (juce::UndoManager& undo);
    ~HistoryPanel() override;

    // Step names, made and read by the processor's naming so both sides agree.
    static juce::String name (const juce::String& label) { return HistoryNames::name (label); }
    static juce::String labelOf (const juce::String& stepName) { return HistoryNames::labelOf (stepName); }
    static constexpr juce::juce_wchar separator = HistoryNames::separator;

    void paint (juce::Graphics& g) override;
    // Esc without modifiers closes; it is consumed either way.
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    // Redo rows, the present, undo rows and OPENED: R + U + 1.
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;

    void timerCallback() override;

    // Re-reads the step names; the list is updated, and the present row scrolled into view, only when
    // one differs.
    void reload();

    // What row shows: its label as painted (upper case, NOW before the present's) and its local time
    // ("%H:%M:%S"), empty for a step without one.
    juce::String rowLabel (int row) const;
    juce::String rowTime (int row) const;

    // The colour of the steps that can be redone: dim, opaque, 35 % towards the panel, kept legible.
    static juce::Colour fadedColour (juce::Colour dim, juce::Colour panel);

    std::function<void()> onClose;
    std::function<void (const juce::String&)> onStatus;
    juce::UndoManager& undoManager;
    juce::ListBox list;
    juce::TextButton closeButton{ "CLOSE" };
    juce::StringArray undoNames; // most recent first
    juce::StringArray redoNames; // nearest first

private:
    // Gives the list's scroll bar the current skin's colours.
    void followSkin();

    // The step name of a row; empty for the last row (OPENED).
    juce::String rowName (int row) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HistoryPanel)
};

} // namespace vorn::sarvel::ui
