// The RANDOM dock, the RESET panel and the HISTORY panel open over the page area, one at a time.
#include "ui/editor/VornSarvelEditor.h"

// Until the dock and the panels are built, their keys only close what is open.
void VornSarvelEditor::toggleRandomDock()
{
    randomDock.reset();
    randomKey.setToggleState (false, juce::dontSendNotification);
}

void VornSarvelEditor::toggleResetPanel()
{
    resetPanel.reset();
    resetKey.setToggleState (false, juce::dontSendNotification);
}

void VornSarvelEditor::toggleHistory()
{
    historyPanel.reset();
    historyKey.setToggleState (false, juce::dontSendNotification);
}
