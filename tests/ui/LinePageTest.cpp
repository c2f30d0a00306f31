#include "ui/editor/pages/LinePage.h"

#include "catalogue/SarvelTexts.h"
#include "processor/VornSarvelProcessor.h"
#include "ui/kit/LineStrip.h"
#include "ui/kit/Skins.h"

#include "PageRig.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace vorn::sarvel;

namespace
{

// Members are built in the order they are declared and destroyed in reverse: JUCE is initialised
// before the processor and the page exist, and the page goes before the processor it was built
// from.
class LinePageTest : public ::testing::Test
{
protected:
    LinePageTest()
    {
        // The constructor body runs after the page member is built, so the page is created under
        // whatever skin was current before and laid out under this one. The skin is shared state
        // that outlives a test; setting it here keeps an earlier test's choice out.
        currentSkin() = static_cast<Skin> (3);
        // The expected bounds depend on the 952 x 552 size. The 24, 64 origin doesn't show up in
        // them, as children are placed relative to the page.
        page.setBounds (24, 64, 952, 552);
    }

    // Takes the value in the parameter's own units; the host call wants 0 to 1, hence the
    // conversion. The round trip can shift a value slightly.
    void set (int index, float value)
    {
        auto* p = processor.params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    void setLine (int line, int offset, float value) { set (lineIndex (line, offset), value); }

    ui::LinePage::Panel& panel (int line) { return page.panels[(size_t) line]; }

    // The order matters: Case::which, the panel numbers 1 to 6 and the indexes 2 (shape) and 4
    // (time) in the repaint test count on it.
    std::vector<ui::Section*> sectionsOf (int line)
    {
        auto& p = panel (line);
        return { p.source, p.place, p.shape, p.filter, p.time, p.sends };
    }

    // Builds the event by hand with the page as its component, so positions are in page
    // coordinates. The default modifiers hold no button flag, which the page accepts as a plain
    // press.
    juce::MouseEvent press (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &page, &page, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1,
                                 false);
    }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
    ui::LinePage page{ processor };
};

using pagerig::RepaintProbe;

} // namespace

TEST_F (LinePageTest, PanelsTakeTheirPlaces)
{
    struct Case
    {
        const char* name;
        int which;
        juce::Rectangle<int> bounds;
    };
    // Gaps are 8 px and the panels reach the page's edges: 472 + 8 + 472 = 952 and 724 + 8 + 220 =
    // 952 across, 42 + 156 + 8 + 172 + 8 + 166 = 552 down.
    const Case cases[] = {
        { "SOURCE", 0, { 0, 42, 472, 156 } }, { "PLACE", 1, { 480, 42, 472, 156 } },
        { "SHAPE", 2, { 0, 206, 472, 172 } }, { "FILTER", 3, { 480, 206, 472, 172 } },
        { "TIME", 4, { 0, 386, 724, 166 } },  { "SENDS", 5, { 732, 386, 220, 166 } },
    };
    // Hidden lines are checked too: their sections need their places before their tab is picked.
    for (int line = 0; line < numLines; ++line)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " of line " + juce::String (line));
            EXPECT_EQ (sectionsOf (line)[(size_t) c.which]->getBounds(), c.bounds);
        }

    for (int i = 0; i < numLines; ++i)
        EXPECT_EQ (page.lamps[(size_t) i]->getBounds(), juce::Rectangle<int> (158 * i + 4, 6, 22, 22));

    setLine (0, LineParam::play, (float) playKeys);
    page.refresh();
    EXPECT_TRUE (panel (0).keys->isVisible());
    // These bounds are relative to the section that holds the view, not to the page.
    EXPECT_EQ (panel (0).keys->getBounds(), juce::Rectangle<int> (172, 73, 520, 70));
    EXPECT_EQ (panel (0).keys->getParentComponent(), panel (0).time);
    EXPECT_EQ (panel (0).ring->getBounds(), juce::Rectangle<int> (14, 48, 118, 110));
    EXPECT_EQ (panel (0).shapeView->getBounds(), juce::Rectangle<int> (14, 48, 158, 116));
}

TEST_F (LinePageTest, SectionsCarryTheirTitlesPartsAndNumbers)
{
    const char* titles[] = { "LINE C  SOURCE", "PLACE", "FILTER" };
    EXPECT_EQ (panel (2).source->title, titles[0]);
    // SOURCE carries the line's reset part and its on switch. PLACE has neither, which reads as an
    // empty string and -1.
    EXPECT_EQ (panel (2).source->resetPart, "LINE C");
    EXPECT_EQ (panel (2).source->onIndex, lineIndex (2, LineParam::on));
    EXPECT_EQ (panel (2).place->title, titles[1]);
    EXPECT_TRUE (panel (2).place->resetPart.isEmpty());
    EXPECT_EQ (panel (2).place->onIndex, -1);
    EXPECT_EQ (panel (2).filter->title, titles[2]);
    const auto sections = sectionsOf (2);
    for (size_t i = 0; i < sections.size(); ++i)
        EXPECT_EQ (sections[i]->panelNumber, (int) i + 1);
    EXPECT_EQ (panel (2).sends->knobs[2]->paramIndex, P::c_bowl_send);
    EXPECT_EQ (panel (2).followChip->textOf (4), "FOLLOWS E");
}

TEST_F (LinePageTest, TimeShowsTheControlsOfItsMode)
{
    struct Case
    {
        int play;
        bool steps, pulses, rotate, chance, rate, follow, keys;
    };
    // The columns steps to chance stand for knobs 0 to 3. The rows run in turn on one page, so a
    // control left over from the previous mode shows up as a mismatch.
    const Case cases[] = {
        { playDrone, false, false, false, false, false, false, false },
        { playKeys, false, false, false, false, false, false, true },
        { playEuclid, true, true, true, true, true, false, false },
        { playFollow, false, false, true, true, true, true, false },
    };
    page.showLine (1);
    auto& p = panel (1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.play);
        setLine (1, LineParam::play, (float) c.play);
        page.refresh();
        // isVisible() gives the component's own flag, whatever the state of its parents.
        EXPECT_EQ (p.time->knobs[0]->isVisible(), c.steps);
        EXPECT_EQ (p.time->knobs[1]->isVisible(), c.pulses);
        EXPECT_EQ (p.time->knobs[2]->isVisible(), c.rotate);
        EXPECT_EQ (p.time->knobs[3]->isVisible(), c.chance);
        EXPECT_EQ (p.rateChip->isVisible(), c.rate);
        EXPECT_EQ (p.followChip->isVisible(), c.follow);
        EXPECT_EQ (p.keys->isVisible(), c.keys);
        EXPECT_TRUE (p.ring->isVisible());
        // Hidden knobs leave no gap: the visible ones share the row right of the ring.
        int x = 138;
        // The row starts 6 px past the ring's right edge, 14 + 118 = 132. In FOLLOW, knobs 0 and 1
        // are hidden, so knob 2 must move up to 138.
        for (auto& knob : p.time->knobs)
            if (knob->isVisible())
            {
                EXPECT_EQ (knob->getX(), x);
                x = knob->getRight();
            }
    }
}

TEST_F (LinePageTest, DimsWhatHasNoEffect)
{
    struct Case
    {
        const char* what;
        bool lock;
        int source;
        bool twin;
        int filter;
        // 1.0 is full strength and 0.75 is dimmed. JUCE keeps alpha in 8 bits, so 0.75 reads back
        // as 191 / 255 = 0.749, which the 0.01 tolerance absorbs.
        float place, hz, twinPill, split, beat, filterKnobs;
    };
    // Lock swaps which knobs count: PLACE and OCTAVE dim while HZ lights up. SPLIT and BEAT need
    // the twin on and a source that can use it, here 0 or 3; with sources 1 and 5 the twin pill
    // itself dims although it is on.
    const Case cases[] = {
        { "plain sine", false, 0, false, 1, 1.0f, 0.75f, 1.0f, 0.75f, 0.75f, 1.0f },
        { "lock hz", true, 0, false, 1, 0.75f, 1.0f, 1.0f, 0.75f, 0.75f, 1.0f },
        { "sine twin", false, 0, true, 1, 1.0f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f },
        { "ring twin", false, 3, true, 1, 1.0f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f },
        { "noise twin", false, 5, true, 1, 1.0f, 0.75f, 0.75f, 0.75f, 0.75f, 1.0f },
        { "pulse twin", false, 1, true, 1, 1.0f, 0.75f, 0.75f, 0.75f, 0.75f, 1.0f },
        { "filter off", false, 0, false, 0, 1.0f, 0.75f, 1.0f, 0.75f, 0.75f, 0.75f },
    };
    auto& p = panel (0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The four settings are written on each pass, so no row depends on the one before it.
        setLine (0, LineParam::lock, c.lock ? 1.0f : 0.0f);
        setLine (0, LineParam::source, (float) c.source);
        setLine (0, LineParam::twin, c.twin ? 1.0f : 0.0f);
        setLine (0, LineParam::filter, (float) c.filter);
        page.refresh();
        EXPECT_NEAR (p.place->knobs[0]->getAlpha(), c.place, 0.01f); // PLACE
        EXPECT_NEAR (p.place->knobs[1]->getAlpha(), c.place, 0.01f); // OCTAVE
        EXPECT_NEAR (p.place->knobs[2]->getAlpha(), 1.0f, 0.01f);    // DETUNE
        EXPECT_NEAR (p.place->knobs[3]->getAlpha(), c.beat, 0.01f);  // BEAT
        EXPECT_NEAR (p.place->knobs[4]->getAlpha(), c.hz, 0.01f);    // HZ
        EXPECT_NEAR (p.twinPill->getAlpha(), c.twinPill, 0.01f);
        EXPECT_NEAR (p.splitPill->getAlpha(), c.split, 0.01f);
        for (auto& knob : p.filter->knobs)
            EXPECT_NEAR (knob->getAlpha(), c.filterKnobs, 0.01f);
    }
}

TEST_F (LinePageTest, KnobsAndNotesExplainTheLine)
{
    auto& p = panel (0);
    set (P::ratio_set, 2.0f); // JUST: place 5 is 3/2
    setLine (0, LineParam::ratio, 5.0f);
    setLine (0, LineParam::play, (float) playEuclid);
    // Pulses and rotate run past the 8 steps: 9 pulses can't fire more than 8, and a rotation of 9
    // comes round to 9 - 8 = 1.
    setLine (0, LineParam::steps, 8.0f);
    setLine (0, LineParam::pulses, 9.0f);
    setLine (0, LineParam::rotate, 9.0f);
    setLine (0, LineParam::lock, 0.0f);
    page.refresh();

    auto& place = *p.place->knobs[0];
    EXPECT_EQ (place.shownLabel, "x3/2");
    EXPECT_EQ (place.valueText(), "PLACE 5  x3/2");
    EXPECT_EQ (p.time->knobs[1]->valueText(), "9: ALL 8 FIRE");
    EXPECT_EQ (p.time->knobs[2]->valueText(), "9 = 1 OF 8");
    EXPECT_EQ (p.time->noteText,
               "EUCLID: PULSES OVER STEPS. DRAG A STEP ON THE RING: LOCK ITS RATIO (SHIFT: ITS LEVEL)");
    EXPECT_TRUE (p.place->noteText.isEmpty());

    // Steps stays at 8 and rotate at 9, yet in FOLLOW the rotate knob must read a plain 9: the
    // wrapped text belongs to EUCLID.
    setLine (0, LineParam::pulses, 8.0f);
    setLine (0, LineParam::play, (float) playFollow);
    setLine (0, LineParam::follow, 2.0f);
    setLine (0, LineParam::lock, 1.0f);
    setLine (0, LineParam::hz, 440.0f);
    page.refresh();
    EXPECT_EQ (p.time->knobs[1]->valueText(), "8");
    EXPECT_EQ (p.time->knobs[2]->valueText(), "9");
    EXPECT_EQ (p.time->noteText, "FOLLOW: IT FIRES WHEN C FIRES, ROTATE STEPS LATER");
    // The expected text is built from the stored value, not from 440, since the trip through 0 to
    // 1 may not give back exactly 440.
    EXPECT_EQ (p.place->noteText, "LOCKED AT " +
                                      ui::hzText (processor.raw[(size_t) lineIndex (0, LineParam::hz)]->load()) +
                                      ": THE ROOT AND THE KEYS DON'T MOVE IT");

    // A silent line says why in its SOURCE panel.
    setLine (0, LineParam::on, 1.0f);
    // Level 0 gives a reason only because the line is on; a line that is off reports none.
    setLine (0, LineParam::level, 0.0f);
    page.refresh();
    EXPECT_EQ (p.source->warningText, "LEVEL 0");
}

TEST_F (LinePageTest, ASourceChangeRenamesTheCharacterKnobs)
{
    auto& knobs = panel (0).source->knobs;
    // Starts from known names, so the labels checked further down must come from the change of
    // source.
    setLine (0, LineParam::source, 0.0f);
    page.refresh();
    EXPECT_EQ (knobs[0]->shownLabel, "DRIFT");
    EXPECT_EQ (knobs[2]->shownLabel, "CLICK");

    setLine (0, LineParam::source, 1.0f); // PULSE
    setLine (0, LineParam::char_c, 0.5f);
    page.refresh();
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (knobs[(size_t) k]->shownLabel, getCharacterName (1, k));
        EXPECT_EQ (knobs[(size_t) k]->slider.getTooltip(), getCharacterHelp (1, k));
    }
    // The loop compares the page with the name table; these literals pin the table's own contents.
    EXPECT_EQ (knobs[0]->shownLabel, "RATE");
    EXPECT_EQ (knobs[2]->valueText(), "50 % DROPPED");
}

TEST_F (LinePageTest, TabsPickTheLine)
{
    struct Case
    {
        int line;
        int shown;
    };
    // Numbers out of range are clamped to the first or last line: -3 gives 0 and 9 gives 5.
    const Case cases[] = { { -3, 0 }, { 9, 5 }, { 2, 2 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        page.showLine (c.line);
        EXPECT_EQ (page.getShownLine(), c.shown);
        for (int line = 0; line < numLines; ++line)
            for (auto* section : sectionsOf (line))
                EXPECT_EQ (section->isVisible(), line == c.shown);
        for (auto& lamp : page.lamps)
            EXPECT_TRUE (lamp->isVisible());
    }

    page.showLine (0);
    // Six tabs of 158 px end at 948, so x 951 lies past them and must still pick the last line.
    page.mouseDown (press ({ 951.0f, 10.0f }));
    EXPECT_EQ (page.getShownLine(), 5);
    page.mouseDown (press ({ 160.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    page.mouseDown (press ({ 160.0f, 10.0f }, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ (page.getShownLine(), 5);
    // y 100 is below the 34 px tab strip, over the panels.
    page.mouseDown (press ({ 160.0f, 100.0f }));
    EXPECT_EQ (page.getShownLine(), 5);
    page.mouseDown (press ({ 160.0f, 10.0f }));
    EXPECT_EQ (page.getShownLine(), 1);
}

TEST_F (LinePageTest, TheTabStripMarksTheShownLineAndSilentOnes)
{
    setLine (0, LineParam::on, 1.0f);
    setLine (0, LineParam::level, 0.5f);
    setLine (0, LineParam::play, (float) playDrone);
    setLine (0, LineParam::sustain, 0.5f);
    setLine (0, LineParam::filter, 0.0f);
    setLine (1, LineParam::on, 1.0f);
    setLine (1, LineParam::level, 0.0f);
    page.showLine (0);
    ASSERT_TRUE (ui::lineWhy (processor, 0).isEmpty());

    const auto& palette = getPalette (currentSkin());
    juce::Image image (juce::Image::ARGB, 952, 552, true);
    {
        // The page paints from its own origin, so image pixels equal page coordinates. The scope
        // ends the Graphics before pixels are read.
        juce::Graphics g (image);
        g.fillAll (palette.ground);
        page.paintEntireComponent (g, false);
    }
    // The same spot near the strip's bottom is read in both tabs; then the alert mark is read 14
    // px in from each tab's right edge, at 302 for tab 1 and 144 for tab 0.
    EXPECT_EQ (image.getPixelAt (60, 32), palette.accent);
    EXPECT_NE (image.getPixelAt (158 + 60, 32), palette.accent);
    EXPECT_EQ (image.getPixelAt (158 + 158 - 14, 8), palette.alert);
    EXPECT_NE (image.getPixelAt (158 - 14, 8), palette.alert);
}

TEST_F (LinePageTest, ARefreshWithNothingNewRepaintsOnlyTheViewsAndTabs)
{
    setLine (0, LineParam::play, (float) playEuclid);
    page.refresh(); // lays TIME out once

    // Each component owns its probe from here on.
    std::vector<RepaintProbe*> probes;
    const auto sections = sectionsOf (0);
    for (auto* section : sections)
    {
        probes.push_back (new RepaintProbe());
        section->setCachedComponentImage (probes.back());
    }
    auto* pageProbe = new RepaintProbe();
    page.setCachedComponentImage (pageProbe);
    // Drops what was recorded during set-up, so the counts below cover the 50 refreshes alone.
    for (auto* probe : probes)
        probe->areas.clear();
    pageProbe->areas.clear();

    for (int tick = 0; tick < 50; ++tick)
        page.refresh();

    const juce::Rectangle<int> tabs (0, 0, 952, 34);
    const auto shapeArea = panel (0).shapeView->getBounds();
    const auto ringArea = panel (0).ring->getBounds();
    for (size_t i = 0; i < sections.size(); ++i)
    {
        SCOPED_TRACE (sections[i]->title);
        // Sections 2 and 4 hold the shape view and the ring, which repaint on each refresh; for
        // the others an empty rectangle stands for no repaint.
        const auto own = i == 2 ? shapeArea : (i == 4 ? ringArea : juce::Rectangle<int>());
        for (const auto& area : probes[i]->areas)
            EXPECT_EQ (area, own);
        EXPECT_EQ (probes[i]->areas.size(), own.isEmpty() ? 0u : 50u);
    }
    // A child's repaint travels up to the page, where it arrives shifted by its section's
    // position.
    for (const auto& area : pageProbe->areas)
        EXPECT_TRUE (tabs.contains (area) || area == shapeArea + panel (0).shape->getPosition() ||
                     area == ringArea + panel (0).time->getPosition())
            << area.toString();
}

TEST_F (LinePageTest, EverySettingOfEachLineHasAControl)
{
    for (int line = 0; line < numLines; ++line)
    {
        SCOPED_TRACE (line);
        std::vector<int> found;
        for (auto* section : sectionsOf (line))
            ui::collectParams (*section, found);
        std::sort (found.begin(), found.end());

        std::vector<int> expected;
        // expected is never sorted, so the comparison relies on lineIndex() rising with the offset
        // and on the bowl sends having higher indexes than the line blocks.
        for (int offset = 0; offset < lineBlockSize; ++offset)
            expected.push_back (lineIndex (line, offset));
        expected.push_back (P::a_bowl_send + line);
        EXPECT_EQ (found, expected);
        EXPECT_EQ ((int) page.lamps[(size_t) line]->getProperties()["vornParam"], lineIndex (line, LineParam::on));
    }
}
