/*
 * Shows the undo manager's steps as a list and moves through them by undoing or redoing as many
 * steps as a clicked row lies from the present. The panel works on its own copy of the undo and
 * redo names, which reload refreshes on a timer and after each click. The number of redo names is
 * also the row of the present, and labels, colours, scrolling and clicks are all reckoned from it.
 * The two lists must therefore be replaced together, and the list box told of it before it draws
 * again.
 */
#include "ui/editor/HistoryPanel.h"

#include "ui/kit/Keys.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include <algorithm>

namespace vorn::sarvel::ui
{

namespace
{

juce::String steps (int n)
{
    return juce::String (n) + (n == 1 ? " STEP" : " STEPS");
}

} // namespace

HistoryPanel::HistoryPanel (juce::UndoManager& undo) : undoManager (undo)
{
    list.setModel (this);
    list.setRowHeight (24);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (list);
    followSkin();

    closeButton.getProperties().set ("style", "pill");
    closeButton.setTooltip ("Close HISTORY (ESC)");
    // The button never takes the focus, so ESC keeps reaching the panel after a click on it.
    closeButton.setWantsKeyboardFocus (false);
    closeButton.setMouseClickGrabsKeyboardFocus (false);
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (closeButton);

    setWantsKeyboardFocus (true);
    reload();
    // The history can change from outside the panel, through the editor's keys or a moved knob;
    // asking five times a second picks that up.
    startTimer (200);
}

HistoryPanel::~HistoryPanel()
{
    // The list outlives nothing of this panel: it must not call the model while the members go.
    list.setModel (nullptr);
}

void HistoryPanel::followSkin()
{
    // A long history scrolls: its bar in the skin's secondary colour on no track, not the framework's blue.
    const auto& p = getPalette (currentSkin());
    auto& bar = list.getVerticalScrollBar();
    bar.setColour (juce::ScrollBar::thumbColourId, p.dim);
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
}

juce::Colour HistoryPanel::fadedColour (juce::Colour dim, juce::Colour panel)
{
    // Goes 35 % of the way from the dim colour to the panel's. The colour is made opaque first, so
    // that the contrast is measured on what is really drawn; below 3 it is raised until it can be
    // read.
    const auto faded = dim.withAlpha (1.0f).interpolatedWith (panel, 0.35f);
    return vorn::legible::contrast (faded, panel) < 3.0f ? vorn::legible::reach (faded, panel, 3.0f) : faded;
}

void HistoryPanel::paint (juce::Graphics& g)
{
    const auto& p = getPalette (currentSkin());
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (p.ground.withAlpha ((juce::uint8) 0xF5));
    g.fillRoundedRectangle (bounds, 3.0f);
    LookAndFeel::drawPanel (g, bounds, 3.0f, "HISTORY");

    g.setFont (LookAndFeel::font (12.0f));
    g.setColour (vorn::legible::reach (p.dim, p.panel, 5.0f));
    g.drawText ("CLICK A STEP TO GO THERE", 16, getHeight() - 36, std::max (0, getWidth() - 120), 24,
                juce::Justification::centredLeft, true);
}

bool HistoryPanel::keyPressed (const juce::KeyPress& key)
{
    const bool plain = isPlainKey (key);
    if (plain && key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (onClose)
            onClose();
        return true;
    }
    // Keys not used here go on to the parent, so the editor's undo shortcuts work while HISTORY is
    // open.
    return false;
}

void HistoryPanel::resized()
{
    followSkin(); // a change of skin lays every component out again
    const int w = getWidth(), h = getHeight();
    // With a height of 400 the list gets 316 and ends at 356, just above the button at 364. The
    // max calls keep a panel that has no size yet from giving negative bounds.
    list.setBounds (12, 40, std::max (w - 24, 0), std::max (h, 84) - 84);
    closeButton.setBounds (w - 92, h - 36, 76, 24);
    // The panel is read before it has a size; the present comes into view once the list has room.
    list.scrollToEnsureRowIsOnscreen (redoNames.size());
}

// There is one state more than there are steps: the one before the first change. With 2 redo and 3
// undo steps there are 6 rows: 0 and 1 lie ahead, 2 is the present, 3 and 4 are older, and 5 is
// the beginning.
int HistoryPanel::getNumRows()
{
    return redoNames.size() + undoNames.size() + 1;
}

// The present row carries the name of the newest undo step, the change that led to it. The undo
// manager lists the nearest redo step first, so those are read backwards: with two of them, row 0
// is redoNames[1]. The last row has no step and gets an empty name.
juce::String HistoryPanel::rowName (int row) const
{
    // Redo steps farthest first, the present, the undo steps, then where it all began.
    const int redo = redoNames.size(), undo = undoNames.size();
    if (row >= 0 && row < redo)
        return redoNames[redo - 1 - row];
    if (row >= redo && row - redo < undo)
        return undoNames[row - redo];
    return {};
}

juce::String HistoryPanel::rowLabel (int row) const
{
    // The last row is where it all began; a step with an empty name is a CHANGE.
    const bool opened = row >= redoNames.size() + undoNames.size();
    const auto label = opened ? juce::String ("OPENED") : labelOf (rowName (row));
    // With no history at all, the single row is both the present and the beginning and reads "NOW
    // OPENED".
    return (row == redoNames.size() ? "NOW   " + label : label).toUpperCase();
}

juce::String HistoryPanel::rowTime (int row) const
{
    // The time follows the separator in the step's name, in milliseconds. A name without one
    // yields 0 and so no time, which also covers the last row.
    const auto stamp =
        rowName (row).fromFirstOccurrenceOf (juce::String::charToString (separator), false, false).getLargeIntValue();
    return stamp > 0 ? juce::Time (stamp).formatted ("%H:%M:%S") : juce::String();
}

void HistoryPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    // A list box can ask for rows beyond the last one; these are left blank.
    const int redo = redoNames.size();
    if (row < 0 || row > redo + undoNames.size())
        return;

    const auto& p = getPalette (currentSkin());
    const bool present = row == redo, ahead = row < redo;
    const auto faded = fadedColour (p.dim, p.panel);

    if (present)
    {
        g.setColour (p.accent.withAlpha ((juce::uint8) (p.dark ? 0x29 : 0x38)));
        g.fillRoundedRectangle (2.0f, 1.0f, (float) width - 4.0f, (float) height - 2.0f, 3.0f);
        g.setColour (p.accent);
        g.fillRect (2.0f, 5.0f, 2.0f, (float) height - 10.0f);
    }

    g.setFont (LookAndFeel::font (13.5f));
    g.setColour (present ? p.text : ahead ? faded : p.text.withAlpha ((juce::uint8) 0xCC));
    // The 64 units held back on the right keep a long name from running into the time.
    g.drawText (rowLabel (row), 12, 1, std::max (0, std::max (0, width - 24) - 64), height - 2,
                juce::Justification::centredLeft, true);

    if (const auto time = rowTime (row); time.isNotEmpty())
    {
        g.setFont (LookAndFeel::font (12.0f));
        g.setColour (ahead ? faded : vorn::legible::reach (p.dim, p.panel, 5.0f));
        g.drawText (time, 10, 1, std::max (0, width - 20), height - 2, juce::Justification::centredRight, false);
    }
}

// The distance is taken before the loop and stays fixed, because the name lists change only in
// reload. With the present at row 2, a click on row 0 redoes twice and one on row 4 undoes twice;
// a click on the present itself does nothing and reports nothing.
void HistoryPanel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    const int present = redoNames.size();
    juce::String status;
    if (row < present)
    {
        const int n = present - row;
        for (int i = 0; i < n; ++i)
            undoManager.redo();
        status = "REDO  |  FORWARD " + steps (n);
    }
    else if (const int n = row - present; n > 0)
    {
        for (int i = 0; i < n; ++i)
            undoManager.undo();
        status = "UNDO  |  BACK " + steps (n);
    }

    // Done at once rather than left to the timer, so that the rows match the sound before the next
    // click is counted.
    reload();
    if (status.isNotEmpty() && onStatus)
        onStatus (status);
}

void HistoryPanel::timerCallback()
{
    reload();
}

void HistoryPanel::reload()
{
    auto undo = undoManager.getUndoDescriptions();
    auto redo = undoManager.getRedoDescriptions();
    // Leaving early when nothing changed also keeps the reader's place: otherwise the list would
    // jump back to the present five times a second.
    if (undo == undoNames && redo == redoNames)
        return;

    undoNames = std::move (undo);
    redoNames = std::move (redo);
    // Comes after both lists are replaced, because the list box asks getNumRows for the new count
    // here.
    list.updateContent();
    // A list without height has no rows in view: scrolling it would push the present off the top.
    if (list.getHeight() > 0)
        list.scrollToEnsureRowIsOnscreen (redoNames.size());
    list.repaint();
}

} // namespace vorn::sarvel::ui
