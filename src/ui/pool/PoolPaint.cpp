#include "ui/pool/Pool.h"

namespace vorn::sarvel::ui
{

// The pool's paint: the catch-up of a hidden pool, then the picture of its view.
void Pool::paint (juce::Graphics&) {}

} // namespace vorn::sarvel::ui
