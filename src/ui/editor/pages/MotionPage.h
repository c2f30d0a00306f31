#pragma once

#include "ui/editor/pages/Page.h"
#include "ui/kit/Controls.h"
#include "ui/kit/MoveView.h"

#include <array>
#include <memory>

namespace vorn::sarvel::ui
{

// The two modulators MOVE 1 and MOVE 2 with their traces, the six slots of "WHAT MOVES WHAT" (source, target,
// amount) on the page itself, and STIR: what a drag across the pool moves.
class MotionPage : public Page
{
public:
    explicit MotionPage (VornSarvelProcessor& processor);
    ~MotionPage() override;

    // One slot of the motion matrix. Its attachment goes first, then the slider, the target and the source.
    struct Slot
    {
        std::unique_ptr<Chip> source;
        std::unique_ptr<Chip> target;
        Learnable<juce::Slider> amount;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    void paint (juce::Graphics& g) override;
    void resized() override;
    // The Sections, the traces fed from the modulators, and RATE dimmed under SYNC.
    void refresh() override;

    // The matrix panel, as laid out.
    juce::Rectangle<int> matrixPanel() const noexcept { return { matrixPosition, matrixPosition + matrixSize }; }

    std::array<MoveView, 2> views;
    Section* move1 = nullptr;
    Section* move2 = nullptr;
    Section* stir = nullptr;
    std::array<Slot, 6> slots;
    juce::Point<int> matrixPosition, matrixSize;
    std::array<Knob*, 2> rates{};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MotionPage)
};

} // namespace vorn::sarvel::ui
