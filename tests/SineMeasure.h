#pragma once

#include <cmath>
#include <vector>

// Helpers for measuring what a processor does to a sine: render a tone, then find the amplitude of
// its fundamental in the output by Hann-windowed quadrature detection, which ignores harmonics,
// DC and the transient left before the window.
namespace vorn::test
{

constexpr double twoPi = 6.283185307179586476925;

inline std::vector<float> makeSine (double hz, double rate, float amplitude, int numSamples)
{
    std::vector<float> x ((size_t)numSamples);
    for (int i = 0; i < numSamples; ++i)
        x[(size_t)i] = amplitude * (float)std::sin (twoPi * hz * i / rate);
    return x;
}

// Amplitude of the component at hz in y[start .. start + length).
inline double toneAmplitude (const std::vector<float>& y, int start, int length, double hz, double rate)
{
    double in = 0.0, quad = 0.0, weights = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (twoPi * (i + 0.5) / length);
        const double phase = twoPi * hz * (start + i) / rate;
        const double v = y[(size_t)(start + i)];
        in += w * v * std::cos (phase);
        quad += w * v * std::sin (phase);
        weights += w;
    }
    return 2.0 * std::sqrt (in * in + quad * quad) / weights;
}

inline double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

// Gain in dB of a per-sample process at hz: the tone plays for settleSeconds before the
// measurement window of measureSeconds begins.
template <typename Process>
double sineGainDb (Process&& process, double hz, double rate, float amplitude, double settleSeconds = 0.5,
                   double measureSeconds = 0.5)
{
    const int settle = (int)(settleSeconds * rate);
    const int measure = (int)(measureSeconds * rate);
    auto y = makeSine (hz, rate, amplitude, settle + measure);
    for (auto& v : y)
        v = process (v);
    return toDb (toneAmplitude (y, settle, measure, hz, rate) / amplitude);
}

} // namespace vorn::test
