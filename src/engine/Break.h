#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

namespace vorn::sarvel
{

// BREAK: the first stage of the master chain. A saturated feedback delay, a wave folder, a
// sample-and-hold, a bit crusher and a stutter decided once per beat, blended with the clean
// signal by the BREAK mix. It runs once per piece on the dry bus, in place.
//
// The engine keeps the smoothed mix (`breakMix`) and the copy of the clean signal (`cleanBus`):
// the send compensation after BREAK compares with that copy. `processPiece` does the whole
// per-piece step on those engine members; `process` is the signal path alone.
class Break
{
public:
    // The BREAK parameters of one piece, in real units.
    struct Settings
    {
        bool on = false;
        float feedback = 0.0f; // loop gain, 0..1.2
        float timeMs = 30.0f;  // feedback delay time
        float fold = 0.0f;     // 0..1
        float bits = 24.0f;    // crusher word length; 24 and above is transparent
        float rateHz = 48000.0f;
        float stutter = 0.0f; // chance per beat that a stutter starts
        int slice = 4;        // index into syncBeats
        float mix = 1.0f;

        static Settings fromValues (const float* values) noexcept;
    };

    Break() = default;

    // Sizes 2.1 s of feedback delay and 8.5 s of capture per channel, then resets. A rate that
    // is not positive prepares at 48 kHz. Allocates: call outside the audio thread.
    void prepare (double newSampleRate);

    // Clears the lines and the counters; lengths, slice fields and the generator keep their values.
    void reset() noexcept;

    // The per-piece mix ramp, about 30 ms: the target is the mix while BREAK is on, else 0.
    static float rampMix (float breakMix, const Settings& settings, int numSamples, double sampleRate) noexcept;

    // Below this the dry bus passes bit for bit and BREAK's state stands still.
    static bool isAudible (float breakMix) noexcept { return breakMix > 0.0001f; }

    // The engine's whole BREAK step for one piece: ramps `breakMix`, and when BREAK is audible
    // copies the dry bus into `cleanBus` and processes the dry bus in place. Returns whether BREAK
    // ran (the send compensation runs only then). `engineSampleRate` paces the mix ramp.
    bool processPiece (juce::AudioBuffer<float>& dryBus, juce::AudioBuffer<float>& cleanBus, float& breakMix,
                       const float* values, int numSamples, double pieceClock, double pieceBeatsPerSample,
                       double engineSampleRate) noexcept;

    // Processes numSamples of left and right in place with the mix `breakMix` (already ramped).
    // pieceClock is the beat clock in quarter notes at the first sample; beatsPerSample the tempo.
    void process (float* left, float* right, int numSamples, const Settings& settings, double pieceClock,
                  double beatsPerSample, float breakMix) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    bool isStuttering() const noexcept { return stutterLeft > 0; }
    int getSliceLength() const noexcept { return sliceLength; }
    int getCaptureLength() const noexcept { return captureLength; }

private:
    struct Channel
    {
        std::vector<float> delay;   // feedback delay line
        std::vector<float> capture; // what BREAK produced, for the stutter
        float heldSample = 0.0f;    // sample-and-hold value
        float low = 0.0f;           // 9 kHz low-pass in the loop
        float dcIn = 0.0f;          // 12 Hz DC blocker in the loop
        float dcOut = 0.0f;
    };

    float readDelay (const Channel& channel, double timeSamples) const noexcept;

    // The steps of `process`: the call's settings once, then per sample the stutter decision, what the
    // two channels share, each channel's sample and the advance.
    struct Piece;
    struct Moment;
    Piece makePiece (const Settings& s, double pieceClock, double beatsPerSample, float breakMix) noexcept;
    void decideStutter (const Piece& k, int i) noexcept;
    Moment shareMoment (const Piece& k) noexcept;
    float channelSample (Channel& ch, const Piece& k, const Moment& m, float in) noexcept;
    void advance() noexcept;
    // The per-sample loop of `process`, in its SSE2 and AVX2 builds (see Lanes.h).
    void samples (float* left, float* right, int numSamples, const Settings& s, double pieceClock,
                  double beatsPerSample, float breakMix) noexcept;
    void samplesWide (float* left, float* right, int numSamples, const Settings& s, double pieceClock,
                      double beatsPerSample, float breakMix) noexcept;

    Channel channels[2];
    double sampleRate = 48000.0;
    double delayTime = -1.0; // samples; negative until the first piece sets it
    double holdPhase = 1.0;
    double oldDelayTime = 0.0; // the time being faded out after a jump
    int fadeCount = 0;
    int fadeLength = 1;
    int delayLength = 0;
    int captureLength = 0;
    int delayWrite = 0;
    int captureWrite = 0;
    int sliceLength = 1;
    int sliceStart = 0;
    int slicePos = 0;
    int stutterLeft = 0; // samples left of the running stutter; 0 = none
    int releaseLeft = 0;
    int releaseLength = 1;
    std::int64_t lastBeat = -1; // beat on which the stutter last decided; -1 = none
    std::uint64_t seed = 0xB4EA;
};

} // namespace vorn::sarvel
