#include "processor/AudioPath.h"

#include "processor/VornSarvelProcessor.h"

#include <algorithm>
#include <cmath>

namespace vorn::audio
{

void filterMidi (const juce::MidiBuffer& midi, juce::MidiBuffer& block, int channel, bool programChange)
{
    block.clear();

    const bool oneChannel = channel >= 1 && channel <= 16;
    if (! oneChannel && programChange)
    {
        // Byte for byte, in the framework's own event layout: nothing is parsed or dropped.
        block.data.addArray (midi.data.begin(), midi.data.size());
        return;
    }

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

        block.addEvent (event.data, event.numBytes, event.samplePosition);
    }
}

bool isKeyboardEvent (const juce::uint8* data, int numBytes) noexcept
{
    if (numBytes < 1)
        return false;
    const int kind = data[0] & 0xF0;
    return kind == 0x80 || kind == 0x90 || (kind == 0xB0 && numBytes >= 2 && data[1] == 123);
}

void mergeKeyboard (juce::MidiKeyboardState& state, juce::MidiBuffer& block, juce::MidiBuffer& events,
                    juce::MidiBuffer& keys, int numSamples)
{
    // The keyboard state turns every event it is handed into a juce::MidiMessage, which allocates for more
    // than 8 bytes (a sysex): it gets only the events it reads, notes and all-notes-off, 3 bytes each.
    events.clear();
    keys.clear();
    for (const auto event : block)
        if (isKeyboardEvent (event.data, event.numBytes))
            events.addEvent (event.data, event.numBytes, event.samplePosition);

    // One call, so no click between reading and injecting is lost. It adds the clicked keys to `events`,
    // each after every event already at its position; walking `events` beside the block's own keyboard
    // events in order leaves exactly the added ones.
    state.processNextMidiBuffer (events, 0, numSamples, true);

    auto own = block.cbegin();
    const auto nextOwn = [&]
    {
        while (own != block.cend() && ! isKeyboardEvent ((*own).data, (*own).numBytes))
            ++own;
    };
    nextOwn();
    for (const auto event : events)
    {
        if (own != block.cend())
        {
            const auto mine = *own;
            if (mine.samplePosition == event.samplePosition && mine.numBytes == event.numBytes &&
                std::equal (event.data, event.data + event.numBytes, mine.data))
            {
                ++own;
                nextOwn();
                continue;
            }
        }
        keys.addEvent (event.data, event.numBytes, event.samplePosition);
    }

    if (! keys.isEmpty())
        block.addEvents (keys, 0, -1, 0);
    events.clear();
    keys.clear();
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

//==============================================================================
// The processor's audio path.

using vorn::sarvel::numParams;
using vorn::sarvel::SarvelEngine;

void VornSarvelProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Room for over a thousand three-byte events each (the framework rounds 8192 bytes up to 12296): a block's
    // MIDI and one piece of it are gathered here, never in the host's buffer, so no usual block grows anything.
    midiScratch.ensureSize (8192);
    pieceMidi.ensureSize (8192);
    keyboardMidi.ensureSize (8192);
    keyboardKeys.ensureSize (8192);

    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    blockSize = std::max (32, maximumExpectedSamplesPerBlock);

    for (int i = 0; i < numParams; ++i)
        values[(size_t) i] = raw[(size_t) i]->load (std::memory_order_relaxed);
    std::copy (values.begin(), values.end(), engine.values);

    engine.prepare (rate, maximumExpectedSamplesPerBlock);

    pushStepLocks();

    // The CEILING's look-ahead, exactly as the engine's limiter was just sized.
    const int latency = engine.limiter.getLatencySamples();
    if (latency != getLatencySamples())
        setLatencySamples (latency);

    keyboardState.reset();
}

void VornSarvelProcessor::releaseResources() {}

void VornSarvelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    bypassed = false;
    juce::ScopedNoDenormals noDenormals;

    // The snapshot comes before the MIDI map, so a parameter the map moves reaches the engine at the
    // next block; relaxed loads suffice, each value is read whole and nothing is ordered after it. It goes
    // straight into the engine: at 32-sample blocks a second copy of all the values costs the block more
    // than some of its stages.
    for (int i = 0; i < numParams; ++i)
        engine.values[i] = raw[(size_t) i]->load (std::memory_order_relaxed);

    // The block's MIDI is gathered in midiScratch: the host's buffer may be full to the last byte, and the
    // on-screen keys and the pieces below must not grow it.
    vorn::audio::filterMidi (midi, midiScratch, channel.load (std::memory_order_relaxed),
                             programChange.load (std::memory_order_relaxed));

    // The MIDI map learns and maps over the filtered MIDI at every block, also an empty one (that is where
    // it forgets pick-up state after a preset load); it removes or changes no event.
    midiMap->dispatch (midiScratch);

    // The on-screen keyboard's notes join after the map, so they are never learned or mapped. A block of
    // no samples still takes them (at position 0), so a click on a key is never lost.
    const int numSamples = buffer.getNumSamples();
    vorn::audio::mergeKeyboard (keyboardState, midiScratch, keyboardMidi, keyboardKeys, std::max (1, numSamples));

    const auto transport = vorn::audio::readTransport (getPlayHead());

    buffer.clear();

    // Pieces of at most blockSize samples; a long block's pieces take their events through pieceMidi. The
    // position advances at the engine's rate, which is the 44.1 kHz fallback when the host reported no rate.
    const int channels = std::min (2, buffer.getNumChannels());
    vorn::audio::forEachPiece (numSamples, blockSize, midiScratch, pieceMidi, transport, engine.sampleRate,
                               [&] (int start, int piece, const juce::MidiBuffer& pieceEvents,
                                    const SarvelEngine::Transport& pieceTransport)
                               {
                                   if (piece == 0)
                                   {
                                       engine.process (buffer, pieceEvents, pieceTransport);
                                       return;
                                   }
                                   juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels,
                                                                  start, piece);
                                   engine.process (view, pieceEvents, pieceTransport);
                               });

    // The processor hands no MIDI back to the host; nothing of this block is kept for the next.
    midiScratch.clear();
    midi.clear();
}

void VornSarvelProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (! bypassed)
    {
        // Only the first bypassed block lets the keys go: a long bypass releases them once.
        engine.held.clear();
        engine.sustained.clear();
        engine.pedal = false;
        engine.keysChanged();
        keyboardState.allNotesOff (0);
        bypassed = true;
    }

    buffer.clear();
    midi.clear();
}

// How long the instrument may ring on after its last note, in seconds.
double VornSarvelProcessor::getTailLengthSeconds() const { return 12.0; }
