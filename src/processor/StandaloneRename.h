#pragma once

#include "processor/SafeFiles.h"

namespace vorn::sarvel
{

// The standalone host keeps its settings (window, audio and MIDI devices, the last sound) in
// ~/.config/VORN FERROLUMINE.settings; under the instrument's earlier name the same host kept them in
// ~/.config/VORN SARVEL.settings. When only the earlier file exists it is copied to the current name,
// so the device setup and the last sound carry over; the earlier file stays where it is.
//
// Returns true when it copied. Nothing is ever raised or reported: no home folder, a missing folder,
// an entry already at the current name (a folder too), an earlier entry that is not a regular file
// or a failed copy all leave things as they were (a failed copy leaves no current file).
//
// The program runs this once while it is loaded, before the host reads its settings file.
bool carryOverHostSettings() noexcept;

// The host writes its settings file its own way, which a full disk or a file-size limit can cut short.
// Run after the copy, before the host reads the file: the program's stale temporary files in ~/.config
// are removed; a settings file that reads well is kept as "VORN FERROLUMINE.settings.backup"; one that
// does not is moved to "VORN FERROLUMINE.settings.broken" and the backup put in its place
// (vorn::files::protectSettings).
files::SettingsCheck protectHostSettings() noexcept;

} // namespace vorn::sarvel
