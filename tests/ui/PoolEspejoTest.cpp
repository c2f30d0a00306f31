// The ESPEJO view: its colours on each skin, pixels of the picture where only known layers reach, the
// faults it drives, and the texts of its plates.
#include "PoolRig.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace vorn::sarvel;

namespace
{

class PoolEspejo : public PoolRig
{
protected:
    // The pool drawn offscreen at 1x.
    juce::Image shot() { return pool->createComponentSnapshot (pool->getLocalBounds(), true, 1.0f); }

    // The colour that light of colour c at intensity i leaves on paper: the light adds c x i, and the paper
    // shows through by one less the light's brightest channel.
    static juce::Colour lit (juce::Colour paper, juce::Colour c, float i)
    {
        const float r = std::min (c.getFloatRed() * i, 1.0f), g = std::min (c.getFloatGreen() * i, 1.0f),
                    b = std::min (c.getFloatBlue() * i, 1.0f);
        const float through = 1.0f - std::max ({ r, g, b });
        auto channel = [through] (float light, juce::uint8 under)
        { return (juce::uint8) juce::roundToInt (light * 255.0f + (float) under * through); };
        return juce::Colour (channel (r, paper.getRed()), channel (g, paper.getGreen()), channel (b, paper.getBlue()));
    }
};

void expectNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    EXPECT_LE (std::abs (actual.getRed() - expected.getRed()), tolerance)
        << actual.toString() << " " << expected.toString();
    EXPECT_LE (std::abs (actual.getGreen() - expected.getGreen()), tolerance)
        << actual.toString() << " " << expected.toString();
    EXPECT_LE (std::abs (actual.getBlue() - expected.getBlue()), tolerance)
        << actual.toString() << " " << expected.toString();
}

} // namespace

TEST_F (PoolEspejo, InkFollowsTheSkin)
{
    const auto noche = ui::espejoInk (getPalette (Skin::NOCHE));
    EXPECT_EQ (noche.paper, juce::Colour (0xFF090B0F));
    EXPECT_EQ (noche.ink, juce::Colour (0xFFDFE4E8));
    EXPECT_EQ (noche.accent, juce::Colour (0xFF8FD4BF));
    EXPECT_EQ (noche.soft, juce::Colour (0xFF8FD4BF).interpolatedWith (juce::Colour (0xFFDFE4E8), 0.4f));
    EXPECT_EQ (noche.red, juce::Colour (0xFFFF3A4A));
    EXPECT_EQ (noche.cyan, juce::Colour (0xFF3AE6FF));
    EXPECT_EQ (noche.warm, juce::Colour (0xFFE8A456));

    EXPECT_EQ (ui::espejoInk (getPalette (Skin::VORN)).paper, juce::Colour (0xFF0C0C0B));

    for (auto skin : { Skin::VORN, Skin::SPACE, Skin::PARAISO, Skin::NOCHE })
    {
        SCOPED_TRACE ((int) skin);
        const auto& p = getPalette (skin);
        const auto ink = ui::espejoInk (p);
        EXPECT_FALSE (ink.flag);
        EXPECT_TRUE (ink.paper.isOpaque() && ink.ink.isOpaque() && ink.soft.isOpaque() && ink.accent.isOpaque());
        if (skin == Skin::NOCHE)
            continue;
        EXPECT_EQ (ink.paper,
                   juce::Colour ((juce::uint8) (p.well.getRed() * 2 / 3), (juce::uint8) (p.well.getGreen() * 2 / 3),
                                 (juce::uint8) (p.well.getBlue() * 2 / 3)));
        EXPECT_EQ (ink.ink, p.text);
        EXPECT_EQ (ink.accent, p.accent);
        EXPECT_EQ (ink.soft, p.accent.interpolatedWith (p.text, 0.4f));
        EXPECT_EQ (ink.red, juce::Colour (0xFFFF3A4A));
        EXPECT_EQ (ink.cyan, juce::Colour (0xFF3AE6FF));
    }
}

// (5, 301) lies left of every rim, glow, strand and mark; (454, 344) is where the first rim crosses the
// horizontal through its centre, beyond the water's rings and clear of the other two rims.
TEST_F (PoolEspejo, OnlyTheFirstRimLightsItsOuterPoint)
{
    struct Case
    {
        Skin skin;
        float distance;
        bool glitch;
    } cases[] = { { Skin::VORN, 0.0f, false },  { Skin::VORN, 1.0f, false },  { Skin::SPACE, 0.0f, false },
                  { Skin::NOCHE, 0.0f, false }, { Skin::NOCHE, 1.0f, false }, { Skin::VORN, 0.0f, true },
                  { Skin::SPACE, 0.0f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.skin) + " distance " + juce::String (c.distance) + " glitch " +
                      juce::String ((int) c.glitch));
        currentSkin() = c.skin;
        set (surf_distance, c.distance);
        pool->mirrorFaults.glitch = c.glitch ? 1.0f : 0.0f;
        const auto ink = ui::espejoInk (getPalette (c.skin));
        const auto image = shot();

        EXPECT_EQ (image.getPixelAt (5, 301), ink.paper);
        const auto rim = image.getPixelAt (454, 344);
        if (c.glitch) // the light's bytes are truncated, so paper over paper may lose one step
            expectNear (rim, ink.paper, 1);
        else
            expectNear (rim, lit (ink.paper, ink.ink, 0.6f * (1.0f - 0.5f * c.distance)), 2);
        EXPECT_GT (pool->paintCost, 0.0f);
    }
}

TEST_F (PoolEspejo, EachPaintDrivesTheFaults)
{
    struct Case
    {
        float breakOn, mix, drive;
    } cases[] = { { 0.0f, 1.0f, 0.15f }, { 1.0f, 0.4f, 0.35f }, { 1.0f, 1.0f, 0.65f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.drive);
        set (break_on, c.breakOn);
        set (break_mix, c.mix);
        const int before = pool->mirrorFaults.count;
        (void) shot();
        EXPECT_FLOAT_EQ (pool->mirrorFaults.drive, c.drive);
        EXPECT_EQ (pool->mirrorFaults.count, before + 1);
    }

    // While STILL holds the faults stand: no geometry is asked for and no fault starts.
    meters().still.store (true);
    pool->mirrorFaults.glitch = 0.0f;
    pool->mirrorFaults.hold = 3;
    meters().outputPeak.store (1.0f);
    for (int i = 0; i < 5; ++i)
        (void) shot();
    EXPECT_EQ (pool->mirrorFaults.hold, 3);
    EXPECT_EQ (pool->mirrorFaults.glitch, 0.0f);
}

TEST_F (PoolEspejo, PlatesTellRootClockAndWhatTheHandDoes)
{
    set (ratio_set, 2.0f); // JUST
    meters().rootHz.store (110.0f);
    EXPECT_EQ (pool->espejoRoot(), "JUST   ROOT 110 Hz");
    meters().still.store (true);
    EXPECT_EQ (pool->espejoRoot(), "JUST   ROOT 110 Hz   STILL");
    meters().still.store (false);
    meters().rootHz.store (99.96f);
    EXPECT_EQ (pool->espejoRoot(), "JUST   ROOT 100.0 Hz");
    meters().rootHz.store (261.6256f);
    EXPECT_EQ (pool->espejoRoot(), "JUST   ROOT 262 Hz");

    EXPECT_EQ (ui::Pool::espejoClock (3725.5), "02:05:15");
    EXPECT_EQ (ui::Pool::espejoClock (0.0), "00:00:00");
    EXPECT_EQ (ui::Pool::espejoClock (3600.0), "00:00:00"); // minutes go round every hour

    const auto hint = juce::String (juce::CharPointer_UTF8 ("CLICK: STRIKE  \xc2\xb7  DRAG: STIR"));
    auto& lamp = pool->touch.zones[0];
    struct Case
    {
        const char* what;
        bool hovering;
        vorn::anima::Zone* hover;
        vorn::anima::Zone* active;
        juce::String readout, corner;
    } cases[] = {
        { "dragging the lamp", true, &lamp, &lamp, "DISTANCE  0.40", "DISTANCE  0.40" },
        { "over the water", true, nullptr, nullptr, {}, hint },
        { "over the lamp", true, &lamp, nullptr, {}, lamp.tip },
        { "pointer gone, lamp still hovered", false, &lamp, nullptr, {}, lamp.tip },
        { "pointer gone", false, nullptr, nullptr, {}, {} },
        { "pressing the air", true, nullptr, &pool->touch.zones[2], {}, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        pool->hovering = c.hovering;
        pool->touch.hover = c.hover;
        pool->touch.active = c.active;
        pool->touch.readout = c.readout;
        EXPECT_EQ (pool->espejoCorner(), c.corner);
    }
    pool->touch.hover = pool->touch.active = nullptr;
}

// A real press and drag on the lamp: the corner shows what the drag changes, and the pointer over open
// water brings the hint back.
TEST_F (PoolEspejo, ADragOnTheLampShowsItsReadout)
{
    const auto lamp = juce::Point<float> (250.0f, 125.0f);
    pool->mouseMove (event (lamp, 0));
    EXPECT_EQ (pool->espejoCorner(), pool->touch.zones[0].tip);
    press (lamp);
    drag (lamp, lamp.translated (0.0f, -30.0f));
    EXPECT_TRUE (pool->touch.readout.isNotEmpty());
    EXPECT_EQ (pool->espejoCorner(), pool->touch.readout);
    release (lamp, lamp.translated (0.0f, -30.0f));
    pool->touch.readout.clear();
    pool->mouseMove (event (at (0.0f, 0.0f), 0));
    EXPECT_TRUE (pool->espejoCorner().startsWith ("CLICK: STRIKE"));
}

// Opaque exactly while the picture covers the whole pool, so the canvas beneath need not be painted again.
TEST_F (PoolEspejo, OpaqueWhileThePictureCoversThePool)
{
    struct Case
    {
        Skin skin;
        View view;
        bool opaque;
    } cases[] = { { Skin::VORN, View::ESPEJO, true },    { Skin::SPACE, View::ESPEJO, true },
                  { Skin::NOCHE, View::ESPEJO, false },  { Skin::VORN, View::WATER, false },
                  { Skin::SPACE, View::SOL, false },     { Skin::PARAISO, View::WATER, true },
                  { Skin::PARAISO, View::ESPEJO, true }, { Skin::NOCHE, View::SOL, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.skin) + " view " + juce::String ((int) c.view));
        currentSkin() = c.skin;
        pool->view = c.view;
        pool->resized(); // as the editor lays its children out after a change of skin
        EXPECT_EQ (pool->isOpaque(), c.opaque);
    }

    // Picking WATER with the chooser leaves the canvas showing round the water at once.
    currentSkin() = Skin::VORN;
    pool->view = View::ESPEJO;
    pool->resized();
    ASSERT_TRUE (pool->isOpaque());
    press ({ 500.0f - 120.0f, 15.0f });
    EXPECT_EQ (pool->view, View::WATER);
    EXPECT_FALSE (pool->isOpaque());
}
