#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vorn::sarvel
{

// Walks a piece's MIDI once, in buffer order, with a single cursor: events are never sorted or copied
// into another list. Each channel message is copied out of the buffer into a juce::MidiMessage before it
// is handed on (no heap for messages of up to 8 bytes). System messages are passed over: the engine reads
// none of them, and a system exclusive message copied out would take the heap.
class MidiCursor
{
public:
    explicit MidiCursor (const juce::MidiBuffer& buffer) noexcept : next (buffer.cbegin()), end (buffer.cend()) {}

    // Hands on every event not yet handed whose sample position is less than `limit`.
    template <typename Handler>
    void handBefore (int limit, Handler&& handle)
    {
        for (; next != end; ++next)
        {
            const auto event = *next;
            if (event.samplePosition >= limit)
                return;
            if (isChannelMessage (event))
                handle (event.getMessage());
        }
    }

    // Hands on every event not yet handed.
    template <typename Handler>
    void handRest (Handler&& handle)
    {
        for (; next != end; ++next)
            if (const auto event = *next; isChannelMessage (event))
                handle (event.getMessage());
    }

private:
    static bool isChannelMessage (const juce::MidiMessageMetadata& event) noexcept
    {
        return event.numBytes > 0 && event.numBytes <= 3 && event.data[0] >= 0x80 && event.data[0] < 0xF0;
    }

    juce::MidiBufferIterator next, end;
};

} // namespace vorn::sarvel
