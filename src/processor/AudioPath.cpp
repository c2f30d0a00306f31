#include "processor/AudioPath.h"

#include <cmath>

namespace vorn::audio
{

void filterMidi (juce::MidiBuffer& midi, juce::MidiBuffer& scratch, int channel, bool programChange)
{
    const bool oneChannel = channel >= 1 && channel <= 16;
    if (! oneChannel && programChange)
        return;

    scratch.clear();
    for (const auto event : midi)
    {
        if (event.numBytes <= 0)
            continue;

        const int status = event.data[0];
        const bool system = status >= 0xF0;
        const bool channelMessage = status >= 0x80 && ! system;
        if (oneChannel && channelMessage && (status & 0x0F) + 1 != channel)
            continue;
        if (! programChange && (status & 0xF0) == 0xC0)
            continue;

        scratch.addEvent (event.data, event.numBytes, event.samplePosition);
    }
    midi.swapWith (scratch);
}

sarvel::SarvelEngine::Transport readTransport (juce::AudioPlayHead* playHead)
{
    sarvel::SarvelEngine::Transport t; // 120 BPM, ppq 0, stopped
    if (playHead == nullptr)
        return t;

    if (const auto position = playHead->getPosition())
    {
        // A value that is not finite counts as not given: it would run the beat clock off.
        if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm))
            t.bpm = *bpm;
        if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
            t.ppq = *ppq;
        t.playing = position->getIsPlaying();
    }
    return t;
}

} // namespace vorn::audio
