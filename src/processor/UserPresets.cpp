// User preset files: "*.vornsarvel" in the preset folder, the state tree without its MIDI parts and program
// indices, in the framework's default XML text form. The editor's SAVE key and preset menu call these.

#include "processor/HistoryNames.h"
#include "processor/SafeFiles.h"
#include "processor/SafeParse.h"
#include "processor/StateFormat.h"
#include "processor/VornPaths.h"
#include "processor/VornSarvelProcessor.h"

#include <unordered_map>

using namespace vorn::sarvel;
using namespace vorn::state;
using vorn::sarvel::HistoryNames;

namespace
{

// Catalogue index by id, built on first use.
int indexOfId (const juce::String& id)
{
    static const auto table = []
    {
        std::unordered_map<std::string, int> t;
        for (int i = 0; i < numParams; ++i)
            t.emplace (getParamSpec (i).id.toStdString(), i);
        return t;
    }();
    const auto found = table.find (id.toStdString());
    return found == table.end() ? -1 : found->second;
}

} // namespace

juce::File VornSarvelProcessor::getUserPresetFolder()
{
    return vorn::paths::presetFolder();
}

juce::File VornSarvelProcessor::getUserPresetFile (const juce::String& name)
{
    const auto folder = getUserPresetFolder();
    if (folder == juce::File())
        return {};

    // Separators and the like are gone. Leading dots and blanks would hide the file (or, alone, name the
    // folder itself or its parent); a leading "~" makes the framework read the name as a path from home.
    auto legal = juce::File::createLegalFileName (name).trimCharactersAtStart (". ~").trimEnd();
    legal = vorn::files::fitFileName (legal, presetExtension).trimEnd();
    if (legal.isEmpty())
        legal = "PRESET";

    const auto file = folder.getChildFile (legal + "." + presetExtension);
    return file.getParentDirectory() == folder ? file
                                               : folder.getChildFile (juce::String ("PRESET.") + presetExtension);
}

juce::Array<juce::File> VornSarvelProcessor::getUserPresetFiles()
{
    juce::Array<juce::File> files;
    const auto folder = getUserPresetFolder();
    if (folder == juce::File() || ! folder.isDirectory())
        return files;

    // Sorted by the names as they are shown (a byte that does not decode as U+FFFD), which share the extension.
    for (const auto& file : vorn::files::findFiles (folder, juce::String (".") + presetExtension, true, false))
        files.add (file);
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               {
                   return (vorn::files::nameWithoutExtension (a) + ".")
                              .compareNatural (vorn::files::nameWithoutExtension (b) + ".") < 0;
               });
    return files;
}

juce::Result VornSarvelProcessor::saveUserPreset (const juce::File& chosen)
{
    if (chosen == juce::File())
        return juce::Result::fail ("NO FILE CHOSEN");

    // The name is cut to what fits in a file name with the extension; both are worked on the path's bytes,
    // so a name that is not valid UTF-8 keeps its whole self.
    const auto file = vorn::files::withExtension (chosen, presetExtension);
    const auto name = vorn::files::nameWithoutExtension (file);

    const auto folder = file.getParentDirectory();
    if (! folder.createDirectory())
        return juce::Result::fail ("CANNOT MAKE THE FOLDER " + folder.getFullPathName());

    // The tree carries the new name before the sound takes it: a failed write leaves the sound's name alone.
    auto tree = makeStateTree();
    tree.setProperty (presetNameId, name, nullptr);
    const auto xml = tree.createXml();
    if (xml == nullptr)
        return juce::Result::fail ("CANNOT WRITE " + file.getFullPathName());
    // Every byte on the disk before the file takes its name: a failed write leaves any earlier file whole.
    if (const auto written = vorn::files::writeAtomically (file, *xml); written.failed())
        return juce::Result::fail ("CANNOT WRITE " + file.getFullPathName() + "  |  " + written.getErrorMessage());

    presetName = name;
    return juce::Result::ok();
}

bool VornSarvelProcessor::loadUserPreset (const juce::File& file)
{
    // The root's type must match exactly: the framework's tag test would also take "vorn_sarvel".
    const auto xml = vorn::safe::parseXml (file);
    if (xml == nullptr)
        return false;
    const auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.hasType (rootType))
        return false;

    // Whatever the file leaves out is the catalogue's default, not the current sound. Later children win;
    // unknown ids and values that are no finite number are skipped.
    ValueArray loaded;
    for (int i = 0; i < numParams; ++i)
        loaded[(size_t) i] = getParamSpec (i).defaultValue;

    for (const auto& child : tree)
    {
        if (! child.hasProperty (idId) || ! child.hasProperty (valueId))
            continue;
        const int index = indexOfId (child.getProperty (idId).toString());
        const auto value = readFinite (child.getProperty (valueId));
        if (index < 0 || ! value)
            continue;
        // Clamped here as the parameter's range would, and so that no double beyond a float's range is cut.
        const auto& spec = getParamSpec (index);
        loaded[(size_t) index] = (float) juce::jlimit ((double) spec.min, (double) spec.max, *value);
    }

    // The file's own "presetName" is ignored: a renamed file loads under its new name.
    const auto name = vorn::files::nameWithoutExtension (file);
    const Material before{ presetName, program, factory };

    setValues (loaded, HistoryNames::name ("PRESET  " + name));

    clearStepLocks (-1);
    const auto fileLocks = tree.getChildWithName (locksType);
    if (fileLocks.getNumProperties() > 0)
    {
        auto locks = apvts.state.getChildWithName (locksType);
        if (! locks.isValid())
        {
            locks = juce::ValueTree (locksType);
            apvts.state.appendChild (locks, nullptr);
        }
        for (int i = 0; i < fileLocks.getNumProperties(); ++i)
        {
            const auto lockName = fileLocks.getPropertyName (i);
            const auto& value = fileLocks.getProperty (lockName);
            if (readFinite (value))
                locks.setProperty (lockName, value, &undoManager);
        }
    }

    presetName = name;
    factory = -1;
    addMaterialStep (before);
    valuesBeforeRandom.reset();
    comparing = false;
    return true;
}
