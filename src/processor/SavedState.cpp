// The processor's saved state: the parameter tree with its step locks and the preset identity, the MIDI map
// and the MIDI settings, handed to the host as one block in the framework's binary XML wrapper ("VC2!", the
// text's length, the single-line XML text, a zero byte).

#include "catalogue/FactoryPresets.h"
#include "processor/SafeParse.h"
#include "processor/StateFormat.h"
#include "processor/VornSarvelProcessor.h"

#include <algorithm>

using namespace vorn::state;

namespace
{

// A finite number from a MIDI setting, clamped and cut toward zero; fallback when absent, current when present
// but not a finite number.
int readSetting (const juce::ValueTree& settings, const juce::Identifier& id, int fallback, int current, int lo, int hi)
{
    if (! settings.hasProperty (id))
        return fallback;
    const auto d = readFinite (settings.getProperty (id));
    if (! d)
        return current;
    return (int) juce::jlimit ((double) lo, (double) hi, *d);
}

bool readSwitch (const juce::ValueTree& settings, const juce::Identifier& id, bool fallback, bool current)
{
    if (! settings.hasProperty (id))
        return fallback;
    const auto& value = settings.getProperty (id);
    if (! readFinite (value))
        return current;
    return (bool) value;
}

} // namespace

juce::ValueTree VornSarvelProcessor::makeStateTree()
{
    auto tree = apvts.copyState();
    tree.setProperty (presetNameId, presetName, nullptr);
    tree.setProperty (versionId, formatVersion, nullptr);
    return tree;
}

void VornSarvelProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto tree = makeStateTree();
    tree.appendChild (midiMap->toTree(), nullptr);

    juce::ValueTree settings (midiSettingsType);
    settings.setProperty (channelId, channel.load(), nullptr);
    settings.setProperty (programChangeId, programChange.load() ? 1 : 0, nullptr);
    settings.setProperty (thruId, thru.load() ? 1 : 0, nullptr);
    settings.setProperty (outChannelId, outChannel.load(), nullptr);
    tree.appendChild (settings, nullptr);

    tree.setProperty (programId, program, nullptr);
    tree.setProperty (factoryId, factory, nullptr);

    destData.reset();
    if (const auto xml = tree.createXml())
        copyXmlToBinary (*xml, destData);
}

void VornSarvelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Longer than 8 bytes, the magic, a length above 0, and text that parses: anything else changes nothing.
    const auto xml = vorn::safe::parseXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

    const auto mapTree = tree.getChildWithName (midiMapType);
    tree.removeChild (mapTree, nullptr);
    const auto settings = tree.getChildWithName (midiSettingsType);
    tree.removeChild (settings, nullptr);

    // Without the child every setting takes its default, whatever the root is.
    channel.store (readSetting (settings, channelId, 0, channel.load(), 0, 16));
    programChange.store (readSwitch (settings, programChangeId, true, programChange.load()));
    thru.store (readSwitch (settings, thruId, false, thru.load()));
    outChannel.store (readSetting (settings, outChannelId, 1, outChannel.load(), 1, 16));

    const bool hasFactory = tree.hasProperty (factoryId);
    const bool hasProgram = tree.hasProperty (programId);
    const int savedFactory = (int) tree.getProperty (factoryId);
    const int savedProgram = (int) tree.getProperty (programId);
    tree.removeProperty (factoryId, nullptr);
    tree.removeProperty (programId, nullptr);

    if (tree.hasType (apvts.state.getType()))
    {
        keepFiniteValues (tree);
        apvts.replaceState (tree); // also clears the undo history
        pushStepLocks();

        presetName = tree.getProperty (presetNameId, "INIT").toString();
        valuesBeforeRandom.reset();
        comparing = false;
        // Indices are taken as saved: every use of program and factory ignores one outside the preset list.
        factory = hasFactory ? savedFactory : factoryIndexOf (presetName);
        program = hasProgram ? savedProgram : std::max (factory, 0);
    }

    // Replaces both link layers and writes "MIDI Map.xml", whatever the root is.
    if (mapTree.isValid())
        midiMap->fromTree (mapTree, true);
}

void VornSarvelProcessor::keepFiniteValues (juce::ValueTree& tree) const
{
    // A parameter without a PARAM child keeps its current value: the framework would add a bare child for it
    // and so reset it to its default.
    for (const auto& live : apvts.state)
    {
        if (! live.hasType (paramType))
            continue;
        const auto id = live.getProperty (idId);
        if (tree.getChildWithProperty (idId, id).isValid())
            continue;
        if (const auto* current = apvts.getRawParameterValue (id.toString()))
        {
            juce::ValueTree child (paramType);
            child.setProperty (idId, id, nullptr);
            child.setProperty (valueId, current->load(), nullptr);
            tree.appendChild (child, nullptr);
        }
    }

    // A value that is no finite number keeps the parameter's current value. The framework takes a parameter's
    // value from any child carrying its id, whatever the child's type, so every such child is looked at.
    for (auto child : tree)
    {
        if (! child.hasProperty (idId) || ! child.hasProperty (valueId) || readFinite (child.getProperty (valueId)))
            continue;
        if (const auto* current = apvts.getRawParameterValue (child.getProperty (idId).toString()))
            child.setProperty (valueId, current->load(), nullptr);
        else
            child.removeProperty (valueId, nullptr);
    }

    // So does a step lock: its current setting stays, or the step stays unlocked.
    auto locks = tree.getChildWithName (locksType);
    if (! locks.isValid())
        return;
    const auto liveLocks = apvts.state.getChildWithName (locksType);
    for (int i = locks.getNumProperties(); --i >= 0;)
    {
        const auto name = locks.getPropertyName (i);
        if (readFinite (locks.getProperty (name)))
            continue;
        const auto& current = liveLocks.getProperty (name);
        if (readFinite (current))
            locks.setProperty (name, current, nullptr);
        else
            locks.removeProperty (name, nullptr);
    }
}

int VornSarvelProcessor::factoryIndexOf (const juce::String& name)
{
    const auto& presets = vorn::sarvel::getFactoryPresets();
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name == name) // exact, case-sensitive
            return (int) i;
    return -1;
}
