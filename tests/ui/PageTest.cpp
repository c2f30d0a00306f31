/*
 * Checks how the base page treats its Sections: keep takes ownership and shows them as children in
 * the order given, refresh visits them in that order, and destruction runs backwards. Small
 * subclasses write each refresh and each destructor into one shared log, and the tests compare the
 * order of its entries.
 */
#include "ui/editor/pages/Page.h"

#include "TempHome.h"

#include <gtest/gtest.h>

using namespace vorn::sarvel::ui;

namespace
{

class Recorder : public Section
{
public:
    Recorder (VornSarvelProcessor& p, const juce::String& name, std::vector<juce::String>& events)
        : Section (p, name, {}, -1), log (events)
    {
    }
    // The title belongs to the Section base, which still exists while this body runs.
    ~Recorder() override { log.push_back ("gone " + title); }
    void refresh() override { log.push_back ("refresh " + title); }

    std::vector<juce::String>& log;
};

struct View : public juce::Component
{
    explicit View (std::vector<juce::String>& events) : log (events) {}
    ~View() override { log.push_back ("gone view"); }
    std::vector<juce::String>& log;
};

class RecordingPage : public Page
{
public:
    RecordingPage (VornSarvelProcessor& p, std::vector<juce::String>& events) : Page (p), view (events)
    {
        for (auto* name : { "A", "B", "C" })
            keep (std::make_unique<Recorder> (p, name, events));
        // The view lives inside the last Section, as a page's views do.
        sections.back()->addAndMakeVisible (view);
    }
    // A destructor body runs before the members go, so the view's log can still be used and "page"
    // is the first entry.
    ~RecordingPage() override { view.log.push_back ("page"); }

    std::vector<Section*>& kept() { return sections; }

    // As a member of the derived class it is destroyed before the Sections held by the base, and a
    // JUCE component leaves its parent as it goes.
    View view;
};

class PageTest : public ::testing::Test
{
protected:
    // Declared first, so JUCE is running before the processor is built and until after it is
    // destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    TempHome home;
    VornSarvelProcessor processor;
};

} // namespace

TEST_F (PageTest, AnEmptyPageRefreshesWithoutDoingAnything)
{
    Page page (processor);
    page.refresh();
    EXPECT_EQ (page.getNumChildComponents(), 0);
}

TEST_F (PageTest, KeepShowsSectionsInOrderAndRefreshFollowsIt)
{
    // Outside the block, because the page still writes to it while being destroyed.
    std::vector<juce::String> log;
    {
        RecordingPage page (processor, log);
        ASSERT_EQ (page.getNumChildComponents(), 3);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ (page.getChildComponent (i), page.kept()[(size_t) i]);
            EXPECT_TRUE (page.kept()[(size_t) i]->isVisible());
        }

        page.refresh();
        EXPECT_EQ (log, (std::vector<juce::String>{ "refresh A", "refresh B", "refresh C" }));
        log.clear();
    }
    // The page's own view goes first, then the Sections from the last kept to the first.
    EXPECT_EQ (log, (std::vector<juce::String>{ "page", "gone view", "gone C", "gone B", "gone A" }));
}

TEST_F (PageTest, KeepReturnsTheSectionItTook)
{
    Page page (processor);
    auto section = std::make_unique<Section> (processor, "SURFACE", "SURFACE", -1);
    // Taken before the move empties the pointer; it stays valid because the page then owns the
    // Section.
    auto* raw = section.get();
    EXPECT_EQ (&page.keep (std::move (section)), raw);
    EXPECT_EQ (raw->getParentComponent(), &page);
}
