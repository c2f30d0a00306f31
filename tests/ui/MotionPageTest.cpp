/*
 * Checks a page of the editor against fixed pixel positions, titles and parameter ranges, then its
 * behaviour: clicks that zero an amount, traces fed by the engine's meters, and how little an idle
 * refresh repaints. The rig places the page at 952 by 552. Parameters are set through the
 * processor as a host would see them, and the tests call refresh themselves, since the page takes
 * over new values there.
 */
#include "ui/editor/pages/MotionPage.h"

#include "catalogue/SarvelTexts.h"

#include "PageRig.h"

using namespace vorn::sarvel;

namespace
{

using MotionPageTest = PageRig<ui::MotionPage>;

// Builds a click by hand at 80% of the width and half the height, which is (288, 13) on a 360 by
// 26 slider. The same component is both target and origin, so the position needs no conversion.
juce::MouseEvent clickOn (juce::Component& c, juce::ModifierKeys mods, int clicks)
{
    const juce::Point<float> at (c.getWidth() * 0.8f, c.getHeight() / 2.0f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), clicks, false);
}

} // namespace

TEST_F (MotionPageTest, EverythingTakesItsPlace)
{
    // The parts fill the page with gaps of 8: 472 + 8 + 472 = 952 across, and 150 + 8 + 302 + 8 +
    // 84 = 552 down.
    EXPECT_EQ (page.move1->getBounds(), juce::Rectangle<int> (0, 0, 472, 150));
    EXPECT_EQ (page.move2->getBounds(), juce::Rectangle<int> (480, 0, 472, 150));
    EXPECT_EQ (page.stir->getBounds(), juce::Rectangle<int> (0, 468, 952, 84));
    EXPECT_EQ (page.matrixPanel(), juce::Rectangle<int> (0, 158, 952, 302));
    for (int k = 0; k < 6; ++k)
    {
        SCOPED_TRACE (k);
        const auto& slot = page.slots[(size_t) k];
        // Rows are 26 high and 36 apart. The last starts at 223 + 180 = 403 and ends at 429,
        // inside the matrix panel, which ends at 460.
        EXPECT_EQ (slot.source->getBounds(), juce::Rectangle<int> (16, 223 + 36 * k, 150, 26));
        EXPECT_EQ (slot.target->getBounds(), juce::Rectangle<int> (176, 223 + 36 * k, 200, 26));
        EXPECT_EQ (slot.amount.getBounds(), juce::Rectangle<int> (396, 223 + 36 * k, 360, 26));
        EXPECT_EQ (slot.amount.getParentComponent(), &page);
    }
    for (int m = 0; m < 2; ++m)
    {
        auto& view = page.views[(size_t) m];
        EXPECT_EQ (view.which, m);
        EXPECT_EQ (view.getParentComponent(), m == 0 ? page.move1 : page.move2);
        // Both views have the same numbers because bounds are relative to the parent, and each
        // view lies in its own Section.
        EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (14, 48, 248, 94));
    }
}

TEST_F (MotionPageTest, SectionsCarryTheirTitlesAndNumbers)
{
    EXPECT_EQ (page.move1->title, "MOVE 1");
    EXPECT_EQ (page.move2->title, "MOVE 2");
    EXPECT_EQ (page.stir->title, "STIR");
    EXPECT_EQ (page.move1->panelNumber, 1);
    EXPECT_EQ (page.move2->panelNumber, 2);
    EXPECT_EQ (page.stir->panelNumber, 4);
    EXPECT_EQ (page.rates[1]->paramIndex, P::move2_rate);

    // Header controls are held by a base type, so a changed order or type gives a null here and
    // the asserts stop the test before it is used. Y comes before X.
    auto* y = dynamic_cast<ui::Chip*> (page.stir->headerControls[0].get());
    auto* x = dynamic_cast<ui::Chip*> (page.stir->headerControls[1].get());
    ASSERT_NE (y, nullptr);
    ASSERT_NE (x, nullptr);
    EXPECT_EQ (y->textOf (2), "Y  " + surfaceTargets[2]);
    EXPECT_EQ (x->textOf (0), "X  " + surfaceTargets[0]);
    page.refresh();
    EXPECT_EQ (page.stir->noteText, "DRAG ACROSS THE POOL: LEFT / RIGHT MOVES X, DOWN / UP MOVES Y. LET GO AND IT "
                                    "STAYS; UNDO TAKES IT BACK");
}

TEST_F (MotionPageTest, EverySettingOfThePageHasAControl)
{
    // The found list is sorted, so it equals the range only if no setting between the two ends is
    // missing and none from elsewhere is present.
    EXPECT_EQ (paramsOnPage(), range (P::move1_wave, P::stir_y));
    auto& slot = page.slots[4];
    EXPECT_EQ ((int) slot.amount.getProperties()["midiTarget"], P::mat5_amt);
    EXPECT_EQ (slot.amount.getTooltip(), getHelp (P::mat5_amt));
    EXPECT_EQ (slot.amount.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (slot.amount.getTextBoxPosition(), juce::Slider::NoTextBox);
}

TEST_F (MotionPageTest, ADoubleClickOrAnAltClickZeroesAnAmount)
{
    struct Case
    {
        const char* what;
        juce::ModifierKeys mods;
        int clicks;
    };
    const Case cases[] = {
        { "double-click", {}, 2 },
        { "alt-click", juce::ModifierKeys (juce::ModifierKeys::altModifier), 1 },
    };
    auto& slot = page.slots[2];
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Set again for each case, because the case before has left the amount at zero.
        set (P::mat3_amt, 0.6f);
        ASSERT_NEAR (slot.amount.getValue(), 0.6, 1e-6);
        const auto e = clickOn (slot.amount, c.mods, c.clicks);
        // The order JUCE uses for the second press of a double-click: down, double-click, up. The
        // value is read after the release, so neither the press at 80% nor the release may leave
        // its own value behind.
        slot.amount.mouseDown (e);
        if (c.clicks == 2)
            slot.amount.mouseDoubleClick (e);
        slot.amount.mouseUp (e);
        EXPECT_EQ (value (P::mat3_amt), 0.0f);
    }
}

TEST_F (MotionPageTest, TracesFollowTheModulatorsAndSyncDimsRate)
{
    processor.engine.meters.move1.store (0.5f);
    processor.engine.meters.move2.store (-0.25f);
    set (P::move1_sync, 1.0f);
    set (P::move2_sync, 0.0f);
    // One refresh copies each meter into the first place of its view's history and moves the
    // position on from 0 to 1.
    page.refresh();
    EXPECT_EQ (page.views[0].history[0], 0.5f);
    EXPECT_EQ (page.views[1].history[0], -0.25f);
    EXPECT_EQ (page.views[0].position, 1);
    // JUCE keeps alpha as a byte, so 0.75 reads back as 191 / 255 = 0.749; hence the tolerance.
    EXPECT_NEAR (page.rates[0]->getAlpha(), 0.75f, 0.01f);
    EXPECT_NEAR (page.rates[1]->getAlpha(), 1.0f, 0.01f);

    // The two are swapped to show that the dimming is taken off again as well as put on.
    set (P::move1_sync, 0.0f);
    set (P::move2_sync, 1.0f);
    page.refresh();
    EXPECT_NEAR (page.rates[0]->getAlpha(), 1.0f, 0.01f);
    EXPECT_NEAR (page.rates[1]->getAlpha(), 0.75f, 0.01f);
}

TEST_F (MotionPageTest, AnIdleRefreshRepaintsOnlyTheTraces)
{
    // The first refresh settles everything that depends on the settings, so the ones counted below
    // find only the traces to update.
    page.refresh();
    auto probes = pagerig::probe ({ page.move1, page.move2, page.stir });
    // The probes answer true, so JUCE passes each repaint on to the parent, and this one sees the
    // same areas in page coordinates.
    auto pageProbe = pagerig::probe ({ &page });

    for (int tick = 0; tick < 50; ++tick)
        page.refresh();

    const auto view = page.views[0].getBounds();
    for (size_t i = 0; i < 2; ++i)
    {
        // Exactly one repaint for each of the 50 ticks, and of the view's own bounds, not the
        // whole Section.
        EXPECT_EQ (probes[i]->areas.size(), 50u);
        for (const auto& area : probes[i]->areas)
            EXPECT_EQ (area, view);
    }
    EXPECT_TRUE (probes[2]->areas.empty());
    // Moved by the position of the Section: the view at x 14 inside move2 is at 14 + 480 = 494 on
    // the page.
    for (const auto& area : pageProbe[0]->areas)
        EXPECT_TRUE (area == view + page.move1->getPosition() || area == view + page.move2->getPosition())
            << area.toString();
}
