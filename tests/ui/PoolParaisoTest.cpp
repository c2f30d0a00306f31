// The PARAISO painting's lake: pixels where only the basin or a line's mark reach, its caption, and the
// sideways tears of its rows.
#include "PoolRig.h"

#include "ui/kit/AnimaScene.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace vorn::sarvel;

namespace
{

const juce::Colour paper (0xFF07090C), ink (0xFFDFE4E8), accent (0xFF3FE0B5);

class PoolParaiso : public PoolRig
{
protected:
    PoolParaiso()
    {
        currentSkin() = Skin::PARAISO;
        // Past the first paint's long catch-up, on still water: one step per paint and no rain yet.
        pool->stepCount = 1;
    }

    // The pool drawn offscreen at 1x; odd rows are clear of the scan lines.
    juce::Image shot() { return pool->createComponentSnapshot (pool->getLocalBounds(), true, 1.0f); }

    // Line A on and loud, or off and silent.
    void lineA (bool on)
    {
        set (lineIndex (0, LineParam::on), on ? 1.0f : 0.0f);
        meter (0).peak.store (on ? 1.0f : 0.0f);
        meter (0).envelope.store (on ? 1.0f : 0.0f);
        meter (0).hz.store (110.0f);
        pool->lineLevels[0] = on ? 1.6f : 0.0f;
    }
};

} // namespace

TEST_F (PoolParaiso, LineMarkShowsWhetherTheLineSounds)
{
    // The inner square of line A's mark, above the lake's top.
    for (bool on : { true, false })
    {
        SCOPED_TRACE (on ? "on" : "off");
        lineA (on);
        EXPECT_EQ (shot().getPixelAt (250, 271), on ? accent : paper);
    }
}

TEST_F (PoolParaiso, BasinSwapsColoursInAGlitchFrame)
{
    // Inside the basin, below the water, between two of its ruled lines.
    EXPECT_EQ (shot().getPixelAt (200, 451), paper);
    pool->scene.faults.glitch = 1.0f;
    EXPECT_EQ (shot().getPixelAt (200, 451), ink);
}

TEST_F (PoolParaiso, CaptionNamesTheFigure)
{
    struct Case
    {
        const char* what;
        float hzA, envA, hzD, envD;
        const char* caption;
    } cases[] = {
        { "nothing sounding", 220.0f, 0.0f, 200.0f, 0.0f, "1:1" },
        { "A alone over the root", 220.0f, 1.0f, 200.0f, 0.0f, "1:1 A" },
        { "A loudest with D", 300.0f, 1.0f, 200.0f, 0.5f, "3:2 A / D" },
    };
    set (lineIndex (0, LineParam::level), 0.8f);
    set (lineIndex (3, LineParam::level), 0.8f);
    meters().rootHz.store (110.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        meter (0).hz.store (c.hzA);
        meter (0).envelope.store (c.envA);
        meter (3).hz.store (c.hzD);
        meter (3).envelope.store (c.envD);
        pool->updateFigure (1.0f / 30.0f, false);
        EXPECT_EQ (pool->paraisoCaption(), c.caption);
    }
}

TEST_F (PoolParaiso, RowsTearInBandsWithinTheirReach)
{
    vorn::anima::Scene scene;
    scene.area = { 0.0f, 0.0f, 500.0f, 500.0f };
    const float bandHeight = 500.0f / 24.0f;
    struct Case
    {
        float drive, burst;
    } cases[] = { { 0.4f, 0.0f }, { 1.0f, 0.7f }, { 0.0f, 1.5f }, { 1.0f, 3.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.drive) + " " + juce::String (c.burst));
        scene.faults.drive = c.drive;
        scene.faults.burst = c.burst;
        const float g = juce::jlimit (0.0f, 1.5f, 0.08f * c.drive + c.burst);
        float largest = 0.0f;
        for (int count = 0; count < 400; ++count)
        {
            scene.faults.count = count;
            for (juce::uint32 row = 0; row < 24; ++row)
            {
                const float top = (float) row * bandHeight;
                const float shift = ui::rowShift (scene, top + 0.5f);
                // One value for the whole band.
                EXPECT_EQ (ui::rowShift (scene, top + bandHeight - 0.5f), shift);
                const float gate =
                    vorn::anima::hash ((juce::uint32) (count / 2) * 0x27D4EB2Fu + row * 0x165667B1u + 0xA9728941u);
                if (gate > 0.35f * g + 0.02f)
                {
                    EXPECT_EQ (shift, 0.0f);
                }
                EXPECT_LE (std::abs (shift), 50.0f * g + 6.0f);
                largest = std::max (largest, std::abs (shift));
            }
        }
        EXPECT_GT (largest, 0.8f * (50.0f * g + 6.0f)); // the reach is used
    }
    // Rows above and below the area belong to the first and last bands.
    scene.faults.count = 7;
    EXPECT_EQ (ui::rowShift (scene, -40.0f), ui::rowShift (scene, 1.0f));
    EXPECT_EQ (ui::rowShift (scene, 900.0f), ui::rowShift (scene, 499.0f));
    EXPECT_LE (std::abs (ui::rowShift (scene, std::nanf (""))), 81.0f);
}

// The pool's scene paints sky, sun and hills; with its ridges switched off none are drawn below the horizon.
TEST_F (PoolParaiso, TheLakeStandsOnNoRidges)
{
    pool->scene.faults.glitch = 0.0f;
    (void) shot();
    ASSERT_FALSE (pool->scene.drawRidges);
    ASSERT_FALSE (pool->scene.ridges.empty());

    vorn::anima::Scene scene = pool->scene;
    scene.drawStrands = false;
    vorn::anima::Ink inks;
    inks.paper = paper;
    inks.ink = ink;
    inks.soft = accent;
    inks.accent = accent;
    juce::Image image (juce::Image::ARGB, 500, 500, true);
    {
        juce::Graphics g (image);
        scene.paint (g, { 0.0f, 0.0f, 500.0f, 500.0f }, inks, 1.0f, nullptr);
    }
    for (int y = (int) scene.horizonY + 3; y < 500; y += 2) // odd rows: clear of the scan lines
        for (int x = 0; x < 500; x += 7)
            ASSERT_EQ (image.getPixelAt (x, y | 1), paper) << x << ", " << (y | 1);
}
