/*
 * Checks the SPACE page's layout, its set of controls, its warning and note texts, the dimming of
 * one knob and what an idle refresh repaints. The tests of texts and dimming set parameters
 * through the rig, call page.refresh() by hand and then read back what the page shows, so the
 * refresh has to come between the two. Values stay set from one case to the next within a test,
 * and the table of texts relies on that.
 */
#include "ui/editor/pages/SpacePage.h"

#include "PageRig.h"

using namespace vorn::sarvel;

namespace
{

using SpacePageTest = PageRig<ui::SpacePage>;

} // namespace

// The sections tile an area of 952 by 552 with gaps of 8. The first row is 320 + 8 + 290 + 8 + 326
// = 952 wide and the three rows are 172 + 8 + 172 + 8 + 192 = 552 high, so changing one size means
// moving its neighbours too.
TEST_F (SpacePageTest, EverythingTakesItsPlace)
{
    struct Case
    {
        ui::Section* section;
        const char* title;
        const char* part;
        // An onIndex of -1 stands for a section without an on parameter, as OUT is here.
        int onIndex, number;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        { page.sub, "SUB", "SUB", P::sub_on, 1, { 0, 0, 320, 172 } },
        { page.air, "AIR", "AIR", P::air_on, 2, { 328, 0, 290, 172 } },
        { page.out, "OUT", "OUT", -1, 3, { 626, 0, 326, 172 } },
        { page.echo, "ECHO", "ECHO", P::echo_on, 4, { 0, 180, 472, 172 } },
        { page.space, "SPACE", "SPACE", P::space_on, 5, { 480, 180, 472, 172 } },
        { page.eq, "MASTER EQ", "EQ", P::eq_on, 6, { 0, 360, 540, 192 } },
        { page.breakSection, "BREAK", "BREAK", P::break_on, 7, { 548, 360, 404, 192 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        EXPECT_EQ (c.section->title, c.title);
        EXPECT_EQ (c.section->resetPart, c.part);
        EXPECT_EQ (c.section->onIndex, c.onIndex);
        EXPECT_EQ (c.section->panelNumber, c.number);
        EXPECT_EQ (c.section->getBounds(), c.bounds);
    }

    // The curve is a child of the EQ section, so its bounds count from the section's corner: it
    // ends at 14 + 238 = 252, just left of the knobs at 258.
    EXPECT_EQ (page.eqCurve.getParentComponent(), page.eq);
    EXPECT_EQ (page.eqCurve.getBounds(), juce::Rectangle<int> (14, 48, 238, 136));
    // Two rows of three knobs right of the curve, each a third of 540 - 16 - 250.
    const auto& knobs = page.eq->knobs;
    // This must stop the test, since knobs up to index 3 are read below.
    ASSERT_EQ (knobs.size(), 6u);
    EXPECT_EQ (knobs[0]->getBounds(), juce::Rectangle<int> (258, 46, 91, 70));
    // 274 / 3 is cut to 91, so the third knob starts at 440 and ends at 531, inside the section's
    // 540.
    EXPECT_EQ (knobs[2]->getX(), 258 + 2 * 91);
    // Knobs are numbered along the rows, so index 3 opens the second row, at 46 + 70 = 116.
    EXPECT_EQ (knobs[3]->getBounds(), juce::Rectangle<int> (258, 116, 91, 70));
    EXPECT_EQ (knobs[3]->paramIndex, P::eq_mid_freq);
}

TEST_F (SpacePageTest, EverySettingOfThePageHasAControl)
{
    std::vector<int> expected;
    for (auto [first, last] : { std::pair{ P::sub_on, P::space_pre }, std::pair{ P::air_on, P::air_width },
                                std::pair{ P::out_tilt, P::out_level }, std::pair{ P::break_on, P::eq_high_cut } })
    {
        const auto r = range (first, last);
        expected.insert (expected.end(), r.begin(), r.end());
    }
    // Vectors compare element by element, so a parameter too many on the page fails as well as a
    // missing one, and the four ranges have to be listed in the order paramsOnPage() gives.
    EXPECT_EQ (paramsOnPage(), expected);
}

TEST_F (SpacePageTest, WarningsAndNotesSayWhatIsGoingOn)
{
    // Indexes the array of shown texts in the loop below, so both must keep the same order.
    enum Where
    {
        subWarning,
        airWarning,
        echoWarning,
        spaceWarning,
        spaceNote,
        outWarning,
        outNote,
        breakWarning,
        eqNote
    };
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> settings;
        float ceiling;
        Where where;
        const char* text;
    };
    const char* noLine = "NO LINE SENDS TO IT (LINE page > SENDS)";
    const char* neutral = "NOTHING TURNED: FEEDBACK, FOLD, BITS, RATE OR STUTTER";
    // Each case starts from what the cases before it left, so the order matters. "AIR LEVEL 0,
    // TARNISH 0" sets TARNISH alone because LEVEL is still 0, and each BREAK case puts the last
    // control back to neutral before it turns the next. BREAK MIX 0 is also neutral in everything
    // else, which shows that "MIX 0" wins over the neutral text. For the EQ, gains of 0.04 and
    // -0.04 still count as flat.
    const Case cases[] = {
        { "SUB LEVEL 0", { { P::sub_level, 0.0f } }, 0.0f, subWarning, "LEVEL 0" },
        { "SUB LEVEL up", { { P::sub_level, 0.4f } }, 0.0f, subWarning, "" },
        { "AIR LEVEL 0 with TARNISH", { { P::air_level, 0.0f }, { P::surf_tarnish, 0.3f } }, 0.0f, airWarning, "" },
        { "AIR LEVEL 0, TARNISH 0", { { P::surf_tarnish, 0.0f } }, 0.0f, airWarning, "LEVEL 0" },
        { "ECHO SEND 0",
          { { P::echo_mix, 0.0f }, { P::a_on, 1.0f }, { P::a_echo_send, 0.5f } },
          0.0f,
          echoWarning,
          "SEND 0" },
        { "ECHO from a lit line", { { P::echo_mix, 0.5f } }, 0.0f, echoWarning, "" },
        { "ECHO, the line off", { { P::a_on, 0.0f } }, 0.0f, echoWarning, noLine },
        { "ECHO, a lit line not sending", { { P::a_on, 1.0f }, { P::a_echo_send, 0.0f } }, 0.0f, echoWarning, noLine },
        { "SPACE SEND 0 with DISTANCE",
          { { P::space_mix, 0.0f }, { P::surf_distance, 0.2f } },
          0.0f,
          spaceWarning,
          "" },
        { "SPACE SEND 0, DISTANCE 0", { { P::surf_distance, 0.0f } }, 0.0f, spaceWarning, "SEND 0" },
        { "STILL", { { P::still, 1.0f } }, 0.0f, spaceNote, "STILL: THE TAIL IS HELD (POOL page, or ESC)" },
        { "not STILL", { { P::still, 0.0f } }, 0.0f, spaceNote, "" },
        { "VOLUME 0", { { P::out_level, 0.0f } }, 0.0f, outWarning, "VOLUME 0" },
        { "CEILING lamp 0.6", {}, 0.6f, outNote, "THE CEILING IS HOLDING THE PEAKS (-0.3 dBFS): IT IS ALWAYS ON" },
        { "CEILING lamp 0.4", {}, 0.4f, outNote, "THE CEILING (-0.3 dBFS) IS ALWAYS ON AFTER THE VOLUME" },
        { "BREAK MIX 0",
          { { P::break_mix, 0.0f },
            { P::break_feedback, 0.0f },
            { P::break_fold, 0.0f },
            { P::break_bits, 24.0f },
            { P::break_rate, 48000.0f },
            { P::break_stutter, 0.0f } },
          0.0f,
          breakWarning,
          "MIX 0" },
        { "BREAK neutral", { { P::break_mix, 0.5f } }, 0.0f, breakWarning, neutral },
        { "BREAK with FEEDBACK", { { P::break_feedback, 0.2f } }, 0.0f, breakWarning, "" },
        { "BREAK with FOLD", { { P::break_feedback, 0.0f }, { P::break_fold, 0.2f } }, 0.0f, breakWarning, "" },
        { "BREAK with BITS", { { P::break_fold, 0.0f }, { P::break_bits, 12.0f } }, 0.0f, breakWarning, "" },
        { "BREAK with RATE", { { P::break_bits, 24.0f }, { P::break_rate, 8000.0f } }, 0.0f, breakWarning, "" },
        { "BREAK with STUTTER", { { P::break_rate, 48000.0f }, { P::break_stutter, 0.5f } }, 0.0f, breakWarning, "" },
        { "EQ flat",
          { { P::eq_low_cut, 20.0f },
            { P::eq_low, 0.0f },
            { P::eq_mid, 0.04f },
            { P::eq_high, -0.04f },
            { P::eq_high_cut, 20000.0f } },
          0.0f,
          eqNote,
          "FLAT. DRAG A POINT TO TAME A TONE" },
        { "EQ with LOW", { { P::eq_low, 1.0f } }, 0.0f, eqNote, "" },
        { "EQ with LOW CUT", { { P::eq_low, 0.0f }, { P::eq_low_cut, 30.0f } }, 0.0f, eqNote, "" },
        { "EQ with HIGH CUT", { { P::eq_low_cut, 20.0f }, { P::eq_high_cut, 15000.0f } }, 0.0f, eqNote, "" },
    };
    // With every line off, the line A settings in the table alone decide whether something sends
    // to the ECHO.
    for (int line = 0; line < numLines; ++line)
        set (lineIndex (line, LineParam::on), 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (const auto& [index, v] : c.settings)
            set (index, v);
        // Stored for every case, so the lamp drops back to 0 after the two CEILING cases. Their
        // values, 0.6 and 0.4, lie on either side of the point where the note changes.
        processor.engine.meters.ceilingLamp.store (c.ceiling);
        page.refresh();
        const juce::String shown[] = { page.sub->warningText,   page.air->warningText,          page.echo->warningText,
                                       page.space->warningText, page.space->noteText,           page.out->warningText,
                                       page.out->noteText,      page.breakSection->warningText, page.eq->noteText };
        EXPECT_EQ (shown[c.where], c.text);
    }
}

// Full alpha needs both conditions, the echo on and type 0 or 2. Type 2 with the echo off is
// dimmed just like type 1 with it on.
TEST_F (SpacePageTest, WowIsDimmedUnlessTheEchoIsOnAsTapeOrBucket)
{
    struct Case
    {
        bool on;
        int type;
        float alpha;
    };
    const Case cases[] = { { true, 0, 1.0f },  { true, 1, 0.75f },  { true, 2, 1.0f },
                           { true, 3, 0.75f }, { false, 0, 0.75f }, { false, 2, 0.75f } };
    for (const auto& c : cases)
    {
        // The trace packs both inputs into one number: 12 is type 2 with the echo on, 2 is type 2
        // with it off.
        SCOPED_TRACE (c.type + (c.on ? 10 : 0));
        set (P::echo_on, c.on ? 1.0f : 0.0f);
        set (P::echo_type, (float) c.type);
        page.refresh();
        // JUCE keeps a component's alpha in 8 bits, so 0.75 comes back as 191 / 255, about 0.749.
        EXPECT_NEAR (page.wow->getAlpha(), c.alpha, 0.01f);
    }
}

TEST_F (SpacePageTest, AnIdleRefreshRepaintsOnlyTheCurve)
{
    // Takes over whatever is still pending, so that the refreshes counted below find nothing
    // changed.
    page.refresh();
    // The EQ section has to stay last: the checks below take the last probe for the curve's
    // parent.
    std::vector<juce::Component*> sections{ page.sub, page.air,          page.echo, page.space,
                                            page.out, page.breakSection, page.eq };
    auto curve = pagerig::probe ({ &page.eqCurve }); // first: a new probe repaints its component's parent
    auto probes = pagerig::probe (sections);

    for (int tick = 0; tick < 50; ++tick)
        page.refresh();

    for (size_t i = 0; i + 1 < probes.size(); ++i)
        EXPECT_TRUE (probes[i]->areas.empty()) << i;
    // One area for each refresh, in the section's coordinates, which is why it can be compared
    // with the curve's bounds.
    EXPECT_EQ (probes.back()->areas.size(), 50u);
    for (const auto& area : probes.back()->areas)
        EXPECT_EQ (area, page.eqCurve.getBounds());
    EXPECT_EQ (curve[0]->areas.size(), 50u);
}
