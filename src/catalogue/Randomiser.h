#pragma once

#include "catalogue/SarvelParams.h"

#include <array>

namespace vorn::sarvel
{

using ParamValues = std::array<float, numParams>;

// Rolls a random variation of the sound: every parameter of the ticked RANDOM parts moves from its
// value toward a fresh random target by amount (0..1), a ticked MOTION part routes up to three motion
// slots afresh, and a few musical rules then repair what the roll made unplayable (these run at any
// amount). Names match RANDOM parts exactly; label receives the counted names in table order joined by
// " + ". The generator advances on every call. A value that is not finite is read as its default.
ParamValues randomizeParts (ParamValues values, const juce::StringArray& ticked, float amount, juce::Random& random,
                            juce::String& label);

} // namespace vorn::sarvel
