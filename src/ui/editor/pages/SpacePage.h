#pragma once

#include "ui/editor/pages/Page.h"
#include "ui/kit/EqCurve.h"

namespace vorn::sarvel::ui
{

// Everything after the lines: SUB, AIR, ECHO, SPACE, OUT with the CEILING, BREAK and the MASTER EQ with its
// draggable curve. Each panel says why it is silent, or what it is doing.
class SpacePage : public Page
{
public:
    explicit SpacePage (VornSarvelProcessor& processor);
    ~SpacePage() override;

    void resized() override;
    // The Sections, the curve, and WOW dimmed unless ECHO is on as TAPE or BUCKET.
    void refresh() override;

    EqCurve eqCurve;
    Knob* wow = nullptr;
    Section* sub = nullptr;
    Section* air = nullptr;
    Section* echo = nullptr;
    Section* space = nullptr;
    Section* out = nullptr;
    Section* breakSection = nullptr;
    Section* eq = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpacePage)
};

} // namespace vorn::sarvel::ui
