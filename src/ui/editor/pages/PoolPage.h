#pragma once

#include "ui/editor/pages/Page.h"
#include "ui/kit/Controls.h"
#include "ui/kit/Keyboard.h"
#include "ui/kit/LineStrip.h"
#include "ui/pool/Pool.h"

#include <functional>
#include <memory>
#include <vector>

namespace vorn::sarvel::ui
{

// The first page: the pool as a large square on the left, the SURFACE panel with the six surface knobs and
// the STILL pill at the top right, the LINES panel with one strip per line below it, and keys along the bottom.
class PoolPage : public Page
{
public:
    explicit PoolPage (VornSarvelProcessor& p);
    ~PoolPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    // The Sections, then every strip (its row follows the meters); the pool runs on its own clock.
    void refresh() override;

    // Called with the line 0..5 of a strip that was clicked; the editor opens it on the LINE page.
    std::function<void (int)> onOpenLine;
    Pool pool;
    juce::Rectangle<int> poolArea; // the pool's square before NOCHE's inset; its panel is drawn over it
    Section* surfaceSection = nullptr;
    Section* linesSection = nullptr;
    std::vector<std::unique_ptr<LineStrip>> lineStrips;
    Pill stillPill;
    Keyboard keyboard;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PoolPage)
};

} // namespace vorn::sarvel::ui
