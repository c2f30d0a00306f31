#pragma once

#include "catalogue/SarvelParams.h"

#include <juce_core/juce_core.h>

#include <array>
#include <utility>
#include <vector>

namespace vorn::sarvel
{

// One factory sound, stored sparsely: the pairs override the starting point a preset load makes from the
// catalogue defaults (every line, SUB and ECHO off, except for INIT). Values are in the parameters' real
// units (choices, integers and switches as whole numbers). The pairs keep the order they were written
// in; an index written twice takes its later value.
struct FactoryPreset
{
    juce::String name;
    juce::String category; // upper case; presets of one category follow one another
    std::vector<std::pair<int, float>> values;
};

// The 93 factory presets in program order (program 0 is INIT). Built on the first call, read-only
// afterwards, alive until the program exits; safe to call from any thread.
const std::vector<FactoryPreset>& getFactoryPresets();

// The whole value array a preset stands for: the catalogue defaults, with the six lines, SUB and ECHO
// switched off unless the category is "INIT", then the pairs in stored order. Values are as stored; a
// parameter's range clamps them when they are applied.
std::array<float, numParams> getPresetValues (const FactoryPreset& preset);

} // namespace vorn::sarvel
