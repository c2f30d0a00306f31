#pragma once

#include "ui/kit/Controls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vorn::sarvel::ui
{

// One line's row in the POOL page's LINES panel: its on lamp, letter, SOURCE, PLAY, ratio or LOCKED, frequency,
// a small level meter and, while the line is on but silent, the reason. A plain click picks the line.
class LineStrip : public juce::Component, public juce::SettableTooltipClient
{
public:
    LineStrip (VornSarvelProcessor& processor, int line);
    ~LineStrip() override;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    std::function<void (int)> onPick;
    VornSarvelProcessor& processor;
    const int lineIndex;
    Light lamp;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LineStrip)
};

// A line's frequency as the interface shows it: "55.0 Hz" below 100, "261.626 Hz" (at most six significant
// digits) from 100 up to 1000, "1.23 kHz" from 1000 up.
juce::String hzText (float hz);

// Why line 0..5 is on and yet cannot be heard, or an empty text when it is off or nothing keeps it silent.
// Reads the parameters' live values and the engine's meters; message thread.
juce::String lineWhy (VornSarvelProcessor& processor, int line);

} // namespace vorn::sarvel::ui
