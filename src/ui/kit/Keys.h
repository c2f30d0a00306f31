#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn::sarvel::ui
{

// The shift, ctrl, alt and command flags held with a key, read from the raw flags (mouse buttons left out).
inline int heldModifiers (const juce::KeyPress& key) noexcept
{
    using Mods = juce::ModifierKeys;
    return key.getModifiers().getRawFlags() &
           (Mods::shiftModifier | Mods::ctrlModifier | Mods::altModifier | Mods::commandModifier);
}

// A key pressed without shift, ctrl, alt or command.
inline bool isPlainKey (const juce::KeyPress& key) noexcept
{
    return heldModifiers (key) == 0;
}

} // namespace vorn::sarvel::ui
