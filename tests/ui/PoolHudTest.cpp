// The pool's texts and times of day: the HUD's readout, time code and tip line, the root readout's two
// number forms, the hour label and the sky colours.
#include "PoolRig.h"

using namespace vorn::sarvel;

namespace
{

using PoolHud = PoolRig;

} // namespace

// The last field counts 25 frames to the second and is cut, not rounded: 0.5 s is 12.5 frames and
// reads 12, 0.99 s is 24.75 and reads 24. A full day wraps, so 86400 s reads the same as 0.
TEST (PoolHours, TimeCode)
{
    struct Case
    {
        double seconds;
        bool still;
        const char* text;
    };
    const Case cases[] = {
        { 3725.5, false, "> 01:02:05:12" },   { 3725.5, true, "|| 01:02:05:12" }, { 86400.0, false, "> 00:00:00:00" },
        { 86399.99, false, "> 23:59:59:24" }, { 0.0, false, "> 00:00:00:00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ui::Pool::timeCode (c.seconds, c.still), c.text) << c.seconds;
}

// The five hours stand a quarter apart from 0 to 1. So 0.87 lies 0.12 from MORNING at 0.75 and
// 0.13 from NOON at 1, and 0.3 lies 0.05 from DUSK at 0.25.
TEST (PoolHours, HourLabelAndColours)
{
    // The label's hour is the nearest of the five: 0.87 is nearer MORNING than NOON.
    EXPECT_EQ (ui::Pool::hourLabel (0.87f), "MORNING   87% BRIGHT");
    EXPECT_EQ (ui::Pool::hourLabel (0.0f), "NIGHT   0% BRIGHT");
    EXPECT_EQ (ui::Pool::hourLabel (1.0f), "NOON   100% BRIGHT");
    EXPECT_EQ (ui::Pool::hourLabel (0.3f), "DUSK   30% BRIGHT");

    struct Case
    {
        float b;
        juce::Colour top, bottom;
    };
    const auto mid = [] (juce::uint32 a, juce::uint32 b, float k)
    { return juce::Colour (a).interpolatedWith (juce::Colour (b), k); };
    // Colours blend linearly between neighbouring hours: 0.375 is halfway from 0.25 to 0.5, and
    // 0.9 is (0.9 - 0.75) / 0.25 = 0.6 of the way from 0.75 to 1. Brightness above 1 holds the
    // last pair of colours.
    const Case cases[] = {
        { 0.0f, juce::Colour (0xFF070A14), juce::Colour (0xFF131A2E) },
        { 0.25f, juce::Colour (0xFF141029), juce::Colour (0xFF3D2A5C) },
        { 0.375f, mid (0xFF141029, 0xFF2A2350, 0.5f), mid (0xFF3D2A5C, 0xFFC8657E, 0.5f) },
        { 0.9f, mid (0xFF3D6A9A, 0xFF6FA8D6, 0.6f), mid (0xFFF2B45E, 0xFFFFF0C8, 0.6f) },
        { 1.0f, juce::Colour (0xFF6FA8D6), juce::Colour (0xFFFFF0C8) },
        { 1.3f, juce::Colour (0xFF6FA8D6), juce::Colour (0xFFFFF0C8) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.b);
        EXPECT_EQ (ui::hourColour (c.b, true), c.top);
        EXPECT_EQ (ui::hourColour (c.b, false), c.bottom);
    }

    ASSERT_EQ (ui::ratioSetNames().size(), 11);
    EXPECT_EQ (ui::ratioSetNames()[0], "HARMONIC");
    EXPECT_EQ (ui::ratioSetNames()[10], "GOLDEN");
}

TEST_F (PoolHud, RootTexts)
{
    struct Case
    {
        int ratioSet;
        float hz;
        bool still;
        const char* hud;
        const char* water;
        const char* paraiso;
    };
    // The number form is picked before rounding: 99.96 is below 100, so it keeps one decimal and
    // reads 100.0, while 100 itself reads 100. At 261.6256 the two root readouts part: false keeps
    // 261.626, true rounds to 262 as the HUD does. STILL is appended to the root readouts but not
    // to the HUD's text.
    const Case cases[] = {
        { 2, 110.0f, false, "JUST   ROOT 110 Hz", "JUST  |  ROOT 110 Hz", "JUST  |  ROOT 110 Hz" },
        { 0, 99.96f, false, "HARMONIC   ROOT 100.0 Hz", "HARMONIC  |  ROOT 100.0 Hz", "HARMONIC  |  ROOT 100.0 Hz" },
        { 5, 261.6256f, false, "BELL   ROOT 262 Hz", "BELL  |  ROOT 261.626 Hz", "BELL  |  ROOT 262 Hz" },
        { 10, 55.0f, true, "GOLDEN   ROOT 55.0 Hz", "GOLDEN  |  ROOT 55.0 Hz  |  STILL",
          "GOLDEN  |  ROOT 55.0 Hz  |  STILL" },
        { 2, 100.0f, false, "JUST   ROOT 100 Hz", "JUST  |  ROOT 100 Hz", "JUST  |  ROOT 100 Hz" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hud);
        set (ratio_set, (float) c.ratioSet);
        // The root and STILL are written straight into the meters, so no audio has to run before
        // the texts are read.
        meters().rootHz.store (c.hz);
        meters().still.store (c.still);
        EXPECT_EQ (pool->hudReadout(), c.hud);
        EXPECT_EQ (pool->rootReadout (false), c.water);
        EXPECT_EQ (pool->rootReadout (true), c.paraiso);
    }
}

TEST_F (PoolHud, TipLine)
{
    // Builds the expected text from the live parameter, so the check holds whatever units or
    // rounding the parameter's own text uses.
    const auto valueOf = [this] (int index)
    {
        auto* p = processor.params[(size_t) index];
        return p->getName (24).toUpperCase() + "  " + p->getCurrentValueAsText();
    };

    // Nothing to say.
    pool->view = View::WATER;
    EXPECT_TRUE (pool->tipLine().text.isEmpty());

    // Over the pool: how to play it, with the STIR choices.
    pool->hovering = true;
    auto tip = pool->tipLine();
    EXPECT_EQ (tip.text, juce::String::fromUTF8 ("CLICK: STRIKE  \xc2\xb7  DRAG: STIR SPREAD / DISTANCE"));
    EXPECT_FALSE (tip.emphasised);
    set (stir_x, 3.0f);
    EXPECT_TRUE (pool->tipLine().text.endsWith ("STIR TARNISH / DISTANCE"));

    // A STIR: the two targets and their values, emphasised.
    pool->stirring = true;
    // STIR outranks the pool's hint, although hovering is still true. The first target follows
    // stir_x, so choice 3 puts surf_tarnish there.
    tip = pool->tipLine();
    EXPECT_EQ (tip.text, valueOf (surf_tarnish) + "   " + valueOf (surf_distance));
    EXPECT_TRUE (tip.text.startsWith ("TARNISH  "));
    EXPECT_TRUE (tip.emphasised);

    // In ESPEJO, a hovered zone's tip, then the running zone gesture's readout; a STIR still wins.
    pool->view = View::ESPEJO;
    // The hover is a pointer into touch.zones, so it is good only while the zones stay in place.
    pool->touch.hover = &pool->touch.zones[1];
    EXPECT_EQ (pool->tipLine().text, valueOf (surf_tarnish) + "   " + valueOf (surf_distance));
    pool->stirring = false;
    tip = pool->tipLine();
    EXPECT_EQ (tip.text, "THE RIM, SIDEWAYS: ROOT (TURN THE BOWL)");
    EXPECT_FALSE (tip.emphasised);
    // The readout wins over the zone's tip, although the hover is still set.
    pool->touch.readout = "ROOT  110 Hz";
    tip = pool->tipLine();
    EXPECT_EQ (tip.text, "ROOT  110 Hz");
    EXPECT_TRUE (tip.emphasised);

    // Outside ESPEJO the zones have nothing to say.
    pool->view = View::SOL;
    EXPECT_TRUE (pool->tipLine().text.startsWith ("CLICK: STRIKE"));
    pool->touch.hover = nullptr;
    pool->touch.readout.clear();
}
