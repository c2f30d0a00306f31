#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace vorn::anima
{

struct Touch;

// What a zone's drag receives: a drag from the press, or one wheel step.
struct Drag
{
    juce::Point<float> down;    // the press (for a wheel step: the wheel event's position)
    float dx = 0.0f, dy = 0.0f; // whole pixels from the press, times fine with shift
    juce::Point<float> at;      // down + (dx, dy)
    int axis = 0;               // 0 not chosen, 1 vertical, 2 horizontal
    bool wheel = false;
};

// An invisible region of the owner that turns a press and drag, or a wheel step, into moves of host
// parameters. Every function may be empty.
struct Zone
{
    juce::String id;
    juce::String tip; // shown by the owner while hovered and nothing is being changed
    std::function<bool (juce::Point<float>)> hit;
    juce::uint8 kind = 0; // 0: one axis, starts after 2 pixels; 1: the first movement picks the axis, after 5
    int cursor = juce::MouseCursor::DraggingHandCursor;
    std::function<void (juce::Point<float>)> press; // at the press and before each wheel step
    std::function<void (const Drag&, Touch&)> drag;
    std::function<juce::String (int axis)> label; // the undo name of what that axis moves
    std::function<juce::RangedAudioParameter*(int axis)> param;
};

// A small gesture router. The owner builds zones once, before any mouse event (hover and active point into
// it), forwards its presses to mouseDown and its other mouse events to the touch functions below.
struct Touch
{
    std::vector<Zone> zones; // the first that hits wins: an earlier zone lies over a later one
    std::function<void (const juce::String&)> onLabel;
    std::function<void (juce::RangedAudioParameter*, const juce::MouseEvent&)> onContext;
    juce::String readout;    // the owner's text of the last change in the running gesture
    float fine = 0.25f;      // distance factor while shift is held
    float wheelStep = 60.0f; // pixels of vertical drag per unit of wheel delta
    Zone* hover = nullptr;
    Zone* active = nullptr;
    bool labelled = false;
    Drag current;
    std::vector<juce::RangedAudioParameter*> gestures; // open change gestures, in the order first moved

    // True when an ordinary (not popup) press landed on a zone: the owner's zone gesture has begun.
    bool mouseDown (const juce::MouseEvent& e);

    Zone* zoneAt (juce::Point<float> position);

    // Ends every open change gesture in the order first moved.
    void endGestures();
};

// A popup click: the right button or ctrl, read from the raw flags.
bool isPopup (const juce::ModifierKeys& mods) noexcept;

// The owner's mouse move with no button down: hover follows the pointer and the owner shows its cursor.
void touchMove (Touch& touch, const juce::MouseEvent& e, juce::Component& owner);

// The owner's mouse drag while its zone gesture runs.
void touchDrag (Touch& touch, const juce::MouseEvent& e, juce::Component& owner);

// The owner's mouse up while its zone gesture runs; the owner then clears its zone gesture flag.
void touchUp (Touch& touch, const juce::MouseEvent& e, juce::Component& owner);

// The owner's wheel over its zones: one whole gesture. Over no zone, or one without drag, the event goes
// to the component's default handling (its parent); returns whether a zone took it.
bool touchWheel (Touch& touch, const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, juce::Component& owner);

// The owner's mouse exit.
void touchExit (Touch& touch);

} // namespace vorn::anima
