#pragma once

#include "ui/editor/pages/Page.h"

namespace vorn::sarvel::ui
{

class LinePage : public Page
{
public:
    explicit LinePage (VornSarvelProcessor& p);
    ~LinePage() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinePage)
};

} // namespace vorn::sarvel::ui
