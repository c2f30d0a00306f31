#include "ui/editor/pages/PoolPage.h"

namespace vorn::sarvel::ui
{

PoolPage::PoolPage (VornSarvelProcessor& p) : Page (p) {}

PoolPage::~PoolPage() = default;

} // namespace vorn::sarvel::ui
