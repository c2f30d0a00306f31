// A long session through the processor, counting the heap blocks taken inside processBlock (through the test
// binary's one counting replacement of operator new and the malloc family, AllocationCounter.cpp). The MIDI
// stream carries everything a player sends; between blocks the message thread loads presets, edits step locks,
// rolls, undoes, moves knobs, plays the on-screen keys, learns links and runs the MIDI service as its timer does.

#include "AllocationCounter.h"
#include "TempHome.h"
#include "TestHelpers.h"
#include "catalogue/FactoryPresets.h"
#include "catalogue/Randomiser.h"
#include "processor/VornSarvelProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

using vorn::MidiMap;
using namespace vorn::sarvel;

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int preparedBlock = 512;
using vorn::test::ceiling;

// Host block sizes in turn: the prepared size most of the time, odd sizes, single samples, an empty block
// and blocks longer than the prepared size (cut into pieces).
constexpr int blockSizes[] = { 512, 512, 511, 512, 1, 31, 512, 333, 512, 0, 97, 1500, 512, 1024, 7, 512 };

// A player's stream for one block: notes, controllers (the mod wheel, the pedal, a learned knob, NRPN data),
// pitch bend, both pressures, now and then a program change, all notes off, a MIDI clock byte.
void playerMidi (juce::MidiBuffer& midi, juce::Random& random, int samples, int block)
{
    const int span = std::max (1, samples);
    const auto at = [&] { return random.nextInt (span); };

    const int notes = random.nextInt (4);
    for (int i = 0; i < notes; ++i)
    {
        const int note = 36 + random.nextInt (48);
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.2f + 0.8f * random.nextFloat()), at());
        if (random.nextBool())
            midi.addEvent (juce::MidiMessage::noteOff (1, note), at());
    }
    if (random.nextInt (3) == 0)
        midi.addEvent (juce::MidiMessage::noteOff (1, 36 + random.nextInt (48)), at());

    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, random.nextInt (128)), at());
    midi.addEvent (juce::MidiMessage::pitchWheel (1, random.nextInt (16384)), at());
    midi.addEvent (juce::MidiMessage::channelPressureChange (1, random.nextInt (128)), at());
    midi.addEvent (juce::MidiMessage::aftertouchChange (1, 36 + random.nextInt (48), random.nextInt (128)), at());
    if (block % 5 == 0)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, random.nextInt (128)), at());
    if (block % 40 == 0)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, block % 80 == 0 ? 127 : 0), at());
    if (block % 23 == 0)
    {
        // NRPN 1 / 2 on channel 2, then its data entry.
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 99, 1), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 98, 2), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 6, random.nextInt (128)), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (2, 38, random.nextInt (128)), 0);
    }
    if (block % 97 == 0)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, block % 194 == 0 ? 120 : 123, 0), at());
    if (block % 31 == 0)
        midi.addEvent (juce::MidiMessage::midiClock(), at());
    if (block % 450 == 17)
        midi.addEvent (juce::MidiMessage::programChange (1, random.nextInt (93)), at());
}

// A system exclusive message of 12 bytes: longer than a juce::MidiMessage holds without the heap.
juce::MidiMessage longMessage()
{
    const uint8_t body[] = { 0x7D, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    return juce::MidiMessage::createSysExMessage (body, (int) sizeof (body));
}

} // namespace

TEST (RealtimeSafety, AMinuteOfPlayingAllocatesNothingInProcessBlock)
{
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
    auto& map = *processor.midiMap;
    processor.prepareToPlay (sampleRate, preparedBlock);

    // A controller map's NRPN link, so that data entry takes the NRPN path.
    const auto nrpn = juce::parseXML ("<MIDI_MAP version=\"2\"><NRPNS><LINK channel=\"2\" cc=\"130\" "
                                      "param=\"spread\"/></NRPNS></MIDI_MAP>");
    map.fromTree (juce::ValueTree::fromXml (*nrpn), false);
    ASSERT_GT (map.nrpnLinkCount.load(), 0);

    // The host's MIDI buffer grows as the host's own events need, outside the count.
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 1500);

    juce::Random random (20240607);
    juce::Random rolls (77);
    const auto userPreset = home.folder.getChildFile ("Dusk.vornsarvel");
    const juce::StringArray rollParts{ "FIELD", "LINES", "SHAPE", "FILTER", "MOTION", "ECHO", "SPACE" };

    constexpr int timerSamples = (int) (0.1 * sampleRate); // the MIDI service runs every 100 ms
    constexpr juce::int64 totalSamples = (juce::int64) (60.0 * sampleRate);

    long allocations = 0;         // in blocks of short messages only
    long allocationsWithLong = 0; // in blocks that carry a long message
    int longMessages = 0;
    int learnsCompleted = 0;
    int programsLoaded = 0;
    int rollsByNote = 0;
    int userPresetsLoaded = 0;
    bool finite = true;
    float peak = 0.0f;

    juce::int64 done = 0;
    int sinceTimer = 0;
    int tick = 0;
    bool pressRandomKey = false;
    for (int block = 0; done < totalSamples; ++block)
    {
        const int samples = blockSizes[(size_t) block % std::size (blockSizes)];

        midi.clear();
        playerMidi (midi, random, samples, block);
        const bool carriesLong = block % 300 == 150;
        if (carriesLong)
        {
            midi.addEvent (longMessage(), std::max (0, samples - 1));
            ++longMessages;
        }

        // A learn waits for the next controller or note: give it one.
        if (const int t = map.learnTarget.load(); t >= 0)
        {
            if (t >= MidiMap::actionBase)
                midi.addEvent (juce::MidiMessage::noteOn (1, 127, 0.9f), 0);
            else
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 64), 0);
        }
        if (pressRandomKey)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 127, 0.9f), std::max (0, samples - 1));
            pressRandomKey = false;
        }

        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, samples);
        {
            vorn::test::AllocationCounter counter;
            processor.processBlock (view, midi);
            (carriesLong ? allocationsWithLong : allocations) += (long) counter.count();
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            const float* x = view.getReadPointer (ch);
            for (int k = 0; k < samples; ++k)
            {
                finite = finite && std::isfinite (x[k]);
                peak = std::max (peak, std::abs (x[k]));
            }
        }

        done += samples;
        sinceTimer += samples;
        if (sinceTimer < timerSamples)
            continue;
        sinceTimer = 0;
        ++tick;

        // The message thread, every 100 ms of audio: the MIDI service's pass and the step-lock push first.
        const int programBefore = processor.factory;
        const bool learnedOne = map.learned.load() > 0; // posted by the audio thread, taken by runMidi
        const bool rolledBefore = processor.valuesBeforeRandom.has_value();
        processor.runMidi();
        processor.pushStepLocks();
        if (processor.factory != programBefore)
            ++programsLoaded;
        if (learnedOne && map.learned.load() == 0)
            ++learnsCompleted;
        if (! rolledBefore && processor.valuesBeforeRandom.has_value())
            ++rollsByNote;

        // Then the user's gestures, one kind per tick.
        switch (tick % 12)
        {
            case 1:
                processor.loadFactoryPreset ((tick * 7) % 93);
                break;
            case 2:
                // A user preset written once, then loaded now and then.
                if (! userPreset.existsAsFile())
                    processor.saveUserPreset (userPreset);
                else if (processor.loadUserPreset (userPreset))
                    ++userPresetsLoaded;
                break;
            case 3:
                processor.setStepLock (tick % 6, tick % 32, (tick % 25) - 12, (float) (tick % 10) / 10.0f);
                break;
            case 4:
                processor.clearStepLocks (tick % 7 == 0 ? -1 : tick % 6);
                break;
            case 5:
            {
                juce::String label;
                const auto rolled = randomizeParts (processor.currentValues(), rollParts, 0.5f, rolls, label);
                processor.applyRandom (rolled, label);
                break;
            }
            case 6:
                processor.undoManager.undo();
                break;
            case 7:
                processor.undoManager.redo();
                break;
            case 8:
            {
                auto* knob = processor.params[(size_t) (tick * 13) % numParams];
                knob->beginChangeGesture();
                knob->setValueNotifyingHost (rolls.nextFloat());
                knob->endChangeGesture();
                break;
            }
            case 9:
                processor.keyboardState.noteOn (1, 60 + tick % 12, 0.8f);
                processor.keyboardState.noteOff (1, 60 + (tick + 5) % 12, 0.0f);
                break;
            case 10:
                // The listen channel and the program-change switch, so the filter runs its copying ways too.
                processor.channel = (tick / 12) % 3 == 1 ? 1 : 0;
                processor.programChange = (tick / 12) % 4 != 2;
                break;
            case 11:
            {
                // The host saving and restoring the whole state, MIDI map included.
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                processor.setStateInformation (state.getData(), (int) state.getSize());
                break;
            }
            default:
                break;
        }

        // A learn of a knob, later one of RANDOM on a note (which then rolls at every press of that note).
        if (tick == 50)
            map.startLearn (a_cutoff);
        if (tick == 200)
            map.startLearn (MidiMap::actionBase + 0);
        if (tick > 200 && tick % 40 == 0)
        {
            processor.valuesBeforeRandom.reset(); // so that the roll this press asks for shows
            pressRandomKey = true;
        }
    }

    EXPECT_EQ (allocations, 0) << "heap blocks taken inside processBlock";
    // The framework copies a long message into a juce::MidiMessage when the keyboard merge and the engine read it.
    EXPECT_LE (allocationsWithLong, 2L * longMessages);

    EXPECT_TRUE (finite);
    EXPECT_LE (peak, ceiling);
    EXPECT_GT (peak, 0.0f);

    // What the session was meant to exercise did happen.
    EXPECT_EQ (learnsCompleted, 2);
    EXPECT_EQ (map.userLayer.ccTarget[74].load(), a_cutoff + 1);
    EXPECT_EQ (map.userLayer.noteTarget[127].load(), MidiMap::actionBase + 1);
    EXPECT_GT (programsLoaded, 0);
    EXPECT_GT (rollsByNote, 0);
    EXPECT_GT (userPresetsLoaded, 0);
}

// Hosts hand over MIDI buffers of every size: the framework's own player grows its buffer only as far as its
// events need. Whatever room the host's buffer has, the block's own work (the filter, the on-screen keys, the
// pieces) must not grow anything.
TEST (RealtimeSafety, HostBuffersWithNoRoomToSpareTakeNoHeap)
{
    struct Case
    {
        const char* what;
        int channel;
        int samples;
        bool freshBufferEachBlock; // a host that builds a new buffer, just big enough, for every block
        bool onScreenKeys;
    };
    const Case cases[] = {
        { "a listen channel, the host's buffer growing with the stream", 1, 512, false, false },
        { "a listen channel, long blocks cut into pieces", 1, 1500, false, false },
        { "omni, on-screen keys joining a host buffer with no room left", 0, 512, true, true },
        { "a listen channel, on-screen keys joining a fresh host buffer", 1, 256, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempHome home;
        juce::ScopedJuceInitialiser_GUI gui;
        VornSarvelProcessor processor;
        processor.prepareToPlay (sampleRate, preparedBlock);
        processor.channel = c.channel;

        juce::AudioBuffer<float> buffer (2, c.samples);
        juce::MidiBuffer hostBuffer;
        long counted = 0;
        for (int block = 0; block < 64; ++block)
        {
            // The host's own work, not counted: it grows its buffer as its events need.
            juce::MidiBuffer fresh;
            auto& midi = c.freshBufferEachBlock ? fresh : hostBuffer;
            midi.clear();
            for (int i = 0; i <= block; ++i)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, i % 128), (i * 7) % c.samples);
            if (c.onScreenKeys)
            {
                processor.keyboardState.noteOn (1, 60 + block % 12, 0.8f);
                processor.keyboardState.noteOff (1, 60 + (block + 6) % 12, 0.0f);
            }

            vorn::test::AllocationCounter counter;
            processor.processBlock (buffer, midi);
            counted += (long) counter.count();
        }
        EXPECT_EQ (counted, 0);
    }
}
