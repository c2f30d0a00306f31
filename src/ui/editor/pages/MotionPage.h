#pragma once

#include "ui/editor/pages/Page.h"

namespace vorn::sarvel::ui
{

class MotionPage : public Page
{
public:
    explicit MotionPage (VornSarvelProcessor& p);
    ~MotionPage() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MotionPage)
};

} // namespace vorn::sarvel::ui
