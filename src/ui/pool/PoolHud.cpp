#include "ui/pool/Pool.h"

namespace vorn::sarvel::ui
{

// The HUD and the view chooser.
void Pool::paintHud (juce::Graphics&, juce::Rectangle<float>, juce::Colour, juce::Colour) {}

void Pool::paintChooser (juce::Graphics&, juce::Colour) {}

} // namespace vorn::sarvel::ui
