/*
 * Reads, writes, lists and renames files through system calls, and keeps XML settings files on top
 * of that. Content reaches the disk by one function: a locked temporary in the target's folder is
 * filled, flushed, measured and renamed to the target's name, so the target changes only at the
 * rename. The settings code checks first: a file that readProperties refuses is moved to a
 * ".broken" name before the framework opens it or a save replaces it. SettingsFile adds the
 * timing, with a timer that gathers changes into one save.
 */
#include "processor/SafeFiles.h"

#include "processor/SafeParse.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn::files
{

namespace
{

// The framework's file output stream reports an error only when a write returns -1, so a write that stores
// part of its bytes (a nearly full disk, a file-size limit) passes as a success; these calls see every
// byte. Paths go to the system as the juce::File's own bytes, untouched.

std::string rawPath (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// A juce::String holding exactly these bytes, valid UTF-8 or not (the framework copies them as they are).
juce::String fromRawBytes (const std::string& bytes)
{
    if (bytes.empty())
        return {};
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}

juce::File fileAt (const std::string& path)
{
    return juce::File::createFileWithoutCheckingPath (fromRawBytes (path));
}

juce::Result failure (int error)
{
    switch (error)
    {
        case ENOSPC:
        case EDQUOT:
            return juce::Result::fail ("DISK FULL");
        case EFBIG:
            return juce::Result::fail ("FILE TOO LARGE");
        case EACCES:
        case EPERM:
            return juce::Result::fail ("FOLDER NOT WRITABLE");
        case EROFS:
            return juce::Result::fail ("READ-ONLY DISK");
        case ENAMETOOLONG:
            return juce::Result::fail ("NAME TOO LONG");
        case ENOENT:
            return juce::Result::fail ("NO SUCH FOLDER");
        case ENOTDIR:
            return juce::Result::fail ("A FILE STANDS WHERE A FOLDER SHOULD BE");
        case EISDIR:
        case ENOTEMPTY:
            return juce::Result::fail ("A FOLDER IS IN THE WAY");
        case EEXIST:
            return juce::Result::fail ("A FILE IS IN THE WAY");
        case EIO:
            return juce::Result::fail ("DISK ERROR");
        default:
            return juce::Result::fail (juce::String (std::strerror (error)).toUpperCase());
    }
}

int closeKeepingErrno (int fd)
{
    const int saved = errno;
    const int r = ::close (fd);
    errno = saved;
    return r;
}

// temporaryName builds names from these three and isTemporaryName takes them apart again;
// leftovers named by an earlier pattern would no longer be recognised for removal.
constexpr const char* tempPrefix = ".vorn-";
constexpr const char* tempSuffix = ".tmp";
constexpr size_t tempLetters = 8;

// Unique enough with O_EXCL behind it: the clock, the process and a counter, in base 36.
std::string temporaryName()
{
    // The counter sets apart two calls in one process that read the same clock value, and the
    // process number sets apart two programs. The multiplications and the shift spread those
    // differences over the low digits, which are the ones used. Eight digits in base 36 give about
    // 2.8 million million names, so a clash is rare but possible, and write then tries again.
    static std::atomic<uint64_t> counter{ 0 };
    auto n = (uint64_t) std::chrono::steady_clock::now().time_since_epoch().count();
    n ^= ((uint64_t)::getpid() << 40) ^ (counter.fetch_add (1) * 0x9E3779B97F4A7C15ull);
    n *= 0xBF58476D1CE4E5B9ull;
    n ^= n >> 31;

    std::string name (tempPrefix);
    const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (size_t i = 0; i < tempLetters; ++i, n /= 36)
        name += digits[n % 36];
    return name + tempSuffix;
}

std::string folderOf (const std::string& path)
{
    const auto slash = path.rfind ('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string ("/") : path.substr (0, slash);
}

// A rename is a change to the folder, so the folder itself has to be flushed before the new name
// is sure to outlast a power cut. Nothing is reported: the rename has already happened, and a
// failure here does not undo it.
void syncFolder (const std::string& folder)
{
    const int fd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}

bool isContinuationByte (char c)
{
    return ((unsigned char) c & 0xC0) == 0x80;
}

// The longest file name the file systems take, in bytes.
constexpr size_t longestName = 255;

// The bytes cut to at most `limit`, at a character boundary.
std::string cutBytes (std::string bytes, size_t limit)
{
    if (bytes.size() <= limit)
        return bytes;
    // bytes[cut] is the first byte to be dropped. While it continues a character, the cut moves
    // back to that character's lead byte, which then goes too: the bytes 61 C3 A9 with a limit of
    // 2 start at A9, step back to C3 and leave 61 alone.
    size_t cut = limit;
    while (cut > 0 && isContinuationByte (bytes[cut]))
        --cut;
    bytes.resize (cut);
    return bytes;
}

const char* const propertiesTag = "PROPERTIES";
const char* const valueTag = "VALUE";
const char* const nameAttribute = "name";
const char* const valueAttribute = "val";

bool isDirectory (const juce::File& file)
{
    struct stat st;
    return ::lstat (rawPath (file).c_str(), &st) == 0 && S_ISDIR (st.st_mode);
}

bool somethingAt (const juce::File& file)
{
    struct stat st;
    return ::lstat (rawPath (file).c_str(), &st) == 0;
}

juce::File besides (const juce::File& file, const char* suffix)
{
    return fileAt (rawPath (file) + suffix);
}

} // namespace

//==================================================================================================
juce::Result readFile (const juce::File& file, juce::MemoryBlock& bytes, juce::int64 maxBytes)
{
    bytes.reset();
    if (file == juce::File())
        return juce::Result::fail ("NO FILE");

    const auto path = rawPath (file);
    struct stat st;
    if (::stat (path.c_str(), &st) != 0)
        return juce::Result::fail ("NOT FOUND");
    // Checked before opening: opening a FIFO waits for a writer, opening a device may do anything.
    if (! S_ISREG (st.st_mode))
        return juce::Result::fail ("NOT A FILE");
    if (st.st_size > maxBytes)
        return juce::Result::fail ("FILE TOO LARGE");

    // O_NONBLOCK keeps the open from waiting should a FIFO have taken the name since the check,
    // and O_NOCTTY keeps a terminal from becoming the program's controlling one.
    const int fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return juce::Result::fail ("CANNOT OPEN");
    // The entry may have changed between the two looks.
    if (::fstat (fd, &st) != 0 || ! S_ISREG (st.st_mode))
    {
        ::close (fd);
        return juce::Result::fail ("NOT A FILE");
    }

    // The size only guides the first allocation; the reading stops one byte past the cap whatever it says.
    std::string content;
    content.reserve ((size_t) juce::jlimit ((juce::int64) 0, maxBytes, (juce::int64) st.st_size) + 1);
    char chunk[65536];
    for (;;)
    {
        // The room is never zero, since content longer than maxBytes has already returned; a read
        // of zero bytes therefore means the end of the file. With a cap of 4194304, 64 full chunks
        // fill it exactly, the next read asks for one byte, and getting it means the file is too
        // large.
        const auto room =
            (size_t) juce::jmin ((juce::int64) sizeof (chunk), maxBytes + 1 - (juce::int64) content.size());
        const auto n = ::read (fd, chunk, room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            ::close (fd);
            return juce::Result::fail ("READ ERROR");
        }
        if (n == 0)
            break;
        content.append (chunk, (size_t) n);
        if ((juce::int64) content.size() > maxBytes)
        {
            ::close (fd);
            return juce::Result::fail ("FILE TOO LARGE");
        }
    }
    ::close (fd);
    bytes.replaceAll (content.data(), content.size());
    return juce::Result::ok();
}

//==================================================================================================
namespace
{

// Each step after the writing runs only while error is 0, so the first failure is the one reported
// and the rename is skipped. With replace false the rename refuses an occupied name. A numBytes of
// 0 is allowed and makes an empty file.
juce::Result write (const juce::File& target, const void* data, size_t numBytes, bool replace)
{
    if (target == juce::File())
        return juce::Result::fail ("NO FILE");

    auto path = rawPath (target);
    mode_t mode = 0;
    struct stat st;
    if (::lstat (path.c_str(), &st) == 0)
    {
        // The stat in the second test overwrites st with what the link leads to. A link to a
        // folder therefore reaches the S_ISDIR test below and is refused like the folder itself.
        if (S_ISREG (st.st_mode))
            mode = st.st_mode & 07777;
        else if (S_ISLNK (st.st_mode) && ::stat (path.c_str(), &st) == 0 && S_ISREG (st.st_mode))
        {
            // The user's link stays; its file gets the new bytes.
            if (char* real = ::realpath (path.c_str(), nullptr))
            {
                path = real;
                std::free (real);
                mode = st.st_mode & 07777;
            }
        }
        else if (S_ISDIR (st.st_mode))
            return juce::Result::fail ("A FOLDER IS IN THE WAY");
    }

    // The temporary has to be in the target's folder: a rename works only within one file system,
    // and it is the rename that swaps old content for new in a single step.
    const auto folder = folderOf (path);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
    {
        temp = folder + "/" + temporaryName();
        fd = ::open (temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            return failure (errno);
    }
    if (fd < 0)
        return failure (EEXIST);

    // Held until the temporary has its final name, so removeStaleTemporaries leaves it alone meanwhile.
    ::flock (fd, LOCK_EX | LOCK_NB);
    if (mode != 0)
        ::fchmod (fd, mode);

    int error = 0;
    const auto* bytes = static_cast<const char*> (data);
    size_t done = 0;
    while (done < numBytes)
    {
        const auto n = ::write (fd, bytes + done, juce::jmin (numBytes - done, (size_t) 1 << 20));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // A write of zero bytes sets no errno and could repeat for ever, so it counts as a
            // full disk.
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += (size_t) n;
    }

    // Flushed before the rename: in the other order a power cut could leave the target's name on a
    // file whose bytes had not reached the disk.
    if (error == 0 && ::fsync (fd) != 0)
        error = errno;
    if (error == 0 && (::fstat (fd, &st) != 0 || (size_t) st.st_size != numBytes))
        error = EIO;
    if (error == 0 && replace && ::rename (temp.c_str(), path.c_str()) != 0)
        error = errno;
    // renameat2 checks and renames in one step. A test for the name followed by a plain rename
    // would leave a moment in which another program's file could be overwritten.
    if (error == 0 && ! replace && ::renameat2 (AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0)
        error = errno;

    if (error != 0)
    {
        ::unlink (temp.c_str());
        closeKeepingErrno (fd);
        return failure (error);
    }

    ::close (fd);
    syncFolder (folder);
    return juce::Result::ok();
}

} // namespace

juce::Result writeAtomically (const juce::File& target, const void* data, size_t numBytes)
{
    return write (target, data, numBytes, true);
}

juce::Result writeNew (const juce::File& target, const juce::MemoryBlock& bytes)
{
    return write (target, bytes.getData(), bytes.getSize(), false);
}

juce::Result writeAtomically (const juce::File& target, const juce::MemoryBlock& bytes)
{
    return writeAtomically (target, bytes.getData(), bytes.getSize());
}

juce::Result writeAtomically (const juce::File& target, const juce::String& text)
{
    return writeAtomically (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::Result writeAtomically (const juce::File& target, const juce::XmlElement& xml)
{
    juce::MemoryOutputStream out;
    xml.writeTo (out, {});
    return writeAtomically (target, out.getData(), out.getDataSize());
}

//==================================================================================================
bool isTemporaryName (const juce::String& fileName)
{
    const auto name = fileName.toStdString();
    const size_t prefix = std::strlen (tempPrefix), suffix = std::strlen (tempSuffix);
    if (name.size() != prefix + tempLetters + suffix || name.compare (0, prefix, tempPrefix) != 0 ||
        name.compare (prefix + tempLetters, suffix, tempSuffix) != 0)
        return false;
    for (size_t i = prefix; i < prefix + tempLetters; ++i)
        if (! ((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'z')))
            return false;
    return true;
}

int removeStaleTemporaries (const juce::File& folder)
{
    if (folder == juce::File())
        return 0;
    const int dirFd = ::open (rawPath (folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    // From here the stream owns dirFd: closedir closes it, and it is closed by hand only where
    // fdopendir failed.
    DIR* dir = ::fdopendir (dirFd);
    if (dir == nullptr)
    {
        ::close (dirFd);
        return 0;
    }

    int removed = 0;
    while (const auto* entry = ::readdir (dir))
    {
        const std::string name (entry->d_name);
        if (! isTemporaryName (fromRawBytes (name)))
            continue;
        struct stat st;
        if (::fstatat (dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISREG (st.st_mode))
            continue;
        // flock belongs to the open file, not to the process, so this separate open meets a
        // writer's lock even when the writer runs in this same program.
        const int fd = ::openat (dirFd, name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // A writer still at work holds its lock; one that was killed holds nothing.
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat (dirFd, name.c_str(), 0) == 0)
            ++removed;
        ::close (fd);
    }
    ::closedir (dir);
    return removed;
}

// Only the entry is renamed, so this works for things that cannot be read, such as a FIFO, and a
// link is moved rather than the file it leads to. saveProperties refuses to write when the result
// is an invalid juce::File.
juce::File keepBrokenCopy (const juce::File& file)
{
    if (file == juce::File() || ! somethingAt (file))
        return {};
    const auto broken = besides (file, ".broken");
    if (::rename (rawPath (file).c_str(), rawPath (broken).c_str()) != 0)
        return {};
    syncFolder (folderOf (rawPath (file)));
    return broken;
}

//==================================================================================================
std::vector<juce::File> findFiles (const juce::File& folder, const juce::String& suffix, bool ignoreCase,
                                   bool recursive, int maxEntries)
{
    std::vector<juce::File> found;
    if (folder == juce::File())
        return found;

    const auto ending = suffix.toStdString();
    const auto endsWell = [&] (const std::string& name)
    {
        if (name.size() < ending.size())
            return false;
        for (size_t i = 0, start = name.size() - ending.size(); i < ending.size(); ++i)
        {
            char a = name[start + i], b = ending[i];
            if (ignoreCase && a >= 'A' && a <= 'Z')
                a = (char) (a - 'A' + 'a');
            if (ignoreCase && b >= 'A' && b <= 'Z')
                b = (char) (b - 'A' + 'a');
            if (a != b)
                return false;
        }
        return true;
    };

    // Counts entries over the whole walk, not per folder, and includes those that are not
    // returned. Reaching the limit gives a partial list, not an error.
    int seen = 0;
    std::vector<std::string> pending{ rawPath (folder) };
    while (! pending.empty() && seen < maxEntries)
    {
        const auto path = pending.back();
        pending.pop_back();
        DIR* dir = ::opendir (path.c_str());
        if (dir == nullptr)
            continue;
        const int dirFd = ::dirfd (dir);
        while (const auto* entry = ::readdir (dir))
        {
            const std::string name (entry->d_name);
            if (name == "." || name == "..")
                continue;
            if (++seen > maxEntries)
                break;
            struct stat st;
            if (::fstatat (dirFd, name.c_str(), &st, 0) != 0)
                continue;
            const auto child = path + (path.back() == '/' ? "" : "/") + name;
            if (S_ISDIR (st.st_mode))
            {
                // st says folder for a link to one as well. This second look, at the entry itself,
                // keeps such links off the stack; a link to a parent folder would otherwise lead
                // the walk in circles until maxEntries.
                struct stat own;
                if (recursive && ::fstatat (dirFd, name.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISDIR (own.st_mode))
                    pending.push_back (child);
            }
            else if (S_ISREG (st.st_mode) && endsWell (name))
            {
                found.push_back (fileAt (child));
            }
        }
        ::closedir (dir);
    }
    return found;
}

//==================================================================================================
juce::String nameWithoutExtension (const juce::File& file)
{
    const auto path = rawPath (file);
    const auto slash = path.rfind ('/');
    auto name = slash == std::string::npos ? path : path.substr (slash + 1);
    // The last dot counts, but not one in first place: "a.b.c" gives "a.b", while ".hidden" stays
    // whole.
    if (const auto dot = name.rfind ('.'); dot != std::string::npos && dot > 0)
        name.resize (dot);
    return vorn::safe::textFromUtf8 (name.data(), name.size());
}

juce::String fitFileName (const juce::String& name, const juce::String& extension)
{
    // The 1 is for the dot. An extension of 10 bytes leaves 255 - 1 - 10 = 244 bytes for the name,
    // and a name that fits comes back unchanged.
    const size_t room = longestName - 1 - (size_t) extension.getNumBytesAsUTF8();
    const auto bytes = name.toStdString();
    if (bytes.size() <= room)
        return name;
    return fromRawBytes (cutBytes (bytes, room));
}

juce::File withExtension (const juce::File& file, const juce::String& extension)
{
    if (file == juce::File())
        return {};
    const auto path = rawPath (file);
    const auto slash = path.rfind ('/');
    const auto folder = slash == std::string::npos ? std::string() : path.substr (0, slash + 1);
    auto name = slash == std::string::npos ? path : path.substr (slash + 1);
    if (const auto dot = name.rfind ('.'); dot != std::string::npos && dot > 0)
        name.resize (dot);
    const auto ext = extension.trimCharactersAtStart (".").toStdString();
    name = cutBytes (name, longestName - 1 - ext.size());
    return fileAt (folder + name + "." + ext);
}

//==================================================================================================
juce::Result readProperties (const juce::File& file, juce::StringPairArray& values)
{
    juce::MemoryBlock bytes;
    if (auto read = readFile (file, bytes); read.failed())
        return read;
    // The framework's own reader runs past the end of a malformed UTF-8 sequence: such a file is broken.
    if (! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()))
        return juce::Result::fail ("NOT UTF-8");
    // The framework's parser takes a text cut off inside its first tag as a whole empty element.
    const auto text = vorn::safe::textFromBytes (bytes.getData(), bytes.getSize());
    if (! text.trimEnd().endsWithChar ('>'))
        return juce::Result::fail ("NOT A SETTINGS FILE");
    const auto xml = vorn::safe::parseXml (text);
    if (xml == nullptr || ! xml->hasTagName (propertiesTag))
        return juce::Result::fail ("NOT A SETTINGS FILE");

    juce::StringPairArray read (false); // keys kept apart by case, as the framework's settings files keep them
    for (auto* e : xml->getChildWithTagNameIterator (valueTag))
    {
        // An entry without a name cannot be looked up and is dropped; for a name that comes twice,
        // the later value wins.
        const auto name = e->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;
        if (auto* child = e->getFirstChildElement())
            read.set (name, child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        else
            read.set (name, e->getStringAttribute (valueAttribute));
    }
    // Assigned at the very end, so a failure leaves the caller's values as they were.
    values = read;
    return juce::Result::ok();
}

juce::Result saveProperties (juce::PropertiesFile& properties)
{
    // Held to the end, so no other thread can change a property between the building of the
    // document and the clearing of the flag; such a change would count as saved without being in
    // the file.
    const juce::ScopedLock lock (properties.getLock());
    const auto file = properties.getFile();
    if (file == juce::File())
        return juce::Result::fail ("NO FILE");
    if (! file.getParentDirectory().createDirectory())
        return juce::Result::fail ("CANNOT MAKE THE FOLDER");

    // The framework's own XML form: a value that reads as XML is kept as an element.
    juce::XmlElement doc (propertiesTag);
    const auto& all = properties.getAllProperties();
    for (int i = 0; i < all.size(); ++i)
    {
        // The first parse only decides. Its tree may have had long exponents shortened, so the
        // text is parsed again by the framework and that tree is the one stored.
        auto* e = doc.createNewChildElement (valueTag);
        e->setAttribute (nameAttribute, all.getAllKeys()[i]);
        // Tried through the safe parser first: the framework's would hang on some texts.
        if (auto child = vorn::safe::parseXml (all.getAllValues()[i]) != nullptr
                             ? juce::parseXML (all.getAllValues()[i])
                             : nullptr)
            e->addChildElement (child.release());
        else
            e->setAttribute (valueAttribute, all.getAllValues()[i]);
    }

    // Tested before the broken-copy step, which would otherwise rename the folder away as
    // something unreadable.
    if (isDirectory (file))
        return juce::Result::fail ("A FOLDER IS IN THE WAY");
    // The tests run from left to right: with nothing there, or with a file that reads well,
    // nothing is moved. Only when an unreadable file cannot be moved aside is the save refused,
    // since writing would destroy its content.
    juce::StringPairArray ignored;
    if (somethingAt (file) && readProperties (file, ignored).failed() && keepBrokenCopy (file) == juce::File())
        return juce::Result::fail ("CANNOT KEEP THE BROKEN FILE");

    auto result = writeAtomically (file, doc);
    // After a failure the flag stays set, so a later saveIfNeeded tries again.
    if (result.wasOk())
        properties.setNeedsToBeSaved (false);
    return result;
}

//==================================================================================================
namespace
{

// Before the framework reads a settings file: anything at its place that does not read as one (a folder
// aside, which the framework cannot read either and which is the user's) is moved away.
const juce::File& moveAsideUnlessReadable (const juce::File& file)
{
    juce::StringPairArray ignored;
    if (file != juce::File() && somethingAt (file) && ! isDirectory (file) && readProperties (file, ignored).failed())
        keepBrokenCopy (file);
    return file;
}

} // namespace

SettingsFile::SettingsFile (const Options& o) : SettingsFile (o.getDefaultFile(), o) {}

// The base class's argument is worked out before its constructor runs, which puts the check ahead
// of the framework's first read. The two options are copied because save and propertyChanged need
// them later.
SettingsFile::SettingsFile (const juce::File& f, const Options& o)
    : juce::PropertiesFile (moveAsideUnlessReadable (f), o), millisecondsBeforeSaving (o.millisecondsBeforeSaving),
      doNotSave (o.doNotSave)
{
}

SettingsFile::~SettingsFile()
{
    // No delayed save may start while the object is being taken apart. With doNotSave set, or
    // after a failed write, the flag survives the next call, which is why it is cleared below.
    delay.stopTimer();
    saveIfNeeded();
    // Whatever happened, the framework's destructor must not try again its own way.
    setNeedsToBeSaved (false);
}

juce::Result SettingsFile::save()
{
    delay.stopTimer();
    if (doNotSave)
        return lastResult = juce::Result::fail ("NOT SAVED");
    return lastResult = saveProperties (*this);
}

juce::Result SettingsFile::saveIfNeeded()
{
    return needsToBeSaved() ? save() : juce::Result::ok();
}

bool SettingsFile::reload()
{
    moveAsideUnlessReadable (getFile());
    return juce::PropertiesFile::reload();
}

// Each change starts the timer afresh, so a burst of changes is written once: with a delay of 3000
// ms, changes at 0 and 2000 are saved at about 5000. The flag has to be set before saveIfNeeded,
// which does nothing without it.
void SettingsFile::propertyChanged()
{
    sendChangeMessage();
    setNeedsToBeSaved (true);
    if (millisecondsBeforeSaving > 0)
        delay.startTimer (millisecondsBeforeSaving);
    else if (millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

// save stops the timer whatever the outcome, so a failed save is not repeated at every interval;
// the flag stays set for the next change, the next call or the destructor.
void SettingsFile::Delay::timerCallback()
{
    owner.saveIfNeeded();
}

//==================================================================================================
SettingsCheck protectSettings (const juce::File& file)
{
    if (file == juce::File() || ! somethingAt (file) || isDirectory (file))
        return SettingsCheck::none;

    const auto backup = besides (file, ".backup");
    juce::StringPairArray ignored;
    if (readProperties (file, ignored).wasOk())
    {
        // A backup that cannot be read counts as different and is written. When the bytes match,
        // the disk is left alone.
        juce::MemoryBlock current, kept;
        if (readFile (file, current).wasOk() && (readFile (backup, kept).failed() || kept != current))
            writeAtomically (backup, current);
        return SettingsCheck::good;
    }

    // Moved before the restoring, because the write would replace the broken file and lose its
    // content.
    keepBrokenCopy (file);
    juce::MemoryBlock kept;
    if (readProperties (backup, ignored).wasOk() && readFile (backup, kept).wasOk() &&
        writeAtomically (file, kept).wasOk())
        return SettingsCheck::restored;
    return SettingsCheck::replaced;
}

} // namespace vorn::files
