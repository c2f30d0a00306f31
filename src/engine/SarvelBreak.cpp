#include "engine/SarvelEngine.h"

namespace vorn::sarvel
{

// BREAK over the piece's dry bus, after the last sub-chunk; reads pieceClock and pieceBeatsPerSample.
void SarvelEngine::renderBreak (int numSamples)
{
    juce::ignoreUnused (numSamples);
}

} // namespace vorn::sarvel
