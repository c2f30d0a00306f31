#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace vorn::sarvel
{

// A named group of parameters a random roll may change; the roll draws once per index, in this order.
struct RandomPart
{
    const char* name; // UTF-8
    const char* help;
    std::vector<int> indices;
};

// A named group of parameters a reset returns to their defaults.
struct ResetPart
{
    juce::String name;
    juce::String help;
    std::vector<int> indices;
};

// The 13 RANDOM parts and the 17 RESET parts, built on the first call and never changed afterwards.
const std::vector<RandomPart>& getRandomParts();
const std::vector<ResetPart>& getResetParts();

} // namespace vorn::sarvel
