#include "engine/Bowl.h"

#include "catalogue/SarvelParams.h"
#include "engine/EngineDsp.h"
#include "engine/Lanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace vorn::sarvel
{

namespace
{
// A BOWL setting that is not a finite number (a host can send one) reads as 0. Read raw it would stay
// for good in the smoothed level and spread, and silence BOWL long after the value was sane again.
inline float setting (const float* values, int index) noexcept
{
    const float v = values[index];
    return std::isfinite (v) ? v : 0.0f;
}
} // namespace

const double Bowl::tables[numBodies][maxModes] = {
    // BELL
    { 0.5, 1.0, 1.183, 1.506, 2.0, 2.514, 2.662, 3.011, 4.166, 5.433, 6.796, 8.215, 9.65, 11.1, 12.6, 14.2 },
    // BOWL
    { 1.0, 2.71, 5.15, 8.18, 11.9, 16.2, 21.1, 26.6, 32.6, 39.2, 46.4, 54.1, 62.4, 71.2, 80.6, 90.5 },
    // GLASS
    { 1.0, 2.32, 4.25, 6.63, 9.38, 12.5, 16.0, 19.8, 24.0, 28.5, 33.3, 38.4, 43.9, 49.6, 55.7, 62.1 },
    // BAR
    { 1.0, 2.756, 5.404, 8.933, 13.344, 18.64, 24.81, 31.87, 39.81, 48.62, 58.32, 68.9, 80.36, 92.69, 105.9, 120.0 },
    // TUBE
    { 0.36, 1.0, 1.66, 2.48, 3.46, 4.61, 5.92, 7.4, 9.04, 10.84, 12.8, 14.93, 17.21, 19.66, 22.27, 25.04 },
    // PLATE
    { 1.0, 2.5, 4.0, 5.0, 6.5, 8.5, 9.0, 10.0, 12.5, 13.0, 16.0, 17.0, 18.5, 20.0, 22.5, 25.0 },
    // GONG
    { 1.0, 1.52, 2.0, 2.31, 2.89, 3.2, 3.71, 4.13, 4.58, 5.09, 5.47, 6.02, 6.51, 7.12, 7.67, 8.33 },
    // MEMBRANE
    { 1.0, 1.593, 2.136, 2.296, 2.653, 2.918, 3.156, 3.501, 3.6, 3.652, 4.06, 4.154, 4.229, 4.601, 4.832, 4.903 },
    // FIELD
    { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 },
};

const double* Bowl::partials (int body) noexcept
{
    return tables[std::clamp (body, 0, numBodies - 1)];
}

Bowl::Bowl() noexcept
{
    for (int j = 0; j < maxModes; ++j)
        resetMode (j);
}

void Bowl::prepare (double sampleRate) noexcept
{
    bowlRate = sampleRate > 0.0 ? sampleRate : 48000.0;
    reset();
}

void Bowl::reset() noexcept
{
    for (int j = 0; j < maxModes; ++j)
        resetMode (j);
    for (auto& s : strikes)
        s = BowlStrike();
    gongGlide = 0.0f;
    bowNoise = 0.0f;
    bowlReset = true;
    bowlFade = 0.0f;
}

void Bowl::resetMode (int j) noexcept
{
    auto& m = modes;
    m.twoRCos1[j] = m.rSquared[j] = m.twoRCos2[j] = 0.0f;
    m.positionGain[j] = m.strikeGain[j] = m.bowGain[j] = m.singGain[j] = 0.0f;
    m.panLeft[j] = m.panRight[j] = 0.7f;
    m.y1[j] = m.y2[j] = m.z1[j] = m.z2[j] = 0.0f;
    m.fade[j] = 1.0f;
    m.sin1[j] = m.sin2[j] = 0.0f;
    m.panStepLeft[j] = m.panStepRight[j] = 0.0f;
    m.panTargetLeft[j] = m.panTargetRight[j] = 0.7f;
    m.ringing[j] = false;
}

BowlMode Bowl::getMode (int j) const noexcept
{
    j = std::clamp (j, 0, maxModes - 1);
    const auto& m = modes;
    BowlMode r;
    r.twoRCos1 = m.twoRCos1[j];
    r.rSquared = m.rSquared[j];
    r.twoRCos2 = m.twoRCos2[j];
    r.positionGain = m.positionGain[j];
    r.strikeGain = m.strikeGain[j];
    r.bowGain = m.bowGain[j];
    r.singGain = m.singGain[j];
    r.panLeft = m.panLeft[j];
    r.panRight = m.panRight[j];
    r.y1 = m.y1[j];
    r.y2 = m.y2[j];
    r.z1 = m.z1[j];
    r.z2 = m.z2[j];
    r.fade = m.fade[j];
    r.sin1 = m.sin1[j];
    r.sin2 = m.sin2[j];
    r.panStepLeft = m.panStepLeft[j];
    r.panStepRight = m.panStepRight[j];
    r.panTargetLeft = m.panTargetLeft[j];
    r.panTargetRight = m.panTargetRight[j];
    r.ringing = m.ringing[j];
    return r;
}

bool Bowl::offerStrike (const float* values, int line, float velocity) noexcept
{
    if (line < 0 || line >= numLines || ! readBool (values[bowl_on]))
        return false;
    const float send = values[a_bowl_send + line];
    if (! (send > 0.0f) || ! readBool (values[lineIndex (line, on)]))
        return false;

    float amount = 2.0f * send * velocity * values[lineIndex (line, level)];
    if (! std::isfinite (amount))
        amount = 0.0f;

    bool taken = false;
    for (auto& s : strikes)
    {
        // A pending slot (-1) counts as free: a later strike before the next run replaces it.
        if (s.remaining <= 0)
        {
            s.amount = amount;
            s.remaining = -1;
            taken = true;
            break;
        }
    }
    if (readInt (values[bowl_body]) == gongBody)
        gongGlide = 1.0f;
    return taken;
}

namespace
{

// While a free fundamental moves, a resonator keeps its amplitude sqrt (Q) / sin w across the change of
// coefficients, and never raises it.
void keepAmplitude (float& s1, float& s2, double oldA, double oldB, double newA, double newB, double oldSin,
                    double newSin) noexcept
{
    if (! (newSin > 0.0 && oldSin > 0.0))
        return;
    const double a = s1, b = s2;
    const double qOld = a * a - oldA * a * b + oldB * b * b;
    const double qNew = a * a - newA * a * b + newB * b * b;
    if (qOld > 0.0 && qNew > 0.0)
    {
        const double scale = std::sqrt (qOld / qNew) * newSin / oldSin;
        if (scale < 1.0)
        {
            s1 = (float) (a * scale);
            s2 = (float) (b * scale);
        }
    }
}

constexpr double pi = 3.141592653589793;

} // namespace

void Bowl::process (const float* values, double rootHz, const float* input, float bowEnergy, float* dryLeft,
                    float* dryRight, float* spaceLeft, float* spaceRight, int n) noexcept
{
    if (n <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    // On/off fade, a one-pole step per run of about 20 ms.
    const bool isOn = readBool (values[bowl_on]);
    bowlFade += ((isOn ? 1.0f : 0.0f) - bowlFade) * (float) std::min (1.0, n / (0.02 * bowlRate));
    if (! isOn && bowlFade <= 0.0001f)
    {
        bowlReset = true; // the modes keep ringing where they were for when BOWL comes back
        return;
    }

    const int nm = std::clamp (readInt (values[bowl_modes]), 1, maxModes);
    const Glide glide = glideFundamental (values, rootHz, n);

    // Modes above nm that still ring are fading out after MODES was lowered.
    int ac = nm;
    for (int j = nm; j < maxModes; ++j)
        if (modes.ringing[j] && modes.fade[j] > 0.0f)
            ac = j + 1;

    armStrikes (values);
    tuneModes (values, nm, ac, glide, n);
    renderRun (values, input, bowEnergy, nm, ac, dryLeft, dryRight, spaceLeft, spaceRight, n);

    if (glide.spreadChanged)
    {
        std::copy (modes.panTargetLeft, modes.panTargetLeft + maxModes, modes.panLeft);
        std::copy (modes.panTargetRight, modes.panTargetRight + maxModes, modes.panRight);
    }
    gongGlide *= std::exp (-(float) n / (0.4f * (float) bowlRate));

    // The resonators are stable and their inputs finite; should a state ever overflow all the
    // same, that mode starts again silent rather than ringing on as inf.
    const auto& m = modes;
    for (int j = 0; j < ac; ++j)
        if (! (std::isfinite (m.y1[j]) && std::isfinite (m.y2[j]) && std::isfinite (m.z1[j]) &&
               std::isfinite (m.z2[j])))
            resetMode (j);
}

// The fundamental's glide and SPREAD's: a free fundamental glides over about 20 ms; a tuned one follows
// the root, which glides by itself.
Bowl::Glide Bowl::glideFundamental (const float* values, double rootHz, int n) noexcept
{
    const double sr = bowlRate;
    const int set = readInt (values[ratio_set]);
    const bool tuned = readBool (values[bowl_tuned]);

    double target = tuned ? rootHz * getRatio (set, readInt (values[bowl_ratio])) : (double) values[bowl_hz];
    if (! std::isfinite (target))
        target = 0.0;

    Glide glide;
    const float spreadTarget = setting (values, bowl_spread);
    if (bowlReset)
    {
        bowlFrequency = target;
        bowlLevel = setting (values, bowl_level);
        bowlSpread = spreadTarget;
    }
    else
    {
        const double before = bowlFrequency;
        if (tuned || ! (target > 0.0 && bowlFrequency > 0.0))
        {
            bowlFrequency = target;
        }
        else
        {
            double f = bowlFrequency * std::pow (target / bowlFrequency, 1.0 - std::exp (-n / (0.02 * sr)));
            if (std::abs (f / target - 1.0) <= 0.000001)
                f = target;
            bowlFrequency = f;
        }
        glide.moved = ! tuned && bowlFrequency != before;

        const float spreadBefore = bowlSpread;
        if (bowlSpread != spreadTarget)
        {
            bowlSpread += (spreadTarget - bowlSpread) * (float) (1.0 - std::exp (-n / (0.01 * sr)));
            if (std::abs (spreadTarget - bowlSpread) <= 0.00001f)
                bowlSpread = spreadTarget;
        }
        glide.spreadChanged = bowlSpread != spreadBefore;
    }
    bowlReset = false;
    return glide;
}

// Strike pulse: 6 ms of soft felt down to 0.15 ms of steel, given to the strikes that wait for it.
void Bowl::armStrikes (const float* values) noexcept
{
    int pulse =
        (int) (bowlRate * 0.006 * std::pow (0.025, (double) std::clamp (setting (values, bowl_hammer), 0.0f, 1.0f)));
    if (pulse < 3)
        pulse = 2;
    for (auto& s : strikes)
        if (s.remaining < 0)
            s.length = s.remaining = pulse;
}

// Each sounding mode's resonators, gains and pan for the run; modes past the active ones start silent.
void Bowl::tuneModes (const float* values, int nm, int ac, const Glide& glide, int n) noexcept
{
    const double sr = bowlRate;
    const int set = readInt (values[ratio_set]);
    const int body = readInt (values[bowl_body]);

    double p[maxModes];
    if (body == fieldBody)
    {
        const double first = getRatio (set, 1);
        for (int k = 0; k < maxModes; ++k)
            p[k] = first > 0.0 ? getRatio (set, k + 1) / first : (double) (k + 1);
    }
    else
    {
        std::copy (partials (body), partials (body) + maxModes, p);
    }
    // A struck gong starts 3 % flat and rises to pitch.
    const double gamma = body == gongBody ? 1.0 - 0.03 * (double) gongGlide : 1.0;

    const double damp = setting (values, bowl_damp);
    const double bright = setting (values, bowl_bright);
    const double doublet = setting (values, bowl_doublet);
    const double position = setting (values, bowl_position);
    const double limitHz = 0.45 * sr;
    auto& m = modes;

    for (int j = 0; j < nm; ++j)
    {
        const double f = p[j] * bowlFrequency * gamma;
        if (! (f > 15.0 && f < limitHz))
        {
            m.ringing[j] = false;
            continue;
        }
        m.ringing[j] = true;

        // Ring time: the mode falls 60 dB in T; BRIGHT makes the high partials die faster.
        const double ringSeconds =
            std::max (0.01, damp * std::pow (p[0] / std::max (0.000001, p[j]), 0.3 + 1.6 * bright));
        const double r = std::exp (-6.9 / (ringSeconds * sr));
        const double w1 = 2.0 * pi * f / sr;
        const double w2 = 2.0 * pi * std::min (f * (1.0 + 0.004 * doublet * (j + 1)), limitHz) / sr;

        const double oldA1 = m.twoRCos1[j], oldB = m.rSquared[j], oldA2 = m.twoRCos2[j];
        const double oldSin1 = m.sin1[j], oldSin2 = m.sin2[j];
        m.twoRCos1[j] = (float) (2.0 * r * std::cos (w1));
        m.rSquared[j] = (float) (r * r);
        m.twoRCos2[j] = (float) (2.0 * r * std::cos (w2));
        m.sin1[j] = (float) std::sin (w1);
        m.sin2[j] = (float) std::sin (w2);

        if (glide.moved && oldSin1 > 0.0)
        {
            keepAmplitude (m.y1[j], m.y2[j], oldA1, oldB, m.twoRCos1[j], m.rSquared[j], oldSin1, m.sin1[j]);
            keepAmplitude (m.z1[j], m.z2[j], oldA2, oldB, m.twoRCos2[j], m.rSquared[j], oldSin2, m.sin2[j]);
        }

        m.positionGain[j] =
            (float) (std::abs (std::sin ((j + 1) * pi * (0.12 + 0.38 * position))) / std::sqrt ((double) (j + 1)));
        m.strikeGain[j] = m.sin1[j] * m.positionGain[j];
        m.bowGain[j] = (float) (m.sin1[j] * m.positionGain[j] * std::sqrt (2.0 * (1.0 - r)));
        m.singGain[j] = (float) (2.0 * (1.0 - r) * m.positionGain[j]);

        // Equal-power pan, odd modes to one side and even to the other, wider up the series.
        double pan = bowlSpread * (0.3 + 0.7 * j / nm);
        if (j % 2 == 0)
            pan = -pan;
        m.panTargetLeft[j] = (float) std::sqrt (0.5 * (1.0 - pan));
        m.panTargetRight[j] = (float) std::sqrt (0.5 * (1.0 + pan));
        if (glide.spreadChanged)
        {
            m.panStepLeft[j] = (m.panTargetLeft[j] - m.panLeft[j]) / (float) n;
            m.panStepRight[j] = (m.panTargetRight[j] - m.panRight[j]) / (float) n;
        }
        else
        {
            m.panStepLeft[j] = m.panStepRight[j] = 0.0f;
            m.panLeft[j] = m.panTargetLeft[j];
            m.panRight[j] = m.panTargetRight[j];
        }
    }
    // Fading-out modes keep their pan: their targets do not move.
    for (int j = nm; j < ac; ++j)
        m.panStepLeft[j] = m.panStepRight[j] = 0.0f;
    for (int j = ac; j < maxModes; ++j)
        resetMode (j);
}

// The run in blocks of 32: the excitations (strike pulses, bow noise, the lines' SING) and the level,
// the modes, and the result into the dry and space buses.
void Bowl::renderRun (const float* values, const float* input, float bowEnergy, int nm, int ac, float* dryLeft,
                      float* dryRight, float* spaceLeft, float* spaceRight, int n) noexcept
{
    const double sr = bowlRate;
    const float smooth = (float) (1.0 - std::exp (-1.0 / (0.01 * sr))); // 10 ms level smoothing
    const auto fadeStep = (float) (1.0 / (0.01 * sr));                  // 10 ms mode fades
    const auto bowLowPass = (float) (1.0 - std::exp (-2.0 * pi * 2500.0 / sr));
    const float doubletMix = std::clamp ((float) (double) setting (values, bowl_doublet), 0.0f, 1.0f) * 0.5f;
    const float energy = std::min (1.0f, bowEnergy);
    const float bowAmount = energy * setting (values, bowl_bow) * 3.0f;
    const float singAmount = setting (values, bowl_sing);
    const float levelTarget = setting (values, bowl_level);
    const float spaceSend = setting (values, bowl_space);

    constexpr int block = 32;
    float strike[block], bow[block], sing[block], gain[block], left[block], right[block];

    for (int offset = 0; offset < n; offset += block)
    {
        const int count = std::min (block, n - offset);
        for (int i = 0; i < count; ++i)
        {
            // A half-sine pulse of `length` samples per playing slot.
            float x = 0.0f;
            for (auto& s : strikes)
            {
                if (s.remaining > 0)
                {
                    x +=
                        s.amount * std::sin (3.1415927f * ((float) (s.length - s.remaining) + 0.5f) / (float) s.length);
                    --s.remaining;
                }
            }
            strike[i] = x;

            // Bow: noise low-passed at 2.5 kHz, scaled by how much the sending lines sound.
            bowNoise += (nextBipolar (bowlSeed) - bowNoise) * bowLowPass;
            bow[i] = bowNoise * bowAmount;

            bowlLevel += (levelTarget - bowlLevel) * smooth;
            if (std::abs (levelTarget - bowlLevel) <= 0.000001f)
                bowlLevel = levelTarget;

            const float in = input != nullptr ? input[offset + i] * singAmount : 0.0f;
            sing[i] = std::isfinite (in) ? in : 0.0f;
            gain[i] = bowlLevel * bowlFade * 0.5f;
        }

        renderSamples (count, ac, nm, strike, bow, sing, gain, doubletMix, fadeStep, left, right);

        for (int i = 0; i < count; ++i)
        {
            dryLeft[offset + i] += left[i];
            dryRight[offset + i] += right[i];
            spaceLeft[offset + i] += left[i] * spaceSend;
            spaceRight[offset + i] += right[i] * spaceSend;
        }
    }
}

void Bowl::renderSamples (int count, int activeCount, int modeCount, const float* strike, const float* bow,
                          const float* sing, const float* gain, float doubletMix, float fadeStep, float* left,
                          float* right) noexcept
{
    if (lanes::wide())
        modeSamplesWide (count, activeCount, modeCount, strike, bow, sing, gain, doubletMix, fadeStep, left, right);
    else
        modeSamples (count, activeCount, modeCount, strike, bow, sing, gain, doubletMix, fadeStep, left, right);
}

VORN_WIDE_LANES void Bowl::modeSamplesWide (int count, int activeCount, int modeCount, const float* strike,
                                            const float* bow, const float* sing, const float* gain, float doubletMix,
                                            float fadeStep, float* left, float* right) noexcept
{
    modeSamples (count, activeCount, modeCount, strike, bow, sing, gain, doubletMix, fadeStep, left, right);
}

VORN_INLINE void Bowl::modeSamples (int count, int activeCount, int modeCount, const float* strike, const float* bow,
                                    const float* sing, const float* gain, float doubletMix, float fadeStep, float* left,
                                    float* right) noexcept
{
    auto& m = modes;

    // The run works on a copy of the bank's states, every lane alike and without branches, so the
    // mode loop vectorises; only the lanes that ring are written back, so a mode that does not
    // ring keeps its state. Modes at or above modeCount get no input and fade out.
    alignas (32) float live[maxModes], inStrike[maxModes], inBow[maxModes], inSing[maxModes], fadeDelta[maxModes];
    alignas (32) float a1[maxModes], b[maxModes], a2[maxModes], stepL[maxModes], stepR[maxModes];
    alignas (32) float y1[maxModes], y2[maxModes], z1[maxModes], z2[maxModes];
    alignas (32) float fade[maxModes], panL[maxModes], panR[maxModes];
    for (int j = 0; j < maxModes; ++j)
    {
        const bool ringing = j < activeCount && m.ringing[j];
        const bool fed = j < modeCount;
        live[j] = ringing ? 1.0f : 0.0f;
        inStrike[j] = fed ? m.strikeGain[j] : 0.0f;
        inBow[j] = fed ? m.bowGain[j] : 0.0f;
        inSing[j] = fed ? m.singGain[j] : 0.0f;
        fadeDelta[j] = fed ? fadeStep : -fadeStep;
        a1[j] = m.twoRCos1[j];
        b[j] = m.rSquared[j];
        a2[j] = m.twoRCos2[j];
        stepL[j] = m.panStepLeft[j];
        stepR[j] = m.panStepRight[j];
        y1[j] = m.y1[j];
        y2[j] = m.y2[j];
        z1[j] = m.z1[j];
        z2[j] = m.z2[j];
        fade[j] = m.fade[j];
        panL[j] = m.panLeft[j];
        panR[j] = m.panRight[j];
    }

    for (int i = 0; i < count; ++i)
    {
        const float x = strike[i], bw = bow[i], sg = sing[i], g = gain[i];
        alignas (32) float outL[maxModes], outR[maxModes];

        for (int j = 0; j < maxModes; ++j)
        {
            const float e = x * inStrike[j] + bw * inBow[j] + sg * inSing[j];
            const float y = a1[j] * y1[j] - b[j] * y2[j] + e;
            const float z = a2[j] * z1[j] - b[j] * z2[j] + e;
            y2[j] = y1[j];
            y1[j] = y;
            z2[j] = z1[j];
            z1[j] = z;
            fade[j] = std::min (1.0f, std::max (0.0f, fade[j] + fadeDelta[j]));
            panL[j] += stepL[j];
            panR[j] += stepR[j];

            // DOUBLET mixes in up to half of the detuned partner.
            const float amp = (y + (z - y) * doubletMix) * g * fade[j] * live[j];
            outL[j] = amp * panL[j];
            outR[j] = amp * panR[j];
        }

        // Pairwise sum across the lanes: the same order every run, and it stays in vector registers.
        for (int j = 0; j < 8; ++j)
        {
            outL[j] += outL[j + 8];
            outR[j] += outR[j + 8];
        }
        for (int j = 0; j < 4; ++j)
        {
            outL[j] += outL[j + 4];
            outR[j] += outR[j + 4];
        }
        left[i] = (outL[0] + outL[2]) + (outL[1] + outL[3]);
        right[i] = (outR[0] + outR[2]) + (outR[1] + outR[3]);
    }

    for (int j = 0; j < maxModes; ++j)
    {
        if (live[j] != 0.0f)
        {
            m.y1[j] = y1[j];
            m.y2[j] = y2[j];
            m.z1[j] = z1[j];
            m.z2[j] = z2[j];
            m.fade[j] = fade[j];
            m.panLeft[j] = panL[j];
            m.panRight[j] = panR[j];
        }
    }
}

} // namespace vorn::sarvel
