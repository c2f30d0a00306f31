#pragma once

// The shapes of the two MOVE modulators and the numbering of the motion matrix, shared by the engine's
// control-rate pass and whoever draws or tests them.

namespace vorn::sarvel::move
{

enum Wave : int
{
    sine = 0,
    triangle = 1,
    ramp = 2,
    square = 3,
    random = 4,
    drift = 5 // and any other number
};

enum Source : int
{
    sourceOff = 0,
    sourceMove1 = 1,
    sourceMove2 = 2,
    sourceVelocity = 3,
    sourceModWheel = 4,
    sourcePressure = 5,
    sourceKey = 6
};

// Destinations 1..7 are global; from 8 on each line has four, in the order LEVEL, CUTOFF, CHARACTER,
// PITCH, so line L's LEVEL is 8 + 4L. 32 and above are no destination.
enum Destination : int
{
    destOff = 0,
    destRoot = 1,
    destSpread = 2,
    destBeat = 3,
    destDensity = 4,
    destTarnish = 5,
    destDistance = 6,
    destSpace = 7,
    firstLineDest = 8,
    endDest = 32
};

enum LineDest : int
{
    lineLevel = 0,
    lineCutoff = 1,
    lineCharacter = 2,
    linePitch = 3
};

constexpr int lineDestination (int line, int kind) noexcept
{
    return firstLineDest + 4 * line + kind;
}

// One MOVE's output at phase p (cycles, 0..1). RANDOM holds `held`; DRIFT eases from `from` to `to`
// with a smoothstep across the cycle, so the path has no corners at the wraps.
float waveValue (int wave, float p, float held, float from, float to) noexcept;

} // namespace vorn::sarvel::move
