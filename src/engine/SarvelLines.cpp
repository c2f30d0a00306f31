// The six lines inside renderChunk: the first pass decides strikes and releases from FOLLOW, ON/PLAY,
// the DRONE gate and the EUCLID ring; the second pass makes each line's pitch, envelope, source,
// filter, level and pan and adds it to the buses.

#include "engine/SarvelEngine.h"

#include "engine/EffectMath.h"
#include "engine/Lanes.h"
#include "engine/LineSources.h"

#include <algorithm>
#include <cmath>

namespace vorn::sarvel
{
namespace
{
constexpr int curvePunch = 1;

// A control that is not a finite number (a host can send one) reads as 0, as choices and switches do.
// Read raw, it would stay for good in the smoothed controls, the envelope and the oscillator and
// filter states, and silence the line long after the value itself was sane again.
inline float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

// Remainder that is never negative, for step counts that may start below zero.
inline std::int64_t wrapStep (std::int64_t s, std::int64_t m) noexcept
{
    const std::int64_t r = s % m;
    return r < 0 ? r + m : r;
}

// The engine's snapping rule for a smoothed value: exact once within a millionth of the target.
inline bool closeTo (float x, float target) noexcept
{
    return std::abs (target - x) <= std::abs (target) * 0.00001f + 0.000001f;
}

inline void smoothToward (float& x, float target, float coef) noexcept
{
    x += (target - x) * coef;
    if (closeTo (x, target))
        x = target;
}

inline float decayCoef (float constant, float seconds, double rate) noexcept
{
    // the division and exponential in double; the threshold keeps near-zero times to one sample
    return seconds > 0.0005f ? (float) std::exp (-(double) constant / ((double) seconds * rate)) : 0.0f;
}

constexpr float ln5 = 1.6094379f; // SMOOTH attack aims at 1.25: a fifth of the way left after ATTACK
constexpr float ln3 = 1.0986123f; // PUNCH attack aims at 1.5: a third left after ATTACK

void refreshEnvelope (SarvelEngine::Line& line, float a, float d, float s, float r) noexcept
{
    if (line.usePunch == 1)
    {
        if (! line.punchDirty && a == line.punchAttack && d == line.punchDecay && s == line.punchSustain &&
            r == line.punchRelease)
            return;
        line.punchAttack = a;
        line.punchDecay = d;
        line.punchSustain = s;
        line.punchRelease = r;
        line.punchDirty = false;
        line.punchAttackCoef = decayCoef (ln3, a, line.punchRate);
        line.punchDecayCoef = decayCoef (4.4f, d, line.punchRate); // -38 dB per DECAY
        line.punchReleaseCoef = decayCoef (4.4f, r, line.punchRate);
        line.punchSustainLevel = std::clamp (s, 0.0f, 1.0f);
        return;
    }

    const float sustain = std::clamp (s, 0.0f, 1.0f);
    if (! line.smoothDirty && a == line.smoothAttack && d == line.smoothDecay && sustain == line.smoothSustain &&
        r == line.smoothRelease)
        return;
    line.smoothAttack = a;
    line.smoothDecay = d;
    line.smoothSustain = sustain;
    line.smoothRelease = r;
    line.smoothDirty = false;
    line.smoothAttackCoef = decayCoef (ln5, a, line.smoothRate);
    line.sustainFollow = (float) std::exp (-1.0 / (0.01 * line.smoothRate));
    line.smoothDecayCoef = decayCoef (6.9f, d, line.smoothRate); // -60 dB per DECAY
    line.smoothReleaseCoef = decayCoef (6.9f, r, line.smoothRate);
}

forcedinline float stepEnvelope (SarvelEngine::Line& line) noexcept
{
    if (line.usePunch == 1)
    {
        float p = line.punchValue;
        const float s = line.punchSustainLevel;
        switch (line.punchStage)
        {
            case 1:
                p = 1.5f + (p - 1.5f) * line.punchAttackCoef;
                if (p >= 1.0f)
                {
                    p = 1.0f;
                    line.punchStage = 2;
                }
                break;
            case 2:
                p = s + (p - s) * line.punchDecayCoef;
                if (p - s < 0.0001f)
                {
                    p = s;
                    line.punchStage = 3;
                }
                break;
            case 3:
                p = s;
                break;
            case 4:
                p *= line.punchReleaseCoef;
                if (p < 0.0001f)
                {
                    p = 0.0f;
                    line.punchStage = 0;
                }
                break;
            default:
                break;
        }
        line.punchValue = p;
        line.envValue = p;
        return p;
    }

    float v = line.envValue;
    const float s = line.smoothSustain;
    switch (line.smoothStage)
    {
        case 1:
            v = 1.25f + (v - 1.25f) * line.smoothAttackCoef;
            if (v >= 1.0f)
            {
                v = 1.0f;
                line.smoothStage = 2;
            }
            break;
        case 2:
            v = s + (v - s) * line.smoothDecayCoef;
            if (std::abs (v - s) < 0.00001f)
            {
                v = s;
                line.smoothStage = 3;
            }
            break;
        case 3:
            if (v != s)
            {
                v = s + (v - s) * line.sustainFollow;
                if (std::abs (v - s) < 0.00001f)
                    v = s;
            }
            break;
        case 4:
            v *= line.smoothReleaseCoef;
            if (v < 0.00001f)
            {
                v = 0.0f;
                line.smoothStage = 0;
            }
            break;
        default:
            break;
    }
    line.envValue = v;
    return v;
}

inline bool hasTwin (int source) noexcept
{
    return source == sourceSine || source == sourceFm || source == sourceRing || source == sourceBand;
}

// A line's sub-chunk into the dry sum and, by its sends, into the ECHO and SPACE buses: all six in one
// loop, which vectorises.
void addToBuses (const float* __restrict left, const float* __restrict right, int n, float echoSend, float spaceSend,
                 float* __restrict dryL, float* __restrict dryR, float* __restrict echoL, float* __restrict echoR,
                 float* __restrict spaceL, float* __restrict spaceR) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        dryL[i] += left[i];
        dryR[i] += right[i];
        echoL[i] += left[i] * echoSend;
        echoR[i] += right[i] * echoSend;
        spaceL[i] += left[i] * spaceSend;
        spaceR[i] += right[i] * spaceSend;
    }
}

} // namespace

//==============================================================================
void SarvelEngine::renderChunk (int start, int n, double beatsPerSample)
{
    fireLines (n, beatsPerSample);
    beatClock += n * beatsPerSample;

    std::fill (std::begin (bowlInput), std::end (bowlInput), 0.0f);
    bowEnergy = 0.0f;
    const int lowest = renderLines (start, n);

    // BOWL after the lines, which have filled `bowlInput` (SING) and `bowEnergy` (BOW): starts pending
    // strikes and adds the modes into the dry bus and, by BOWL SPACE, the space send.
    bowl.process (values, glidedRoot, bowlInput, bowEnergy, dryBus.getWritePointer (0, start),
                  dryBus.getWritePointer (1, start), spaceBus.getWritePointer (0, start),
                  spaceBus.getWritePointer (1, start), n);
    renderSubAndAir (start, n, lowest);
}

//==============================================================================
void SarvelEngine::fireLines (int n, double beatsPerSample)
{
    const bool hushed = readBool (values[hush]) || stopped;
    const int keysMode = readInt (values[keys_mode]);
    const int minimumHold = (int) std::trunc (0.004 * sampleRate); // 4 ms

    const auto stepBeatsOf = [this] (int l)
    { return syncBeats[(size_t) std::clamp (readInt (values[lineIndex (l, LineParam::rate)]), 0, 15)]; };

    // Half of one of the line's own steps, at least 4 ms.
    const auto stepHoldOf = [&] (int l)
    {
        const double samples = std::min (1.0e9, std::trunc (0.5 * stepBeatsOf (l) / beatsPerSample));
        return std::max (minimumHold, (int) samples);
    };

    for (int l = 0; l < numLines; ++l)
    {
        auto& line = lines[l];
        const auto value = [this, l] (int k) { return finiteOrZero (values[lineIndex (l, k)]); };
        const bool isOn = readBool (value (LineParam::on));
        const int play = readInt (value (LineParam::play));

        // FOLLOW countdowns, whether or not the line is on or hushed
        for (auto& countdown : line.followQueue)
        {
            if (countdown <= 0)
                continue;
            countdown -= n;
            if (countdown <= 0)
            {
                countdown = 0;
                strikeLine (l, 1.0f, stepHoldOf (l));
            }
        }

        if (play != line.lastPlay || isOn != line.lastOn)
        {
            if (isOn && play == playDrone && ! hushed)
            {
                strikeLine (l, 1.0f, -1);
            }
            else
            {
                if (! isOn)
                    std::fill (std::begin (line.followQueue), std::end (line.followQueue), 0);
                if (line.gate && (line.lastPlay == playDrone || line.lastPlay == playKeys))
                    letGo (line);
            }
            line.lastPlay = play;
            line.lastOn = isOn;
        }

        if (! isOn)
            continue;

        if (play == playDrone)
        {
            // while hushed a DRONE sounds only under a held key
            const bool wanted = ! hushed || (! held.empty() && keysMode != keysOff);
            if (line.gate != wanted)
            {
                if (wanted)
                    strikeLine (l, 1.0f, -1);
                else
                    letGo (line);
            }
        }

        if (play != playEuclid || hushed)
        {
            line.stepShift = 0;
            continue;
        }

        const double stepBeats = stepBeatsOf (l);
        const auto s0 = (std::int64_t) std::floor (beatClock / stepBeats);
        const auto s1 = (std::int64_t) std::floor ((beatClock + n * beatsPerSample) / stepBeats);
        if ((line.lastStep >= 0 && s0 == s1) || line.lastStep == s1)
            continue;
        line.lastStep = s1;

        // at most the 32 steps the ring and its locks have
        const int steps = std::clamp (readInt (value (LineParam::steps)), 1, 32);
        const float densityShift = (float) steps * 0.5f * mod.density;
        const int pulses = std::max (0, std::min (readInt (densityShift) + readInt (value (LineParam::pulses)), steps));
        if (pulses == 0)
            continue;

        const std::int64_t pos = wrapStep (s1 - readInt (value (LineParam::rotate)), steps);
        if ((pos * pulses) % steps >= pulses)
            continue;

        if (! (value (LineParam::prob) + 0.000001f > nextUniform (seed)))
            continue;

        // locks belong to the unrotated step
        const auto lockStep = (size_t) wrapStep (s1, steps);
        // a lock word is read as it stands; out-of-range words are held to what a lock can be
        line.stepShift = std::clamp (stepRatio[l][lockStep].load (std::memory_order_relaxed), -64, 64);
        const float level = limit (stepLevel[l][lockStep].load (std::memory_order_relaxed), 0.0f, 1.0f);
        strikeLine (l, level, stepHoldOf (l));

        // pass the hit on to the lines that follow this one
        for (int j = 0; j < numLines; ++j)
        {
            if (j == l || ! readBool (values[lineIndex (j, LineParam::on)]) ||
                readInt (values[lineIndex (j, LineParam::play)]) != playFollow ||
                readInt (values[lineIndex (j, LineParam::follow)]) != l)
                continue;

            const double delay = std::trunc ((double) readInt (values[lineIndex (j, LineParam::rotate)]) *
                                             stepBeatsOf (j) / beatsPerSample);
            const int delaySamples = delay < 2.0 ? 1 : (int) std::min (delay, 1.0e9);
            auto& queue = lines[j].followQueue;
            const auto freeEntry = std::find (std::begin (queue), std::end (queue), 0);
            if (freeEntry != std::end (queue))
                *freeEntry = delaySamples;
        }
    }
}

//==============================================================================
int SarvelEngine::renderLines (int start, int n)
{
    int lowest = -1;
    double lowestHz = 0.0;

    for (int l = 0; l < numLines; ++l)
    {
        if (renderLine (l, start, n))
        {
            const double hz = lines[l].frequency;
            if (lowest < 0 || hz < lowestHz)
            {
                lowest = l;
                lowestHz = hz;
            }
        }
    }
    return lowest;
}

// What one line's sub-chunk works with, from its pitch to its sends: its controls as they read for the
// sub-chunk, the smoothed values' targets, and the per-sample values its source plays.
struct SarvelEngine::LineChunk
{
    int l;
    int n;
    const float* values;

    float value (int k) const noexcept { return finiteOrZero (values[lineIndex (l, k)]); }

    // Pitch
    double spreadExponent;
    int ratioSet, ownPlace;
    double octaveFactor;
    bool locked;
    float c1;        // CHARACTER 1 with its motion
    float aboveFade; // near and above the top of hearing

    // Controls
    bool isOn, twinOn, splitOn, rampsRun, filterOn;
    int source;
    float twinTarget, splitTarget, panLeft, panRight, levelTarget, char2Target, beatHz, c2Start;
    double glide;

    // Per sample
    double frequencyAt[maxSubChunk];
    float envelopeAt[maxSubChunk], fadeAt[maxSubChunk], twinAt[maxSubChunk], splitAt[maxSubChunk],
        character2At[maxSubChunk];
    float left[maxSubChunk], right[maxSubChunk];
};

bool SarvelEngine::renderLine (int l, int start, int n)
{
    auto& line = lines[l];
    auto& meter = meters.lines[l];
    LineChunk chunk;
    chunk.l = l;
    chunk.n = n;
    chunk.values = values;
    chunk.isOn = readBool (chunk.value (LineParam::on));
    chunk.source = std::clamp (readInt (chunk.value (LineParam::source)), 0, 6);

    linePitch (chunk);

    const int stageInUse = line.usePunch == 1 ? line.punchStage : line.smoothStage;
    if (! chunk.isOn && line.onFade <= 0.0f && stageInUse == 0)
    {
        line.onFade = 0.0f;
        line.fresh = true;
        meter.peak.store (0.0f, std::memory_order_relaxed);
        meter.envelope.store (0.0f, std::memory_order_relaxed);
        return false;
    }

    lineControls (chunk);
    lineSamples (chunk);
    lineSource (chunk);
    lineLevelAndPan (chunk);
    lineSends (chunk, start);
    return chunk.isOn && chunk.levelTarget > 0.0f;
}

// The line's pitch, once per sub-chunk: the ratio under SPREAD or the locked frequency, the octave and
// detune, the motion, DRIFT, and the fade near the top of hearing.
void SarvelEngine::linePitch (LineChunk& chunk)
{
    const int l = chunk.l;
    auto& line = lines[l];
    auto& meter = meters.lines[l];
    const double sr = sampleRate;

    double f = 0.0;
    chunk.spreadExponent = 1.0 + 0.5 * std::clamp ((double) mod.spread, -1.0, 1.0);
    const double spreadExponent = chunk.spreadExponent;
    chunk.ratioSet = readInt (values[ratio_set]);
    chunk.ownPlace = readInt (chunk.value (LineParam::ratio));
    const double octaves =
        (double) readInt (chunk.value (LineParam::octave)) + (double) chunk.value (LineParam::detune) / 1200.0;
    auto& cachedOctave = octaveCache[l];
    if (! (cachedOctave.octaves == octaves))
    {
        cachedOctave.octaves = octaves;
        cachedOctave.factor = std::exp2 (octaves);
    }
    chunk.octaveFactor = cachedOctave.factor;
    chunk.locked = readBool (chunk.value (LineParam::lock));
    if (chunk.locked)
    {
        f = chunk.value (LineParam::hz);
    }
    else
    {
        int place = chunk.ownPlace + line.stepShift;
        if (place < 2)
            place = 1;
        auto& cached = ratioCache[l];
        if (cached.set != chunk.ratioSet || cached.place != place)
        {
            cached.set = chunk.ratioSet;
            cached.place = place;
            cached.ratio = getRatio (chunk.ratioSet, place);
            cached.log2Ratio = std::log2 (cached.ratio);
        }
        // SPREAD at 0 leaves the ratio as it is (x^1 is x)
        f = glidedRoot * (spreadExponent == 1.0 ? cached.ratio : std::exp2 (spreadExponent * cached.log2Ratio)) *
            chunk.octaveFactor;
    }
    f *= mod.linePitch[l];

    chunk.c1 = std::clamp (chunk.value (LineParam::char_a) + mod.lineCharacter[l], 0.0f, 1.0f);
    if (chunk.source == sourceSine && chunk.c1 > 0.0f)
    {
        // DRIFT: a new goal on one sub-chunk in a hundred, up to 30 cents at full CHARACTER 1
        if (nextUniform (seed) < 0.01f)
            line.driftTarget = 2.0f * nextUniform (seed) - 1.0f;
        line.drift += (line.driftTarget - line.drift) * 0.02f;
        f *= std::exp2 (30.0 * chunk.c1 * line.drift / 1200.0);
    }

    f = limit (f, 0.05, 0.49 * sr);
    line.targetFrequency = f;
    meter.hz.store ((float) f, std::memory_order_relaxed);

    // fade out near and above the top of hearing
    chunk.aboveFade = std::clamp ((float) (std::min (0.45 * sr, 19500.0) - f) / 3000.0f, 0.0f, 1.0f);
    meter.aboveHearing.store (chunk.aboveFade < 0.999f, std::memory_order_relaxed);
}

// The controls for the sub-chunk: the envelope's coefficients (only when the times change), the
// targets of the smoothed controls and their steps, the glide, and the filters' set-up.
void SarvelEngine::lineControls (LineChunk& chunk)
{
    const int l = chunk.l;
    const int n = chunk.n;
    auto& line = lines[l];
    auto& meter = meters.lines[l];
    const double sr = sampleRate;

    line.usePunch = readInt (chunk.value (LineParam::curve)) == curvePunch ? 1 : 0;
    refreshEnvelope (line, chunk.value (LineParam::attack), chunk.value (LineParam::decay),
                     chunk.value (LineParam::sustain), chunk.value (LineParam::release));

    chunk.twinOn = readBool (chunk.value (LineParam::twin)) && hasTwin (chunk.source);
    chunk.splitOn = readBool (chunk.value (LineParam::split));
    chunk.twinTarget = chunk.twinOn ? 1.0f : 0.0f;
    chunk.splitTarget = chunk.splitOn ? 1.0f : 0.0f;
    const float pan = chunk.value (LineParam::pan);
    chunk.panLeft = pan <= 0.0f ? 1.0f : 1.0f - pan;
    chunk.panRight = pan >= 0.0f ? 1.0f : 1.0f + pan;
    chunk.levelTarget = chunk.value (LineParam::level);
    const float cutoffTarget = chunk.value (LineParam::cutoff);
    const float driveTarget = chunk.value (LineParam::drive);
    const float envTarget = chunk.value (LineParam::env);
    chunk.char2Target = chunk.value (LineParam::char_b);

    if (line.fresh)
    {
        line.twinAmount = chunk.twinTarget;
        line.splitAmount = chunk.splitTarget;
        line.character2 = chunk.char2Target;
        line.levelSmooth = chunk.levelTarget;
        line.gainLeft = chunk.panLeft;
        line.gainRight = chunk.panRight;
        line.cutoffSmooth = cutoffTarget;
        line.driveSmooth = driveTarget;
        line.envAmountSmooth = envTarget;
        line.fresh = false;
    }
    else
    {
        // 10 ms time constant, stepped once per sub-chunk
        const float a = (float) (1.0 - std::exp (-n / (0.01 * sr)));
        if (line.cutoffSmooth <= 0.0f || cutoffTarget <= 0.0f)
        {
            line.cutoffSmooth = cutoffTarget;
        }
        else
        {
            if (line.cutoffSmooth != cutoffTarget) // at its target it stays (1^a is 1)
                line.cutoffSmooth *= std::pow (cutoffTarget / line.cutoffSmooth, a);
            if (std::abs (line.cutoffSmooth / cutoffTarget - 1.0f) <= 0.00001f)
                line.cutoffSmooth = cutoffTarget;
        }
        smoothToward (line.driveSmooth, driveTarget, a);
        smoothToward (line.envAmountSmooth, envTarget, a);
    }

    chunk.rampsRun = line.twinAmount != chunk.twinTarget || line.splitAmount != chunk.splitTarget;
    chunk.beatHz = chunk.value (LineParam::beat) * mod.beat;
    meter.beatHz.store (chunk.twinOn ? chunk.beatHz : 0.0f, std::memory_order_relaxed);

    // a line already at its pitch glides by exactly 1 (1^x is 1), without a pow ()
    const double glideRatio = line.targetFrequency / line.frequency;
    chunk.glide = glideRatio == 1.0 ? 1.0 : std::pow (glideRatio, 1.0 / n);
    chunk.c2Start = line.character2;

    // the filters' cutoff follows the envelope as it stands when the sub-chunk begins
    chunk.filterOn = false;
    if (const int filterChoice = readInt (chunk.value (LineParam::filter)); filterChoice != 0)
    {
        const double cutoffHz =
            vorn::Filter::trackedCutoff (line.cutoffSmooth, line.targetFrequency, chunk.value (LineParam::track),
                                         mod.lineCutoff[l], line.envAmountSmooth, line.envValue);
        chunk.filterOn = vorn::setUpFilterPair (line.filterLeft, line.filterRight, filterChoice,
                                                chunk.value (LineParam::reso), line.driveSmooth, cutoffHz, sr);
    }
}

// The sub-chunk's envelope and ramps, per sample: glide, on/off fade, hold, envelope, TWIN and SPLIT
// ramps, CHARACTER 2.
void SarvelEngine::lineSamples (LineChunk& chunk)
{
    if (lanes::wide())
        lineSamplesWide (chunk);
    else
        lineSamplesIn (chunk);
}

VORN_WIDE_LANES void SarvelEngine::lineSamplesWide (LineChunk& chunk)
{
    lineSamplesIn (chunk);
}

VORN_INLINE void SarvelEngine::lineSamplesIn (LineChunk& chunk)
{
    const int n = chunk.n;
    auto& line = lines[chunk.l];
    const double glide = chunk.glide;
    const float fadeStep = (float) (1.0 / (0.02 * sampleRate)) * (chunk.isOn ? 1.0f : -1.0f); // 20 ms

    // A line whose fade, hold, envelope, twin and split ramps and CHARACTER 2 all rest for the whole
    // sub-chunk: only its pitch glides, the rest is one value per control (the same numbers as the
    // loop below gives).
    const bool envelopeResting =
        line.usePunch == 1 ? (line.punchStage == 3 || line.punchStage == 0)
                           : (line.smoothStage == 0 || (line.smoothStage == 3 && line.envValue == line.smoothSustain));
    const bool resting = (chunk.isOn ? line.onFade == 1.0f : line.onFade == 0.0f) &&
                         (line.hold <= 0 || line.hold > n) && envelopeResting && ! chunk.rampsRun &&
                         line.character2 == chunk.char2Target;
    if (resting)
    {
        double frequency = line.frequency;
        for (int i = 0; i < n - 1; ++i)
        {
            frequency *= glide;
            chunk.frequencyAt[i] = frequency;
        }
        frequency = line.targetFrequency;
        chunk.frequencyAt[n - 1] = frequency;
        line.frequency = frequency;

        const float e = stepEnvelope (line); // a resting envelope gives one value (PUNCH's sustain settles at once)
        std::fill (chunk.envelopeAt, chunk.envelopeAt + n, e);
        std::fill (chunk.fadeAt, chunk.fadeAt + n, line.onFade);
        std::fill (chunk.twinAt, chunk.twinAt + n, line.twinAmount);
        std::fill (chunk.splitAt, chunk.splitAt + n, line.splitAmount);
        std::fill (chunk.character2At, chunk.character2At + n, line.character2);
        if (line.hold > 0)
            line.hold -= n;
        return;
    }

    // Each control in a loop of its own, on a local copy: none of them depends on another, and only the
    // envelope's loop calls out (to let the line go and to step the envelope).
    double frequency = line.frequency;
    for (int i = 0; i < n; ++i)
    {
        frequency = i == n - 1 ? line.targetFrequency : frequency * glide;
        chunk.frequencyAt[i] = frequency;
    }
    line.frequency = frequency;

    float onFade = line.onFade;
    for (int i = 0; i < n; ++i)
    {
        onFade = std::clamp (onFade + fadeStep, 0.0f, 1.0f);
        chunk.fadeAt[i] = onFade;
    }
    line.onFade = onFade;

    int32_t hold = line.hold;
    const bool drone = line.lastPlay == playDrone;
    for (int i = 0; i < n; ++i)
    {
        if (hold > 0 && --hold == 0 && ! drone)
            letGo (line);
        chunk.envelopeAt[i] = stepEnvelope (line);
    }
    line.hold = hold;

    float twin = line.twinAmount, split = line.splitAmount;
    if (chunk.rampsRun)
    {
        const float twinStep = chunk.twinOn ? smoothStep : -smoothStep;
        const float splitStep = chunk.splitOn ? smoothStep : -smoothStep;
        for (int i = 0; i < n; ++i)
        {
            twin = std::clamp (twin + twinStep, 0.0f, 1.0f);
            split = std::clamp (split + splitStep, 0.0f, 1.0f);
            chunk.twinAt[i] = twin;
            chunk.splitAt[i] = split;
        }
    }
    else
    {
        std::fill (chunk.twinAt, chunk.twinAt + n, twin);
        std::fill (chunk.splitAt, chunk.splitAt + n, split);
    }
    line.twinAmount = twin;
    line.splitAmount = split;

    float character2 = line.character2;
    const float char2Target = chunk.char2Target;
    for (int i = 0; i < n; ++i)
    {
        if (character2 != char2Target)
            smoothToward (character2, char2Target, smoothCoef);
        chunk.character2At[i] = character2;
    }
    line.character2 = character2;
}

// The source into the chunk's two channels, then the filters.
void SarvelEngine::lineSource (LineChunk& chunk)
{
    const int l = chunk.l;
    const int n = chunk.n;
    auto& line = lines[l];

    SourceFrame frame;
    frame.n = n;
    frame.sampleRate = sampleRate;
    frame.c1 = chunk.c1;
    frame.c2Start = chunk.c2Start;
    frame.c3 = chunk.value (LineParam::char_c);
    frame.beatHz = chunk.beatHz;
    frame.density = mod.density;
    frame.targetFrequency = line.targetFrequency;
    frame.above = lines[(l + numLines - 1) % numLines].lastOut;
    frame.frequency = chunk.frequencyAt;
    frame.envelope = chunk.envelopeAt;
    frame.twin = chunk.twinAt;
    frame.split = chunk.splitAt;
    frame.character2 = chunk.character2At;
    frame.grain.lock = chunk.locked;
    frame.grain.ratioSet = chunk.ratioSet;
    frame.grain.place = chunk.ownPlace < 2 ? 1 : chunk.ownPlace;
    frame.grain.exponent = chunk.spreadExponent;
    frame.grain.rootHz = glidedRoot;
    frame.grain.octaveFactor = chunk.octaveFactor;
    frame.grain.linePitch = mod.linePitch[l];

    const int spawned = renderSource (chunk.source, line, seed, frame, chunk.left, chunk.right);
    if (spawned > 0)
        meters.lines[l].grains.fetch_add (spawned);

    if (chunk.filterOn)
    {
        // both run, also for a mono source, so the two sides keep identical states
        for (int i = 0; i < n; ++i)
        {
            chunk.left[i] = line.filterLeft.process (chunk.left[i]);
            chunk.right[i] = line.filterRight.process (chunk.right[i]);
        }
    }
}

// Level, fades and pan on the chunk's two channels, and the line's meters.
void SarvelEngine::lineLevelAndPan (LineChunk& chunk)
{
    const int l = chunk.l;
    const int n = chunk.n;
    auto& line = lines[l];
    auto& meter = meters.lines[l];
    float* left = chunk.left;
    float* right = chunk.right;
    const float* envelopeAt = chunk.envelopeAt;
    const float* fadeAt = chunk.fadeAt;
    const float aboveFade = chunk.aboveFade;
    const float levelTarget = chunk.levelTarget, panLeft = chunk.panLeft, panRight = chunk.panRight;

    const float motionLevel = mod.lineLevel[l];
    float chunkPeak = 0.0f;
    if (line.levelSmooth == levelTarget && line.gainLeft == panLeft && line.gainRight == panRight)
    {
        // Level and pan at rest stay where they are for the whole sub-chunk: the same numbers, in a
        // loop that vectorises.
        const float level = line.levelSmooth, strength = line.velocity;
        const float toLeft = line.gainLeft, toRight = line.gainRight;
        for (int i = 0; i < n; ++i)
        {
            const float g = envelopeAt[i] * level * motionLevel * strength * fadeAt[i] * aboveFade;
            left[i] *= g * toLeft;
            right[i] *= g * toRight;
        }
        chunkPeak = vorn::largestMagnitude (left, right, n);
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            smoothToward (line.levelSmooth, levelTarget, smoothCoef);
            smoothToward (line.gainLeft, panLeft, smoothCoef);
            smoothToward (line.gainRight, panRight, smoothCoef);
            const float g = envelopeAt[i] * line.levelSmooth * motionLevel * line.velocity * fadeAt[i] * aboveFade;
            left[i] *= g * line.gainLeft;
            right[i] *= g * line.gainRight;
            chunkPeak = std::max (chunkPeak, std::max (std::abs (left[i]), std::abs (right[i])));
        }
    }
    line.lastOut = 0.5f * (left[n - 1] + right[n - 1]);

    meter.peak.store (std::max (meter.peak.load() * 0.9f, chunkPeak), std::memory_order_relaxed);
    meter.envelope.store (line.envValue * line.onFade, std::memory_order_relaxed);
}

// The sends after level, envelope and pan: the dry bus, ECHO, SPACE and BOWL.
void SarvelEngine::lineSends (LineChunk& chunk, int start)
{
    const int l = chunk.l;
    const int n = chunk.n;
    auto& line = lines[l];
    const float* left = chunk.left;
    const float* right = chunk.right;

    const float echoSend = chunk.value (LineParam::echo_send);
    const float spaceSend = chunk.value (LineParam::space_send);
    addToBuses (left, right, n, echoSend, spaceSend, dryBus.getWritePointer (0, start),
                dryBus.getWritePointer (1, start), echoBus.getWritePointer (0, start),
                echoBus.getWritePointer (1, start), spaceBus.getWritePointer (0, start),
                spaceBus.getWritePointer (1, start));

    const float bowlSend = finiteOrZero (values[a_bowl_send + l]);
    if (readBool (values[bowl_on]) && bowlSend > 0.0f)
    {
        for (int i = 0; i < n; ++i)
            bowlInput[i] += 0.5f * (left[i] + right[i]) * bowlSend;
        bowEnergy += bowlSend * line.envValue * line.onFade * (chunk.levelTarget > 0.0f ? 1.0f : 0.0f);
    }
}

float SarvelEngine::noiseSample (Line& line, int kind, float detail, bool right)
{
    return vorn::sarvel::noiseSample (line, seed, kind, makeNoiseShape (detail, sampleRate), right);
}

} // namespace vorn::sarvel
