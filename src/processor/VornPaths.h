#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

// Every folder and file the instrument reads or writes outside its own state, computed in one place.
// All of them hang from the home folder, looked up again at every call, so a test that points HOME (or
// the override) at a temporary folder moves every one of them there at once. Without a home folder
// each function gives an invalid juce::File (juce::File{}); callers then skip their file work.
namespace vorn::paths
{

// The override when one is set, else $HOME. An unset, empty or relative HOME counts as no home:
// a relative one would put the user's files under whatever folder the program was started from.
juce::File home();

// Makes every path hang from the given folder instead of $HOME; an invalid juce::File (juce::File{})
// clears the override. Meant for tests; the program itself never sets it.
void setHomeOverride (const juce::File& folder);

// The user's music folder: XDG_MUSIC_DIR from ~/.config/user-dirs.dirs when it names an existing
// folder, else ~/Music (the rule the framework follows on Linux).
juce::File musicFolder();

// The user's application support folder: ~/.config.
juce::File configFolder();

// The standalone host's settings file under the current product name, and under the earlier one.
juce::File hostSettingsFile();
juce::File earlierHostSettingsFile();

// The editor's settings: ~/.config/Pellwick/VORN SARVEL.settings.
juce::File editorSettingsFolder();
juce::File editorSettingsFile();

// Property-file options that put the editor's settings file at editorSettingsFile(): XML, saved
// 3 s after the last change. Open the file as vorn::files::SettingsFile (SafeFiles.h), which saves it
// through the safe writer.
juce::PropertiesFile::Options editorSettingsOptions();

// <music>/Pellwick, the maker's folder that holds the instrument's and the controllers' folders.
juce::File makerFolder();

// <music>/Pellwick/VORN SARVEL, its Presets folder and the user's "MIDI Map.xml".
juce::File instrumentFolder();
juce::File presetFolder();
juce::File midiMapFile();

// <music>/Pellwick/Controllers (searched for controller maps), its Products folder and the product
// description file "VORN SARVEL.json" written there for controller-map authors.
juce::File controllersFolder();
juce::File productsFolder();
juce::File productDescriptionFile();

} // namespace vorn::paths
