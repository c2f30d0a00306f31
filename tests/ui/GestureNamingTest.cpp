// Mouse gestures driven through the window's peer, as the system delivers them.
#include "TopBarRig.h"

#include "catalogue/SarvelParams.h"
#include "processor/HistoryNames.h"
#include "ui/kit/Section.h"

using namespace vorn::sarvel;

namespace
{

constexpr int left = juce::ModifierKeys::leftButtonModifier, right = juce::ModifierKeys::rightButtonModifier;

// A surface that moves three parameters (20, 7 and 11) while dragged, without naming anything; or, with
// `named`, names its own step at the press as the EUCLID ring does.
struct ThreeMover : public juce::Component
{
    ThreeMover (VornSarvelProcessor& p, bool isNamed) : processor (p), named (isNamed) {}

    void mouseDown (const juce::MouseEvent&) override
    {
        if (named)
            processor.undoManager.beginNewTransaction ("RING  STEP");
        // Tells whether this press has already been named; it is written anew at each press,
        // before the gestures begin.
        getProperties().set ("namedPress", named);
        for (int i : indices)
            processor.params[(size_t) i]->beginChangeGesture();
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        // All three get the same value, the place across the first 200 px of the surface; a drag
        // that leaves this range is held at 0 or 1.
        for (int i : indices)
            processor.params[(size_t) i]->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, e.position.x / 200.0f));
    }

    void mouseUp (const juce::MouseEvent&) override
    {
        for (int i : indices)
            processor.params[(size_t) i]->endChangeGesture();
    }

    VornSarvelProcessor& processor;
    const bool named;
    // The lowest index is not the first to move, so a name taken from the first change would fail
    // the test that expects parameter 7.
    const int indices[3] = { 20, 7, 11 };
};

// Shows the editor in a real window, feeds it raw mouse events and reads the undo history back as
// labels. The window is needed because send() goes through the peer, which a component has only
// while it is on the desktop.
class Gestures : public TopBarRig
{
protected:
    void SetUp() override
    {
        TopBarRig::SetUp();
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->showPage (1);
        editor->linePage.showLine (1);
        editor->timerCallback();
        pump (100);
        // Setting up may leave steps of its own; they are wiped after the pause, so labels() holds
        // what the test itself did.
        clearHistory();
    }

    void TearDown() override
    {
        // The current modifiers are one shared value; a test that stops early with a key held
        // would pass it on to the next one.
        juce::ModifierKeys::currentModifiers = {};
        TopBarRig::TearDown();
    }

    // One mouse event at a point of the editor, with the buttons (and keys) held.
    void send (juce::Point<float> p, int mods)
    {
        // The keys go into the shared modifier state, the buttons only with the event. A press or
        // a release is then simply an event whose buttons differ from those of the one before.
        juce::ModifierKeys::currentModifiers =
            juce::ModifierKeys (mods & ~(left | right | juce::ModifierKeys::middleButtonModifier));
        now += 10;
        editor->getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p,
                                             juce::ModifierKeys (mods), juce::MouseInputSource::defaultPressure, 0.0f,
                                             now);
    }

    // Press at a, move to b in steps, release there.
    void drag (juce::Point<float> a, juce::Point<float> b, int button = left, int keys = 0)
    {
        // The first event carries no button: it brings the pointer over the component, so the
        // press lands on something already under the mouse. The release is likewise an event
        // without buttons.
        send (a, keys);
        send (a, button | keys);
        for (int i = 1; i <= 8; ++i)
            send (a + (b - a) * (float) i / 8.0f, button | keys);
        send (b, keys);
        juce::ModifierKeys::currentModifiers = {};
    }

    void click (juce::Point<float> a, int button = left, int keys = 0)
    {
        send (a, keys);
        send (a, button | keys);
        send (a, keys);
        juce::ModifierKeys::currentModifiers = {};
    }

    juce::Point<float> centreOf (juce::Component& c)
    {
        return editor->getLocalPoint (&c, c.getLocalBounds().getCentre().toFloat());
    }

    ui::Knob& knobNamed (const juce::String& name)
    {
        for (auto* section : { editor->linePage.panels[1].filter, editor->linePage.panels[1].source })
            for (auto& k : section->knobs)
                if (getParamSpec (k->paramIndex).name.equalsIgnoreCase (name))
                    return *k;
        // A reference has to be returned in any case, so a missing name marks the test as failed
        // and hands back the first filter knob instead of stopping at once.
        ADD_FAILURE() << "no knob " << name;
        return *editor->linePage.panels[1].filter->knobs.front();
    }

    // Formats a real value the way the parameter shows itself, so the expected labels follow its
    // units and rounding instead of spelling them out.
    juce::String text (int index, float real) const
    {
        auto* p = processor.params[(size_t) index];
        return p->getText (p->convertTo0to1 (real), 24).trim();
    }

    // The events' own clock: send() moves it on by 10 ms and real time does not touch it. Two
    // calls of click() in a row thus press 30 ms apart, close enough for a double click however
    // slowly the test runs.
    juce::int64 now = juce::Time::currentTimeMillis();
};

} // namespace

TEST_F (Gestures, AKnobDragIsNamedAfterItsParameter)
{
    auto& knob = knobNamed ("B Cutoff");
    const float before = value (knob.paramIndex);
    const auto at = centreOf (knob.slider);
    drag (at, at + juce::Point<float> (0.0f, -60.0f));
    const float after = value (knob.paramIndex);
    ASSERT_GT (after, before);
    EXPECT_EQ (labels(), juce::StringArray ("B CUTOFF  " + text (knob.paramIndex, before) + " > " +
                                            text (knob.paramIndex, after)));
    // The stored name carries the time after the unit separator.
    EXPECT_TRUE (processor.undoManager.getUndoDescription().containsChar (ui::HistoryPanel::separator));

    // Undone, the knob goes back.
    processor.undoManager.undo();
    EXPECT_EQ (value (knob.paramIndex), before);
}

TEST_F (Gestures, SeveralChangesAreNamedByTheLowestIndex)
{
    ThreeMover mover (processor, false);
    mover.setBounds (24, 300, 400, 100);
    editor->content.addAndMakeVisible (mover);
    drag ({ 40.0f, 350.0f }, { 200.0f, 360.0f });
    EXPECT_EQ (labels(), juce::StringArray (getParamSpec (7).name.toUpperCase() + " + 2 MORE"));
    editor->content.removeChildComponent (&mover);
}

TEST_F (Gestures, AViewsOwnNameStands)
{
    ThreeMover ring (processor, true);
    ring.setBounds (24, 300, 400, 100);
    editor->content.addAndMakeVisible (ring);
    drag ({ 40.0f, 350.0f }, { 200.0f, 360.0f });
    // Leaves time for the editor's late call, which must not put a name of its own over the
    // view's.
    pump (400);
    EXPECT_EQ (labels(), juce::StringArray ("RING  STEP"));
    editor->content.removeChildComponent (&ring);
}

TEST_F (Gestures, AClickThatChangesNothingLeavesNoStep)
{
    auto& knob = knobNamed ("B Cutoff");
    const int count = editor->gestureCount;
    click (centreOf (knob.slider));
    pump (400);
    // The press counts as a gesture although no step comes of it.
    EXPECT_EQ (editor->gestureCount, count + 1);
    EXPECT_FALSE (processor.undoManager.canUndo());

    // The step before keeps its name.
    processor.loadFactoryPreset (2);
    const auto name = processor.undoManager.getUndoDescription();
    click (centreOf (knob.slider));
    pump (400);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), name);
    EXPECT_EQ (labels().size(), 1);
}

TEST_F (Gestures, APopupClickOpensTheMidiMenuAndMovesNothing)
{
    auto& knob = knobNamed ("B Cutoff");
    struct Case
    {
        const char* what;
        int button, keys;
    };
    const Case cases[] = { { "right button", right, 0 }, { "ctrl and left", left, juce::ModifierKeys::ctrlModifier } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const float before = value (knob.paramIndex);
        const int count = editor->gestureCount;
        const auto at = centreOf (knob.slider);
        // The same 60 px upwards raise the cutoff in the plain drag test, so an unchanged value
        // means that the popup press did not drag the knob.
        drag (at, at + juce::Point<float> (0.0f, -60.0f), c.button, c.keys);
        pump (50);
        EXPECT_TRUE (closeMenus());
        EXPECT_EQ (value (knob.paramIndex), before);
        EXPECT_EQ (editor->gestureCount, count);
        EXPECT_FALSE (processor.undoManager.canUndo());
    }

    // A popup click on a key with a MIDI target opens the menu as well; on a Section's own surface it is an
    // ordinary press (the Section shows its own menu).
    click (centreOf (editor->nextKey), right);
    pump (50);
    EXPECT_TRUE (closeMenus());
    // The click did not act as an ordinary press of the key: the program is still 0.
    EXPECT_EQ (processor.program, 0);

    auto* section = editor->linePage.panels[1].filter;
    const int count = editor->gestureCount;
    click (editor->getLocalPoint (section, juce::Point<float> (6.0f, section->getHeight() - 6.0f)), right);
    pump (50);
    EXPECT_EQ (editor->gestureCount, count + 1);
    closeMenus();
}

TEST_F (Gestures, AQuietSpellStillNamesTheStepAtTheRelease)
{
    // After a quiet second the tree records changes only every half second or so.
    pump (1100);
    auto* pill = editor->linePage.panels[1].twinPill;
    ASSERT_NE (pill, nullptr);
    const int index = (int) pill->getProperties()["vornParam"];
    const float before = value (index);
    click (centreOf (*pill));
    const float after = value (index);
    ASSERT_NE (after, before);
    // Read without a pump in between: the change has to be in the history, with its name, by the
    // time the release has been handled.
    EXPECT_EQ (labels(), juce::StringArray (getParamSpec (index).name.toUpperCase() + "  " + text (index, before) +
                                            " > " + text (index, after)));

    // A press 50 ms later does not take the change into its own step.
    pump (50);
    click ({ 990.0f, 600.0f });
    // Longer than the half second between recordings, so a change recorded late would show up by
    // now as a second step.
    pump (700);
    EXPECT_EQ (labels().size(), 1);
    processor.undoManager.undo();
    EXPECT_EQ (value (index), before);
}

TEST_F (Gestures, ADoubleClickIsNamedByTheLateCall)
{
    auto& knob = knobNamed ("B Cutoff");
    const int index = knob.paramIndex;
    const float defaultValue = getParamSpec (index).defaultValue;
    // Starts away from the default so that the double click has something to reset; the step this
    // leaves is wiped next.
    set (index, 200.0f);
    clearHistory();
    pump (1100);

    const auto at = centreOf (knob.slider);
    click (at);
    click (at);
    ASSERT_EQ (value (index), defaultValue);
    pump (350);
    EXPECT_EQ (labels(), juce::StringArray ("B CUTOFF  " + text (index, 200.0f) + " > " + text (index, defaultValue)));
}

TEST_F (Gestures, TheLateCallWaitsForNoNewPressAndNoGoneEditor)
{
    auto& knob = knobNamed ("B Cutoff");
    const auto at = centreOf (knob.slider);
    drag (at, at + juce::Point<float> (0.0f, -30.0f));
    ASSERT_EQ (labels().size(), 1);
    // The editor closes before its late call: nothing happens.
    editor->removeFromDesktop();
    // The late call is still pending here. Destroying the editor first and then pumping past the
    // call's time shows that it copes with an editor that is gone.
    editor.reset();
    pump (400);
    EXPECT_EQ (labels().size(), 1);
}

TEST_F (Gestures, AControlThatMovesAtThePressIsNamedFromBefore)
{
    // A segment pick moves its parameter while the press is handled, before the editor sees the press.
    ui::Segmented* segments = nullptr;
    for (auto& c : editor->linePage.panels[1].shape->headerControls)
        if (auto* s = dynamic_cast<ui::Segmented*> (c.get()))
            segments = s;
    ASSERT_NE (segments, nullptr);
    const int index = (int) segments->getProperties()["vornParam"];
    const float before = value (index);
    // Clicks 4 px inside the end away from the current choice: at the right for a value below 0.5,
    // at the left otherwise. A click on the chosen segment would change nothing.
    const auto at =
        editor->getLocalPoint (segments, juce::Point<float> (before < 0.5f ? segments->getWidth() - 4.0f : 4.0f,
                                                             segments->getHeight() / 2.0f));
    click (at);
    const float after = value (index);
    ASSERT_NE (after, before);
    EXPECT_EQ (labels(), juce::StringArray (getParamSpec (index).name.toUpperCase() + "  " + text (index, before) +
                                            " > " + text (index, after)));
}
