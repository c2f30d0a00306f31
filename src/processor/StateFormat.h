#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>
#include <optional>

// Names and readers shared by the saved state and the user preset files.
namespace vorn::state
{

inline const juce::Identifier rootType ("VORN_SARVEL");
inline const juce::Identifier paramType ("PARAM");
inline const juce::Identifier locksType ("LOCKS");
inline const juce::Identifier midiMapType ("MIDI_MAP");
inline const juce::Identifier midiSettingsType ("MIDI_SETTINGS");

inline const juce::Identifier idId ("id");
inline const juce::Identifier valueId ("value");
inline const juce::Identifier presetNameId ("presetName");
inline const juce::Identifier versionId ("version");
inline const juce::Identifier programId ("program");
inline const juce::Identifier factoryId ("factory");
inline const juce::Identifier channelId ("channel");
inline const juce::Identifier programChangeId ("programChange");
inline const juce::Identifier thruId ("thru");
inline const juce::Identifier outChannelId ("outChannel");

// Written into every state and preset; never read back.
inline const char* const formatVersion = "1.2.8";

inline const char* const presetExtension = "vornsarvel";

// A property as a finite number, read the framework's way (a text by its leading number, so a text that is
// no number reads 0); empty when the property is absent or reads as "nan", "inf" or beyond a double's range.
// Such a value is skipped by every reader: left to the framework it would reach a parameter as NaN or
// infinity.
inline std::optional<double> readFinite (const juce::var& value)
{
    if (value.isVoid() || value.isUndefined())
        return {};
    const double d = (double) value;
    if (! std::isfinite (d))
        return {};
    return d;
}

} // namespace vorn::state
