/*
 * Filters a stereo signal in place through five biquads in series, whose coefficients are rebuilt
 * for every chunk of up to 32 samples. Raw parameter values become a Settings, which each process
 * call moves toward. The caller's eqMix does not blend wet with dry: it scales the shelf and peak
 * gains toward 0 dB and the cut corners toward the band edges, so a fade flattens the filters
 * themselves. Glided settings and filter memories persist between calls, so prepare or reset
 * belongs before a new stream.
 */
#include "engine/MasterEq.h"
#include "engine/EngineDsp.h"

#include "catalogue/SarvelParams.h"
#include "engine/Lanes.h"

#include <algorithm>
#include <cmath>

namespace vorn::sarvel
{

namespace
{

// Geometric glide for frequencies, so a sweep moves evenly in octaves.
float glideFrequency (float x, float target, float k) noexcept
{
    // A ratio needs two positive frequencies, so anything else jumps to the target. From 100
    // toward 400 Hz, k = 0.5 gives 100 * 4^0.5 = 200 Hz.
    if (k >= 1.0f || x <= 0.0f || target <= 0.0f)
        return target;
    if (x == target) // at its target it stays (1^k is 1)
        return x;
    x = (float)((double)x * std::pow ((double)target / (double)x, (double)k));
    // Snapping within a millionth lets the equality test above skip the pow on later chunks.
    if (std::abs (x / target - 1.0f) <= 1.0e-6f)
        x = target;
    return x;
}

float glideGain (float x, float target, float k) noexcept
{
    return x + (target - x) * k;
}

struct Trig
{
    double cs, sn;
};

Trig trigAt (double hz, double rate) noexcept
{
    // The cap keeps the angle below pi, so the sine stays positive for positive frequencies. At
    // 44100 Hz the highest corner is 19845 Hz.
    const double w = twoPi * std::min (hz, 0.45 * rate) / rate;
    return {std::cos (w), std::sin (w)};
}

// Divides in double and rounds to float last, so runSection needs no a0.
void store (EqSection& s, double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    s.b0 = (float)(b0 / a0);
    s.b1 = (float)(b1 / a0);
    s.b2 = (float)(b2 / a0);
    s.a1 = (float)(a1 / a0);
    s.a2 = (float)(a2 / a0);
}

// Butterworth (Q 0.7071) high-pass and low-pass.
void makeCut (EqSection& s, double hz, double rate, bool highPass) noexcept
{
    // At 0 Hz the sine, and with it alpha, would be zero and put both poles on the unit circle;
    // the 10 Hz floor prevents that.
    const auto [cs, sn] = trigAt (std::max (10.0, hz), rate);
    const double alpha = sn / 1.4142;
    const double b0 = highPass ? (1.0 + cs) / 2.0 : (1.0 - cs) / 2.0;
    const double b1 = highPass ? -(1.0 + cs) : 1.0 - cs;
    store (s, b0, b1, b0, 1.0 + alpha, -2.0 * cs, 1.0 - alpha);
}

// Shelves of slope 1: half the gain in dB at the corner.
void makeShelf (EqSection& s, double hz, double db, double rate, bool highShelf) noexcept
{
    const auto [cs, sn] = trigAt (hz, rate);
    // A is the square root of the linear gain: +12 dB gives A of about 2 and a shelf gain of A *
    // A, about 4.
    const double A = std::pow (10.0, db / 40.0);
    const double alpha = sn / 2.0 * std::sqrt (2.0);
    const double sq = 2.0 * std::sqrt (A) * alpha;
    if (highShelf)
        store (s, A * ((A + 1.0) + (A - 1.0) * cs + sq), -2.0 * A * ((A - 1.0) + (A + 1.0) * cs),
               A * ((A + 1.0) + (A - 1.0) * cs - sq), (A + 1.0) - (A - 1.0) * cs + sq,
               2.0 * ((A - 1.0) - (A + 1.0) * cs), (A + 1.0) - (A - 1.0) * cs - sq);
    else
        store (s, A * ((A + 1.0) - (A - 1.0) * cs + sq), 2.0 * A * ((A - 1.0) - (A + 1.0) * cs),
               A * ((A + 1.0) - (A - 1.0) * cs - sq), (A + 1.0) + (A - 1.0) * cs + sq,
               -2.0 * ((A - 1.0) + (A + 1.0) * cs), (A + 1.0) + (A - 1.0) * cs - sq);
}

// Peak of Q 0.9.
void makePeak (EqSection& s, double hz, double db, double rate) noexcept
{
    const auto [cs, sn] = trigAt (std::max (10.0, hz), rate);
    const double A = std::pow (10.0, db / 40.0);
    const double alpha = sn / 1.8;
    store (s, 1.0 + alpha * A, -2.0 * cs, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * cs, 1.0 - alpha / A);
}

// Needs n of at least 1, because the inactive branch reads x[n - 1].
void runSection (EqSection& s, EqSection::Memory& m, float* x, int n) noexcept
{
    if (s.active)
    {
        const float b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.a1, a2 = s.a2;
        float x1 = m.x1, x2 = m.x2, y1 = m.y1, y2 = m.y2;
        for (int i = 0; i < n; ++i)
        {
            const float in = x[i];
            const float y = b0 * in + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = in;
            y2 = y1;
            y1 = y;
            x[i] = y;
        }
        m = {x1, x2, y1, y2};
    }
    else
    {
        // Primed as if the section had passed the signal unchanged.
        const float last = x[n - 1];
        // A one-sample chunk takes its older sample from the previous chunk's memory, so m.x1 must
        // be read before m is overwritten.
        const float before = n > 1 ? x[n - 2] : m.x1;
        m = {last, before, last, before};
    }
}

} // namespace

MasterEq::Settings MasterEq::settingsFrom (const float* values) noexcept
{
    // A setting that is not a finite number (a host can send one) reads as its flat value: read raw it
    // would stay for good in its glided value and leave that section dead or stuck.
    const auto finiteOr = [values] (int index, float flat) noexcept
    { return std::isfinite (values[index]) ? values[index] : flat; };

    Settings s;
    s.on = readBool (values[P::eq_on]);
    s.lowCutHz = finiteOr (P::eq_low_cut, s.lowCutHz);
    s.lowDb = finiteOr (P::eq_low, s.lowDb);
    s.midDb = finiteOr (P::eq_mid, s.midDb);
    s.midHz = finiteOr (P::eq_mid_freq, s.midHz);
    s.highDb = finiteOr (P::eq_high, s.highDb);
    s.highCutHz = finiteOr (P::eq_high_cut, s.highCutHz);
    return s;
}

// A NaN rate fails the comparison and also becomes 48000.
void MasterEq::prepare (double deviceRate) noexcept
{
    rate = deviceRate > 0.0 ? deviceRate : 48000.0;
    reset();
}

// Glided settings and coefficients stay as they are; the next process call that runs replaces
// them.
void MasterEq::reset() noexcept
{
    for (auto& s : sections)
        for (auto& m : s.memory)
            m = {};
    firstGlide = true;
}

void MasterEq::makeCoefficients (float lowCutHz, float highCutHz) noexcept
{
    auto& lc = sections[lowCutSection];
    // The thresholds sit just inside the flat values, so a nearly flat section is bypassed.
    lc.active = lowCutHz > 20.5f;
    if (lc.active)
        makeCut (lc, lowCutHz, rate, true);

    auto& ls = sections[lowShelfSection];
    ls.active = std::abs (low) > 0.01f;
    if (ls.active)
        makeShelf (ls, 120.0, low, rate, false);

    auto& pk = sections[peakSection];
    pk.active = std::abs (mid) > 0.01f;
    if (pk.active)
        makePeak (pk, midFreq, mid, rate);

    auto& hs = sections[highShelfSection];
    hs.active = std::abs (high) > 0.01f;
    if (hs.active)
        makeShelf (hs, 6000.0, high, rate, true);

    auto& hc = sections[highCutSection];
    hc.active = highCutHz < 19900.0f;
    if (hc.active)
        makeCut (hc, highCutHz, rate, false);
}

void MasterEq::process (float* left, float* right, int numSamples, const Settings& settings, float& eqMix,
                        double engineRate) noexcept
{
    if (lanes::wide())
        equaliseWide (left, right, numSamples, settings, eqMix, engineRate);
    else
        equalise (left, right, numSamples, settings, eqMix, engineRate);
}

// Relies on equalise being inlined here, so that its body is built for the wider instructions.
VORN_WIDE_LANES void MasterEq::equaliseWide (float* left, float* right, int numSamples, const Settings& settings,
                                             float& eqMix, double engineRate) noexcept
{
    equalise (left, right, numSamples, settings, eqMix, engineRate);
}

VORN_INLINE void MasterEq::equalise (float* left, float* right, int numSamples, const Settings& settings,
                                     float& eqMix, double engineRate) noexcept
{
    const float switchTarget = settings.on ? 1.0f : 0.0f;
    // One step per call: 480 samples at 48 kHz cover 480 / 1440, a third of the remaining
    // distance. The cap at 1 stops long pieces from overshooting.
    const float ramp = engineRate > 0.0 ? (float)std::min (1.0, numSamples / (0.03 * engineRate)) : 1.0f;
    eqMix += (switchTarget - eqMix) * ramp;

    // Both tests are needed: just after switching on, the mix can still be this small.
    if (eqMix <= 0.0001f && !settings.on)
        return;
    if (numSamples <= 0)
        return; // the first chunk that does run still jumps to the settings

    // At 48 kHz k is 32 / 960, about 0.033. It holds for the whole call, so on a first glide every
    // chunk jumps.
    const float k = firstGlide ? 1.0f : (float)std::min (1.0, chunkSize / (0.02 * rate));
    firstGlide = false;

    // At a mix of 0.5, a +6 dB setting aims for +3 dB.
    const float lowTarget = eqMix * settings.lowDb;
    const float midTarget = eqMix * settings.midDb;
    const float highTarget = eqMix * settings.highDb;

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = std::min (chunkSize, numSamples - start);

        lowCut = glideFrequency (lowCut, settings.lowCutHz, k);
        low = glideGain (low, lowTarget, k);
        mid = glideGain (mid, midTarget, k);
        midFreq = glideFrequency (midFreq, settings.midHz, k);
        high = glideGain (high, highTarget, k);
        highCut = glideFrequency (highCut, settings.highCutHz, k);

        // A fading EQ opens its cuts toward 20 Hz and 20 kHz.
        makeCoefficients (20.0f + (lowCut - 20.0f) * eqMix, 20000.0f + (highCut - 20000.0f) * eqMix);

        // Both channels share a section's coefficients but keep separate memories; each section
        // filters the previous one's output.
        for (auto& s : sections)
        {
            runSection (s, s.memory[0], left + start, n);
            runSection (s, s.memory[1], right + start, n);
        }
    }
}

} // namespace vorn::sarvel
