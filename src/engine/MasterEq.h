#pragma once

namespace vorn::sarvel
{

// One biquad of the master EQ in direct form I with its two channels' memories. An inactive section
// passes the signal untouched but keeps its memories primed with it, so it can come in without a click.
struct EqSection
{
    struct Memory
    {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };

    // Normalised by a0.
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    Memory memory[2]; // left, right
    bool active = false;
};

// The master EQ between TILT and WIDTH: low cut, low shelf at 120 Hz, a peak, high shelf at 6 kHz and
// high cut, five cookbook biquads whose settings glide with a 20 ms time constant, refreshed every
// 32 samples. The on/off mix lives with the owner, which passes it to every process call.
struct MasterEq
{
    struct Settings
    {
        bool on = true;
        float lowCutHz = 20.0f; // 20 = off
        float lowDb = 0.0f;     // shelf at 120 Hz
        float midDb = 0.0f;     // peak at midHz
        float midHz = 1000.0f;
        float highDb = 0.0f;        // shelf at 6 kHz
        float highCutHz = 20000.0f; // 20000 = off
    };

    // The EQ settings from the engine's parameter snapshot (real units, catalogue index order).
    static Settings settingsFrom (const float* values) noexcept;

    static constexpr int chunkSize = 32;

    enum Section : int
    {
        lowCutSection = 0,
        lowShelfSection,
        peakSection,
        highShelfSection,
        highCutSection,
        numSections
    };

    EqSection sections[numSections];
    float lowCut = 20.0f; // glided settings: Hz, dB, dB, Hz, dB, Hz
    float low = 0.0f;
    float mid = 0.0f;
    float midFreq = 1000.0f;
    float high = 0.0f;
    float highCut = 20000.0f;
    double rate = 48000.0;
    bool firstGlide = true; // the next chunk jumps to the settings instead of gliding

    // Takes the device rate (48000 when it is not positive) and clears the memories. The owner sets
    // its mix to 0 at the same time.
    void prepare (double deviceRate) noexcept;

    // Clears every section's memories; the next chunk jumps to the settings.
    void reset() noexcept;

    // Works in place on one piece of the two output channels. `eqMix` (0..1, the owner's) follows
    // the switch over about 30 ms of the engine's rate `engineRate`; once it has fallen to 0.0001
    // with the switch off, the EQ is skipped and keeps its memories.
    void process (float* left, float* right, int numSamples, const Settings& settings, float& eqMix,
                  double engineRate) noexcept;

private:
    void makeCoefficients (float lowCutHz, float highCutHz) noexcept;

    // The work of `process`, in its SSE2 and AVX2 builds (see Lanes.h).
    void equalise (float* left, float* right, int numSamples, const Settings& settings, float& eqMix,
                   double engineRate) noexcept;
    void equaliseWide (float* left, float* right, int numSamples, const Settings& settings, float& eqMix,
                       double engineRate) noexcept;
};

} // namespace vorn::sarvel
