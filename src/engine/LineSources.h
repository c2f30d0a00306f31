#pragma once

#include "engine/SarvelEngine.h"

#include <cstdint>

namespace vorn::sarvel
{

enum LineSource : int
{
    sourceSine = 0,
    sourcePulse,
    sourceFm,
    sourceRing,
    sourceBand,
    sourceNoise,
    sourceParticle
};

enum NoiseKind : int
{
    noiseWhite = 0,
    noisePink,
    noiseBrown,
    noiseCrackle,
    noiseBinary,
    noiseVelvet
};

// FM and RING modulator ratios, chosen by RATIO (CHARACTER 1) in 17 steps.
inline constexpr double modRatios[17] = { 0.25,       0.5, 1.0, 1.41421356, 1.5, 1.61803399,
                                          1.73205081, 2.0, 2.5, 2.71828183, 3.0, 3.14159265,
                                          3.5,        4.0, 5.0, 6.0,        7.0 };

// Galois tap masks of maximal-length shift registers of 3..23 bits (index = bits - 3).
inline constexpr std::int32_t lfsrMasks[21] = { 0x6,     0xC,     0x14,    0x30,    0x60,     0xB8,     0x110,
                                                0x240,   0x500,   0x829,   0x100D,  0x2015,   0x6000,   0xD008,
                                                0x12000, 0x20400, 0x40023, 0x90000, 0x140000, 0x300000, 0x420000 };

constexpr int maxSubChunk = 32;

using Line = SarvelEngine::Line;
using Grain = SarvelEngine::Grain;

// One step of the seven-term pink filter on states b[0..6]; returns the unscaled sum.
inline float pinkStep (float* b, float white) noexcept
{
    b[0] = 0.99886f * b[0] + 0.0555179f * white;
    b[1] = 0.99332f * b[1] + 0.0750759f * white;
    b[2] = 0.969f * b[2] + 0.153852f * white;
    b[3] = 0.8665f * b[3] + 0.3104856f * white;
    b[4] = 0.55f * b[4] + 0.5329522f * white;
    b[5] = -0.7616f * b[5] - 0.016898f * white;
    const float sum = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + 0.5362f * white;
    b[6] = 0.115926f * white;
    return sum;
}

// Where a grain's pitch comes from: the line's own pitch law with the grain's scattered place.
struct GrainPitch
{
    bool lock = false; // LOCK Hz: grains keep their interval to the line's frequency
    int ratioSet = 0;
    int place = 1;             // the line's PLACE, without any step lock
    double exponent = 1.0;     // 1 + 0.5 x SPREAD
    double rootHz = 110.0;     // glided root
    double octaveFactor = 1.0; // 2^(octave + detune / 1200)
    double linePitch = 1.0;    // motion PITCH multiplier
};

// The sub-chunk's inputs to a source. Per-sample arrays hold n values.
struct SourceFrame
{
    int n = 0;
    double sampleRate = 44100.0;
    float c1 = 0.0f;      // CHARACTER 1 with its motion, 0..1
    float c2Start = 0.0f; // smoothed CHARACTER 2 as the sub-chunk begins
    float c3 = 0.0f;      // CHARACTER 3 as set
    float beatHz = 0.0f;  // twin offset
    float density = 0.0f; // effective DENSITY, -1..1
    double targetFrequency = 110.0;
    float above = 0.0f; // RING: last output of the line above

    const double* frequency = nullptr; // Hz, after each sample's glide step
    const float* envelope = nullptr;
    const float* twin = nullptr;       // twin amount 0..1
    const float* split = nullptr;      // split amount 0..1
    const float* character2 = nullptr; // smoothed CHARACTER 2 after each sample's step

    GrainPitch grain;
};

// NOISE settings that hold for a sub-chunk.
struct NoiseShape
{
    float detail = 0.0f;    // clamped 0..1
    float toneCoef = 1.0f;  // one-pole coefficient of the 200 Hz .. 20 kHz tone filter
    float eventRate = 0.0f; // cracks (or velvet impulses) per sample
};

NoiseShape makeNoiseShape (float detail, double sampleRate) noexcept;

// One NOISE sample of a kind for the left or right channel; advances the generator.
float noiseSample (Line& line, std::uint64_t& seed, int kind, const NoiseShape& shape, bool right) noexcept;

// Renders n samples of a source into left and right (overwritten). Returns the grains spawned.
int renderSource (int source, Line& line, std::uint64_t& seed, const SourceFrame& frame, float* left,
                  float* right) noexcept;

} // namespace vorn::sarvel
