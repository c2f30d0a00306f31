/*
 * Checks where the settings, preset and MIDI files are looked for, with the home taken from the
 * environment, from an override, or absent. The music folder can be redirected by the desktop's
 * user-dirs file, and the preset paths follow it, while the settings stay under .config. The paths
 * are worked out at each call, so every test sets up its TempHome before asking for one.
 */
#include "processor/VornPaths.h"

#include "TempHome.h"

#include <gtest/gtest.h>

namespace paths = vorn::paths;

TEST (Paths, EveryFolderHangsFromHome)
{
    TempHome home;
    const auto h = home.folder.getFullPathName();

    struct Case
    {
        const char* what;
        juce::File file;
        juce::String expected; // relative to the home folder
    };
    const Case cases[] = {
        { "home", paths::home(), "" },
        { "music", paths::musicFolder(), "/Music" },
        { "config", paths::configFolder(), "/.config" },
        { "host settings", paths::hostSettingsFile(), "/.config/VORN FERROLUMINE.settings" },
        { "earlier host settings", paths::earlierHostSettingsFile(), "/.config/VORN SARVEL.settings" },
        { "editor settings folder", paths::editorSettingsFolder(), "/.config/Pellwick" },
        { "editor settings", paths::editorSettingsFile(), "/.config/Pellwick/VORN SARVEL.settings" },
        { "maker", paths::makerFolder(), "/Music/Pellwick" },
        { "instrument", paths::instrumentFolder(), "/Music/Pellwick/VORN SARVEL" },
        { "presets", paths::presetFolder(), "/Music/Pellwick/VORN SARVEL/Presets" },
        { "MIDI map", paths::midiMapFile(), "/Music/Pellwick/VORN SARVEL/MIDI Map.xml" },
        { "controllers", paths::controllersFolder(), "/Music/Pellwick/Controllers" },
        { "products", paths::productsFolder(), "/Music/Pellwick/Controllers/Products" },
        { "product description", paths::productDescriptionFile(), "/Music/Pellwick/Controllers/Products/VORN SARVEL.json" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (c.file.getFullPathName(), h + c.expected);
    }

    // Asking for paths creates nothing.
    EXPECT_EQ (home.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (Paths, EditorSettingsOptionsPointAtTheEditorSettingsFile)
{
    TempHome home;
    const auto options = paths::editorSettingsOptions();
    // PropertiesFile builds its path from several separate options, so comparing the result ties
    // them to the path function and keeps the two from drifting apart.
    EXPECT_EQ (options.getDefaultFile(), paths::editorSettingsFile());
    EXPECT_EQ (options.applicationName, "VORN SARVEL");
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    // Changes are gathered for three seconds before the file is written.
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
}

TEST (Paths, MusicFolderFollowsTheUserDirsFile)
{
    TempHome home;
    const auto dirs = home.folder.getChildFile (".config/user-dirs.dirs");
    const auto songs = home.folder.getChildFile ("Songs");
    ASSERT_TRUE (dirs.getParentDirectory().createDirectory());

    struct Case
    {
        const char* what;
        // A nullptr stands for the absolute form, which is built in the loop because the scratch
        // folder's path is known only at run time.
        const char* line;
        bool songsExists;
        juce::File expected;
    };
    // A folder that is named but missing falls back to Music, which itself need not exist: no row
    // creates it. The last row has an existing folder under another key, so only the music entry
    // may count.
    const Case cases[] = {
        { "$HOME form", "XDG_MUSIC_DIR=\"$HOME/Songs\"", true, songs },
        { "absolute form", nullptr, true, songs },
        { "named folder missing", "XDG_MUSIC_DIR=\"$HOME/Songs\"", false, home.folder.getChildFile ("Music") },
        { "other entries only", "XDG_VIDEOS_DIR=\"$HOME/Songs\"", true, home.folder.getChildFile ("Music") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The row before may have left the folder behind, which would spoil the row that needs it
        // missing.
        songs.deleteRecursively();
        if (c.songsExists)
        {
            ASSERT_TRUE (songs.createDirectory());
        }

        const juce::String line = c.line != nullptr ? juce::String (c.line)
                                                    : "  XDG_MUSIC_DIR=\"" + songs.getFullPathName() + "\"";
        // A comment and another entry come first, so the reader has to get past them to find the
        // music line.
        ASSERT_TRUE (dirs.replaceWithText ("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + line + "\n"));

        EXPECT_EQ (paths::musicFolder(), c.expected);
        EXPECT_EQ (paths::presetFolder(), c.expected.getChildFile ("Pellwick/VORN SARVEL/Presets"));
    }
}

TEST (Paths, OverrideWinsOverHomeAndClears)
{
    TempHome home;
    const auto elsewhere = home.folder.getChildFile ("elsewhere");

    // The folder is never created, so an override does not have to exist to be used.
    paths::setHomeOverride (elsewhere);
    EXPECT_EQ (paths::home(), elsewhere);
    EXPECT_EQ (paths::editorSettingsFolder(), elsewhere.getChildFile (".config/Pellwick"));
    EXPECT_EQ (paths::midiMapFile(), elsewhere.getChildFile ("Music/Pellwick/VORN SARVEL/MIDI Map.xml"));

    // An empty File removes the override. It is kept outside the test, so leaving it set would
    // redirect the tests that follow.
    paths::setHomeOverride ({});
    EXPECT_EQ (paths::home(), home.folder);
}

TEST (Paths, NoHomeGivesNoPaths)
{
    TempHome home;
    unsetenv ("HOME");

    // Without a home each path is an empty File, instead of one that starts at the root or in the
    // working folder.
    EXPECT_EQ (paths::home(), juce::File());
    EXPECT_EQ (paths::musicFolder(), juce::File());
    EXPECT_EQ (paths::configFolder(), juce::File());
    EXPECT_EQ (paths::hostSettingsFile(), juce::File());
    EXPECT_EQ (paths::midiMapFile(), juce::File());
    EXPECT_EQ (paths::productDescriptionFile(), juce::File());

    // A relative home counts as none, since the paths would otherwise depend on the folder the
    // program was started from.
    setenv ("HOME", "relative/home", 1);
    EXPECT_EQ (paths::configFolder(), juce::File());
}
