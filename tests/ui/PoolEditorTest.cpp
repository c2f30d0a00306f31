// The pool's gestures in the editor, with the mouse driven through the window's peer so that the framework
// calls the pool and the editor's gesture naming in its own order (the double-click after the release).
#include "ui/editor/VornSarvelEditor.h"

#include "TempHome.h"
#include "processor/HistoryNames.h"
#include "ui/kit/Skins.h"

#include <gtest/gtest.h>

using namespace vorn::sarvel;

namespace
{

using Mods = juce::ModifierKeys;

// Holds a real editor on the desktop, so events pass through its window. The order of the members
// matters: JUCE is initialised before the processor and editor are built, and shut down after both
// are gone.
class PoolInEditor : public ::testing::Test
{
protected:
    PoolInEditor()
    {
        currentSkin() = Skin::NOCHE;
        processor.midiMap->persist = false;
        editor = std::make_unique<VornSarvelEditor> (processor);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pump (50);
        (void) processor.apvts.copyState();
        // Opening the editor may leave changes behind. The loop has run and copyState has flushed
        // the parameter values into the tree by now, so clearing here lets each test count its
        // steps from zero.
        processor.undoManager.clearUndoHistory();
    }

    ~PoolInEditor() override
    {
        // The editor goes first, while the processor it refers to is alive and before the skin
        // changes under it.
        editor.reset();
        currentSkin() = Skin::NOCHE;
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    ui::Pool& pool() { return editor->poolPage.pool; }

    // Sends one mouse event at a point of the pool, through the peer.
    void send (juce::Point<float> inPool, int buttons)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto onScreen = pool().localPointToGlobal (inPool);
        // Time is advanced by hand, 30 ms an event. Two presses with a release between them are 60
        // ms apart, close enough for JUCE to count a double-click however slowly the test runs.
        clock += 30;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (onScreen),
                                Mods (buttons), juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, clock);
    }

    void gesture (juce::Point<float> from, juce::Point<float> to)
    {
        send (from, 0);
        send (from, Mods::leftButtonModifier);
        // Four equal steps make the drag arrive gradually: a move of 30 pixels comes as 7.5, 15,
        // 22.5 and 30 from the start.
        for (int k = 1; k <= 4; ++k)
            send (from + (to - from) * ((float) k / 4.0f), Mods::leftButtonModifier);
        send (to, 0);
    }

    juce::StringArray steps() const { return processor.undoManager.getUndoDescriptions(); }

    juce::ScopedJuceInitialiser_GUI gui;
    TempHome home;
    VornSarvelProcessor processor;
    std::unique_ptr<VornSarvelEditor> editor;
    juce::int64 clock = juce::Time::currentTimeMillis();
};

} // namespace

TEST_F (PoolInEditor, AZoneDragIsOneStepNamedAfterItsZone)
{
    pool().view = ui::Pool::View::ESPEJO;
    const float was = processor.params[surf_distance]->getValue();
    // The lamp hangs higher as the distance grows: at 0 it is a quarter of the way down the pool,
    // at 0.5 it is at 0.25 - 0.08 = 0.17 of the height.
    const juce::Point<float> figure ((float) pool().getWidth() * 0.5f,
                                     (0.25f - 0.16f * processor.raw[surf_distance]->load()) *
                                         (float) pool().getHeight());
    gesture (figure, figure + juce::Point<float> (0.0f, -30.0f));
    pump (400); // past the editor's second naming
    EXPECT_GT (processor.params[surf_distance]->getValue(), was);
    ASSERT_EQ (steps().size(), 1);
    EXPECT_EQ (steps()[0], "DISTANCE");
    // -1 means that no strike is pending: taking hold of the lamp must not sound the water.
    EXPECT_EQ (processor.engine.strikeRequest.load(), -1.0f);
}

TEST_F (PoolInEditor, AStirIsNamedAtItsRelease)
{
    pool().view = ui::Pool::View::WATER;
    const auto centre = pool().getLocalBounds().toFloat().getCentre();
    gesture (centre, centre + juce::Point<float> (60.0f, -40.0f));
    EXPECT_GT (processor.engine.strikeRequest.load(), 0.0f) << "the press struck";
    // The stir moves two parameters, yet both changes belong to one step. The step is already
    // named here, before the message loop has run again.
    ASSERT_EQ (steps().size(), 1);
    EXPECT_TRUE (steps()[0].containsChar (ui::HistoryPanel::separator));
    EXPECT_EQ (ui::HistoryPanel::labelOf (steps()[0]), "SPREAD + 1 MORE");
    // The wait gives any later naming its chance to run; it must not add a second step.
    pump (400);
    EXPECT_EQ (steps().size(), 1);
}

TEST_F (PoolInEditor, ADoubleClickIsOneStepNamedStill)
{
    pool().view = ui::Pool::View::ESPEJO;
    const auto water = pool().circle().getCentre();
    // The bare move places the pointer first. Both presses then land on the same spot, since JUCE
    // does not join presses that are far apart into a double-click.
    send (water, 0);
    send (water, Mods::leftButtonModifier);
    send (water, 0);
    send (water, Mods::leftButtonModifier);
    send (water, 0);
    pump (400);
    EXPECT_GE (processor.raw[still]->load(), 0.5f);
    ASSERT_EQ (steps().size(), 1);
    EXPECT_EQ (steps()[0], "STILL");
}

TEST_F (PoolInEditor, TheEditorRestoresAndKeepsThePoolsView)
{
    EXPECT_EQ (pool().view, ui::Pool::View::ESPEJO);
    // The chooser's WATER cell, at the top right of the pool.
    const juce::Point<float> cell ((float) pool().getWidth() - 120.0f, 15.0f);
    send (cell, 0);
    send (cell, Mods::leftButtonModifier);
    send (cell, 0);
    EXPECT_EQ (pool().view, ui::Pool::View::WATER);
    // The old editor is destroyed before the new one is built, so the view can only come back from
    // something that outlives the editor.
    editor.reset();
    editor = std::make_unique<VornSarvelEditor> (processor);
    EXPECT_EQ (pool().view, ui::Pool::View::WATER);
    EXPECT_EQ (pool().getParentComponent(), &editor->poolPage);
}

TEST_F (PoolInEditor, AStripOpensItsLineOnTheLinePage)
{
    auto& strip = *editor->poolPage.lineStrips[4];
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    // The events go to the peer directly because send() converts from the pool's coordinates, and
    // this point is in the strip's.
    const auto at = peer->globalToLocal (strip.localPointToGlobal (juce::Point<float> (200.0f, 17.0f)));
    for (const int buttons : { 0, (int) Mods::leftButtonModifier, 0 })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, Mods (buttons),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                clock += 30);
    EXPECT_EQ (editor->currentPage, 1);
    EXPECT_EQ (editor->linePage.getShownLine(), 4);
}
