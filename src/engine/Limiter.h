#pragma once

#include <vector>

namespace vorn::sarvel
{

// The CEILING: an always-on look-ahead limiter at -0.3 dBFS. Each gain reduction starts one
// look-ahead (1.5 ms) before the peak that needs it, is held for at least that long and released
// with a 150 ms time constant; a final clip catches what rounding leaves. The output is one
// look-ahead late, which is the latency the host is told.
class CeilingLimiter
{
public:
    static constexpr float threshold = 0.9371169805526733f; // 0.97 x the ceiling
    static constexpr float ceiling = 0.9661f;               // -0.3 dBFS

    // Look-ahead in samples for a rate: 1.5 ms rounded (halves away from zero), at least 1.
    static int lookaheadFor (double sampleRate) noexcept;

    // Sizes the rings for the rate (44100 when it is not positive) and resets. Allocates.
    void prepare (double sampleRate);

    // Clears the delay lines and forgets every gain reduction.
    void reset() noexcept;

    // Limits one piece in place and returns its largest output magnitude. Unprepared, it writes
    // silence. Samples that are not finite enter the delay as silence.
    float process (float* left, float* right, int numSamples) noexcept;

    int getLatencySamples() const noexcept { return lookahead; }
    bool isPrepared() const noexcept { return !gainRing.empty(); }

private:
    void rescanHeldMinimum() noexcept;

    // The work of `process`, in its SSE2 and AVX2 builds (see Lanes.h).
    float hold (float* left, float* right, int numSamples) noexcept;
    float holdWide (float* left, float* right, int numSamples) noexcept;

    int lookahead = 64;
    std::vector<float> delayLeft, delayRight; // lookahead + 1 samples each
    std::vector<float> gainRing;              // lookahead + 1 wanted gains, newest at `write`
    std::vector<float> averageRing;           // lookahead smoothed gains for the moving average
    std::vector<float> scratch;               // lookahead samples: the delay's output while a piece passes at rest
    float gain = 1.0f;                        // smoothed gain
    float release = 0.999f;                   // release factor per sample
    float heldMin = 1.0f;                     // smallest wanted gain of the ring, held
    int write = 0;
    int heldAge = 0; // samples since heldMin was written
    int averageIndex = 0;
    double sum = 0.0; // running sum of averageRing
};

} // namespace vorn::sarvel
