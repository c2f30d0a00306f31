#include "ui/editor/pages/LinePage.h"

namespace vorn::sarvel::ui
{

LinePage::LinePage (VornSarvelProcessor& p) : Page (p) {}

LinePage::~LinePage() = default;

} // namespace vorn::sarvel::ui
