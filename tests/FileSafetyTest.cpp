// Saving and loading under trouble: a file-size limit or a read-only folder while writing, odd entries
// where a file should be while reading, the leftovers of a save that was cut off, and names at the file
// system's limits.
#include "FileTrouble.h"
#include "TempHome.h"
#include "processor/SafeFiles.h"
#include "processor/VornPaths.h"
#include "processor/VornSarvelProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/file.h>

using namespace vorn::sarvel;
using namespace vorn::test;

namespace
{

// Members are built in this order and destroyed in reverse, so the processor comes up after the
// home and JUCE and goes before them. GoogleTest makes a new fixture for each TEST_F, but the rows
// of a table inside one test share it, so a row must clear up whatever could disturb the next.
class FileSafety : public ::testing::Test
{
public:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;

    // A "MIDI_MAP" tree of n controller links on channel 1, controller i to parameter i.
    static juce::ValueTree mapOf (int n)
    {
        juce::ValueTree tree ("MIDI_MAP");
        // i serves both as the controller number and as the parameter index, so n must stay within
        // the parameters getParamSpec knows.
        for (int i = 0; i < n; ++i)
        {
            juce::ValueTree link ("LINK");
            link.setProperty ("channel", 1, nullptr);
            link.setProperty ("cc", i, nullptr);
            link.setProperty ("param", getParamSpec (i).id, nullptr);
            tree.appendChild (link, nullptr);
        }
        return tree;
    }

    juce::StringArray statusLines;
    void listen()
    {
        // An assignment, so calling listen() again for the second trouble replaces the callback
        // and no line is recorded twice.
        processor.onStatus = [this] (const juce::String& s) { statusLines.add (s); };
    }
};

// One writer of the table: makes the old file, then writes new, larger content and tells whether the
// failure reached the caller or the user.
struct Writer
{
    const char* what;
    std::function<juce::File()> place;
    // Returns void because the ASSERT macros leave a function with a plain return. writeNewFailed
    // has a result to give, so it can use only the EXPECT ones.
    std::function<void (FileSafety&)> writeOld;
    std::function<bool (FileSafety&)> writeNewFailed;
};

} // namespace

TEST_F (FileSafety, AFailedWriteIsReportedKeepsTheOldBytesAndLeavesNoTemporaryFile)
{
    // Declared outside the table because the old write creates it, the new write changes that same
    // object, and the end of the test saves it once more. The lambdas hold it by reference, so it
    // has to outlive them.
    std::unique_ptr<vorn::files::SettingsFile> settings;

    const Writer writers[] = {
        { "user preset", [] { return vorn::paths::presetFolder().getChildFile ("Keep Me.vornsarvel"); },
          [] (FileSafety& t)
          { ASSERT_TRUE (t.processor.saveUserPreset (vorn::paths::presetFolder().getChildFile ("Keep Me")).wasOk()); },
          [] (FileSafety& t)
          {
              t.processor.params[spread]->setValueNotifyingHost (0.25f);
              const auto result = t.processor.saveUserPreset (vorn::paths::presetFolder().getChildFile ("Keep Me"));
              EXPECT_EQ (t.processor.presetName, "Keep Me");
              return result.failed() && result.getErrorMessage().isNotEmpty();
          } },
        { "MIDI Map file", [] { return vorn::paths::midiMapFile(); },
          [] (FileSafety& t) { t.processor.midiMap->fromTree (mapOf (3), true); },
          [] (FileSafety& t)
          {
              t.listen();
              t.processor.midiMap->fromTree (mapOf (60), true);
              // fromTree hands no result to this caller. The failed save is looked for in the
              // status lines, and runMidi has to run before they are read.
              t.processor.runMidi();
              // The links stay live, and the user is told once.
              EXPECT_EQ (t.processor.midiMap->getLinks().size(), 60u);
              const bool shown =
                  t.statusLines.size() == 1 && t.statusLines[0].startsWith ("MIDI MAP  |  NOT SAVED  |  ");
              // Emptied so that the next runMidi shows whether the failure is told a second time.
              // It also leaves the list empty for the second trouble, where the size has to be
              // exactly 1 again.
              t.statusLines.clear();
              t.processor.runMidi();
              EXPECT_TRUE (t.statusLines.isEmpty());
              return shown;
          } },
        { "product file", [] { return vorn::paths::productDescriptionFile(); },
          [] (FileSafety&)
          {
              // Text no writer would produce, 8 x 200 = 1600 characters of it, so even a partly
              // replaced product file differs from the old bytes.
              ASSERT_TRUE (vorn::paths::productDescriptionFile().replaceWithText (
                  "{ \"edited\": \"" + juce::String::repeatedString ("by hand ", 200) + "\" }"));
          },
          [] (FileSafety& t) { return t.processor.midiMap->writeProductFile().failed(); } },
        { "editor settings", [] { return vorn::paths::editorSettingsFile(); },
          [&settings] (FileSafety&)
          {
              settings = std::make_unique<vorn::files::SettingsFile> (vorn::paths::editorSettingsOptions());
              settings->setValue ("random", "60|FIELD LINES");
              ASSERT_TRUE (settings->save().wasOk());
          },
          [&settings] (FileSafety&)
          {
              // 5 x 2000 = 10000 characters, far past the 1024-byte limit. After the failure the
              // object must still count as unsaved, or the value would be lost without another
              // attempt.
              settings->setValue ("history", juce::String::repeatedString ("long ", 2000));
              return settings->save().failed() && settings->needsToBeSaved();
          } },
    };

    enum class Trouble
    {
        fileSizeLimit,
        readOnlyFolder
    };

    // Every writer goes through both troubles. State carries over from the first round to the
    // second: the processor keeps its links and parameter values, while the editor settings get a
    // new object from writeOld.
    for (const auto trouble : { Trouble::fileSizeLimit, Trouble::readOnlyFolder })
    {
        for (const auto& w : writers)
        {
            SCOPED_TRACE (std::string (w.what) +
                          (trouble == Trouble::fileSizeLimit ? ", file-size limit" : ", read-only folder"));
            const auto file = w.place();
            // Starts from no file, so the existence check below proves that writeOld made one and
            // not that an earlier round left it.
            file.deleteFile();
            w.writeOld (*this);
            ASSERT_TRUE (file.existsAsFile());
            const auto old = bytesOf (file);

            bool failed = false;
            if (trouble == Trouble::fileSizeLimit)
            {
                // The limit covers only the new write. The old file is made before it and the
                // comparisons run after the block has lifted it. The new content must exceed 1024
                // bytes, otherwise the write would simply succeed and the row would prove nothing.
                FileSizeLimit limit (1024);
                ASSERT_TRUE (limit.active);
                failed = w.writeNewFailed (*this);
            }
            else
            {
                ReadOnlyFolder readOnly (file.getParentDirectory());
                // Without this check, a folder that is still writable would make the failure
                // expected below look like a fault of the writer.
                ASSERT_TRUE (readOnly.works) << "a file could still be made in the read-only folder";
                failed = w.writeNewFailed (*this);
            }

            EXPECT_TRUE (failed);
            EXPECT_EQ (bytesOf (file), old);
            EXPECT_EQ (leftovers (file.getParentDirectory()), juce::StringArray());
        }
    }

    // Without trouble the same writes go through.
    EXPECT_TRUE (settings->save().wasOk());
    EXPECT_TRUE (processor.midiMap->saveDefault().wasOk());
}

TEST_F (FileSafety, OddEntriesInAFilesPlaceAreRefusedAtOnceAndLeftAsTheyAre)
{
    processor.presetName = "KEEP";
    const auto valuesBefore = processor.currentValues();
    // A valid map that stays beside the odd one. The search has to return exactly this file, so
    // finding nothing at all fails the row just as listing the odd entry does.
    const auto good = vorn::paths::controllersFolder().getChildFile ("Good.vornmap");
    ASSERT_TRUE (good.replaceWithText (R"({ "vornmap": 1, "controller": { "controls": [ { "id": "k", "cc": 7 } ] },
                                           "templates": [ { "assign": [ { "control": "k", "job": "MAIN 1" } ] } ] })"));

    struct Reader
    {
        const char* what;
        std::function<juce::File()> place;
        std::function<void (FileSafety&, const juce::File&)> readAndCheck;
    };
    const Reader readers[] = {
        { "user preset", [] { return vorn::paths::presetFolder().getChildFile ("Odd.vornsarvel"); },
          [valuesBefore] (FileSafety& t, const juce::File& odd)
          {
              EXPECT_FALSE (t.processor.loadUserPreset (odd));
              EXPECT_EQ (t.processor.presetName, "KEEP");
              EXPECT_EQ (t.processor.currentValues(), valuesBefore);
          } },
        { "MIDI Map file at start", [] { return vorn::paths::midiMapFile(); },
          [] (FileSafety&, const juce::File&)
          {
              // The fixture's processor has already started, so a second one is made to read the
              // map with the odd entry in place. It is also destroyed inside this lambda, so the
              // entry must survive its shutdown too.
              VornSarvelProcessor another;
              EXPECT_TRUE (another.midiMap->getLinks().empty());
          } },
        { "controller map", [] { return vorn::paths::controllersFolder().getChildFile ("Odd.vornmap"); },
          [good] (FileSafety& t, const juce::File& odd)
          {
              EXPECT_EQ (t.processor.midiMap->findControllerMaps(), std::vector<juce::File>{ good });
              const auto result = t.processor.midiMap->loadControllerMapFile (odd);
              EXPECT_FALSE (result.ok);
              EXPECT_TRUE (result.message.startsWith ("NOT A VORN MAP"));
              EXPECT_TRUE (t.processor.midiMap->mapName.isEmpty());
          } },
        { "editor settings, read by MIDI RANDOM", [] { return vorn::paths::editorSettingsFile(); },
          [] (FileSafety& t, const juce::File& odd)
          {
              juce::StringPairArray values;
              // An empty file has to be reported as a failure as well, not as a valid file without
              // values.
              EXPECT_TRUE (vorn::files::readProperties (odd, values).failed());
              t.processor.midiMap->pendingAction = 0; // MIDI RANDOM without an editor reads the file
              // Nothing is checked after this call: it has to come back before the guard's time is
              // up and leave the entry as it was.
              t.processor.runMidi();
          } },
    };

    for (const auto& r : readers)
    {
        for (const auto odd : oddEntries)
        {
            SCOPED_TRACE (std::string (r.what) + ", " + describe (odd));
            const auto file = r.place();
            ASSERT_TRUE (makeOdd (odd, file));
            // Kind and size as text: an empty file gives "32768/0", the sparse one
            // "32768/4294967296" and the link "40960/9", 9 being the length of the path it holds.
            // Replacing the link with a regular file would therefore show.
            const auto before = entryOf (file);
            {
                HangGuard guard (30);
                r.readAndCheck (*this, file);
            }
            EXPECT_EQ (entryOf (file), before);
            // Recursive because the entry may be a folder. It has to go before the next reader,
            // which could otherwise meet this odd entry as well as its own.
            file.deleteRecursively();
        }
    }
}

TEST_F (FileSafety, TheProductFileReplacesAnOddEntryButNotAFolder)
{
    const auto file = vorn::paths::productDescriptionFile();
    // The test has written nothing yet, so it relies on the product file being there once the
    // fixture is built. These bytes are what each later write must reproduce.
    const auto text = bytesOf (file);
    // bytesOf gives an empty block when a file cannot be read, and that would equal an empty
    // result further down. The size check rules this out.
    ASSERT_GT (text.getSize(), 1000u);
    for (const auto odd : oddEntries)
    {
        SCOPED_TRACE (describe (odd));
        ASSERT_TRUE (makeOdd (odd, file));
        juce::Result result = juce::Result::ok();
        {
            HangGuard guard (30);
            result = processor.midiMap->writeProductFile();
        }
        if (odd == Odd::folder)
        {
            EXPECT_TRUE (result.failed());
            EXPECT_TRUE (file.isDirectory());
        }
        else
        {
            EXPECT_TRUE (result.wasOk());
            EXPECT_EQ (bytesOf (file), text);
        }
        file.deleteRecursively();
    }
}

TEST_F (FileSafety, TheControllerMapSearchFollowsNoFolderLink)
{
    const auto folder = vorn::paths::controllersFolder();
    const auto map = folder.getChildFile ("Pads 2.vornmap");
    ASSERT_TRUE (map.replaceWithText (R"({ "vornmap": 1, "templates": [ { "product": "sarvel" } ] })"));
    // Following this link would send the search through the whole file system.
    ASSERT_TRUE (juce::File ("/").createSymbolicLink (folder.getChildFile ("everything"), false));
    ASSERT_TRUE (folder.getChildFile ("Sub").createDirectory());
    // This link closes a circle: Sub/again leads back to the folder that holds Sub. A search that
    // followed it would find the same map over and over, and the exact list below would fail even
    // if the search did end.
    ASSERT_TRUE (folder.createSymbolicLink (folder.getChildFile ("Sub/again"), false));

    HangGuard guard (30);
    EXPECT_EQ (processor.midiMap->findControllerMaps(), std::vector<juce::File>{ map });
}

TEST_F (FileSafety, AStartRemovesStaleTemporaryFilesOnlyAndNoListerShowsThem)
{
    const juce::File folders[] = { vorn::paths::presetFolder(), vorn::paths::instrumentFolder(),
                                   vorn::paths::productsFolder(), vorn::paths::editorSettingsFolder() };
    for (const auto& folder : folders)
    {
        ASSERT_TRUE (folder.createDirectory());
        // This name and the next have eight characters between ".vorn-" and ".tmp". They need not
        // be hexadecimal, as zz shows, and the file may be empty.
        ASSERT_TRUE (folder.getChildFile (".vorn-0a1b2c3d.tmp").replaceWithText ("cut off"));
        ASSERT_TRUE (folder.getChildFile (".vorn-zz000000.tmp").create());
        // Not the instrument's: other names, and a folder of its name.
        ASSERT_TRUE (folder.getChildFile ("notes.tmp").replaceWithText ("mine"));
        // Near misses that must survive: "abc" is three characters instead of eight, the next name
        // goes on after ".tmp", and the last one fits but belongs to a folder.
        ASSERT_TRUE (folder.getChildFile (".vorn-abc.tmp").replaceWithText ("mine"));
        ASSERT_TRUE (folder.getChildFile (".vorn-11111111.tmp.old").replaceWithText ("mine"));
        ASSERT_TRUE (folder.getChildFile (".vorn-22222222.tmp").createDirectory());
    }
    const auto presets = vorn::paths::presetFolder();
    ASSERT_TRUE (processor.saveUserPreset (presets.getChildFile ("Keep Me")).wasOk());

    // A save still at work in another instance holds its temporary file locked.
    const auto live = presets.getChildFile (".vorn-live0000.tmp");
    const int fd = ::open (live.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE (fd, 0);
    // A flock lock belongs to the open file description, so a second open of the file conflicts
    // with it even within this process, which lets the test stand in for another instance. The
    // descriptor must stay open until the second processor has started, since closing it drops the
    // lock.
    ASSERT_EQ (flock (fd, LOCK_EX), 0);

    // The fixture's processor started before these files were laid out, so the clearing has to
    // come from this second start.
    VornSarvelProcessor started;

    for (const auto& folder : folders)
    {
        SCOPED_TRACE (folder.getFullPathName());
        EXPECT_FALSE (folder.getChildFile (".vorn-0a1b2c3d.tmp").exists());
        EXPECT_FALSE (folder.getChildFile (".vorn-zz000000.tmp").exists());
        EXPECT_TRUE (folder.getChildFile ("notes.tmp").existsAsFile());
        EXPECT_TRUE (folder.getChildFile (".vorn-abc.tmp").existsAsFile());
        EXPECT_TRUE (folder.getChildFile (".vorn-11111111.tmp.old").existsAsFile());
        EXPECT_TRUE (folder.getChildFile (".vorn-22222222.tmp").isDirectory());
    }
    EXPECT_TRUE (live.existsAsFile());
    ::close (fd);

    // The preset folder still holds the locked file, notes.tmp and the near misses at this point,
    // so the list has to leave them out by itself.
    EXPECT_EQ (VornSarvelProcessor::getUserPresetFiles(),
               juce::Array<juce::File>{ presets.getChildFile ("Keep Me.vornsarvel") });
}

TEST_F (FileSafety, LongMultiByteNamesAreCutToFitAndSave)
{
    const juce::String cjk = juce::String::charToString ((juce::juce_wchar) 0x97F3);   // 3 bytes in UTF-8
    const juce::String face = juce::String::charToString ((juce::juce_wchar) 0x1F600); // 4 bytes
    struct Case
    {
        const char* what;
        juce::String name;
        juce::String saved; // the name it is saved and loaded under
    };
    // A file name may have 255 bytes on the usual Linux file systems, and ".vornsarvel" takes 11.
    // 81 x 3 + 11 = 254 fits, while 82 x 3 + 11 = 257 does not and is cut to 81. With the letter
    // in front, 1 + 60 x 4 + 11 = 252 fits and a 61st face would make 256. The cut falls between
    // characters, never inside one.
    const Case cases[] = {
        { "78 CJK characters", juce::String::repeatedString (cjk, 78), juce::String::repeatedString (cjk, 78) },
        { "81 CJK characters, 254 bytes with the extension", juce::String::repeatedString (cjk, 81),
          juce::String::repeatedString (cjk, 81) },
        { "82 CJK characters", juce::String::repeatedString (cjk, 82), juce::String::repeatedString (cjk, 81) },
        { "200 CJK characters", juce::String::repeatedString (cjk, 200), juce::String::repeatedString (cjk, 81) },
        { "four-byte characters after one letter", "a" + juce::String::repeatedString (face, 70),
          "a" + juce::String::repeatedString (face, 60) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Two ways to the same saved name: through getUserPresetFile, and with a path put together
        // by hand, whose name may still be too long when it reaches saveUserPreset.
        for (const auto& chosen : { VornSarvelProcessor::getUserPresetFile (c.name),
                                    vorn::paths::presetFolder().getChildFile (c.name + ".vornsarvel") })
        {
            const auto result = processor.saveUserPreset (chosen);
            ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (processor.presetName, c.saved);
            const auto file = vorn::paths::presetFolder().getChildFile (c.saved + ".vornsarvel");
            ASSERT_TRUE (file.existsAsFile());
            // Overwritten so that the check after loading sees a name set by the load, not the one
            // left by the save.
            processor.presetName = "OTHER";
            ASSERT_TRUE (processor.loadUserPreset (file));
            EXPECT_EQ (processor.presetName, c.saved);
            // Removed so that the second way has to create the file itself.
            file.deleteFile();
        }
    }
    EXPECT_EQ (leftovers (vorn::paths::presetFolder()), juce::StringArray());
}

TEST_F (FileSafety, ANameThatIsNotUtf8LoadsAndSavesWithItsWholeName)
{
    const auto mark = juce::String::charToString ((juce::juce_wchar) 0xFFFD);
    struct Case
    {
        const char* what;
        // Plain bytes in a std::string, so they reach rename and stat unchanged.
        std::string bytes; // the file's name without the extension
        juce::String name;
    };
    // Each byte that cannot be decoded becomes one mark: the lone e9 gives one, while c0 80 and
    // the cut e9 9f give two each. The byte-order mark row splits its literal because the hex
    // escape would otherwise take in the letters a and b.
    const Case cases[] = {
        { "a Latin-1 byte", "caf\xe9", "caf" + mark },
        { "an overlong zero", "a\xc0\x80z", "a" + mark + mark + "z" },
        { "a UTF-16 byte-order mark",
          "\xff\xfe"
          "ab",
          mark + mark + "ab" },
        { "a cut three-byte sequence", "x\xe9\x9f", "x" + mark + mark },
    };
    const auto folder = vorn::paths::presetFolder().getFullPathName().toStdString();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (processor.saveUserPreset (vorn::paths::presetFolder().getChildFile ("plain")).wasOk());
        const std::string raw = folder + "/" + c.bytes + ".vornsarvel";
        // The preset is saved under a plain name first, then the system call gives it the raw
        // bytes.
        ASSERT_EQ (::rename ((folder + "/plain.vornsarvel").c_str(), raw.c_str()), 0);

        const auto listed = VornSarvelProcessor::getUserPresetFiles();
        // Exactly one, because each row unlinks its file at the end. A leftover would make
        // listed[0] ambiguous.
        ASSERT_EQ (listed.size(), 1);
        EXPECT_EQ (vorn::files::nameWithoutExtension (listed[0]), c.name);
        ASSERT_TRUE (processor.loadUserPreset (listed[0]));
        EXPECT_EQ (processor.presetName, c.name);

        // Saved again over the same file, not beside it under a mangled name.
        ASSERT_TRUE (processor.saveUserPreset (listed[0]).wasOk());
        EXPECT_EQ (VornSarvelProcessor::getUserPresetFiles(), listed);
        struct stat st;
        // Asks the file system for the original bytes, since the list above could not tell a file
        // with those bytes from one whose name really contains the marks.
        EXPECT_EQ (::stat (raw.c_str(), &st), 0);
        ::unlink (raw.c_str());
    }
}
