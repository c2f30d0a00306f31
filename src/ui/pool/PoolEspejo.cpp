#include "ui/pool/Pool.h"

namespace vorn::sarvel::ui
{

// The ESPEJO picture: the figure of the two loudest lines with its light, motes, faults and plates.
void Pool::paintAnima (juce::Graphics&) {}

} // namespace vorn::sarvel::ui
