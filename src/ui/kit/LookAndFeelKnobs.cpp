/*
 * Draws knobs and linear sliders in one of four designs picked by the palette flags. For a knob,
 * drawRotarySlider works out geometry and state once in a Dial, and a design function draws from
 * that, the scale or track first and the pointer last so that it lies on top. Radii are mostly set
 * as distances in from the rim, which keeps the gaps between ticks, arc and body the same at any
 * size. A linear slider is drawn straight from its arguments: groove, bar, thumb. Nothing is kept
 * between paints.
 */
#include "ui/kit/LookAndFeel.h"

namespace vorn::sarvel
{
namespace
{

// Replaces the alpha, 0 to 255. Inside Dial the name at means the member that gives a point, which
// hides this function.
juce::Colour at (juce::Colour c, int alpha)
{
    return c.withAlpha ((juce::uint8) alpha);
}

// What every knob design shares: the area shrunk by 2, its diameter d, radius R and centre M, the value
// angle a and the arc's span lo..hi from f (the start, or the middle for a bipolar knob).
struct Dial
{
    // position is the value's share of the travel, 0 to 1; the angles are in radians, clockwise
    // from the top. The slider is read here and not kept, so the design functions need only the
    // Dial.
    Dial (int x, int y, int width, int height, float position, float startAngle, float endAngle,
          const juce::Slider& slider)
        : start (startAngle), end (endAngle)
    {
        const auto area = juce::Rectangle<float> ((float) x, (float) y, (float) width, (float) height).reduced (2.0f);
        d = std::min (area.getWidth(), area.getHeight());
        R = d / 2.0f;
        centre = area.getCentre();
        // An area 60 on its shorter side leaves d = 56 and still counts as small; 61 leaves 57 and
        // gets the larger proportions.
        big = d > 56.0f;
        // With start 4, end 8 and position 0.25, a is 5. A bipolar knob then has f = 6 and an arc
        // from 5 to 6; otherwise f = 4 and the arc runs from 4 to 5.
        a = start + position * (end - start);
        f = (bool) slider.getProperties().getWithDefault ("bipolar", false) ? (start + end) / 2.0f : start;
        lo = std::min (a, f);
        hi = std::max (a, f);
        enabled = slider.isEnabled();
        // Stays true through a drag even when the pointer has left the knob.
        hover = slider.isMouseOverOrDragging();
        // Used by drawLitScale and drawShadedKnob; the other two designs choose their own colours
        // for a disabled knob.
        arcColour = enabled ? getPalette (currentSkin()).accent : getPalette (currentSkin()).dim;
    }

    // Angle 0 is straight up and angles grow clockwise, with y pointing down: at (0, r) lies r
    // above the centre. addCentredArc counts angles the same way, so lines and arcs meet.
    juce::Point<float> at (float angle, float r) const
    {
        return centre + juce::Point<float> (r * std::sin (angle), -r * std::cos (angle));
    }

    // A shorter arc is left out, since round caps would turn it into a blob on a knob at rest.
    bool hasArc() const { return std::abs (a - f) > 0.01f; }

    // from and to are radii. Like arc, this draws in whatever colour is already set on g.
    void line (juce::Graphics& g, float angle, float from, float to, float width) const
    {
        g.drawLine ({ at (angle, from), at (angle, to) }, width);
    }

    void arc (juce::Graphics& g, float r, float from, float to, const juce::PathStrokeType& stroke) const
    {
        juce::Path path;
        path.addCentredArc (centre.x, centre.y, r, r, 0.0f, from, to, true);
        g.strokePath (path, stroke);
    }

    // Sets the colour and leaves it set, as ring does, so a line or arc that follows needs its own
    // setColour.
    void disc (juce::Graphics& g, float r, juce::Colour fill) const
    {
        g.setColour (fill);
        g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre));
    }

    void ring (juce::Graphics& g, float r, float width, juce::Colour colour) const
    {
        g.setColour (colour);
        g.drawEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre), width);
    }

    float start, end;
    float d = 0.0f, R = 0.0f;
    juce::Point<float> centre;
    bool big = false;
    float a = 0.0f, f = 0.0f, lo = 0.0f, hi = 0.0f;
    bool enabled = true, hover = false;
    juce::Colour arcColour;
};

juce::PathStrokeType flatStroke (float width)
{
    return { width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
}

// Rounded ends reach half the width past the arc's angles, where flatStroke stops exactly on them.
juce::PathStrokeType roundStroke (float width)
{
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

void drawTickDial (juce::Graphics& g, const Palette& p, const Dial& k)
{
    // Both counts are even, so the middle of the travel falls between two ticks. The limit of 44
    // belongs to this design and is separate from big.
    const int n = k.d > 44.0f ? 28 : 20;
    const float step = (k.end - k.start) / (float) n;
    for (int i = 0; i < n; ++i)
    {
        // Half a step off the ends, so a bipolar knob at rest lights nothing.
        const float angle = k.start + ((float) i + 0.5f) * step;
        // With 20 ticks and position 0.1, a lies two steps from the start, so the ticks at 0.5 and
        // 1.5 steps light up.
        if (k.enabled && k.lo <= angle && angle <= k.hi)
        {
            g.setColour (k.big ? p.accent : at (p.text, 0xCC));
            k.line (g, angle, k.R - 1.0f, k.R - 6.0f, 2.0f);
        }
        else
        {
            g.setColour (p.line.brighter (0.3f));
            k.line (g, angle, k.R - 1.0f, k.R - 3.5f, 1.0f);
        }
    }

    // Leaves 3 units between the body and the inner ends of the lit ticks at R - 6.
    const float rb = k.R - 9.0f;
    k.disc (g, rb, p.well);
    k.ring (g, rb, 1.0f, k.hover ? at (p.text, 0x99) : p.edge.brighter (0.2f));

    g.setColour (at (p.text, k.enabled ? 0xF2 : 0x59));
    k.line (g, k.a, 0.25f * rb, 0.92f * rb, 1.6f);
}

// The ticks here mark the scale and never light; the value shows in the arc and the pointer.
void drawEngravedRing (juce::Graphics& g, const Palette& p, const Dial& k)
{
    const int n = k.big ? 20 : 10;
    const float step = (k.end - k.start) / (float) n;
    const float dimming = k.enabled ? 1.0f : 0.4f;
    // Both ends get a tick, so n steps make n + 1 ticks: 21 on a big knob, with the long ones at
    // 0, 10 and 20.
    for (int i = 0; i <= n; ++i)
    {
        const bool major = i % (n / 2) == 0; // the start, the middle and the end
        // This withAlpha takes a share from 0 to 1: a long tick on a disabled knob gets 0.6 * 0.4
        // = 0.24.
        g.setColour (p.text.withAlpha ((major ? 0.6f : 0.3f) * dimming));
        k.line (g, k.start + (float) i * step, k.R - 0.5f, k.R - 0.5f - (major ? 3.5f : 1.8f), 0.8f);
    }

    const float rb = k.big ? k.R - 6.0f : k.R - 4.5f;
    k.disc (g, rb, at (p.ground, 0xD9));
    k.ring (g, rb, 0.8f, at (p.text, k.hover ? 0xBF : 0x73));

    if (k.hasArc())
    {
        g.setColour (at (p.accent, k.enabled ? 0xF2 : 0x59));
        // The arc covers rb + 0.9 to rb + 2.3, just clear of the ring, which ends at rb + 0.4.
        k.arc (g, rb + 1.6f, k.lo, k.hi, flatStroke (1.4f));
    }

    g.setColour (k.enabled ? p.accent : at (p.text, 0x4C));
    k.line (g, k.a, 0.25f * rb, rb - 1.5f, 1.2f);
}

void drawLitScale (juce::Graphics& g, const Palette& p, const Dial& k)
{
    // Both counts divide by 12, so the long ticks at every sixth step include the start, the
    // middle and the end.
    const int n = k.big ? 36 : 24;
    const float step = (k.end - k.start) / (float) n;
    for (int i = 0; i <= n; ++i)
    {
        const float angle = k.start + (float) i * step;
        // A little slack so the tick under the value itself lights despite rounding.
        const bool lit = k.enabled && k.lo - 0.001f <= angle && angle <= k.hi + 0.001f;
        // Ticks sit on the ends and the middle here, so an enabled bipolar knob at rest keeps its
        // middle tick lit, unlike in drawTickDial.
        g.setColour (lit ? at (p.accent, 0xE6) : p.line.brighter (0.25f));
        k.line (g, angle, k.R - 1.0f, k.R - 1.0f - (i % 6 == 0 ? 6.0f : 4.0f), 1.2f);
    }

    const float ra = k.big ? k.R - 11.0f : k.R - 9.0f;
    g.setColour (p.line);
    k.arc (g, ra, k.start, k.end, flatStroke (1.0f));

    if (k.hasArc())
    {
        // The same arc twice: wide and faint as a glow, then narrow in full colour.
        g.setColour (at (k.arcColour, 0x2E));
        k.arc (g, ra, k.lo, k.hi, roundStroke (k.big ? 9.0f : 7.0f));
        g.setColour (k.arcColour);
        k.arc (g, ra, k.lo, k.hi, roundStroke (k.big ? 2.5f : 2.0f));
    }

    // Far enough in to clear the glow, which reaches 4.5 inside ra on a big knob and 3.5 on a
    // small one.
    const float rb = k.big ? ra - 8.0f : ra - 6.0f;
    k.disc (g, rb, at (p.well, 0xE6));
    k.ring (g, rb, 1.0f, at (p.accent, k.hover ? 0x99 : 0x40));

    const float dot = k.big ? 5.0f : 4.0f;
    g.setColour (k.enabled ? p.text.withAlpha ((juce::uint8) 0xFF) : at (p.text, 0x66));
    g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (k.at (k.a, 0.8f * rb)));
}

void drawShadedKnob (juce::Graphics& g, const Palette& p, const Dial& k)
{
    const float w = k.big ? 3.0f : 2.0f;
    g.setColour (p.line);
    // Stroked around R - 1.5, so a big knob's track, 3 wide, ends exactly at R. The value arc uses
    // the same radius and width and so hides the track beneath it.
    k.arc (g, k.R - 1.5f, k.start, k.end, roundStroke (w));
    if (k.hasArc())
    {
        g.setColour (k.arcColour);
        k.arc (g, k.R - 1.5f, k.lo, k.hi, roundStroke (w));
    }

    const float rb = k.R - w - 4.0f;
    g.setGradientFill (juce::ColourGradient::vertical (p.field.brighter (k.hover ? 0.18f : 0.1f), k.centre.y - rb,
                                                       p.well, k.centre.y + rb));
    g.fillEllipse (juce::Rectangle<float> (2.0f * rb, 2.0f * rb).withCentre (k.centre));
    // Half a unit in, so that the ring's outer edge is flush with the body's.
    k.ring (g, rb - 0.5f, 1.0f, p.edge.brighter (0.15f));

    g.setColour (at (p.text, k.enabled ? 0xF2 : 0x66));
    k.line (g, k.a, 0.35f * rb, 0.85f * rb, k.big ? 2.5f : 1.8f);
}

} // namespace

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                    float startAngle, float endAngle, juce::Slider& slider)
{
    const auto& p = getPalette (currentSkin());
    const Dial knob (x, y, width, height, position, startAngle, endAngle, slider);
    // The order counts when a palette sets more than one flag: dark is looked at only after noche
    // and paraiso.
    if (p.noche)
        drawTickDial (g, p, knob);
    else if (p.paraiso)
        drawEngravedRing (g, p, knob);
    else if (p.dark)
        drawLitScale (g, p, knob);
    else
        drawShadedKnob (g, p, knob);
}

// position is a coordinate on the same scale as x, not a share of the travel. The unnamed
// arguments have no effect on the drawing.
void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float position, float,
                                    float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Every linear slider is drawn across; a range below zero is centred and its bar grows from the middle.
    const auto& p = getPalette (currentSkin());
    // Taken from the range, not from the "bipolar" property knobs use. The middle stands for zero
    // only in a symmetric range such as -12 to 12.
    const bool centred = slider.getMinimum() < 0.0;
    const float left = (float) x, cy = (float) y + (float) height / 2.0f, w = (float) width;
    const float origin = centred ? left + w / 2.0f : left;
    // The bar spans from origin to position, whichever is further left: with origin 110, position
    // 60 gives a bar from 60 that is 50 wide, and 160 gives one from 110, also 50 wide.
    const float barX = std::min (position, origin), barW = std::max (position, origin) - barX;

    if (p.noche)
    {
        g.setColour (p.line);
        g.fillRect (left, cy - 0.5f, w, 1.0f);
        if (centred)
            g.fillRect (origin - 0.5f, cy - 4.0f, 1.0f, 8.0f);
        g.setColour (at (p.text, 0xCC));
        g.fillRect (barX, cy - 1.5f, barW, 3.0f);
        g.fillRect (position - 1.0f, cy - 5.5f, 2.0f, 11.0f);
    }
    else if (p.paraiso)
    {
        g.setColour (at (p.text, 0x40));
        g.fillRect (left, cy - 0.4f, w, 0.8f);
        if (centred)
            g.fillRect (origin - 0.4f, cy - 4.0f, 0.8f, 8.0f);
        g.setColour (p.accent);
        g.fillRect (barX, cy - 0.75f, barW, 1.5f);
        g.setColour (p.text);
        g.fillRect (position - 0.6f, cy - 5.5f, 1.2f, 11.0f);
    }
    else
    {
        const bool space = p.dark;
        const float t = space ? 2.0f : 3.0f;
        g.setColour (p.line);
        g.fillRoundedRectangle (left, cy - t / 2.0f, w, t, t / 2.0f);
        if (space)
        {
            // A glow reaching 3 units above and below the bar, drawn first so the centre mark and
            // the bar lie over it.
            g.setColour (at (p.accent, 0x33));
            g.fillRoundedRectangle (barX, cy - t / 2.0f - 3.0f, barW, t + 6.0f, 3.0f);
            if (centred)
            {
                g.setColour (p.dim);
                g.fillRect (origin - 0.5f, cy - 5.0f, 1.0f, 10.0f);
            }
        }
        g.setColour (p.accent);
        g.fillRoundedRectangle (barX, cy - t / 2.0f, barW, t, t / 2.0f);
        // The thumb comes last so that it covers the end of the bar.
        g.setColour (p.text);
        if (space)
            g.fillRect (position - 1.5f, cy - 6.0f, 3.0f, 12.0f);
        else
            g.fillEllipse (position - 4.5f, cy - 4.5f, 9.0f, 9.0f);
    }
}

} // namespace vorn::sarvel
