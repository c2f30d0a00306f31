// Counts heap allocations made on the rendering thread, through the test binary's one counting
// replacement of operator new and the malloc family (AllocationCounter.cpp).
#include "AllocationCounter.h"
#include "engine/SarvelEngine.h"
#include "processor/VornSarvelProcessor.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace
{

struct CountAllocations
{
    // Signed, so that results add up in a long and compare with plain integer literals without
    // mixing signedness.
    long count() const { return (long) counter.count(); }
    vorn::test::AllocationCounter counter;
};

} // namespace

using namespace vorn::sarvel;

// The control for the tests below: their zeros mean something only if the counter does see blocks
// taken by operator new and by JUCE's containers.
TEST (Allocation, CounterSeesHeapBlocks)
{
    struct Case
    {
        const char* what;
        std::function<void()> allocateSomething;
    };
    // Writes to a volatile object must be kept, which stops the compiler from dropping an
    // allocation whose result is otherwise unused.
    static volatile void* sink = nullptr;
    const Case cases[] = {
        { "operator new", [] { sink = new std::vector<int> (100); delete (std::vector<int>*) sink; } },
        { "juce::MidiBuffer", [] { juce::MidiBuffer grown; grown.ensureSize (1000); } },
        { "juce::AudioBuffer", [] { juce::AudioBuffer<float> b (2, 4096); sink = b.getWritePointer (0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        long counted = 0;
        {
            // The std::function was built with the table, so its own storage is not counted.
            CountAllocations scope;
            c.allocateSomething();
            counted = scope.count();
        }
        // A lower bound, because the exact number depends on the container: the vector case takes
        // one block for the vector object and another for its 100 ints.
        EXPECT_GE (counted, 1);
    }
}

TEST (Allocation, EngineProcessAllocatesNothingAfterPreparation)
{
    auto engine = std::make_unique<SarvelEngine>();
    for (int i = 0; i < numParams; ++i)
        engine->values[i] = getParamSpec (i).defaultValue;
    // Preparation may allocate, so it runs before any counter exists.
    engine->prepare (48000.0, 512);

    juce::AudioBuffer<float> out (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    long counted = 0;
    for (int block = 0; block < 50; ++block)
    {
        midi.clear();
        for (int note = 0; note < 128; ++note) // every key down and up again: the lists stay in their room
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.5f), note * 3);
        for (int note = 0; note < 128; note += 2)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 400 + note);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 10);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 20);
        engine->strikeRequest = 0.8f;
        // Playback runs for six blocks and stops for four. The position moves 1.07 beats per block
        // although 512 samples at 100 BPM last only about 0.018, so the engine also meets jumps in
        // the song position.
        const SarvelEngine::Transport t { 100.0, block * 1.07, block % 10 < 6 };

        // Opened only after the MIDI is filled, so growth of the test's own buffer is not charged
        // to the engine.
        CountAllocations scope;
        engine->process (out, midi, t);
        counted += scope.count();
    }
    EXPECT_EQ (counted, 0);
}

TEST (Allocation, ProcessBlockAllocatesNothingAfterPreparation)
{
    TempHome home;
    // Declared before the processor, so JUCE is initialised first and shut down only after the
    // processor is destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
    // Prepared once for all cases. A block of 1500 samples therefore exceeds the prepared 512 and
    // has to be cut into 512, 512 and 476.
    processor.prepareToPlay (48000.0, 512);

    struct Case
    {
        const char* what;
        int channel;
        bool programChange;
        int samples;
        int sysexPerBlock; // 64-byte system exclusive messages among the notes
    };
    const Case cases[] = {
        { "omni, one piece", 0, true, 512, 0 },
        { "listen channel and no program change, one piece", 3, false, 256, 0 },
        { "listen channel, a block of three pieces", 3, true, 1500, 0 },
        { "omni, no samples", 0, true, 0, 0 },
        { "omni, a sysex flood", 0, true, 512, 40 },
        { "listen channel, a sysex flood over three pieces", 3, true, 1500, 40 },
    };
    juce::uint8 sysex[64] {};
    for (int i = 1; i < 63; ++i)
        sysex[i] = (juce::uint8) (i & 0x7F);
    sysex[0] = 0xF0;
    sysex[63] = 0xF7;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor.channel = c.channel;
        processor.programChange = c.programChange;
        juce::AudioBuffer<float> buffer (2, c.samples);
        juce::MidiBuffer midi;

        long counted = 0;
        for (int block = 0; block < 20; ++block)
        {
            // At least 1, since the positions are taken modulo this value. With no samples, all
            // events land on position 0.
            const int span = std::max (1, c.samples);
            // Channels 1 to 4 take turns, so a listen channel of 3 matches a quarter of the notes
            // and the rest must be filtered out, also without allocating.
            for (int i = 0; i < 40; ++i)
                midi.addEvent (juce::MidiMessage::noteOn (1 + i % 4, 30 + i, 0.5f), (i * 37) % span);
            for (int i = 0; i < 40; i += 3)
                midi.addEvent (juce::MidiMessage::noteOff (1 + i % 4, 30 + i), (i * 53) % span);
            midi.addEvent (juce::MidiMessage::programChange (3, 4), 0);
            midi.addEvent (juce::MidiMessage::midiClock(), span - 1);
            for (int i = 0; i < c.sysexPerBlock; ++i)
                midi.addEvent (sysex, (int) sizeof (sysex), (i * 29) % span);
            // Keys pressed on the on-screen keyboard join the host's MIDI. Each is released four
            // blocks later: block 0 presses 90, and block 4 releases it.
            processor.keyboardState.noteOn (1, 90 + block % 8, 0.7f);
            processor.keyboardState.noteOff (1, 90 + (block + 4) % 8, 0.0f);

            CountAllocations scope;
            processor.processBlock (buffer, midi);
            if (block >= 2) // the first blocks may still grow the host's MIDI buffer, as a host's own does
                counted += scope.count();
        }
        EXPECT_EQ (counted, 0);
    }
}
