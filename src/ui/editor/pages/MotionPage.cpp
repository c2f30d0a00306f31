#include "ui/editor/pages/MotionPage.h"

namespace vorn::sarvel::ui
{

MotionPage::MotionPage (VornSarvelProcessor& p) : Page (p) {}

MotionPage::~MotionPage() = default;

} // namespace vorn::sarvel::ui
