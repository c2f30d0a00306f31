#include "engine/Break.h"

#include "catalogue/SarvelParams.h"
#include "engine/EngineDsp.h"
#include "engine/Lanes.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vorn::sarvel
{

Break::Settings Break::Settings::fromValues (const float* values) noexcept
{
    Settings s;
    s.on = readBool (values[break_on]);
    s.feedback = values[break_feedback];
    s.timeMs = values[break_time];
    // Not-a-number or infinite settings read as 0 where the raw value would do harm: a broken mix
    // would stay for good in the smoothed mix and keep BREAK silent, a broken fold would fill the
    // capture line with samples that are not numbers.
    s.fold = std::isfinite (values[break_fold]) ? values[break_fold] : 0.0f;
    s.bits = values[break_bits];
    s.rateHz = values[break_rate];
    s.stutter = values[break_stutter];
    s.slice = std::clamp (readInt (values[break_slice]), 0, 15);
    s.mix = std::isfinite (values[break_mix]) ? values[break_mix] : 0.0f;
    return s;
}

void Break::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 48000.0;
    // Room for the longest time (2 s) plus the interpolation's neighbour and some slack.
    delayLength = std::max (64, (int) (2.1 * sampleRate) + 4);
    captureLength = std::max (64, (int) (8.5 * sampleRate));
    for (auto& ch : channels)
    {
        ch.delay.assign ((size_t) delayLength, 0.0f);
        ch.capture.assign ((size_t) captureLength, 0.0f);
    }
    reset();
}

void Break::reset() noexcept
{
    for (auto& ch : channels)
    {
        std::fill (ch.delay.begin(), ch.delay.end(), 0.0f);
        std::fill (ch.capture.begin(), ch.capture.end(), 0.0f);
        ch.heldSample = ch.low = ch.dcIn = ch.dcOut = 0.0f;
    }
    delayTime = -1.0;
    holdPhase = 1.0;
    oldDelayTime = 0.0;
    fadeCount = 0;
    delayWrite = captureWrite = 0;
    stutterLeft = releaseLeft = 0;
    lastBeat = -1;
}

float Break::rampMix (float breakMix, const Settings& settings, int numSamples, double rate) noexcept
{
    const float target = settings.on ? settings.mix : 0.0f;
    const double safeRate = rate > 0.0 ? rate : 48000.0;
    const auto amount = (float) std::min (1.0, std::max (0, numSamples) / (0.03 * safeRate));
    return breakMix + (target - breakMix) * amount;
}

bool Break::processPiece (juce::AudioBuffer<float>& dryBus, juce::AudioBuffer<float>& cleanBus, float& breakMix,
                          const float* values, int numSamples, double pieceClock, double pieceBeatsPerSample,
                          double engineSampleRate) noexcept
{
    const auto settings = Settings::fromValues (values);
    breakMix = rampMix (breakMix, settings, numSamples, engineSampleRate);
    if (! isAudible (breakMix))
        return false;

    const int n = std::min ({ numSamples, dryBus.getNumSamples(), cleanBus.getNumSamples() });
    if (n <= 0 || dryBus.getNumChannels() < 2 || cleanBus.getNumChannels() < 2)
        return true;

    for (int ch = 0; ch < 2; ++ch)
        cleanBus.copyFrom (ch, 0, dryBus, ch, 0, n);
    process (dryBus.getWritePointer (0), dryBus.getWritePointer (1), n, settings, pieceClock, pieceBeatsPerSample,
             breakMix);
    return true;
}

float Break::readDelay (const Channel& channel, double timeSamples) const noexcept
{
    double p = (double) delayWrite - timeSamples;
    while (p < 0.0)
        p += (double) delayLength;
    const int i0 = std::min ((int) p, delayLength - 1);
    const int i1 = i0 + 1 < delayLength ? i0 + 1 : 0;
    const auto frac = (float) (p - (double) i0);
    const float d0 = channel.delay[(size_t) i0];
    return d0 + (channel.delay[(size_t) i1] - d0) * frac;
}

// The settings of one call, worked out once: the feedback loop, the fold, the bits, the hold and the
// stutter.
struct Break::Piece
{
    // Feedback loop.
    bool feedbackActive;
    float gain;
    double targetTime, glide;
    float lowCoef, dcCoef;
    int jumpFade;

    // Fold.
    bool foldActive;
    float foldDrive, foldBlend;

    // Bits: the number of levels on each side of zero.
    bool bitsActive;
    float levels;

    // Sample-and-hold.
    bool holdActive;
    double holdStep;

    // Stutter.
    double bps, pieceClock;
    float chance;
    bool stutterCanStart, stutterOff;
    int slice, edge, stutterLength, release;

    float mix;
};

// What one sample shares between the two channels.
struct Break::Moment
{
    float x = 1.0f;                 // the jump's crossfade, 1 when none runs
    float gNew = 1.0f, gOld = 0.0f; // its equal-power gains (only read while one runs)
    bool takeSample = true;         // the hold clock ticked
    bool protectSlice = false;      // the capture must not overwrite the slice being repeated
    int sliceIndex = 0;
    float sliceGain = 1.0f;
};

Break::Piece Break::makePiece (const Settings& s, double pieceClock, double beatsPerSample, float breakMix) noexcept
{
    const double sr = sampleRate;
    Piece k;
    k.feedbackActive = s.feedback > 0.0001f;
    k.gain = std::clamp (s.feedback, 0.0f, 1.2f);
    k.targetTime = (double) s.timeMs * 0.001 * sr;
    if (! (k.targetTime >= 2.0))
        k.targetTime = 2.0;
    else
        k.targetTime = std::min (k.targetTime, (double) (delayLength - 4));
    if (delayTime < 0.0)
        delayTime = k.targetTime;
    k.glide = 1.0 - std::exp (-1.0 / (0.03 * sr));               // 30 ms glide of the time
    k.lowCoef = (float) (1.0 - std::exp (-twoPi * 9000.0 / sr)); // 9 kHz in the loop
    k.dcCoef = (float) (1.0 - twoPi * 12.0 / sr);                // 12 Hz DC blocker
    k.jumpFade = (int) (0.02 * sr);                              // 20 ms equal-power jump
    if (k.jumpFade < 2)
        k.jumpFade = 1;

    k.foldActive = s.fold > 0.0001f;
    k.foldDrive = 1.0f + 7.0f * s.fold;
    k.foldBlend = std::min (1.0f, 3.0f * s.fold);

    k.bitsActive = s.bits < 23.95f;
    k.levels = 1.0f;
    if (s.bits > 24.0f)
        k.levels = 8388608.0f;
    else if (s.bits >= 1.0f)
        k.levels = std::exp2 (s.bits - 1.0f);

    k.holdActive = (double) s.rateHz < 0.999 * sr;
    k.holdStep = std::clamp ((double) s.rateHz, 200.0, sr) / sr;

    // Stutter, decided once per beat. The edge fade is worked out also when no stutter can start: a
    // stutter being released keeps fading its slice edges.
    const double bps = beatsPerSample;
    k.bps = bps;
    k.pieceClock = pieceClock;
    k.chance = s.stutter;
    k.stutterCanStart = bps > 0.0 && s.stutter > 0.0001f;
    k.stutterOff = ! (s.stutter > 0.0001f);
    const double sliceSamples = syncBeats[(size_t) std::clamp (s.slice, 0, 15)] / std::max (1.0e-9, bps);
    k.slice = sliceSamples < 16.0 ? 16 : (int) std::min (sliceSamples, (double) (captureLength / 2));
    k.edge = std::min ((int) (0.002 * sr), k.slice / 4);
    k.stutterLength =
        k.stutterCanStart ? std::max (2 * k.slice, (int) std::min (1.0 / bps, (double) (INT_MAX / 2))) : 0;
    k.release = (int) (0.005 * sr);
    if (k.release < 2)
        k.release = 1;

    k.mix = std::clamp (breakMix, 0.0f, 1.0f);
    return k;
}

// 1. The stutter decision, once per host-synchronised quarter note.
VORN_INLINE void Break::decideStutter (const Piece& k, int i) noexcept
{
    if (k.stutterCanStart)
    {
        const auto beat = (std::int64_t) std::floor ((double) i * k.bps + k.pieceClock);
        if (beat != lastBeat)
        {
            if (lastBeat >= 0 && k.chance > nextUniform (seed))
            {
                sliceLength = k.slice;
                sliceStart = (captureWrite - k.slice + captureLength) % captureLength;
                slicePos = 0;
                stutterLeft = k.stutterLength;
                releaseLeft = 0;
            }
            lastBeat = beat;
        }
    }
    else if (k.stutterOff && stutterLeft > 0 && releaseLeft == 0)
    {
        releaseLeft = releaseLength = k.release;
    }
}

// 2. to 4. What the sample's two channels share: the delay time (a glide for small changes, a crossfade
// between read positions for jumps), the hold clock, the jump's equal-power gains and the stutter's
// slice place.
VORN_INLINE Break::Moment Break::shareMoment (const Piece& k) noexcept
{
    Moment m;
    if (k.feedbackActive)
    {
        if (fadeCount > 0)
        {
            --fadeCount;
            m.x = 1.0f - (float) fadeCount / (float) fadeLength;
        }
        else
        {
            const double ratio = k.targetTime / delayTime;
            if (ratio > 1.25 || ratio < 0.8)
            {
                oldDelayTime = delayTime;
                delayTime = k.targetTime;
                fadeLength = k.jumpFade;
                fadeCount = k.jumpFade - 1;
                m.x = 1.0f - (float) fadeCount / (float) fadeLength;
            }
            else
            {
                delayTime += (k.targetTime - delayTime) * k.glide;
            }
        }
    }

    if (k.holdActive)
    {
        holdPhase += k.holdStep;
        m.takeSample = holdPhase >= 1.0;
        if (m.takeSample)
            holdPhase -= std::floor (holdPhase);
    }

    if (m.x < 1.0f)
    {
        m.gNew = std::sin (m.x * 1.5707964f);
        m.gOld = std::cos (m.x * 1.5707964f);
    }

    // The capture line keeps recording while a stutter plays, but never over the slice being
    // repeated: a slice of half the capture line would otherwise be overwritten one stutter slice
    // ahead of its own read, and its second pass would play the live input.
    m.protectSlice = stutterLeft > 0 && (captureWrite - sliceStart + captureLength) % captureLength < sliceLength;

    if (stutterLeft > 0)
    {
        const int q = slicePos % sliceLength;
        m.sliceIndex = (q + sliceStart) % captureLength;
        if (k.edge >= 1)
            m.sliceGain = std::min (1.0f, (float) std::min (sliceLength - 1 - q, q) / (float) k.edge);
    }
    return m;
}

// 5. One channel's sample through the feedback loop, the fold, the hold, the bits, the capture and the
// stutter, blended with the clean sample by the mix.
VORN_INLINE float Break::channelSample (Channel& ch, const Piece& k, const Moment& m, float in) noexcept
{
    const float a = std::isfinite (in) ? in : 0.0f; // nothing non-finite enters the loop
    float y = a;

    // 5.1 Feedback: each pass is saturated to about +-1 before the gain, so the loop stays bounded at
    // any gain up to 1.2.
    if (k.feedbackActive)
    {
        float tap = readDelay (ch, delayTime);
        if (m.x < 1.0f)
            tap = tap * m.gNew + readDelay (ch, oldDelayTime) * m.gOld;
        ch.low += (tap - ch.low) * k.lowCoef;
        ch.dcOut = ch.dcOut * k.dcCoef + (ch.low - ch.dcIn);
        ch.dcIn = ch.low;
        const float w = sat (ch.dcOut) * k.gain + a;
        ch.delay[(size_t) delayWrite] = w;
        y = sat (0.7f * w) / 0.7f;
    }
    else
    {
        ch.delay[(size_t) delayWrite] = 0.0f;
    }

    // 5.2 Fold: a triangle folder driven up to 8x, blended in over the first third.
    if (k.foldActive)
    {
        const float t = (k.foldDrive * y + 1.0f) * 0.25f;
        const float f = (std::abs (t - std::floor (t + 0.5f)) * 4.0f - 1.0f) * 0.8f;
        y += (f - y) * k.foldBlend;
    }

    // 5.3 Sample-and-hold.
    if (k.holdActive)
    {
        if (m.takeSample)
            ch.heldSample = y;
        else
            y = ch.heldSample;
    }

    // 5.4 Bits: nearest level, halves toward zero.
    if (k.bitsActive)
    {
        const float scaled = y * k.levels;
        y = std::trunc (scaled + std::copysign (0.49999997f, scaled)) / k.levels;
    }

    // 5.5 Capture.
    if (! m.protectSlice)
        ch.capture[(size_t) captureWrite] = y;

    // 5.6 Stutter, with short edge fades inside each slice and a release when turned down.
    if (stutterLeft > 0)
    {
        const float v = m.sliceGain * ch.capture[(size_t) m.sliceIndex];
        if (releaseLeft > 0)
            y += ((float) releaseLeft / (float) releaseLength) * (v - y);
        else
            y = v;
    }

    return a + (y - a) * k.mix;
}

// 6. The write places, the slice and the stutter's countdowns move on.
VORN_INLINE void Break::advance() noexcept
{
    delayWrite = delayWrite + 1 < delayLength ? delayWrite + 1 : 0;
    captureWrite = captureWrite + 1 < captureLength ? captureWrite + 1 : 0;
    if (stutterLeft > 0)
    {
        ++slicePos;
        --stutterLeft;
    }
    if (releaseLeft > 0 && --releaseLeft == 0)
        stutterLeft = 0;
    if (stutterLeft == 0)
        releaseLeft = 0;
}

void Break::process (float* left, float* right, int numSamples, const Settings& s, double pieceClock,
                     double beatsPerSample, float breakMix) noexcept
{
    if (numSamples <= 0 || captureLength <= 0 || delayLength <= 0)
        return;
    if (lanes::wide())
        samplesWide (left, right, numSamples, s, pieceClock, beatsPerSample, breakMix);
    else
        samples (left, right, numSamples, s, pieceClock, beatsPerSample, breakMix);
}

VORN_WIDE_LANES void Break::samplesWide (float* left, float* right, int numSamples, const Settings& s,
                                         double pieceClock, double beatsPerSample, float breakMix) noexcept
{
    samples (left, right, numSamples, s, pieceClock, beatsPerSample, breakMix);
}

VORN_INLINE void Break::samples (float* left, float* right, int numSamples, const Settings& s, double pieceClock,
                                 double beatsPerSample, float breakMix) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    const Piece k = makePiece (s, pieceClock, beatsPerSample, breakMix);
    for (int i = 0; i < numSamples; ++i)
    {
        decideStutter (k, i);
        const Moment m = shareMoment (k);
        left[i] = channelSample (channels[0], k, m, left[i]);
        right[i] = channelSample (channels[1], k, m, right[i]);
        advance();
    }
}

} // namespace vorn::sarvel
