#pragma once

#include <juce_core/juce_core.h>

class VornSarvelProcessor;

namespace vorn::sarvel::ui
{

// A line's frequency as the interface shows it: "55.0 Hz" below 100, "261.626 Hz" (at most six significant
// digits) from 100 up to 1000, "1.23 kHz" from 1000 up.
juce::String hzText (float hz);

// Why line 0..5 is on and yet cannot be heard, or an empty text when it is off or nothing keeps it silent.
// Reads the parameters' live values and the engine's meters; message thread.
juce::String lineWhy (VornSarvelProcessor& processor, int line);

} // namespace vorn::sarvel::ui
