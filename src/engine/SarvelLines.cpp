#include "engine/SarvelEngine.h"

namespace vorn::sarvel
{

void SarvelEngine::renderChunk (int start, int n, double beatsPerSample)
{
    // First pass: lines A..F decide whether they are struck, held or let go.

    beatClock += n * beatsPerSample;

    // Second pass: the voices of lines A..F into dryBus, echoBus and spaceBus at [start, start + n).

    renderBowl (start, n);
    renderSubAndAir (start, n, -1);
}

} // namespace vorn::sarvel
