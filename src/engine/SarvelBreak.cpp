#include "engine/SarvelEngine.h"

#include <algorithm>
#include <cmath>

namespace vorn::sarvel
{

namespace
{

double rms (const float* x, int n) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double) x[i] * (double) x[i];
    return std::sqrt (sum / (double) n);
}

// Lets the ECHO and SPACE sends carry what BREAK did to the dry sum, each in proportion to how loud it
// is against the clean sum (at most twice), so a send does not keep playing the clean signal under a
// crushed or stuttering dry sum. All the levels are taken before anything changes.
void compensateSends (const juce::AudioBuffer<float>& dry, const juce::AudioBuffer<float>& clean,
                      juce::AudioBuffer<float>& echo, juce::AudioBuffer<float>& space, int n) noexcept
{
    const double cleanLevel = 0.5 * (rms (clean.getReadPointer (0), n) + rms (clean.getReadPointer (1), n));
    const double echoLevel = 0.5 * (rms (echo.getReadPointer (0), n) + rms (echo.getReadPointer (1), n));
    const double spaceLevel = 0.5 * (rms (space.getReadPointer (0), n) + rms (space.getReadPointer (1), n));
    auto echoRatio = (float) std::min (2.0, echoLevel / (cleanLevel + 1.0e-9));
    auto spaceRatio = (float) std::min (2.0, spaceLevel / (cleanLevel + 1.0e-9));
    if (! std::isfinite (echoRatio))
        echoRatio = 0.0f;
    if (! std::isfinite (spaceRatio))
        spaceRatio = 0.0f;

    for (int channel = 0; channel < 2; ++channel)
    {
        const float* after = dry.getReadPointer (channel);
        const float* before = clean.getReadPointer (channel);
        float* echoSend = echo.getWritePointer (channel);
        float* spaceSend = space.getWritePointer (channel);
        for (int i = 0; i < n; ++i)
        {
            const float change = after[i] - before[i];
            echoSend[i] += change * echoRatio;
            spaceSend[i] += change * spaceRatio;
        }
    }
}

} // namespace

// BREAK over the piece's dry bus, after the last sub-chunk, then the sends follow what it did. Below
// an audible mix BREAK leaves the dry bus and the sends untouched, bit for bit, and stands still.
void SarvelEngine::renderBreak (int numSamples)
{
    const bool ran = breakUnit.processPiece (dryBus, cleanBus, breakMix, values, numSamples, pieceClock,
                                             pieceBeatsPerSample, sampleRate);
    if (ran && numSamples > 0)
        compensateSends (dryBus, cleanBus, echoBus, spaceBus, numSamples);
}

} // namespace vorn::sarvel
