#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace vorn::fit
{

// One display as the desktop reports it: the whole screen and the part left free of menu bar and dock.
struct Screen
{
    juce::Rectangle<double> total, user;
};

// The usable area of the display a component lives on: the display holding the largest part of the
// component (the later one on a tie, the last one when none holds any), else, without a component, the
// display under the mouse or the one whose centre is nearest to it (the later one on a tie), else the
// primary display's; each value rounded to the nearest whole number. Empty when there is no display at all.
juce::Rectangle<int> chooseArea (const std::vector<Screen>& screens, std::optional<juce::Rectangle<int>> component,
                                 juce::Point<double> mouse, std::optional<juce::Rectangle<double>> primaryUser);

// chooseArea over the desktop's displays, the component's screen rectangle when it is showing (null
// allowed) and the mouse position. Without a display the desktop has no display and the result is empty.
juce::Rectangle<int> freeArea (const juce::Component* component);

// Window diagnostics: when the editor sits in a window and shows, prints one line whenever its screen
// rectangle changes: "VORN FIT  window X Y W H  editor X Y W H  inside yes|NO".
void freeShape (const juce::Component& editor);

} // namespace vorn::fit
