/*
 * Checks the FIELD page through a rig that builds it with a processor: layout, section titles and
 * switches, the parameters its controls cover, and the texts it shows. Parameters are set first
 * and page.refresh() then brings the widgets up to date, so checks on changing content follow that
 * order. The last test watches repaints, to keep repeated refreshes cheap.
 */
#include "ui/editor/pages/FieldPage.h"

#include "ui/kit/LineStrip.h"

#include "PageRig.h"

using namespace vorn::sarvel;

namespace
{

using FieldPageTest = PageRig<ui::FieldPage>;

} // namespace

// The places add up with gaps of 8 px: across, 260 + 8 + 280 + 8 + 396 = 952; down, 156 + 8 + 174
// + 8 + 150 + 8 + 48 = 552. Changing one size means moving its neighbours too.
TEST_F (FieldPageTest, EverythingTakesItsPlace)
{
    EXPECT_EQ (page.root->getBounds(), juce::Rectangle<int> (0, 0, 260, 156));
    EXPECT_EQ (page.ratioSet->getBounds(), juce::Rectangle<int> (268, 0, 280, 156));
    EXPECT_EQ (page.keys->getBounds(), juce::Rectangle<int> (556, 0, 396, 156));
    EXPECT_EQ (page.lattice.getBounds(), juce::Rectangle<int> (0, 164, 952, 174));
    EXPECT_EQ (page.bowl->getBounds(), juce::Rectangle<int> (0, 346, 952, 150));
    EXPECT_EQ (page.keyboard.getBounds(), juce::Rectangle<int> (0, 504, 952, 48));
    // The lattice lies above the Sections.
    EXPECT_EQ (page.getIndexOfChildComponent (&page.lattice), page.getNumChildComponents() - 1);
}

TEST_F (FieldPageTest, SectionsCarryTheirTitlesSwitchesAndNumbers)
{
    struct Case
    {
        ui::Section* section;
        const char* title;
        const char* part;
        int onIndex, number;
    };
    // An onIndex of -1 stands for a section without a switch; of these four only BOWL has one, and
    // only BOWL names a part to reset.
    const Case cases[] = {
        { page.root, "ROOT", "", -1, 1 },
        { page.ratioSet, "RATIO SET", "", -1, 2 },
        { page.keys, "KEYS", "", -1, 3 },
        { page.bowl, "BOWL", "BOWL", P::bowl_on, 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        EXPECT_EQ (c.section->title, c.title);
        EXPECT_EQ (c.section->resetPart, c.part);
        EXPECT_EQ (c.section->onIndex, c.onIndex);
        EXPECT_EQ (c.section->panelNumber, c.number);
    }
    EXPECT_TRUE (page.root->knobs[0]->big);
    EXPECT_FALSE (page.root->knobs[1]->big);
    EXPECT_TRUE (page.ratioSet->knobs[0]->big);
    EXPECT_EQ (page.bowl->knobs.size(), 13u);
    EXPECT_EQ (page.bowl->knobs[3]->baseLabel, "RING");
    // The label and the parameter differ in name: the knob shown as RING drives bowl_damp.
    EXPECT_EQ (page.bowl->knobs[3]->paramIndex, P::bowl_damp);
}

// The lists are compared whole, so a parameter without a control fails as surely as a control for
// a parameter outside these two ranges.
TEST_F (FieldPageTest, EverySettingOfThePageHasAControl)
{
    auto expected = range (P::root, P::bend_range);
    const auto bowl = range (P::bowl_on, P::bowl_level);
    expected.insert (expected.end(), bowl.begin(), bowl.end());
    EXPECT_EQ (paramsOnPage(), expected);
}

TEST_F (FieldPageTest, TheRootKnobReadsItsFrequency)
{
    set (P::root, 220.0f);
    page.refresh();
    // The text is built from the value read back, not from 220, so rounding in the parameter's
    // range cannot break the comparison.
    EXPECT_EQ (page.root->knobs[0]->shownLabel, "ROOT  " + ui::hzText (value (P::root)));
}

// Settings pile up from case to case, since nothing is reset in between. "a lit line sending" sets
// only the level and relies on line A being lit with a send of 0.5 from the case before, so cases
// cannot be reordered or removed freely.
TEST_F (FieldPageTest, NotesAndWarningsSayWhatIsGoingOn)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> settings;
        int section; // 0 RATIO SET note, 1 KEYS note, 2 BOWL warning, 3 BOWL note
        const char* text;
    };
    // SPREAD is judged by size, not sign: 0.0005 stays silent, 0.002 and -0.002 both give the
    // note. For BOWL, a level of 0 is reported even while a lit line sends; the missing sender is
    // named only once the level is up.
    const Case cases[] = {
        { "SPREAD 0.0005", { { P::spread, 0.0005f } }, 0, "" },
        { "SPREAD 0.002", { { P::spread, 0.002f } }, 0, "SPREAD BENDS THE SET: ITS RATIOS ARE NOT EXACT NOW" },
        { "SPREAD -0.002", { { P::spread, -0.002f } }, 0, "SPREAD BENDS THE SET: ITS RATIOS ARE NOT EXACT NOW" },
        { "KEYS ROOT", { { P::keys_mode, 0.0f } }, 1, "C3 PLAYS THE ROOT ITSELF; EVERY LINE KEEPS ITS RATIO" },
        { "KEYS STRIKE", { { P::keys_mode, 1.0f } }, 1, "WHITE KEYS FROM C STRIKE A .. F; BLACK KEYS STRIKE THEM ALL" },
        { "KEYS LATTICE",
          { { P::keys_mode, 2.0f } },
          1,
          "C3 = THE 1ST RATIO, C#3 THE 2ND ...: THE SET IS THE KEYBOARD" },
        { "KEYS OFF", { { P::keys_mode, 3.0f } }, 1, "THE KEYS LEAVE THE FIELD ALONE; LINES ON PLAY KEYS STILL PLAY" },
        { "BOWL LEVEL 0, a lit line sending",
          { { P::bowl_level, 0.0f }, { P::a_on, 1.0f }, { P::a_bowl_send, 0.5f } },
          2,
          "LEVEL 0" },
        { "a lit line sending", { { P::bowl_level, 0.5f } }, 2, "" },
        { "the sending line off", { { P::a_on, 0.0f } }, 2, "NO LIT LINE SENDS TO IT (LINE page > SENDS > BOWL)" },
        { "a lit line not sending",
          { { P::a_on, 1.0f }, { P::a_bowl_send, 0.0f } },
          2,
          "NO LIT LINE SENDS TO IT (LINE page > SENDS > BOWL)" },
        { "another lit line sending", { { P::f_on, 1.0f }, { P::f_bowl_send, 0.1f } }, 2, "" },
        { "struck",
          { { P::bowl_bow, 0.0f }, { P::bowl_sing, 0.0f } },
          3,
          "STRUCK BY EVERY HIT; EACH LINE'S BOWL SEND IS ON ITS LINE PAGE" },
        { "bowed",
          { { P::bowl_bow, 0.3f } },
          3,
          "STRUCK BY EVERY HIT, BOWED; EACH LINE'S BOWL SEND IS ON ITS LINE PAGE" },
        { "bowed and sung into",
          { { P::bowl_sing, 0.3f } },
          3,
          "STRUCK BY EVERY HIT, BOWED, SUNG INTO; EACH LINE'S BOWL SEND IS ON ITS LINE PAGE" },
        { "sung into",
          { { P::bowl_bow, 0.0f } },
          3,
          "STRUCK BY EVERY HIT, SUNG INTO; EACH LINE'S BOWL SEND IS ON ITS LINE PAGE" },
    };
    set (P::bowl_on, 1.0f);
    // With the bowl on and the lines dark, the only senders are those that the cases light
    // themselves.
    for (int line = 0; line < numLines; ++line)
        set (lineIndex (line, LineParam::on), 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (const auto& [index, v] : c.settings)
            set (index, v);
        page.refresh();
        // The order must match the numbers in Case::section, which index this array.
        const juce::String shown[] = { page.ratioSet->noteText, page.keys->noteText, page.bowl->warningText,
                                       page.bowl->noteText };
        EXPECT_EQ (shown[c.section], c.text);
    }
}

TEST_F (FieldPageTest, TunedSwapsRatioAndHz)
{
    auto& ratio = *page.bowl->knobs[0];
    auto& hz = *page.bowl->knobs[1];
    // Going back to true shows that the swap works in both directions and leaves no layout behind.
    for (bool tuned : { true, false, true })
    {
        SCOPED_TRACE (tuned);
        set (P::bowl_tuned, tuned ? 1.0f : 0.0f);
        page.refresh();
        EXPECT_EQ (ratio.isVisible(), tuned);
        EXPECT_EQ (hz.isVisible(), ! tuned);
        // The one shown takes the first place; MODES follows it without a gap.
        auto& shown = tuned ? ratio : hz;
        EXPECT_EQ (shown.getX(), 8);
        // MODES must start at the right edge of whichever knob is shown; a hidden knob that kept
        // its place would leave a gap.
        EXPECT_EQ (page.bowl->knobs[2]->getX(), shown.getRight());
    }
}

TEST_F (FieldPageTest, AnIdleRefreshRepaintsOnlyTheLattice)
{
    // This first refresh takes in the starting values before the probes go on, so that only idle
    // refreshes are counted.
    page.refresh();
    std::vector<juce::Component*> sections{ page.root, page.ratioSet, page.keys, page.bowl };
    // The lattice is probed apart from the Sections because it is expected to repaint where they
    // must not.
    auto lattice = pagerig::probe ({ &page.lattice });
    auto probes = pagerig::probe (sections);

    for (int tick = 0; tick < 50; ++tick)
        page.refresh();

    for (size_t i = 0; i < probes.size(); ++i)
        EXPECT_TRUE (probes[i]->areas.empty()) << i;
    // Exactly one repaint for each of the 50 refreshes: fewer would mean a frame was missed, more
    // that work was doubled.
    EXPECT_EQ (lattice[0]->areas.size(), 50u);
}
