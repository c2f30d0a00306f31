#include "engine/SarvelEngine.h"

namespace vorn::sarvel
{

// BOWL for one sub-chunk, after the lines: starts pending strikes and adds the modes into the buses.
void SarvelEngine::renderBowl (int start, int n)
{
    juce::ignoreUnused (start, n);
}

} // namespace vorn::sarvel
