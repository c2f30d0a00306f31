#include "engine/SarvelEngine.h"

namespace vorn::sarvel
{

// BREAK over the piece's dry bus, after the last sub-chunk; reads pieceClock and pieceBeatsPerSample.
bool SarvelEngine::renderBreak (int numSamples)
{
    juce::ignoreUnused (numSamples);
    return false;
}

} // namespace vorn::sarvel
