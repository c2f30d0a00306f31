#pragma once

#include "processor/VornSarvelProcessor.h"

#include <memory>
#include <utility>
#include <vector>

namespace vorn::tools
{

// The instrument played offline through its processor, as the standalone host plays it: no audio device,
// no display, no MIDI, no play head (so 120 BPM with the transport stopped).
struct RenderSettings
{
    int preset = 0;        // factory preset number
    double rate = 48000.0; // Hz
    int block = 512;       // samples per host block
    std::vector<std::pair<int, float>> sets; // parameter index and value in real units, applied in order
};

// Index of the parameter with this id, or -1.
int findParameter (const juce::String& id);

// Names of the factory presets that can be rendered, by preset number.
juce::StringArray presetNames();

class OfflineInstrument
{
public:
    explicit OfflineInstrument (const RenderSettings& settings);
    ~OfflineInstrument();

    // Renders the next host block of buffer.getNumSamples() samples into its two channels.
    void render (juce::AudioBuffer<float>& buffer);

private:
    juce::ScopedJuceInitialiser_GUI messageManager; // for the processor's timer; opens no display
    std::unique_ptr<VornSarvelProcessor> processor;
    juce::MidiBuffer midi;
};

// Reads a "--set" argument, id=value with the value in real units: the parameter's index and the value as
// given (not yet clamped). False, with the reason in `error`, when the text is no such pair.
bool parseSet (const char* text, int& index, double& value, juce::String& error);

// Parses a whole number or a real number that fills the text; false when it does not.
bool parseInt (const char* text, int& result);
bool parseDouble (const char* text, double& result);

} // namespace vorn::tools
