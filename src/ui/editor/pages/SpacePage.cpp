#include "ui/editor/pages/SpacePage.h"

namespace vorn::sarvel::ui
{

SpacePage::SpacePage (VornSarvelProcessor& p) : Page (p) {}

SpacePage::~SpacePage() = default;

} // namespace vorn::sarvel::ui
