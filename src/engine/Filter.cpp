/*
 * Turns control values into the coefficients that Filter::process reads for each sample. setType
 * and setShape store the response, drive and damping and raise `dirty`; setCutoff then folds them
 * with the prewarped gain into the ladder and state-variable coefficients and clears it. So
 * setCutoff has to come last, as in setUpFilterPair. The integrator states are left alone here, so
 * a change of settings carries on from the running signal.
 */
#include "engine/Filter.h"

#include <algorithm>
#include <cmath>

namespace vorn
{

namespace
{
constexpr double pi = 3.14159265358979323846;

float unitOrZero (float v) noexcept
{
    // std::clamp would hand a NaN straight through, so it is caught first.
    return std::isnan (v) ? 0.0f : std::clamp (v, 0.0f, 1.0f);
}
} // namespace

int Filter::typeForChoice (int choice) noexcept
{
    if (choice <= 0)
        return -1;
    // Choices 1..5 become types 0..4; anything above 5 also gives type 4.
    return std::min (choice, 5) - 1;
}

// For example 1000 Hz with the note an octave above C4 and TRACK 1 gives 2000 Hz; envelope amount
// 0.5 at value 1 adds three octaves, 16000 Hz.
double Filter::trackedCutoff (float cutoffHz, double noteHz, float track, float cutoffModulation, float envAmount,
                              float envValue) noexcept
{
    // 261.63 Hz is C4: TRACK 1 keeps the cutoff in the same relation to every note.
    const double fc = (double)cutoffHz * std::pow (noteHz / 261.63, (double)track) * (double)cutoffModulation *
                      std::exp2 (6.0 * (double)envAmount * (double)envValue);
    if (std::isnan (fc))
        return 20.0;
    return std::clamp (fc, 20.0, 20000.0);
}

void Filter::setType (int newType) noexcept
{
    newType = std::clamp (newType, (int)ladderLowPass24, (int)highPass24);
    if (type != newType)
    {
        type = newType;
        dirty = true;
    }
}

void Filter::setShape (float resonance, float driveAmount) noexcept
{
    const float r = unitOrZero (resonance);
    const float dv = unitOrZero (driveAmount);
    // The fields start at -1, outside the clamped range, so the first call always gets past this
    // test.
    if (shapeResonance == r && shapeDrive == dv)
        return;

    shapeResonance = r;
    shapeDrive = dv;
    inputGain = 1.0f;
    bias = 0.0f;
    biasOffset = 0.0f;
    outputGain = 1.0f;
    bandDrive = 0.0f;
    float target = 1.0f;
    if (dv > 0.0f)
    {
        // Up to 24 dB into the clipper, with a small bias for even harmonics; the output gain
        // gives back most of what the clipper flattened.
        inputGain = std::exp2 (4.0f * dv);
        bias = 0.18f * dv;
        biasOffset = sat (bias);
        // At full DRIVE the input gain is 16 and this is about 0.31.
        outputGain = std::pow (inputGain, -0.42f);
        bandDrive = 1.4f * dv + 0.35f;
        target = outputGain * 1.15f;
    }

    const float q = 0.707f * std::pow (14.144271f, r);  // 0.707 .. 10
    ladderFeedback = 3.98f * r * r * (3.0f - 2.0f * r); // 4 would self-oscillate
    ladderInput = ladderFeedback + 1.0f;
    k = 1.0f / q;
    kFirst = 1.8477458f;                        // 2 cos (pi / 8)
    kSecond = (1.0f - 0.93f * r) * 0.76534516f; // 2 cos (3 pi / 8): Butterworth at RESONANCE 0
    dirty = true;
    makeupTarget = target;
    // The first shape sets the makeup at once; later ones leave processLadder to glide it.
    if (makeup < 0.0f)
        makeup = target;
}

void Filter::setCutoff (float hz, double rate) noexcept
{
    if (!(rate > 0.0) || !std::isfinite (rate))
        return;

    if (rate != sampleRate)
    {
        sampleRate = rate;
        // The ladder's makeup glides with a 5 ms time constant.
        makeupCoef = (float)(rate > 1000.0 ? 1.0 - std::exp (-1.0 / (0.005 * rate)) : 1.0 - std::exp (-0.2));
    }

    // The upper limit keeps tan below its pole at half the rate; a NaN fails the comparison and
    // gives 8 Hz.
    const double fc = hz >= 8.0f ? std::min (0.45 * rate, (double)hz) : 8.0;
    const auto gNew = (float)std::tan (pi * fc / rate);
    // Type and damping also enter a1..b3, so an unmoved g alone is not enough to skip.
    if (gNew == g && !dirty)
        return;

    g = gNew;
    dirty = false;
    G = g / (1.0f + g);
    H = 1.0f / (1.0f + g);

    const float kk = type == highPass24 ? kFirst : k;
    a1 = 1.0f / ((kk + g) * g + 1.0f);
    a2 = a1 * g;
    a3 = a2 * g;
    b1 = 1.0f / ((kSecond + g) * g + 1.0f);
    b2 = b1 * g;
    b3 = b2 * g;
}

bool setUpFilterPair (Filter& left, Filter& right, int choice, float resonance, float drive, double cutoffHz,
                      double sampleRate) noexcept
{
    const int type = Filter::typeForChoice (choice);
    if (type < 0)
        return false;

    for (Filter* f : {&left, &right})
    {
        f->setType (type);
        f->setShape (resonance, drive);
        f->setCutoff ((float)cutoffHz, sampleRate);
    }
    return true;
}

} // namespace vorn
