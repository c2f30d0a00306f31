// The preset menu, SAVE and the MIDI links menu of the top bar.
#include "ui/editor/VornSarvelEditor.h"

#include "catalogue/FactoryPresets.h"

#include <juce_audio_utils/juce_audio_utils.h>
// After the audio utilities it needs. Its holder lookup is inline, so the library compiles it without the
// standalone wrapper's own sources.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <vector>

using namespace vorn::sarvel;

namespace
{

// Items of the MIDI links menu.
enum MidiItem
{
    // Disabled text lines share this id. It is not 0, because 0 is what a popup menu returns when
    // it is dismissed. Should it ever reach midiLinksResult, it matches no case there and lies
    // below the map range, so nothing happens.
    infoLine = -1,
    forgetAllItem = 1,
    omniItem = 1000, // channels 1..16 follow
    programChangeItem = 1020,
    portsItem = 1041,
    unloadItem = 2000,
    undoItem = 2001,
    folderItem = 2002,
    // Has to stay the highest id: midiLinksResult takes everything from here up as an index into
    // map.mapFiles, so a new fixed item needs a number below it.
    firstMapItem = 2010
};

// Both limits keep the menu to a workable length. With 280 maps the ids run from 2010 to 2289.
constexpr int maxLinkLines = 48, maxMapItems = 280;

// The standalone host's plug-in holder; none in a plug-in host (or in the tests).
juce::StandalonePluginHolder* standaloneHolder()
{
    // The application check comes first, so inside a host the holder is not looked up at all.
    // Callers must be ready for null.
    return juce::JUCEApplicationBase::isStandaloneApp() ? juce::StandalonePluginHolder::getInstance() : nullptr;
}

} // namespace

// Held in a std::function so it can be replaced or emptied; midiLinksResult tests it for null
// before calling. The result says whether the process was started, not whether the program then
// did its job.
std::function<bool (const juce::StringArray&)> VornSarvelEditor::launch = [] (const juce::StringArray& arguments)
{
    // One process at a time; asking the last one whether it still runs also reaps it once it has ended.
    static juce::ChildProcess process;
    process.isRunning();
    // Flags of 0 ask for neither the child's output nor its error stream, as nothing here reads
    // them.
    return process.start (arguments, 0);
};

//==============================================================================
// Presets.

juce::PopupMenu VornSarvelEditor::buildPresetMenu (const juce::Array<juce::File>& files) const
{
    const auto& presets = getFactoryPresets();
    const auto& current = processorRef.presetName;

    // Categories keep the order in which they first appear in the factory table, so submenus
    // follow the table and not the alphabet.
    juce::StringArray categories;
    for (const auto& preset : presets)
        categories.addIfNotAlreadyThere (preset.category);

    juce::PopupMenu menu;
    for (const auto& category : categories)
    {
        // INIT is a plain item with the fixed id 1, which presetMenuResult turns into factory
        // index 0. The INIT preset therefore has to stay first in the factory table.
        if (category == "INIT")
        {
            // Never ticked: loading it is a fresh start, not a sound to come back to.
            menu.addItem (1, "INIT");
            continue;
        }
        juce::PopupMenu sub;
        // The id is the position in the whole table plus one, not the position within the
        // category, so the result needs no category to be resolved: the preset at index 12 gets id
        // 13. The tick goes by name.
        for (size_t i = 0; i < presets.size(); ++i)
            if (presets[i].category == category)
                sub.addItem ((int) i + 1, presets[i].name, true, presets[i].name == current);
        menu.addSubMenu (category, sub);
    }

    // User presets take ids from 1000 in the order of the files passed in, so the factory table
    // has to stay below 1000 entries for the two ranges to remain apart.
    juce::PopupMenu mine;
    for (int k = 0; k < files.size(); ++k)
        mine.addItem (1000 + k, files.getReference (k).getFileNameWithoutExtension());
    menu.addSeparator();
    menu.addSubMenu ("MY PRESETS", mine, ! files.isEmpty());
    return menu;
}

void VornSarvelEditor::showPresetMenu()
{
    // Listed in natural order of their names (pads 2 before pads 10), not in whatever order the disk gives.
    auto files = VornSarvelProcessor::getUserPresetFiles();
    // The menu returns at once and answers later. The callback holds its own copy of the file
    // list, so an id still means the file that was shown even if the folder has changed meanwhile,
    // and the safe pointer covers an editor closed while the menu is open.
    buildPresetMenu (files).showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&presetKey).withMinimumWidth (240),
        [safe = juce::Component::SafePointer<VornSarvelEditor> (this), files] (int result)
        {
            if (safe != nullptr)
                safe->presetMenuResult (result, files);
        });
}

// Reverses the ids given in buildPresetMenu: 13 loads factory preset 12, and 1002 loads the third
// user file. A dismissed menu gives 0, which fits neither range and leaves the sound alone.
void VornSarvelEditor::presetMenuResult (int result, const juce::Array<juce::File>& files)
{
    if (result >= 1 && result < 1000)
        processorRef.loadFactoryPreset (result - 1);
    else if (result >= 1000 && result - 1000 < files.size())
        processorRef.loadUserPreset (files.getReference (result - 1000));
}

void VornSarvelEditor::savePreset()
{
    VornSarvelProcessor::getUserPresetFolder().createDirectory();
    // The chooser is a member because launchAsync returns immediately and the object must outlive
    // the open dialog. A second save replaces it.
    chooser = std::make_unique<juce::FileChooser> (
        "Save preset", VornSarvelProcessor::getUserPresetFile (processorRef.presetName), "*.vornsarvel");
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                              juce::FileBrowserComponent::warnAboutOverwriting,
                          [safe = juce::Component::SafePointer<VornSarvelEditor> (this)] (const juce::FileChooser& fc)
                          {
                              if (safe != nullptr)
                                  safe->savePresetTo (fc.getResult());
                          });
}

void VornSarvelEditor::savePresetTo (const juce::File& file)
{
    // A cancelled dialog gives an empty file, which ends here without a message.
    if (file == juce::File())
        return;
    // The sound keeps its name unless the file was written whole, and the user hears that it was not.
    if (processorRef.saveUserPreset (file).failed())
        showStatus ("SAVE  |  NOT WRITTEN  |  " + file.withFileExtension ("vornsarvel").getFileName().toUpperCase());
}

//==============================================================================
// MIDI links.

juce::PopupMenu VornSarvelEditor::buildMidiLinksMenu()
{
    auto& map = *processorRef.midiMap;
    juce::PopupMenu menu;

    menu.addSectionHeader ("Right-click any knob, switch or button > MIDI LEARN");
    // The list is taken once, so the lines, the overflow count and the state of the forget item
    // below agree with each other.
    const auto links = map.getLinks();
    for (size_t i = 0; i < links.size() && i < (size_t) maxLinkLines; ++i)
    {
        const auto& link = links[i];
        auto text = vorn::MidiMap::describeControl (link) + "   >   " + processorRef.describeMidiTarget (link.target);
        if (link.fromMap)
            text << "   (MAP)";
        menu.addItem (infoLine, text, false);
    }
    // With 50 links, 48 are listed and this line reads "... and 2 more".
    if (links.size() > (size_t) maxLinkLines)
        menu.addItem (infoLine, "... and " + juce::String ((int) links.size() - maxLinkLines) + " more", false);
    if (links.empty())
        menu.addItem (infoLine, "Nothing learned yet", false);

    // Building the menu also refreshes this list in the map object, and midiLinksResult later
    // indexes the same list. It is cut to the limit before items are made, so item i and entry i
    // correspond.
    map.mapFiles = map.findControllerMaps();
    if (map.mapFiles.size() > (size_t) maxMapItems)
        map.mapFiles.resize ((size_t) maxMapItems);

    auto header = juce::String ("CONTROLLER");
    if (map.mapName.isNotEmpty())
        header << "  |  " << map.mapName.toUpperCase();
    menu.addSectionHeader (header);
    for (size_t i = 0; i < map.mapFiles.size(); ++i)
    {
        const auto name = map.controllerMapName (map.mapFiles[i]);
        menu.addItem (firstMapItem + (int) i, name, true, name == map.mapName);
    }
    if (map.mapFiles.empty())
        menu.addItem (infoLine, "No controller maps yet (Music / Pellwick / Controllers)", false);

    // Unload and undo are greyed out when there is no map name or no valid backup to act on.
    menu.addItem (unloadItem, "NONE  -  unload the controller map", map.mapName.isNotEmpty());
    menu.addItem (undoItem, "UNDO the last MIDI map change", map.backup.isValid());
    menu.addItem (folderItem, "Show the Controllers folder");

    menu.addSeparator();
    menu.addItem (infoLine, "PROGRAM CHANGE picks a factory preset", false);
    menu.addItem (forgetAllItem, "Forget all MIDI learn", ! links.empty());

    menu.addSeparator();
    menu.addSectionHeader ("MIDI SETTINGS  (kept with the project)");
    // Channel 0 stands for omni and 1 to 16 for a single channel, so the item id is simply
    // omniItem plus the channel: channel 3 is 1003.
    const int channel = processorRef.channel.load();
    juce::PopupMenu channels;
    channels.addItem (omniItem, "OMNI  (every channel)", true, channel == 0);
    for (int c = 1; c <= 16; ++c)
        channels.addItem (omniItem + c, "CHANNEL " + juce::String (c), true, channel == c);
    menu.addSubMenu ("LISTENS ON:  " + (channel == 0 ? juce::String ("OMNI") : juce::String (channel)), channels);
    menu.addItem (programChangeItem, "PROGRAM CHANGE PICKS PRESETS", true, processorRef.programChange.load());

    if (standaloneHolder() != nullptr)
        menu.addItem (portsItem, "PORTS ...  (the standalone's audio and MIDI devices)");
    else
        menu.addItem (infoLine, "PORTS: the host's (in a DAW or any host, the host routes MIDI)", false);
    return menu;
}

void VornSarvelEditor::showMidiLinks()
{
    // A target of zero or more means a learn is waiting for a control. The key then serves as its
    // cancel button, and the menu opens on the next press.
    if (processorRef.midiMap->learnTarget.load() >= 0)
    {
        processorRef.midiMap->cancelLearn();
        showStatus ("MIDI LEARN  |  CANCELLED");
        return;
    }

    buildMidiLinksMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&midiKey),
                                        [safe = juce::Component::SafePointer<VornSarvelEditor> (this)] (int result)
                                        {
                                            if (safe != nullptr)
                                                safe->midiLinksResult (result);
                                        });
}

void VornSarvelEditor::midiLinksResult (int result)
{
    auto& map = *processorRef.midiMap;

    // The channel items form a range, so they are handled ahead of the switch. Subtracting the
    // base gives the stored value: 1000 becomes 0 for omni, 1005 becomes 5.
    if (result >= omniItem && result <= omniItem + 16)
        processorRef.channel.store (result - omniItem);
    else if (result == programChangeItem)
        processorRef.programChange.store (! processorRef.programChange.load());

    if ((result >= omniItem && result <= omniItem + 16) || result == programChangeItem)
    {
        // Both settings are read back after the change, so one status line reports the full state
        // whichever of the two was picked.
        const int channel = processorRef.channel.load();
        showStatus ("MIDI  |  CHANNEL " + (channel == 0 ? juce::String ("OMNI") : juce::String (channel)) +
                    "  |  PROGRAM CHANGE " + (processorRef.programChange.load() ? "ON" : "OFF"));
        return;
    }

    // Each case returns after its own message; other results drop through to the map range below.
    switch (result)
    {
        case portsItem:
            if (auto* holder = standaloneHolder())
                holder->showAudioSettingsDialog();
            showStatus ("MIDI  |  PORTS");
            return;

        case forgetAllItem:
            map.forgetAll();
            showStatus ("MIDI LEARN  |  ALL LINKS FORGOTTEN  |  UNDO IS IN THIS MENU");
            return;

        case unloadItem:
            map.removeControllerMap();
            showStatus ("CONTROLLER  |  NONE  |  YOUR OWN LINKS STAY  |  UNDO IS IN THE MIDI MENU");
            return;

        case undoItem:
            if (map.backup.isValid())
            {
                // One level only: the backup is spent, and UNDO waits for the next change.
                const auto tree = map.backup;
                // The local copy still refers to the saved tree, so clearing the member does not
                // lose the data about to be restored.
                map.backup = {};
                map.fromTree (tree, true);
            }
            showStatus ("MIDI  |  UNDONE  |  " +
                        (map.mapName.isNotEmpty() ? map.mapName.toUpperCase() : juce::String ("NO CONTROLLER MAP")));
            return;

        case folderItem:
        {
            // Started from an argument list: a "$(...)" in the music folder's path stays a name.
            const auto folder = vorn::MidiMap::controllersFolder();
            // The checks run left to right and stop at the first failure: no folder path, a folder
            // that cannot be created, no launcher, or a launcher that fails. Each leads to the NOT
            // OPENED message.
            const bool opened = folder != juce::File() && folder.createDirectory().wasOk() && launch != nullptr &&
                                launch ({ "xdg-open", folder.getFullPathName() });
            showStatus (opened ? "CONTROLLER  |  THE CONTROLLERS FOLDER"
                               : "CONTROLLER  |  THE CONTROLLERS FOLDER  |  NOT OPENED");
            return;
        }

        default:
            break;
    }

    if (result >= firstMapItem)
    {
        const auto i = (size_t) (result - firstMapItem);
        // The index is checked against the list as it stands now, since the list belongs to the
        // map object and not to this menu. The status shows whatever message the load returns; an
        // index out of range gives an empty status.
        if (i < map.mapFiles.size())
            showStatus ("CONTROLLER  |  " + map.loadControllerMapFile (map.mapFiles[i]).message);
        else
            showStatus ({});
    }
}
