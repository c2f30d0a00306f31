#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VornSarvelProcessor;

namespace vorn::sarvel
{
struct Palette;
}

namespace vorn::sarvel::ui
{

// "THE FIELD": the RATIO SET as marks on a logarithmic axis from 16 Hz to 20 kHz over the ROOT as it sounds
// now, with the SUB and the lit lines placed at their frequencies. The FIELD page repaints it at every tick.
class Lattice : public juce::Component
{
public:
    explicit Lattice (VornSarvelProcessor& processor);
    ~Lattice() override;

    void paint (juce::Graphics& g) override;

    // Where frequency hz sits across a view w wide: 16 Hz at x 24, 20 kHz at 24 px from the right.
    static float xOf (double hz, int width) noexcept;

    // The marks of the set's places 1..16 over rootHz, each at ratio^(clamped spread * 0.5 + 1) times the
    // root, ending before the first above 20 kHz. Labels alternate between two rows; a label closer than
    // 30 px to the last one drawn on its row is left out.
    struct Mark
    {
        float x = 0.0f;
        int place = 1;
        float rowY = 0.0f; // the top of its label's row
        bool labelled = false;
    };
    struct Marks
    {
        std::array<Mark, 16> marks;
        int count = 0;
    };
    static Marks ratioMarks (int ratioSet, float spread, float rootHz, int width) noexcept;

    // The frequency labels' colour: dim taken 35 % toward the panel, made legible (3:1) when that loses too much.
    static juce::Colour gridTextColour (const Palette& palette);

    // What the view says about a RATIO SET 0..10; empty for any other value.
    static juce::String describe (int ratioSet);

private:
    VornSarvelProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lattice)
};

} // namespace vorn::sarvel::ui
