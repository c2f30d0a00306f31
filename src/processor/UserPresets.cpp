// User preset files: "*.vornsarvel" in the preset folder, the state tree without its MIDI parts and program
// indices, in the framework's default XML text form. The editor's SAVE key and preset menu call these.

#include "processor/StateFormat.h"
#include "processor/VornPaths.h"
#include "processor/VornSarvelProcessor.h"

#include <unordered_map>

using namespace vorn::sarvel;
using namespace vorn::state;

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

    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, juce::String ("*.") + presetExtension, juce::File::findFiles))
        files.add (entry.getFile());

    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareNatural (b.getFileName()) < 0; });
    return files;
}

juce::Result VornSarvelProcessor::saveUserPreset (const juce::File& chosen)
{
    if (chosen == juce::File())
        return juce::Result::fail ("NO FILE CHOSEN");

    const auto file = chosen.withFileExtension (presetExtension);
    const auto name = file.getFileNameWithoutExtension();

    const auto folder = file.getParentDirectory();
    if (! folder.createDirectory())
        return juce::Result::fail ("CANNOT MAKE THE FOLDER " + folder.getFullPathName());

    // The tree carries the new name before the sound takes it: a failed write leaves the sound's name alone.
    auto tree = makeStateTree();
    tree.setProperty (presetNameId, name, nullptr);
    const auto xml = tree.createXml();
    // writeTo goes through a temporary file, so a failed write leaves any earlier file whole.
    if (xml == nullptr || ! xml->writeTo (file))
        return juce::Result::fail ("CANNOT WRITE " + file.getFullPathName());

    presetName = name;
    return juce::Result::ok();
}

// SEAM (values and undo steps): loadUserPreset applies a file through setValues, clearStepLocks and
// addMaterialStep.
