#pragma once

#include "engine/SarvelEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn::audio
{

// Keeps out of `midi` what the listen channel (0 = every channel, 1..16 one channel) and the
// program-change switch exclude. When nothing can be excluded the buffer is not touched; otherwise the
// kept events are copied into `scratch`, which then swaps contents with `midi` (no copy, no allocation
// while the scratch storage is large enough).
void filterMidi (juce::MidiBuffer& midi, juce::MidiBuffer& scratch, int channel, bool programChange);

// The host position as the engine wants it: 120 BPM, ppq 0 and stopped for whatever the host leaves out.
sarvel::SarvelEngine::Transport readTransport (juce::AudioPlayHead* playHead);

// Seconds per beat used to advance the position from piece to piece: as at 20 BPM for slower or
// missing tempi.
inline double secondsPerBeat (double bpm) noexcept { return bpm > 20.0 ? 60.0 / bpm : 3.0; }

} // namespace vorn::audio
