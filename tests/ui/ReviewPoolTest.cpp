/*
 * Puts the pool under load to guard two rules: once a view's scene is built, steps, ticks and
 * drops allocate no memory, and each gesture begun by mouse input is ended again. The first test
 * keeps all lines sounding and counts allocations after a warm-up for each view. The second plays
 * random but repeatable mouse input through the skins and views, then checks the gesture counts,
 * the pool's own touch state and that its numbers stay finite.
 */
#include "AllocationCounter.h"
#include "PoolRig.h"

#include <cmath>

using namespace vorn::sarvel;

namespace
{

class PoolGuard : public PoolRig
{
protected:
    // Every line sounding, firing and throwing grains, so each step takes every branch of the model.
    void stirTheSound (int k)
    {
        // Runs from 0 to 0.8 and starts over, so silence and sudden falls come up too.
        meters().outputPeak = 0.1f * (float) (k % 9);
        for (int i = 0; i < numLines; ++i)
        {
            meter (i).peak = 0.4f;
            meter (i).envelope = 0.5f;
            meter (i).hz = 110.0f * (float) (i + 1);
            // The fires and grains are counted up and never set back, so every step finds new
            // events on every line.
            meter (i).fires = meter (i).fires + 1;
            meter (i).grains = meter (i).grains + 25;
        }
    }
};

} // namespace

TEST_F (PoolGuard, StepsTicksAndDropsTakeNoMemory)
{
    for (int i = 0; i < numLines; ++i)
        set (lineIndex (i, LineParam::on), 1.0f);
    set (surf_tarnish, 1.0f);

    for (const auto view : { View::WATER, View::ESPEJO, View::SOL })
    {
        SCOPED_TRACE ((int) view);
        pool->view = view;
        // The scene is built at its first tick; that one may take memory.
        for (int k = 0; k < 4; ++k)
        {
            // Four rounds come before the counter exists, so memory taken while the scene is built
            // is not counted.
            stirTheSound (k);
            pool->step();
            pool->tickAnima (2.0f / 60.0f);
            pool->tickScene (1.0f / 30.0f);
        }

        // Made anew for each view, so a failure belongs to the view named in the trace.
        vorn::test::AllocationCounter counter;
        for (int k = 0; k < 120; ++k)
        {
            stirTheSound (k);
            pool->step();
            pool->tickAnima (2.0f / 60.0f);
            pool->tickScene (1.0f / 30.0f);
            // Takes the lines in turn; the second drop, near the edge at 0.99, passes -1, which is
            // no line's index.
            pool->drop (0.3f, -0.2f, 1.2f, 0.045f, k % numLines);
            pool->drop (0.99f, 0.0f, 2.0f, 0.045f, -1);
        }
        EXPECT_EQ (counter.count(), 0u);
    }
}

TEST_F (PoolGuard, AnyRunOfPressesDragsWheelsAndDoubleClicksLeavesNoGestureOpen)
{
    const int watched[] = { root, spread, surf_beat, surf_density, surf_tarnish, surf_distance, still };
    std::vector<std::unique_ptr<GestureCount>> counts;
    // Attached before any input, so that no begin is missed.
    for (const int index : watched)
        counts.push_back (std::make_unique<GestureCount> (*processor.params[(size_t) index]));

    // The fixed seed repeats the same input on every run, so a failure can be reproduced.
    juce::Random random (3);
    for (int skin = 0; skin < 4; ++skin)
        for (int run = 0; run < 400; ++run)
        {
            currentSkin() = (Skin) skin;
            pool->view = (View) random.nextInt (3);
            set (stir_x, (float) random.nextInt (7));
            set (stir_y, (float) random.nextInt (7));
            // Coordinates run from -50 to 550, so strokes also start or end beyond the left and
            // top edges.
            const juce::Point<float> from (random.nextFloat() * 600.0f - 50.0f, random.nextFloat() * 600.0f - 50.0f);
            const juce::Point<float> to (random.nextFloat() * 600.0f - 50.0f, random.nextFloat() * 600.0f - 50.0f);
            const int flags =
                juce::ModifierKeys::leftButtonModifier | (random.nextBool() ? juce::ModifierKeys::shiftModifier : 0);
            press (from, flags);
            // Moves in thirds and ends exactly on the release point: from (0, 0) to (90, 30) it
            // passes (30, 10) and (60, 20).
            for (int k = 1; k <= 3; ++k)
                drag (from, from + (to - from) * ((float) k / 3.0f), flags);
            release (from, to);
            // Runs 0, 37 and so on to 370 add a double click, 11 for each skin, sent after the
            // release without a press of its own.
            if (run % 37 == 0)
                pool->mouseDoubleClick (event (to, flags, to, 2));
            juce::MouseWheelDetails wheel{};
            wheel.deltaY = random.nextFloat() - 0.5f;
            pool->mouseWheelMove (event (to, 0), wheel);
            pool->mouseMove (event (to, 0));
            pool->step();
        }

    for (size_t i = 0; i < counts.size(); ++i)
    {
        SCOPED_TRACE (watched[i]);
        // Without this a parameter that was never touched would pass the next check as 0 equals 0.
        EXPECT_GT (counts[i]->begun, 0);
        EXPECT_EQ (counts[i]->begun, counts[i]->ended);
    }
    EXPECT_TRUE (pool->touch.gestures.empty());
    EXPECT_FALSE (pool->stirring);
    // ASSERT stops at the first bad cell; a NaN tends to spread, and would otherwise report much
    // of the grid.
    for (int i = 0; i < ui::Pool::cells; ++i)
        ASSERT_TRUE (std::isfinite (pool->height[(size_t) i]) && std::isfinite (pool->heightBefore[(size_t) i]) &&
                     std::isfinite (pool->inkR[(size_t) i]))
            << i;
    // Covers all parameters, not just the watched ones, as a bad value could reach any of them.
    for (int i = 0; i < numParams; ++i)
        ASSERT_TRUE (std::isfinite (processor.params[(size_t) i]->getValue())) << i;
}
