#include "processor/StandaloneRename.h"

#include "processor/SafeFiles.h"
#include "processor/VornPaths.h"

#include <filesystem>
#include <system_error>

namespace vorn::sarvel
{

namespace fs = std::filesystem;

bool carryOverHostSettings() noexcept
{
    const auto currentFile = paths::hostSettingsFile();
    const auto earlierFile = paths::earlierHostSettingsFile();
    if (currentFile == juce::File() || earlierFile == juce::File())
        return false;

    const fs::path current (currentFile.getFullPathName().toStdString());

    // Any entry at the current name, even a folder, belongs to the host: never touch it. A status that
    // cannot be read counts as nothing there.
    std::error_code error;
    if (fs::exists (fs::symlink_status (current, error)))
        return false;

    // Read whole (a regular file of sane size only) and written through the safe writer, which never
    // replaces an entry that appears meanwhile: a copy that fails half way leaves no current file, so the
    // next start tries again.
    juce::MemoryBlock bytes;
    return files::readFile (earlierFile, bytes).wasOk() && files::writeNew (currentFile, bytes).wasOk();
}

files::SettingsCheck protectHostSettings() noexcept
{
    const auto folder = paths::configFolder();
    files::removeStaleTemporaries (folder);
    return files::protectSettings (paths::hostSettingsFile());
}

} // namespace vorn::sarvel
