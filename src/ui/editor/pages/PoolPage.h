#pragma once

#include "ui/editor/pages/Page.h"

#include <functional>
namespace vorn::sarvel::ui
{

class PoolPage : public Page
{
public:
    explicit PoolPage (VornSarvelProcessor& p);
    ~PoolPage() override;

    // Until the pool is built: the view the editor restores from its settings and the handler it sets.
    struct PoolStandIn
    {
        enum class View : int
        {
            WATER = 0,
            ESPEJO = 1,
            SOL = 2
        };
        View view = View::ESPEJO;
        std::function<void (View)> onView;
        void repaint() {}
    } pool;

    // Opens a line on the LINE page; set by the editor.
    std::function<void (int line)> onOpenLine;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PoolPage)
};

} // namespace vorn::sarvel::ui
