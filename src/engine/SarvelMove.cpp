#include "engine/SarvelEngine.h"

namespace vorn::sarvel
{

// Once per sub-chunk of n samples, after `mod` was reset to the parameters: MOVE 1 and MOVE 2 with their
// meters, the six motion slots and the clamps of `mod`, then the root's target and glide with the
// meters rootHz, keyPitch, tarnish and distance. The tempo of the piece is `bpm`.
void SarvelEngine::runModulators (int n)
{
    juce::ignoreUnused (n);
}

} // namespace vorn::sarvel
