#include "engine/SarvelEngine.h"

namespace vorn::sarvel
{

// BREAK over the piece's dry bus, after the last sub-chunk. Below an audible mix it leaves the dry bus
// untouched, bit for bit, and stands still; it reports whether it ran, for the send compensation that
// opens the output chain.
bool SarvelEngine::renderBreak (int numSamples)
{
    return breakUnit.processPiece (dryBus, cleanBus, breakMix, values, numSamples, pieceClock,
                                   pieceBeatsPerSample, sampleRate);
}

} // namespace vorn::sarvel
