/*
 * Builds paths as a chain: home() yields the root, configFolder() and musicFolder() hang from it,
 * and the remaining functions add one name at a time through under(). Nothing is cached except the
 * override string, which its mutex guards, so each call walks the chain again. An invalid home
 * passes down the chain as an invalid file. The functions compute paths and create no folders.
 */
#include "processor/VornPaths.h"

#include "processor/SafeFiles.h"
#include "processor/SafeParse.h"

#include <cstdlib>
#include <mutex>

namespace vorn::paths
{

namespace
{

// Function-local statics: the host settings copy asks for paths during static initialisation, when
// a namespace-scope string of this file might not be constructed yet.
std::mutex& overrideLock()
{
    static std::mutex lock;
    return lock;
}

// Touch this only while holding overrideLock(); an empty string means no override is set.
juce::String& homeOverride()
{
    static juce::String path;
    return path;
}

// Hands an invalid base on unchanged; otherwise the child name would be resolved against an empty
// path.
juce::File under (const juce::File& base, const char* child)
{
    return base == juce::File() ? juce::File() : base.getChildFile (child);
}

} // namespace

juce::File home()
{
    {
        const std::lock_guard<std::mutex> guard (overrideLock());
        if (homeOverride().isNotEmpty())
            return juce::File (homeOverride());
    }

    // The test of the first character also turns away an empty HOME, whose first character is the
    // terminator.
    const char* value = std::getenv ("HOME");
    if (value == nullptr || value[0] != '/')
        return {};
    return juce::File (juce::CharPointer_UTF8 (value));
}

void setHomeOverride (const juce::File& folder)
{
    const std::lock_guard<std::mutex> guard (overrideLock());
    // An invalid file has an empty path, so storing it makes the isNotEmpty() test in home() fail
    // and HOME counts again.
    homeOverride() = folder.getFullPathName();
}

juce::File musicFolder()
{
    const auto homeFolder = home();
    if (homeFolder == juce::File())
        return {};

    // Through the capped reader: a FIFO or a device in that place must not stop the program.
    juce::MemoryBlock bytes;
    vorn::files::readFile (homeFolder.getChildFile (".config/user-dirs.dirs"), bytes, 64 * 1024);
    const auto lines = juce::StringArray::fromLines (vorn::safe::textFromBytes (bytes.getData(), bytes.getSize()));

    for (const auto& raw : lines)
    {
        const auto line = raw.trimStart();
        if (! line.startsWith ("XDG_MUSIC_DIR"))
            continue;

        // For example XDG_MUSIC_DIR="$HOME/Music"
        const auto path = line.fromFirstOccurrenceOf ("=", false, false)
                              .trim()
                              .unquoted()
                              .replace ("$HOME", homeFolder.getFullPathName());
        // With home /home/u the example line gives /home/u/Music. The absolute test comes first
        // because juce::File expects an absolute path. A line that fails either test doesn't end
        // the search: a later one may still match.
        if (juce::File::isAbsolutePath (path) && juce::File (path).isDirectory())
            return juce::File (path);
    }

    // Returned whether or not the folder exists.
    return homeFolder.getChildFile ("Music");
}

juce::File configFolder() { return under (home(), ".config"); }

juce::File hostSettingsFile() { return under (configFolder(), "VORN FERROLUMINE.settings"); }

juce::File earlierHostSettingsFile() { return under (configFolder(), "VORN SARVEL.settings"); }

juce::File editorSettingsFolder() { return under (configFolder(), "Pellwick"); }

juce::File editorSettingsFile() { return under (editorSettingsFolder(), "VORN SARVEL.settings"); }

juce::PropertiesFile::Options editorSettingsOptions()
{
    juce::PropertiesFile::Options options;
    // Name and suffix together must spell the file name in editorSettingsFile(), so change both
    // places together.
    options.applicationName = "VORN SARVEL";
    options.filenameSuffix = "settings";
    // On Linux the framework places the file in ~/<folderName>; an absolute folder name is taken as is.
    options.folderName = editorSettingsFolder().getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 3000;
    return options;
}

// Goes through musicFolder(), so this and every path below it read user-dirs.dirs again at each
// call.
juce::File makerFolder() { return under (musicFolder(), "Pellwick"); }

juce::File instrumentFolder() { return under (makerFolder(), "VORN SARVEL"); }

juce::File presetFolder() { return under (instrumentFolder(), "Presets"); }

juce::File midiMapFile() { return under (instrumentFolder(), "MIDI Map.xml"); }

juce::File controllersFolder() { return under (makerFolder(), "Controllers"); }

juce::File productsFolder() { return under (controllersFolder(), "Products"); }

juce::File productDescriptionFile() { return under (productsFolder(), "VORN SARVEL.json"); }

} // namespace vorn::paths
