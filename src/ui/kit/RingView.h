#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VornSarvelProcessor;

namespace vorn::sarvel::ui
{

// One line's firing pattern as a ring of steps. In EUCLID a step is dragged up or down to lock the PLACE the
// line plays on it, shift-dragged to lock its strike level, and double-clicked to let it go; each of these is
// one named undo step. In the other modes the ring says how the line fires. The page repaints it at every
// tick, which moves the lit current step with the beat clock.
class RingView : public juce::Component, public juce::SettableTooltipClient
{
public:
    RingView (VornSarvelProcessor& processor, int line);
    ~RingView() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Where step 0..n-1 of the current step count sits: step 0 at the top, clockwise.
    juce::Point<float> stepCentre (int step) const;

    // The component property a press sets: true when this press began its own named undo transaction, which
    // the editor's gesture naming must then leave alone; false for a press that named nothing.
    static inline const juce::Identifier namedPress{ "namedPress" };

private:
    struct Ring
    {
        float cx, cy, radius;
        int steps, pulses, rotate;
    };
    Ring ring() const;
    // A step's place on the ring, or `outward` px beyond it on the same ray.
    static juce::Point<float> centreOf (const Ring& r, int step, float outward);
    bool isHit (const Ring& r, int step) const;
    int currentStep (const Ring& r) const;
    int stepAt (juce::Point<float> position) const;
    int play() const;

    VornSarvelProcessor& processor;
    int line;
    int pressedStep = -1;
    int shiftAtPress = 0;
    float levelAtPress = 1.0f;
};

} // namespace vorn::sarvel::ui
