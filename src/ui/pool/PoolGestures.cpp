/*
 * Turns mouse input into strikes, STIR moves, zone drags and view changes. mouseDown decides who
 * owns a press, testing the popup click, the chooser, the zones and then the water; zoneGesture,
 * stirDown and stirring carry that decision to mouseDrag and mouseUp. Parameter gestures begun on
 * the way must be ended once each, so the STIR keeps its own list and the zones use the one in
 * touch. buildZones has to run before the zones can answer.
 */
#include "ui/kit/MidiMenu.h"
#include "ui/pool/Pool.h"

#include <algorithm>
#include <cmath>

namespace vorn::sarvel::ui
{

namespace
{

// Where a press leaves no STIR behind.
const juce::Point<float> noStir{ -1000.0f, -1000.0f };

} // namespace

juce::Point<float> Pool::toPool (juce::Point<float> position) const noexcept
{
    const auto disc = circle();
    // Without a disc the point is put far outside, which avoids a division by zero and keeps
    // strikes and wakes off. In ESPEJO such a point still counts as zone region.
    if (disc.getWidth() <= 0.0f || disc.getHeight() <= 0.0f)
        return { 1.0e6f, 1.0e6f };
    // For a disc 200 pixels wide centred at x = 300, a pointer at 350 gives u = 0.5.
    return { (position.x - disc.getCentreX()) / (disc.getWidth() * 0.5f),
             (position.y - disc.getCentreY()) / (disc.getHeight() * 0.5f) };
}

bool Pool::nearFigure (juce::Point<float> position) const noexcept
{
    // The reach is in pixels, so it does not grow with the disc.
    return position.getDistanceFrom (figurePoint()) < 34.0f;
}

bool Pool::inZoneRegion (juce::Point<float> position) const noexcept
{
    // The figure wins even where it hangs over the disc. Elsewhere the water keeps the inner 0.92
    // for strikes and stirring, and the zones take the rest.
    return view == View::ESPEJO && ! onParaiso() &&
           (nearFigure (position) || toPool (position).getDistanceFromOrigin() > 0.92f);
}

int Pool::chooserCell (juce::Point<float> position) const noexcept
{
    if (onParaiso() || position.y < 8.0f || position.y >= 23.0f)
        return -1;
    const float W = (float) getWidth();
    for (int cell = 0; cell < 3; ++cell)
    {
        // Three cells of 42 pixels end 12 pixels from the right edge. At a width of 600 they start
        // at 462, 504 and 546, and a shared edge belongs to the right-hand cell. The cell number
        // is cast to View, so both orders must agree.
        const float x0 = W - 138.0f + 42.0f * (float) cell;
        if (position.x >= x0 && position.x < x0 + 42.0f)
            return cell;
    }
    return -1;
}

juce::RangedAudioParameter* Pool::stirTarget (int setting) const noexcept
{
    // SPREAD, BEAT, DENSITY, TARNISH, DISTANCE, ROOT; anything else moves SPREAD.
    static constexpr int targets[] = { spread, surf_beat, surf_density, surf_tarnish, surf_distance, root };
    const int k = readInt (live (setting));
    return processor.params[(size_t) targets[k >= 1 && k <= 5 ? k : 0]];
}

void Pool::setZoneValue (int index, const juce::String& name, float value)
{
    auto* p = processor.params[(size_t) index];
    // Through the range and back, so the value lands on one of the parameter's legal steps.
    const float x = p->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, value));
    // touch.gestures holds the parameters whose gesture is open, so a drag of many events begins
    // just one for each.
    if (std::find (touch.gestures.begin(), touch.gestures.end(), p) == touch.gestures.end())
    {
        touch.gestures.push_back (p);
        p->beginChangeGesture();
    }
    p->setValueNotifyingHost (p->convertTo0to1 (x));
    touch.readout = name + "  " + p->getCurrentValueAsText();
}

void Pool::buildZones()
{
    touch.onLabel = [this] (const juce::String& label) { processor.undoManager.beginNewTransaction (label); };
    touch.onContext = [this] (juce::RangedAudioParameter* parameter, const juce::MouseEvent&)
    {
        // The menu needs the parameter's index, so it is looked up by pointer; a null or unknown
        // parameter opens nothing.
        const auto found = std::find (processor.params.begin(), processor.params.end(), parameter);
        if (parameter == nullptr || found == processor.params.end())
            return;
        showMidiMenu (processor, (int) (found - processor.params.begin()), this, [] (const juce::String&) {});
    };

    // The zones' callbacks capture these helpers by value, because they run long after this
    // function has returned.
    const auto normalised = [this] (int index) { return processor.params[(size_t) index]->getValue(); };
    const auto parameter = [this] (int index) { return processor.params[(size_t) index]; };

    vorn::anima::Zone lamp;
    lamp.id = "lamp";
    lamp.tip = "THE FIGURE ABOVE: UP / DOWN = DISTANCE  -  DOUBLE-CLICK: STILL";
    lamp.kind = 0;
    lamp.cursor = juce::MouseCursor::UpDownResizeCursor;
    lamp.hit = [this] (juce::Point<float> at) { return nearFigure (at); };
    lamp.press = [this, normalised] (juce::Point<float>) { startValues[0] = normalised (surf_distance); };
    lamp.drag = [this] (const vorn::anima::Drag& d, vorn::anima::Touch&)
    {
        // The figure's height on screen also moves by 0.16 of the pool's height over DISTANCE
        // 0..1, so it keeps pace with the pointer. The minimum of 40 pixels stops a low pool from
        // reacting too sharply.
        const float scale = std::max (0.16f * (float) getHeight(), 40.0f);
        setZoneValue (surf_distance, "DISTANCE", startValues[0] - d.dy / scale);
    };
    lamp.label = [] (int) { return juce::String ("DISTANCE"); };
    lamp.param = [parameter] (int) { return parameter (surf_distance); };

    vorn::anima::Zone rim;
    rim.id = "rim";
    rim.tip = "THE RIM, SIDEWAYS: ROOT (TURN THE BOWL)";
    rim.kind = 0;
    rim.cursor = juce::MouseCursor::LeftRightResizeCursor;
    rim.hit = [this] (juce::Point<float> at)
    {
        const float r = toPool (at).getDistanceFromOrigin();
        return r > 0.92f && r <= 1.25f;
    };
    rim.press = [this, normalised] (juce::Point<float>) { startValues[0] = normalised (root); };
    rim.drag = [this] (const vorn::anima::Drag& d, vorn::anima::Touch&)
    {
        // The wheel turns the bowl the way a sideways drag does.
        const float s = d.wheel ? -d.dy : d.dx;
        // Working from the value at the press, not the current one, keeps the rounding to legal
        // steps from adding up. 100 pixels move ROOT by a quarter of its range.
        setZoneValue (root, "ROOT", startValues[0] + s / 400.0f);
    };
    rim.label = [] (int) { return juce::String ("ROOT"); };
    rim.param = [parameter] (int) { return parameter (root); };

    vorn::anima::Zone air;
    air.id = "air";
    air.tip = "THE AIR: UP / DOWN = TARNISH  -  SIDEWAYS = DENSITY";
    air.kind = 1;
    air.cursor = juce::MouseCursor::DraggingHandCursor;
    // Accepts every point, so it stands behind the narrower zones in the list.
    air.hit = [] (juce::Point<float>) { return true; };
    air.press = [this, normalised] (juce::Point<float>)
    {
        // The axis is not known at the press, so both start values are kept.
        startValues[0] = normalised (surf_tarnish);
        startValues[1] = normalised (surf_density);
    };
    air.drag = [this] (const vorn::anima::Drag& d, vorn::anima::Touch&)
    {
        if (d.axis == 2)
            setZoneValue (surf_density, "DENSITY", startValues[1] + d.dx / 250.0f);
        else
            setZoneValue (surf_tarnish, "TARNISH", startValues[0] - d.dy / 150.0f);
    };
    air.label = [] (int axis) { return juce::String (axis == 2 ? "DENSITY" : "TARNISH"); };
    air.param = [parameter] (int axis) { return parameter (axis == 2 ? surf_density : surf_tarnish); };

    // Built once: hover and active point into this list.
    touch.zones = { lamp, rim, air };
    // The zones can open four gestures at most: DISTANCE, ROOT, TARNISH and DENSITY.
    touch.gestures.reserve (4);
}

void Pool::mouseDown (const juce::MouseEvent& e)
{
    const bool paraiso = onParaiso();
    if (vorn::anima::isPopup (e.mods))
    {
        // The zones under the pointer open their MIDI menu; the air lies under everything else.
        if (view == View::ESPEJO && ! paraiso)
            touch.mouseDown (e);
        return;
    }

    stirDown = e.position;
    stirring = false;

    if (const int cell = chooserCell (e.position); cell >= 0)
    {
        view = static_cast<View> (cell);
        repaint();
        // Calling an empty std::function would throw.
        if (onView)
            onView (view);
        stirDown = noStir;
        return;
    }

    zoneGesture = false;
    if (inZoneRegion (e.position))
    {
        zoneGesture = touch.mouseDown (e);
        stirDown = noStir;
        repaint();
        return;
    }

    const auto at = toPool (e.position);
    const float r = at.getDistanceFromOrigin();
    if (r > 1.05f)
        return;

    // Harder towards the rim: 0.3 at the centre, 1 on the rim.
    const float reach = std::min (r, 1.0f);
    // A press halfway to the rim asks for 0.65. The exchange overwrites a request that is still
    // waiting, so the latest press counts.
    processor.engine.strikeRequest.exchange (juce::jlimit (0.05f, 1.0f, 0.3f + 0.7f * reach));
    drop (at.x, at.y, 0.9f + 1.1f * reach, 0.045f, -1);
}

void Pool::mouseDrag (const juce::MouseEvent& e)
{
    if (vorn::anima::isPopup (e.mods))
        return;

    if (zoneGesture)
    {
        // The press still belongs to the zones when none is active, so it must not fall through to
        // the STIR.
        if (touch.active != nullptr)
            vorn::anima::touchDrag (touch, e, *this);
        return;
    }

    // This press was taken by the chooser or a zone, which left the noStir mark.
    if (stirDown.x < -900.0f)
        return;

    if (! stirring)
    {
        // Movement under 5 pixels counts as a click, so an unsteady hand strikes without changing
        // parameters.
        if (e.position.getDistanceFrom (stirDown) < 5.0f)
            return;
        stirring = true;
        // One change gesture per distinct parameter, ended at the release exactly as begun.
        stirGestures[0] = stirTarget (stir_x);
        stirGestures[1] = stirTarget (stir_y);
        // When both axes drive one parameter, the second slot is cleared so that its gesture is
        // not begun or ended twice.
        if (stirGestures[1] == stirGestures[0])
            stirGestures[1] = nullptr;
        for (auto* p : stirGestures)
            if (p != nullptr)
                p->beginChangeGesture();
    }

    const auto disc = circle();
    if (disc.getWidth() > 0.0f && disc.getHeight() > 0.0f)
    {
        // The disc's box spans each range: left to right, and bottom to top.
        stirTarget (stir_x)->setValueNotifyingHost (
            juce::jlimit (0.0f, 1.0f, (e.position.x - disc.getX()) / disc.getWidth()));
        stirTarget (stir_y)->setValueNotifyingHost (
            juce::jlimit (0.0f, 1.0f, 1.0f - (e.position.y - disc.getY()) / disc.getHeight()));
    }

    const auto at = toPool (e.position);
    // A new dent needs more than 3 pixels of travel from the last, so a slow drag does not pile
    // dents on one spot.
    if (at.getDistanceFromOrigin() < 0.97f && e.position.getDistanceFrom (wake) > 3.0f)
    {
        drop (at.x, at.y, 0.45f, 0.035f, -1);
        wake = e.position;
    }
}

void Pool::mouseUp (const juce::MouseEvent& e)
{
    if (zoneGesture)
    {
        vorn::anima::touchUp (touch, e, *this);
        zoneGesture = false;
        repaint();
        return;
    }

    if (stirring)
    {
        // Taken by reference so that each slot is cleared as its gesture ends.
        for (auto*& p : stirGestures)
        {
            if (p != nullptr)
                p->endChangeGesture();
            p = nullptr;
        }
        stirring = false;
    }
}

void Pool::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (view != View::ESPEJO || onParaiso() || chooserCell (e.position) >= 0 || vorn::anima::isPopup (e.mods))
        return;

    // Its own transaction lets one undo take back the STILL switch alone.
    processor.undoManager.beginNewTransaction ("STILL");
    auto* p = processor.params[(size_t) still];
    p->beginChangeGesture();
    p->setValueNotifyingHost (p->getValue() >= 0.5f ? 0.0f : 1.0f);
    p->endChangeGesture();
    repaint();
}

void Pool::mouseMove (const juce::MouseEvent& e)
{
    hovering = true;

    if (view == View::ESPEJO && ! onParaiso())
    {
        if (inZoneRegion (e.position))
            vorn::anima::touchMove (touch, e, *this);
        else
        {
            // A zone that is being held keeps its hover; otherwise clearing it lets espejoCorner
            // show the playing hint.
            if (touch.active == nullptr)
                touch.hover = nullptr;
            setMouseCursor (juce::MouseCursor::CrosshairCursor);
        }
    }
    else
        setMouseCursor (juce::MouseCursor::CrosshairCursor);

    // The pointer's wake; the next tick repaints.
    const auto at = toPool (e.position);
    // Shares wake with the drag, but with wider spacing and a much weaker dent.
    if (at.getDistanceFromOrigin() < 0.97f && e.position.getDistanceFrom (wake) > 4.0f)
    {
        drop (at.x, at.y, 0.12f, 0.025f, -1);
        wake = e.position;
    }
}

void Pool::mouseExit (const juce::MouseEvent&)
{
    hovering = false;
    vorn::anima::touchExit (touch);
    repaint();
}

void Pool::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Over the inner water the base class passes the wheel on to the parent component.
    if (inZoneRegion (e.position))
        vorn::anima::touchWheel (touch, e, wheel, *this);
    else
        juce::Component::mouseWheelMove (e, wheel);
}

} // namespace vorn::sarvel::ui
