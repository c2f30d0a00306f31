/*
 * Sends made-up mouse events through the zone handling and watches the callbacks. A press picks
 * the first zone in the list that is hit and makes it active, drags reach that zone's callback
 * once they pass a threshold, and a release ends the open parameter gestures and looks for the
 * hovered zone again. A wheel move does a press and a drag in one. Hover and active point into the
 * list of zones, so a test fills the list before the first event and leaves its length alone
 * afterwards.
 */
#include "ui/kit/AnimaTouch.h"

#include <gtest/gtest.h>

using vorn::anima::Drag;
using vorn::anima::Touch;
using vorn::anima::Zone;

namespace
{
using Mods = juce::ModifierKeys;

struct AnimaTouch : ::testing::Test
{
    // JUCE has to be up before the component and its mouse source are used. Members are destroyed
    // in reverse order, so this one must stay first.
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component owner;

    // Builds an event at a point with its press elsewhere, which is what a drag is measured from.
    // Without a press point, the event counts as pressed where it is.
    juce::MouseEvent event (juce::Point<float> at, int mods = Mods::leftButtonModifier,
                            juce::Point<float> down = { -1, -1 })
    {
        // A negative x marks the point as not given, so a press left of the component cannot be
        // expressed here.
        if (down.x < 0)
            down = at;
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, Mods (mods), 1.0f, 0, 0, 0, 0,
                                 &owner, &owner, juce::Time(), down, juce::Time(), 1, false);
    }
};

// Only id and hit are filled; each test adds the callbacks it needs. The rectangle is captured by
// value because the zone outlives the argument. Its right and bottom edges do not belong to it.
Zone box (juce::String id, juce::Rectangle<float> r)
{
    Zone z;
    z.id = id;
    z.hit = [r] (juce::Point<float> p) { return r.contains (p); };
    return z;
}

// Stands in as the owner's parent and counts the wheel moves that are passed up to it.
struct Wheel : juce::Component
{
    int steps = 0;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++steps; }
};

// Several listeners write to one shared log, which is how the order across parameters becomes
// visible. A gesture on "a" reads as "a+" when it begins and "a-" when it ends.
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    std::vector<juce::String>& log;
    juce::String name;
    GestureLog (std::vector<juce::String>& l, juce::String n) : log (l), name (n) {}
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { log.push_back (name + (starting ? "+" : "-")); }
};
} // namespace

TEST (AnimaTouchDefaults, ZoneAndTouch)
{
    Zone z;
    EXPECT_EQ (z.kind, 0);
    EXPECT_EQ (z.cursor, (int) juce::MouseCursor::DraggingHandCursor);
    Touch t;
    EXPECT_EQ (t.fine, 0.25f);
    EXPECT_EQ (t.wheelStep, 60.0f);
    EXPECT_EQ (t.hover, nullptr);
    // Axis 0 means that no drag is under way.
    EXPECT_EQ (t.current.axis, 0);
}

TEST_F (AnimaTouch, EarlierZoneLiesOverALaterOne)
{
    Touch t;
    juce::String pressed;
    juce::AudioParameterFloat lamp ("lamp", "Lamp", 0, 1, 0.5f), rim ("rim", "Rim", 0, 1, 0.5f);
    // The lamp lies wholly inside the rim, so the point (20, 20) hits both and only the order in
    // the list can decide.
    t.zones.push_back (box ("lamp", { 0, 0, 50, 50 }));
    t.zones.push_back (box ("rim", { 0, 0, 100, 100 }));
    t.zones[0].press = [&] (juce::Point<float>) { pressed = "lamp"; };
    t.zones[1].press = [&] (juce::Point<float>) { pressed = "rim"; };
    t.zones[0].param = [&] (int) -> juce::RangedAudioParameter* { return &lamp; };
    t.zones[1].param = [&] (int) -> juce::RangedAudioParameter* { return &rim; };
    t.zones[1].cursor = juce::MouseCursor::CrosshairCursor;
    juce::RangedAudioParameter* asked = nullptr;
    t.onContext = [&] (juce::RangedAudioParameter* p, const juce::MouseEvent&) { asked = p; };

    EXPECT_TRUE (t.mouseDown (event ({ 20, 20 })));
    EXPECT_EQ (pressed, "lamp");
    EXPECT_EQ (t.active, &t.zones[0]);
    EXPECT_EQ (t.current.down, juce::Point<float> (20, 20));

    // The lamp ends at x = 50, so 70 is over the rim alone. The move updates hover and hands that
    // zone's cursor to the component, but the lamp stays active.
    vorn::anima::touchMove (t, event ({ 70, 20 }, 0), owner);
    EXPECT_EQ (t.hover, &t.zones[1]);
    EXPECT_EQ (owner.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));

    struct Case
    {
        const char* name;
        int mods;
    };
    // Either way of asking for a popup must take the same path: the context callback gets the
    // parameter and no press begins.
    const Case popups[] = { { "right button", Mods::rightButtonModifier },
                            { "ctrl", Mods::leftButtonModifier | Mods::ctrlModifier } };
    for (const auto& c : popups)
    {
        SCOPED_TRACE (c.name);
        asked = nullptr;
        EXPECT_FALSE (t.mouseDown (event ({ 20, 20 }, c.mods)));
        // The parameter comes from the zone under the click, the lamp, although hover is still on
        // the rim.
        EXPECT_EQ (asked, &lamp);
        EXPECT_EQ (t.hover, &t.zones[1]); // a popup click changes nothing
        EXPECT_EQ (t.active, &t.zones[0]);
    }

    // A press that hits no zone clears what was left from before and reports that it was not used.
    EXPECT_FALSE (t.mouseDown (event ({ 200, 20 })));
    EXPECT_EQ (t.hover, nullptr);
    EXPECT_EQ (t.active, nullptr);
}

TEST_F (AnimaTouch, PopupWithoutParamDoesNothing)
{
    Touch t;
    // The zone is hit but has no parameter to offer, so the context callback must not run with a
    // null one.
    t.zones.push_back (box ("air", { 0, 0, 100, 100 }));
    int asked = 0;
    t.onContext = [&] (juce::RangedAudioParameter*, const juce::MouseEvent&) { ++asked; };
    EXPECT_FALSE (t.mouseDown (event ({ 20, 20 }, Mods::rightButtonModifier)));
    EXPECT_EQ (asked, 0);
    EXPECT_EQ (t.active, nullptr);
}

TEST_F (AnimaTouch, DragStartsPastThresholdAndPicksItsAxisOnce)
{
    struct Case
    {
        const char* name;
        juce::uint8 kind;
        bool shift;
        float x, y;
        int axis; // 0: the drag has not started
    };
    // The threshold is 5 for kind 1 and 2 for kind 0, measured after Shift has scaled the movement
    // by 0.25: 19 * 0.25 = 4.75 falls short and 20 * 0.25 = 5 starts the drag. Kind 0 takes axis 1
    // even when moved sideways. Kind 1 takes axis 2 only when the sideways part clearly leads: 10
    // against 7 does, 10 against 8 does not. Movement is rounded first, so 1.6 counts as 2 and
    // starts.
    const Case cases[] = {
        { "kind 1 below 5", 1, false, 4, 0, 0 },       { "kind 1 at 5", 1, false, 5, 0, 2 },
        { "kind 1 shifted 19", 1, true, 19, 0, 0 },    { "kind 1 shifted 20", 1, true, 20, 0, 2 },
        { "kind 0 below 2", 0, false, 1, 1, 0 },       { "kind 0 at 2", 0, false, 0, 2, 1 },
        { "kind 0 shifted 7", 0, true, 7, 0, 0 },      { "kind 0 shifted 8", 0, true, 8, 0, 1 },
        { "10 right 7 down", 1, false, 10, 7, 2 },     { "10 right 8 down", 1, false, 10, 8, 1 },
        { "rounded to pixels", 0, false, 1.6f, 0, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Touch t;
        t.zones.push_back (box ("rim", { 0, 0, 200, 200 }));
        t.zones[0].kind = c.kind;
        std::vector<Drag> drags;
        std::vector<juce::String> labels;
        t.zones[0].drag = [&] (const Drag& d, Touch&) { drags.push_back (d); };
        t.zones[0].label = [] (int axis) { return axis == 2 ? juce::String ("TURN") : juce::String ("TILT"); };
        t.onLabel = [&] (const juce::String& s) { labels.push_back (s); };

        const juce::Point<float> down (50, 50);
        const int mods = Mods::leftButtonModifier | (c.shift ? Mods::shiftModifier : 0);
        ASSERT_TRUE (t.mouseDown (event (down, mods)));
        // The press point stays the same for all events of a drag, because dx and dy count from
        // the press and not from the last event.
        vorn::anima::touchDrag (t, event (down + juce::Point<float> (c.x, c.y), mods, down), owner);
        EXPECT_EQ (t.current.axis, c.axis);
        EXPECT_EQ (drags.size(), c.axis == 0 ? 0u : 1u);
        EXPECT_EQ (t.labelled, c.axis != 0);
        if (c.axis == 0)
            continue;
        const float factor = c.shift ? 0.25f : 1.0f;
        EXPECT_EQ (drags[0].dx, std::round (c.x) * factor);
        EXPECT_EQ (drags[0].dy, std::round (c.y) * factor);
        // The reported point is scaled along with the movement. With Shift held, a pointer moved
        // 20 from 50 is reported at 55, not at 70.
        EXPECT_EQ (drags[0].at, down + juce::Point<float> (drags[0].dx, drags[0].dy));
        EXPECT_FALSE (drags[0].wheel);
        ASSERT_EQ (labels.size(), 1u);
        EXPECT_EQ (labels[0], c.axis == 2 ? "TURN" : "TILT");

        // Back near the press: the axis stays, the label is not given again.
        vorn::anima::touchDrag (t, event (down + juce::Point<float> (0, 1), mods, down), owner);
        EXPECT_EQ (t.current.axis, c.axis);
        // One pixel is far below the threshold, yet the callback still runs: the threshold applies
        // only until the drag has started.
        EXPECT_EQ (drags.size(), 2u);
        EXPECT_EQ (labels.size(), 1u);

        // A drag with the popup modifiers is ignored.
        vorn::anima::touchDrag (t, event (down + juce::Point<float> (30, 30), mods | Mods::ctrlModifier, down), owner);
        EXPECT_EQ (drags.size(), 2u);
    }
}

TEST_F (AnimaTouch, WheelIsAGestureOfItsOwn)
{
    struct Case
    {
        bool shift;
        float dy;
    };
    // The wheel acts like a vertical drag of 60 pixels per unit, with the sign turned so that
    // rolling up equals dragging up: 0.1 gives -6, or -1.5 with Shift.
    const Case cases[] = { { false, -6.0f }, { true, -1.5f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shift);
        Touch t;
        t.zones.push_back (box ("lamp", { 0, 0, 100, 100 }));
        std::vector<Drag> drags;
        int presses = 0, labels = 0;
        t.zones[0].press = [&] (juce::Point<float>) { ++presses; };
        t.zones[0].drag = [&] (const Drag& d, Touch&) { drags.push_back (d); };
        t.zones[0].label = [] (int) { return juce::String ("GLOW"); };
        t.onLabel = [&] (const juce::String&) { ++labels; };
        // Left over as if from an earlier gesture, so that the checks below prove the wheel clears
        // both.
        t.readout = "GLOW  0.5";
        t.labelled = true;

        juce::MouseWheelDetails wheel{};
        wheel.deltaY = 0.1f;
        const auto e = event ({ 30, 40 }, c.shift ? Mods::shiftModifier : 0);
        EXPECT_TRUE (vorn::anima::touchWheel (t, e, wheel, owner));
        // The same event again must count as a gesture of its own, with another press and another
        // label.
        EXPECT_TRUE (vorn::anima::touchWheel (t, e, wheel, owner));
        ASSERT_EQ (drags.size(), 2u);
        EXPECT_FLOAT_EQ (drags[0].dy, c.dy);
        EXPECT_EQ (drags[0].dx, 0.0f);
        EXPECT_EQ (drags[0].axis, 1);
        EXPECT_TRUE (drags[0].wheel);
        EXPECT_EQ (drags[0].down, juce::Point<float> (30, 40));
        EXPECT_EQ (drags[0].at, juce::Point<float> (30, 40));
        EXPECT_EQ (presses, 2);
        EXPECT_EQ (labels, 2);
        EXPECT_TRUE (t.readout.isEmpty());
        EXPECT_FALSE (t.labelled);
        // The wheel has no release to follow it, so it must leave no zone pressed.
        EXPECT_EQ (t.active, nullptr);
    }
}

TEST_F (AnimaTouch, WheelWithoutDragGoesToTheParent)
{
    Wheel parent;
    // The owner needs a parent, or a wheel move passed on would have nowhere to arrive.
    parent.addChildComponent (owner);
    Touch t;
    t.zones.push_back (box ("air", { 0, 0, 100, 100 })); // no drag
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.1f;
    EXPECT_FALSE (vorn::anima::touchWheel (t, event ({ 30, 40 }, 0), wheel, owner));
    // This point hits no zone at all; the call before it hit one that has no drag. Both must reach
    // the parent, hence two steps.
    EXPECT_FALSE (vorn::anima::touchWheel (t, event ({ 300, 40 }, 0), wheel, owner));
    EXPECT_EQ (parent.steps, 2);
    // The owner belongs to the fixture and outlives the parent, so they are parted before the
    // parent goes out of scope.
    parent.removeChildComponent (&owner);
}

TEST_F (AnimaTouch, ReleaseEndsGesturesInTheOrderFirstMoved)
{
    std::vector<juce::String> log;
    juce::AudioParameterFloat a ("a", "A", 0, 1, 0.5f), b ("b", "B", 0, 1, 0.5f);
    GestureLog la (log, "a"), lb (log, "b");
    a.addListener (&la);
    b.addListener (&lb);

    Touch t;
    t.zones.push_back (box ("rim", { 0, 0, 100, 100 }));
    t.zones.push_back (box ("air", { 0, 0, 300, 300 }));
    // Does what a zone's drag callback is expected to do: begin a gesture the first time a
    // parameter moves and note it in the list that touchUp later ends. The search keeps a second
    // drag from beginning it twice, which would leave the log unbalanced.
    auto move = [] (Touch& touch, juce::RangedAudioParameter& p)
    {
        if (std::find (touch.gestures.begin(), touch.gestures.end(), &p) == touch.gestures.end())
        {
            p.beginChangeGesture();
            touch.gestures.push_back (&p);
        }
        touch.readout = p.getName (20);
    };
    t.zones[0].drag = [&] (const Drag&, Touch& touch)
    {
        // b moves before a on purpose, so that the order of movement differs from the order of
        // declaration.
        move (touch, b);
        move (touch, a);
    };

    ASSERT_TRUE (t.mouseDown (event ({ 50, 50 })));
    vorn::anima::touchDrag (t, event ({ 60, 50 }, Mods::leftButtonModifier, { 50, 50 }), owner);
    vorn::anima::touchDrag (t, event ({ 70, 50 }, Mods::leftButtonModifier, { 50, 50 }), owner);
    // Both parameters write the readout in turn, and the last one to move wins.
    EXPECT_EQ (t.readout, "A");
    // The release lies outside the rim but inside the air, so hover has to move on to the second
    // zone.
    vorn::anima::touchUp (t, event ({ 150, 50 }, 0), owner);
    // Gestures end in the order they began, not in reverse.
    EXPECT_EQ (log, (std::vector<juce::String>{ "b+", "a+", "b-", "a-" }));
    EXPECT_TRUE (t.gestures.empty());
    EXPECT_TRUE (t.readout.isEmpty());
    EXPECT_FALSE (t.labelled);
    EXPECT_EQ (t.active, nullptr);
    EXPECT_EQ (t.hover, &t.zones[1]);

    // Exit clears hover unless a zone is pressed.
    ASSERT_TRUE (t.mouseDown (event ({ 50, 50 })));
    // While a zone is pressed, the pointer may leave the component in the middle of a drag, so
    // hover stays until the release.
    vorn::anima::touchExit (t);
    EXPECT_EQ (t.hover, &t.zones[0]);
    vorn::anima::touchUp (t, event ({ 50, 50 }, 0), owner);
    vorn::anima::touchExit (t);
    EXPECT_EQ (t.hover, nullptr);
    // The parameters keep bare pointers to their listeners, and the listeners, declared later, are
    // destroyed first.
    a.removeListener (&la);
    b.removeListener (&lb);
}
