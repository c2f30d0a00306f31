#pragma once

#include "engine/SarvelEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vorn::audio
{

// Gathers into `block` (cleared first) the events of the host's `midi` that the listen channel (0 = every
// channel, 1..16 one channel) and the program-change switch let through, in order and at their positions. When
// nothing can be excluded the bytes are copied as they are. `block` is the processor's own buffer, sized in
// prepare: the host's buffer may have no room to spare, so the block's MIDI is never built in it.
void filterMidi (const juce::MidiBuffer& midi, juce::MidiBuffer& block, int channel, bool programChange);

// The events the on-screen keyboard's state reads: note on, note off and all notes off.
bool isKeyboardEvent (const juce::uint8* data, int numBytes) noexcept;

// Tells the keyboard state the block's notes (so it shows the keys played from outside) and merges the keys
// clicked on screen into `block`, spread over numSamples, exactly as the state's own processNextMidiBuffer
// on the whole block would. Only keyboard events reach the state, through `events`; the clicked keys pass
// through `keys`. Both are sized beforehand and are not `block`: nothing allocates, also for a block full
// of sysex.
void mergeKeyboard (juce::MidiKeyboardState& state, juce::MidiBuffer& block, juce::MidiBuffer& events,
                    juce::MidiBuffer& keys, int numSamples);

// The host position as the engine wants it: 120 BPM, ppq 0 and stopped for whatever the host leaves out.
sarvel::SarvelEngine::Transport readTransport (juce::AudioPlayHead* playHead);

// Seconds per beat used to advance the position from piece to piece: as at 20 BPM for slower or
// missing tempi.
inline double secondsPerBeat (double bpm) noexcept { return bpm > 20.0 ? 60.0 / bpm : 3.0; }

// Cuts a host block of numSamples into pieces of at most pieceSize samples and calls
// render (start, length, pieceMidi, pieceTransport) for each, in order. A block that fits in one piece
// (also one of no samples, so its MIDI still reaches the engine) is handed over whole with the block's
// own MIDI. Otherwise each piece's events, moved to count from the piece's start, are gathered in
// `scratch` (which must not be `midi`; sized beforehand, so nothing allocates), and each later piece's
// position is advanced by the samples before it at `sampleRate`, the rate the engine runs at.
template <typename RenderPiece>
void forEachPiece (int numSamples, int pieceSize, const juce::MidiBuffer& midi, juce::MidiBuffer& scratch,
                   sarvel::SarvelEngine::Transport transport, double sampleRate, RenderPiece&& render)
{
    if (numSamples <= pieceSize)
    {
        render (0, std::max (0, numSamples), midi, transport);
        return;
    }

    const double samplesPerBeat = sampleRate * secondsPerBeat (transport.bpm);
    for (int start = 0; start < numSamples; start += pieceSize)
    {
        const int piece = std::min (numSamples - start, pieceSize);
        scratch.clear();
        scratch.addEvents (midi, start, piece, -start);
        render (start, piece, scratch, transport);
        transport.ppq += piece / samplesPerBeat;
    }
    scratch.clear();
}

} // namespace vorn::audio
