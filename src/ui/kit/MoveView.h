#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VornSarvelProcessor;

namespace vorn::sarvel::ui
{

// The last 160 values of MOVE 1 or MOVE 2 as a trace, oldest at the left. The MOVE page feeds it one value
// and repaints it at every tick while the page shows.
class MoveView : public juce::Component
{
public:
    static constexpr int length = 160;

    MoveView (VornSarvelProcessor& processor, int which);
    ~MoveView() override;

    // Stores a value -1..1 at the write position and moves on; the slot written next is the oldest.
    void push (float value) noexcept;

    void paint (juce::Graphics& g) override;

    VornSarvelProcessor& processor;
    const int which; // 0 MOVE 1, 1 MOVE 2
    std::array<float, length> history{};
    int position = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoveView)
};

} // namespace vorn::sarvel::ui
