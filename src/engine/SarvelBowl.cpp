#include "engine/SarvelEngine.h"

namespace vorn::sarvel
{

// BOWL for one sub-chunk, after the lines: starts pending strikes and adds the modes into the dry bus
// and, by BOWL SPACE, the space send. The lines have filled `bowlInput` (SING) and `bowEnergy` (BOW).
void SarvelEngine::renderBowl (int start, int n)
{
    bowl.process (values, glidedRoot, bowlInput, bowEnergy, dryBus.getWritePointer (0, start),
                  dryBus.getWritePointer (1, start), spaceBus.getWritePointer (0, start),
                  spaceBus.getWritePointer (1, start), n);
}

} // namespace vorn::sarvel
