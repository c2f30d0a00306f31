#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

// Every file the instrument reads or writes goes through here. Writing never leaves a half-written file in
// place: the bytes go to a temporary file beside the target, each one accounted for, flushed to the disk
// and its size checked before the temporary takes the target's name; any shortfall (a full disk, a
// file-size limit, a folder that cannot be written) is a failure reported to the caller, and the old file
// stays byte for byte. Reading opens regular files only and never reads more than a cap, so a FIFO, a
// device, a folder or a huge file in a file's place is refused at once instead of hanging the program or
// filling its memory.
//
// Message thread, or any one thread at a time per target; never the audio thread.
namespace vorn::files
{

// The most any reader takes from one file: every file of the instrument is far smaller.
constexpr juce::int64 maxReadBytes = 4 * 1024 * 1024;

//==============================================================================================
// Reading

// The whole content of a regular file (a link to one is followed) of at most maxBytes bytes. Fails,
// leaving `bytes` empty, for a missing file, anything that is not a regular file, a file larger than
// maxBytes (at most maxBytes + 1 bytes are read, whatever its size claims) and a read error.
juce::Result readFile (const juce::File& file, juce::MemoryBlock& bytes, juce::int64 maxBytes = maxReadBytes);

//==============================================================================================
// Writing

// Replaces the target's content with the bytes. The target's folder must exist. A link is followed to the
// regular file it names, so the link stays; a link to anything else is replaced. The failure's message is
// short, in upper case, for a status line ("DISK FULL", "FILE TOO LARGE", "FOLDER NOT WRITABLE", ...).
juce::Result writeAtomically (const juce::File& target, const void* data, size_t numBytes);
juce::Result writeAtomically (const juce::File& target, const juce::MemoryBlock& bytes);
// The text's UTF-8 bytes as they stand: no byte-order mark, line ends untouched.
juce::Result writeAtomically (const juce::File& target, const juce::String& text);
// The element in the framework's default text form (declaration, two-blank indent, CR LF line ends), the
// same bytes juce::XmlElement::writeTo writes.
juce::Result writeAtomically (const juce::File& target, const juce::XmlElement& xml);

// As writeAtomically, but only where nothing stands yet: fails with "A FILE IS IN THE WAY" otherwise, also
// when another program puts one there meanwhile (the final step never replaces).
juce::Result writeNew (const juce::File& target, const juce::MemoryBlock& bytes);

// Temporary files are named ".vorn-" + 8 letters or digits + ".tmp" (18 bytes, whatever the target's name),
// a name no lister of the instrument takes. A writer killed half way leaves one behind; this removes every
// such file directly in the folder that no live writer holds (a writer keeps a lock on its temporary file
// until it is renamed). Nothing else is touched. Returns the number removed.
int removeStaleTemporaries (const juce::File& folder);
bool isTemporaryName (const juce::String& fileName);

// Moves whatever stands at the file's place (a file that did not parse, a FIFO, a folder) to the same name
// with ".broken" added, replacing an earlier broken copy; nothing is deleted. Returns the broken copy's
// place, or an invalid juce::File when there was nothing to move or the move failed.
juce::File keepBrokenCopy (const juce::File& file);

//==============================================================================================
// Listing

// The regular files (links to regular files included) directly in the folder whose names end in `suffix`
// (".vornsarvel"; ASCII case aside with ignoreCase), in no particular order. With `recursive` also those in
// every folder below that is reached without following a folder link; either way the walk looks at no more
// than maxEntries entries. Names are taken byte for byte: the framework's own directory iterator overruns a
// buffer on some names that are not valid UTF-8.
std::vector<juce::File> findFiles (const juce::File& folder, const juce::String& suffix, bool ignoreCase,
                                   bool recursive, int maxEntries = 10000);

//==============================================================================================
// Names

// The file's name without its extension, read from the path's own bytes: a name that is not valid UTF-8
// ("caf\xe9.vornsarvel") keeps every character, each byte that does not decode shown as U+FFFD.
juce::String nameWithoutExtension (const juce::File& file);

// The name cut at a character boundary so that it and "." + extension fit in 255 bytes of UTF-8, the
// longest file name the file systems take.
juce::String fitFileName (const juce::String& name, const juce::String& extension);

// The file with its extension replaced (or added), worked on the path's own bytes.
juce::File withExtension (const juce::File& file, const juce::String& extension);

//==============================================================================================
// Settings files (juce::PropertiesFile in XML form)

// The values of a settings file as juce::PropertiesFile keeps them. Fails for a file that cannot be read
// (see readFile), is not valid UTF-8, does not parse or has another root than "PROPERTIES".
juce::Result readProperties (const juce::File& file, juce::StringPairArray& values);

// Writes the properties in juce::PropertiesFile's XML form to its file through writeAtomically, making the
// folder first; on success the file no longer needs saving. Before replacing a file that does not read as
// a settings file, that file is kept once as "<name>.broken" (keepBrokenCopy).
juce::Result saveProperties (juce::PropertiesFile& properties);

// A juce::PropertiesFile that only ever saves through saveProperties: after every change (once the
// options' millisecondsBeforeSaving have passed; at once for 0; never by itself for a negative value),
// through save() and saveIfNeeded() called on this class, and when destroyed. A file that does not read
// as a settings file is moved aside to "<name>.broken" (keepBrokenCopy) before the framework opens it, so
// the program starts with the defaults and never hands the framework's reader a FIFO, a huge file or a
// file that would hang it.
//
// Call save() and saveIfNeeded() through this class: the framework's own, reached through a
// juce::PropertiesFile reference, write the unsafe way.
class SettingsFile : public juce::PropertiesFile
{
public:
    explicit SettingsFile (const Options& o);
    SettingsFile (const juce::File& f, const Options& o);
    ~SettingsFile() override;

    juce::Result save();
    juce::Result saveIfNeeded();
    // Reads the file again, after the same check as at construction.
    bool reload();

    // The result of the last save, ok before the first.
    juce::Result lastSave() const { return lastResult; }

protected:
    void propertyChanged() override;

private:
    struct Delay : juce::Timer
    {
        explicit Delay (SettingsFile& o) : owner (o) {}
        void timerCallback() override;
        SettingsFile& owner;
    };

    Delay delay{ *this };
    juce::Result lastResult = juce::Result::ok();
    int millisecondsBeforeSaving;
    bool doNotSave;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFile)
};

// What protectSettings found and did.
enum class SettingsCheck
{
    none,     // no file there
    good,     // the file reads as a settings file
    replaced, // it did not: it was moved to "<name>.broken"
    restored  // it did not: moved to "<name>.broken" and the last good copy put in its place
};

// For a settings file some other code writes the framework's way (the standalone host's): a file that reads
// as a settings file is copied to "<name>.backup" (only when the copy differs); one that does not is moved
// to "<name>.broken" and the backup, when it reads as a settings file, is written in its place. A missing
// file is left missing (the user may have removed it on purpose). Never raises, never reports.
SettingsCheck protectSettings (const juce::File& file);

} // namespace vorn::files
