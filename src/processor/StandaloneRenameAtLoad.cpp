// Runs the host settings copy and the settings check while the program is loaded, before the host
// application object exists and reads its settings file. Only the standalone app links this file: its
// link asks for the symbol vornHostSettingsAtLoad, so the tests, tools and benchmarks (which link the same
// library) never touch the user's files.
#include "processor/StandaloneRename.h"

namespace
{
[[maybe_unused]] const bool carriedOver = vorn::sarvel::carryOverHostSettings();
[[maybe_unused]] const auto checked = vorn::sarvel::protectHostSettings();
} // namespace

extern "C" void vornHostSettingsAtLoad();
extern "C" void vornHostSettingsAtLoad() {}
