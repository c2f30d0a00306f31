// Settings files: the editor's, written through the safe writer, and the standalone host's, which the
// framework writes and the program checks at every start.
#include "FileTrouble.h"
#include "TempHome.h"
#include "processor/SafeFiles.h"
#include "processor/StandaloneRename.h"
#include "processor/VornPaths.h"

#include <gtest/gtest.h>

#include <memory>

#include <sys/wait.h>

using namespace vorn::test;
using vorn::files::SettingsCheck;
using vorn::files::SettingsFile;

namespace
{

// Each test gets a fresh fixture. home is declared first, so it exists before the two settings
// paths are worked out and outlives the other members when the fixture is destroyed. Keep it ahead
// of them.
class SettingsSafety : public ::testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File editorFile = vorn::paths::editorSettingsFile();
    const juce::File hostFile = vorn::paths::hostSettingsFile();

    // A settings file of some 9 KiB as the framework writes it.
    static void writeSettings (const juce::File& file, const juce::String& tag)
    {
        file.getParentDirectory().createDirectory();
        juce::PropertiesFile settings (file, vorn::paths::editorSettingsOptions());
        settings.setValue ("tag", tag);
        // Nine characters repeated 1000 times give 9000 bytes, nearly the whole file. Half the
        // file therefore ends inside this value, and so does a copy stopped at 4 KiB.
        settings.setValue ("history", juce::String::repeatedString ("one step ", 1000));
        settings.setValue ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"out\"/>");
        ASSERT_TRUE (settings.save());
    }

    static void cutInHalf (const juce::File& file)
    {
        // The bytes are read into memory before the same file is rewritten. The cut removes the
        // closing tag, so what is left is not well-formed XML.
        const auto bytes = bytesOf (file);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize() / 2));
    }

    static juce::File besides (const juce::File& file, const char* suffix)
    {
        // The suffix goes after the full name, extension included: a file x.settings gets
        // x.settings.broken beside it.
        return file.getSiblingFile (file.getFileName() + suffix);
    }
};

} // namespace

TEST_F (SettingsSafety, TheSafeFormIsTheFrameworksOwn)
{
    const auto theirs = home.folder.getChildFile ("theirs.settings");
    const auto ours = home.folder.getChildFile ("ours.settings");
    // Taking the common base class lets one lambda fill both kinds of file with the same entries
    // in the same order, which the byte comparison further down depends on.
    auto fill = [] (juce::PropertySet& p)
    {
        p.setValue ("skin", 2);
        p.setValue ("random", "60|FIELD LINES");
        // This value is itself XML, which the framework stores as a child element instead of an
        // attribute. The text entry covers the other form, with characters that must be escaped.
        p.setValue ("window", "<WINDOW x=\"10\" y=\"20\"/>");
        p.setValue ("text", "a & b < c \"quoted\"");
    };
    {
        juce::PropertiesFile framework (theirs, vorn::paths::editorSettingsOptions());
        fill (framework);
        ASSERT_TRUE (framework.save());
        SettingsFile safe (ours, vorn::paths::editorSettingsOptions());
        fill (safe);
        ASSERT_TRUE (safe.save().wasOk());
    }
    EXPECT_EQ (bytesOf (ours), bytesOf (theirs));

    juce::StringPairArray values;
    ASSERT_TRUE (vorn::files::readProperties (ours, values).wasOk());
    // Both storage forms have to come back as the string that was set, the nested element
    // included.
    EXPECT_EQ (values["window"], "<WINDOW x=\"10\" y=\"20\"/>");
    EXPECT_EQ (values["text"], "a & b < c \"quoted\"");
}

TEST_F (SettingsSafety, SavesAfterTheDelayAtOnceOrWhenDestroyed)
{
    auto options = vorn::paths::editorSettingsOptions();
    // With a delay of 0 the change is written inside setValue, so nothing is pending afterwards
    // and the file is already there.
    options.millisecondsBeforeSaving = 0;
    {
        SettingsFile settings (options);
        settings.setValue ("skin", 1);
        EXPECT_FALSE (settings.needsToBeSaved());
        EXPECT_TRUE (editorFile.existsAsFile());
    }
    // With -1 the change stays pending. No save is called here, so the 3 read back below can only
    // have been written when the object went out of scope.
    options.millisecondsBeforeSaving = -1;
    {
        SettingsFile settings (options);
        EXPECT_EQ (settings.getIntValue ("skin"), 1);
        settings.setValue ("skin", 3);
        EXPECT_TRUE (settings.needsToBeSaved());
    }
    SettingsFile reread (options);
    EXPECT_EQ (reread.getIntValue ("skin"), 3);
}

TEST_F (SettingsSafety, ABrokenEditorSettingsFileIsKeptOnceAndTheProgramStartsWithDefaults)
{
    writeSettings (editorFile, "mine");
    cutInHalf (editorFile);
    // Taken before the settings object is built, because opening the file is what sets the broken
    // one aside.
    const auto broken = bytesOf (editorFile);

    SettingsFile settings (vorn::paths::editorSettingsOptions());
    // A file that is partly readable counts as unreadable as a whole: not even the short tag entry
    // is taken from it.
    EXPECT_FALSE (settings.containsKey ("tag"));
    EXPECT_EQ (bytesOf (besides (editorFile, ".broken")), broken);

    settings.setValue ("skin", 2);
    ASSERT_TRUE (settings.save().wasOk());
    // The second save finds a good file in place. It must not set that one aside too, or the copy
    // of the broken original would be lost.
    settings.setValue ("skin", 3);
    ASSERT_TRUE (settings.save().wasOk());
    EXPECT_EQ (bytesOf (besides (editorFile, ".broken")), broken);
    juce::StringPairArray values;
    ASSERT_TRUE (vorn::files::readProperties (editorFile, values).wasOk());
    EXPECT_EQ (values["skin"], "3");
}

TEST_F (SettingsSafety, AFileBrokenBehindTheProgramsBackIsKeptBeforeItIsReplaced)
{
    // The object is built while no file exists, and the damage is written afterwards. Loading
    // therefore cannot have noticed it, and the check has to happen at the moment of saving.
    juce::PropertiesFile plain (editorFile, vorn::paths::editorSettingsOptions());
    plain.setValue ("skin", 1);
    editorFile.getParentDirectory().createDirectory();
    ASSERT_TRUE (editorFile.replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"a\" val"));

    ASSERT_TRUE (vorn::files::saveProperties (plain).wasOk());
    // Saving this way also clears the framework's own changed flag, so the object does not count
    // as still waiting to be written.
    EXPECT_FALSE (plain.needsToBeSaved());
    EXPECT_EQ (besides (editorFile, ".broken").loadFileAsString(),
               "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"a\" val");
    juce::StringPairArray values;
    EXPECT_TRUE (vorn::files::readProperties (editorFile, values).wasOk());
}

TEST_F (SettingsSafety, TheHostsFileIsBackedUpAndRestoredWhenItDoesNotRead)
{
    // No file: nothing is made (the user may have removed it to start afresh).
    EXPECT_EQ (vorn::sarvel::protectHostSettings(), SettingsCheck::none);
    EXPECT_FALSE (hostFile.exists());

    writeSettings (hostFile, "good");
    const auto good = bytesOf (hostFile);
    EXPECT_EQ (vorn::sarvel::protectHostSettings(), SettingsCheck::good);
    EXPECT_EQ (bytesOf (besides (hostFile, ".backup")), good);

    // Cut short at the last quit: the broken file is kept, the last good one comes back.
    cutInHalf (hostFile);
    const auto broken = bytesOf (hostFile);
    // The order inside the call matters: the broken file has to be set aside before the backup is
    // copied over its place. The three comparisons below cover the restored file, the kept one and
    // the untouched backup.
    EXPECT_EQ (vorn::sarvel::protectHostSettings(), SettingsCheck::restored);
    EXPECT_EQ (bytesOf (hostFile), good);
    EXPECT_EQ (bytesOf (besides (hostFile, ".broken")), broken);
    EXPECT_EQ (bytesOf (besides (hostFile, ".backup")), good);

    // A newer good file becomes the backup.
    writeSettings (hostFile, "newer");
    EXPECT_EQ (vorn::sarvel::protectHostSettings(), SettingsCheck::good);
    EXPECT_EQ (bytesOf (besides (hostFile, ".backup")), bytesOf (hostFile));

    // Without a backup that reads, the broken file is still kept and the host starts with its defaults. A
    // file cut inside its first tag counts as broken too (the framework's parser would take it).
    ASSERT_TRUE (besides (hostFile, ".backup").replaceWithText ("<?xml version=\"1.0\"?>\r\n<PROPERTIES"));
    cutInHalf (hostFile);
    EXPECT_EQ (vorn::sarvel::protectHostSettings(), SettingsCheck::replaced);
    EXPECT_FALSE (hostFile.exists());
    EXPECT_TRUE (besides (hostFile, ".broken").existsAsFile());
}

TEST_F (SettingsSafety, OddEntriesAtTheSettingsPlacesNeverReachTheFrameworksReader)
{
    for (const auto odd : oddEntries)
    {
        SCOPED_TRACE (describe (odd));
        for (const auto& file : { editorFile, hostFile })
        {
            ASSERT_TRUE (makeOdd (odd, file));
            // Recorded before the start-up check, since afterwards the entry may have moved to the
            // .broken name.
            const auto before = entryOf (file);
            HangGuard guard (30);
            // The two files are protected at different points: the host's by a check that runs
            // ahead of the framework, the editor's by SettingsFile itself when it opens.
            if (file == hostFile)
            {
                vorn::sarvel::protectHostSettings();
            }
            else
            {
                SettingsFile settings (vorn::paths::editorSettingsOptions());
                EXPECT_EQ (settings.getAllProperties().size(), 0);
            }
            // Moved aside whole, a folder left where it is.
            if (odd == Odd::folder)
                EXPECT_TRUE (file.isDirectory());
            else
                EXPECT_EQ (entryOf (besides (file, ".broken")), before);
            // Both names are used again for the next kind of entry. A leftover .broken would
            // otherwise mix with the next result.
            file.deleteRecursively();
            besides (file, ".broken").deleteRecursively();
        }
    }
}

TEST_F (SettingsSafety, AStartRemovesTheProgramsStaleTemporaryFilesInTheSettingsFolder)
{
    const auto config = vorn::paths::configFolder();
    ASSERT_TRUE (config.createDirectory());
    // Both names end in .tmp, so the ending alone must not decide what is removed. No host
    // settings file exists here, and the cleaning has to happen all the same.
    ASSERT_TRUE (config.getChildFile (".vorn-00000000.tmp").replaceWithText ("cut off"));
    ASSERT_TRUE (config.getChildFile ("other.tmp").replaceWithText ("not ours"));
    vorn::sarvel::protectHostSettings();
    EXPECT_FALSE (config.getChildFile (".vorn-00000000.tmp").exists());
    EXPECT_TRUE (config.getChildFile ("other.tmp").existsAsFile());
}

TEST_F (SettingsSafety, AHostSettingsCopyCutShortLeavesNoTarget)
{
    const auto earlier = vorn::paths::earlierHostSettingsFile();
    writeSettings (earlier, "earlier");
    // Makes sure the 4 KiB limit used below falls well inside the copy, before it can complete.
    ASSERT_GT (earlier.getSize(), 8 * 1024);

    struct Case
    {
        const char* what;
        bool killed; // SIGXFSZ left at its default, which ends the program at the limit
    };
    for (const auto& c : { Case{ "the program killed at the file-size limit", true },
                           Case{ "a write failing at the file-size limit", false } })
    {
        SCOPED_TRACE (c.what);
        hostFile.deleteFile();
        if (c.killed)
        {
            // The limit, the signal setting and the death by signal stay in the child process, so
            // the test program carries on.
            const pid_t child = fork();
            if (child == 0)
            {
                rlimit limit{};
                getrlimit (RLIMIT_FSIZE, &limit);
                // Only the soft limit is lowered, to 4096 bytes; the hard limit is written back as
                // it was read.
                limit.rlim_cur = 4 * 1024;
                setrlimit (RLIMIT_FSIZE, &limit);
                std::signal (SIGXFSZ, SIG_DFL);
                vorn::sarvel::carryOverHostSettings();
                // Reached only if the copy was not stopped. _exit skips the exit handlers
                // inherited from the test program, and the normal exit then fails the signal check
                // in the parent.
                _exit (0);
            }
            int status = 0;
            ASSERT_EQ (waitpid (child, &status, 0), child);
            EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGXFSZ);
        }
        else
        {
            // Here the limit applies to the test process itself, so it is confined to this block
            // and the retry below runs after it has ended.
            FileSizeLimit limit (4 * 1024);
            ASSERT_TRUE (limit.active);
            EXPECT_FALSE (vorn::sarvel::carryOverHostSettings());
        }
        EXPECT_FALSE (hostFile.exists());

        // The next start tries again and clears what the cut-off copy left.
        EXPECT_TRUE (vorn::sarvel::carryOverHostSettings());
        // This call follows the copy because the list of leftovers is expected to be empty only
        // after the start-up check has run.
        EXPECT_EQ (vorn::sarvel::protectHostSettings(), SettingsCheck::good);
        EXPECT_EQ (bytesOf (hostFile), bytesOf (earlier));
        EXPECT_EQ (leftovers (hostFile.getParentDirectory()), juce::StringArray());
    }
}
