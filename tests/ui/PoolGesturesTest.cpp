/*
 * Gives presses, drags, wheel turns and moves to the pool, and reads the outcome from the
 * parameters, the pending strike, the name of the undo transaction and the pool's own gesture
 * state. The view and skin decide what a point means: the same spot may strike the water, take
 * hold of a zone or do nothing special, so tests set both before the gesture. A stir sets
 * parameters from the pointer's place in the disc's box, while a zone adds the pointer's travel to
 * the value it found, so zone tests note the value first.
 */
#include "PoolRig.h"

#include "processor/HistoryNames.h"

#include <cmath>
#include <vector>

using namespace vorn::sarvel;

namespace
{

using Mods = juce::ModifierKeys;

class PoolGestures : public PoolRig
{
protected:
    // Records which parameter a popup click asked the MIDI menu for, then lets the pool open it.
    void recordContext()
    {
        // The previous handler is copied into the lambda because the assignment replaces it;
        // calling onContext from inside would recurse. The hook sits on the present pool, so a
        // test that builds a new one has to call this again.
        auto open = pool->touch.onContext;
        pool->touch.onContext = [this, open] (juce::RangedAudioParameter* p, const juce::MouseEvent& e)
        {
            asked.push_back (p);
            open (p, e);
        };
    }

    int indexOf (juce::RangedAudioParameter* p) const
    {
        for (int i = 0; i < numParams; ++i)
            if (processor.params[(size_t) i] == p)
                return i;
        // No parameter has index -1, so a pointer that is not in the table fails a comparison with
        // any expected index.
        return -1;
    }

    std::vector<juce::RangedAudioParameter*> asked;
};

} // namespace

TEST_F (PoolGestures, APressStrikesHarderTowardsTheRim)
{
    // Both columns rise evenly with the radius: velocity is 0.3 + 0.7 r and depth 0.9 + 1.1 r.
    // Half way out that gives 0.65 and 1.45. Past the rim, at 1.1, nothing is struck.
    struct Case
    {
        float r;
        float velocity; // -1: no strike
        float depth;
    };
    const Case cases[] = { { 0.0f, 0.3f, 0.9f }, { 0.5f, 0.65f, 1.45f }, { 1.0f, 1.0f, 2.0f }, { 1.1f, -1.0f, 0.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.r);
        // Each case gets a new pool, because dents left by the previous press would make its water
        // differ from the fresh reference.
        pool = std::make_unique<ui::Pool> (processor);
        pool->setBounds (0, 0, 500, 500);
        pool->view = View::WATER;
        ui::Pool reference (processor);
        reference.setBounds (0, 0, 500, 500);
        reference.view = View::WATER;

        // Down and to the left, so the press is off the grid's axes.
        const float u = -0.6f * c.r, v = 0.8f * c.r;
        // The factors 0.6 and 0.8 are the sides of a right triangle with hypotenuse 1, so the
        // press lies at radius r: for 0.5 it is at (-0.3, 0.4).
        press (at (u, v));
        if (c.velocity < 0.0f)
        {
            EXPECT_EQ (takeStrike(), -1.0f);
            EXPECT_EQ (pool->height, reference.height);
            continue;
        }
        EXPECT_NEAR (takeStrike(), c.velocity, 1e-5f);
        // The same dent as a drop of that depth where the press landed, without ink.
        const auto p = at (u, v);
        const auto disc = pool->circle();
        // The place is worked back from the pixel instead of using u and v, since the heights are
        // compared exactly and a rounding difference in the position would show.
        reference.drop ((p.x - disc.getCentreX()) / (disc.getWidth() * 0.5f),
                        (p.y - disc.getCentreY()) / (disc.getHeight() * 0.5f), c.depth, 0.045f, -1);
        EXPECT_EQ (pool->height, reference.height);
        EXPECT_EQ (pool->heightBefore, reference.heightBefore);
        EXPECT_EQ (pool->inkR, reference.inkR);
    }
}

TEST_F (PoolGestures, TheRimIsAZoneOnlyInEspejo)
{
    pool->view = View::ESPEJO;
    press (at (0.95f, 0.0f));
    EXPECT_EQ (takeStrike(), -1.0f);
    EXPECT_TRUE (pool->zoneGesture);
    ASSERT_NE (pool->touch.active, nullptr);
    EXPECT_EQ (pool->touch.active->id, "rim");
    release (at (0.95f, 0.0f), at (0.95f, 0.0f));
    EXPECT_FALSE (pool->zoneGesture);
    EXPECT_EQ (pool->touch.active, nullptr);

    pool->view = View::WATER;
    // Without a rim zone this is plain water close to the edge, so it strikes at 0.3 + 0.7 x 0.965
    // = 0.9755.
    press (at (0.965f, 0.0f));
    EXPECT_NEAR (takeStrike(), 0.3f + 0.7f * 0.965f, 1e-5f);
    EXPECT_FALSE (pool->zoneGesture);

    pool->view = View::SOL;
    press (at (0.0f, 0.95f));
    EXPECT_NEAR (takeStrike(), 0.3f + 0.7f * 0.95f, 1e-5f);

    // PARAISO has no zones in any view.
    currentSkin() = Skin::PARAISO;
    pool->view = View::ESPEJO;
    press (at (0.95f, 0.0f));
    EXPECT_NEAR (takeStrike(), 0.3f + 0.7f * 0.95f, 1e-5f);
}

TEST_F (PoolGestures, StirStartsAtFivePixelsAndSpansTheDiscsBox)
{
    pool->view = View::WATER;
    const auto disc = pool->circle();
    const float spreadWas = normalised (spread), distanceWas = normalised (surf_distance);
    const juce::Point<float> down (200.0f, 300.0f);
    press (down);
    drag (down, down + juce::Point<float> (4.0f, 0.0f));
    EXPECT_FALSE (pool->stirring);
    EXPECT_EQ (normalised (spread), spreadWas);
    EXPECT_EQ (normalised (surf_distance), distanceWas);

    // The travel is measured in a straight line: 3 across and 4 down make exactly 5, though
    // neither axis reaches 5 by itself.
    const auto to = down + juce::Point<float> (3.0f, 4.0f);
    drag (down, to);
    EXPECT_TRUE (pool->stirring);
    // The values are absolute: the left edge of the disc's box is 0 and the right edge 1, while
    // the vertical axis is turned over so that the top is 1.
    EXPECT_NEAR (normalised (spread), (to.x - disc.getX()) / disc.getWidth(), 1e-4f);
    EXPECT_NEAR (normalised (surf_distance), 1.0f - (to.y - disc.getY()) / disc.getHeight(), 1e-4f);

    // Beyond the disc's box the values stop at the ends of their ranges.
    drag (down, { 600.0f, -50.0f });
    // These are exact comparisons, since a clamped value is the end of the range itself.
    EXPECT_EQ (normalised (spread), 1.0f);
    EXPECT_EQ (normalised (surf_distance), 1.0f);

    release (down, { 600.0f, -50.0f });
    EXPECT_FALSE (pool->stirring);
}

TEST_F (PoolGestures, StirTargetsComeFromTheStirSettings)
{
    struct Case
    {
        float x, y;
        int xIndex, yIndex;
    };
    // BEAT and ROOT; TARNISH and DENSITY; a value outside the list falls back to SPREAD.
    const Case cases[] = { { 1, 5, surf_beat, root },
                           { 3, 2, surf_tarnish, surf_density },
                           { 9, 4, spread, surf_distance } };
    pool->view = View::WATER;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xIndex);
        // The parameter is first set no higher than 5, the last entry used here. The 9 is then
        // stored in the raw value behind its back, so the pool meets an index outside the list.
        set (stir_x, std::min (c.x, 5.0f));
        set (stir_y, c.y);
        if (c.x > 5.0f)
            processor.raw[stir_x]->store (c.x);
        const juce::Point<float> down (100.0f, 400.0f), to (380.0f, 120.0f);
        press (down);
        drag (down, to);
        release (down, to);
        const auto disc = pool->circle();
        EXPECT_NEAR (normalised (c.xIndex), (to.x - disc.getX()) / disc.getWidth(), 1e-3f);
        EXPECT_NEAR (normalised (c.yIndex), 1.0f - (to.y - disc.getY()) / disc.getHeight(), 1e-3f);
    }
}

TEST_F (PoolGestures, OneParameterForBothAxesHasOneGesture)
{
    set (stir_x, 5.0f);
    set (stir_y, 5.0f);
    // Hosts expect every begun gesture to be ended once. With both axes on ROOT, opening one per
    // axis would count two.
    GestureCount rootGestures (*processor.params[root]);
    pool->view = View::WATER;
    const juce::Point<float> down (100.0f, 400.0f), to (380.0f, 120.0f);
    press (down);
    drag (down, to);
    drag (down, to + juce::Point<float> (2.0f, 2.0f));
    EXPECT_EQ (rootGestures.begun, 1);
    EXPECT_EQ (rootGestures.ended, 0);
    release (down, to);
    EXPECT_EQ (rootGestures.begun, 1);
    EXPECT_EQ (rootGestures.ended, 1);
    // The Y value wins.
    const auto disc = pool->circle();
    // The last drag ended at y 122 and the release is at 120. The value stays with the drag, so
    // letting go closes the gesture without writing again.
    EXPECT_NEAR (normalised (root), 1.0f - (to.y + 2.0f - disc.getY()) / disc.getHeight(), 1e-3f);
}

TEST_F (PoolGestures, ChooserCellsPickTheViewAndNeverStir)
{
    std::vector<View> picked;
    pool->onView = [&picked] (View v) { picked.push_back (v); };
    struct Case
    {
        float x;
        View view;
    };
    // The first two points test the borders from one pixel inside: 363 is just right of where
    // WATER begins at 362, and 445 is just left of where ESPEJO ends at 446.
    for (const auto& c :
         { Case{ 500 - 138 + 1, View::WATER }, Case{ 500 - 54 - 1, View::ESPEJO }, Case{ 500 - 13, View::SOL } })
    {
        const juce::Point<float> cell (c.x, 15.0f);
        press (cell);
        EXPECT_EQ (pool->view, c.view);
        // 80 pixels is far past the stir's threshold, so only the press having landed on a cell
        // keeps this from stirring.
        drag (cell, cell + juce::Point<float> (0.0f, 80.0f));
        EXPECT_FALSE (pool->stirring);
        release (cell, cell + juce::Point<float> (0.0f, 80.0f));
    }
    EXPECT_EQ (picked, (std::vector<View>{ View::WATER, View::ESPEJO, View::SOL }));
    EXPECT_EQ (takeStrike(), -1.0f);

    // The row's edges: y 23 is the water's again.
    pool->view = View::WATER;
    press ({ 500 - 100, 23.0f });
    EXPECT_EQ (pool->view, View::WATER);
    // The handler did not run again, so a press below the row reports no view, not even the one
    // already shown.
    EXPECT_EQ (picked.size(), 3u);
}

TEST_F (PoolGestures, AStirCanStartBeyondTheRim)
{
    pool->view = View::WATER;
    // The corner is outside the disc but still in the pool: too far out to strike, yet a drag from
    // there stirs.
    const juce::Point<float> down (3.0f, 497.0f);
    press (down);
    EXPECT_EQ (takeStrike(), -1.0f);
    drag (down, { 250.0f, 250.0f });
    EXPECT_TRUE (pool->stirring);
    release (down, { 250.0f, 250.0f });
}

TEST_F (PoolGestures, ZonesMoveTheirParametersRelatively)
{
    struct Case
    {
        const char* name;
        int height;
        juce::Point<float> down; // in pool units, or pixels when far outside the disc
        bool pixels;
        juce::Point<float> move;
        int index;
        float change; // normalised
        const char* label;
    };
    // These starting values leave room for every change in the table, so none is cut short at the
    // end of a range.
    setNormalised (surf_density, 0.3f);
    setNormalised (surf_tarnish, 0.4f);
    setNormalised (surf_distance, 0.2f);
    setNormalised (root, 0.5f);
    // The figure hangs at (250, (0.25 - 0.16 x 0.2) H).
    const float figure = 0.25f - 0.16f * value (surf_distance);
    // The changes follow from pixels per full range. The air needs 250 sideways for DENSITY (10 /
    // 250 = 0.04) and 150 upwards for TARNISH (30 / 150 = 0.2), the larger movement choosing
    // which. The rim needs 400 sideways and ignores the vertical part. The lamp follows the
    // pointer at H 500, where its travel is 0.16 x 500 = 80 and 20 pixels give 0.25; at H 200 that
    // travel would be only 32, but 40 are needed, giving 0.5.
    const Case cases[] = {
        { "air sideways", 500, { 60, 150 }, true, { 10, 2 }, surf_density, 0.04f, "DENSITY" },
        { "air up", 500, { 60, 150 }, true, { 3, -30 }, surf_tarnish, 0.2f, "TARNISH" },
        { "lamp at H 500", 500, { 250, figure * 500 }, true, { 0, -20 }, surf_distance, 0.25f, "DISTANCE" },
        { "lamp at H 200", 200, { 250, figure * 200 }, true, { 0, -20 }, surf_distance, 0.5f, "DISTANCE" },
        { "rim", 500, { -1.0f, 0.0f }, false, { 40, 30 }, root, 0.1f, "ROOT" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        pool->setBounds (0, 0, 500, c.height);
        pool->view = View::ESPEJO;
        // The lamp's place was computed once for a distance of 0.2, so every case must put its
        // parameter back or the next press would miss the lamp.
        const float before = normalised (c.index);
        const auto down = c.pixels ? c.down : at (c.down.x, c.down.y);
        press (down);
        ASSERT_TRUE (pool->zoneGesture);
        drag (down, down + c.move * 0.5f);
        // Each drag is measured from the press. Adding both offsets to the value would give one
        // and a half times the expected change.
        drag (down, down + c.move);
        EXPECT_NEAR (normalised (c.index) - before, c.change, 2e-3f);
        EXPECT_EQ (processor.undoManager.getCurrentTransactionName(), c.label);
        EXPECT_EQ (pool->touch.readout,
                   juce::String (c.label) + "  " + processor.params[(size_t) c.index]->getCurrentValueAsText());
        release (down, down + c.move);
        EXPECT_TRUE (pool->touch.readout.isEmpty());
        EXPECT_TRUE (pool->touch.gestures.empty());
        // Back where it started, outside any gesture.
        setNormalised (c.index, before);
    }
}

TEST_F (PoolGestures, TheWheelTurnsAZoneAsOneNamedStep)
{
    setNormalised (root, 0.5f);
    pool->view = View::ESPEJO;
    const auto rim = at (0.0f, 1.0f);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.1f;
    pool->mouseWheelMove (event (rim, 0), wheel);
    // Up turns the bowl as a drag to the right: 6 pixels of 400.
    EXPECT_NEAR (normalised (root), 0.5f + 6.0f / 400.0f, 1e-3f);
    EXPECT_EQ (processor.undoManager.getCurrentTransactionName(), "ROOT");
    // A wheel turn has no release to close its gesture, so it must already be closed when the call
    // returns.
    EXPECT_TRUE (pool->touch.gestures.empty());

    // Over the water, and in the other views, the wheel belongs to the parent.
    struct Parent : juce::Component
    {
        int wheels = 0;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    } parent;
    parent.addAndMakeVisible (*pool);
    pool->mouseWheelMove (event (at (0.0f, 0.0f), 0), wheel);
    pool->view = View::WATER;
    pool->mouseWheelMove (event (at (0.0f, 1.0f), 0), wheel);
    // Both turns reached the parent, and ROOT still holds the 0.515 left by the first one.
    EXPECT_EQ (parent.wheels, 2);
    EXPECT_NEAR (normalised (root), 0.5f + 6.0f / 400.0f, 1e-3f);
    // The pool belongs to the fixture and outlives this local parent, so it is taken out first.
    parent.removeChildComponent (pool.get());
}

TEST_F (PoolGestures, APopupClickAsksForTheZonesMidiMenu)
{
    recordContext();
    struct Case
    {
        const char* name;
        View view;
        Skin skin;
        bool onFigure;
        juce::Point<float> where; // pool units
        int index;                // -1: nothing asked
    };
    const Case cases[] = {
        { "rim", View::ESPEJO, Skin::NOCHE, false, { 0.96f, 0.0f }, root },
        { "figure", View::ESPEJO, Skin::SPACE, true, {}, surf_distance },
        { "water", View::ESPEJO, Skin::VORN, false, { 0.1f, 0.1f }, surf_tarnish },
        { "WATER view", View::WATER, Skin::NOCHE, false, { 0.96f, 0.0f }, -1 },
        { "PARAISO", View::ESPEJO, Skin::PARAISO, false, { 0.96f, 0.0f }, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        asked.clear();
        currentSkin() = c.skin;
        pool->view = c.view;
        const auto where = c.onFigure ? juce::Point<float> (250.0f, (0.25f - 0.16f * value (surf_distance)) * 500.0f)
                                      : at (c.where.x, c.where.y);
        // A right click and a left click with Ctrl held must act alike, so a zone is asked for
        // twice per case, and neither click may strike or begin a drag.
        for (const int flags : { (int) Mods::rightButtonModifier, Mods::leftButtonModifier | Mods::ctrlModifier })
        {
            press (where, flags);
            EXPECT_EQ (takeStrike(), -1.0f);
            EXPECT_FALSE (pool->zoneGesture);
        }
        if (c.index < 0)
        {
            EXPECT_TRUE (asked.empty());
        }
        else
        {
            ASSERT_EQ (asked.size(), 2u);
            EXPECT_EQ (indexOf (asked[0]), c.index);
            // The call returns true only if a menu was open, which shows that the recorded request
            // was also passed on.
            EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the MIDI menu opened";
        }
        // Lets the dismissed menus finish closing before the next case opens its own.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
}

TEST_F (PoolGestures, ADoubleClickInEspejoTogglesStill)
{
    struct Case
    {
        View view;
        Skin skin;
        juce::Point<float> where;
        bool toggles;
    };
    const Case cases[] = {
        { View::ESPEJO, Skin::NOCHE, { 250, 350 }, true }, // over the water
        { View::ESPEJO, Skin::VORN, { 20, 100 }, true },   // in the air
        { View::ESPEJO, Skin::NOCHE, { 420, 15 }, false }, // a chooser cell
        { View::WATER, Skin::NOCHE, { 250, 250 }, false },    { View::SOL, Skin::SPACE, { 250, 250 }, false },
        { View::ESPEJO, Skin::PARAISO, { 250, 350 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.view * 10 + (int) c.skin);
        currentSkin() = c.skin;
        pool->view = c.view;
        // The value is not reset between cases, so the two that toggle cover both directions: the
        // second undoes the first.
        const float was = value (still);
        // A named transaction opened beforehand shows whether the double-click began one of its
        // own: where it must do nothing, the name stays BEFORE.
        processor.undoManager.beginNewTransaction ("BEFORE");
        pool->mouseDoubleClick (event (c.where, Mods::leftButtonModifier, c.where, 2));
        EXPECT_EQ (value (still) != was, c.toggles);
        EXPECT_EQ (processor.undoManager.getCurrentTransactionName(), c.toggles ? "STILL" : "BEFORE");
    }
}

TEST_F (PoolGestures, MovesLeaveAWakeAndHoverFindsTheZones)
{
    pool->view = View::ESPEJO;
    const auto water = at (0.2f, 0.1f);
    pool->mouseMove (event (water, 0));
    EXPECT_TRUE (pool->hovering);
    EXPECT_EQ (pool->wake, water);
    // The wake presses the surface down, so some cell falls below the level of still water, which
    // is 0.
    EXPECT_LT (*std::min_element (pool->height.begin(), pool->height.end()), 0.0f);
    EXPECT_EQ (pool->touch.hover, nullptr);
    EXPECT_EQ (pool->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));

    // Closer than 4 pixels: no new wake.
    pool->mouseMove (event (water + juce::Point<float> (3.0f, 0.0f), 0));
    // The stored point stays at the last wake, not the last move, so small moves add up until they
    // are far enough from it.
    EXPECT_EQ (pool->wake, water);

    struct Case
    {
        juce::Point<float> where;
        const char* zone;
        juce::MouseCursor::StandardCursorType cursor;
    };
    // The lamp's row assumes a distance of 0.15, which puts it at (0.25 - 0.024) x 500 = 113;
    // another starting value would need another y. The cursors show which way each zone can be
    // dragged.
    const Case cases[] = {
        { { 250, (0.25f - 0.16f * 0.15f) * 500 }, "lamp", juce::MouseCursor::UpDownResizeCursor },
        { at (-0.97f, 0.0f), "rim", juce::MouseCursor::LeftRightResizeCursor },
        { { 30, 30 }, "air", juce::MouseCursor::DraggingHandCursor },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.zone);
        pool->mouseMove (event (c.where, 0));
        ASSERT_NE (pool->touch.hover, nullptr);
        EXPECT_EQ (pool->touch.hover->id, c.zone);
        EXPECT_EQ (pool->getMouseCursor(), juce::MouseCursor (c.cursor));
    }
    // The point given is still inside the air zone, so the hover is cleared by the exit itself and
    // not by looking the place up again.
    pool->mouseExit (event ({ 30, 30 }, 0));
    EXPECT_FALSE (pool->hovering);
    EXPECT_EQ (pool->touch.hover, nullptr);
}
