#pragma once

#include "ui/kit/AnimaLight.h"

// The night ink the drawing kit's tests and benches paint with: dark paper, pale ink, a green accent.
namespace vorn::test
{

inline vorn::anima::Ink nightInk()
{
    vorn::anima::Ink ink;
    ink.paper = juce::Colour (0xFF07090C);
    ink.ink = juce::Colour (0xFFDFE4E8);
    ink.soft = juce::Colour (0xFF3FE0B5).interpolatedWith (ink.ink, 0.3f);
    ink.accent = juce::Colour (0xFF3FE0B5);
    ink.red = juce::Colour (0xFFFF3A4A);
    ink.cyan = juce::Colour (0xFF3AE6FF);
    ink.warm = juce::Colour (0xFFE8A456);
    return ink;
}

} // namespace vorn::test
