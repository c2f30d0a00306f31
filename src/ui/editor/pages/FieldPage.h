#pragma once

#include "ui/editor/pages/Page.h"

namespace vorn::sarvel::ui
{

class FieldPage : public Page
{
public:
    explicit FieldPage (VornSarvelProcessor& p);
    ~FieldPage() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FieldPage)
};

} // namespace vorn::sarvel::ui
