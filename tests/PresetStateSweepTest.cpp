// Every factory preset through the whole processor: loaded as the program it is, played with notes, a learned
// knob, bend and pressure, it stays finite and under the CEILING; and saved with step locks and a learned MIDI
// link, then restored into a fresh processor, it plays back bit for bit what the original plays.

#include "TempHome.h"
#include "TestHelpers.h"
#include "catalogue/FactoryPresets.h"
#include "processor/VornSarvelProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using vorn::MidiMap;
using namespace vorn::sarvel;

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int preparedBlock = 512;
using vorn::test::ceiling;
constexpr double seconds = 1.5;

// The knob learned in every preset: TILT acts on the whole output whatever the preset turns on.
constexpr int learnedTarget = out_tilt;
constexpr int learnedChannel = 1;
constexpr int learnedController = 21;

// Mostly the prepared size, with odd, single-sample, empty and longer-than-prepared blocks among them.
constexpr int blockSizes[] = { 512, 512, 333, 512, 1, 512, 0, 1100, 512, 77 };

// The same player for both processors: a chord struck and let go, the learned knob swept, the mod wheel, bend
// and pressure moving.
void playerMidi (juce::MidiBuffer& midi, int block, int samples)
{
    midi.clear();
    const int last = std::max (0, samples - 1);
    if (block % 40 == 0)
        for (int note : { 48, 55, 60, 64 })
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.3f + 0.01f * (float) note), 0);
    if (block % 40 == 25)
        for (int note : { 48, 55, 60, 64 })
            midi.addEvent (juce::MidiMessage::noteOff (1, note), last);
    if (block % 3 == 0)
        midi.addEvent (juce::MidiMessage::controllerEvent (learnedChannel, learnedController, (block * 5) % 128),
                       last / 2);
    if (block % 7 == 0)
    {
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, (block * 3) % 128), last);
        midi.addEvent (juce::MidiMessage::pitchWheel (1, (block * 331) % 16384), last);
        midi.addEvent (juce::MidiMessage::channelPressureChange (1, (block * 11) % 128), last);
    }
}

struct Pair
{
    std::unique_ptr<VornSarvelProcessor> original, restored;
};

struct Outcome
{
    bool finite = true;
    float peak = 0.0f;
    long firstDifference = -1; // sample index in the render where the two first differ, -1 for none
};

std::unique_ptr<VornSarvelProcessor> makeProcessor()
{
    auto p = std::make_unique<VornSarvelProcessor>();
    p->midiMap->persist = false; // the sweep leaves "MIDI Map.xml" alone
    return p;
}

// On the message thread: the preset as a program, a few step locks, a learn begun and completed by one
// controller message, the state saved and restored into a fresh processor. The learn's message goes through the
// map's block dispatch, as processBlock runs it, but renders nothing: the engine keeps some of its history across
// a new preparation (its random generators), so the original's must start as the fresh one's does.
Pair prepareProcessors (int index)
{
    Pair pair{ makeProcessor(), nullptr };
    auto& a = *pair.original;
    a.setCurrentProgram (index);

    a.setStepLock (0, 0, 3, 0.5f);
    a.setStepLock (1, 3, -2, 1.0f);
    a.setStepLock (2, 7, 0, 0.25f);
    a.setStepLock (4, 1, 12, 0.0f);

    a.midiMap->startLearn (learnedTarget);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (learnedChannel, learnedController, 64), 10);
    a.midiMap->dispatch (midi);
    a.runMidi();

    juce::MemoryBlock state;
    a.getStateInformation (state);
    pair.restored = makeProcessor();
    pair.restored->setStateInformation (state.getData(), (int) state.getSize());
    return pair;
}

// Both prepared alike, then fed the same blocks and the same MIDI.
Outcome renderBoth (Pair& pair)
{
    auto& a = *pair.original;
    auto& b = *pair.restored;
    a.prepareToPlay (sampleRate, preparedBlock);
    b.prepareToPlay (sampleRate, preparedBlock);

    Outcome out;
    juce::AudioBuffer<float> bufferA (2, 1100), bufferB (2, 1100);
    juce::MidiBuffer midiA, midiB;
    long done = 0;
    for (int block = 0; done < (long) (seconds * sampleRate); ++block)
    {
        const int samples = blockSizes[(size_t) block % std::size (blockSizes)];
        playerMidi (midiA, block, samples);
        playerMidi (midiB, block, samples);
        juce::AudioBuffer<float> viewA (bufferA.getArrayOfWritePointers(), 2, samples);
        juce::AudioBuffer<float> viewB (bufferB.getArrayOfWritePointers(), 2, samples);
        a.processBlock (viewA, midiA);
        b.processBlock (viewB, midiB);

        for (int ch = 0; ch < 2; ++ch)
        {
            const float* x = viewA.getReadPointer (ch);
            const float* y = viewB.getReadPointer (ch);
            for (int k = 0; k < samples; ++k)
            {
                out.finite = out.finite && std::isfinite (x[k]);
                out.peak = std::max (out.peak, std::abs (x[k]));
                if (out.firstDifference < 0 && std::memcmp (x + k, y + k, sizeof (float)) != 0)
                    out.firstDifference = done + k;
            }
        }
        done += samples;
    }
    return out;
}

} // namespace

TEST (PresetStateSweep, EveryPresetPlaysFiniteUnderTheCeilingAndRestoresBitForBit)
{
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;

    const int count = (int) getFactoryPresets().size();
    ASSERT_EQ (count, 93);
    std::vector<Outcome> outcomes ((size_t) count);

    // Processors are made and restored here, on the message thread, a few presets at a time; their renders
    // are independent and share out over threads, one pair per thread.
    const int threads = (int) std::clamp (std::thread::hardware_concurrency(), 1u, 6u);
    for (int first = 0; first < count; first += threads)
    {
        const int batch = std::min (threads, count - first);
        std::vector<Pair> pairs;
        for (int i = 0; i < batch; ++i)
        {
            const int index = first + i;
            SCOPED_TRACE (juce::String (index) + " " + getFactoryPresets()[(size_t) index].name);
            pairs.push_back (prepareProcessors (index));

            // The restore brought back what was saved; the renders below then show it sounds the same.
            const auto& a = *pairs.back().original;
            const auto& b = *pairs.back().restored;
            EXPECT_EQ (b.factory, index);
            EXPECT_EQ (b.presetName, a.presetName);
            EXPECT_EQ (b.getStepRatio (4, 1), 12);
            EXPECT_FLOAT_EQ (b.getStepLevel (2, 7), 0.25f);
            const int slot = (learnedChannel - 1) * 128 + learnedController;
            EXPECT_EQ (a.midiMap->userLayer.ccTarget[slot].load(), learnedTarget + 1);
            EXPECT_EQ (b.midiMap->userLayer.ccTarget[slot].load(), learnedTarget + 1);
        }

        std::vector<std::thread> workers;
        for (int i = 0; i < batch; ++i)
            workers.emplace_back ([&, i] { outcomes[(size_t) (first + i)] = renderBoth (pairs[(size_t) i]); });
        for (auto& w : workers)
            w.join();
    }

    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE (juce::String (i) + " " + getFactoryPresets()[(size_t) i].name);
        const auto& o = outcomes[(size_t) i];
        EXPECT_TRUE (o.finite);
        EXPECT_LE (o.peak, ceiling);
        EXPECT_GT (o.peak, 0.0f);
        EXPECT_EQ (o.firstDifference, -1) << "the restored processor first differs at sample " << o.firstDifference;
    }
}

// The sweep's finest case, at every parameter: a value restored from the state is the very value that was saved,
// at every position of its knob, and saving and restoring again changes nothing (the standalone app does it at
// every start).
TEST (PresetStateSweep, EveryValueComesBackToTheBit)
{
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;

    constexpr int positions = 41;
    for (int k = 0; k < positions; ++k)
    {
        auto original = makeProcessor();
        for (int i = 0; i < numParams; ++i)
        {
            // A different position for each parameter, spread over the whole travel.
            auto* p = original->params[(size_t) i];
            p->setValueNotifyingHost ((float) ((k * 17 + i * 7) % positions) / (float) (positions - 1) + 0.0123f);
        }

        auto* restored = original.get();
        std::vector<std::unique_ptr<VornSarvelProcessor>> generations;
        for (int round = 0; round < 3; ++round)
        {
            juce::MemoryBlock state;
            restored->getStateInformation (state);
            generations.push_back (makeProcessor());
            generations.back()->setStateInformation (state.getData(), (int) state.getSize());
            restored = generations.back().get();
        }

        for (int i = 0; i < numParams; ++i)
        {
            const float a = original->raw[(size_t) i]->load();
            const float b = restored->raw[(size_t) i]->load();
            if (std::memcmp (&a, &b, sizeof (float)) != 0)
                ADD_FAILURE() << getParamSpec (i).id << " at position " << original->params[(size_t) i]->getValue()
                              << ": saved " << juce::String (a, 9) << ", restored " << juce::String (b, 9);
        }
    }
}
