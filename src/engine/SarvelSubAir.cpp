#include "engine/SarvelEngine.h"

namespace vorn::sarvel
{

// SUB, the level follower and AIR for one sub-chunk, after BOWL; lowestLine is the lowest sounding line
// of the sub-chunk, or -1 when none sounds (SUB then follows the root).
void SarvelEngine::renderSubAndAir (int start, int n, int lowestLine)
{
    juce::ignoreUnused (start, n, lowestLine);
}

} // namespace vorn::sarvel
