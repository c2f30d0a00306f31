#pragma once

#include "engine/EngineDsp.h"

#include <cstdint>

namespace vorn
{

// One channel of a resonant line filter: a four-pole zero-delay-feedback ladder low-pass with a soft
// clipper in its input (type 0), or trapezoidal state-variable stages (LP 12, BP 12, HP 12 and the
// two-stage HP 24). A plain record: the owner writes the shape through setType / setShape (or the
// fields directly), sets the cutoff once per control chunk and calls process per sample. A default
// constructed Filter is the fresh state; assigning Filter{} resets one.
struct Filter
{
    enum Type : int
    {
        ladderLowPass24 = 0,
        lowPass12 = 1,
        bandPass12 = 2,
        highPass12 = 3,
        highPass24 = 4
    };

    std::int32_t type = ladderLowPass24;
    float shapeResonance = -1.0f; // RESONANCE 0..1 the shape was made from; -1 = never
    float shapeDrive = -1.0f;     // DRIVE 0..1 the shape was made from
    float makeup = -1.0f;         // ladder output gain now; -1 = not set yet
    float makeupTarget = 1.0f;
    float makeupCoef = 0.004f; // per-sample glide of makeup toward its target
    double sampleRate = -1.0;  // rate the coefficients were made for
    float g = -1.0f;           // prewarped gain tan (pi fc / rate) of the coefficients
    bool dirty = true;         // remake the coefficients even if g did not move
    float inputGain = 1.0f;
    float bias = 0.0f;       // added before the input clipper of the state-variable types
    float biasOffset = 0.0f; // the clipper's answer to the bias alone, so silence stays silent
    float outputGain = 1.0f;
    float bandDrive = 0.0f; // drive of the clipper on the band integrator; 0 = none
    float ladderFeedback = 0.0f;
    float ladderInput = 1.0f; // makes up the pass-band loss of the ladder's feedback
    float k = 1.414f;         // damping 1 / Q of a single state-variable stage
    float kFirst = 1.0f;      // damping of HP 24's first stage
    float kSecond = 1.0f;     // damping of HP 24's second stage
    float G = 0.0f;           // ladder one-pole gain g / (1 + g)
    float H = 1.0f;           // 1 / (1 + g)
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float b1 = 0.0f, b2 = 0.0f, b3 = 0.0f;
    float ic1 = 0.0f, ic2 = 0.0f;
    float jc1 = 0.0f, jc2 = 0.0f;
    float ladder[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    // The type for a FILTER choice 0..5, or -1 for OFF (0, or anything below it).
    static int typeForChoice (int choice) noexcept;

    // The cutoff of a line's filter for one control chunk, in Hz (20..20000): the smoothed CUTOFF,
    // tracking the note against C4 by `track`, times the line's cutoff modulation, opened (+) or
    // closed (-) by up to six octaves by the filter envelope amount times the envelope value.
    static double trackedCutoff (float cutoffHz, double noteHz, float track, float cutoffModulation, float envAmount,
                                 float envValue) noexcept;

    // Chooses the response; a change forces the coefficients to be remade at the next setCutoff.
    void setType (int newType) noexcept;

    // Makes the drive and resonance fields, only when RESONANCE or DRIVE (clamped to 0..1, a value
    // that is not a number counting as 0) differs from what they were made from.
    void setShape (float resonance, float driveAmount) noexcept;

    // Limits the cutoff to 8 Hz .. 0.45 x rate and remakes the coefficients when they moved.
    void setCutoff (float hz, double rate) noexcept;

    float process (float x) noexcept
    {
        switch (type)
        {
        case lowPass12:
        case bandPass12:
        case highPass12:
            return processSingleStage (x);
        case highPass24:
            return processHighPass24 (x);
        default:
            return processLadder (x);
        }
    }

private:
    float processLadder (float x) noexcept
    {
        const float G2 = G * G;
        const float G3 = G2 * G;
        const float G4 = G2 * G2;
        const float S = H * (G3 * ladder[0] + G2 * ladder[1] + G * ladder[2] + ladder[3]);
        const float u = (ladderInput * inputGain * x - ladderFeedback * S) / (1.0f + ladderFeedback * G4);

        float y = sat (u);
        for (float& s : ladder)
        {
            const float v = (y - s) * G;
            y = s + v;
            s = y + v;
        }

        if (makeup != makeupTarget)
        {
            makeup += (makeupTarget - makeup) * makeupCoef;
            if (std::abs (makeupTarget - makeup) <= 0.00001f)
                makeup = makeupTarget;
        }
        return y * makeup;
    }

    float driveInput (float x) const noexcept
    {
        if (inputGain > 1.0f)
            return (sat (x * inputGain + bias) - biasOffset) * outputGain;
        return x;
    }

    float bandLimit (float bp) const noexcept { return bandDrive > 0.0f ? sat (bp * bandDrive) / bandDrive : bp; }

    float processSingleStage (float x) noexcept
    {
        x = driveInput (x);
        const float d = x - ic2;
        const float bp = bandLimit (a1 * ic1 + a2 * d);
        const float lp = ic2 + a2 * ic1 + a3 * d;
        ic1 = 2.0f * bp - ic1;
        ic2 = 2.0f * lp - ic2;

        if (type == lowPass12)
            return lp;
        if (type == bandPass12)
            return bp;
        return x - k * bp - lp;
    }

    float processHighPass24 (float x) noexcept
    {
        x = driveInput (x);
        const float d = x - ic2;
        const float bp = a1 * ic1 + a2 * d;
        const float lp = ic2 + a2 * ic1 + a3 * d;
        ic1 = 2.0f * bp - ic1;
        ic2 = 2.0f * lp - ic2;
        const float h = x - kFirst * bp - lp;

        const float d2 = h - jc2;
        const float bp2 = bandLimit (b1 * jc1 + b2 * d2);
        const float lp2 = jc2 + b2 * jc1 + b3 * d2;
        jc1 = 2.0f * bp2 - jc1;
        jc2 = 2.0f * lp2 - jc2;
        return h - kSecond * bp2 - lp2;
    }
};

// A line's two filters for one control chunk: type from the FILTER choice, shape from RESONANCE and
// DRIVE, then the cutoff. With the choice OFF nothing is touched, so both filters keep their states
// and coefficients and resume where they stopped; returns whether the filters are to run.
bool setUpFilterPair (Filter& left, Filter& right, int choice, float resonance, float drive, double cutoffHz,
                      double sampleRate) noexcept;

} // namespace vorn
