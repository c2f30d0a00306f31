/*
 * Draws two views of a live processor into off-screen images and compares single pixels with the
 * colours expected there; the lattice's static functions are also asked directly for marks,
 * labels, colours and descriptions. The fixture puts parameters and skin in a known state, then a
 * test changes parameters, meters or pushed values, renders again and compares with the earlier
 * picture. No audio is run, so the tests write the engine's meters themselves.
 */
#include "ui/kit/Lattice.h"
#include "ui/kit/MoveView.h"

#include "processor/VornSarvelProcessor.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include "TempHome.h"
#include "WidgetPaint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vorn::sarvel;
using vorn::test::sameColour;

namespace
{

// Members are built in the order they are declared and destroyed in reverse. The temporary home
// and JUCE therefore exist before the processor and outlive it, and the views, made from the
// processor, must stay below it.
class FieldViews : public ::testing::Test
{
protected:
    FieldViews()
    {
        savedSkin = currentSkin();
        currentSkin() = Skin::VORN;
        lattice.setSize (952, 174); // as on the FIELD page
        move.setSize (248, 94);     // the MOVE panels' side view
        for (int line = 0; line < numLines; ++line)
            set (lineIndex (line, LineParam::on), 0.0f);
        set (P::sub_on, 0.0f);
        set (P::ratio_set, 0.0f); // HARMONIC
        set (P::spread, 0.0f);
    }
    ~FieldViews() override { currentSkin() = savedSkin; }

    // Takes the value in the parameter's own units; the host call wants 0 to 1, hence the
    // conversion.
    void set (int index, float value)
    {
        auto* p = processor.params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    static juce::Image render (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        // The image starts transparent, so the panel colour goes down first and translucent
        // strokes blend over a known ground.
        g.fillAll (getPalette (currentSkin()).panel);
        c.paintEntireComponent (g, false);
        return image;
    }

    const Palette& palette() const { return getPalette (currentSkin()); }

    Skin savedSkin{};
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    LookAndFeel lookAndFeel;
    VornSarvelProcessor processor;
    ui::Lattice lattice{ processor };
    ui::MoveView move{ processor, 0 };
};

} // namespace

TEST_F (FieldViews, RatioMarksStopBeforeTheFirstAboveTwentyKilohertz)
{
    struct Case
    {
        float rootHz;
        int marks;
    };
    // Two limits meet here: 1000 Hz has 20 multiples up to 20 kHz but stops at 16 marks, while
    // 5000 Hz stops at the fourth. 4 x 5000 and 16 x 1250 are exactly 20000 and still count.
    for (const auto& c : { Case{ 1000.0f, 16 }, Case{ 5000.0f, 4 }, Case{ 1250.0f, 16 }, Case{ 21000.0f, 0 } })
    {
        SCOPED_TRACE (c.rootHz);
        EXPECT_EQ (ui::Lattice::ratioMarks (0, 0.0f, c.rootHz, 952).count, c.marks);
    }
}

TEST_F (FieldViews, SpreadBendsThePlacesByAPower)
{
    struct Case
    {
        float spread;
        double power;
    };
    // The powers follow 1 + spread / 2 with the spread held to -1..1, so 3 gives the same 1.5 as
    // 1. Place 3 over 100 Hz then lies at 519.6 Hz for 1.5 and at 173.2 Hz for 0.5.
    for (const auto& c : { Case{ 1.0f, 1.5 }, Case{ -1.0f, 0.5 }, Case{ 3.0f, 1.5 }, Case{ 0.0f, 1.0 } })
    {
        SCOPED_TRACE (c.spread);
        const auto marks = ui::Lattice::ratioMarks (0, c.spread, 100.0f, 952);
        ASSERT_GE (marks.count, 3);
        EXPECT_EQ (marks.marks[2].place, 3);
        EXPECT_FLOAT_EQ (marks.marks[2].x, ui::Lattice::xOf (std::pow (3.0, c.power) * 100.0, 952));
    }
}

TEST_F (FieldViews, LabelsCloserThanThirtyPixelsOnTheirRowAreLeftOut)
{
    // HARMONIC over 1 kHz: place 10 lies 28 px after place 8, place 11 25 px after 9; 12 and 13 have room.
    const auto marks = ui::Lattice::ratioMarks (0, 0.0f, 1000.0f, 952);
    const auto& m = marks.marks;
    ASSERT_EQ (marks.count, 16);
    EXPECT_NEAR (m[9].x - m[7].x, 28.3f, 0.1f);
    EXPECT_NEAR (m[10].x - m[8].x, 25.4f, 0.1f);
    // The distance counts from the last label kept on the row. Place 12 is even nearer to 10 than
    // 10 is to 8, yet it is labelled, because 10 was left out and 8 is its neighbour.
    for (int place : { 1, 2, 3, 8, 9, 12, 13, 16 })
        EXPECT_TRUE (m[(size_t) place - 1].labelled) << place;
    for (int place : { 10, 11, 14, 15 })
        EXPECT_FALSE (m[(size_t) place - 1].labelled) << place;
    EXPECT_EQ (m[0].rowY, 73.0f);
    EXPECT_EQ (m[1].rowY, 60.0f);
}

TEST_F (FieldViews, TheLatticeDrawsItsMarksAndTheLitLines)
{
    // Without marks (the ROOT above 20 kHz) as the ground the marks lie on.
    processor.engine.meters.rootHz.store (30000.0f);
    const auto bare = render (lattice);
    processor.engine.meters.rootHz.store (1000.0f);
    const auto marked = render (lattice);
    const int x3k = (int) ui::Lattice::xOf (3000.0, 952);
    // 0x2E of 255 is about 18 % accent, laid over the same pixel of the bare picture, so the check
    // holds whatever the ground looks like there.
    EXPECT_TRUE (sameColour (marked.getPixelAt (x3k, 110), bare.getPixelAt (x3k, 110).overlaidWith (
                                                               palette().accent.withAlpha ((juce::uint8) 0x2E))));

    // Line B at full envelope: its bar in accent from y 108 down.
    set (lineIndex (1, LineParam::on), 1.0f);
    processor.engine.meters.lines[1].hz.store (440.0f);
    processor.engine.meters.lines[1].envelope.store (1.0f);
    const auto lit = render (lattice);
    const int x440 = (int) ui::Lattice::xOf (440.0, 952);
    EXPECT_TRUE (sameColour (lit.getPixelAt (x440, 120), palette().accent));
    EXPECT_TRUE (sameColour (lit.getPixelAt (x440, 104), marked.getPixelAt (x440, 104)));

    // Line E's top (y 150) lies below the baseline (y 140): no bar, but its letter still marks where it sounds.
    set (lineIndex (4, LineParam::on), 1.0f);
    processor.engine.meters.lines[4].hz.store (2000.0f);
    processor.engine.meters.lines[4].envelope.store (1.0f);
    const auto withE = render (lattice);
    const int x2k = (int) ui::Lattice::xOf (2000.0, 952);
    EXPECT_TRUE (sameColour (withE.getPixelAt (x2k, 139), lit.getPixelAt (x2k, 139))); // no bar
    // Changed pixels are counted in a box beside the line's place instead of comparing a glyph, so
    // the font's exact shape does not matter.
    const auto letter = juce::Rectangle<int> (x2k + 4, 148, 30, 12);
    int changed = 0;
    for (int y = letter.getY(); y < letter.getBottom(); ++y)
        for (int x = letter.getX(); x < letter.getRight(); ++x)
            changed += withE.getPixelAt (x, y) != lit.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (changed, 4);
}

TEST_F (FieldViews, GridLabelsStayLegible)
{
    for (int skin = 0; skin < 4; ++skin)
    {
        SCOPED_TRACE (skin);
        const auto& p = getPalette ((Skin) skin);
        const auto mixed = p.dim.withAlpha (1.0f).interpolatedWith (p.panel, 0.35f);
        const auto c = ui::Lattice::gridTextColour (p);
        EXPECT_GE (vorn::legible::contrast (c, p.panel), 3.0f);
        // The plain mix, 35 % of the way from dim to panel, must be used untouched where it
        // already reaches a contrast of 3; where it falls short, only the minimum is required.
        if (vorn::legible::contrast (mixed, p.panel) >= 3.0f)
            EXPECT_EQ (c, mixed);
    }
}

TEST_F (FieldViews, EachRatioSetIsDescribed)
{
    juce::StringArray seen;
    for (int set = 0; set <= 10; ++set)
        seen.addIfNotAlreadyThere (ui::Lattice::describe (set));
    // Duplicates are dropped on the way in, so 11 entries for the sets 0 to 10 mean that no two
    // share a text.
    EXPECT_EQ (seen.size(), 11);
    EXPECT_FALSE (seen.contains (""));
    EXPECT_TRUE (ui::Lattice::describe (11).isEmpty());
    EXPECT_TRUE (ui::Lattice::describe (-1).isEmpty());
}

TEST_F (FieldViews, TheMoveTraceRunsFromOldestToNewest)
{
    // 248 x 94: the field is 244 x 86, the trace 232 x 74 about y 47.
    const auto field = [this]
    {
        juce::Image image (juce::Image::ARGB, 248, 94, true);
        juce::Graphics g (image);
        g.fillAll (palette().panel);
        LookAndFeel::drawField (g, { 2.0f, 4.0f, 244.0f, 86.0f }, false);
        return image;
    }();

    const auto never = render (move);
    EXPECT_FALSE (sameColour (never.getPixelAt (100, 46), field.getPixelAt (100, 46))); // the trace
    EXPECT_TRUE (sameColour (never.getPixelAt (100, 47), palette().line));              // the centre line over it
    EXPECT_TRUE (sameColour (never.getPixelAt (100, 40), field.getPixelAt (100, 40)));
    EXPECT_TRUE (sameColour (never.getPixelAt (100, 14), field.getPixelAt (100, 14)));

    // 1.0 for the older half, then 0: high at the left, on the centre line at the right.
    for (int i = 0; i < ui::MoveView::length; ++i)
        move.push (i < 80 ? 1.0f : 0.0f);
    // Exactly `length` pushes bring the write place back to 0, so the two pushes at the end of
    // this test land in history[0] and history[1].
    EXPECT_EQ (move.position, 0);
    const auto fed = render (move);
    const float top = 47.0f - 0.45f * 74.0f; // 13.7: the 1.4 px stroke covers row 13 whole
    EXPECT_TRUE (sameColour (fed.getPixelAt (50, (int) top), palette().accent));
    EXPECT_TRUE (sameColour (fed.getPixelAt (50, 46), field.getPixelAt (50, 46)));
    EXPECT_TRUE (sameColour (fed.getPixelAt (200, (int) top), field.getPixelAt (200, (int) top)));
    EXPECT_FALSE (sameColour (fed.getPixelAt (200, 46), field.getPixelAt (200, 46)));

    // Values beyond -1..1 (or not numbers) are held to the trace's range.
    move.push (7.0f);
    move.push (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (move.history[0], 1.0f);
    EXPECT_EQ (move.history[1], 0.0f);
}
