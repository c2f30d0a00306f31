/*
 * Checks per-step ratio and level locks on their way from the processor to the engine. Locks are
 * properties of a LOCKS child in the processor's state tree: setStepLock and clearStepLocks edit
 * them, the undo manager rolls them back, and pushStepLocks or a timer tick copies them to the
 * engine. The tests therefore make that copy after an edit or undo before they look at the engine.
 * Values are limited on setting and again on the push, because a tree can also be filled without
 * setStepLock.
 */
#include "processor/VornSarvelProcessor.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vorn::sarvel;

namespace
{

class StepLocks : public ::testing::Test
{
protected:
    // Gives an invalid tree, not a new one, while there is no LOCKS child.
    juce::ValueTree locks() const { return processor.apvts.state.getChildWithName ("LOCKS"); }

    // The engine holds exactly what the tree says, step for step.
    void expectEngineMatchesTree() const
    {
        for (int line = 0; line < numLines; ++line)
            for (int step = 0; step < 32; ++step)
            {
                SCOPED_TRACE (VornSarvelProcessor::lockId (line, step, 'r').toString());
                // The getters return stored values without limiting them, so this holds only for
                // values the push leaves as they are: a stored level of 7.5 reads as 7.5 but
                // reaches the engine as 1.0.
                EXPECT_EQ (processor.engine.stepRatio[line][step].load(), processor.getStepRatio (line, step));
                EXPECT_EQ (processor.engine.stepLevel[line][step].load(), processor.getStepLevel (line, step));
            }
    }

    TempHome home;
    // Members are destroyed in reverse order, so JUCE stays initialised until the processor, which
    // is a juce::Timer, is gone.
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
};

} // namespace

TEST_F (StepLocks, PropertyNames)
{
    // The line becomes a letter counted from a, and the step stays a zero-based number without
    // padding.
    EXPECT_EQ (VornSarvelProcessor::lockId (0, 0, 'r').toString(), "a0r");
    EXPECT_EQ (VornSarvelProcessor::lockId (5, 31, 'v').toString(), "f31v");
    EXPECT_EQ (VornSarvelProcessor::lockId (2, 10, 'v').toString(), "c10v");
}

TEST_F (StepLocks, SettingClampsAndRemoves)
{
    struct Case
    {
        int ratio;
        float level;
        juce::var storedShift; // void: no property
        juce::var storedLevel;
    };
    // A level of 0.999 or more is full strength and stores nothing; the float just below it is a lock.
    const float justBelowFull = std::nextafter (0.999f, 0.0f);
    // Shifts are held to -12..12, so 20 is stored as 12, and a shift of 0 removes its property. A
    // level below 0 becomes 0, while NaN counts as full strength and stores nothing.
    const Case cases[] = {
        { 0, 1.0f, {}, {} },
        { 20, 0.5f, 12, 0.5 },
        { -20, 0.5f, -12, 0.5 },
        { 3, 1.0f, 3, {} },
        { 3, 0.9995f, 3, {} },
        { 3, 0.999f, 3, {} },
        { 3, justBelowFull, 3, (double) justBelowFull },
        { 0, justBelowFull, {}, (double) justBelowFull },
        { 3, 1.5f, 3, {} },
        { 0, -0.2f, {}, 0.0 }, // a silent step is still a lock
        { 0, 0.25f, {}, 0.25 },
        { 5, std::numeric_limits<float>::quiet_NaN(), 5, {} },
    };

    for (const auto& c : cases)
    {
        // Nine decimals keep 0.999 and the float just below it apart in the message; they differ
        // by about 6e-8.
        SCOPED_TRACE (juce::String (c.ratio) + " " + juce::String (c.level, 9));
        // Without an earlier lock, the rows that store nothing would pass even if removal did not
        // work.
        processor.setStepLock (2, 5, 7, 0.3f); // something to replace
        processor.setStepLock (2, 5, c.ratio, c.level);
        const auto tree = locks();
        ASSERT_TRUE (tree.isValid());
        EXPECT_EQ (tree.getProperty ("c5r"), c.storedShift);
        EXPECT_EQ (tree.hasProperty ("c5r"), ! c.storedShift.isVoid());
        EXPECT_EQ (tree.hasProperty ("c5v"), ! c.storedLevel.isVoid());
        if (! c.storedLevel.isVoid())
        {
            EXPECT_DOUBLE_EQ ((double) tree.getProperty ("c5v"), (double) c.storedLevel);
        }

        EXPECT_EQ (processor.getStepRatio (2, 5), c.storedShift.isVoid() ? 0 : (int) c.storedShift);
        EXPECT_EQ (processor.getStepLevel (2, 5), c.storedLevel.isVoid() ? 1.0f : (float) (double) c.storedLevel);
    }
}

TEST_F (StepLocks, NoChildMeansNoLocksAndClearingDoesNotMakeOne)
{
    ASSERT_FALSE (locks().isValid());
    EXPECT_EQ (processor.getStepRatio (1, 3), 0);
    EXPECT_EQ (processor.getStepLevel (1, 3), 1.0f);

    processor.clearStepLocks (-1);
    processor.clearStepLocks (0);
    EXPECT_FALSE (locks().isValid());

    // The child's creation is not an undoable step.
    processor.undoManager.beginNewTransaction ("LOCK");
    // A level of 1.0 stores nothing, so a0r is the only property; the undo takes it away and
    // leaves an empty child.
    processor.setStepLock (0, 0, 2, 1.0f);
    ASSERT_TRUE (locks().isValid());
    EXPECT_EQ (locks().getParent(), processor.apvts.state);
    processor.undoManager.undo();
    EXPECT_TRUE (locks().isValid());
    EXPECT_EQ (locks().getNumProperties(), 0);
}

TEST_F (StepLocks, ClearingTakesOneLineOrAll)
{
    for (int line = 0; line < numLines; ++line)
        for (int step : { 0, 17, 31 })
            processor.setStepLock (line, step, line + 1, 0.5f);

    processor.clearStepLocks (6); // no such line
    EXPECT_EQ (locks().getNumProperties(), numLines * 3 * 2);

    processor.clearStepLocks (1);
    EXPECT_EQ (processor.getStepRatio (1, 17), 0);
    EXPECT_EQ (processor.getStepLevel (1, 31), 1.0f);
    EXPECT_EQ (processor.getStepRatio (2, 17), 3);
    EXPECT_EQ (locks().getNumProperties(), (numLines - 1) * 3 * 2);

    processor.clearStepLocks (-1);
    EXPECT_EQ (locks().getNumProperties(), 0);
}

TEST_F (StepLocks, ReadingDoesNotClampButThePushMakesStoredValuesSafe)
{
    // As a restored state may hold them.
    juce::ValueTree tree ("LOCKS");
    tree.setProperty ("b3r", 30, nullptr);
    tree.setProperty ("b4r", 1.0e12, nullptr); // beyond what an int holds
    tree.setProperty ("b5r", -40, nullptr);
    tree.setProperty ("d0v", std::numeric_limits<double>::quiet_NaN(), nullptr);
    tree.setProperty ("d1v", std::numeric_limits<double>::infinity(), nullptr);
    tree.setProperty ("d2v", -3.0, nullptr);
    tree.setProperty ("d3v", 7.5, nullptr);
    tree.setProperty ("d4v", 0.4, nullptr);
    processor.apvts.state.appendChild (tree, nullptr);

    EXPECT_EQ (processor.getStepRatio (1, 3), 30);
    EXPECT_EQ (processor.getStepRatio (1, 5), -40);
    EXPECT_EQ (processor.getStepLevel (3, 2), -3.0f);
    EXPECT_EQ (processor.getStepLevel (3, 3), 7.5f);
    EXPECT_TRUE (std::isnan (processor.getStepLevel (3, 0)));

    processor.pushStepLocks();
    EXPECT_EQ (processor.engine.stepRatio[1][3].load(), 30); // within reach of the places: as stored
    // 1.0e12 is cut to 64, while 30 and -40 pass although setStepLock would have held them to 12
    // and -12.
    EXPECT_EQ (processor.engine.stepRatio[1][4].load(), 64);
    EXPECT_EQ (processor.engine.stepRatio[1][5].load(), -40);
    EXPECT_EQ (processor.engine.stepLevel[3][0].load(), 1.0f); // not a number: no lock
    EXPECT_EQ (processor.engine.stepLevel[3][1].load(), 1.0f);
    EXPECT_EQ (processor.engine.stepLevel[3][2].load(), 0.0f);
    EXPECT_EQ (processor.engine.stepLevel[3][3].load(), 1.0f);
    EXPECT_EQ (processor.engine.stepLevel[3][4].load(), 0.4f);
    EXPECT_EQ (processor.engine.stepRatio[0][0].load(), 0);
    EXPECT_EQ (processor.engine.stepLevel[5][31].load(), 1.0f);
}

TEST_F (StepLocks, EngineFollowsTheTreeAfterAPushAndAfterUndo)
{
    processor.pushStepLocks();
    expectEngineMatchesTree();

    // Both locks share one transaction, so a single undo removes both; the removal below has its
    // own and is undone first.
    processor.undoManager.beginNewTransaction ("DRAG");
    processor.setStepLock (0, 4, 5, 0.7f);
    processor.setStepLock (3, 31, -7, 0.2f);
    processor.pushStepLocks();
    expectEngineMatchesTree();
    EXPECT_EQ (processor.engine.stepRatio[3][31].load(), -7);
    EXPECT_FLOAT_EQ (processor.engine.stepLevel[0][4].load(), 0.7f);

    processor.undoManager.beginNewTransaction ("DRAG");
    processor.setStepLock (0, 4, 0, 1.0f); // a double-click removes both
    processor.pushStepLocks();
    EXPECT_EQ (processor.engine.stepRatio[0][4].load(), 0);
    EXPECT_EQ (processor.engine.stepLevel[0][4].load(), 1.0f);

    ASSERT_TRUE (processor.undoManager.undo());
    // timerCallback is public in juce::Timer, so the cast lets the test call it by hand; the test
    // runs no message loop to fire the timer.
    static_cast<juce::Timer&> (processor).timerCallback(); // the next tick carries the restored locks to the engine
    expectEngineMatchesTree();
    EXPECT_EQ (processor.engine.stepRatio[0][4].load(), 5);

    ASSERT_TRUE (processor.undoManager.undo());
    processor.pushStepLocks();
    expectEngineMatchesTree();
    EXPECT_EQ (processor.engine.stepRatio[3][31].load(), 0);
    EXPECT_EQ (processor.engine.stepLevel[3][31].load(), 1.0f);

    ASSERT_TRUE (processor.undoManager.redo());
    processor.pushStepLocks();
    expectEngineMatchesTree();
    EXPECT_EQ (processor.engine.stepRatio[3][31].load(), -7);
}
