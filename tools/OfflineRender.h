#pragma once

#include "engine/SarvelEngine.h"

#include <memory>
#include <utility>
#include <vector>

namespace vorn::tools
{

// The instrument played offline: no audio device, no display, no MIDI, the transport stopped at 120 BPM
// as the standalone host gives it.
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

    // Renders the next buffer.getNumSamples() samples (at most the block size) into channels 0 and 1.
    void render (juce::AudioBuffer<float>& buffer);

private:
    std::unique_ptr<sarvel::SarvelEngine> engine;
    juce::MidiBuffer noMidi;
    sarvel::SarvelEngine::Transport transport;
};

// Parses a whole number or a real number that fills the text; false when it does not.
bool parseInt (const char* text, int& result);
bool parseDouble (const char* text, double& result);

} // namespace vorn::tools
