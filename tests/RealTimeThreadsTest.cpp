// The processor used from two threads at once, as the host uses it: an audio thread renders blocks with MIDI
// while the message thread changes parameters, rolls, loads factory and user presets, undoes and redoes,
// edits step locks, reloads and relearns the MIDI map, plays the on-screen keys, saves and restores the
// state and runs its timers (the MIDI service among them). In the ThreadSanitizer build (scripts/run-tsan.sh) these
// tests are the race detector's workload; in every build the output stays finite and within the ceiling.
#include "processor/VornSarvelProcessor.h"
#include "processor/midi/ControllerMaps.h"

#include "catalogue/FactoryPresets.h"
#include "catalogue/Randomiser.h"

#include "../fuzz/FuzzEntries.h"
#include "OutputBounds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace vorn::sarvel;

namespace
{

class RealTimeThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 256);
        mapTree = juce::ValueTree::fromXml (*juce::parseXML (vorn::fuzz::richMapXml()));
        processor.midiMap->fromTree (mapTree, false);
    }

    // Renders until told to stop: every block carries notes, controllers the map links (so the audio thread
    // moves parameters too), NRPN data and a program change now and then.
    void audioThread()
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        midi.ensureSize (4096);
        uint64_t seed = 0x1234;
        for (int block = 0; ! stop.load() || block < 8; ++block)
        {
            midi.clear();
            const int note = 36 + block % 48;
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 90), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, 36 + (block + 24) % 48), 17);
            for (int cc = 1; cc <= 24; cc += 1 + block % 3)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, (int) (vorn::nextUniform (seed) * 128.0f)),
                               20 + cc);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 99, 0), 100);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 98, 0), 101);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 6, block % 128), 102);
            if (block % 50 == 0)
                midi.addEvent (juce::MidiMessage::programChange (1, block % 4), 200);

            const int n = block % 7 == 0 ? 0 : block % 5 == 0 ? 31 : 256;
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 0, n);
            processor.processBlock (view, midi);
            if (vorn::test::outputFault (view, n) != nullptr)
                faults.fetch_add (1);
            blocks.fetch_add (1);
        }
    }

    // Runs each message-thread action `rounds` times in turn while the audio thread renders.
    void runAgainstAudio (const std::vector<std::pair<const char*, std::function<void (int)>>>& actions, int rounds)
    {
        std::thread audio ([this] { audioThread(); });
        while (blocks.load() == 0) // the actions start once the audio thread is rendering
            std::this_thread::yield();
        for (int round = 0; round < rounds; ++round)
            for (const auto& [name, action] : actions)
            {
                juce::ignoreUnused (name);
                action (round);
            }
        stop = true;
        audio.join();
        EXPECT_EQ (faults.load(), 0);
    }

    void setParameter (int index, float value)
    {
        auto* p = processor.params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
    juce::ValueTree mapTree;
    std::atomic<bool> stop{ false };
    std::atomic<int> faults{ 0 }, blocks{ 0 };
};

} // namespace

TEST_F (RealTimeThreads, MessageThreadEditsWhileAudioRenders)
{
    juce::Random random (99);
    juce::MemoryBlock state;
    const auto controllerMap = juce::JSON::parse (R"({ "vornmap": 1, "controller": { "controls": [
        { "id": "K", "cc": 40 }, { "id": "P", "note": 60 }, { "id": "N", "nrpn": 300 } ] },
        "templates": [ { "assign": [ { "control": "K", "job": "MAIN 2" }, { "control": "P", "action": "RANDOM" },
                                     { "control": "N", "param": "a_cutoff" } ] } ] })");

    const std::vector<std::pair<const char*, std::function<void (int)>>> actions = {
        { "parameters",
          [&] (int round)
          {
              for (int k = 0; k < 8; ++k)
              {
                  const int index = random.nextInt (numParams);
                  if (index != hush)
                      setParameter (index, getParamSpec (index).min + random.nextFloat() * (getParamSpec (index).max -
                                                                                            getParamSpec (index).min));
              }
              setParameter (a_on, (float) (round % 2));
          } },
        { "roll",
          [&] (int round)
          {
              if (round % 4 != 0)
                  return;
              juce::String label;
              const auto values = randomizeParts (
                  processor.currentValues(), { "FIELD", "LINES", "SHAPE", "FILTER", "MOTION" }, 0.7f, random, label);
              processor.applyRandom (values, label);
          } },
        { "presets",
          [&] (int round)
          {
              const int count = (int) getFactoryPresets().size();
              switch (round % 5)
              {
                  case 0:
                      processor.loadFactoryPreset (random.nextInt (count));
                      break;
                  case 1:
                      processor.setCurrentProgram (random.nextInt (count));
                      break;
                  case 2:
                      processor.saveUserPreset (VornSarvelProcessor::getUserPresetFile ("THREADS"));
                      break;
                  case 3:
                      processor.loadUserPreset (VornSarvelProcessor::getUserPresetFile ("THREADS"));
                      break;
                  default:
                      break;
              }
          } },
        { "undo and redo",
          [&] (int round)
          {
              if (round % 3 == 0)
                  processor.undoManager.undo();
              else if (round % 3 == 1)
                  processor.undoManager.redo();
          } },
        { "MIDI map",
          [&] (int round)
          {
              auto& map = *processor.midiMap;
              map.persist = round % 8 == 0; // now and then through the file as well
              switch (round % 4)
              {
                  case 0:
                      map.fromTree (mapTree, false);
                      break;
                  case 1:
                      map.startLearn (a_level + round % 100);
                      break;
                  case 2:
                      map.loadControllerMap (controllerMap, "THREADS");
                      break;
                  default:
                      map.forget (root);
                      map.cancelLearn();
                      break;
              }
          } },
        { "step locks",
          [&] (int round)
          {
              const int line = round % numLines, step = (round * 7) % 32;
              processor.undoManager.beginNewTransaction ("LOCK");
              processor.setStepLock (line, step, round % 25 - 12, random.nextFloat());
              if (round % 16 == 15)
                  processor.clearStepLocks (round % 2 == 0 ? -1 : line);
              processor.pushStepLocks();
          } },
        { "keys and settings",
          [&] (int round)
          {
              processor.keyboardState.noteOn (1, 60 + round % 12, 0.8f);
              processor.keyboardState.noteOff (1, 60 + (round + 6) % 12, 0.0f);
              processor.channel = round % 3 == 0 ? 1 : 0;
              processor.programChange = round % 5 != 0;
          } },
        { "state and timers",
          [&] (int round)
          {
              if (round % 8 == 0)
                  processor.getStateInformation (state);
              else if (round % 8 == 4 && state.getSize() > 0)
                  processor.setStateInformation (state.getData(), (int) state.getSize());
              // The message loop runs the parameter tree's and the processor's own timers.
              juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
          } },
    };

    runAgainstAudio (actions, 200);
}

TEST_F (RealTimeThreads, PrepareBetweenRunsOfTheAudioThread)
{
    // The host stops the audio thread before it prepares again; each run then starts on fresh buffers.
    for (const auto& [rate, size] : { std::pair{ 44100.0, 31 }, { 96000.0, 4096 }, { 48000.0, 512 } })
    {
        processor.prepareToPlay (rate, size);
        stop = false;
        blocks = 0;
        runAgainstAudio ({ { "parameters", [&] (int round) { setParameter (spread, (float) (round % 10) / 10.0f); } } },
                         20);
    }
}
