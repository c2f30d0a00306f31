#pragma once

#include "engine/SarvelEngine.h"

#include "TestHelpers.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <type_traits>
#include <utility>

namespace vorn::test
{

// The engine ends in its CEILING (the member `limiter`), so no output sample may pass the ceiling.
template <typename Engine, typename = void> struct HasCeiling : std::false_type
{
};
template <typename Engine>
struct HasCeiling<Engine, std::void_t<decltype (std::declval<Engine&>().limiter)>> : std::true_type
{
};
static_assert (HasCeiling<vorn::sarvel::SarvelEngine>::value, "the output checks hold the output to the CEILING");

// What is wrong with the first n samples of channels 0 and 1, or nullptr when they are fine: every
// sample finite and within the ceiling.
inline const char* outputFault (const juce::AudioBuffer<float>& buffer, int n) noexcept
{
    for (int channel = 0; channel < std::min (2, buffer.getNumChannels()); ++channel)
    {
        const float* x = buffer.getReadPointer (channel);
        for (int i = 0; i < n; ++i)
        {
            if (! std::isfinite (x[i]))
                return "output not finite";
            if (std::abs (x[i]) > ceiling)
                return "output above the ceiling";
        }
    }
    return nullptr;
}

} // namespace vorn::test
