/*
 * Runs the MIDI map inside the complete processor: the file is read when a processor is created,
 * and links then act through processBlock. Tests that need a certain file write it before they
 * create the processor; afterwards they play short blocks of messages and look at the parameters,
 * the posted actions and the file. The fixture's temporary home keeps all of this away from the
 * user's own map.
 */
#include "AllocationCounter.h"
#include "TempHome.h"
#include "processor/VornSarvelProcessor.h"

#include <gtest/gtest.h>

using vorn::MidiMap;
using namespace vorn::sarvel;

namespace
{

// The path comes from the application's own function, and the first test checks that the
// processor's map uses the same one.
juce::File mapFile() { return vorn::paths::midiMapFile(); }

// Call this before creating a processor, since a later change to the file is not seen by an
// existing one. The nullptr keeps the text's line ends, so that the file can be compared with the
// text afterwards.
void writeMapFile (const juce::String& text)
{
    ASSERT_TRUE (mapFile().getParentDirectory().createDirectory());
    ASSERT_TRUE (mapFile().replaceWithText (text, false, false, nullptr));
}

// One host block of 256 samples carrying the given messages.
void play (VornSarvelProcessor& processor, std::initializer_list<juce::MidiMessage> messages)
{
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    // Events lie 10 samples apart, the first at 10, which keeps their order plain. Up to 25
    // messages fit into the 256 samples.
    int t = 0;
    for (auto& m : messages)
        midi.addEvent (m, t += 10);
    processor.processBlock (audio, midi);
}

// Each test creates its processors as locals, so they are gone before JUCE is shut down and the
// temporary home goes away.
class MidiMapProcessor : public ::testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
};

TEST_F (MidiMapProcessor, StartsWithTheUsersMapAndWritesNothingBack)
{
    // Line ends and layout of the user's own: a write-back would show as a changed text.
    const juce::String text = "<MIDI_MAP version=\"2\">\n<LINK channel=\"1\" cc=\"20\" param=\"surf_distance\" "
                              "mode=\"twos\"/>\n<NRPNS><LINK channel=\"2\" cc=\"130\" param=\"surf_tarnish\"/></NRPNS>\n"
                              "<CONTROLLER_MAP name=\"PAD\"><LINK cc=\"7\" param=\"spread\"/></CONTROLLER_MAP>\n"
                              "</MIDI_MAP>";
    writeMapFile (text);

    // Reads the file written above; neither this nor prepareToPlay may touch it.
    VornSarvelProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    ASSERT_NE (processor.midiMap, nullptr);
    EXPECT_EQ (processor.midiMap->getLinks().size(), 3u);
    EXPECT_EQ (processor.midiMap->mapName, "PAD");
    EXPECT_EQ (processor.midiMap->nrpnLinkCount.load(), 1);
    EXPECT_EQ (processor.midiMap->defaultFile(), mapFile());
    EXPECT_EQ (mapFile().loadFileAsString(), text);

    // The links work through the processor's blocks.
    auto& distance = *processor.params[surf_distance];
    distance.setValueNotifyingHost (0.5f);
    // In twos mode the value 2 means two steps up, each 1/128 of the range. The change has to
    // reach both the parameter and the raw value.
    play (processor, { juce::MidiMessage::controllerEvent (1, 20, 2) });
    EXPECT_NEAR (distance.getValue(), 0.5f + 2.0f / 128.0f, 1e-6f);
    EXPECT_NEAR (processor.raw[surf_distance]->load(), 0.5f + 2.0f / 128.0f, 1e-6f);

    // Controllers 99 and 98 select NRPN 1 * 128 + 2 = 130; 6 and 38 then give 127 * 128 + 127 =
    // 16383, the top of the 14-bit range.
    play (processor, { juce::MidiMessage::controllerEvent (2, 99, 1), juce::MidiMessage::controllerEvent (2, 98, 2),
                       juce::MidiMessage::controllerEvent (2, 6, 127), juce::MidiMessage::controllerEvent (2, 38, 127) });
    EXPECT_FLOAT_EQ (processor.params[surf_tarnish]->getValue(), 1.0f);
}

TEST_F (MidiMapProcessor, BrokenFileLeavesAnEmptyMapAndTheFileAsItWas)
{
    const juce::String text = "<?xml version=\"1.0\"?>\r\n<MIDI_MAP version=\"2\"><LINK channel=\"1\" cc=\"20\" par";
    writeMapFile (text);
    VornSarvelProcessor processor;
    EXPECT_TRUE (processor.midiMap->getLinks().empty());
    EXPECT_EQ (mapFile().loadFileAsString(), text);
}

// Follows one map through learning a controller, using it, learning a note for an action, and
// forgetting that action, after which a second processor must find the remaining link on disk.
TEST_F (MidiMapProcessor, LearnsAndMapsFromMidiBlocks)
{
    VornSarvelProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    auto& map = *processor.midiMap;
    const int cutoff = lineIndex (0, LineParam::cutoff);
    auto& param = *processor.params[(size_t) cutoff];
    param.setValueNotifyingHost (0.2f);
    const float before = param.getValue();

    map.startLearn (cutoff);
    play (processor, { juce::MidiMessage::controllerEvent (3, 74, 64) });
    // Channel 3, controller 74 is slot 2 * 128 + 74 = 330, reported one higher so that 0 can mean
    // nothing learned. Exchanging with 0 takes the report.
    EXPECT_EQ (map.learned.exchange (0), 331);
    EXPECT_EQ (map.learnTarget.load(), -1);
    // The message that creates the link is used up by it and does not move the parameter.
    EXPECT_EQ (param.getValue(), before);
    EXPECT_EQ (map.midiCount.load(), 1);

    play (processor, { juce::MidiMessage::controllerEvent (3, 74, 127) });
    EXPECT_NEAR (param.getValue(), 1.0f, 1e-6f);

    // An empty block still runs the map: a raised generation resets pick-up without MIDI.
    map.lastOut[2 * 128 + 74] = 0.5f;
    map.generation.fetch_add (1);
    play (processor, {});
    // -1 stands for no value seen since the reset.
    EXPECT_EQ (map.lastOut[2 * 128 + 74], -1.0f);
    // Counts blocks that held MIDI; the empty block in between added nothing.
    EXPECT_EQ (map.midiCount.load(), 2);

    // A learned RANDOM note posts its action; the notes still reach the buffer untouched.
    map.startLearn (MidiMap::actionBase);
    // This press makes the link, and the next one, in its own block, fires the action.
    play (processor, { juce::MidiMessage::noteOn (1, 48, 0.8f) });
    play (processor, { juce::MidiMessage::noteOn (1, 48, 0.8f), juce::MidiMessage::programChange (1, 7) });
    EXPECT_EQ (map.pendingAction.exchange (-1), 0);
    EXPECT_EQ (map.pendingProgram.exchange (-1), 7);

    // Forget and the map's file: written by forget, read back by the next processor.
    map.forget (MidiMap::actionBase);
    // Created while the first processor still exists, so the link can have come only from the
    // file.
    VornSarvelProcessor next;
    const auto links = next.midiMap->getLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_EQ (links[0].target, cutoff);
    EXPECT_EQ (MidiMap::describeControl (links[0]), "CC 74  ch 3");
}

// Mixes the kinds of links, a learn and a generation change, and expects that no counted block
// touches the heap.
TEST_F (MidiMapProcessor, BlocksWithMappedMidiAllocateNothing)
{
    writeMapFile ("<MIDI_MAP><LINK cc=\"7\" param=\"surf_distance\" mode=\"14bit\" pickup=\"1\"/>"
                  "<LINK cc=\"20\" param=\"surf_tarnish\" mode=\"signbit\"/><LINK cc=\"21\" param=\"a_on\"/>"
                  "<NOTES><LINK cc=\"60\" action=\"2\"/></NOTES>"
                  "<NRPNS><LINK cc=\"130\" param=\"spread\" invert=\"1\"/></NRPNS></MIDI_MAP>");
    VornSarvelProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    ASSERT_EQ (processor.midiMap->getLinks().size(), 5u);

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    // Reserved up front, with far more room than twelve blocks of ten short messages take.
    midi.ensureSize (8192);
    std::size_t counted = 0;
    for (int block = 0; block < 12; ++block)
    {
        const juce::MidiMessage messages[] = {
            juce::MidiMessage::controllerEvent (1, 7, block * 10),  juce::MidiMessage::controllerEvent (1, 39, block),
            juce::MidiMessage::controllerEvent (1, 20, 65),         juce::MidiMessage::controllerEvent (1, 21, block % 2 * 127),
            juce::MidiMessage::noteOn (1, 60, 0.5f),                juce::MidiMessage::noteOff (1, 60),
            juce::MidiMessage::controllerEvent (1, 99, 1),          juce::MidiMessage::controllerEvent (1, 98, 2),
            juce::MidiMessage::controllerEvent (1, 6, block * 5),   juce::MidiMessage::programChange (1, block),
        };
        int t = 0;
        for (auto& m : messages)
            midi.addEvent (m, t += 40);
        // A learn in block 6 and a reset in block 9 both fall into the counted part. The calls
        // themselves stand before the counter, so it sees only how processBlock handles them.
        if (block == 6)
            processor.midiMap->startLearn (surf_beat);
        if (block == 9)
            processor.midiMap->generation.fetch_add (1);

        // Created after the messages are in the buffer, so the test's own work is not counted.
        vorn::test::AllocationCounter counter;
        processor.processBlock (audio, midi);
        // The first two blocks run without being counted, which leaves room for work that happens
        // once at the start.
        if (block >= 2)
            counted += counter.count();
    }
    EXPECT_EQ (counted, 0u);
    // The first message of block 6 is controller 7 on channel 1, so that slot is the one learned.
    EXPECT_EQ (processor.midiMap->learned.load(), 7 + 1);
    EXPECT_EQ (processor.midiMap->pendingAction.load(), 2);
}

} // namespace
