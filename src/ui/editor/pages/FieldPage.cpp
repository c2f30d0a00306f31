#include "ui/editor/pages/FieldPage.h"

namespace vorn::sarvel::ui
{

FieldPage::FieldPage (VornSarvelProcessor& p) : Page (p) {}

FieldPage::~FieldPage() = default;

} // namespace vorn::sarvel::ui
