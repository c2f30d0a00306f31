// The pool's model allocates nothing once it is built: not in a step, a drop, an animation tick or a tick
// of a hidden pool.
#include "AllocationCounter.h"
#include "TempHome.h"

#include "processor/VornSarvelProcessor.h"
#include "ui/pool/Pool.h"

#include <gtest/gtest.h>

using namespace vorn::sarvel;

TEST (PoolAllocation, StepsDropsAndTicksAllocateNothing)
{
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
    ui::Pool pool (processor);
    pool.setBounds (0, 0, 500, 500);
    pool.stopTimer();

    auto& meters = processor.engine.meters;
    for (int i = 0; i < numLines; ++i)
    {
        meters.lines[i].hz.store (110.0f * (float) (i + 1));
        meters.lines[i].peak.store (0.3f);
        meters.lines[i].envelope.store (0.7f);
    }
    meters.outputPeak.store (0.6f);
    processor.params[surf_tarnish]->setValueNotifyingHost (1.0f);

    vorn::test::AllocationCounter counter;
    for (int k = 0; k < 200; ++k)
    {
        meters.lines[k % numLines].fires.fetch_add (2);
        meters.lines[(k + 3) % numLines].grains.fetch_add (14);
        pool.step();
        pool.drop (0.3f, -0.2f, 0.9f, 0.045f, -1);
        pool.drop (-0.95f, 0.1f, 0.5f, 0.03f, 4);
        pool.tickAnima (2.0f / 60.0f);
        pool.updateFigure (1.0f / 30.0f, (k % 7) == 0);
        pool.timerCallback(); // hidden: only the showing check
    }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (pool.stepCount, 200);
}
