#pragma once

#include "processor/VornSarvelProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn::sarvel::ui
{

// A titled panel of a page. For now only what a page needs to keep and refresh one.
class Section : public juce::Component
{
public:
    Section (VornSarvelProcessor& p, const juce::String& sectionTitle, const juce::String& sectionResetPart,
             int sectionOnIndex)
        : processor (p), title (sectionTitle), resetPart (sectionResetPart), onIndex (sectionOnIndex)
    {
    }

    ~Section() override = default;

    // Brings the texts and notes up to date; called on the visible page at every editor tick.
    virtual void refresh() {}

    VornSarvelProcessor& processor;
    const juce::String title;
    const juce::String resetPart;
    const int onIndex;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Section)
};

} // namespace vorn::sarvel::ui
