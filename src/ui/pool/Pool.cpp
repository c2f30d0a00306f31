/*
 * Simulates a round pool of water and ink that answers the engine's meters, along with the moving
 * state of the other views. The timer drives it: every tick on which the pool is showing runs
 * step, which smooths the levels, turns new fires and grains into drops and advances the waves.
 * The view and skin then decide whether tickScene, render or tickAnima follows before the repaint.
 * The engine is read through relaxed atomics, and its event counters are compared with the last
 * values seen here. Most rates are written per 1/60 s step, so they depend on the timer's pace.
 */
#include "ui/pool/Pool.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorn::sarvel::ui
{

namespace
{

constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float halfPi = juce::MathConstants<float>::halfPi;
constexpr float stepSeconds = 1.0f / 60.0f;
constexpr int N = Pool::gridSize;

// Counters published by the engine wrap; their difference is taken in unsigned arithmetic.
inline int countSince (int now, int before) noexcept
{
    // Stays right across the wrap: from 2147483647 to -2147483648 is one event.
    return (int) ((juce::uint32) now - (juce::uint32) before);
}

// Goes through unsigned arithmetic because overflowing a signed int is undefined, and these
// counters run as long as the pool does.
inline int wrappingIncrement (int n) noexcept
{
    return (int) ((juce::uint32) n + 1u);
}

// A meter that is not a number, or below 0, reads as silence.
inline float level (const std::atomic<float>& meter) noexcept
{
    const float v = meter.load (std::memory_order_relaxed);
    // A NaN fails this comparison too and so takes the 0 branch.
    return v >= 0.0f ? v : 0.0f;
}

inline void addInk (float& channel, float amount) noexcept
{
    // The ceiling keeps repeated drops on one cell from piling up ink without end.
    channel = std::min (channel + amount, 1.5f);
}

} // namespace

LineRgb lineColour (const Palette& palette, int line)
{
    static constexpr LineRgb space[numLines] = { { 0.20f, 0.95f, 0.72f }, { 0.30f, 0.66f, 1.00f },
                                                 { 1.00f, 0.62f, 0.22f }, { 1.00f, 0.32f, 0.58f },
                                                 { 0.62f, 0.42f, 1.00f }, { 0.78f, 1.00f, 0.32f } };
    static constexpr LineRgb vornColours[numLines] = { { 1.00f, 0.45f, 0.20f }, { 0.95f, 0.78f, 0.45f },
                                                       { 0.55f, 0.85f, 0.95f }, { 0.90f, 0.35f, 0.35f },
                                                       { 0.70f, 0.60f, 0.95f }, { 0.75f, 0.95f, 0.55f } };
    // Clamped so that a line number outside the table still gets a colour.
    const int i = juce::jlimit (0, numLines - 1, line);
    return palette.dark ? space[i] : vornColours[i];
}

Pool::Pool (VornSarvelProcessor& p)
    : processor (p), water (juce::Image::ARGB, gridSize, gridSize, true), radius ((size_t) cells),
      mask ((size_t) cells), relief ((size_t) cells), height ((size_t) cells), heightBefore ((size_t) cells),
      inkR ((size_t) cells), inkG ((size_t) cells), inkB ((size_t) cells), inkNextR ((size_t) cells),
      inkNextG ((size_t) cells), inkNextB ((size_t) cells), tintR ((size_t) cells), tintG ((size_t) cells),
      tintB ((size_t) cells)
{
    // Plane m holds cos and sin of m times each cell's angle, computed once here so that later
    // code can look them up instead of calling the trigonometric functions per cell.
    for (auto& plane : cosines)
        plane.assign ((size_t) cells, 0.0f);
    for (auto& plane : sines)
        plane.assign ((size_t) cells, 0.0f);

    for (int row = 0; row < N; ++row)
        for (int column = 0; column < N; ++column)
        {
            const auto i = (size_t) (row * N + column);
            // Cell centres are mapped to -1..1 in both directions, so the pool is the unit disc
            // around 0, 0 and v grows downward.
            const float u = 2.0f * ((float) column + 0.5f) / (float) N - 1.0f;
            const float v = 2.0f * ((float) row + 0.5f) / (float) N - 1.0f;
            radius[i] = std::sqrt (u * u + v * v);
            // The water ends slightly inside the unit circle; cells beyond this radius are never
            // given height or ink.
            mask[i] = radius[i] <= 0.985f ? 1 : 0;
            const float a = std::atan2 (v, u);
            for (int m = 0; m < 7; ++m)
            {
                cosines[(size_t) m][i] = std::cos ((float) m * a);
                sines[(size_t) m][i] = std::sin ((float) m * a);
            }
        }

    // The water is one run of cells on each row (the disc is convex), clear of the outer rows and columns.
    for (int row = 0; row < N; ++row)
    {
        int from = N, to = 0;
        for (int column = 0; column < N; ++column)
            if (mask[(size_t) (row * N + column)] != 0)
            {
                from = std::min (from, column);
                to = column + 1;
            }
        // Keeping the range within 1..N - 2 lets the loops read the left and right neighbours
        // without a check. A row without water has from = N and to = 0, which become N and N: an
        // empty range.
        waterFrom[row] = std::max (from, 1);
        waterTo[row] = std::max (std::min (to, N - 1), waterFrom[row]);
    }

    // The landscape rebuilds its strands whenever its faults ask; at full puffs a puff makes 40 strands of
    // 31 points. Held here once, so that no later tick grows them.
    scene.strands.reserve ((size_t) vorn::anima::Scene::puffCount * 40);
    scene.points.reserve ((size_t) vorn::anima::Scene::puffCount * 40 * 31);

    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    buildZones();
    startTimer (16);
    setTooltip ("THE POOL: click to strike it (the rim strikes harder than the centre; left / right pans). Drag to "
                "STIR: it moves SPREAD and DISTANCE (choose what on the MOVE page). Let go and it stays; UNDO takes "
                "it back.");
}

Pool::~Pool()
{
    stopTimer();
}

// Reads the parameter's current value without ordering against other reads, so two calls may see
// values from different moments.
float Pool::live (int index) const noexcept
{
    return processor.raw[(size_t) index]->load (std::memory_order_relaxed);
}

bool Pool::onParaiso() const noexcept
{
    return currentSkin() == Skin::PARAISO;
}

// Starts the timer only if it is stopped, so a running one keeps its rhythm.
void Pool::visibilityChanged()
{
    updateOpacity();
    if (! isTimerRunning())
        startTimer (16);
}

void Pool::resized()
{
    updateOpacity(); // the editor lays every child out again after a change of skin
}

// The area the pool fills in component coordinates: a wide, flattened ellipse low in the window on
// PARAISO and in ESPEJO, otherwise the largest centred circle with a 12 pixel margin. At 400 x 300
// the circle's side is 276 and its corner is at 62, 12. A window under 24 pixels gives a side of
// 0, not a negative one.
juce::Rectangle<float> Pool::circle() const
{
    const float W = (float) getWidth(), H = (float) getHeight();
    if (onParaiso())
        return { 0.1f * W, 0.705f * H - 0.15f * H, 0.8f * W, 0.3f * H };
    if (view == View::ESPEJO)
        return { 0.1f * W, 0.69f * H - 0.135f * H, 0.8f * W, 0.27f * H };
    const float side = std::max (std::min (W, H) - 24.0f, 0.0f);
    return { (W - side) * 0.5f, (H - side) * 0.5f, side, side };
}

// More distance lifts the figure: 0 puts it at 25 % of the height, 1 at 9 %.
juce::Point<float> Pool::figurePoint() const noexcept
{
    return { (float) getWidth() * 0.5f, (0.25f - 0.16f * live (surf_distance)) * (float) getHeight() };
}

void Pool::timerCallback()
{
    updateOpacity();
    // Nothing advances while the pool is hidden, and the event counters stay unread until it shows
    // again.
    if (! isShowing())
        return;

    // Runs before the choice of view, so the water and the levels keep moving in views that
    // repaint less often.
    step();

    if (onParaiso() || view == View::SOL)
    {
        // The scene advances on every second tick, hence the 1/30 s it is given.
        ticks = wrappingIncrement (ticks);
        if (((juce::uint32) ticks & 1u) != 0)
            return;
        tickScene (1.0f / 30.0f);
        repaint();
        return;
    }

    if (view == View::WATER)
    {
        render();
        repaint();
        return;
    }

    // A display's scale comes from the one JUCE finds for the pool; without a display it is one 1x screen.
    float limitMs = 3.0f;
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
        if (display->scale > 1.5)
            limitMs = 6.0f;
    // When painting costs more than the limit, the view drops from every second tick to every
    // fourth, and the time step grows from 2/60 to 4/60 s to match.
    const bool heavy = paintCost > limitMs;
    ticks = wrappingIncrement (ticks);
    const juce::uint32 every = heavy ? 3u : 1u; // a multiple of 4, or of 2
    // The mask works because every is one less than a power of two. A zone gesture or a stir is
    // drawn on every tick, so that the picture follows the hand.
    if (((juce::uint32) ticks & every) != 0 && ! zoneGesture && ! stirring)
        return;
    tickAnima (heavy ? 4.0f / 60.0f : 2.0f / 60.0f);
    repaint();
}

void Pool::step()
{
    auto& m = processor.engine.meters;
    const bool still = m.still.load (std::memory_order_relaxed);
    stepCount = wrappingIncrement (stepCount);

    for (int i = 0; i < numLines; ++i)
    {
        // The square root lifts quiet sounds: a peak of 0.25 aims at 2.2 * 0.5 = 1.1. The level
        // covers 55 % of the gap per step when rising but 5 % when falling, so it jumps up and
        // dies away slowly.
        const float target = std::min (2.2f * std::sqrt (level (m.lines[i].peak)), 1.6f);
        lineLevels[i] += (lineLevels[i] < target ? 0.55f : 0.05f) * (target - lineLevels[i]);
    }
    {
        const float target = std::min (1.8f * std::sqrt (level (m.outputPeak)), 1.4f);
        outLevel += (target > outLevel ? 0.5f : 0.04f) * (target - outLevel);
    }

    // Fades before this step's fires are added, so a new flash is seen at full strength.
    flash *= 0.86f;
    for (auto& fire : fireRing)
        fire.age += stepSeconds;

    // STILL holds the water, the ink, the clocks and the grains; the glow keeps answering the sound.
    if (still)
        return;

    time += (double) stepSeconds;
    hudTime += (double) stepSeconds;

    skyBrightness += 0.02f * (m.brightness.load (std::memory_order_relaxed) - skyBrightness);
    sunPhase += (0.05f + 0.25f * std::min (outLevel, 1.0f)) / 60.0f;
    flowPhase += (1.0f + 1.5f * outLevel) / 60.0f;

    const float g = std::abs (m.move1.load (std::memory_order_relaxed));
    // Eases 2.5 % of the way per step toward a speed set by the output level and by the size of
    // move1, whatever its sign.
    swirl += 0.025f * (0.9f + 3.4f * std::min (outLevel, 1.0f) + 1.8f * g - swirl);
    swirlPhase += (0.12f + 0.55f * outLevel + 0.3f * g) / 60.0f;
    shimmerPhase += (0.05f + 0.22f * outLevel) / 60.0f;

    const int ratioSet = readInt (live (ratio_set));
    // Ratio sets 0 to 3 turn more slowly and give all lines the same drift rate; the others give
    // each line its own rate, in alternating directions.
    const bool harmonic = ratioSet >= 0 && ratioSet <= 3;
    const float base = harmonic ? 0.22f : 0.32f;
    const auto& palette = getPalette (currentSkin());

    for (int i = 0; i < numLines; ++i)
    {
        auto& meter = m.lines[i];
        const float hz = meter.hz.load (std::memory_order_relaxed);
        // Octaves above 20 Hz, held to 0..10: 320 Hz gives 4. Anything at or below 20 Hz, or not a
        // number, gives 0 and never reaches the logarithm.
        const float e = juce::jlimit (0.0f, 10.0f, hz > 20.0f ? std::log2 (hz / 20.0f) : 0.0f);

        // Several fires between two steps make one drop.
        const int fires = meter.fires.load (std::memory_order_relaxed);
        // Tested for inequality, not for growth, so a wrapped counter still counts as new.
        if (fires != seenFires[i])
        {
            const float angle = twoPi * (float) i / 6.0f - halfPi + 0.6f * (random.nextFloat() - 0.5f);
            const float rad = 0.2f + 0.55f * random.nextFloat();
            const float pan = live (lineIndex (i, LineParam::pan));
            // The angle supplies most of the sideways position and pan shifts it: 0.7 * 0.5 with
            // pan at 1 gives 0.35 + 0.3 = 0.65. The limit keeps a hard-panned drop on the water.
            const float x = juce::jlimit (-0.85f, 0.85f, 0.7f * rad * std::cos (angle) + 0.3f * pan);
            const float y = rad * std::sin (angle);
            const float a = juce::jlimit (0.4f, 1.6f, 2.4f * live (lineIndex (i, LineParam::level)));
            // Low notes make wider drops: the size runs from 0.055 at 20 Hz down to 0.035 ten
            // octaves higher.
            drop (x, y, a, 0.035f + 0.02f * (1.0f - e / 10.0f), i);
            flash = std::min (flash + 0.22f * a, 0.9f);
            fireRing[(size_t) fireNext] = { x, y, 0.0f, std::min (0.45f + 0.4f * a, 1.0f), i };
            // The ring overwrites its oldest entry, so a burst of fires never allocates.
            fireNext = (fireNext + 1) % (int) fireRing.size();
            seenFires[i] = fires;
        }

        const int grains = meter.grains.load (std::memory_order_relaxed);
        const int fresh = countSince (grains, seenGrains[i]);
        // At most ten grains per line are made in one step, which bounds the work. A counter that
        // went backwards gives a negative count and makes none.
        for (int k = 0; k < std::min (fresh, 10); ++k)
        {
            const float angle = twoPi * random.nextFloat();
            // The square root spreads the points evenly over the disc; without it they would crowd
            // at the centre.
            const float rr = 0.9f * std::sqrt (random.nextFloat());
            const float x = rr * std::cos (angle), y = rr * std::sin (angle);
            grainRing[(size_t) grainNext] = { x, y, 0.0f, i };
            grainNext = (grainNext + 1) % (int) grainRing.size();
            drop (x, y, 0.22f, 0.012f, i);
        }
        // Takes over the whole count, so grains beyond the ten are dropped instead of being queued
        // for the next step.
        seenGrains[i] = grains;

        turn[i] += (0.7f + 0.6f * lineLevels[i]) * (base + 0.07f * e) * twoPi / 60.0f;
        const float driftRate =
            harmonic ? 0.1f / 60.0f : (0.16f + 0.05f * (float) i) * ((i % 2) == 0 ? 1.0f / 60.0f : -1.3f / 60.0f);
        drift[i] += (0.6f + 0.8f * lineLevels[i]) * driftRate;
        // Cycles per second rise with pitch: 320 Hz gives 0.6 + 0.3 * 4 = 1.8. The limits keep the
        // stirring slow enough to follow by eye.
        stirPhase[i] += juce::jlimit (0.6f, 3.2f, 0.6f + 0.3f * e) * twoPi / 60.0f;

        if (lineLevels[i] > 0.02f && ((juce::uint32) stepCount & 1u) == 0)
        {
            const float t = (float) time;
            const float fi = (float) i;
            // The stirring point wanders around the line's own sixth; the line number in the speed
            // and phase keeps the six from moving in step.
            const float angle = twoPi * fi / 6.0f - halfPi + 0.5f * std::sin ((0.07f + 0.023f * fi) * t + fi);
            const float rr = 0.66f + 0.12f * std::sin (0.13f * t + 1.7f * fi);
            const float amp = 0.09f * lineLevels[i] * std::sin (stirPhase[i]);
            const int column = (int) (128.0f * (1.0f + rr * std::cos (angle)));
            const int row = (int) (128.0f * (1.0f + rr * std::sin (angle)));
            const auto colour = lineColour (palette, i);
            const float inkAmount = 0.05f * lineLevels[i];
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                {
                    const int r = row + dy, c = column + dx;
                    if (r < 0 || r >= N || c < 0 || c >= N)
                        continue;
                    const auto cell = (size_t) (r * N + c);
                    if (mask[cell] == 0)
                        continue;
                    const float w = std::exp (-0.45f * (float) (dx * dx + dy * dy));
                    // Only the current height is changed, not the one before it, so the wave
                    // equation reads this as a push as well as a displacement. drop changes both.
                    height[cell] += amp * w;
                    addInk (inkR[cell], colour.r * inkAmount * w);
                    addInk (inkG[cell], colour.g * inkAmount * w);
                    addInk (inkB[cell], colour.b * inkAmount * w);
                }
        }
    }

    for (auto& grain : grainRing)
        grain.age += stepSeconds;

    glowPhase += (0.11f + 0.08f * outLevel) * twoPi / 60.0f;
    // Counts down in seconds, faster as the output gets louder: a wait of 2 s lasts 2 s in silence
    // but half a second at an output level of 1.
    rainWait -= (1.0f + 3.0f * outLevel) / 60.0f;
    if (rainWait <= 0.0f)
    {
        rainWait = 0.6f + 1.6f * random.nextFloat();
        int on[numLines]{};
        int count = 0;
        for (int i = 0; i < numLines; ++i)
            if (readBool (live (lineIndex (i, LineParam::on))))
                on[count++] = i;
        const float angle = twoPi * random.nextFloat();
        const float rr = 0.8f * std::sqrt (random.nextFloat());
        const float amp = 0.25f + 0.25f * random.nextFloat();
        // Picks among the lines that are on; with none on, any line may lend its colour, so the
        // rain goes on.
        const int line = count > 0 ? on[random.nextInt (count)] : random.nextInt (numLines);
        drop (rr * std::cos (angle), rr * std::sin (angle), amp, 0.02f, line);
    }

    // Ink diffusion, then three wave substeps, over the water's cells of the interior rows. Every other cell
    // is 0 and stays 0: nothing writes outside the mask.
    const auto diffuse = [this] (const float* __restrict from, float* __restrict to)
    {
        for (int row = 1; row < N - 1; ++row)
            for (int i = row * N + waterFrom[row], end = row * N + waterTo[row]; i < end; ++i)
                to[i] = 0.988f * (0.6f * from[i] + 0.1f * (from[i - N] + from[i + N] + from[i - 1] + from[i + 1]));
    };
    diffuse (inkR.data(), inkNextR.data());
    std::swap (inkR, inkNextR);
    diffuse (inkG.data(), inkNextG.data());
    std::swap (inkG, inkNextG);
    diffuse (inkB.data(), inkNextB.data());
    std::swap (inkB, inkNextB);

    for (int substep = 0; substep < 3; ++substep)
    {
        // The pointers are taken anew in each substep because the swap below exchanges the
        // buffers.
        const float* __restrict c = height.data();
        float* __restrict before = heightBefore.data();
        for (int row = 1; row < N - 1; ++row)
            for (int i = row * N + waterFrom[row], end = row * N + waterTo[row]; i < end; ++i)
                before[i] = 0.994f * (0.3f * (c[i - N] + c[i + N] + c[i - 1] + c[i + 1] - 4.0f * c[i]) + 2.0f * c[i] -
                                      before[i]);
        std::swap (height, heightBefore);
    }
}

// Presses a Gaussian dent into the water around x, y (each -1..1 across the pool) and, for a line
// of 0 or more, stains it with that line's colour. A negative line leaves the ink alone.
void Pool::drop (float x, float y, float amp, float size, int line)
{
    const bool withInk = line >= 0;
    const float k0 = withInk ? std::min (0.6f * amp, 1.0f) : 0.0f;
    const auto colour = withInk ? lineColour (getPalette (currentSkin()), std::min (line, numLines - 1)) : LineRgb{};

    // The dent's width in cells: a size of 0.035 gives 4.48. The floor of 1.2 keeps a tiny drop
    // from slipping between cell centres.
    const float s = std::max (128.0f * size, 1.2f);
    const float cx = 128.0f * (x + 1.0f), cy = 128.0f * (y + 1.0f);
    // Far outside the grid (or not a number) there is nothing to dent.
    if (! (std::abs (cx) < 1.0e6f && std::abs (cy) < 1.0e6f && s < 1.0e4f))
        return;
    // The ink's Gaussian is twice as wide as the dent's, so 5 s cuts it off at 2.5 of its own
    // widths, just as 2.5 s does for the dent. With s = 4.48 that is 23 cells.
    const int reach = (int) std::ceil ((withInk ? 5.0f : 2.5f) * s);
    const int rowFrom = std::max ((int) cy - reach, 1), rowTo = std::min ((int) cy + reach, N - 2);
    const int columnFrom = std::max ((int) cx - reach, 1), columnTo = std::min ((int) cx + reach, N - 2);

    const float spread = 1.0f / (2.0f * s * s);
    const float inkSpread = 1.0f / (8.0f * s * s);
    for (int row = rowFrom; row <= rowTo; ++row)
    {
        const float ry = (float) row + 0.5f - cy;
        for (int column = columnFrom; column <= columnTo; ++column)
        {
            const auto cell = (size_t) (row * N + column);
            if (mask[cell] == 0)
                continue;
            const float rx = (float) column + 0.5f - cx;
            const float d2 = rx * rx + ry * ry;
            const float dent = amp * std::exp (-d2 * spread);
            // Both heights move by the same amount, so the dent starts at rest and spreads by
            // itself.
            height[cell] -= dent;
            heightBefore[cell] -= dent;
            if (withInk)
            {
                const float k = 2.5f * k0 * std::exp (-d2 * inkSpread);
                addInk (inkR[cell], colour.r * k);
                addInk (inkG[cell], colour.g * k);
                addInk (inkB[cell], colour.b * k);
            }
        }
    }
}

// Finds the two loudest lines, reduces their pitches to a simple ratio p:q and moves the figure's
// phase by how far they miss it. Under STILL the ratio and phase hold, but figureLevel goes on
// following the sound.
void Pool::updateFigure (float dt, bool still)
{
    auto& m = processor.engine.meters;
    float amplitude[numLines]{};
    float hz[numLines]{};
    int loudest = -1, second = -1;
    for (int i = 0; i < numLines; ++i)
    {
        amplitude[i] = m.lines[i].envelope.load (std::memory_order_relaxed) * live (lineIndex (i, LineParam::level));
        hz[i] = m.lines[i].hz.load (std::memory_order_relaxed);
        // The negated test also leaves out a NaN amplitude or pitch.
        if (! (amplitude[i] >= 0.003f && hz[i] >= 1.0f))
            continue;
        // Ties keep the earlier line.
        if (loudest < 0 || amplitude[i] > amplitude[loudest])
        {
            second = loudest;
            loudest = i;
        }
        else if (second < 0 || amplitude[i] > amplitude[second])
            second = i;
    }

    if (loudest < 0)
    {
        // figureP and figureQ keep their last values, so the figure can fade out in its old shape.
        figureLine = figureOther = -1;
        if (! still)
            figurePhase += 0.04f * dt;
    }
    else if (! still)
    {
        const float f1 = hz[loudest];
        // A line sounding alone is compared with the root instead, taken as at least 1 Hz.
        const float f2 = second >= 0 ? hz[second] : std::max (m.rootHz.load (std::memory_order_relaxed), 1.0f);
        float ratio = std::max (f1, f2) / std::max (std::min (f1, f2), 1.0f);
        // Needed before the loop below: halving infinity gives infinity, and the loop would never
        // end.
        if (! std::isfinite (ratio))
            ratio = 1.0f;
        ratio = std::max (ratio, 1.0f);
        // Folds the interval into one octave: 330 Hz against 110 Hz is 3, which becomes 1.5.
        while (ratio >= 2.0f)
            ratio *= 0.5f;

        float best = 1.0e9f, bestError = 0.0f;
        // Larger numbers cost more, so a simple ratio wins over a slightly closer complicated one.
        // 1.51 settles on 3:2 with an error of 0.0067. Multiples such as 6:4 are skipped as
        // repeats, and q = 1 always offers 1:1 or 2:1, so a result is certain.
        for (int q = 1; q <= 8; ++q)
        {
            // Halves go to even.
            const int p = (int) std::nearbyint (ratio * (float) q);
            if (p < q || p > 2 * q || std::gcd (p, q) != 1)
                continue;
            const float error = ratio / ((float) p / (float) q) - 1.0f;
            const float cost = (1.0f + 0.15f * (float) (p + q)) * std::abs (error);
            if (cost < best)
            {
                best = cost;
                bestError = error;
                figureP = p;
                figureQ = q;
            }
        }
        figureLine = loudest;
        figureOther = second;
        // A pure interval still creeps at 0.04 per second and a mistuned one turns faster, its
        // direction showing which way it is off: an error of 0.0067 gives about 0.44. The limit
        // holds wide misses to 2.5.
        figurePhase += juce::jlimit (-2.5f, 2.5f, 60.0f * bestError + 0.04f) * dt;
    }

    const float sum = (loudest >= 0 ? amplitude[loudest] : 0.0f) + (second >= 0 ? amplitude[second] : 0.0f);
    const float target = std::min (1.4f * std::sqrt (sum), 1.0f);
    // Rises at 10 per second and falls at 1.5; capping the fraction at 1 stops a long step from
    // overshooting the target.
    figureLevel += std::min (dt * (target > figureLevel ? 10.0f : 1.5f), 1.0f) * (target - figureLevel);
}

void Pool::tickAnima (float dt)
{
    const bool still = processor.engine.meters.still.load (std::memory_order_relaxed);
    // Called before the STILL test because the figure's level has to keep answering the sound.
    updateFigure (dt, still);
    if (still)
        return;

    animaTime += dt;
    const auto disc = circle();
    const float cx = disc.getCentreX(), cy = disc.getCentreY();
    const int shown = juce::jlimit (0, 60, juce::roundToInt (60.0f * live (surf_tarnish)));
    const float top = figurePoint().y;

    for (int k = 0; k < (int) motes.size(); ++k)
    {
        auto& mote = motes[(size_t) k];
        if (k >= shown)
        {
            // Speed 0 marks a mote as absent, so it is born afresh if the tarnish rises again.
            mote.speed = 0.0f;
            continue;
        }
        const auto fall = [&mote, dt]
        {
            mote.y += mote.speed * dt;
            if (mote.y >= mote.landY)
                mote.ring = 0.0f;
        };
        // A mote falls while its ring is negative, then its ring grows from 0 past 1 in about half
        // a second, and then it is born again. The same last branch starts a mote whose speed is
        // 0.
        if (mote.speed > 0.0f && mote.ring < 0.0f && mote.y <= mote.landY)
            fall();
        else if (mote.speed > 0.0f && mote.ring >= 0.0f && mote.ring <= 1.0f)
            mote.ring += 2.0f * dt;
        else
        {
            // Born again at a random point of the disc, somewhere between the figure and where it lands.
            const float angle = twoPi * random.nextFloat();
            const float rr = 0.9f * std::sqrt (random.nextFloat());
            mote.x = cx + rr * std::cos (angle) * disc.getWidth() * 0.5f;
            mote.landY = cy + rr * std::sin (angle) * disc.getHeight() * 0.5f;
            // Starts at most 60 % of the way down, so there is always some fall left to see.
            mote.y = top + (mote.landY - top) * 0.6f * random.nextFloat();
            mote.speed = 180.0f + 120.0f * random.nextFloat();
            mote.ring = -1.0f;
            fall();
        }
    }
}

// Feeds the landscape's puffs, faults and swell from the meters, sets its geometry and rebuilds
// its strands when needed. STILL stops the scene's clock, yet the levels go on following the
// sound.
void Pool::tickScene (float dt)
{
    auto& m = processor.engine.meters;
    static constexpr float puffWeight[vorn::anima::Scene::puffCount] = {
        0.952243268f, 0.88282001f,  0.816920757f, 0.77352792f,  0.757275343f, 0.985172868f, 0.822609067f, 0.902629018f,
        0.979002774f, 0.792992115f, 0.999533474f, 0.713100612f, 0.744378805f, 0.821757376f, 0.748212218f, 0.87513715f
    };

    const float step = juce::jlimit (0.0f, 0.2f, dt);
    const float T = scene.time;
    for (int k = 0; k < vorn::anima::Scene::puffCount; ++k)
    {
        // The larger of two sources wins: a slow idle breathing between 0.04 and 0.20, or the
        // level of the line this puff shares with every numLines-th other.
        const float target = juce::jlimit (0.0f, 1.0f,
                                           std::max (0.12f + 0.08f * std::sin (1.7f * (float) k + 0.23f * T),
                                                     puffWeight[k] * std::min (0.7f * lineLevels[k % numLines], 1.0f)));
        auto& puff = scene.puffLevel[(size_t) k];
        puff += std::min (step * (puff < target ? 12.0f : 2.5f), 1.0f) * (target - puff);
    }

    scene.horizon = 0.47f;
    scene.sunSize = 0.15f;
    // Faults never rest below 0.4; with the break on, a mix of 0.5 gives 0.4 + 0.3 = 0.7.
    scene.faultLevel = live (break_on) < 0.5f ? 0.4f : juce::jlimit (0.4f, 1.0f, 0.4f + 0.6f * live (break_mix));
    scene.drawRidges = false;

    const bool still = m.still.load (std::memory_order_relaxed);
    if (! still)
        scene.time += step;
    scene.swell += std::min (4.0f * step, 1.0f) *
                   (0.6f * juce::jlimit (0.0f, 1.0f, 2.5f * m.subPeak.load (std::memory_order_relaxed)) - scene.swell);

    const float W = (float) getWidth(), H = (float) getHeight();
    // The drive and the geometry are set first because update and build below work on the scene as
    // it stands.
    scene.faults.drive = scene.faultLevel;
    scene.area = { 0.0f, 0.0f, W, H };
    scene.horizonY = std::round (scene.horizon * H);
    scene.sunX = W * 0.5f;
    scene.sunY = scene.horizonY - 3.0f;

    const float peak = std::min (level (m.outputPeak), 1.0f);
    // update stands first so that it runs on every call; the empty test makes sure the strands are
    // built the first time even if no fault asks.
    if (scene.faults.update (std::sqrt (peak), step, ! still) || scene.points.empty())
        scene.build();

    // tickAnima does not run in the scene views, so the figure is kept up to date from here.
    updateFigure (dt, still);
}

} // namespace vorn::sarvel::ui
