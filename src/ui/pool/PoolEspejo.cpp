/*
 * Draws the ESPEJO view and its texts, and reports how much of the pool that view fills.
 * paintAnima takes its disc from circle and its colours from espejoInk, lays soft glows on the
 * paper, then gathers strokes in mirrorLight between begin and show. The reflection, letters,
 * fault bars and plates come after show and so lie above that light. The water heights, fires,
 * motes and figure values are read as they stand, while mirrorFaults and paintCost are changed by
 * painting itself.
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

void Pool::updateOpacity()
{
    // ESPEJO on a NOCHE skin is left non-opaque because paintAnima clips its paper to rounded
    // corners, so the component behind shows in the four corners. On the other skins the paper
    // fills the whole rectangle.
    setOpaque (onParaiso() || (view == View::ESPEJO && ! getPalette (currentSkin()).noche));
}

juce::Rectangle<int> Pool::coveredArea() const
{
    if (onParaiso() || ! getPalette (currentSkin()).noche || ! (view == View::ESPEJO || view == View::WATER))
        return {};
    // The frame's corners have a radius of 4 pixels, so the top and bottom 4 rows are left out and
    // the rest is covered over its full width. A pool of 600 x 400 reports rows 4 to 395.
    return getLocalBounds().reduced (0, 4);
}

vorn::anima::Ink espejoInk (const Palette& palette)
{
    vorn::anima::Ink ink;
    ink.warm = juce::Colour (0xFFE8A456);
    if (palette.noche)
    {
        ink.paper = juce::Colour (0xFF090B0F);
        ink.ink = juce::Colour (0xFFDFE4E8);
        ink.accent = juce::Colour (0xFF8FD4BF);
        ink.soft = ink.accent.interpolatedWith (ink.ink, 0.4f);
        ink.red = juce::Colour (0xFFFF3A4A);
        ink.cyan = juce::Colour (0xFF3AE6FF);
        ink.flag = false;
        return ink;
    }

    const auto& well = palette.well;
    // The paper is the well darkened to two thirds in whole numbers, so a channel of 200 becomes
    // 133. The products are computed as int, so they cannot overflow before the cast back to 8
    // bits.
    ink.paper = juce::Colour ((juce::uint8) (well.getRed() * 2 / 3), (juce::uint8) (well.getGreen() * 2 / 3),
                              (juce::uint8) (well.getBlue() * 2 / 3));
    ink.ink = palette.text.withAlpha ((juce::uint8) 0xFF);
    ink.accent = palette.accent.withAlpha ((juce::uint8) 0xFF);
    ink.soft = ink.accent.interpolatedWith (ink.ink, 0.4f);
    const float r = ink.paper.getFloatRed(), g = ink.paper.getFloatGreen(), b = ink.paper.getFloatBlue();
    // The weights add up to 1, so a grey gives back its own value. A grey well of 192 makes paper
    // 128, about 0.502, and sets the flag; 191 makes 127, about 0.498, and does not. The flag
    // picks the darker red and cyan, which stay readable on light paper.
    ink.flag = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b) > 0.5f;
    ink.red = juce::Colour (ink.flag ? 0xFFC42E26 : 0xFFFF3A4A);
    ink.cyan = juce::Colour (ink.flag ? 0xFF147896 : 0xFF3AE6FF);
    return ink;
}

juce::String Pool::espejoRoot() const
{
    // Each meter is loaded on its own with no ordering between them, so the root and the STILL
    // mark may come from slightly different moments. That is enough for a text that is rebuilt at
    // each paint.
    const auto& m = processor.engine.meters;
    const auto name = getParamSpec (ratio_set).choices[readInt (live (ratio_set))];
    return name + "   ROOT " + rootText (m.rootHz.load (std::memory_order_relaxed)) + " Hz" +
           (m.still.load (std::memory_order_relaxed) ? "   STILL" : "");
}

juce::String Pool::espejoClock (double seconds)
{
    const double frames = seconds * 30.0;
    // Negative, huge and NaN times fail the comparison and read as frame 0, which avoids an
    // undefined conversion to an integer. 75.5 s is frame 2265 and prints 01:15:15; the minutes
    // wrap to 00 after an hour.
    const auto f = frames >= 0.0 && frames < 9.0e15 ? (juce::int64) frames : (juce::int64) 0;
    return juce::String::formatted ("%02d:%02d:%02d", (int) ((f / 1800) % 60), (int) ((f / 30) % 60), (int) (f % 30));
}

juce::String Pool::espejoCorner() const
{
    if (touch.readout.isNotEmpty())
        return touch.readout;
    // The playing hint stands for the open water, where no zone is hovered or held. If a zone is
    // held but none is hovered, the text is empty.
    if (hovering && touch.hover == nullptr && touch.active == nullptr)
        return juce::String (juce::CharPointer_UTF8 ("CLICK: STRIKE  \xc2\xb7  DRAG: STIR"));
    return touch.hover != nullptr ? touch.hover->tip : juce::String();
}

// The ESPEJO picture: the figure of the two loudest lines hanging over the water with its fan of light, the
// Rims, rings, motes and reflection, all as additive light; then the marks, faults and plates. It times
// Itself into paintCost, on which the timer throttles the view.
void Pool::paintAnima (juce::Graphics& g)
{
    const double t0 = juce::Time::getMillisecondCounterHiRes();
    const bool still = processor.engine.meters.still.load (std::memory_order_relaxed);
    // outLevel may reach 1.4, so it is capped here to keep the brightness and wobble terms below
    // within their intended span.
    const float L = std::min (outLevel, 1.0f);

    // The colours and the faults.
    const auto ink = espejoInk (getPalette (currentSkin()));
    // The drive is set afresh at each paint, so the BREAK share does not pile up. It lies between
    // 0.15 and 0.65; a mix of 0.6 gives 0.45.
    mirrorFaults.drive = 0.15f;
    if (readBool (live (break_on)))
        mirrorFaults.drive += juce::jlimit (0.0f, 0.5f, 0.5f * live (break_mix));
    // The faults advance by a fixed 1/30 s per paint, not by measured time, so they slow down when
    // the view paints less often. The update has to precede the glitch test so that the whole
    // frame uses one state.
    mirrorFaults.update (L, 1.0f / 30.0f, ! still);
    const bool glitching = mirrorFaults.glitch > 0.5f;

    const auto& m = processor.engine.meters;
    const auto& palette = getPalette (currentSkin());
    const float W = (float) getWidth(), H = (float) getHeight();
    const auto disc = circle();
    const Disc d (disc);
    const float D = live (surf_distance);
    // Dims most of the light as DISTANCE grows: full at 0, three quarters at 0.5 and half at 1.
    const float k = 1.0f - 0.5f * D;
    const float T = animaTime;

    {
        // The paper; on NOCHE inside the frame's rounded corners.
        juce::Graphics::ScopedSaveState saved (g);
        if (palette.noche)
        {
            juce::Path frame;
            frame.addRoundedRectangle (0.0f, 0.0f, W, H, 4.0f);
            g.reduceClipRegion (frame);
        }
        g.fillAll (ink.paper);

        // The lamp's glow round the figure and the water's glow.
        const float y0 = (0.25f - 0.16f * D) * H;
        // The figure's centre y0 rises with DISTANCE, from 0.25 H at 0 to 0.09 H at 1. The
        // gradient reaches zero at 70 pixels, exactly the edge of the ellipse it fills, so no
        // outline shows.
        g.setGradientFill (juce::ColourGradient (at (ink.soft, (0.08f + 0.1f * figureLevel) * k), d.cx, y0,
                                                 at (ink.soft, 0.0f), d.cx + 70.0f, y0, true));
        g.fillEllipse (d.cx - 70.0f, y0 - 70.0f, 140.0f, 140.0f);
        const float glowY = d.cy - 0.1f * d.h;
        g.setGradientFill (juce::ColourGradient (at (ink.soft, (0.07f + 0.08f * L) * k), d.cx, glowY,
                                                 at (ink.soft, 0.0f), d.cx + 0.3f * d.w, glowY, true));
        // This ellipse is centred on the disc. Its half width of 0.375 w exceeds the gradient's
        // radius of 0.3 w, so the glow has faded out before the left and right edges.
        g.fillEllipse (d.x + d.w / 8.0f, d.y + d.h / 20.0f, 0.75f * d.w, 0.9f * d.h);

        // The light.
        const Pen pen{ mirrorLight, mirrorLight.begin (g, { 0.0f, 0.0f, W, H }) };
        const Rgb inkRgb (ink.ink), softRgb (ink.soft);

        // Three bands of twelve drifting strands.
        for (int band = 0; band < 3; ++band)
        {
            const float base = (0.12f + 0.15f * (float) band) * H, phase = 1.9f * (float) band, tint = (float) band;
            for (int j = 0; j < 12; ++j)
            {
                // The weight stays between 0.01 and 0.06, so no strand turns negative and takes
                // light away.
                const float weight = 0.035f + 0.025f * std::sin ((float) j + tint);
                auto point = [&] (float u)
                {
                    return juce::Point<float> (u * W, base + 0.06f * H * std::sin (0.05f * T + 2.4f * u + phase) +
                                                          1.6f * (float) j +
                                                          2.5f * std::sin (7.0f * u + 0.4f * (float) j + 0.2f * T));
                };
                auto from = point (0.0f);
                for (int n = 1; n <= 32; ++n)
                {
                    const float u = (float) n / 32.0f;
                    const auto to = point (u);
                    // The sine fades each strand to nothing at the left and right edges. The
                    // constant is a little below pi, which keeps the last value from dipping under
                    // zero.
                    pen.line (from, to, inkRgb, std::sin (3.14159f * u) * weight * k);
                    from = to;
                }
            }
        }

        // The figure, seven passes of the p:q curve.
        const float R = std::min (40.0f, 0.09f * W), Ry = 0.62f * R;
        // The base of 0.25 keeps the figure visible in silence; at full level it reaches 0.95.
        const float A = 0.25f + 0.7f * figureLevel;
        const float p = (float) figureP, q = (float) figureQ;
        for (int n = 0; n < 7; ++n)
        {
            // Each pass is 3 % smaller and 0.04 radians further on than the one before, so the
            // seventh has 0.82 of the size and leads by 0.24. The first carries the soft colour
            // and most of the light.
            const float f = 1.0f - 0.03f * (float) n, phi = figurePhase + 0.04f * (float) n;
            const auto& colour = n == 0 ? softRgb : inkRgb;
            const float intensity = (n == 0 ? 0.9f : 0.28f) * A * k;
            auto point = [&] (float t) {
                return juce::Point<float> (d.cx + f * R * std::sin (p * t + phi + halfPi),
                                           y0 + f * Ry * std::sin (q * t));
            };
            auto from = point (0.0f);
            for (int i = 1; i <= 240; ++i)
            {
                // The last point is at t = 2 pi. As p and q are whole numbers, the curve returns
                // to its start and closes; with 3:2 it swings three times sideways for two
                // vertical swings.
                const auto to = point ((float) i * twoPi / 240.0f);
                pen.line (from, to, colour, intensity);
                from = to;
            }
        }

        // The fan of light from the figure to the water.
        for (int l = -14; l <= 14; ++l)
        {
            // v runs from -1 to 1 over 29 rays. The middle ray is the brightest and the outer ones
            // keep a fifth of its light; their feet also land lower, by up to 0.15 of the disc's
            // height.
            const float v = (float) l / 14.0f, av = std::abs (v);
            pen.line ({ d.cx + 18.0f * v, y0 + 10.0f },
                      { d.cx + 0.85f * v * d.w / 2.0f, d.cy - 0.175f * d.h + 0.15f * av * d.h }, softRgb,
                      (1.0f - 0.8f * av) * (0.07f * L + 0.05f) * k);
        }

        // The three rims.
        pen.ellipse (d.cx, d.cy - 1.0f, d.w / 2.0f + 4.0f, d.h / 2.0f + 3.0f, inkRgb, 0.6f * k);
        pen.ellipse (d.cx, d.cy + 0.4f, d.w / 2.0f + 5.2f, d.h / 2.0f + 3.6f, inkRgb, 0.2f * k);
        pen.ellipse (d.cx, d.cy + 1.8f, d.w / 2.0f + 6.4f, d.h / 2.0f + 4.2f, inkRgb, 0.2f * k);

        // The arcs under the water.
        for (int b = 1; b <= 8; ++b)
        {
            // S goes from 1/8 to 1 as the arcs sink. The width shrinks with its square, to 0.58,
            // and the height evenly, to 0.7, while the light falls from 0.14 to 0.07 before
            // dimming.
            const float S = (float) b / 8.0f;
            const float rx = (d.w / 2.0f + 4.0f) * (1.0f - 0.42f * S * S), ry = (d.h / 2.0f + 3.0f) * (1.0f - 0.3f * S);
            const float ax = d.cx, ay = d.cy + 6.0f + 1.3f * S * d.h / 2.0f;
            const float intensity = ((1.0f - S) * 0.08f + 0.07f) * k;
            // With y pointing down, angles between 0 and pi trace the lower half. The arc stops
            // 0.05 radians short of both ends.
            constexpr float from = 0.05f, span = juce::MathConstants<float>::pi - 0.1f;
            juce::Point<float> last (ax + rx * std::cos (from), ay + ry * std::sin (from));
            for (int n = 1; n <= 60; ++n)
            {
                const float a = from + span * (float) n / 60.0f;
                const juce::Point<float> next (ax + rx * std::cos (a), ay + ry * std::sin (a));
                pen.line (last, next, inkRgb, intensity);
                last = next;
            }
        }

        // rings works on the live height field through a bare pointer, so the vector must not be
        // resized or swapped while it is in use. Painting and stepping share the message thread,
        // which keeps them apart.
        const Rings rings{ pen, d, height.data() };

        // Three ripples spreading from the centre.
        for (int c = 0; c < 3; ++c)
        {
            const float Q = fraction (0.03f * flowPhase + (float) c / 3.0f);
            // The light is zero at the centre and at the rim, so a ripple that wraps from Q = 1
            // back to 0 does so unseen.
            rings.ring (d.cx, d.cy, Q * d.w / 2.0f, Q * d.h / 2.0f, inkRgb,
                        std::min (6.0f * Q, 1.0f) * (1.0f - Q) * 0.12f * k);
        }

        // Each sounding line's rings, closer together the higher it sounds.
        const int best = loudestLine (lineLevels);
        const auto accent = ink.accent;
        for (int i = 0; i < numLines; ++i)
        {
            const float X = std::min (lineLevels[i], 1.0f);
            if (! (X >= 0.02f))
                continue;
            const float N = ringSpacing (m.lines[i].hz.load (std::memory_order_relaxed));
            // Only the fraction of a turn matters: as it wraps from 1 to 0, ring c + 1 takes the
            // place ring c had reached, so the outward motion shows no jump.
            const float phi = fraction (turn[i] / twoPi);
            auto colour = opaque (lineColour (palette, i)).interpolatedWith (ink.ink, 0.4f);
            if (i == best)
                colour = colour.interpolatedWith (accent, 0.3f);
            const Rgb rgb (colour);
            for (int c = 0; c <= (int) N; ++c)
            {
                const float S = ((float) c + phi) / N;
                // With N = 4 and phi = 0.5 the rings lie at 0.125, 0.375, 0.625 and 0.875, and the
                // fifth, at 1.125, is dropped. The upper limit also keeps 1 - S positive, as a
                // negative base would make the power below NaN.
                if (S <= 0.02f || S >= 0.99f)
                    continue;
                rings.ring (d.cx, d.cy, S * d.w / 2.0f, S * d.h / 2.0f, rgb,
                            std::min (8.0f * S, 1.0f) * std::pow (1.0f - S, 0.7f) * (0.6f * X + 0.12f) * k);
            }
        }

        // Rings where the lines fire.
        for (const auto& fire : fireRing)
        {
            // Unused entries start with an age of 10 and are skipped here, as is a NaN age.
            if (! (fire.age < 0.9f))
                continue;
            const float t = fire.age / 0.9f, fade = (1.0f - t) * (1.0f - t);
            const Rgb rgb (opaque (lineColour (palette, fire.line)).interpolatedWith (ink.ink, 0.4f));
            const float px = d.cx + fire.x * d.w / 2.0f, py = d.cy + fire.y * d.h / 2.0f;
            // The square root makes the ring spread quickly and then slow down: a quarter of the
            // way through its life it already has a size of 0.415 out of 0.79.
            const float size = 0.04f + 0.75f * std::sqrt (std::max (t, 0.0f));
            rings.ring (px, py, size * d.w / 2.0f, size * d.h / 2.0f, rgb, fire.amp * fade * 0.9f);
            rings.ring (px, py, size * d.w / 2.0f + 2.5f, size * d.h / 2.0f + 1.0f, rgb, fire.amp * fade * 0.35f);
        }

        // Falling motes and their splashes.
        for (const auto& mote : motes)
        {
            if (! (mote.speed > 0.0f))
                continue;
            if (mote.ring < 0.0f)
            {
                pen.line ({ mote.x, mote.y - 7.0f }, { mote.x, mote.y }, inkRgb, 0.22f * k);
                continue;
            }
            // A mote that lands beside the water leaves no splash.
            if (! d.contains (mote.x, mote.landY))
                continue;
            const float rx = 8.0f * mote.ring + 1.0f;
            // A ring just past its end between two ticks fades to nothing rather than taking light away.
            pen.ellipse (mote.x, mote.landY, rx, 0.32f * rx, inkRgb, std::max (0.0f, 1.0f - mote.ring) * 0.3f * k, 16);
        }

        // While STILL holds, the water is ruled with still lines.
        if (still)
            for (int n = 0; n < 40; ++n)
            {
                const float y = d.cy - d.h / 2.0f + (float) n * d.h / 40.0f;
                const float v = (y - d.cy) / (d.h / 2.0f);
                // Half the ellipse's chord at this height. The first line has v = -1, where
                // rounding could push the root's argument just below zero.
                const float hw = std::sqrt (std::max (0.0f, 1.0f - v * v)) * d.w / 2.0f;
                pen.line ({ d.cx - hw, y }, { d.cx + hw, y }, inkRgb, 0.1f);
            }

        // The light goes on; in a negative frame it takes the paper's colour.
        mirrorLight.show (g, ink.paper, glitching, ink.flag);

        // The figure's wobbling reflection in the water.
        {
            // The reflection is stroked straight on g after the light, and the clip keeps its
            // wobble from spilling over the rim.
            juce::Graphics::ScopedSaveState reflection (g);
            juce::Path ellipse;
            ellipse.addEllipse (disc);
            g.reduceClipRegion (ellipse);
            const float rr = R * (1.0f - 0.3f * D), yr = d.cy - d.h / 8.0f;
            const float A2 = k * (0.25f + 0.7f * figureLevel) * (glitching ? 0.3f : 0.6f);
            g.setGradientFill (juce::ColourGradient (at (ink.soft, 0.25f * A2), d.cx, yr, at (ink.soft, 0.0f),
                                                     d.cx + 1.8f * rr, yr, true));
            g.fillEllipse (d.cx - 1.8f * rr, yr - 1.8f * 0.279f * rr, 3.6f * rr, 3.6f * 0.279f * rr);
            juce::Path wobble;
            for (int n = 0; n <= 180; ++n)
            {
                const float t = (float) n * twoPi / 180.0f;
                // The minus sign turns the figure upside down, and 0.279 flattens it. It shares p,
                // q and figurePhase with the figure above, so both keep the same shape.
                const float y = yr - 0.279f * rr * std::sin (q * t);
                // The sideways shift depends on y and time, which bends the curve in waves. Its
                // reach grows from 1 pixel in silence to 6 at full level.
                const float x = d.cx + rr * std::sin (p * t + figurePhase + halfPi) +
                                (5.0f * L + 1.0f) * std::sin (2.3f * T + 0.35f * y);
                if (n == 0)
                    wobble.startNewSubPath (x, y);
                else
                    wobble.lineTo (x, y);
            }
            g.setColour (at (ink.soft, A2));
            g.strokePath (wobble, juce::PathStrokeType (0.7f));
        }

        // Grains.
        paintGrains (g, grainRing, d, ink.ink);

        // The six lines' letters and marks round the water.
        g.setFont (LookAndFeel::heading (10.0f));
        for (int i = 0; i < numLines; ++i)
        {
            // Line A sits at the top and the others follow clockwise in steps of 60 degrees, since
            // y points down.
            const float a = (float) i * twoPi / 6.0f - halfPi;
            const float ca = std::cos (a), sa = std::sin (a);
            const float e = juce::jlimit (
                0.0f, 1.0f, std::max (lineLevels[i], 0.6f * m.lines[i].envelope.load (std::memory_order_relaxed)));
            // The switch comes from the parameter and e from the meters, so a line switched off
            // while still ringing shows a dim letter and an empty mark.
            const bool on = readBool (live (lineIndex (i, LineParam::on)));
            const auto M = opaque (lineColour (palette, i)).interpolatedWith (ink.ink, 0.4f);

            const float px = d.cx + (d.w / 2.0f + 22.0f) * ca, py = d.cy + (d.h / 2.0f + 17.0f) * sa;
            g.setColour (on ? at (ink.ink.interpolatedWith (M, e), 0.5f + 0.5f * e)
                            : ink.ink.withAlpha ((juce::uint8) 0x40));
            g.drawText (juce::String::charToString ((juce::juce_wchar) ('A' + i)),
                        juce::Rectangle<float> (px - 12.0f, py - 7.0f, 24.0f, 14.0f), juce::Justification::centred,
                        false);

            const juce::Point<float> mark (d.cx + (d.w / 2.0f + 9.0f) * ca, d.cy + (d.h / 2.0f + 7.0f) * sa);
            if (on && e > 0.05f)
            {
                g.setColour (at (M, 0.3f * e));
                g.fillRect (juce::Rectangle<float> (8.0f, 8.0f).withCentre (mark));
                g.setColour (at (M, 0.45f + 0.55f * e));
                g.fillRect (juce::Rectangle<float> (4.0f, 4.0f).withCentre (mark));
            }
            else
            {
                g.setColour (ink.ink.withAlpha ((juce::uint8) (on ? 0x80 : 0x33)));
                g.drawRect (juce::Rectangle<float> (4.0f, 4.0f).withCentre (mark), 0.6f);
            }
        }

        // The faults' bars.
        mirrorFaults.paintOver (g, { 0.0f, 0.0f, W, H }, ink);

        // NOCHE's HUD and frame, or the plates, crop marks and chooser.
        if (palette.noche)
        {
            paintHud (g, { 0.0f, 0.0f, W, H }, ink.ink, ink.paper);
            g.setColour (palette.edge.brighter (0.1f));
            // The half pixel inset puts the 1 pixel stroke fully inside the bounds, on whole
            // pixels.
            g.drawRoundedRectangle (0.5f, 0.5f, W - 1.0f, H - 1.0f, 4.0f, 1.0f);
        }
        else
        {
            using vorn::anima::plates::plate;
            plate (g, espejoRoot(), 12.0f, 18.0f, LookAndFeel::data (10.0f), ink, false, false, true);
            plate (g, espejoClock (hudTime), 12.0f, H - 8.0f, LookAndFeel::data (10.0f), ink, false, true, true);
            // A value being changed is set larger than the tips. espejoCorner is asked only when
            // the readout is empty, so here it yields the playing hint or a zone's tip.
            if (touch.readout.isNotEmpty())
                plate (g, touch.readout, W - 12.0f, H - 8.0f, LookAndFeel::heading (12.0f), ink, true, false, false);
            else
                plate (g, espejoCorner(), W - 12.0f, H - 8.0f, LookAndFeel::data (10.0f), ink, true, true, true);
            vorn::anima::paintCropMarks (g, { 0.0f, 0.0f, W, H }, ink.ink.withAlpha ((juce::uint8) 0x80), 10.0f, 5.0f);
            paintChooser (g, ink.ink);
        }
    } // the graphics state is restored before the clock stops

    paintCost = (float) (juce::Time::getMillisecondCounterHiRes() - t0);
}

} // namespace vorn::sarvel::ui
