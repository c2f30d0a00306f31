/*
 * Paints the icon keys and the skin key from simple shapes. Both centre a 14 x 14 box through
 * iconOrigin and set the colour before drawing; the drawing helpers set none, so an icon comes out
 * in whatever colour is current. IconKey first lays down a backing when toggled or pressed, then
 * lets drawIcon choose the shape by iconType.
 */
#include "ui/kit/IconKey.h"

#include "ui/kit/Skins.h"

namespace
{

using juce::Point;

// Icons are drawn in a 14 x 14 box centred in the key, not rounded to whole pixels.
Point<float> iconOrigin (const juce::Component& key)
{
    // A key 23 wide puts the box at 4.5; one smaller than 14 gives a negative origin.
    return { ((float) key.getWidth() - 14.0f) / 2.0f, ((float) key.getHeight() - 14.0f) / 2.0f };
}

// The point at angle (0 up, clockwise) and distance r from c.
Point<float> polar (Point<float> c, float angle, float r)
{
    // y grows downward, hence the minus: angle 0 lands at c.y - r, and pi / 2 lands to the right
    // at c.x + r.
    return c + Point<float> (r * std::sin (angle), -r * std::cos (angle));
}

void dot (juce::Graphics& g, Point<float> centre, float diameter)
{
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

// The undo arrow (mirror = false) or the redo arrow: an elliptical arc ending in a filled head.
void drawArrow (juce::Graphics& g, Point<float> o, bool mirror)
{
    // Flips every horizontal offset and both angles, while vertical offsets stay. The undo arc
    // runs anticlockwise over the top from 1.2 to -1.9, the redo arc clockwise.
    const float side = mirror ? -1.0f : 1.0f;
    const float from = 1.2f * side, to = -1.9f * side;
    const Point<float> centre (o.x + 7.0f, o.y + 8.5f);

    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, 5.5f, 5.0f, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The end of the arc, from the same centre and radii, so these numbers must follow those given
    // to addCentredArc. For undo it lies about 5.2 left of the centre and 1.6 below it.
    const Point<float> tip (centre.x + 5.5f * std::sin (to), centre.y - 5.0f * std::cos (to));
    juce::Path head;
    head.addTriangle (tip + Point<float> (-3.2f * side, -2.6f), tip + Point<float> (1.2f * side, 1.4f),
                      tip + Point<float> (-3.4f * side, 2.4f));
    g.fillPath (head);
}

void drawIcon (juce::Graphics& g, int type, Point<float> o)
{
    const auto c = o + Point<float> (7.0f, 7.0f);
    const juce::Rectangle<float> box (o.x, o.y, 14.0f, 14.0f);
    const float pi = juce::MathConstants<float>::pi;

    switch (type)
    {
        case 0: // die
            g.drawRoundedRectangle (box, 2.5f, 1.3f);
            // Pips at 28 % and 72 % of the box, plus the middle.
            for (auto p : { Point<float> (3.92f, 3.92f), Point<float> (10.08f, 3.92f), Point<float> (7.0f, 7.0f),
                            Point<float> (3.92f, 10.08f), Point<float> (10.08f, 10.08f) })
                dot (g, o + p, 2.4f);
            break;
        case 1:
            drawArrow (g, o, false);
            break;
        case 2:
            drawArrow (g, o, true);
            break;
        case 3: // clock
            g.drawEllipse (box, 1.3f);
            g.drawLine ({ c, { c.x, o.y + 3.0f } }, 1.3f);
            g.drawLine ({ c, c + Point<float> (3.5f, 1.5f) }, 1.3f);
            break;
        case 4: // reset dial: a needle and a dot outside the ring
            g.drawEllipse (box.reduced (2.0f), 1.3f);
            // Needle and dot share the angle -2.4, so they line up. The ring has radius 5: the
            // needle stops inside at 4, and the dot sits outside at 7.4.
            g.drawLine ({ c, polar (c, -2.4f, 4.0f) }, 1.4f);
            dot (g, polar (c, -2.4f, 7.4f), 2.2f);
            break;
        case 5: // MIDI socket: five pins around the bottom, the key notch at the top
            g.drawEllipse (box, 1.3f);
            // Spaced 1.1 apart and symmetrical about pi, the bottom, which leaves the gap at the
            // top for the notch.
            for (float angle : { pi - 2.2f, pi - 1.1f, pi, pi + 1.1f, pi + 2.2f })
                dot (g, polar (c, angle, 4.0f), 2.2f);
            g.fillRect (c.x - 1.3f, o.y + 0.6f, 2.6f, 2.0f);
            break;
        // An unknown type draws no icon.
        default:
            break;
    }
}

} // namespace

namespace vorn::sarvel::ui
{

IconKey::~IconKey() = default;

void IconKey::paintButton (juce::Graphics& g, bool hover, bool down)
{
    const auto& p = getPalette (currentSkin());
    const bool toggled = getToggleState();

    if (toggled || down)
    {
        // Square corners for paraiso, which is tested first and so wins over dark; 3 for dark
        // skins; otherwise half the height, giving fully round ends.
        const float corner = p.paraiso ? 0.0f : p.dark ? 3.0f : (float) getHeight() / 2.0f;
        g.setColour (p.accent.withAlpha ((juce::uint8) (p.dark ? 0x24 : 0x33)));
        g.fillRoundedRectangle (1.0f, 1.0f, (float) std::max (0, getWidth() - 2), (float) std::max (0, getHeight() - 2),
                                corner);
    }

    // Disabled wins over toggled, and toggled over hover. A press alone changes the backing, not
    // the icon colour.
    g.setColour (! isEnabled() ? p.dim.withAlpha ((juce::uint8) 0x59) : toggled ? p.accent : hover ? p.text : p.dim);
    drawIcon (g, iconType, iconOrigin (*this));
}

} // namespace vorn::sarvel::ui

SkinButton::~SkinButton() = default;

void SkinButton::paintButton (juce::Graphics& g, bool hover, bool)
{
    const auto& p = vorn::sarvel::getPalette (vorn::sarvel::currentSkin());
    const auto o = iconOrigin (*this);
    const juce::Rectangle<float> box (o.x, o.y, 14.0f, 14.0f);

    g.setColour (hover ? p.text : p.dim);
    g.drawEllipse (box, 1.3f);
    juce::Path half;
    // Angles run clockwise from the top, so 0 to pi is the right side; the final 0 means no inner
    // hole.
    half.addPieSegment (box, 0.0f, juce::MathConstants<float>::pi, 0.0f);
    g.fillPath (half);
}
