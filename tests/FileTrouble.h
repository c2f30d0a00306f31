#pragma once

// Trouble a file writer or reader meets on a user's machine, made on purpose for the file tests: a
// file-size limit, a folder that cannot be written (also for the superuser), odd entries where a file
// should be, and a guard that ends a test which hangs.

#include "processor/SafeFiles.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vorn::test
{

// Files larger than `bytes` cannot be written while it lives; SIGXFSZ is ignored, so a write past the
// limit stores what fits and then fails, as on a nearly full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &saved);
        previous = std::signal (SIGXFSZ, SIG_IGN);
        rlimit lowered = saved;
        lowered.rlim_cur = bytes;
        active = setrlimit (RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previous);
    }
    bool active = false;

private:
    rlimit saved{};
    void (*previous) (int) = SIG_DFL;
};

// While it lives, file permissions bind the calling thread as anyone else, the superuser included: the
// thread drops the capabilities that let it read and write anywhere (capabilities belong to a thread).
class NoPermissionOverride
{
public:
    NoPermissionOverride()
    {
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;
        if (syscall (SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct lowered[2];
        std::memcpy (lowered, saved, sizeof (saved));
        for (const int cap : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER })
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        dropped = syscall (SYS_capset, &header, lowered) == 0;
    }
    ~NoPermissionOverride()
    {
        if (dropped)
            syscall (SYS_capset, &header, saved);
    }

private:
    __user_cap_header_struct header{};
    __user_cap_data_struct saved[2]{};
    bool dropped = false;

    JUCE_DECLARE_NON_COPYABLE (NoPermissionOverride)
};

// Makes the folder read-only for the calling thread, the superuser included. `works` tells whether a file
// really cannot be made in it.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder (const juce::File& f) : folder (f)
    {
        chmod (folder.getFullPathName().toRawUTF8(), 0555);
        const auto probe = folder.getChildFile ("probe").getFullPathName();
        const int fd = ::open (probe.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        works = fd < 0;
        if (fd >= 0)
        {
            ::close (fd);
            ::unlink (probe.toRawUTF8());
        }
    }
    ~ReadOnlyFolder() { chmod (folder.getFullPathName().toRawUTF8(), 0755); }
    bool works = false;

private:
    NoPermissionOverride noOverride;
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ReadOnlyFolder)
};

// Ends the whole test binary (a failure) when the scope has not been left after `seconds`: a reader that
// blocks on a FIFO would otherwise wait for ever. A guard against hanging, not a measure of speed.
class HangGuard
{
public:
    explicit HangGuard (unsigned seconds) { alarm (seconds); }
    ~HangGuard() { alarm (0); }
};

enum class Odd
{
    fifo,
    linkToDevZero,
    folder,
    sparse4GiB,
    empty
};

inline const char* describe (Odd odd)
{
    switch (odd)
    {
        case Odd::fifo:
            return "a FIFO";
        case Odd::linkToDevZero:
            return "a link to /dev/zero";
        case Odd::folder:
            return "a folder";
        case Odd::sparse4GiB:
            return "a sparse 4 GiB file";
        case Odd::empty:
            return "an empty file";
    }
    return "";
}

inline constexpr Odd oddEntries[] = { Odd::fifo, Odd::linkToDevZero, Odd::folder, Odd::sparse4GiB, Odd::empty };

// Puts the odd entry at the file's place (whose folder is made); true when it stands there.
inline bool makeOdd (Odd odd, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteRecursively();
    const auto path = file.getFullPathName().toStdString();
    switch (odd)
    {
        case Odd::fifo:
            return mkfifo (path.c_str(), 0644) == 0;
        case Odd::linkToDevZero:
            return symlink ("/dev/zero", path.c_str()) == 0;
        case Odd::folder:
            return file.createDirectory().wasOk();
        case Odd::sparse4GiB:
        {
            const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const bool ok = fd >= 0 && ftruncate (fd, (off_t) 4 << 30) == 0;
            if (fd >= 0)
                ::close (fd);
            return ok;
        }
        case Odd::empty:
            return file.create().wasOk();
    }
    return false;
}

// The kind and size of what stands at a place, links not followed: what "nothing changed" compares.
inline std::string entryOf (const juce::File& file)
{
    struct stat st;
    if (lstat (file.getFullPathName().toRawUTF8(), &st) != 0)
        return "nothing";
    return std::to_string (st.st_mode & S_IFMT) + "/" + std::to_string (S_ISDIR (st.st_mode) ? 0 : st.st_size);
}

// The names in the folder that a writer of the instrument may leave behind when it is cut off: its own
// temporary files and the framework's ("<name>_temp<hex>.<ext>").
inline juce::StringArray leftovers (const juce::File& folder)
{
    juce::StringArray found;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto name = entry.getFile().getFileName();
        if (vorn::files::isTemporaryName (name) || name.contains ("_temp"))
            found.add (name);
    }
    return found;
}

inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

} // namespace vorn::test
