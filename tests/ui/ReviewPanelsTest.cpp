#include "TopBarRig.h"

#include "catalogue/SarvelParts.h"

using namespace vorn::sarvel;

namespace
{

class ReviewPanels : public TopBarRig
{
protected:
    static juce::String ticked (const ui::RandomDock& dock)
    {
        juce::StringArray keys;
        for (const auto& c : dock.chips)
            if (c.button->getToggleState())
                keys.add (c.key);
        return keys.joinIntoString (" ");
    }
};

} // namespace

// The RESET panel's line keys hold a blank ("LINE B"): closing and reopening keeps them ticked.
TEST_F (ReviewPanels, ResetTicksWithBlanksSurviveClosingAndReopening)
{
    auto& e = *editor;
    e.toggleResetPanel();
    ASSERT_TRUE (e.resetPanel != nullptr);
    const auto opening = ticked (*e.resetPanel);
    e.toggleResetPanel();
    e.toggleResetPanel();
    ASSERT_TRUE (e.resetPanel != nullptr);
    EXPECT_EQ (ticked (*e.resetPanel), opening);

    e.resetPanel->pick ({ "LINE B", "ECHO", "LINE F" });
    e.toggleResetPanel();
    e.toggleResetPanel();
    EXPECT_EQ (ticked (*e.resetPanel), "LINE B LINE F ECHO");
    EXPECT_EQ (e.resetPanel->getState(), "60|LINE B LINE F ECHO");
}
