#pragma once

#include "processor/VornSarvelProcessor.h"
#include "ui/kit/Section.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace vorn::sarvel::ui
{

// The base of the editor's five pages: owns the Sections a page is built from, in the order they were kept,
// and refreshes them from the editor's tick while the page shows.
class Page : public juce::Component
{
public:
    explicit Page (VornSarvelProcessor& p);
    // The Sections go last kept first; a derived page's own views are already gone by then.
    ~Page() override;

    // Takes a Section, shows it on the page above the earlier ones and returns it.
    Section& keep (std::unique_ptr<Section> section);

    // Refreshes every kept Section in keep order.
    virtual void refresh();

protected:
    VornSarvelProcessor& processor;
    std::vector<Section*> sections;
    std::vector<std::unique_ptr<Section>> owned;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Page)
};

} // namespace vorn::sarvel::ui
