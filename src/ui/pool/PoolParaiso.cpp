#include "ui/pool/Pool.h"

namespace vorn::sarvel::ui
{

// The lake of the PARAISO painting, drawn over the scene's sky, sun and hills.
void Pool::paintParaisoForeground (juce::Graphics&, juce::Rectangle<float>, const vorn::anima::Ink&,
                                   juce::Rectangle<float>, float, const SarvelEngine::Meters&, int)
{
}

} // namespace vorn::sarvel::ui
