#include "TopBarRig.h"

#include "catalogue/SarvelParts.h"

#include <optional>

using namespace vorn::sarvel;

namespace
{

class ReviewPanels : public TopBarRig
{
protected:
    static juce::String ticked (const ui::RandomDock& dock)
    {
        juce::StringArray keys;
        for (const auto& c : dock.chips)
            if (c.button->getToggleState())
                keys.add (c.key);
        return keys.joinIntoString (" ");
    }
};

} // namespace

// The RESET panel's line keys hold a blank ("LINE B"): closing and reopening keeps them ticked.
TEST_F (ReviewPanels, ResetTicksWithBlanksSurviveClosingAndReopening)
{
    auto& e = *editor;
    e.toggleResetPanel();
    ASSERT_TRUE (e.resetPanel != nullptr);
    const auto opening = ticked (*e.resetPanel);
    e.toggleResetPanel();
    e.toggleResetPanel();
    ASSERT_TRUE (e.resetPanel != nullptr);
    EXPECT_EQ (ticked (*e.resetPanel), opening);

    e.resetPanel->pick ({ "LINE B", "ECHO", "LINE F" });
    e.toggleResetPanel();
    e.toggleResetPanel();
    EXPECT_EQ (ticked (*e.resetPanel), "LINE B LINE F ECHO");
    EXPECT_EQ (e.resetPanel->getState(), "60|LINE B LINE F ECHO");
}

namespace
{

// Clicks through the window's peer, so the editor's gesture naming sees them as in the app.
class ReviewPanelClicks : public ReviewPanels
{
protected:
    void SetUp() override
    {
        ReviewPanels::SetUp();
        // Away from the POOL page, whose moving pool would share the message loop with the clicks.
        editor->showPage (1);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->timerCallback();
        // The window has the system's focus before the first click, as it has under a window manager.
        editor->grabKeyboardFocus();
        pump (100);
        clearHistory();
    }

    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = {};
        ReviewPanels::TearDown();
    }

    void send (juce::Point<float> p, int mods)
    {
        juce::ModifierKeys::currentModifiers = {};
        now += 10;
        editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p,
                                             juce::ModifierKeys (mods), juce::MouseInputSource::defaultPressure, 0.0f,
                                             now);
    }

    void click (juce::Component& c, std::optional<juce::Point<float>> point = {})
    {
        const auto at = editor->getLocalPoint (&c, point.value_or (c.getLocalBounds().getCentre().toFloat()));
        send (at, 0);
        send (at, juce::ModifierKeys::leftButtonModifier);
        send (at, 0);
        pump (400);
    }

    juce::int64 now = juce::Time::currentTimeMillis();
};

} // namespace

TEST_F (ReviewPanelClicks, AResetClickIsOneNamedStepWithItsLocks)
{
    auto& e = *editor;
    processor.undoManager.beginNewTransaction();
    processor.setStepLock (1, 4, -3, 0.25f);
    set (12 + 35 + 1, 0.123f);
    clearHistory();

    click (e.resetKey);
    ASSERT_TRUE (e.resetPanel != nullptr);
    e.resetPanel->pick ({ "LINE B" });
    click (e.resetPanel->rollButton);
    EXPECT_EQ (labels(), juce::StringArray ({ "RESET  LINE B" }));
    EXPECT_EQ (processor.getStepRatio (1, 4), 0);

    processor.undoManager.undo();
    EXPECT_EQ (processor.getStepRatio (1, 4), -3);
    EXPECT_FALSE (processor.undoManager.canUndo());

    // Clicking the redo row above NOW brings it back as one step.
    click (e.historyKey);
    ASSERT_TRUE (e.historyPanel != nullptr);
    ASSERT_EQ (e.historyPanel->getNumRows(), 2);
    click (e.historyPanel->list, juce::Point<float> (100.0f, 12.0f));
    EXPECT_EQ (e.statusText, "REDO  |  FORWARD 1 STEP");
    EXPECT_EQ (processor.getStepRatio (1, 4), 0);
    EXPECT_EQ (labels(), juce::StringArray ({ "RESET  LINE B" }));
    EXPECT_FALSE (processor.undoManager.canRedo());
}

// A history longer than the panel scrolls; its scroll bar wears the skin, also after a change of skin.
TEST_F (ReviewPanels, TheHistoryScrollBarFollowsTheSkin)
{
    auto& e = *editor;
    for (int i = 0; i < 30; ++i)
    {
        processor.undoManager.beginNewTransaction (ui::HistoryPanel::name ("STEP " + juce::String (i)));
        set (278, 0.1f + (float) i * 0.02f);
        (void) processor.apvts.copyState();
    }
    e.toggleHistory();
    ASSERT_TRUE (e.historyPanel != nullptr);
    auto& bar = e.historyPanel->list.getVerticalScrollBar();
    ASSERT_TRUE (bar.isVisible());

    for (const auto skin : { Skin::NOCHE, Skin::VORN, Skin::SPACE, Skin::PARAISO })
    {
        SCOPED_TRACE ((int) skin);
        e.applySkin (skin);
        const auto thumb = getPalette (skin).dim;
        const auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
        int hits = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto c = image.getPixelAt (image.getWidth() / 2, y);
            hits += std::abs (c.getRed() - thumb.getRed()) <= 2 && std::abs (c.getGreen() - thumb.getGreen()) <= 2 &&
                    std::abs (c.getBlue() - thumb.getBlue()) <= 2 && c.getAlpha() == 255;
        }
        EXPECT_GT (hits, 20);
    }
}

// The keys reach the open panel after the clicks a player makes on it.
TEST_F (ReviewPanelClicks, ReturnAndEscReachThePanelsAfterClicksOnThem)
{
    auto& e = *editor;
    auto* peer = e.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto key = [peer] (int code)
    {
        peer->handleKeyPress (juce::KeyPress (code));
        pump (50);
    };

    click (e.randomKey);
    ASSERT_TRUE (e.randomDock != nullptr);
    key (juce::KeyPress::returnKey);
    EXPECT_EQ (labels(), juce::StringArray ({ "RANDOM  FIELD + LINES + SHAPE + FILTER" }));

    click (*e.randomDock->chips[4].button); // TIME
    click (e.randomDock->amount);
    click (e.randomDock->rollButton);
    EXPECT_EQ (labels().size(), 2);
    key (juce::KeyPress::returnKey);
    EXPECT_EQ (labels().size(), 3);
    EXPECT_EQ (labels()[0], "RANDOM  FIELD + LINES + SHAPE + FILTER + TIME");

    key (juce::KeyPress::escapeKey);
    pump (100);
    EXPECT_TRUE (e.randomDock == nullptr);

    click (e.resetKey);
    ASSERT_TRUE (e.resetPanel != nullptr);
    click (*e.resetPanel->quickSets[2].button); // EVERYTHING
    key (juce::KeyPress::returnKey);
    EXPECT_TRUE (labels()[0].startsWith ("RESET  FIELD SURFACE LINE A"));
    key (juce::KeyPress::escapeKey);
    pump (100);
    EXPECT_TRUE (e.resetPanel == nullptr);

    click (e.historyKey);
    ASSERT_TRUE (e.historyPanel != nullptr);
    click (e.historyPanel->list, juce::Point<float> (100.0f, 24.0f + 12.0f));
    EXPECT_EQ (e.statusText, "UNDO  |  BACK 1 STEP");
    key (juce::KeyPress::escapeKey);
    pump (100);
    EXPECT_TRUE (e.historyPanel == nullptr);
}

// Return with the focus on the editor itself (the window system can hand it back there after a click in
// the dock) still rolls or resets in the open dock, and nothing without one.
TEST_F (ReviewPanels, ReturnOnTheEditorActsInTheOpenDock)
{
    auto& e = *editor;
    clearHistory();
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (labels().isEmpty());

    e.toggleRandomDock();
    ASSERT_TRUE (e.randomDock != nullptr);
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_EQ (labels().size(), 1);
    EXPECT_TRUE (labels()[0].startsWith ("RANDOM  "));
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (labels().size(), 1);
    e.toggleRandomDock();

    e.toggleResetPanel();
    ASSERT_TRUE (e.resetPanel != nullptr);
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (labels().size(), 2);
    e.toggleResetPanel();
}
