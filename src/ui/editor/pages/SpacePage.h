#pragma once

#include "ui/editor/pages/Page.h"

namespace vorn::sarvel::ui
{

class SpacePage : public Page
{
public:
    explicit SpacePage (VornSarvelProcessor& p);
    ~SpacePage() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpacePage)
};

} // namespace vorn::sarvel::ui
