/*
 * Routes an owner component's mouse events to zones and lets each zone's functions move the host
 * parameters. A press stores the zone in active; drags then feed that zone wherever the pointer
 * goes, until the release ends the gestures. A wheel step runs press, label, drag and end in one
 * call. Only gestures listed in Touch::gestures are ended here, so a zone's drag must add those it
 * begins.
 */
#include "ui/kit/AnimaTouch.h"

#include <cmath>

namespace vorn::anima
{

bool isPopup (const juce::ModifierKeys& mods) noexcept
{
    return mods.isRightButtonDown() || mods.isCtrlDown();
}

Zone* Touch::zoneAt (juce::Point<float> position)
{
    for (auto& zone : zones)
        if (zone.hit && zone.hit (position))
            return &zone;
    return nullptr;
}

void Touch::endGestures()
{
    for (auto* parameter : gestures)
        if (parameter != nullptr)
            parameter->endChangeGesture();
    // Emptied so that a later call cannot end the same gesture twice.
    gestures.clear();
}

bool Touch::mouseDown (const juce::MouseEvent& e)
{
    auto* zone = zoneAt (e.position);
    if (isPopup (e.mods))
    {
        if (zone != nullptr && zone->param && onContext)
            onContext (zone->param (1), e);
        return false;
    }
    hover = active = zone;
    labelled = false;
    current = {};
    current.down = e.position;
    if (zone == nullptr)
        return false;
    if (zone->press)
        zone->press (e.position);
    return true;
}

void touchMove (Touch& touch, const juce::MouseEvent& e, juce::Component& owner)
{
    touch.hover = touch.zoneAt (e.position);
    owner.setMouseCursor (touch.hover != nullptr
                              ? juce::MouseCursor ((juce::MouseCursor::StandardCursorType) touch.hover->cursor)
                              : juce::MouseCursor::NormalCursor);
}

void touchDrag (Touch& touch, const juce::MouseEvent& e, juce::Component& owner)
{
    auto* zone = touch.active;
    if (zone == nullptr || isPopup (e.mods))
        return;
    // Shift scales the offset before the thresholds below, so with fine at 0.25 a kind 1 zone
    // starts after 20 real pixels instead of 5.
    const auto offset = e.getOffsetFromDragStart().toFloat() * (e.mods.isShiftDown() ? touch.fine : 1.0f);
    auto& drag = touch.current;
    if (drag.axis == 0)
    {
        const float distance = offset.getDistanceFromOrigin();
        if (zone->kind == 1)
        {
            if (distance < 5.0f)
                return;
            // Horizontal needs a clear lead: (8, 5) gives 8 > 7 and picks 2, while (6, 5) picks 1.
            // The choice holds until the next press.
            drag.axis = std::abs (offset.x) > 1.4f * std::abs (offset.y) ? 2 : 1;
        }
        else
        {
            if (distance < 2.0f)
                return;
            drag.axis = 1;
        }
    }
    if (! touch.labelled)
    {
        touch.labelled = true;
        if (touch.onLabel && zone->label)
            touch.onLabel (zone->label (drag.axis));
    }
    drag.dx = offset.x;
    drag.dy = offset.y;
    drag.at = drag.down + offset;
    drag.wheel = false;
    if (zone->drag)
        zone->drag (drag, touch);
    owner.repaint();
}

void touchUp (Touch& touch, const juce::MouseEvent& e, juce::Component& owner)
{
    touch.endGestures();
    touch.readout.clear();
    touch.labelled = false;
    touch.active = nullptr;
    touch.hover = touch.zoneAt (e.position);
    owner.repaint();
}

bool touchWheel (Touch& touch, const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, juce::Component& owner)
{
    auto* zone = touch.zoneAt (e.position);
    if (zone == nullptr || ! zone->drag)
    {
        // The qualified call skips the owner's override, which would be entered again if it
        // forwards here.
        owner.juce::Component::mouseWheelMove (e, wheel);
        return false;
    }
    Drag step;
    step.down = step.at = e.position;
    // Negated to match a drag, where up is negative: a delta of 0.25 at 60 pixels gives -15.
    step.dy = -wheel.deltaY * touch.wheelStep * (e.mods.isShiftDown() ? touch.fine : 1.0f);
    step.axis = 1;
    step.wheel = true;
    if (zone->press)
        zone->press (e.position);
    if (touch.onLabel && zone->label)
        touch.onLabel (zone->label (1));
    zone->drag (step, touch);
    touch.endGestures();
    touch.readout.clear();
    touch.labelled = false;
    owner.repaint();
    return true;
}

void touchExit (Touch& touch)
{
    if (touch.active == nullptr)
        touch.hover = nullptr;
}

} // namespace vorn::anima
