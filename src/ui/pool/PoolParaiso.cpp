/*
 * Paints a landscape's foreground in layers: background-coloured shapes first, then strokes
 * gathered in a light buffer and shown together, then crisp marks and text on top. The ruled
 * lines, the reflection, the rings and the figure all pass their height to rowShift, so whatever
 * lies at one height tears sideways by the same amount. The light has to be begun before a stroke
 * is added and shown after the last one. Levels, phases and fire ages are read and not advanced
 * here, so painting twice doesn't move the animation.
 */
#include "ui/kit/CropMarks.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/pool/Pool.h"
#include "ui/pool/PoolLight.h"

#include <algorithm>
#include <cmath>

namespace vorn::sarvel::ui
{

using namespace poollight;

namespace
{
// The drawing hash of a seed of unsigned 32-bit arithmetic.
float mix (juce::uint32 h) noexcept
{
    return vorn::anima::hash (h);
}

juce::uint32 bits (int v) noexcept
{
    // The cast is defined for negative values too: they wrap modulo 2^32, and the seed products
    // built on them wrap instead of overflowing.
    return (juce::uint32) v;
}

// A large float to a whole number for a hash's seed, without an undefined conversion.
juce::uint32 wholeBits (float v) noexcept
{
    // A NaN fails the comparison, so it gives 0 just like a value out of range.
    return std::abs (v) < 2.0e9f ? bits ((int) v) : 0u;
}

juce::String letter (int line)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, numLines - 1, line)));
}
} // namespace

// The sideways shift in pixels of whatever is drawn at height v. It depends only on the fault
// state and on v's band, so separate strokes in one band stay aligned.
float rowShift (const vorn::anima::Scene& scene, float v) noexcept
{
    // In a scene 480 high a band is 20 px, so v = 130 gives 6.5 and row 6. Heights above the scene
    // use row 0 and those below it row 23; comparing before the cast keeps NaN or huge values from
    // being converted.
    const float position = v / std::max (scene.area.getHeight(), 1.0f) * 24.0f;
    const int row = position > 0.0f ? (position < 23.0f ? (int) position : 23) : 0;
    const auto& faults = scene.faults;
    const float g = juce::jlimit (0.0f, 1.5f, 0.08f * faults.drive + faults.burst);
    const juce::uint32 band = bits (row) * 0x165667B1u;
    // Halving the count keeps the choice of torn bands for two counts, while the distance below is
    // redrawn at each count. At g = 1 a band tears when its hash is at most 0.37; at g = 0 the
    // limit is still 0.02.
    if (mix (bits (faults.count / 2) * 0x27D4EB2Fu + band + 0xA9728941u) > 0.35f * g + 0.02f)
        return 0.0f;
    // Centring the hash on 0.5 lets a band go either way: at g = 1 a hash of 0.75 gives 0.25 x 2 x
    // 56 = 28 px to the right.
    return (mix (bits (faults.count) * 0x27D4EB2Fu + band + 0x91C35F65u) - 0.5f) * 2.0f * (50.0f * g + 6.0f);
}

// A negative figureLine gives the plain 1:1; otherwise the text is like "3:2 A / C", with the
// second letter left out when figureOther is negative.
juce::String Pool::paraisoCaption() const
{
    if (figureLine < 0)
        return "1:1";
    auto text = juce::String (figureP) + ":" + juce::String (figureQ) + " " + letter (figureLine);
    if (figureOther >= 0)
        text << " / " << letter (figureOther);
    return text;
}

// The lake over the PARAISO landscape: a basin of ruled lines with the sun's broken reflection, the rings of
// the water and the p:q figure in the sky as light, then the marks, caption and crop marks. A glitch frame
// swaps its colours and tears its rows sideways in bands.
void Pool::paintParaisoForeground (juce::Graphics& g, juce::Rectangle<float> area, const vorn::anima::Ink& ink,
                                   juce::Rectangle<float> disc, float level, const SarvelEngine::Meters& meters,
                                   int loudest)
{
    const Disc d (disc);
    const float L = level;
    const bool glitching = scene.faults.glitch > 0.5f;
    // Swapping once here inverts everything drawn from fg and bg together; the accent colours keep
    // their own values.
    const auto fg = glitching ? ink.paper : ink.ink;
    const auto bg = glitching ? ink.ink : ink.paper;
    const float H = scene.area.getHeight();
    auto shift = [this] (float v) { return rowShift (scene, v); };

    // The basin: the upper half of a wide ellipse, then a deeper rounded bottom.
    juce::Path basin;
    basin.addCentredArc (d.cx, d.cy, 0.525f * d.w, 0.56f * d.h, 0.0f, -halfPi, halfPi, true);
    for (int n = 0;; ++n)
    {
        // The angle comes from n, so no rounding error builds up. The walk goes from the right
        // side under the centre to the left and stops short of 3 pi / 2, which is why the exact
        // left end is added after the loop.
        const float u = halfPi + 0.05f * (float) n;
        if (! (u < 3.0f * halfPi))
            break;
        basin.lineTo (d.cx + 0.4935f * d.w * std::sin (u), d.cy - 0.8064f * d.h * std::cos (u));
    }
    basin.lineTo (d.cx - 0.4935f * d.w, d.cy);
    basin.closeSubPath();
    g.setColour (bg);
    g.fillPath (basin);

    // Its ruled lines, fading toward the bottom and torn with the rows.
    {
        juce::Graphics::ScopedSaveState ruled (g);
        g.reduceClipRegion (basin);
        // The top equals that of the wide arc and the bottom is the lowest point of the rounded
        // part, so the fade from 0.3 to 0.08 spans the whole basin.
        const float top = d.y - 0.06f * d.h, bottom = d.cy + 0.8064f * d.h;
        const float depth = std::max (bottom - top, 1.0f);
        for (float v = top; v < bottom; v += 2.0f)
        {
            g.setColour (at (fg, 0.3f - 0.22f * (v - top) / depth));
            g.fillRect (juce::Rectangle<float> (d.x - 0.025f * d.w + shift (v), v, 1.05f * d.w, 0.5f));
        }
    }

    g.setColour (fg.withAlpha ((juce::uint8) 0x8C));
    g.strokePath (basin, juce::PathStrokeType (0.6f));
    g.setColour (fg.withAlpha ((juce::uint8) 0x59));
    g.drawEllipse (d.x - 0.025f * d.w, d.y - 0.06f * d.h, 1.05f * d.w, 1.12f * d.h, 0.6f);
    // The disc is cleared after the ruled lines, which leaves them only in the basin around it,
    // and before the reflection, which this fill would cover.
    g.setColour (bg);
    g.fillEllipse (disc);

    // The sun's reflection: 22 rows of broken bars, narrowing toward the front.
    {
        juce::Graphics::ScopedSaveState reflection (g);
        juce::Path ellipse;
        ellipse.addEllipse (disc);
        g.reduceClipRegion (ellipse);
        const auto colour = ink.soft.interpolatedWith (ink.accent, 0.25f);
        const float T = scene.time;
        const float R0 = 0.85f * (0.85f + 0.3f * scene.swell) * scene.sunSize * H;
        // The tick moves on three times per unit of time. It enters only the gap's width, so a gap
        // flickers in size while its place in the bar stays fixed for its row.
        const juce::uint32 tick = wholeBits (3.0f * T) * 0x27D4EB2Fu;
        for (int n = 0; n <= 21; ++n)
        {
            const float f = (float) n / 21.0f;
            const float v = d.y + d.h * (0.05f + 0.58f * f);
            const float hw = std::sqrt (std::max (0.0f, 1.0f - f * f)) * R0 *
                             (0.75f + 0.25f * std::sin (2.1f * (float) n + 1.7f * T));
            const float X = scene.sunX + (6.0f * L + 1.5f) * std::sin (1.3f * (float) n + 2.3f * T) + shift (v);
            // Each bar is drawn as two pieces around a gap centred on G. With hw = 40 and both
            // hashes 0.5, gw is 14 and G is X, so the pieces run from X - 40 to X - 7 and from X +
            // 7 to X + 40.
            const juce::uint32 seed = 0x9421DFF6u + bits (n) * 0x165667B1u;
            const float gw = (0.2f + 0.3f * mix (seed + tick + 0x38D76815u)) * hw;
            const float G = X + (mix (seed) - 0.5f) * hw;
            g.setColour (at (colour, (1.0f - 0.8f * f) * (glitching ? 0.25f : 0.5f)));
            g.fillRect (juce::Rectangle<float> (X - hw, v, std::max (0.0f, G - gw / 2.0f - (X - hw)), 0.7f));
            g.fillRect (juce::Rectangle<float> (G + gw / 2.0f, v, std::max (0.0f, X + hw - (G + gw / 2.0f)), 0.7f));
        }
    }

    // The light: ripples, line and fire rings, and the figure in the sky. Rings spill over the basin freely.
    const Pen pen{ paraisoLight, paraisoLight.begin (g, area) };
    const Rgb fgRgb (fg), accentRgb (ink.accent);
    // Point 0 only sets the start; each later point adds a segment from the one before. The tear
    // is applied to the points, so a segment crossing two bands slants between them.
    auto ring = [&] (float px, float py, float rx, float ry, bool displaced, const Rgb& c)
    {
        const float weight = c.largest();
        juce::Point<float> last;
        ringPoints (d, height.data(), displaced, px, py, rx, ry,
                    [&] (int n, juce::Point<float> point)
                    {
                        point.x += shift (point.y);
                        if (n > 0)
                            pen.add (last, point, c, weight);
                        last = point;
                    });
    };

    for (int c = 0; c < 3; ++c)
    {
        // The three rings run a third of a cycle apart. Brightness is 0 at both ends of the cycle,
        // so the jump of Q from 1 back to 0 can't be seen; at Q = 1/6 the factor is 5/6 x 0.1 =
        // 0.083.
        const float Q = fraction (0.03f * flowPhase + (float) c / 3.0f);
        ring (d.cx, d.cy, Q * d.w / 2.0f, Q * d.h / 2.0f, true,
              fgRgb * (std::min (6.0f * Q, 1.0f) * (1.0f - Q) * 0.1f));
    }

    for (int i = 0; i < numLines; ++i)
    {
        const float X = std::min (lineLevels[i], 1.0f);
        // The negated test also skips a NaN level.
        if (! (X >= 0.02f))
            continue;
        const float N = ringSpacing (meters.lines[i].hz.load (std::memory_order_relaxed));
        const float phi = fraction (turn[i] / twoPi);
        const Rgb colour = i == loudest ? accentRgb : fgRgb * 0.8f;
        for (int c = 0; c <= (int) N; ++c)
        {
            // As phi grows the rings move outward, and when it wraps each ring takes the place of
            // the next one out. With N = 4 and phi = 0.5 they lie at 0.125, 0.375, 0.625 and
            // 0.875; the fifth, at 1.125, is skipped.
            const float S = ((float) c + phi) / N;
            if (S <= 0.02f || S >= 0.99f)
                continue;
            ring (d.cx, d.cy, S * d.w / 2.0f, S * d.h / 2.0f, true,
                  colour * (std::min (8.0f * S, 1.0f) * std::pow (1.0f - S, 0.7f) * (0.55f * X + 0.1f)));
        }
    }

    for (const auto& fire : fireRing)
    {
        if (! (fire.age < 0.9f))
            continue;
        const float t = fire.age / 0.9f;
        // The root makes a fire ring open fast and then slow down: at age 0.225, t is 0.25 and
        // size 0.415, with 0.5625 of its brightness left.
        const float size = 0.04f + 0.75f * std::sqrt (std::max (t, 0.0f));
        ring (d.cx + fire.x * d.w / 2.0f, d.cy + fire.y * d.h / 2.0f, size * d.w / 2.0f, size * d.h / 2.0f, false,
              accentRgb * (fire.amp * (1.0f - t) * (1.0f - t) * 0.9f));
    }

    // The figure: nine passes of the p:q curve; where a row is torn by more than 4 px, red and cyan copies.
    const float X0 = area.getX() + area.getWidth() / 2.0f, Y0 = 0.44f * scene.horizonY;
    const float A = 0.12f + 0.75f * figureLevel;
    const float p = (float) figureP, q = (float) figureQ;
    const float fringe = 3.0f * scene.faults.burst + 2.0f;
    const Rgb red (ink.red.getFloatRed() * 0.4f, 0.04f, 0.04f);
    const Rgb cyan (0.04f, ink.cyan.getFloatGreen() * 0.35f, ink.cyan.getFloatBlue() * 0.4f);
    for (int j = 0; j < 9; ++j)
    {
        // Later passes shrink by 1.4 % and turn by 0.03 each, so they trail inside the first,
        // which alone has the accent colour.
        const float f = 1.0f - 0.014f * (float) j;
        const float rx = 0.19f * area.getWidth() * f, ry = 0.27f * scene.horizonY * f;
        const float phi = figurePhase + 0.03f * (float) j;
        const Rgb colour = j == 0 ? accentRgb * (0.9f * A) : fgRgb * (0.32f * A);
        const float weight = colour.largest();
        float torn = 0.0f;
        // Besides returning the point this leaves its shift in torn, so after next is computed the
        // fringe test below refers to the segment's end.
        auto point = [&] (float t)
        {
            const float y = Y0 + ry * std::sin (q * t);
            torn = shift (y);
            return juce::Point<float> (X0 + rx * std::sin (p * t + phi + halfPi) + torn, y);
        };
        auto last = point (0.0f);
        for (int n = 1; n <= 420; ++n)
        {
            const auto next = point ((float) n * twoPi / 420.0f);
            pen.add (last, next, colour, weight);
            if (std::abs (torn) > 4.0f)
            {
                const juce::Point<float> by (fringe, 0.0f);
                pen.add (last - by, next - by, red, std::max (red.largest(), 0.04f));
                pen.add (last + by, next + by, cyan, std::max (cyan.largest(), 0.04f));
            }
            last = next;
        }
    }

    // Strokes reach the screen only here; what follows lies over the light.
    paraisoLight.show (g, ink.paper, glitching, false);

    // The disc's edge and the grains.
    g.setColour (at (fg, 0.55f + 0.3f * L));
    g.drawEllipse (disc, 0.7f);
    paintGrains (g, grainRing, d, fg);

    // The six lines' letters and marks round the lake.
    g.setFont (LookAndFeel::heading (10.0f));
    for (int i = 0; i < numLines; ++i)
    {
        // Six equal steps clockwise from the top. The divisor assumes numLines is 6.
        const float a = (float) i * twoPi / 6.0f - halfPi;
        const float ca = std::cos (a), sa = std::sin (a);
        // The envelope can light a line before its smoothed level has risen, but reaches only 0.6
        // of its own value.
        const float e = juce::jlimit (
            0.0f, 1.0f, std::max (lineLevels[i], 0.6f * meters.lines[i].envelope.load (std::memory_order_relaxed)));
        const bool on = readBool (live (lineIndex (i, LineParam::on)));

        const float px = d.cx + (d.w / 2.0f + 22.0f) * ca, py = d.cy + (d.h / 2.0f + 17.0f) * sa;
        g.setColour (at (fg, on ? 0.45f + 0.55f * e : 0.2f));
        g.drawText (letter (i), juce::Rectangle<float> (px - 12.0f, py - 7.0f, 24.0f, 14.0f),
                    juce::Justification::centred, false);

        const juce::Point<float> mark (d.cx + (d.w / 2.0f + 8.0f) * ca, d.cy + (d.h / 2.0f + 6.0f) * sa);
        if (on && e > 0.05f)
        {
            g.setColour (at (ink.accent, 0.3f * e));
            g.fillRect (juce::Rectangle<float> (8.0f, 8.0f).withCentre (mark));
            g.setColour (at (ink.accent, 0.4f + 0.6f * e));
            g.fillRect (juce::Rectangle<float> (4.0f, 4.0f).withCentre (mark));
        }
        else
        {
            g.setColour (fg.withAlpha ((juce::uint8) (on ? 0x80 : 0x33)));
            g.drawRect (juce::Rectangle<float> (4.0f, 4.0f).withCentre (mark), 0.6f);
        }
    }

    // The caption beside the figure, and the crop marks.
    g.setFont (LookAndFeel::font (11.0f));
    g.setColour (fg.withAlpha ((juce::uint8) 0x99));
    // The box starts just right of the figure, whose half width is 0.19 of the area, and its
    // height follows the figure's lowest point, 0.44 + 0.27 = 0.71 of the horizon.
    g.drawText (paraisoCaption(),
                juce::Rectangle<float> (X0 + 0.2f * area.getWidth(), 0.71f * scene.horizonY - 12.0f, 120.0f, 14.0f),
                juce::Justification::centredLeft, true);
    vorn::anima::paintCropMarks (g, area, fg.withAlpha ((juce::uint8) 0x80), 9.0f, 5.0f);
}

} // namespace vorn::sarvel::ui
