#include "ui/pool/Pool.h"

namespace vorn::sarvel::ui
{

// The WATER picture: the shaded water in the lines' colours, drawn into `water`.
void Pool::render() {}

} // namespace vorn::sarvel::ui
