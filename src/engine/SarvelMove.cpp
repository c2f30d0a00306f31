// The control-rate pass of every sub-chunk: MOVE 1 and MOVE 2, the six motion slots over `mod`, and
// the root the lines are tuned from, glided geometrically.

#include "engine/SarvelMove.h"

#include "engine/EffectMath.h"
#include "engine/SarvelEngine.h"

#include <algorithm>
#include <cmath>

namespace vorn::sarvel
{

namespace
{

// The slowest tempo the synced rates follow: slower hosts would stretch a 4-bar MOVE past ten minutes.
constexpr double minTempo = 20.0;

constexpr double minGlide = 0.01;  // seconds: GLIDE 0 still glides over 10 ms instead of stepping
constexpr double lowestRoot = 0.5; // Hz
constexpr double highestRoot = 16000.0;

} // namespace

float move::waveValue (int wave, float p, float held, float from, float to) noexcept
{
    switch (wave)
    {
        case sine:
            return std::sin (2.0f * juce::MathConstants<float>::pi * p);
        case triangle:
            return 1.0f - 4.0f * std::abs (p - 0.5f);
        case ramp:
            return 2.0f * p - 1.0f;
        case square:
            return p < 0.5f ? 1.0f : -1.0f;
        case random:
            return held;
        default:
            return from + (to - from) * p * p * (3.0f - 2.0f * p);
    }
}

void SarvelEngine::runModulators (int n)
{
    using namespace move;

    // MOVE 1 is complete, draws included, before MOVE 2 starts: both take their draws from `seed` in
    // that order, so a render is reproducible whatever the waves.
    const auto runMove = [this, n] (MoveState& state, int waveIndex, int rateIndex, int syncIndex, int divIndex)
    {
        double rate; // cycles per second
        if (readBool (values[syncIndex]))
        {
            const int division = std::clamp (readInt (values[divIndex]), 0, 15);
            rate = std::max (minTempo, bpm) / 60.0 / syncBeats[(size_t) division];
        }
        else
        {
            rate = values[rateIndex];
        }
        if (! (rate > 0.0) || ! std::isfinite (rate))
            rate = 0.0; // a broken rate holds the modulator instead of losing its phase

        state.phase += rate * n / sampleRate;
        if (state.phase >= 1.0)
        {
            // New RANDOM and DRIFT points at every wrap, whatever the wave, so switching waves later
            // finds fresh points and the draws stay in step with the other modulator.
            state.phase -= std::floor (state.phase);
            state.random = nextBipolar (seed);
            state.driftFrom = state.driftTo;
            state.driftTo = std::clamp (state.driftTo + 0.9f * nextBipolar (seed), -1.0f, 1.0f);
        }

        state.value =
            waveValue (readInt (values[waveIndex]), (float) state.phase, state.random, state.driftFrom, state.driftTo);
    };

    runMove (move1, P::move1_wave, P::move1_rate, P::move1_sync, P::move1_div);
    runMove (move2, P::move2_wave, P::move2_rate, P::move2_sync, P::move2_div);
    meters.move1.store (move1.value, std::memory_order_relaxed);
    meters.move2.store (move2.value, std::memory_order_relaxed);

    // The motion matrix: sums add and factors multiply, slot by slot.
    constexpr int slotStride = P::mat2_src - P::mat1_src;
    for (int slot = 0; slot < 6; ++slot)
    {
        const int src = readInt (values[P::mat1_src + slotStride * slot]);
        const int dst = readInt (values[P::mat1_dst + slotStride * slot]);
        const float amount = values[P::mat1_amt + slotStride * slot];
        if (src == sourceOff || dst == destOff || amount == 0.0f || ! std::isfinite (amount))
            continue;

        float source = 0.0f;
        switch (src)
        {
            case sourceMove1:
                source = move1.value;
                break;
            case sourceMove2:
                source = move2.value;
                break;
            case sourceVelocity:
                source = velocity;
                break;
            case sourceModWheel:
                source = wheel;
                break;
            case sourcePressure:
                source = pressure;
                break;
            case sourceKey:
                source = keyPosition;
                break;
            default:
                break;
        }
        const float m = amount * source;

        switch (dst)
        {
            case destRoot:
                mod.rootFactor *= std::exp2 ((double) m);
                break;
            case destSpread:
                mod.spread += m;
                break;
            case destBeat:
                mod.beat *= std::exp2 (2.0f * m);
                break;
            case destDensity:
                mod.density += m;
                break;
            case destTarnish:
                mod.tarnish += m;
                break;
            case destDistance:
                mod.distance += m;
                break;
            case destSpace:
                mod.spaceOffset += 0.5f * m;
                break;
            default:
                if (dst >= firstLineDest && dst < endDest)
                {
                    const int line = (dst - firstLineDest) / 4;
                    switch ((dst - firstLineDest) % 4)
                    {
                        case lineLevel:
                            mod.lineLevel[line] *= std::clamp (1.0f + m, 0.0f, 2.0f);
                            break;
                        case lineCutoff:
                            mod.lineCutoff[line] *= std::exp2 (4.0f * m);
                            break;
                        case lineCharacter:
                            mod.lineCharacter[line] += 0.5f * m;
                            break;
                        default:
                            mod.linePitch[line] *= std::exp2 (m);
                            break;
                    }
                }
                break;
        }
    }

    // The global destinations' own ranges; the per-line values and the SPACE offset are limited where
    // they are used.
    mod.distance = limit (mod.distance, 0.0f, 1.0f);
    mod.spread = limit (mod.spread, -1.0f, 1.0f);
    mod.beat = limit (mod.beat, 0.0f, 8.0f);
    mod.density = limit (mod.density, -1.0f, 1.0f);
    mod.tarnish = limit (mod.tarnish, 0.0f, 1.0f);

    // The root: the ROOT knob and FINE, the keys, the bend and the matrix, glided in log frequency so
    // that a jump of any size takes the same time per octave.
    const float bendSemitones = (float) readInt (values[P::bend_range]) * bend;
    double target = (double) values[P::root] * std::exp2 ((double) values[P::fine] / 1200.0) * (double) keyPitch *
                    std::exp2 ((double) bendSemitones / 12.0) * mod.rootFactor;
    if (std::isnan (target))
        target = glidedRoot; // a broken setting holds the pitch where it is
    target = std::clamp (target, lowestRoot, highestRoot);

    const double a = 1.0 - std::exp (-n / (sampleRate * std::max (minGlide, (double) values[P::glide])));
    glidedRoot = std::exp (std::log (glidedRoot) + (std::log (target) - std::log (glidedRoot)) * a);

    meters.rootHz.store ((float) glidedRoot, std::memory_order_relaxed);
    meters.keyPitch.store (keyPitch, std::memory_order_relaxed);
    meters.tarnish.store (mod.tarnish, std::memory_order_relaxed);
    meters.distance.store (mod.distance, std::memory_order_relaxed);
}

} // namespace vorn::sarvel
