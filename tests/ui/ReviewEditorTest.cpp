// The editor as a player meets it in its window: keys, focus and the top bar's texts.
#include "TopBarRig.h"

using ReviewEditor = TopBarRig;

// Shown in a window the way the standalone host shows it, the window takes the keyboard focus itself; the
// shortcuts must work before anything inside has been clicked.
TEST_F (ReviewEditor, ShortcutsReachTheEditorInAFreshlyShownWindow)
{
    juce::DocumentWindow window ("VORN FERROLUMINE", juce::Colours::black, juce::DocumentWindow::allButtons);
    window.setContentNonOwned (editor.get(), true);
    window.setVisible (true);
    window.toFront (true);
    pump (100);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleFocusGain();
    if (juce::Component::getCurrentlyFocusedComponent() != &window)
        GTEST_FAIL() << "the window did not take the focus on this display";

    editor->timerCallback();
    clearHistory();
    set (0, 40.0f);
    (void) processor.apvts.copyState();
    ASSERT_TRUE (processor.undoManager.canUndo());
    peer->handleKeyPress (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 'z'));
    EXPECT_NE (value (0), 40.0f);
    EXPECT_TRUE (processor.undoManager.canRedo());
    window.clearContentComponent();
}
