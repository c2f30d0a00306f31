#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace vorn::sarvel::ui
{

// The on-screen piano keys in the current skin; playing them is the framework's. The page that makes one calls
// setUp with its key width, range and lowest visible key.
class Keyboard : public juce::MidiKeyboardComponent
{
public:
    explicit Keyboard (juce::MidiKeyboardState& keyState);
    ~Keyboard() override;

    // Sets the key width, the playable range and the lowest visible key, makes the framework's white-note,
    // separator and shadow colours transparent and turns keyboard focus off.
    void setUp (float keyWidth, int lowestNote, int highestNote, int lowestVisibleKey);

    void drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;
};

} // namespace vorn::sarvel::ui
