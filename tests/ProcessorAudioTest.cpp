/*
 * Drives the processor's audio callback as a host would and inspects the engine behind it. The
 * tests follow a block from preparation through the parameter snapshot, the merging of host and
 * on-screen notes, the division into pieces and the host's clock, to bypass. Most of them prepare
 * the processor first, then fill the shared MIDI buffer, run a block and read the engine's state
 * directly. That buffer carries over between blocks, so the tests also depend on the processor
 * emptying it.
 */
#include "processor/VornSarvelProcessor.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vorn::sarvel;

namespace
{

// Reports whatever position holds at the time of the call, and no position until a test sets one.
struct PlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> position;
    juce::Optional<PositionInfo> getPosition() const override { return position; }
};

// The members are built in this order and destroyed in reverse, so the temporary home and JUCE's
// GUI setup exist before the processor and outlast it. Each test gets a fresh set.
class AudioPath : public ::testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
    juce::MidiBuffer midi;

    // Runs one stereo block with the fixture's pending MIDI. The audio is thrown away; zero
    // samples is a valid length.
    void block (int samples)
    {
        juce::AudioBuffer<float> buffer (2, samples);
        processor.processBlock (buffer, midi);
    }

    // Takes the value in the parameter's own units, such as 220 Hz, and converts it, because
    // setValueNotifyingHost expects 0 to 1.
    void setParameter (int index, float value)
    {
        auto* p = processor.params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
};

} // namespace

TEST_F (AudioPath, PrepareSetsRatePieceSizeAndLatency)
{
    struct Case
    {
        double rate;
        int block;
        double engineRate;
        int pieceSize, latency;
    };
    // A block of 16 is raised to pieces of 32 and a rate of 0 falls back to 44100. The latency is
    // 1.5 ms in whole samples: 48000 x 0.0015 = 72, and 66.15 gives 66 at 44100.
    const Case cases[] = {
        { 48000.0, 512, 48000.0, 512, 72 },
        { 44100.0, 16, 44100.0, 32, 66 },
        { 0.0, 512, 44100.0, 512, 66 },
        { 96000.0, 2048, 96000.0, 2048, 144 },
    };
    // The same processor is prepared again for each case, so nothing from the previous rate or
    // size may linger.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, block " + juce::String (c.block));
        processor.prepareToPlay (c.rate, c.block);
        EXPECT_EQ (processor.engine.sampleRate, c.engineRate);
        EXPECT_EQ (processor.engine.maxBlock, c.pieceSize);
        EXPECT_EQ (processor.blockSize, c.pieceSize);
        EXPECT_EQ (processor.getLatencySamples(), c.latency);
    }
    EXPECT_EQ (processor.getTailLengthSeconds(), 12.0);
}

TEST_F (AudioPath, SnapshotReachesTheEngineEachBlock)
{
    processor.prepareToPlay (48000.0, 512);
    setParameter (P::hush, 1.0f);
    setParameter (P::root, 220.0f);
    block (64);
    EXPECT_EQ (processor.engine.values[P::hush], 1.0f);
    // The root passes through the 0 to 1 scale and back, so it may be off by a rounding error;
    // hush sits at the end of its range and is compared exactly.
    EXPECT_NEAR (processor.engine.values[P::root], 220.0f, 0.01f);
    EXPECT_TRUE (processor.engine.meters.hushed.load());
}

TEST_F (AudioPath, ZeroSampleBlockKeepsKeyboardNotesAndNoteOffs)
{
    processor.prepareToPlay (48000.0, 512);
    processor.keyboardState.noteOn (1, 64, 0.9f); // a click on the on-screen keyboard
    block (0);
    // Nothing is rendered, yet the note must arrive: dropping notes in an empty block would lose a
    // key press, or leave a key hanging if it were a note-off.
    EXPECT_EQ (processor.engine.held, (std::vector<int> { 64 }));
    EXPECT_TRUE (midi.isEmpty());

    midi.addEvent (juce::MidiMessage::noteOn (1, 67, 0.5f), 0);
    block (0);
    EXPECT_EQ (processor.engine.held, (std::vector<int> { 64, 67 }));

    midi.addEvent (juce::MidiMessage::noteOff (1, 67), 0); // the host's note-off
    processor.keyboardState.noteOff (1, 64, 0.0f);          // and the keyboard's
    block (0);
    EXPECT_TRUE (processor.engine.held.empty());
    EXPECT_TRUE (midi.isEmpty());
}

TEST_F (AudioPath, ListenChannelKeepsOtherChannelsFromTheEngine)
{
    processor.prepareToPlay (48000.0, 512);
    // Only channel 3 passes from the incoming MIDI, so note 50 on channel 4 is dropped and 52 is
    // held.
    processor.channel = 3;
    midi.addEvent (juce::MidiMessage::noteOn (4, 50, 0.5f), 10);
    midi.addEvent (juce::MidiMessage::noteOn (3, 52, 0.5f), 20);
    block (256);
    EXPECT_EQ (processor.engine.held, (std::vector<int> { 52 }));

    processor.keyboardState.noteOn (9, 55, 0.5f); // the on-screen keys are never filtered
    block (256);
    EXPECT_EQ (processor.engine.held, (std::vector<int> { 52, 55 }));
}

TEST_F (AudioPath, LongBlockKeepsTheHostClockInStep)
{
    // At 600 BPM a piece is 0.107 beats: a piece handed the block's position unadvanced would be more
    // than 0.05 beats off the engine's clock and restart the EUCLID rings.
    processor.prepareToPlay (48000.0, 512);
    PlayHead head;
    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (600.0);
    info.setIsPlaying (true);
    info.setPpqPosition (2.0);
    head.position = info;
    processor.setPlayHead (&head);

    block (512); // the start follows the host
    for (auto& line : processor.engine.lines)
        line.lastStep = 9;

    // Beats per sample: 10 beats a second over 48000 samples, so 512 samples move the clock by
    // about 0.107.
    const double perSample = 600.0 / 60.0 / 48000.0;
    info.setPpqPosition (2.0 + 512 * perSample);
    head.position = info;
    // Four pieces of 512 from one host position. The clock must end 512 + 2048 = 2560 samples
    // after beat 2, about 2.533.
    block (2048);
    EXPECT_NEAR (processor.engine.beatClock, 2.0 + 2560 * perSample, 1e-9);
    EXPECT_EQ (processor.engine.lines[0].lastStep, 9);
    // The play head is a local and dies before the fixture's processor, which must not keep a
    // pointer to it.
    processor.setPlayHead (nullptr);
}

TEST_F (AudioPath, NoPlayHeadMeansStoppedAt120)
{
    processor.prepareToPlay (48000.0, 512);
    block (480);
    EXPECT_EQ (processor.engine.bpm, 120.0);
    EXPECT_FALSE (processor.engine.wasPlaying);
    // The beat clock runs on while the transport is stopped: 480 samples at 2 beats a second make
    // 0.02 beats.
    EXPECT_NEAR (processor.engine.beatClock, 480 * 2.0 / 48000.0, 1e-12);
}

TEST_F (AudioPath, OutputIsClearedAndFiniteAndMidiEmptied)
{
    processor.prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 700);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 700);
    // With 256 prepared, the 700 samples need three pieces, and sample 650 lies in the last, which
    // begins at 512. The note is held only if later pieces get their share of the MIDI.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 650);
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (midi.isEmpty());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 700; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    EXPECT_EQ (processor.engine.held, (std::vector<int> { 60 }));
}

TEST_F (AudioPath, FirstBypassedBlockReleasesEveryKeyOnce)
{
    processor.prepareToPlay (48000.0, 512);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    block (128);
    processor.keyboardState.noteOn (2, 70, 0.5f);
    // Set by hand to stand for a key kept sounding by the pedal. Together with held note 60 and
    // the on-screen key 70, this covers each place a note could stay stuck.
    processor.engine.sustained = { 61 };
    processor.engine.pedal = true;

    juce::AudioBuffer<float> buffer (2, 128);
    buffer.setSample (0, 5, 1.0f);
    // Arrives during bypass and must be discarded: held is expected to be empty afterwards, not to
    // contain 62.
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, 0.5f), 3);
    processor.processBlockBypassed (buffer, midi);
    EXPECT_TRUE (processor.bypassed);
    EXPECT_TRUE (processor.engine.held.empty());
    EXPECT_TRUE (processor.engine.sustained.empty());
    EXPECT_FALSE (processor.engine.pedal);
    EXPECT_EQ (processor.engine.meters.heldKeys.load(), 0);
    EXPECT_FALSE (processor.keyboardState.isNoteOn (2, 70));
    // Covers both channels, so the sample set to 1 above has to be gone.
    EXPECT_EQ (buffer.getMagnitude (0, 128), 0.0f);
    EXPECT_TRUE (midi.isEmpty());

    processor.engine.held = { 40 }; // a second bypassed block only clears audio and MIDI
    processor.processBlockBypassed (buffer, midi);
    EXPECT_EQ (processor.engine.held, (std::vector<int> { 40 }));

    block (64);
    EXPECT_FALSE (processor.bypassed);
}
