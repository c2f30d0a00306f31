#pragma once

#include "engine/EffectMath.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vorn
{

// Stereo reverb with six kinds. HALL, ROOM, PLATE, SHIMMER and CLOUD share one design: a pre-delay,
// four series allpass diffusers and an eight-line feedback network mixed by a Hadamard matrix, shaped
// per kind; SHIMMER feeds its output back an octave up and CLOUD modulates every line deeply. SPRING
// models a spring tank of its own: four dispersive spring lines and a short drip line. Freezing
// ("still") shuts the input off and lets the reverb recirculate without loss. It adds its wet signal
// into the buffers it is given; all memory is allocated by prepare for the largest size.
class SpaceReverb
{
public:
    enum Kind
    {
        hallKind = 0,
        roomKind = 1,
        plateKind = 2,
        springKind = 3,
        shimmerKind = 4,
        cloudKind = 5
    };

    struct Params
    {
        float size = 0.5f;       // 0..1
        float decay = 2.0f;      // seconds to fall by 60 dB, 0.2 up to the kind's longest
        float damp = 0.0f;       // 0..1
        float predelayMs = 0.0f; // 0..250
        bool still = false;      // freeze the tail
        float level = 1.0f;      // gain of the wet signal added to the outputs
        int kind = hallKind;
    };

    // Sizes every memory for the rate (44100 when it is not positive) and clears.
    void prepare (double newSampleRate);

    // Silences every memory and clears every index, filter and phase. The rate, the smoothed size,
    // the spring wobble's generator and the kind are kept.
    void reset() noexcept;

    // n samples; a null input is silence. Adds level x the reverb into the outputs. A change of kind
    // starts from silence.
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                  const Params& p) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

    // Delay in samples of each of the spring's dispersion allpasses at a rate: about 8.8 kHz worth,
    // 1..31.
    static int springAllpassDelay (double rate) noexcept;

    static constexpr int springStages = 80; // allpasses in each spring's dispersion chain
    static constexpr int springSlots = 32;  // history kept by each allpass (longest delay + 1)
    static constexpr int springCount = 4;
    static constexpr int chirpStages = 16; // first-order allpasses in the drip line

private:
    struct SpringLine
    {
        std::vector<float> buffer;
        int write = 0;
        int mask = 0;
        float low = 0.0f;    // damping low-pass
        float offset = 0.0f; // current wobble, samples
        float step = 0.0f;   // wobble change per sample
        int countdown = 0;   // samples left in the current wobble segment
    };

    double sampleRate = 44100.0;

    std::vector<float> predelay;
    int predelayWrite = 0;

    std::array<std::vector<float>, 4> diffusers;
    std::array<int, 4> diffuserIndex{};
    std::array<int, 4> diffuserLength{};

    std::array<std::vector<float>, 8> lines;
    std::array<int, 8> lineWrite{};
    std::array<float, 8> lineLow{};

    double modPhase = 0.0;              // line modulation, 0..1
    double modPhaseFast = 0.0;          // its second sine at 1.53 times the rate, 0..1
    SineRotor::Step slowStep, fastStep; // the two sines' steps per sample
    SineRotor slowRotor, fastRotor;     // the two sines, carried from call to call
    Memo sizeGlideMemo, shimmerMemo;    // coefficients of the size glide and of SHIMMER's low-pass
    float sizeSmoothed = 0.5f;

    // SPRING
    std::array<SpringLine, springCount> springs;
    // Memories of the dispersion allpasses, as 81 rings of 32 slots with the four springs side by side
    // in each slot: ring 0 holds what enters the chain, ring s + 1 what leaves stage s. What enters a
    // stage is what left the one before, so one ring serves as the output memory of a stage and the
    // input memory of the next.
    std::vector<float> dispersion;
    int dispersionIndex = 0; // current slot, shared by every ring
    std::vector<float> drip;
    int dripWrite = 0;
    int dripMask = 0;
    std::array<float, chirpStages> chirpIn{}, chirpOut{};
    float dripLow = 0.0f;              // 2 kHz low-pass of the drip's input
    float chirpLow = 0.0f;             // 7 kHz low-pass in the drip's feedback
    std::array<float, 6> inFilter{};   // three input filters, two states each
    std::array<float, 12> outFilter{}; // three output filters per channel, two states each
    std::uint64_t springSeed = 11;     // wobble generator; never reset

    // SHIMMER
    std::vector<float> shimmer;
    int shimmerWrite = 0;
    double shimmerPhase = 0.0;
    float feed = 0.0f;       // previous sample's mono output
    float shimmerLow = 0.0f; // 300 Hz low-pass, subtracted to keep the octave bright

    int kind = hallKind;
    size_t touched = 0; // samples processed since the memories were last silent (capped)

    void processNetwork (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                         const Params& p) noexcept;
    void processSpring (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                        const Params& p) noexcept;
    int predelaySamples (float predelayMs) const noexcept;

    // The two kinds' work, each in its SSE2 and its AVX2 build (see Lanes.h).
    void network (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                  const Params& p) noexcept;
    void networkWide (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                      const Params& p) noexcept;
    void spring (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                 const Params& p) noexcept;
    void springWide (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                     const Params& p) noexcept;

    struct SpringPass; // one call of processSpring, step by step
};

} // namespace vorn
