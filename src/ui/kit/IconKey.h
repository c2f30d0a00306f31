#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn::sarvel::ui
{

// A small square key of the top bar drawn with an icon instead of text: 0 die (RANDOM), 1 undo arrow,
// 2 redo arrow, 3 clock (HISTORY), 4 reset dial, 5 MIDI socket. The toggle state shows that the key's panel
// is open (or, for the MIDI key, that a learn is pending); toggled or pressed, it sits on an accent backing.
class IconKey : public juce::Button
{
public:
    explicit IconKey (const juce::String& name = {}) : juce::Button (name) {}
    ~IconKey() override;

    int iconType = 0;

protected:
    void paintButton (juce::Graphics&, bool hover, bool down) override;
};

} // namespace vorn::sarvel::ui

// The skin key: a circle with its right half filled, in text when hovered, else dim; no backing.
class SkinButton : public juce::Button
{
public:
    explicit SkinButton (const juce::String& name = {}) : juce::Button (name) {}
    ~SkinButton() override;

protected:
    void paintButton (juce::Graphics&, bool hover, bool down) override;
};
