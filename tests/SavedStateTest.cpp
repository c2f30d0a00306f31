/*
 * Checks how the processor's whole state (parameters, step locks, preset identity, MIDI settings
 * and MIDI map) is written to a block and read back. Good blocks come from a processor through
 * save; odd or broken ones are built by hand with wrap, and both go back in through
 * setStateInformation. Tests that look for lost or kept data first move the processor away from
 * its defaults, since a dropped part would otherwise look the same as a restored one. Results are
 * read from the live values, from the parameter tree, or by saving again and comparing.
 */
#include "TempHome.h"
#include "catalogue/FactoryPresets.h"
#include "processor/VornSarvelProcessor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using vorn::MidiMap;
using namespace vorn::sarvel;

namespace
{

juce::MemoryBlock save (VornSarvelProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (VornSarvelProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// A block in the framework's wrapper around the given XML text, with the length field as given (by default
// the text's own length plus its zero byte).
juce::MemoryBlock wrap (const juce::String& xml, std::optional<int> lengthField = {}, const char* magic = "VC2!")
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.write (magic, 4);
    // The length field counts UTF-8 bytes, not characters, so the text is converted before it is
    // measured. For "<OTHER/>" that is 8 bytes, a field of 9 and a block of 4 + 4 + 8 + 1 = 17
    // bytes.
    const auto bytes = xml.toStdString();
    out.writeInt (lengthField.value_or ((int) bytes.size() + 1));
    out.write (bytes.data(), bytes.size());
    out.writeByte (0);
    // The stream grows the block ahead of what it has written; flushing trims it to the exact size
    // before it is returned, so no spare bytes follow the zero byte.
    out.flush();
    return block;
}

// Parses the saved block and prints it again, so a comparison covers the content of the state and
// not the wrapper's length field. The result of the parse is dereferenced at once, so this is for
// blocks that save has just made.
juce::String stateXml (VornSarvelProcessor& processor)
{
    const auto block = save (processor);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize())->toString();
}

// Properties read from XML arrive as strings, which is why the tests cast them or call toString
// before comparing.
juce::ValueTree stateTree (VornSarvelProcessor& processor)
{
    const auto block = save (processor);
    return juce::ValueTree::fromXml (*juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()));
}

// Two maps are compared through their printed trees, which covers whatever toTree writes without a
// comparison per link.
juce::String mapText (const MidiMap& map)
{
    return map.toTree().createXml()->toString();
}

// Writes the lock property straight into the tree instead of going through setStepLock, so a test
// can choose the exact property name and value. Creating LOCKS bypasses the undo manager; setting
// the property is the undoable step.
void setLock (VornSarvelProcessor& processor, const char* name, const juce::var& value)
{
    auto locks = processor.apvts.state.getOrCreateChildWithName ("LOCKS", nullptr);
    locks.setProperty (name, value, &processor.undoManager);
}

// Every part of the state away from its default: values, locks, identity, MIDI settings and links of all
// three kinds (the user's controllers and notes, the controller map's links, an NRPN link).
void changeEverything (VornSarvelProcessor& processor)
{
    // The fixed seed gives the same parameter values on each call and each run. They are
    // normalised values from 0 up to 1, as setValueNotifyingHost expects.
    juce::Random random (1234);
    for (auto* p : processor.params)
        p->setValueNotifyingHost (random.nextFloat());

    // The three locks differ in what they move: the first has a ratio with full level, the second
    // a level with ratio 0, the third both, at the last line and step used here with the level at
    // zero.
    processor.setStepLock (0, 0, 3, 1.0f);
    processor.setStepLock (2, 5, 0, 0.5f);
    processor.setStepLock (5, 31, -12, 0.0f);

    // The name holds a two-byte UTF-8 character and the characters XML must escape, so both
    // encoding and escaping have to survive the trip. CharPointer_UTF8 is needed because a plain
    // char pointer is taken as ASCII.
    processor.presetName = juce::String (juce::CharPointer_UTF8 ("DUSK \xc3\x86THER <&>\""));
    // The two indices differ so that a mix-up between them shows; -1 must also come back as it is,
    // not be replaced by a lookup of the name.
    processor.program = 7;
    processor.factory = -1;

    processor.channel = 5;
    processor.programChange = false;
    processor.thru = true;
    processor.outChannel = 9;

    auto& map = *processor.midiMap;
    const auto xml = juce::parseXML ("<MIDI_MAP version=\"2\">"
                                     "<NRPNS><LINK channel=\"2\" cc=\"1000\" param=\"surf_tarnish\"/></NRPNS>"
                                     "<CONTROLLER_MAP name=\"PAD\"><LINK channel=\"4\" cc=\"7\" param=\"spread\" "
                                     "mode=\"twos\" min=\"0.25\" invert=\"1\"/>"
                                     "<LINK channel=\"1\" cc=\"61\" source=\"note\" action=\"1\"/></CONTROLLER_MAP>"
                                     "</MIDI_MAP>");
    map.fromTree (juce::ValueTree::fromXml (*xml), false);
    // These three links join the three from the tree above, six in all. The last one uses the
    // highest channel and controller number, and its target is an action, marked by adding
    // actionBase, not a parameter.
    map.linkUser (MidiMap::Source::cc, 3, 74, a_cutoff);
    map.linkUser (MidiMap::Source::note, 1, 60, still);
    map.linkUser (MidiMap::Source::cc, 16, 127, MidiMap::actionBase + 3);
}

// Members are destroyed in reverse order, so JUCE shuts down before the home goes. The processors
// are locals of the test bodies and are gone before either.
class SavedState : public ::testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
};

} // namespace

TEST_F (SavedState, BlockIsTheFrameworksWrapperAroundTheStateTree)
{
    VornSarvelProcessor processor;
    const auto block = save (processor);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    // Nine bytes are the wrapper alone: 4 of magic, 4 of length, 1 closing zero. The reads below
    // need more than that, so the test stops here if the block is shorter.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The framework's length leaves out the closing zero, while wrap counts it by default. For 100
    // bytes of text the field here is 100 in a block of 109; wrap would write 101.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The text is read up to its zero byte, the one checked just above.
    const juce::String text (juce::CharPointer_UTF8 ((const char*) bytes + 8));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VORN_SARVEL "));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto tree = stateTree (processor);
    EXPECT_EQ (tree["presetName"].toString(), "INIT");
    EXPECT_EQ (tree["version"].toString(), "1.2.8");
    EXPECT_EQ ((int) tree["program"], 0);
    EXPECT_EQ ((int) tree["factory"], -1);

    // PARAM children (in id order, as the framework keeps its parameters), then the MIDI parts.
    ASSERT_EQ (tree.getNumChildren(), numParams + 2);
    // Comparing each id with the one before it, strictly, proves the order and also rules out
    // duplicates.
    for (int i = 1; i < numParams; ++i)
        EXPECT_LT (tree.getChild (i - 1)["id"].toString().compare (tree.getChild (i)["id"].toString()), 0);
    EXPECT_TRUE (tree.getChild (numParams).hasType ("MIDI_MAP"));
    const auto settings = tree.getChild (numParams + 1);
    EXPECT_TRUE (settings.hasType ("MIDI_SETTINGS"));
    // Joining the names checks the order of the properties as well as their presence, which the
    // byte comparisons of saved blocks depend on.
    EXPECT_EQ (settings.getPropertyName (0).toString() + " " + settings.getPropertyName (1).toString() + " " +
                   settings.getPropertyName (2).toString() + " " + settings.getPropertyName (3).toString(),
               "channel programChange thru outChannel");

    // The live tree keeps only parameters and locks.
    EXPECT_FALSE (processor.apvts.state.getChildWithName ("MIDI_MAP").isValid());
    EXPECT_FALSE (processor.apvts.state.hasProperty ("program"));
}

TEST_F (SavedState, RoundTripIntoAFreshProcessorGivesBackEverything)
{
    VornSarvelProcessor before;
    changeEverything (before);
    const auto block = save (before);

    // A fresh processor would pass the last checks of this test without any work by restore, so
    // the target first gets an edit, stored values from before a roll and the compare flag.
    VornSarvelProcessor after;
    after.undoManager.beginNewTransaction();
    after.params[spread]->setValueNotifyingHost (0.9f);
    after.valuesBeforeRandom.emplace();
    after.comparing = true;
    restore (after, block);

    for (int i = 0; i < numParams; ++i)
    {
        SCOPED_TRACE (getParamSpec (i).id);
        // The comparison is exact, so the text form must carry each value without rounding it.
        EXPECT_EQ (after.raw[(size_t) i]->load(), before.raw[(size_t) i]->load());
    }

    // The locks, in the tree and already in the engine.
    for (int line = 0; line < numLines; ++line)
    {
        for (int step = 0; step < 32; ++step)
        {
            SCOPED_TRACE (juce::String (line) + " " + juce::String (step));
            EXPECT_EQ (after.getStepRatio (line, step), before.getStepRatio (line, step));
            EXPECT_EQ (after.getStepLevel (line, step), before.getStepLevel (line, step));
            // Neither pushStepLocks nor the message loop runs between restore and this check, so
            // restoring must itself hand the locks to the engine.
            EXPECT_EQ (after.engine.stepRatio[line][step].load(), before.getStepRatio (line, step));
            EXPECT_EQ (after.engine.stepLevel[line][step].load(), before.getStepLevel (line, step));
        }
    }
    // Fixed numbers, because the loop above would also pass if both processors had lost the same
    // lock.
    EXPECT_EQ (after.getStepRatio (0, 0), 3);
    EXPECT_EQ (after.getStepLevel (2, 5), 0.5f);
    EXPECT_EQ (after.getStepRatio (5, 31), -12);
    EXPECT_EQ (after.getStepLevel (5, 31), 0.0f);
    // Three locks could make six properties, but a ratio of 0 and a level of 1 are neutral and
    // leave none: one for the first lock, one for the second, two for the third.
    EXPECT_EQ (after.apvts.state.getChildWithName ("LOCKS").getNumProperties(), 4);

    EXPECT_EQ (after.presetName, before.presetName);
    EXPECT_EQ (after.program, 7);
    EXPECT_EQ (after.factory, -1);
    EXPECT_EQ (after.channel.load(), 5);
    EXPECT_FALSE (after.programChange.load());
    EXPECT_TRUE (after.thru.load());
    EXPECT_EQ (after.outChannel.load(), 9);

    EXPECT_EQ (mapText (*after.midiMap), mapText (*before.midiMap));
    // Three user links, two from the controller map and one NRPN link.
    EXPECT_EQ (after.midiMap->getLinks().size(), 6u);
    EXPECT_EQ (after.midiMap->mapName, "PAD");
    EXPECT_EQ (after.midiMap->nrpnLinkCount.load(), 1);
    // The restored map is the user's file too.
    EXPECT_EQ (juce::parseXML (after.midiMap->defaultFile())->toString(),
               before.midiMap->toTree().createXml()->toString());

    // The parameters were replaced: no history, no random compare.
    EXPECT_FALSE (after.undoManager.canUndo());
    EXPECT_FALSE (after.valuesBeforeRandom.has_value());
    EXPECT_FALSE (after.comparing);

    // Saving again must give the same bytes, which also covers parts of the state that have no
    // check of their own above.
    EXPECT_EQ (save (after), block);
}

TEST_F (SavedState, BadBlocksChangeNothing)
{
    VornSarvelProcessor processor;
    changeEverything (processor);
    // An undoable edit made before the bad blocks arrive. A successful restore clears the history,
    // so canUndo shows that a rejected block never got that far.
    processor.undoManager.beginNewTransaction();
    processor.params[root]->setValueNotifyingHost (0.25f);
    const auto good = save (processor);
    const auto* goodBytes = static_cast<const char*> (good.getData());

    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
    };
    // Each block fails at a different point. Eight bytes hold the magic and the length but no
    // text; the lengths 0 and -5 are refused although valid XML follows; wrap of an empty string
    // gives a length of 1 and nothing but the closing zero.
    const Case cases[] = {
        { "empty", {} },
        { "8 bytes", juce::MemoryBlock (goodBytes, 8) },
        { "wrong magic", wrap ("<VORN_SARVEL presetName=\"X\"/>", {}, "VC1!") },
        { "zero length", wrap ("<VORN_SARVEL presetName=\"X\"/>", 0) },
        { "negative length", wrap ("<VORN_SARVEL presetName=\"X\"/>", -5) },
        { "XML that does not parse", wrap ("<VORN_SARVEL presetName=\"X\"><PARAM id=\"root\" value=") },
        { "text that is no XML", wrap ("VORN_SARVEL") },
        { "only the zero byte", wrap ("") },
    };

    // One processor takes all the blocks in turn and is compared with the same good save each
    // time, so the trace names the first block that changed something.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor.setStateInformation (c.block.getData(), (int) c.block.getSize());
        EXPECT_EQ (save (processor), good);
        EXPECT_TRUE (processor.undoManager.canUndo());
    }
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (save (processor), good);
}

TEST_F (SavedState, LengthPastTheDataUsesTheBytesPresent)
{
    VornSarvelProcessor before;
    changeEverything (before);
    auto block = save (before);
    // Word 1 is bytes 4 to 7, the length field, stored little-endian on any machine. 1 << 30 is
    // far past the end of the data yet still positive as a signed int, so it is not refused like
    // the negative length above.
    static_cast<juce::uint32*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 1 << 30);

    VornSarvelProcessor after;
    restore (after, block);
    EXPECT_EQ (stateXml (after), stateXml (before));
}

TEST_F (SavedState, AnotherRootChangesOnlyTheMidiParts)
{
    VornSarvelProcessor processor;
    processor.undoManager.beginNewTransaction();
    processor.params[spread]->setValueNotifyingHost (0.75f);
    processor.presetName = "MINE";
    processor.program = 4;
    processor.factory = 4;
    setLock (processor, "b3r", 2);
    const auto spreadBefore = processor.raw[spread]->load();

    // The values for the preset, the parameter and the lock all differ from what the processor
    // holds (lock 5 against 2, program 9 against 4), so anything wrongly taken from this root
    // shows in the checks.
    const auto block = wrap ("<OTHER presetName=\"X\" program=\"9\" factory=\"9\">"
                             "<PARAM id=\"spread\" value=\"0\"/><LOCKS b3r=\"5\"/>"
                             "<MIDI_MAP version=\"2\"><LINK channel=\"2\" cc=\"9\" param=\"root\"/></MIDI_MAP>"
                             "<MIDI_SETTINGS channel=\"3\" programChange=\"0\" thru=\"1\" outChannel=\"4\"/>"
                             "</OTHER>");
    restore (processor, block);

    EXPECT_EQ (processor.raw[spread]->load(), spreadBefore);
    EXPECT_EQ (processor.presetName, "MINE");
    EXPECT_EQ (processor.program, 4);
    EXPECT_EQ (processor.factory, 4);
    EXPECT_EQ ((int) processor.apvts.state.getChildWithName ("LOCKS")["b3r"], 2);
    // The parameters were not replaced, so the history still fits them and stays.
    EXPECT_TRUE (processor.undoManager.canUndo());

    EXPECT_EQ (processor.channel.load(), 3);
    EXPECT_FALSE (processor.programChange.load());
    EXPECT_TRUE (processor.thru.load());
    EXPECT_EQ (processor.outChannel.load(), 4);
    // Stops the test if the link is missing, since the next line indexes the list.
    ASSERT_EQ (processor.midiMap->getLinks().size(), 1u);
    EXPECT_EQ (processor.midiMap->getLinks()[0].target, (int) root);
    EXPECT_TRUE (processor.midiMap->defaultFile().existsAsFile());

    // Without MIDI_SETTINGS the settings go back to their defaults; without MIDI_MAP the map stays.
    restore (processor, wrap ("<OTHER/>"));
    EXPECT_EQ (processor.channel.load(), 0);
    EXPECT_TRUE (processor.programChange.load());
    EXPECT_FALSE (processor.thru.load());
    EXPECT_EQ (processor.outChannel.load(), 1);
    EXPECT_EQ (processor.midiMap->getLinks().size(), 1u);
}

TEST_F (SavedState, MidiSettingsAreClampedAndDefaulted)
{
    struct Case
    {
        const char* attributes; // of MIDI_SETTINGS; nullptr: no such child
        // From 0 to 16, with fractions cut off, so 12.9 gives 12. A value such as 1e12 does not
        // fit an int, so it has to be clamped before it is converted. Text that is no number reads
        // as 0.
        int channel;
        bool programChange, thru;
        // From 1 to 16: unlike the listen channel it has no 0, so "0" becomes 1.
        int outChannel;
    };
    // The processor holds channel 7, program change off, thru on and out channel 9 before each restore.
    const Case cases[] = {
        { nullptr, 0, true, false, 1 },
        { "", 0, true, false, 1 },
        { "channel=\"40\" outChannel=\"0\"", 16, true, false, 1 },
        { "channel=\"-3\" outChannel=\"99\"", 0, true, false, 16 },
        { "channel=\"12.9\" outChannel=\"2.5\"", 12, true, false, 2 },
        { "channel=\"1e12\" outChannel=\"-1e12\"", 16, true, false, 1 },
        { "channel=\"abc\" programChange=\"1\" thru=\"0\"", 0, true, false, 1 },
        { "programChange=\"0\" thru=\"1\"", 0, false, true, 1 },
        // Not a finite number: the setting keeps what it was.
        { "channel=\"nan\" programChange=\"nan\" thru=\"inf\" outChannel=\"-inf\"", 7, false, true, 9 },
        { "channel=\"1e999\" outChannel=\"1E400\"", 7, true, false, 9 },
    };

    VornSarvelProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes == nullptr ? "no child" : c.attributes);
        // Each setting starts away from its default so that the outcomes can be told apart: a
        // channel of 7 afterwards means kept, 0 means defaulted. In the last row channel overflows
        // to infinity and stays 7, while the absent programChange goes back to true.
        processor.channel = 7;
        processor.programChange = false;
        processor.thru = true;
        processor.outChannel = 9;
        // A null pointer leaves the child out altogether, while an empty string still gives a
        // MIDI_SETTINGS element without attributes. Both must lead to the defaults.
        const juce::String settings =
            c.attributes == nullptr ? juce::String() : "<MIDI_SETTINGS " + juce::String (c.attributes) + "/>";
        restore (processor, wrap ("<VORN_SARVEL>" + settings + "</VORN_SARVEL>"));
        EXPECT_EQ (processor.channel.load(), c.channel);
        EXPECT_EQ (processor.programChange.load(), c.programChange);
        EXPECT_EQ (processor.thru.load(), c.thru);
        EXPECT_EQ (processor.outChannel.load(), c.outChannel);
    }
}

TEST_F (SavedState, IdentityWithAndWithoutIndices)
{
    struct Case
    {
        const char* rootAttributes;
        const char* presetName;
        int program, factory;
    };
    // Indices that are present are taken as they stand, even 500 or -7. A missing name becomes
    // INIT. A missing factory index is looked up by name, with case mattering: "Cold Pair" gives
    // 3, "COLD PAIR" gives -1. A missing program follows the factory index, or is 0 when that is
    // negative, so "MINE" with factory 3 gives program 3.
    const Case cases[] = {
        { "presetName=\"MINE\" program=\"5\" factory=\"-1\"", "MINE", 5, -1 },
        { "presetName=\"MINE\" program=\"500\" factory=\"-7\"", "MINE", 500, -7 },
        { "presetName=\"NO SUCH PRESET\"", "NO SUCH PRESET", 0, -1 },
        { "presetName=\"Cold Pair\"", "Cold Pair", 3, 3 },
        { "presetName=\"COLD PAIR\"", "COLD PAIR", 0, -1 },
        { "presetName=\"INIT\"", "INIT", 0, 0 },
        { "presetName=\"Cold Pair\" program=\"8\"", "Cold Pair", 8, 3 },
        { "presetName=\"Cold Pair\" factory=\"-1\"", "Cold Pair", 0, -1 },
        { "presetName=\"MINE\" factory=\"3\"", "MINE", 3, 3 },
        { "program=\"2\"", "INIT", 2, 0 },
        { "", "INIT", 0, 0 },
    };

    // The expected indices rest on this preset's place in the factory list; if the list is
    // reordered, the test stops here instead of failing case by case.
    ASSERT_EQ (getFactoryPresets()[3].name, "Cold Pair");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rootAttributes);
        VornSarvelProcessor processor;
        // No case expects 11 or "BEFORE", so a value left over from before the restore cannot pass
        // for a restored one.
        processor.program = 11;
        processor.factory = 11;
        processor.presetName = "BEFORE";
        restore (processor, wrap ("<VORN_SARVEL " + juce::String (c.rootAttributes) + "/>"));
        EXPECT_EQ (processor.presetName, c.presetName);
        EXPECT_EQ (processor.program, c.program);
        EXPECT_EQ (processor.factory, c.factory);
        // The indices are the processor's; the live tree keeps only the name (and the version, when saved).
        EXPECT_FALSE (processor.apvts.state.hasProperty ("program"));
        EXPECT_FALSE (processor.apvts.state.hasProperty ("factory"));
    }
}

TEST_F (SavedState, ValuesThatAreNoFiniteNumberKeepWhatTheProcessorHolds)
{
    VornSarvelProcessor processor;
    processor.params[spread]->setValueNotifyingHost (0.3f);
    processor.params[root]->setValueNotifyingHost (0.6f);
    setLock (processor, "a2v", 0.25);
    const auto spreadBefore = processor.raw[spread]->load();
    const auto rootBefore = processor.raw[root]->load();
    const auto cutoffBefore = processor.raw[a_cutoff]->load();
    // Nothing in this test changes this parameter, so the value it holds, and must keep, is its
    // default.
    const auto fineDefault = getParamSpec (fine).defaultValue;

    // Good and bad values are mixed on purpose: glide, c3r and d4v must still be applied beside
    // the ones that are refused. 1e999 is too large for a double and reads as infinity. The
    // a_cutoff entry sits in a child that is not a PARAM, so it must not count at all.
    restore (processor, wrap ("<VORN_SARVEL>"
                              "<PARAM id=\"spread\" value=\"nan\"/><PARAM id=\"root\" value=\"-inf\"/>"
                              "<PARAM id=\"fine\" value=\"1e999\"/><PARAM id=\"glide\" value=\"0.5\"/>"
                              "<OTHER id=\"a_cutoff\" value=\"nan\"/>"
                              "<LOCKS a2v=\"NaN\" b1v=\"inf\" c3r=\"2\" d4v=\"0.5\"/>"
                              "</VORN_SARVEL>"));

    EXPECT_EQ (processor.raw[spread]->load(), spreadBefore);
    EXPECT_EQ (processor.raw[root]->load(), rootBefore);
    EXPECT_EQ (processor.raw[a_cutoff]->load(), cutoffBefore);
    EXPECT_NEAR (processor.raw[fine]->load(), fineDefault, 1e-6f);
    EXPECT_NEAR (processor.raw[glide]->load(), 0.5f, 1e-6f);
    for (int i = 0; i < numParams; ++i)
        EXPECT_TRUE (std::isfinite (processor.raw[(size_t) i]->load())) << getParamSpec (i).id;

    const auto locks = processor.apvts.state.getChildWithName ("LOCKS");
    // A refused lock value falls back to what the processor held: a2v had 0.25 and keeps it, while
    // b1v had nothing and must not appear.
    EXPECT_EQ ((double) locks["a2v"], 0.25);
    EXPECT_FALSE (locks.hasProperty ("b1v"));
    EXPECT_EQ ((int) locks["c3r"], 2);
    EXPECT_EQ ((double) locks["d4v"], 0.5);
}

TEST_F (SavedState, ParametersWithoutAChildKeepTheirValue)
{
    VornSarvelProcessor processor;
    processor.params[spread]->setValueNotifyingHost (0.3f);
    const auto spreadBefore = processor.raw[spread]->load();
    // Two kinds of gap: spread has no PARAM child and keeps its value, while glide has a child
    // without a value and gets its default.
    restore (processor, wrap ("<VORN_SARVEL presetName=\"X\"><PARAM id=\"glide\"/></VORN_SARVEL>"));
    EXPECT_EQ (processor.raw[spread]->load(), spreadBefore);
    EXPECT_NEAR (processor.raw[glide]->load(), getParamSpec (glide).defaultValue, 1e-6f);
    // Every parameter has its child again.
    EXPECT_EQ (processor.apvts.state.getNumChildren(), numParams);
    EXPECT_EQ (processor.presetName, "X");
}
