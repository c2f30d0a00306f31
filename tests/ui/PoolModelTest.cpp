/*
 * Drives a pool by hand and checks the state it leaves behind: the water's height and ink, the
 * figure, the rings of drops, the motes and the scene. A test writes meters or parameters, calls
 * step, updateFigure, tickAnima, tickScene or drop, and then reads the pool's fields. The random
 * parts are checked by replaying a generator with the same seed, so the number and order of the
 * pool's draws are part of what is fixed here. Several tables build a new pool for each row
 * because phases and clocks add up from one call to the next. The last test goes through
 * timerCallback, with the pool shown on the desktop.
 */
#include "PoolRig.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vorn::sarvel;

namespace
{

using PoolModel = PoolRig;

// The planes are flat arrays in row order: a cell's index is row * N + column. Half the side is
// 128 cells, the number used below to turn -1..1 into cells.
constexpr int N = ui::Pool::gridSize;

// The draws a fresh generator of the pool's seed makes, in order.
std::vector<float> drawsOfSeven (int n)
{
    juce::Random r (7);
    std::vector<float> draws;
    for (int i = 0; i < n; ++i)
        draws.push_back (r.nextFloat());
    return draws;
}

// Whether the pool's generator has made exactly n draws since it was seeded.
bool madeDraws (juce::Random generator, int n)
{
    // The generator comes in by value, so the extra draw made here does not move the pool's own.
    // JUCE's nextFloat uses up one nextInt, which is why whole numbers can stand in for the pool's
    // float draws when counting.
    juce::Random fresh (7);
    for (int i = 0; i < n; ++i)
        fresh.nextInt();
    return generator.nextInt() == fresh.nextInt();
}

} // namespace

TEST_F (PoolModel, StartsAsItsMembersSay)
{
    EXPECT_EQ (pool->view, View::ESPEJO);
    EXPECT_EQ (pool->water.getWidth(), N);
    EXPECT_EQ (pool->water.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (pool->getTimerInterval(), 16);
    EXPECT_EQ (pool->rainWait, 0.5f);
    EXPECT_EQ (pool->renderSeed, 12345u);
    for (int i = 0; i < numLines; ++i)
        EXPECT_FLOAT_EQ (pool->drift[i], 0.7f * (float) i);
    // An unused slot starts at age 10, not 0, and goes on ageing like the others, so it can't be
    // taken for a fresh drop.
    for (const auto& f : pool->fireRing)
        EXPECT_EQ (f.age, 10.0f);
    for (const auto& g : pool->grainRing)
        EXPECT_EQ (g.age, 10.0f);
    for (const auto& m : pool->motes)
        EXPECT_EQ (m.ring, -1.0f);
    EXPECT_EQ (pool->wake, juce::Point<float> (-10.0f, -10.0f));
    EXPECT_EQ (pool->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
    ASSERT_EQ (pool->touch.zones.size(), 3u);
    EXPECT_EQ (pool->touch.zones[0].id, "lamp");
    EXPECT_EQ (pool->touch.zones[1].id, "rim");
    EXPECT_EQ (pool->touch.zones[2].id, "air");
    EXPECT_TRUE (pool->getTooltip().startsWith ("THE POOL: click to strike it"));
}

TEST_F (PoolModel, PlanesHoldTheGridsGeometry)
{
    // Cell (row 128, column 192): u = 0.50390625, v = 0.00390625.
    const auto centre = (size_t) (128 * N + 192);
    // The added half takes the middle of the cell, not its corner.
    const float u = 192.5f / 128 - 1, v = 128.5f / 128 - 1, a = std::atan2 (v, u);
    EXPECT_NEAR (pool->radius[centre], std::hypot (u, v), 1e-6f);
    // One plane for each whole multiple of the angle, 0 to 6. Multiple 0 gives a cosine of 1 and a
    // sine of 0 everywhere.
    for (int m = 0; m < 7; ++m)
    {
        EXPECT_NEAR (pool->cosines[(size_t) m][centre], std::cos (m * a), 1e-5f);
        EXPECT_NEAR (pool->sines[(size_t) m][centre], std::sin (m * a), 1e-5f);
    }
    int water = 0;
    for (int i = 0; i < ui::Pool::cells; ++i)
    {
        // The edge belongs to the water: a cell at exactly 0.985 is inside.
        EXPECT_EQ (pool->mask[(size_t) i], pool->radius[(size_t) i] <= 0.985f ? 1 : 0);
        water += pool->mask[(size_t) i];
    }
    // About pi x (0.985 x 128)^2 cells.
    EXPECT_NEAR (water, 3.14159 * 126.08 * 126.08, 200);
}

TEST_F (PoolModel, LineColoursFollowTheSkin)
{
    const auto a = ui::lineColour (getPalette (Skin::NOCHE), 0);
    EXPECT_EQ (a.r, 0.20f);
    EXPECT_EQ (a.g, 0.95f);
    EXPECT_EQ (a.b, 0.72f);
    const auto vornC = ui::lineColour (getPalette (Skin::VORN), 2);
    EXPECT_EQ (vornC.r, 0.55f);
    // An index past either end is held at the end and does not wrap: 9 gives F and -3 gives A,
    // where wrapping by six would give D for both.
    EXPECT_EQ (ui::lineColour (getPalette (Skin::SPACE), 9).g, 1.00f); // F
    EXPECT_EQ (ui::lineColour (getPalette (Skin::VORN), -3).r, 1.00f); // A
}

TEST_F (PoolModel, TheFigureTakesItsRatioFromTheTwoLoudestLines)
{
    struct Case
    {
        const char* name;
        float hz[numLines];
        float envelope[numLines];
        float rootHz;
        int p, q, line, other;
        float phasePerSecond;
    };
    // The ratio is folded by octaves before it is named, so 220 against 440 is 1:1, not 1:2. With
    // one line sounding it is measured against the root: 165 / 110 = 1.5, a 3:2, with -1 as the
    // other line. With none sounding it falls back to 1:1 and both lines are -1. The phase turns
    // by 0.04 a second when the ratio is exact.
    const Case cases[] = {
        { "fifth", { 300, 200, 0, 0, 0, 0 }, { 1, 0.5f, 0, 0, 0, 0 }, 110, 3, 2, 0, 1, 0.04f },
        { "octave", { 220, 440, 0, 0, 0, 0 }, { 1, 0.5f, 0, 0, 0, 0 }, 110, 1, 1, 0, 1, 0.04f },
        { "one line over the root", { 220, 0, 0, 0, 0, 0 }, { 1, 0, 0, 0, 0, 0 }, 110, 1, 1, 0, -1, 0.04f },
        { "a fifth over the root", { 165, 0, 0, 0, 0, 0 }, { 1, 0, 0, 0, 0, 0 }, 110, 3, 2, 0, -1, 0.04f },
        // 1.505 against 3:2: err = 1/300, the phase turns by 60 err + 0.04.
        { "mistuned", { 301, 200, 0, 0, 0, 0 }, { 1, 0.5f, 0, 0, 0, 0 }, 110, 3, 2, 0, 1, 0.24f },
        // Ties keep the earlier line: A stays loudest against C, and C beats the quieter B for second.
        { "ties", { 300, 250, 200, 0, 0, 0 }, { 0.8f, 0.4f, 0.8f, 0, 0, 0 }, 110, 3, 2, 0, 2, 0.04f },
        { "louder later", { 300, 0, 0, 0, 0, 200 }, { 0.3f, 0, 0, 0, 0, 0.9f }, 110, 3, 2, 5, 0, 0.04f },
        { "none sounding", { 300, 200, 0, 0, 0, 0 }, { 0.001f, 0, 0, 0, 0, 0 }, 110, 1, 1, -1, -1, 0.04f },
        { "below 1 Hz is silent", { 0.5f, 0, 0, 0, 0, 0 }, { 1, 0, 0, 0, 0, 0 }, 110, 1, 1, -1, -1, 0.04f },
    };
    // With all levels equal, the envelopes in the table alone decide which lines are loudest.
    for (int i = 0; i < numLines; ++i)
        set (lineIndex (i, LineParam::level), 1.0f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new pool starts its phase at 0; carried over, the phase of earlier rows would add to
        // this one. The meters belong to the processor and outlive the pool, so each row has to
        // write all six lines.
        pool = std::make_unique<ui::Pool> (processor);
        for (int i = 0; i < numLines; ++i)
        {
            meter (i).hz.store (c.hz[i]);
            meter (i).envelope.store (c.envelope[i]);
        }
        meters().rootHz.store (c.rootHz);
        pool->updateFigure (0.5f, false);
        EXPECT_EQ (pool->figureP, c.p);
        EXPECT_EQ (pool->figureQ, c.q);
        EXPECT_EQ (pool->figureLine, c.line);
        EXPECT_EQ (pool->figureOther, c.other);
        // Half a second is passed in, so the mistuned row expects 0.12: err is 0.005 / 1.5 =
        // 1/300, times 60 is 0.2, plus 0.04 is 0.24 a second.
        EXPECT_NEAR (pool->figurePhase, 0.5f * c.phasePerSecond, 1e-4f);
    }
}

TEST_F (PoolModel, StillHoldsTheFiguresRatioAndPhaseButNotItsLevel)
{
    set (lineIndex (0, LineParam::level), 1.0f);
    set (lineIndex (1, LineParam::level), 1.0f);
    meter (0).hz.store (300.0f);
    meter (1).hz.store (200.0f);
    meter (0).envelope.store (1.0f);
    meter (1).envelope.store (1.0f);
    pool->updateFigure (1.0f, false);
    ASSERT_EQ (pool->figureP, 3);
    const float phase = pool->figurePhase, level = pool->figureLevel;

    // 300 against 150 is an octave and would fold to 1:1, so a figure that still reads 3:2 shows
    // the new pitch was not taken.
    meter (1).hz.store (150.0f);
    meter (0).envelope.store (0.05f);
    meter (1).envelope.store (0.05f);
    pool->updateFigure (0.1f, true);
    EXPECT_EQ (pool->figureP, 3);
    EXPECT_EQ (pool->figureQ, 2);
    EXPECT_EQ (pool->figurePhase, phase);
    EXPECT_LT (pool->figureLevel, level);

    // No line sounding: the slow turn waits for STILL too.
    meter (0).envelope.store (0.0f);
    meter (1).envelope.store (0.0f);
    pool->updateFigure (1.0f, true);
    // The choice of line goes on under STILL; only the ratio and the phase are held.
    EXPECT_EQ (pool->figureLine, -1);
    EXPECT_EQ (pool->figurePhase, phase);
}

TEST_F (PoolModel, SeveralFiresBetweenStepsMakeOneDrop)
{
    // fires is a running count, not a flag. The step compares it with seenFires, then moves
    // seenFires up by all three, so the same fires can't make another drop in the next step.
    meter (2).fires.fetch_add (3);
    pool->step();
    EXPECT_EQ (pool->fireNext, 1);
    EXPECT_EQ (pool->fireRing[0].line, 2);
    EXPECT_EQ (pool->fireRing[0].age, 0.0f);
    EXPECT_EQ (pool->seenFires[2], 3);
    EXPECT_GT (pool->flash, 0.0f);
    EXPECT_TRUE (madeDraws (pool->random, 2)); // one fire's angle and distance
    // A drop pushes the water down, so its mark is the lowest height, not the highest.
    const float deepest = *std::min_element (pool->height.begin(), pool->height.end());
    EXPECT_LT (deepest, -0.1f);

    pool->step();
    EXPECT_EQ (pool->fireNext, 1);
    EXPECT_FLOAT_EQ (pool->fireRing[0].age, 1.0f / 60.0f);
}

TEST_F (PoolModel, TwentyFiveGrainsMakeTenDrops)
{
    meter (4).grains.fetch_add (25);
    pool->step();
    // A step makes at most ten drops for a line's grains. seenGrains still jumps to 25, so the
    // other 15 are let go, not saved for later steps. Two draws for each drop make the 20 checked
    // below.
    EXPECT_EQ (pool->grainNext, 10);
    EXPECT_EQ (pool->seenGrains[4], 25);
    EXPECT_TRUE (madeDraws (pool->random, 20));
    // A grain has already aged by one step when the step that made it ends, where a fire's drop is
    // still at 0. The untouched slot 10 has aged too.
    EXPECT_FLOAT_EQ (pool->grainRing[9].age, 1.0f / 60.0f);
    EXPECT_EQ (pool->grainRing[9].line, 4);
    EXPECT_FLOAT_EQ (pool->grainRing[10].age, 10.0f + 1.0f / 60.0f);

    // The counters wrap; the difference still counts the new grains.
    pool->seenGrains[4] = std::numeric_limits<int>::max();
    meter (4).grains.store (std::numeric_limits<int>::min() + 1); // two past the maximum
    pool->step();
    EXPECT_EQ (pool->grainNext, 12);
}

TEST_F (PoolModel, UnderStillTheWaterStandsWhileTheGlowFollows)
{
    meter (0).fires.fetch_add (1);
    meter (0).peak.store (0.25f);
    pool->step();
    // Whole planes are copied so that they can be compared cell by cell after the held step.
    const auto height = pool->height;
    const auto ink = pool->inkR;
    const double time = pool->time;
    const float flash = pool->flash, age = pool->fireRing[0].age, level = pool->lineLevels[0];
    const float grainAge = pool->grainRing[0].age;

    meters().still.store (true);
    meter (0).fires.fetch_add (1);
    meter (0).peak.store (1.0f);
    pool->step();
    EXPECT_EQ (pool->height, height);
    EXPECT_EQ (pool->inkR, ink);
    EXPECT_EQ (pool->time, time);
    EXPECT_EQ (pool->grainRing[0].age, grainAge);
    EXPECT_EQ (pool->fireNext, 1) << "no fire is taken while STILL holds";
    // The flash fades by 0.86 a step and fire ages keep running under STILL, while grain ages
    // stand still with the water.
    EXPECT_FLOAT_EQ (pool->flash, flash * 0.86f);
    EXPECT_FLOAT_EQ (pool->fireRing[0].age, age + 1.0f / 60.0f);
    EXPECT_GT (pool->lineLevels[0], level);
    EXPECT_EQ (pool->stepCount, 2);

    // Let go: the fire that waited makes its drop.
    meters().still.store (false);
    // seenFires was not moved while STILL held, so the waiting fire still shows as a difference
    // between the two counts.
    pool->step();
    EXPECT_EQ (pool->fireNext, 2);
}

TEST_F (PoolModel, ARimDropStaysInsideTheMask)
{
    // The three centres lie at distances 0.985, about 0.99 and 1.02, on or past the mask's edge.
    // Each drop's spread crosses the edge, so a drop must test every cell it touches, not just its
    // centre.
    pool->drop (0.985f, 0.0f, 2.0f, 0.05f, 3);
    pool->drop (-0.7f, -0.7f, 2.0f, 0.05f, 1);
    pool->drop (0.0f, 1.02f, 2.0f, 0.05f, -1);
    int inside = 0;
    for (size_t i = 0; i < (size_t) ui::Pool::cells; ++i)
    {
        if (pool->mask[i] == 0)
        {
            ASSERT_EQ (pool->height[i], 0.0f) << i;
            ASSERT_EQ (pool->heightBefore[i], 0.0f) << i;
            ASSERT_EQ (pool->inkR[i] + pool->inkG[i] + pool->inkB[i], 0.0f) << i;
        }
        else if (pool->height[i] < 0.0f)
            ++inside;
    }
    EXPECT_GT (inside, 100);
    // Ink is capped at 1.5.
    EXPECT_LE (*std::max_element (pool->inkR.begin(), pool->inkR.end()), 1.5f);

    // Ripples and ink spread from step to step, so the mask has to hold there as well as at the
    // moment of the drop.
    for (int k = 0; k < 20; ++k)
        pool->step();
    for (size_t i = 0; i < (size_t) ui::Pool::cells; ++i)
    {
        if (pool->mask[i] == 0)
        {
            ASSERT_EQ (pool->height[i] + pool->inkG[i], 0.0f) << i;
        }
    }

    // Far outside, or not a number: nothing.
    const auto before = pool->height;
    pool->drop (5.0f, 5.0f, 1.0f, 0.05f, 0);
    // NaN makes every ordered comparison false, so a test that merely asks whether the centre is
    // too far away would let it through.
    pool->drop (std::nanf (""), 0.0f, 1.0f, 0.05f, 0);
    EXPECT_EQ (pool->height, before);
}

TEST_F (PoolModel, TheFirstRainDropFallsWhereTheGeneratorSays)
{
    int steps = 0;
    // A drop shows as the wait jumping back above 0.5, since a new wait is at least 0.6. The first
    // wait of 0.5 s takes about 30 steps of 1/60 s; the margin of one covers float rounding. The
    // limit of 100 ends the loop if no drop comes.
    while (pool->rainWait <= 0.5f && steps < 100)
    {
        pool->step();
        ++steps;
    }
    ASSERT_LT (steps, 100);
    EXPECT_NEAR (steps, 30, 1);

    // The draws are used in order: the next wait, from 0.6 to 2.2 s, then the angle, then the
    // distance. The square root spreads drops evenly over the disc's area instead of crowding them
    // at the centre, and 0.8 keeps their centres clear of the rim.
    const auto draws = drawsOfSeven (5);
    EXPECT_FLOAT_EQ (pool->rainWait, 0.6f + 1.6f * draws[0]);
    const float angle = juce::MathConstants<float>::twoPi * draws[1];
    const float rr = 0.8f * std::sqrt (draws[2]);
    // Maps -1..1 to columns 0..256; rows work the same way. At rr * cos = 0.5 the column is 192.
    const int column = (int) (128.0f * (1.0f + rr * std::cos (angle)));
    const int row = (int) (128.0f * (1.0f + rr * std::sin (angle)));

    const auto deepest = std::min_element (pool->height.begin(), pool->height.end()) - pool->height.begin();
    EXPECT_NEAR ((int) deepest / N, row, 1);
    EXPECT_NEAR ((int) deepest % N, column, 1);
    // In the colour of a line that is on (INIT plays line A alone) or of any line when none is.
    EXPECT_GT (pool->inkR[(size_t) deepest] + pool->inkG[(size_t) deepest] + pool->inkB[(size_t) deepest], 0.0f);
}

TEST_F (PoolModel, RatioSetsTurnTheDrift)
{
    struct Case
    {
        int ratioSet;
        bool sameWay;
    };
    for (const auto& c : { Case{ 0, true }, Case{ 3, true }, Case{ 4, false }, Case{ 10, false } })
    {
        SCOPED_TRACE (c.ratioSet);
        set (ratio_set, (float) c.ratioSet);
        // A new pool puts the drift back to 0 for line A and 0.7 for line B, the values taken off
        // below to leave the movement alone.
        pool = std::make_unique<ui::Pool> (processor);
        pool->step();
        const float a = pool->drift[0] - 0.0f, b = pool->drift[1] - 0.7f;
        EXPECT_GT (a, 0.0f);
        EXPECT_EQ (b > 0.0f, c.sameWay);
        // When the two lines turn opposite ways, B also turns faster than A.
        if (! c.sameWay)
        {
            EXPECT_GT (std::abs (b), a);
        }
    }
}

TEST_F (PoolModel, MotesFollowTarnish)
{
    set (surf_tarnish, 0.0f);
    pool->tickAnima (1.0f / 30.0f);
    for (const auto& m : pool->motes)
        EXPECT_EQ (m.speed, 0.0f);

    // The normalised 1 is the top of the range whatever its real value is.
    setNormalised (surf_tarnish, 1.0f);
    // The tick above has already moved the clock, so it is put back to 0 to make the check below
    // exactly one tick.
    pool->animaTime = 0.0f;
    pool->tickAnima (1.0f / 30.0f);
    const auto disc = pool->circle();
    for (const auto& m : pool->motes)
    {
        EXPECT_GE (m.speed, 180.0f);
        EXPECT_LE (m.speed, 300.0f);
        // This is the disc's bounding rectangle, widened by one because JUCE's contains leaves out
        // the right and bottom edges.
        EXPECT_TRUE (disc.expanded (1.0f).contains (m.x, m.landY));
    }
    EXPECT_FLOAT_EQ (pool->animaTime, 1.0f / 30.0f);

    // STILL holds the motes and the animation clock.
    meters().still.store (true);
    const auto motes = pool->motes;
    pool->tickAnima (1.0f / 30.0f);
    EXPECT_FLOAT_EQ (pool->animaTime, 1.0f / 30.0f);
    EXPECT_EQ (pool->motes[7].y, motes[7].y);
}

TEST_F (PoolModel, TheDiscFollowsViewAndSkin)
{
    struct Case
    {
        Skin skin;
        View view;
        juce::Rectangle<float> disc;
    };
    // WATER and SOL use a full circle, 12 in from each side: 500 - 24 = 476. ESPEJO flattens it to
    // 400 by 135. PARAISO has its own 400 by 150 in either view listed, so there the skin
    // overrides the view.
    const Case cases[] = {
        { Skin::NOCHE, View::WATER, { 12, 12, 476, 476 } },
        { Skin::VORN, View::SOL, { 12, 12, 476, 476 } },
        { Skin::SPACE, View::ESPEJO, { 50, 277.5f, 400, 135 } },
        { Skin::PARAISO, View::WATER, { 50, 277.5f, 400, 150 } },
        { Skin::PARAISO, View::ESPEJO, { 50, 277.5f, 400, 150 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.skin * 10 + (int) c.view);
        currentSkin() = c.skin;
        pool->view = c.view;
        const auto d = pool->circle();
        EXPECT_NEAR (d.getX(), c.disc.getX(), 1e-3f);
        EXPECT_NEAR (d.getY(), c.disc.getY(), 1e-3f);
        EXPECT_NEAR (d.getWidth(), c.disc.getWidth(), 1e-3f);
        EXPECT_NEAR (d.getHeight(), c.disc.getHeight(), 1e-3f);
    }
}

TEST_F (PoolModel, SceneValuesFollowTheSound)
{
    // The steps come first because the line's level climbs gradually, and the scene's puffs are
    // then driven by it.
    meter (0).peak.store (0.5f);
    for (int k = 0; k < 10; ++k)
        pool->step();
    meters().subPeak.store (1.0f);
    pool->tickScene (1.0f / 30.0f);
    EXPECT_FALSE (pool->scene.points.empty()) << "the first tick builds the landscape";
    EXPECT_EQ (pool->scene.horizon, 0.47f);
    EXPECT_EQ (pool->scene.sunSize, 0.15f);
    EXPECT_FALSE (pool->scene.drawRidges);
    // 0.47 of a height of 500.
    EXPECT_EQ (pool->scene.horizonY, 235.0f);
    EXPECT_EQ (pool->scene.sunY, 232.0f);
    EXPECT_EQ (pool->scene.faultLevel, 0.4f);
    EXPECT_FLOAT_EQ (pool->scene.time, 1.0f / 30.0f);
    EXPECT_GT (pool->scene.swell, 0.0f);
    // Puff 0 follows line A; puff 1 (line B, silent) rests near its slow breath.
    EXPECT_GT (pool->scene.puffLevel[0], pool->scene.puffLevel[1]);

    set (break_on, 1.0f);
    set (break_mix, 1.0f);
    meters().still.store (true);
    // A long tick under STILL: the fault still rises to its new level, but none of the 5 s reaches
    // the scene's clock.
    pool->tickScene (5.0f);
    EXPECT_EQ (pool->scene.faultLevel, 1.0f);
    EXPECT_FLOAT_EQ (pool->scene.time, 1.0f / 30.0f);
}

TEST_F (PoolModel, AHiddenPoolsTickDoesNothing)
{
    // The pool is not on the desktop here, so JUCE does not count it as showing and the callback
    // leaves before it counts a tick.
    for (int k = 0; k < 100; ++k)
        pool->timerCallback();
    EXPECT_EQ (pool->stepCount, 0);
    EXPECT_EQ (pool->ticks, 0);
    // Hiding first makes the later call a real change; JUCE reports visibility only when the flag
    // flips.
    pool->setVisible (false);
    pool->stopTimer();
    pool->setVisible (true);
    EXPECT_TRUE (pool->isTimerRunning()) << "showing it again starts the clock";
}

TEST_F (PoolModel, TheClockStepsEveryTickAndPacesEachView)
{
    struct Case
    {
        const char* name;
        Skin skin;
        View view;
        float paintCost;
        bool zoneGesture;
        int animaSteps;
        float animaTime, sceneTime;
    };
    // 120 ticks stand for 2 s. ESPEJO moves on every second tick by 1/30 s, or on every fourth by
    // 1/15 s when painting is slow; 3 ms is not yet slow, 4 ms is. A zone drag moves on all 120
    // ticks with the same time step, giving 120 / 30 = 4 s, or 120 / 15 = 8 s when slow. SOL and
    // PARAISO run the scene's clock instead, and WATER neither.
    const Case cases[] = {
        { "ESPEJO", Skin::NOCHE, View::ESPEJO, 0.0f, false, 60, 2.0f, 0.0f },
        { "ESPEJO painting slowly", Skin::NOCHE, View::ESPEJO, 4.0f, false, 30, 2.0f, 0.0f },
        { "ESPEJO at 3 ms", Skin::VORN, View::ESPEJO, 3.0f, false, 60, 2.0f, 0.0f },
        // A drag moves the picture at every tick, with the time step of the rate it would have had.
        { "ESPEJO during a zone drag", Skin::SPACE, View::ESPEJO, 0.0f, true, 120, 4.0f, 0.0f },
        { "ESPEJO painting slowly during a zone drag", Skin::SPACE, View::ESPEJO, 4.0f, true, 120, 8.0f, 0.0f },
        { "SOL", Skin::NOCHE, View::SOL, 0.0f, false, 0, 0.0f, 2.0f },
        { "PARAISO", Skin::PARAISO, View::ESPEJO, 0.0f, false, 0, 0.0f, 2.0f },
        { "WATER", Skin::VORN, View::WATER, 0.0f, false, 0, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        currentSkin() = c.skin;
        pool = std::make_unique<ui::Pool> (processor);
        pool->setBounds (0, 0, 500, 500);
        pool->view = c.view;
        pool->paintCost = c.paintCost;
        pool->zoneGesture = c.zoneGesture;
        pool->stopTimer(); // the test is the clock
        // JUCE counts a component as showing only with a window behind it, and a pool that isn't
        // showing skips its ticks.
        pool->addToDesktop (0);
        pool->setVisible (true);
        ASSERT_TRUE (pool->isShowing());

        int animaSteps = 0;
        for (int k = 0; k < 120; ++k)
        {
            const float before = pool->animaTime;
            // JUCE delivers timer callbacks through the message loop, which does not run inside
            // this loop, so these direct calls are the only ticks.
            pool->timerCallback();
            animaSteps += pool->animaTime != before ? 1 : 0;
        }
        EXPECT_EQ (pool->stepCount, 120);
        EXPECT_EQ (animaSteps, c.animaSteps);
        EXPECT_NEAR (pool->animaTime, c.animaTime, 1e-4f);
        EXPECT_NEAR (pool->scene.time, c.sceneTime, 1e-4f);
        pool->removeFromDesktop();
    }
}
