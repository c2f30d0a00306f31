#include "engine/SarvelEngine.h"

#include <cmath>

namespace vorn::sarvel
{

// The output chain of a piece: send compensation, TARNISH, DISTANCE, the dry mix, ECHO, SPACE, TILT,
// the master EQ, WIDTH, VOLUME, the DC blocker, the ceiling lamp, the CEILING and the output meters.
// Until that chain is in place the dry bus goes out as it is, with anything not finite silenced.
void SarvelEngine::renderOutput (juce::AudioBuffer<float>& out, int numSamples)
{
    float peak = 0.0f;
    const int channels = std::min (2, out.getNumChannels());
    for (int channel = 0; channel < channels; ++channel)
    {
        const float* dry = dryBus.getReadPointer (channel);
        float* dest = out.getWritePointer (channel);
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = std::isfinite (dry[i]) ? dry[i] : 0.0f;
            dest[i] = x;
            peak = std::max (peak, std::abs (x));
        }
    }
    meters.outputPeak.exchange (peak);
}

} // namespace vorn::sarvel
