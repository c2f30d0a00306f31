#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VornSarvelProcessor;

namespace vorn::sarvel::ui
{

// One line's envelope drawn from its ATTACK, DECAY, SUSTAIN and RELEASE on a logarithmic time scale, with a dot
// at the line's live envelope level. The page repaints it at every tick.
class ShapeView : public juce::Component
{
public:
    ShapeView (VornSarvelProcessor& processor, int line);
    ~ShapeView() override;

    void paint (juce::Graphics& g) override;

private:
    VornSarvelProcessor& processor;
    int line;
};

} // namespace vorn::sarvel::ui
