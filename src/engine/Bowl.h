#pragma once

#include <cstdint>

namespace vorn::sarvel
{

// One mode of the body as a plain record: the two resonators of a doublet and their gains.
// The bank itself keeps its modes as a structure of arrays (see Bowl); this record is the
// readable view of one of them.
struct BowlMode
{
    float twoRCos1 = 0.0f; // 2 r cos w1, first resonator
    float rSquared = 0.0f; // r^2, shared by both resonators
    float twoRCos2 = 0.0f; // 2 r cos w2, the detuned doublet partner
    float positionGain = 0.0f;
    float strikeGain = 0.0f;
    float bowGain = 0.0f;
    float singGain = 0.0f;
    float panLeft = 0.7f;
    float panRight = 0.7f;
    float y1 = 0.0f, y2 = 0.0f; // first resonator's last two outputs
    float z1 = 0.0f, z2 = 0.0f; // second resonator's last two outputs
    float fade = 1.0f;          // 10 ms fade when the number of modes changes
    float sin1 = 0.0f, sin2 = 0.0f;
    float panStepLeft = 0.0f, panStepRight = 0.0f;
    float panTargetLeft = 0.7f, panTargetRight = 0.7f;
    bool ringing = false; // valid coefficients, processed
};

// One strike slot: remaining > 0 while the half-sine pulse plays, 0 when free, -1 when struck
// and waiting for the next run to give it its length.
struct BowlStrike
{
    float amount = 0.0f;
    std::int32_t length = 1;
    std::int32_t remaining = 0;
};

// BOWL: a resonant body every line can strike, bow and sing into. Up to 16 modes tuned to the
// partials of one of nine bodies, each a doublet of two slightly detuned two-pole resonators.
// It runs once per sub-chunk after the lines and adds into the dry bus and the space send.
class Bowl
{
public:
    static constexpr int maxModes = 16;
    static constexpr int numStrikes = 8;
    static constexpr int numBodies = 9;
    static constexpr int gongBody = 6;
    static constexpr int fieldBody = 8;

    // Partial frequencies of each body relative to its fundamental: BELL, BOWL, GLASS, BAR, TUBE,
    // PLATE, GONG, MEMBRANE and FIELD (FIELD's row is a placeholder: it rings the ratio set).
    static const double tables[numBodies][maxModes];

    // The row of `tables` for a body, clamped to 0..8.
    static const double* partials (int body) noexcept;

    Bowl() noexcept;

    // Takes the rate and resets.
    void prepare (double sampleRate) noexcept;

    // Clears every mode and strike slot, the GONG glide and the bow noise, and lets the next run
    // start its glides at their targets. The private generator runs on.
    void reset() noexcept;

    // A strike of `line` (0..5) with velocity 0..1. Reaches BOWL when BOWL is on and the line is
    // on with a BOWL send above 0: the first free or pending slot takes it. Returns whether a slot
    // took it; a GONG restarts its glide either way.
    bool offerStrike (const float* values, int line, float velocity) noexcept;

    // One run over a sub-chunk of n samples.
    //   values:    the parameter snapshot (BOWL, ratio set)
    //   rootHz:    the engine's glided root, for TUNED
    //   input:     n samples of the lines' sound sent to BOWL (SING), may be null
    //   bowEnergy: the sub-chunk's summed send x envelope of the lines (BOW)
    //   dry, space: n samples each of left and right, added into
    void process (const float* values, double rootHz, const float* input, float bowEnergy, float* dryLeft,
                  float* dryRight, float* spaceLeft, float* spaceRight, int n) noexcept;

    BowlMode getMode (int index) const noexcept;
    const BowlStrike& getStrike (int index) const noexcept { return strikes[index]; }
    float getGongGlide() const noexcept { return gongGlide; }
    float getFade() const noexcept { return bowlFade; }

private:
    // The bank as a structure of arrays, so the per-sample mode loop runs over contiguous lanes.
    struct Modes
    {
        alignas (32) float twoRCos1[maxModes];
        alignas (32) float rSquared[maxModes];
        alignas (32) float twoRCos2[maxModes];
        alignas (32) float positionGain[maxModes];
        alignas (32) float strikeGain[maxModes];
        alignas (32) float bowGain[maxModes];
        alignas (32) float singGain[maxModes];
        alignas (32) float panLeft[maxModes];
        alignas (32) float panRight[maxModes];
        alignas (32) float y1[maxModes];
        alignas (32) float y2[maxModes];
        alignas (32) float z1[maxModes];
        alignas (32) float z2[maxModes];
        alignas (32) float fade[maxModes];
        alignas (32) float sin1[maxModes];
        alignas (32) float sin2[maxModes];
        alignas (32) float panStepLeft[maxModes];
        alignas (32) float panStepRight[maxModes];
        alignas (32) float panTargetLeft[maxModes];
        alignas (32) float panTargetRight[maxModes];
        bool ringing[maxModes];
    };

    void resetMode (int index) noexcept;

    // The steps of a run, in the order process () takes them.
    struct Glide
    {
        bool moved = false;         // a free fundamental moved: the resonators keep their amplitudes
        bool spreadChanged = false; // the pans glide across the run
    };
    Glide glideFundamental (const float* values, double rootHz, int n) noexcept;
    void armStrikes (const float* values) noexcept;
    void tuneModes (const float* values, int nm, int ac, const Glide& glide, int n) noexcept;
    void renderRun (const float* values, const float* input, float bowEnergy, int nm, int ac, float* dryLeft,
                    float* dryRight, float* spaceLeft, float* spaceRight, int n) noexcept;
    void renderSamples (int count, int activeCount, int modeCount, const float* strike, const float* bow,
                        const float* sing, const float* gain, float doubletMix, float fadeStep, float* left,
                        float* right) noexcept;
    // Its SSE2 and AVX2 builds (see Lanes.h).
    void modeSamples (int count, int activeCount, int modeCount, const float* strike, const float* bow,
                      const float* sing, const float* gain, float doubletMix, float fadeStep, float* left,
                      float* right) noexcept;
    void modeSamplesWide (int count, int activeCount, int modeCount, const float* strike, const float* bow,
                          const float* sing, const float* gain, float doubletMix, float fadeStep, float* left,
                          float* right) noexcept;

    Modes modes;
    BowlStrike strikes[numStrikes];
    double bowlRate = 48000.0;
    float gongGlide = 0.0f; // 1 right after a GONG strike, decaying toward 0
    float bowNoise = 0.0f;  // low-passed bow noise
    bool bowlReset = true;  // the next run starts its glides at their targets
    float bowlLevel = 0.0f;
    float bowlSpread = 0.5f;
    double bowlFrequency = 220.0; // the current fundamental, Hz
    std::uint64_t bowlSeed = 0xB0B1;
    float bowlFade = 0.0f; // on/off fade
};

} // namespace vorn::sarvel
