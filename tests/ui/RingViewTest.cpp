#include "ui/kit/RingView.h"

#include "processor/VornSarvelProcessor.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include "TempHome.h"
#include "WidgetPaint.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn::sarvel;

namespace
{

// One step per channel at most, tighter than the widget tests' default.
::testing::AssertionResult sameColour (juce::Colour actual, juce::Colour expected, int tolerance = 1)
{
    return vorn::test::sameColour (actual, expected, tolerance);
}

class Ring : public ::testing::Test
{
protected:
    Ring()
    {
        currentSkin() = static_cast<Skin> (3);
        ring.setSize (118, 110); // the TIME panel's side view
        set (LineParam::play, (float) playEuclid);
        set (LineParam::steps, 8.0f);
        set (LineParam::pulses, 3.0f);
        set (LineParam::rotate, 0.0f);
        set (LineParam::rate, 10.0f); // 1/4: a beat per step
        processor.engine.meters.beatPosition.store (0.0);
    }

    void set (int offset, float value)
    {
        auto* p = processor.params[(size_t) lineIndex (0, offset)];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // Paints without a window. The panel colour goes down first, because the tests take a pixel of
    // that colour to mean that nothing was drawn there.
    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, ring.getWidth(), ring.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (palette().panel);
        ring.paintEntireComponent (g, false);
        return image;
    }

    juce::Colour at (const juce::Image& image, juce::Point<float> p) const
    {
        return image.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y));
    }

    const Palette& palette() const { return getPalette (currentSkin()); }

    // downAt carries where the button went down, so the drag distance is at minus downAt, and the
    // last argument marks the event as a drag when the two differ.
    juce::MouseEvent event (juce::Point<float> at, juce::Point<float> downAt, juce::ModifierKeys mods = {},
                            int clicks = 1)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &ring, &ring, juce::Time::getCurrentTime(), downAt, juce::Time::getCurrentTime(),
                                 clicks, at != downAt);
    }

    void press (juce::Point<float> at) { ring.mouseDown (event (at, at)); }
    void drag (juce::Point<float> from, float dy, bool shift)
    {
        ring.mouseDrag (event (from.translated (0.0f, dy), from,
                               shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys()));
    }

    // The order matters: members are built from top to bottom and destroyed in reverse, so the
    // ring goes before the processor it was given.
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
    ui::RingView ring{ processor, 0 };
};

} // namespace

// Reads the colour at a step's centre and its size from a point 3 px to the side, which lies
// inside an 8 px dot (radius 4) and outside a 4 px one (radius 2). Rotation moves hits later: 0,
// 3, 6 turned by 1 become 1, 4, 7. Twelve pulses in 8 steps count as 8, which also makes the
// current step a hit.
TEST_F (Ring, HitsFollowPulsesAndRotation)
{
    struct Case
    {
        int pulses, rotate;
        std::vector<int> hits;
        const char* count;
    };
    const Case cases[] = {
        { 3, 0, { 0, 3, 6 }, "3 / 8" },
        { 3, 1, { 1, 4, 7 }, "3 / 8" },
        { 0, 0, {}, "0 / 8" },
        { 12, 0, { 0, 1, 2, 3, 4, 5, 6, 7 }, "8 / 8" },
    };

    // The current step is 5: away from the hits of the first two rows.
    processor.engine.meters.beatPosition.store (5.01);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.count);
        set (LineParam::pulses, (float) c.pulses);
        set (LineParam::rotate, (float) c.rotate);
        const auto image = render();

        for (int i = 0; i < 8; ++i)
        {
            SCOPED_TRACE (i);
            const bool hit = std::find (c.hits.begin(), c.hits.end(), i) != c.hits.end();
            const auto expected = hit ? (i == 5 ? palette().text : palette().accent)
                                      : (i == 5 ? palette().dim : palette().line.brighter (0.3f));
            EXPECT_TRUE (sameColour (at (image, ring.stepCentre (i)), expected));
            // A full-level hit is 8 px wide, a rest 4 px.
            EXPECT_EQ (at (image, ring.stepCentre (i).translated (3.0f, 0.0f)) != palette().panel, hit);
        }

        // The count, drawn as the ring draws it.
        juce::Image expected (juce::Image::ARGB, ring.getWidth(), ring.getHeight(), true);
        {
            juce::Graphics g (expected);
            g.fillAll (palette().panel);
            g.setColour (vorn::legible::reach (palette().dim, palette().panel, 5.0f));
            g.setFont (LookAndFeel::font (11.0f));
            g.drawText (c.count, juce::Rectangle<float> (59.0f - 30.0f, 55.0f - 8.0f, 60.0f, 16.0f),
                        juce::Justification::centred, false);
        }
        for (int y = 47; y < 63; ++y)
            for (int x = 35; x < 84; ++x)
                ASSERT_EQ (image.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << ", " << y;
    }
}

// The step is the beat position over the beats per step, rounded down and wrapped into 0 to 7: 30
// beats give 30 - 24 = 6, -1 gives 7, and 3 beats at two per step give 1.5, so 1. The 1.0e12 row
// is beyond a 32-bit int and, as a multiple of 8, must land on 0.
TEST_F (Ring, CurrentStepFollowsTheBeatClock)
{
    struct Case
    {
        double beats;
        int rate;
        int step;
    };
    const Case cases[] = {
        { 0.0, 10, 0 },  { 3.5, 10, 3 }, { 8.0 * 3 + 6.0, 10, 6 }, // 1/4: a beat per step
        { -1.0, 10, 7 }, { 3.0, 12, 1 }, { 1.0e12, 10, 0 },        // 1/2: two beats per step
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.beats);
        ASSERT_DOUBLE_EQ (syncBeats[10], 1.0);
        ASSERT_DOUBLE_EQ (syncBeats[12], 2.0);
        set (LineParam::rate, (float) c.rate);
        set (LineParam::pulses, 8.0f); // every step a hit: the current one alone is drawn in text
        processor.engine.meters.beatPosition.store (c.beats);
        const auto image = render();
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE (sameColour (at (image, ring.stepCentre (i)), i == c.step ? palette().text : palette().accent))
                << "step " << i;
    }
}

// Ten pixels make one unit of shift, with halves going to the even number: 25 px is 2.5 and gives
// 2, 35 px is 3.5 and gives 4. A drag of 200 px would give 20 and stops at 12. With the shift key
// the level moves instead, 120 px for its full range: 1 - 60 / 120 = 0.5.
TEST_F (Ring, DragsLockTheStepFromItsValuesAtThePress)
{
    struct Case
    {
        float dy; // px, downward
        bool shift;
        int shiftAfter;
        float levelAfter;
    };
    const Case cases[] = {
        { -25.0f, false, 2, 1.0f },   { -30.0f, false, 3, 1.0f }, { -35.0f, false, 4, 1.0f },
        { -200.0f, false, 12, 1.0f }, { 45.0f, false, -4, 1.0f }, { 60.0f, true, 0, 0.5f },
        { 200.0f, true, 0, 0.0f },
    };
    const auto step = ring.stepCentre (3);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dy);
        processor.clearStepLocks (0);
        press (step);
        EXPECT_TRUE ((bool) ring.getProperties()[ui::RingView::namedPress]);
        drag (step, c.dy / 2.0f, ! c.shift); // the other value first: each drag starts again from the press
        // In the row of 60 px with the shift key, the drag before this one sets a shift of -3,
        // which this one must bring back to 0.
        drag (step, c.dy, c.shift);
        EXPECT_EQ (processor.getStepRatio (0, 3), c.shiftAfter);
        EXPECT_FLOAT_EQ (processor.getStepLevel (0, 3), c.levelAfter);
        EXPECT_EQ (processor.undoManager.getUndoDescription(), "LOCK  A STEP 4");
    }
}

TEST_F (Ring, APressAwayFromEveryStepChangesNothing)
{
    // A named transaction holding a known lock is the yardstick: a new transaction would change
    // the description, and a further write in this one would change the action count.
    processor.undoManager.beginNewTransaction ("BEFORE");
    processor.setStepLock (0, 0, 1, 1.0f);
    const int before = processor.undoManager.getNumActionsInCurrentTransaction();

    // 15 px inward from step 0, the nearest step.
    const auto away = ring.stepCentre (0).translated (0.0f, 15.0f);
    press (away);
    EXPECT_FALSE ((bool) ring.getProperties()[ui::RingView::namedPress]);
    drag (away, -100.0f, false);
    ring.mouseDoubleClick (event (away, away, {}, 2));
    EXPECT_EQ (processor.getStepRatio (0, 0), 1);
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), before);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "BEFORE");

    // Outside EUCLID a press on a step picks nothing either.
    set (LineParam::play, (float) playDrone);
    press (ring.stepCentre (3));
    drag (ring.stepCentre (3), -50.0f, false);
    EXPECT_EQ (processor.getStepRatio (0, 3), 0);
}

TEST_F (Ring, DoubleClickLetsBothLocksGoInOneStep)
{
    processor.undoManager.beginNewTransaction ("SET");
    processor.setStepLock (0, 3, 5, 0.5f);
    // Closes SET, so that the unlock cannot join it and one undo takes back the unlock alone.
    processor.undoManager.beginNewTransaction();

    const auto step = ring.stepCentre (3);
    press (step);
    ring.mouseDoubleClick (event (step, step, {}, 2));
    EXPECT_EQ (processor.getStepRatio (0, 3), 0);
    EXPECT_FLOAT_EQ (processor.getStepLevel (0, 3), 1.0f);
    EXPECT_EQ (processor.undoManager.getUndoDescription(), "UNLOCK  A STEP 4");

    processor.undoManager.undo();
    EXPECT_EQ (processor.getStepRatio (0, 3), 5);
    EXPECT_FLOAT_EQ (processor.getStepLevel (0, 3), 0.5f);
}

// Half level lies midway between a rest's 4 px and a full hit's 8 px, so 3.5 px from the centre is
// just outside the dot. The beat stands at 0, which makes step 0 the current one and leaves step 3
// in accent.
TEST_F (Ring, LockedStepsAreRingedAndTheirShiftWritten)
{
    processor.setStepLock (0, 3, 0, 0.5f); // a hit at half level: 6 px
    const auto image = render();
    const auto centre = ring.stepCentre (3);
    EXPECT_TRUE (sameColour (at (image, centre), palette().accent));
    EXPECT_TRUE (sameColour (at (image, centre.translated (3.5f, 0.0f)), palette().panel));
    // The 12 px ring round it.
    EXPECT_NE (at (image, centre.translated (6.0f, 0.0f)), palette().panel);
}

// DRONE glows unless hushed, and a held key does not lift the hush. KEYS glows while a key is
// held; FOLLOW does not glow for one. The glow is accent at alpha 0x2E, 46 of 255, over the panel,
// and the circle is drawn with or without it.
TEST_F (Ring, OtherModesGlowWhileTheLineSounds)
{
    struct Case
    {
        int play;
        bool hushed;
        int held;
        bool glow;
    };
    const Case cases[] = {
        { playDrone, false, 0, true }, { playDrone, true, 0, false }, { playDrone, true, 1, false },
        { playKeys, false, 1, true },  { playKeys, false, 0, false }, { playFollow, false, 1, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.play * 100 + c.hushed * 10 + c.held);
        set (LineParam::play, (float) c.play);
        processor.engine.meters.hushed.store (c.hushed);
        processor.engine.meters.heldKeys.store (c.held);
        const auto image = render();
        // Inside the ring, below the word.
        const auto inside = image.getPixelAt (59, 55 + 20);
        EXPECT_TRUE (
            sameColour (inside, c.glow ? palette().panel.overlaidWith (palette().accent.withAlpha ((juce::uint8) 0x2E))
                                       : palette().panel));
        // The circle itself, at the top.
        EXPECT_NE (image.getPixelAt (59, 55 - 31), palette().panel);
    }
}
