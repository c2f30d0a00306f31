/*
 * Checks, mostly with tables of cases, which MIDI messages pass the filter, how a host's play head
 * becomes tempo, beat position and play state, and how a block is cut into pieces no longer than a
 * given size. The filter and the cutting both get a second MIDI buffer besides the host's; the
 * filter's result is read from it, while the pieces are recorded as they are handed to a callback.
 * The cutting cases also rest on the tempo rules tested before them, because a later piece's beat
 * position depends on the seconds per beat.
 */
#include "processor/AudioPath.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace vorn;

namespace
{

// Builds a message from raw byte values, for system messages such as clock (0xF8) that consist of
// a status byte alone. The message copies the bytes, so the vector may go away on return.
juce::MidiMessage bytes (std::initializer_list<int> b)
{
    std::vector<juce::uint8> data;
    for (int x : b)
        data.push_back ((juce::uint8) x);
    return juce::MidiMessage (data.data(), (int) data.size());
}

// Reports whatever position the test stored. Left empty, it stands for a host that has a play head
// but gives no position.
struct FakePlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> position;
    juce::Optional<PositionInfo> getPosition() const override { return position; }
};

} // namespace

TEST (MidiFilter, ChannelProgramChangeAndSystemMessages)
{
    struct Case
    {
        const char* what;
        int channel;
        bool programChange;
        juce::MidiMessage message;
        bool kept;
    };
    const Case cases[] = {
        { "omni keeps every channel", 0, true, juce::MidiMessage::noteOn (9, 60, 0.5f), true },
        { "listen channel kept", 3, true, juce::MidiMessage::noteOn (3, 60, 0.5f), true },
        { "other channel dropped", 3, true, juce::MidiMessage::noteOn (4, 60, 0.5f), false },
        { "other channel controller dropped", 16, true, juce::MidiMessage::controllerEvent (1, 7, 100), false },
        { "channel 16 kept", 16, true, juce::MidiMessage::pitchWheel (16, 100), true },
        { "clock kept on a listen channel", 3, true, bytes ({ 0xF8 }), true },
        { "start kept on a listen channel", 3, false, bytes ({ 0xFA }), true },
        { "sysex kept on a listen channel", 5, false, juce::MidiMessage::createSysExMessage ("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9), true },
        { "program change kept when allowed", 3, true, juce::MidiMessage::programChange (3, 12), true },
        { "program change dropped when not", 3, false, juce::MidiMessage::programChange (3, 12), false },
        { "program change dropped in omni", 0, false, juce::MidiMessage::programChange (7, 12), false },
        { "other messages kept with program change off", 0, false, juce::MidiMessage::controllerEvent (7, 1, 64), true },
        { "channel pressure kept with program change off", 0, false, juce::MidiMessage::channelPressureChange (2, 64), true },
        { "out-of-range channel setting listens to all", 17, true, juce::MidiMessage::noteOn (9, 60, 0.5f), true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::MidiBuffer midi, block;
        block.ensureSize (8192);
        // The filter must clear its output first: this note at position 0 is missing from the
        // expected events, so a filter that only appended would fail every case.
        block.addEvent (juce::MidiMessage::noteOn (1, 1, 0.5f), 0); // left from an earlier block
        // A note that passes in every case, on the listen channel itself or on channel 1 when the
        // setting listens to all. It shows that dropping the message under test leaves its
        // neighbour in place.
        midi.addEvent (juce::MidiMessage::noteOn (c.channel >= 1 && c.channel <= 16 ? c.channel : 1, 40, 0.5f), 3);
        midi.addEvent (c.message, 77);
        // A copy of the raw bytes, taken before the call so that any change to the input shows.
        const auto hostBytes = midi.data;
        audio::filterMidi (midi, block, c.channel, c.programChange);
        EXPECT_EQ (midi.data, hostBytes); // the host's buffer is only read

        std::vector<std::pair<int, int>> events; // position, size in bytes
        for (const auto event : block)
            events.emplace_back (event.samplePosition, event.numBytes);
        // The passing note sits at position 3 and is 3 bytes long. The message at 77 adds its raw
        // size: 1 for the clock, 2 for a program change, 11 for the sysex, whose 9 data bytes gain
        // a start and an end byte.
        std::vector<std::pair<int, int>> expected { { 3, 3 } };
        if (c.kept)
            expected.emplace_back (77, c.message.getRawDataSize());
        EXPECT_EQ (events, expected);
    }
}

TEST (MidiFilter, OmniWithProgramChangeCopiesEveryByte)
{
    juce::MidiBuffer midi, block;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, 0.5f), 5);
    // Shares position 5 with the note before it, so comparing the raw data also checks that events
    // at the same position keep their order.
    midi.addEvent (juce::MidiMessage::createSysExMessage ("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9), 5);
    midi.addEvent (juce::MidiMessage::programChange (16, 3), 9);
    block.addEvent (juce::MidiMessage::noteOn (1, 1, 0.5f), 0);
    audio::filterMidi (midi, block, 0, true);
    EXPECT_EQ (block.data, midi.data);
}

TEST (Transport, FromThePlayHead)
{
    struct Case
    {
        const char* what;
        bool hasPosition;
        juce::Optional<double> bpm, ppq;
        bool playing;
        double expectedBpm, expectedPpq;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A missing or non-finite value falls back on its own, to 120 BPM or beat 0, and leaves the
    // other one as the host gave it.
    const Case cases[] = {
        { "no position", false, {}, {}, true, 120.0, 0.0 },
        { "everything", true, 98.0, 12.5, true, 98.0, 12.5 },
        { "no tempo", true, {}, 4.0, false, 120.0, 4.0 },
        { "no ppq", true, 140.0, {}, true, 140.0, 0.0 },
        { "tempo not a number", true, nan, 2.0, true, 120.0, 2.0 },
        { "ppq infinite", true, 90.0, std::numeric_limits<double>::infinity(), true, 90.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FakePlayHead head;
        if (c.hasPosition)
        {
            juce::AudioPlayHead::PositionInfo info;
            info.setBpm (c.bpm);
            info.setPpqPosition (c.ppq);
            info.setIsPlaying (c.playing);
            head.position = info;
        }
        const auto t = audio::readTransport (&head);
        EXPECT_EQ (t.bpm, c.expectedBpm);
        EXPECT_EQ (t.ppq, c.expectedPpq);
        // Without a position the transport counts as stopped, even though the first case has its
        // playing flag set.
        EXPECT_EQ (t.playing, c.hasPosition && c.playing);
    }

    // A null play head gives the same defaults as one without a position.
    const auto none = audio::readTransport (nullptr);
    EXPECT_EQ (none.bpm, 120.0);
    EXPECT_EQ (none.ppq, 0.0);
    EXPECT_FALSE (none.playing);
}

TEST (Transport, SecondsPerBeat)
{
    // 60 divided by the tempo, but never more than 3 seconds: 7 BPM would give about 8.6 and is
    // held at the value for 20. A tempo that is not a number gives 3 as well.
    EXPECT_DOUBLE_EQ (audio::secondsPerBeat (120.0), 0.5);
    EXPECT_DOUBLE_EQ (audio::secondsPerBeat (20.0), 3.0);
    EXPECT_DOUBLE_EQ (audio::secondsPerBeat (7.0), 3.0);
    EXPECT_DOUBLE_EQ (audio::secondsPerBeat (std::numeric_limits<double>::quiet_NaN()), 3.0);
}

namespace
{

// One call of the callback, recorded so that a whole cut can be compared as a list.
struct Piece
{
    int start, length;
    std::vector<int> events; // positions within the piece
    double ppq;
    // True when the callback received the very buffer passed in, not merely one with equal
    // contents.
    bool handedTheBlockMidi;

    bool operator== (const Piece& o) const
    {
        // Beat positions are sums and quotients of doubles, so they are compared with a tolerance;
        // the other fields must match exactly.
        return start == o.start && length == o.length && events == o.events && std::abs (ppq - o.ppq) < 1e-12
               && handedTheBlockMidi == o.handedTheBlockMidi;
    }
};

// Lets a failed comparison print the pieces in readable form.
std::ostream& operator<< (std::ostream& os, const Piece& p)
{
    os << "{start " << p.start << ", length " << p.length << ", events";
    for (int e : p.events)
        os << ' ' << e;
    return os << ", ppq " << p.ppq << (p.handedTheBlockMidi ? ", block MIDI}" : "}");
}

// Runs the cutter over one note per given position and returns the pieces in the order they were
// handed out.
std::vector<Piece> cut (int numSamples, int pieceSize, std::initializer_list<int> eventPositions,
                        const sarvel::SarvelEngine::Transport& t, double rate)
{
    juce::MidiBuffer midi, scratch;
    scratch.ensureSize (8192);
    for (int p : eventPositions)
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), p);

    std::vector<Piece> pieces;
    audio::forEachPiece (numSamples, pieceSize, midi, scratch, t, rate,
                         [&] (int start, int length, const juce::MidiBuffer& m, const sarvel::SarvelEngine::Transport& pt)
                         {
                             Piece piece { start, length, {}, pt.ppq, &m == &midi };
                             // Copied out during the call, so the record does not depend on what
                             // the buffer holds once the next piece is made.
                             for (const auto e : m)
                                 piece.events.push_back (e.samplePosition);
                             pieces.push_back (piece);
                         });
    return pieces;
}

} // namespace

TEST (BlockPieces, CutAtThePreparedSize)
{
    struct Case
    {
        const char* what;
        int numSamples, pieceSize;
        std::initializer_list<int> events;
        sarvel::SarvelEngine::Transport transport;
        double rate;
        std::vector<Piece> expected;
    };
    // Samples per beat at 120 BPM: 24000. A piece starting at sample 512 is therefore 512 / 24000,
    // about 0.0213 beats, further on than the block.
    const double beat120 = 48000.0 * 0.5;
    // Event positions count from the start of their piece: 1023 becomes 511 in the piece that
    // starts at 512, and 1099 becomes 75 in the tail that starts at 1024. At 90 BPM a beat lasts
    // 32000 samples, so that tail begins at beat 0.032. A block that fits, even one of no samples,
    // gives exactly one call with the original buffer, so its MIDI is not lost.
    const Case cases[] = {
        { "1024 after 512: two pieces, 511 in the first, 512 at the start of the second", 1024, 512, { 0, 511, 512, 1023 },
          { 120.0, 4.0, true }, 48000.0,
          { { 0, 512, { 0, 511 }, 4.0, false }, { 512, 512, { 0, 511 }, 4.0 + 512 / beat120, false } } },
        { "a block that fits is handed whole with its own MIDI", 16, 32, { 3, 15 }, { 120.0, 1.0, false }, 44100.0,
          { { 0, 16, { 3, 15 }, 1.0, true } } },
        { "a block of no samples still hands its MIDI", 0, 512, { 0, 0 }, {}, 48000.0, { { 0, 0, { 0, 0 }, 0.0, true } } },
        { "uneven tail", 1100, 512, { 1099 }, { 90.0, 0.0, true }, 48000.0,
          { { 0, 512, {}, 0.0, false },
            { 512, 512, {}, 512 / (48000.0 * 60.0 / 90.0), false },
            { 1024, 76, { 75 }, 1024 / (48000.0 * 60.0 / 90.0), false } } },
        { "20 BPM or less advances at 3 s per beat", 64, 32, {}, { 20.0, 0.0, true }, 48000.0,
          { { 0, 32, {}, 0.0, false }, { 32, 32, {}, 32 / (48000.0 * 3.0), false } } },
        { "no tempo from the host: 120 BPM", 64, 32, {}, {}, 48000.0,
          { { 0, 32, {}, 0.0, false }, { 32, 32, {}, 32 / beat120, false } } },
        { "the fallback rate, never a division by zero", 64, 32, {}, { 120.0, 0.0, true }, 44100.0,
          { { 0, 32, {}, 0.0, false }, { 32, 32, {}, 32 / (44100.0 * 0.5), false } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (cut (c.numSamples, c.pieceSize, c.events, c.transport, c.rate), c.expected);
    }
}
