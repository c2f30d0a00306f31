#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace vorn::sarvel
{

// The tooltip of a parameter index; every index 0..317 has its own text, any other index gives the
// name of the clamped index's description.
juce::String getHelp (int index);

// The label and tooltip of CHARACTER knob 0..2 of a line playing SOURCE 0..6 (both clamped).
juce::String getCharacterName (int source, int knob);
juce::String getCharacterHelp (int source, int knob);

// The value text of CHARACTER knob 0..2 for a SOURCE; value is the knob's value (0..1) and kindValue
// the line's CHARACTER 1, which the NOISE DETAIL text reads. A value that is not finite reads as 0.
juce::String formatCharacter (int source, int knob, float value, float kindValue);

// A frequency in Hz: "9.50 Hz" below 10, "440.0 Hz" below 1000, "4.00 kHz" from 1000 up.
juce::String hzText (double hz);

// CHARACTER knob names and help texts, by SOURCE x 3 + knob.
extern const std::array<const char*, 21> names;
extern const std::array<const char*, 21> help;

// The six NOISE kinds, chosen by CHARACTER 1.
extern const std::array<const char*, 6> kinds;

// The FM and RING modulator ratios, in the order of the engine's ratio values (UTF-8).
extern const std::array<const char*, 17> modRatioNames;

} // namespace vorn::sarvel
