#include "processor/StandaloneRename.h"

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
    const fs::path earlier (earlierFile.getFullPathName().toStdString());

    // Any entry at the current name, even a folder, belongs to the host: never touch it. A status that
    // cannot be read counts as nothing there.
    std::error_code error;
    if (fs::exists (fs::symlink_status (current, error)))
        return false;

    error.clear();
    if (! fs::is_regular_file (fs::status (earlier, error)))
        return false;

    // Without options the copy never overwrites: should the current file appear in between, it fails
    // with file_exists and leaves that file alone.
    error.clear();
    if (fs::copy_file (earlier, current, fs::copy_options::none, error))
        return true;

    // A copy that failed half way (disk full, read error) would leave a truncated settings file that
    // the host would take as its own from then on; remove what this step made so the next start tries
    // again.
    if (error != std::errc::file_exists)
    {
        std::error_code ignored;
        fs::remove (current, ignored);
    }
    return false;
}

} // namespace vorn::sarvel
