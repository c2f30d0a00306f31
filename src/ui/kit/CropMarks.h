#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vorn::anima
{

// Printer's corner marks: at each corner of area shrunk by inset, two one-unit bars of armLength centred on
// the edges, running from the corner toward the middle of the edge.
void paintCropMarks (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float armLength, float inset);

} // namespace vorn::anima
