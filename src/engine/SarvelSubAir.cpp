// SUB, the level follower and AIR: the last steps of a sub-chunk, after the lines and BOWL.

#include "engine/SarvelEngine.h"
#include "engine/EngineDsp.h"

#include "engine/EffectMath.h"
#include "engine/LineSources.h"

#include <algorithm>
#include <cmath>

namespace vorn::sarvel
{

namespace
{

inline double wrapCycles (double phase) noexcept
{
    return phase >= 1.0 ? phase - std::floor (phase) : phase;
}

} // namespace

// lowestLine is the lowest sounding line of the sub-chunk, or -1 when none sounds (SUB then follows
// the root with a full envelope).
void SarvelEngine::renderSubAndAir (int start, int n, int lowestLine)
{
    const auto sr = sampleRate;
    float* dryLeft = dryBus.getWritePointer (0, start);
    float* dryRight = dryBus.getWritePointer (1, start);

    //==========================================================================
    // SUB: a sine one or two octaves under the lowest line or the root, carrying that line's envelope.
    {
        const double divisor = readInt (values[sub_octave]) == 0 ? 2.0 : 4.0;
        const float levelTarget = limit (values[sub_level], 0.0f, 1.0f);
        const bool isOn = readBool (values[sub_on]);

        double base = glidedRoot;
        float envelope = 1.0f;
        if (readInt (values[sub_follow]) == 0 && lowestLine >= 0 && lowestLine < numLines)
        {
            const auto& line = lines[lowestLine];
            base = line.frequency;
            envelope = line.envValue * line.onFade;
        }
        if (firstBlock)
            subLevel = levelTarget;

        // 8 Hz to 2 kHz: a weight under the sound, never a tone of its own above it.
        const double target = limit (base / divisor, 8.0, 2000.0);

        if (! isOn && subFade <= 0.0f)
        {
            // Skipped: frequency and level jump with their targets, so switching on starts right.
            subFrequency = target;
            subLevel = levelTarget;
            meters.subPeak.store (0.0f, std::memory_order_relaxed);
            meters.subHz.store ((float) target, std::memory_order_relaxed);
        }
        else
        {
            if (! (subFrequency > 0.0 && std::isfinite (subFrequency)))
                subFrequency = target;
            const double glide = std::pow (target / subFrequency, 1.0 / (double) n); // reaches it at the end
            const auto fadeStep = (float) ((isOn ? 1.0 : -1.0) / (0.02 * sr));       // 20 ms on/off
            const float drive = limit (values[sub_drive], 0.0f, 1.0f);
            const float driveGain = 1.0f + 4.0f * drive;
            const float driveNorm = 1.0f / std::tanh (driveGain); // keeps the peak at 1
            const float snap = std::abs (levelTarget) * 0.00001f + 0.000001f;

            float peak = 0.0f;
            for (int i = 0; i < n; ++i)
            {
                auto s = vorn::sinTurns (subPhase);
                subLevel += (levelTarget - subLevel) * smoothCoef;
                if (std::abs (levelTarget - subLevel) <= snap)
                    subLevel = levelTarget;
                subFade = std::clamp (subFade + fadeStep, 0.0f, 1.0f);
                if (drive > 0.0f)
                    s = vorn::fastTanh (s * driveGain) * driveNorm;

                const float out = s * subLevel * envelope * subFade * 0.8f;
                subFrequency *= glide;
                subPhase = wrapCycles (subPhase + subFrequency / sr);

                dryLeft[i] += out;
                dryRight[i] += out;
                peak = std::max (peak, std::abs (out));
            }
            meters.subPeak.store (peak, std::memory_order_relaxed);
            meters.subHz.store ((float) subFrequency, std::memory_order_relaxed);
        }
    }

    //==========================================================================
    // Follower of everything in the dry bus so far (lines, BOWL, SUB): rises at once, falls with a
    // 0.35 s time constant. TARNISH reads it too, so it runs whether AIR is on or not.
    {
        float peak = 0.0f;
        for (int i = 0; i < n; ++i)
            peak = std::max (peak, std::max (std::abs (dryLeft[i]), std::abs (dryRight[i])));
        const float decay = std::exp (-(float) n / (0.35f * (float) sr));
        follower = std::max (follower * decay, std::min (1.0f, 8.0f * peak));
        if (! (follower >= 0.0001f)) // also catches a NaN
            follower = 0.0f;
    }

    //==========================================================================
    // AIR: pink noise between about 90 Hz and COLOUR that breathes slowly and follows the sound.
    const bool airOn = readBool (values[air_on]);
    if (! airOn && airFade <= 0.0f)
    {
        meters.airPeak.store (0.0f, std::memory_order_relaxed);
        return;
    }

    const auto fadeStep = (float) ((airOn ? 1.0 : -1.0) / (0.05 * sr)); // 50 ms on/off
    const float level = limit (values[air_level], 0.0f, 1.0f) + 0.12f * limit (mod.tarnish, 0.0f, 1.0f);
    const double colourHz =
        std::min (0.45 * sr, 300.0 * std::pow (50.0, (double) limit (values[air_colour], 0.0f, 1.0f)));
    const auto lowCoef = (float) (1.0 - std::exp (-twoPi * colourHz / sr));
    const auto highCoef = (float) (1.0 - std::exp (-twoPi * std::min (90.0, 0.45 * sr) / sr));
    const double breathStep = (double) limit (values[air_breath], 0.0f, 2.0f) / sr;
    const float width = limit (values[air_width], 0.0f, 1.0f);
    float* spaceLeft = spaceBus.getWritePointer (0, start);
    float* spaceRight = spaceBus.getWritePointer (1, start);

    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        airFade = std::clamp (airFade + fadeStep, 0.0f, 1.0f);
        breathPhase = wrapCycles (breathPhase + breathStep);
        const auto breath = vorn::sinTurns (breathPhase);

        // WIDTH 0 feeds both sides the same noise, 1 two independent ones; AIR never pans.
        const float w1 = nextBipolar (seed);
        const float w0 = nextBipolar (seed);
        const float whiteLeft = w1;
        const float whiteRight = w1 + width * (w0 - w1);
        const float pinkLeft = 0.22f * pinkStep (airPink, whiteLeft);
        const float pinkRight = 0.22f * pinkStep (airPinkRight, whiteRight);

        airLow[0] += (pinkLeft - airLow[0]) * lowCoef;
        airLow[1] += (pinkRight - airLow[1]) * lowCoef;
        airHigh[0] += (airLow[0] - airHigh[0]) * highCoef;
        airHigh[1] += (airLow[1] - airHigh[1]) * highCoef;

        // The breath swings the level between 0.1 and 1 of its top.
        const float gain = airFade * level * follower * (0.55f + 0.45f * breath);
        const float outLeft = (airLow[0] - airHigh[0]) * gain;
        const float outRight = (airLow[1] - airHigh[1]) * gain;
        dryLeft[i] += outLeft;
        dryRight[i] += outRight;
        spaceLeft[i] += 0.5f * outLeft;
        spaceRight[i] += 0.5f * outRight;
        peak = std::max (peak, std::abs (outLeft));
    }
    meters.airPeak.store (peak, std::memory_order_relaxed);
}

} // namespace vorn::sarvel
