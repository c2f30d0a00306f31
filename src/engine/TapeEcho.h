#pragma once

#include "engine/EffectMath.h"

#include <vector>

namespace vorn
{

// Stereo delay of up to four seconds with four characters: TAPE (wow and a warm, saturating
// feedback), DIGITAL (clean repeats), BUCKET (dark, strongly driven repeats) and REVERSE (the delayed
// signal played backwards by two crossfading heads). It adds its wet signal into the buffers it is
// given; all memory is allocated by prepare.
class TapeEcho
{
public:
    enum Type
    {
        tapeType = 0,
        digitalType = 1,
        bucketType = 2,
        reverseType = 3
    };

    struct Params
    {
        double delaySamples = 0.0; // wanted delay; the line glides toward it
        float feedback = 0.0f;     // 0..1.05
        float toneHz = 8000.0f;    // low-pass in the repeats
        float wow = 0.0f;          // 0..1
        bool pingPong = false;     // each channel's repeats go to the other channel
        float level = 1.0f;        // gain of the wet signal added to the outputs
        int type = tapeType;
    };

    // Sizes both lines for four seconds at the rate (44100 when it is not positive) and clears.
    void prepare (double newSampleRate);

    // Silences the lines and clears every filter, glide and phase; the type is kept.
    void reset() noexcept;

    // Reads n samples (a null input is silence) and adds level x the echo into the outputs.
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                  const Params& p) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    int getLineLength() const noexcept { return (int) lineLeft.size(); }

private:
    double sampleRate = 44100.0;
    std::vector<float> lineLeft, lineRight;
    int write = 0;
    size_t written = 0;      // samples written into the lines since they were last silent, at most their length
    double delay = 0.0;      // current delay in samples; 0 means "start at the target"
    double wowPhase[2] = {}; // slow and fast wow, 0..1
    SineRotor::Step slowWowStep, fastWowStep; // the two wows' steps per sample
    SineRotor slowRotor, fastRotor;           // the two wows, carried from call to call
    Memo glideMemo, lowMemo, highMemo;        // the delay glide's and the two filters' coefficients
    float lowLeft = 0.0f, lowRight = 0.0f;    // tone low-pass
    float highLeft = 0.0f, highRight = 0.0f;  // feedback high-pass
    float low2Left = 0.0f, low2Right = 0.0f;  // BUCKET's second tone pole
    double reversePhase = 0.0;                // phase of the REVERSE heads, 0..1
    int type = tapeType;                      // the type the lines were last used with

    void clearState() noexcept;

    // The work of `process`, in its SSE2 and its AVX2 build (see Lanes.h).
    void echo (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
               const Params& p) noexcept;
    void echoWide (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                   const Params& p) noexcept;
};

} // namespace vorn
