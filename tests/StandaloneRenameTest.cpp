/*
 * Runs carryOverHostSettings() against real files in a temporary home and checks both its return
 * value and what is on disk afterwards. The tests vary which of two settings files in .config
 * exist, what HOME says and whether the earlier file can be read. Together they pin one rule: the
 * earlier file is copied only while nothing has the current name, and a call that returns false
 * creates nothing. HOME and the working directory belong to the whole process, so these tests
 * cannot share it with others running in parallel.
 */
#include "processor/StandaloneRename.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <cstring>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using vorn::sarvel::carryOverHostSettings;

namespace
{

// Settings bytes with a NUL, CR LF and non-ASCII bytes in them, so a copy that is not byte for byte shows.
juce::MemoryBlock settingsBytes (const char* tag)
{
    juce::MemoryBlock block;
    // The length is counted by hand: 21 characters of XML declaration, 2 for CR LF and 12 for the
    // tag make 35, without the literal's closing NUL.
    block.append ("<?xml version=\"1.0\"?>\r\n<PROPERTIES>", 35);
    block.append (tag, std::strlen (tag));
    const char odd[] = { 0, '\r', '\n', (char) 0xc3, (char) 0xad };
    block.append (odd, sizeof (odd));
    return block;
}

juce::MemoryBlock readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    // The result can be ignored: a missing or unreadable file leaves the block empty, which never
    // equals bytes made by settingsBytes.
    file.loadFileAsData (block);
    return block;
}

// The superuser reads any file whatever its mode, through the two capabilities that override file
// permissions. This lays them down on the calling thread for the life of the object (they stay
// permitted and come back afterwards), so mode bits bind that thread as they bind any user; for other
// users it changes nothing.
class BoundByFilePermissions
{
public:
    BoundByFilePermissions()
    {
        if (syscall (SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct lowered[_LINUX_CAPABILITY_U32S_3];
        std::memcpy (lowered, saved, sizeof (saved));
        // CAP_TO_INDEX picks the 32-bit word and CAP_TO_MASK the bit in it. Only the effective set
        // is cleared; without the permitted one the destructor could not raise them again.
        lowered[CAP_TO_INDEX (CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK (CAP_DAC_OVERRIDE);
        lowered[CAP_TO_INDEX (CAP_DAC_READ_SEARCH)].effective &= ~CAP_TO_MASK (CAP_DAC_READ_SEARCH);
        ok = syscall (SYS_capset, &header, lowered) == 0;
    }

    ~BoundByFilePermissions()
    {
        if (ok)
            syscall (SYS_capset, &header, saved);
    }

    BoundByFilePermissions (const BoundByFilePermissions&) = delete;
    BoundByFilePermissions& operator= (const BoundByFilePermissions&) = delete;

    bool ok = false;

private:
    // Process id 0 means the calling thread, so the object must be destroyed on the thread that
    // made it.
    __user_cap_header_struct header{ _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[_LINUX_CAPABILITY_U32S_3]{};
};

// The home is declared first because the paths are built from it in declaration order. They are
// absolute, so they stay put when a test changes HOME or the working directory.
class HostSettingsCopy : public ::testing::Test
{
protected:
    TempHome home;
    const juce::File config = home.folder.getChildFile (".config");
    const juce::File earlier = config.getChildFile ("VORN SARVEL.settings");
    const juce::File current = config.getChildFile ("VORN FERROLUMINE.settings");

    void SetUp() override { ASSERT_TRUE (config.createDirectory()); }
};

} // namespace

TEST_F (HostSettingsCopy, CopiesOnlyWhenOnlyTheEarlierFileExists)
{
    enum Entry
    {
        none,
        file,
        folder
    };

    struct Case
    {
        const char* what;
        Entry earlierEntry, currentEntry;
        bool copies;
    };

    const Case cases[] = {
        { "only the earlier file", file, none, true },
        { "both files", file, file, false },
        { "only the current file", none, file, false },
        { "neither", none, none, false },
        { "a folder at the current name", file, folder, false },
        { "a folder at the earlier name", folder, none, false },
    };

    const auto earlierBytes = settingsBytes ("earlier");
    const auto currentBytes = settingsBytes ("current, with other content");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        earlier.deleteRecursively();
        current.deleteRecursively();

        if (c.earlierEntry == file)
            earlier.replaceWithData (earlierBytes.getData(), earlierBytes.getSize());
        if (c.earlierEntry == folder)
            earlier.createDirectory();
        if (c.currentEntry == file)
            current.replaceWithData (currentBytes.getData(), currentBytes.getSize());
        if (c.currentEntry == folder)
            current.createDirectory();
        // The writes above are not checked themselves, so this confirms the row's starting state
        // before the call.
        ASSERT_EQ (earlier.exists(), c.earlierEntry != none);
        ASSERT_EQ (current.exists(), c.currentEntry != none);

        EXPECT_EQ (carryOverHostSettings(), c.copies);

        // The earlier entry is never touched.
        if (c.earlierEntry == file)
        {
            EXPECT_EQ (readBytes (earlier), earlierBytes);
        }
        EXPECT_EQ (earlier.isDirectory(), c.earlierEntry == folder);

        if (c.copies)
        {
            EXPECT_EQ (readBytes (current), earlierBytes);
        }
        else if (c.currentEntry == file)
        {
            EXPECT_EQ (readBytes (current), currentBytes);
        }
        else if (c.currentEntry == folder)
        {
            EXPECT_TRUE (current.isDirectory());
            // An empty folder shows that no copy was placed inside it.
            EXPECT_EQ (current.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        }
        else
        {
            EXPECT_FALSE (current.exists());
        }
    }
}

TEST_F (HostSettingsCopy, ASecondStartFindsTheCopyAndLeavesItAlone)
{
    const auto first = settingsBytes ("first");
    ASSERT_TRUE (earlier.replaceWithData (first.getData(), first.getSize()));
    ASSERT_TRUE (carryOverHostSettings());

    // The host rewrites its own file, and the earlier file changes too: nothing is copied again.
    const auto hosts = settingsBytes ("written by the host");
    ASSERT_TRUE (current.replaceWithData (hosts.getData(), hosts.getSize()));
    const auto second = settingsBytes ("second");
    ASSERT_TRUE (earlier.replaceWithData (second.getData(), second.getSize()));

    // The two files differ here, so it is the presence of the current file that decides, not its
    // content.
    EXPECT_FALSE (carryOverHostSettings());
    EXPECT_EQ (readBytes (current), hosts);
}

TEST_F (HostSettingsCopy, NoHomeFolderDoesNothing)
{
    const auto bytes = settingsBytes ("earlier");
    ASSERT_TRUE (earlier.replaceWithData (bytes.getData(), bytes.getSize()));

    // An empty HOME must not be read as "the current folder": run from inside the temporary home,
    // where ".config/VORN SARVEL.settings" would be found relative to it.
    const auto startFolder = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (home.folder.setAsCurrentWorkingDirectory());

    struct Case
    {
        const char* what;
        const char* value; // nullptr: unset
    };
    const Case cases[] = { { "HOME unset", nullptr }, { "HOME empty", "" }, { "HOME relative", "." } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        if (c.value == nullptr)
            unsetenv ("HOME");
        else
            setenv ("HOME", c.value, 1);

        EXPECT_FALSE (carryOverHostSettings());
        EXPECT_FALSE (current.exists());
    }

    // Later tests must not start inside this temporary home. The loop uses only EXPECT, which does
    // not return early, so a failed row still gets here.
    startFolder.setAsCurrentWorkingDirectory();
}

TEST_F (HostSettingsCopy, AHomeWithoutSettingsFolderDoesNothing)
{
    ASSERT_TRUE (config.deleteRecursively());
    EXPECT_FALSE (carryOverHostSettings());
    EXPECT_FALSE (config.exists());
}

TEST_F (HostSettingsCopy, AnUnreadableEarlierFileLeavesNoCurrentFile)
{
    const BoundByFilePermissions bound;
    ASSERT_TRUE (bound.ok);

    const auto bytes = settingsBytes ("earlier");
    ASSERT_TRUE (earlier.replaceWithData (bytes.getData(), bytes.getSize()));
    ASSERT_EQ (chmod (earlier.getFullPathName().toRawUTF8(), 0), 0);
    // Opening the file proves that its mode really binds this thread; otherwise the result below
    // would say nothing about unreadable files.
    const int probe = open (earlier.getFullPathName().toRawUTF8(), O_RDONLY);
    if (probe >= 0)
        close (probe);
    ASSERT_EQ (probe, -1) << "the file stayed readable";

    EXPECT_FALSE (carryOverHostSettings());
    // An empty or partial file left here would count as existing at the next start and block the
    // copy, as in the "both files" row.
    EXPECT_FALSE (current.exists());
}
