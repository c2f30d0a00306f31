#pragma once

#include "catalogue/SarvelParams.h"
#include "engine/Bowl.h"
#include "engine/Break.h"
#include "engine/EngineDsp.h"
#include "engine/Filter.h"
#include "engine/Limiter.h"
#include "engine/MasterEq.h"
#include "engine/MidiCursor.h"
#include "engine/SpaceReverb.h"
#include "engine/TapeEcho.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

namespace vorn::sarvel
{

// A line's PLAY choice and the KEYS mode choice, as the engine reads them.
enum PlayMode : int
{
    playDrone = 0,
    playKeys = 1,
    playEuclid = 2,
    playFollow = 3
};

enum KeysMode : int
{
    keysRoot = 0,
    keysStrike = 1,
    keysLattice = 2,
    keysOff = 3
};

// The whole sound engine: six lines over a glided root, the modulators, BOWL, SUB, AIR, BREAK and the
// output chain. One plain object held in place by the processor; everything in `process` runs on the
// audio thread, never allocates (MIDI messages up to 8 bytes) and never locks.
class SarvelEngine
{
public:
    // The CEILING, the last stage of the output chain.
    using Limiter = CeilingLimiter;

    // The host position for one piece of a block.
    struct Transport
    {
        double bpm = 120.0; // beats per minute; 120 when the host gives none
        double ppq = 0.0;   // quarter notes at the start of the piece; 0 when the host gives none
        bool playing = false;
    };

    // What one line publishes. Every field is a 4-byte atomic; the interface reads them without locks.
    struct LineMeter
    {
        std::atomic<float> hz{ 0.0f };                       // target frequency after pitch, motion and clamping
        std::atomic<float> beatHz{ 0.0f };                   // the twin's beat; 0 when the twin is not active
        std::atomic<float> peak{ 0.0f };                     // decaying level peak; 0 while the line is idle
        std::atomic<float> envelope{ 0.0f };                 // envelope times the on/off fade
        std::atomic<int> fires{ 0 };                         // raised by one at every strike
        std::atomic<int> grains{ 0 };                        // raised by one at every PARTICLE grain spawned
        alignas (4) std::atomic<bool> aboveHearing{ false }; // faded near or above the top of hearing
    };

    // Everything the audio thread publishes. Each field is one atomic word, stored without ordering (a
    // reader never sees a torn value, and no field's meaning waits on another's), the two counters by
    // atomic increment. A plain store costs the audio thread nothing; an exchange locks the bus.
    struct Meters
    {
        LineMeter lines[numLines];
        std::atomic<float> rootHz{ 110.0f };
        std::atomic<float> keyPitch{ 1.0f };
        std::atomic<float> subPeak{ 0.0f };
        std::atomic<float> subHz{ 0.0f };
        std::atomic<float> airPeak{ 0.0f };
        std::atomic<float> tarnish{ 0.0f };
        std::atomic<float> distance{ 0.0f };
        std::atomic<float> outputPeak{ 0.0f };
        std::atomic<float> move1{ 0.0f };
        std::atomic<float> move2{ 0.0f };
        std::atomic<float> ceilingLamp{ 0.0f };
        std::atomic<float> brightness{ 0.0f }; // share of output energy above 1500 Hz
        std::atomic<bool> still{ false };
        std::atomic<bool> hushed{ false };
        std::atomic<bool> stopped{ false };
        std::atomic<int> heldKeys{ 0 };
        std::atomic<double> beatPosition{ 0.0 }; // the engine's beat clock, quarter notes
    };

    // One MOVE modulator.
    struct MoveState
    {
        double phase = 0.0;     // cycles, 0..1
        float value = 0.0f;     // current output, -1..1
        float random = 0.0f;    // the RANDOM wave's held value
        float driftFrom = 0.0f; // the two points the DRIFT wave moves between
        float driftTo = 0.0f;
    };

    // The effective values of one sub-chunk, rebuilt from the parameters at every sub-chunk.
    struct Modulation
    {
        float spread = 0.0f;
        float beat = 1.0f;
        float density = 0.0f;
        float tarnish = 0.0f;
        float distance = 0.0f;
        float spaceOffset = 0.0f;
        double rootFactor = 1.0;
        float lineLevel[numLines]{};
        float lineCutoff[numLines]{};
        float lineCharacter[numLines]{};
        float linePitch[numLines]{};
    };

    // One PARTICLE grain.
    struct Grain
    {
        bool active = false;
        double phase = 0.0;     // cycles, not wrapped
        double increment = 0.0; // cycles per sample
        int32_t position = 0;   // samples played
        int32_t length = 0;     // samples
        float gainLeft = 0.0f;  // amplitude times pan gain
        float gainRight = 0.0f;
    };

    // Everything one line remembers between sub-chunks.
    struct Line
    {
        Line() = default;

        // PUNCH envelope; the -1 settings mean the coefficients were never made.
        float punchAttack = -1.0f, punchDecay = -1.0f, punchSustain = -1.0f, punchRelease = -1.0f;
        double punchRate = 44100.0;
        bool punchDirty = true;
        int32_t punchStage = 0; // 0 idle, 1 attack, 2 decay, 3 sustain, 4 release
        float punchValue = 0.0f;
        float punchSustainLevel = 0.0f;
        float punchAttackCoef = 0.0f, punchDecayCoef = 0.0f, punchReleaseCoef = 0.0f;

        // SMOOTH envelope; `envValue` is also the line's envelope output while PUNCH is in use.
        double smoothRate = 44100.0;
        int32_t usePunch = 0;
        int32_t smoothStage = 0;
        float envValue = 0.0f;
        float smoothAttack = -1.0f, smoothDecay = -1.0f, smoothSustain = -1.0f, smoothRelease = -1.0f;
        bool smoothDirty = true;
        float smoothAttackCoef = 0.0f, smoothDecayCoef = 0.0f, smoothReleaseCoef = 0.0f;
        float sustainFollow = 0.999f; // per sample, toward a changed SUSTAIN

        vorn::Filter filterLeft; // the left channel, or the only channel of a mono source
        vorn::Filter filterRight;

        // Oscillators, phases in cycles 0..1.
        double phase = 0.0;
        double modPhase = 0.0;
        float modOut = 0.0f;
        float band[2]{};
        double twinPhase = 0.0, twinModPhase = 0.0;
        float twinModOut = 0.0f;
        float twinBand[2]{};

        // Pitch, level and smoothed controls.
        double frequency = 110.0;       // Hz, glides toward the target sample by sample
        double targetFrequency = 110.0; // Hz, decided once per sub-chunk
        float onFade = 0.0f;
        float velocity = 1.0f;
        float click = 0.0f;
        float drift = 0.0f, driftTarget = 0.0f;
        bool gate = false;
        bool lastOn = false;
        bool fresh = true; // the next rendered sub-chunk starts every smoothed control at its target
        float levelSmooth = 0.0f;
        float gainLeft = 1.0f, gainRight = 1.0f;
        float cutoffSmooth = 4000.0f; // Hz
        float driveSmooth = 0.0f;
        float envAmountSmooth = 0.0f;
        float twinAmount = 0.0f;
        float splitAmount = 0.0f;
        float character2 = 0.0f;

        // Timing.
        int32_t lastPlay = -1;
        int32_t stepShift = 0;
        int32_t hold = -1; // samples before the strike lets go; -1 holds until released
        int32_t followQueue[8]{};
        int64_t lastStep = -1;

        // PULSE.
        double pulseClock = 1.0;
        double pulsePhase = 0.0;
        int32_t pulsePos = 0, pulseLength = 0;

        // Noise.
        float pink[7]{};
        float pinkRight[7]{};
        float brown[2]{};
        float noiseTone[2]{};
        float crackle[2]{};
        uint32_t lfsr = 0xACE1;
        double binaryClock = 0.0;
        float binaryValue = 0.0f;

        // PARTICLE.
        Grain grainSlots[48]{};

        float lastOut = 0.0f; // mean of left and right, read by the next line's RING FROM ABOVE
    };

    SarvelEngine();
    ~SarvelEngine();

    // Sizes every buffer for the rate and the largest piece and resets all state. May allocate.
    void prepare (double newSampleRate, int maximumBlock);

    // Renders one piece: writes channels 0 and 1 of `out` completely and clears any further channel.
    // Event positions in `midi` count from the start of the piece.
    void process (juce::AudioBuffer<float>& out, const juce::MidiBuffer& midi, const Transport& t);

    // Keys and MIDI.
    void handleMidi (const juce::MidiMessage& m);
    void noteOff (int note);
    void keysChanged();
    void strikeLine (int line, float strikeVelocity, int holdSamples);

    // One NOISE sample of a kind (0 WHITE .. 5 VELVET) for a line's left or right channel.
    float noiseSample (Line& line, int kind, float detail, bool right);

    // The lines, BOWL, SUB and AIR of one sub-chunk, added into the buses at [start, start + n); also
    // advances `beatClock` by n x beatsPerSample.
    void renderChunk (int start, int n, double beatsPerSample);

    // The output chain over the buses as the piece left them: from the send compensation (only when
    // BREAK ran) to the CEILING and the output meters; writes channels 0 and 1 of `out`. The last stage
    // of `process`; callable on its own so the chain can be driven with a known dry sum.
    void renderOutput (juce::AudioBuffer<float>& out, int numSamples, bool breakRan);

    // The CEILING's look-ahead in samples: 1.5 ms, at least one sample. Also the latency the host is told.
    static int ceilingLookahead (double rate) noexcept;

    //==============================================================================
    // Members in their order of declaration. `values` and everything below it is the audio thread's,
    // except the step locks (written word by word from the message thread) and the two requests.
    double sampleRate = 44100.0;
    int maxBlock = 512; // largest piece, max (32, prepared block size)
    float values[numParams]{};
    Meters meters;
    Line lines[numLines];
    uint64_t seed = 0x5EED;     // the engine's random generator (MOVE, TARNISH, the lines)
    uint64_t moveSeed = 0x30E1; // drawn only at preparation, for the MOVE start values
    std::atomic<int> stepRatio[numLines][32]{};
    std::atomic<float> stepLevel[numLines][32];

    // Keys: each note number at most once, so the 128 places reserved at construction always suffice.
    std::vector<int> held;
    bool pedal = false;
    std::vector<int> sustained;
    float keyPitch = 1.0f;
    float velocity = 1.0f; // 0.05..1
    float wheel = 0.0f;
    float pressure = 0.0f;
    float bend = 0.0f;        // -1..1
    float keyPosition = 0.0f; // (note - 60) / 24, -1..1
    int lastNote = 60;
    std::atomic<float> strikeRequest{ -1.0f }; // velocity of a pending pool strike; -1 none

    // Clock and play state.
    double beatClock = 0.0; // quarter notes
    double bpm = 120.0;     // of the current piece, at least 20
    bool wasPlaying = false;
    bool stopped = false;
    bool lastHush = false;
    std::atomic<bool> releaseRequest{ false };

    double glidedRoot = 110.0; // Hz
    MoveState move1, move2;
    Modulation mod;

    // SUB and AIR.
    double subPhase = 0.0;      // cycles
    double subFrequency = 55.0; // Hz
    float subFade = 0.0f;
    float airFade = 0.0f;

    float echoMix = 0.0f, spaceMix = 0.0f; // smoothed per piece

    // AIR noise.
    float airPink[7]{};
    float airPinkRight[7]{};
    float airLow[2]{};  // COLOUR low-pass
    float airHigh[2]{}; // 90 Hz low-pass
    double breathPhase = 0.0;

    float follower = 0.0f; // level of the lines' dry sum, 0..1
    float distanceLow[2]{};
    float tiltLow[2]{};
    float brightLow = 0.0f;
    float brightEnergy[2]{}; // energy above 1500 Hz, energy of the whole band
    float dcIn[2]{}, dcOut[2]{};
    bool firstBlock = true; // smoothed output values start at their targets
    float subLevel = 0.0f;
    float tarnishSmoothed = 0.0f, tarnishGate = 0.0f;
    float distanceSmoothed = 0.0f, distanceGate = 0.0f;
    float tiltSmoothed = 0.0f;
    float widthSmoothed = 1.0f;
    float volumeSmoothed = 0.8f;
    float smoothCoef = 0.002f; // per-sample one-pole coefficient, 10 ms
    float smoothStep = 0.002f; // per-sample step of the 10 ms gates

    juce::AudioBuffer<float> dryBus, echoBus, spaceBus;
    juce::AudioBuffer<float> rampBus;    // per-sample ECHO (0) and SPACE (1) mix levels while they move
    juce::AudioBuffer<float> scratchBus; // ECHO and SPACE output while their mix moves
    bool echoIdle = true, spaceIdle = true;

    vorn::TapeEcho echo;
    vorn::SpaceReverb space;
    Break breakUnit;
    MasterEq eq; // between TILT and WIDTH; its on/off mix is `eqMix`
    Bowl bowl;   // modes, strike slots, GONG glide

    // What the lines give BOWL in a sub-chunk: their mono sum times each line's BOWL send (SING), and the
    // sum of send x envelope x on/off fade (BOW). Zeroed at the start of every renderChunk.
    float bowlInput[32]{};
    float bowEnergy = 0.0f;

    float eqMix = 0.0f;
    juce::AudioBuffer<float> cleanBus; // the dry sum before BREAK
    float breakMix = 0.0f;
    double pieceClock = 0.0, pieceBeatsPerSample = 0.0; // at the start of the piece, for BREAK

    Limiter limiter; // the CEILING; its look-ahead is the latency the host is told

    // Coefficients of the output chain kept until their setting or the rate changes: DISTANCE's
    // low-pass, ECHO's tone, TILT's and the brightness meter's low-passes.
    vorn::Memo distanceMemo, toneMemo, tiltMemo, brightMemo;

private:
    // Each line's ratio and its log2, for the ratio set and place they were last worked out for: the
    // line's pitch raises the ratio to a SPREAD power on every sub-chunk, as 2^(power x log2).
    struct RatioCache
    {
        int set = -1, place = -1;
        double ratio = 1.0, log2Ratio = 0.0;
    };
    RatioCache ratioCache[numLines];

    // Each line's 2^(OCTAVE + DETUNE / 1200) for the octaves it was last worked out for.
    struct OctaveCache
    {
        double octaves = std::numeric_limits<double>::quiet_NaN(), factor = 1.0;
    };
    OctaveCache octaveCache[numLines];

    // One piece of at most maxBlock samples whose first sample is sample `offset` of the MIDI's timeline;
    // `events` walks the MIDI once across the whole call to `process`.
    void processPiece (juce::AudioBuffer<float>& out, int numSamples, MidiCursor& events, int offset, bool lastPiece,
                       const Transport& t);

    // Stages of a piece, each filled in its own source file.
    void resetModulation() noexcept;               // the parameters' own values, before MOVE
    void runModulators (int n);                    // MOVE 1 and 2, the motion matrix, the root glide
    void fireLines (int n, double beatsPerSample); // first pass: strikes, holds and releases of A..F
    int renderLines (int start, int n);            // second pass; returns the lowest sounding line or -1
    bool renderLine (int line, int start, int n);  // one line's voice; true when it is a SUB candidate

    // One line's sub-chunk in the order renderLine runs them; a LineChunk carries what they share.
    struct LineChunk;
    void linePitch (LineChunk& chunk);
    void lineControls (LineChunk& chunk);
    void lineSamples (LineChunk& chunk);
    void lineSamplesIn (LineChunk& chunk);   // its SSE2 build
    void lineSamplesWide (LineChunk& chunk); // its AVX2 build (see Lanes.h)
    void lineSource (LineChunk& chunk);
    void lineLevelAndPan (LineChunk& chunk);
    void lineSends (LineChunk& chunk, int start);
    void renderSubAndAir (int start, int n, int lowestLine); // after BOWL; lowestLine -1 when none sounds

    // The output chain's steps, in the order renderOutput runs them. An OutputPiece carries what the
    // steps after the mix levels share: the piece's length, its output channels and the mix levels' moves.
    struct OutputPiece
    {
        int n = 0;
        float* left = nullptr;
        float* right = nullptr;
        float* scratchLeft = nullptr; // ECHO and SPACE output while their mix moves
        float* scratchRight = nullptr;
        float echoOld = 0.0f, spaceOld = 0.0f; // the mix levels at the start of the piece
        bool echoMoved = false, spaceMoved = false;
    };
    void outputChain (juce::AudioBuffer<float>& out, int numSamples, bool breakRan);     // its SSE2 build
    void outputChainWide (juce::AudioBuffer<float>& out, int numSamples, bool breakRan); // its AVX2 build
    void compensateSends (int n);
    void renderTarnish (int n);
    void renderDistance (int n);
    void moveMixLevels (OutputPiece& piece);
    void mixDry (const OutputPiece& piece);
    void addRamped (const OutputPiece& piece, const float* levels);
    void clearScratch (const OutputPiece& piece) noexcept;
    void renderEcho (const OutputPiece& piece);
    void renderSpace (const OutputPiece& piece);
    void renderTilt (const OutputPiece& piece);
    float renderWidthVolumeDc (const OutputPiece& piece);
    void meterBrightness (const OutputPiece& piece);
    void recoverOutputMemories() noexcept;

    JUCE_DECLARE_NON_COPYABLE (SarvelEngine)
};

// Lets a line go: its envelopes (PUNCH and SMOOTH) into their release, and its gate closed.
inline void letGo (SarvelEngine::Line& line) noexcept
{
    if (line.punchStage != 0)
        line.punchStage = 4;
    if (line.smoothStage != 0)
        line.smoothStage = 4;
    line.gate = false;
}

} // namespace vorn::sarvel
