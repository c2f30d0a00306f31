#pragma once

#include "processor/VornSarvelProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorn::sarvel::ui
{

using StatusFunction = std::function<void (const juce::String&)>;

// The small menu that links one control to MIDI: learn, forget this control's links, cancel a pending
// learn. Shown asynchronously at the component (which may be gone by the time a pick arrives) and
// returns at once. status may be empty; when set it gets one status line per pick.
void showMidiMenu (VornSarvelProcessor& processor, int target, juce::Component* component, StatusFunction status);

// The items of that menu for a target (1 learn, 2 forget, 3 cancel), and what a pick does; name is the
// target's name as the menu showed it.
juce::PopupMenu buildMidiMenu (VornSarvelProcessor& processor, int target);
void midiMenuResult (VornSarvelProcessor& processor, int target, const juce::String& name, int id,
                     const StatusFunction& status);

} // namespace vorn::sarvel::ui
