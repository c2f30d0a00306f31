#include "engine/Break.h"

#include "catalogue/SarvelParams.h"
#include "engine/EngineDsp.h"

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
    if (!isAudible (breakMix))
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

void Break::process (float* left, float* right, int numSamples, const Settings& s, double pieceClock,
                     double beatsPerSample, float breakMix) noexcept
{
    if (numSamples <= 0 || captureLength <= 0 || delayLength <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;
    const double sr = sampleRate;
    // Feedback loop.
    const bool feedbackActive = s.feedback > 0.0001f;
    const float gain = std::clamp (s.feedback, 0.0f, 1.2f);
    double targetTime = (double) s.timeMs * 0.001 * sr;
    if (!(targetTime >= 2.0))
        targetTime = 2.0;
    else
        targetTime = std::min (targetTime, (double) (delayLength - 4));
    if (delayTime < 0.0)
        delayTime = targetTime;
    const double glide = 1.0 - std::exp (-1.0 / (0.03 * sr));             // 30 ms glide of the time
    const auto lowCoef = (float) (1.0 - std::exp (-twoPi * 9000.0 / sr)); // 9 kHz in the loop
    const auto dcCoef = (float) (1.0 - twoPi * 12.0 / sr);                // 12 Hz DC blocker
    int jumpFade = (int) (0.02 * sr);                                     // 20 ms equal-power jump
    if (jumpFade < 2)
        jumpFade = 1;

    // Fold.
    const bool foldActive = s.fold > 0.0001f;
    const float foldDrive = 1.0f + 7.0f * s.fold;
    const float foldBlend = std::min (1.0f, 3.0f * s.fold);

    // Bits: the number of levels on each side of zero.
    const bool bitsActive = s.bits < 23.95f;
    float levels = 1.0f;
    if (s.bits > 24.0f)
        levels = 8388608.0f;
    else if (s.bits >= 1.0f)
        levels = std::exp2 (s.bits - 1.0f);

    // Sample-and-hold.
    const bool holdActive = (double) s.rateHz < 0.999 * sr;
    const double holdStep = std::clamp ((double) s.rateHz, 200.0, sr) / sr;

    // Stutter, decided once per beat. The edge fade is worked out also when no stutter can start:
    // a stutter being released keeps fading its slice edges.
    const double bps = beatsPerSample;
    const bool stutterCanStart = bps > 0.0 && s.stutter > 0.0001f;
    const bool stutterOff = !(s.stutter > 0.0001f);
    const double sliceSamples = syncBeats[(size_t) std::clamp (s.slice, 0, 15)] / std::max (1.0e-9, bps);
    const int slice = sliceSamples < 16.0 ? 16 : (int) std::min (sliceSamples, (double) (captureLength / 2));
    const int edge = std::min ((int) (0.002 * sr), slice / 4);
    const int stutterLength =
        stutterCanStart ? std::max (2 * slice, (int) std::min (1.0 / bps, (double) (INT_MAX / 2))) : 0;
    int release = (int) (0.005 * sr);
    if (release < 2)
        release = 1;

    const float mix = std::clamp (breakMix, 0.0f, 1.0f);
    float* io[2] = { left, right };

    for (int i = 0; i < numSamples; ++i)
    {
        // 1. The stutter decision, once per host-synchronised quarter note.
        if (stutterCanStart)
        {
            const auto beat = (std::int64_t) std::floor ((double) i * bps + pieceClock);
            if (beat != lastBeat)
            {
                if (lastBeat >= 0 && s.stutter > nextUniform (seed))
                {
                    sliceLength = slice;
                    sliceStart = (captureWrite - slice + captureLength) % captureLength;
                    slicePos = 0;
                    stutterLeft = stutterLength;
                    releaseLeft = 0;
                }
                lastBeat = beat;
            }
        }
        else if (stutterOff && stutterLeft > 0 && releaseLeft == 0)
        {
            releaseLeft = releaseLength = release;
        }

        // 2. Delay time: glide for small changes, crossfade between read positions for jumps.
        float x = 1.0f;
        if (feedbackActive)
        {
            if (fadeCount > 0)
            {
                --fadeCount;
                x = 1.0f - (float) fadeCount / (float) fadeLength;
            }
            else
            {
                const double ratio = targetTime / delayTime;
                if (ratio > 1.25 || ratio < 0.8)
                {
                    oldDelayTime = delayTime;
                    delayTime = targetTime;
                    fadeLength = jumpFade;
                    fadeCount = jumpFade - 1;
                    x = 1.0f - (float) fadeCount / (float) fadeLength;
                }
                else
                {
                    delayTime += (targetTime - delayTime) * glide;
                }
            }
        }

        // 3. Hold clock.
        bool takeSample = true;
        if (holdActive)
        {
            holdPhase += holdStep;
            takeSample = holdPhase >= 1.0;
            if (takeSample)
                holdPhase -= std::floor (holdPhase);
        }

        // 4. Equal-power fade gains of a jump (only read while one runs).
        float gNew = 1.0f, gOld = 0.0f;
        if (x < 1.0f)
        {
            gNew = std::sin (x * 1.5707964f);
            gOld = std::cos (x * 1.5707964f);
        }

        // The capture line keeps recording while a stutter plays, but never over the slice being
        // repeated: a slice of half the capture line would otherwise be overwritten one stutter
        // slice ahead of its own read, and its second pass would play the live input.
        const bool protectSlice =
            stutterLeft > 0 && (captureWrite - sliceStart + captureLength) % captureLength < sliceLength;

        int sliceIndex = 0;
        float sliceGain = 1.0f;
        if (stutterLeft > 0)
        {
            const int q = slicePos % sliceLength;
            sliceIndex = (q + sliceStart) % captureLength;
            if (edge >= 1)
                sliceGain = std::min (1.0f, (float) std::min (sliceLength - 1 - q, q) / (float) edge);
        }

        for (int c = 0; c < 2; ++c)
        {
            Channel& ch = channels[c];
            const float in = io[c][i];
            const float a = std::isfinite (in) ? in : 0.0f; // nothing non-finite enters the loop
            float y = a;

            // 5.1 Feedback: each pass is saturated to about +-1 before the gain, so the loop stays
            // bounded at any gain up to 1.2.
            if (feedbackActive)
            {
                float tap = readDelay (ch, delayTime);
                if (x < 1.0f)
                    tap = tap * gNew + readDelay (ch, oldDelayTime) * gOld;
                ch.low += (tap - ch.low) * lowCoef;
                ch.dcOut = ch.dcOut * dcCoef + (ch.low - ch.dcIn);
                ch.dcIn = ch.low;
                const float w = sat (ch.dcOut) * gain + a;
                ch.delay[(size_t) delayWrite] = w;
                y = sat (0.7f * w) / 0.7f;
            }
            else
            {
                ch.delay[(size_t) delayWrite] = 0.0f;
            }

            // 5.2 Fold: a triangle folder driven up to 8x, blended in over the first third.
            if (foldActive)
            {
                const float t = (foldDrive * y + 1.0f) * 0.25f;
                const float f = (std::abs (t - std::floor (t + 0.5f)) * 4.0f - 1.0f) * 0.8f;
                y += (f - y) * foldBlend;
            }

            // 5.3 Sample-and-hold.
            if (holdActive)
            {
                if (takeSample)
                    ch.heldSample = y;
                else
                    y = ch.heldSample;
            }

            // 5.4 Bits: nearest level, halves toward zero.
            if (bitsActive)
            {
                const float scaled = y * levels;
                y = std::trunc (scaled + std::copysign (0.49999997f, scaled)) / levels;
            }

            // 5.5 Capture.
            if (!protectSlice)
                ch.capture[(size_t) captureWrite] = y;

            // 5.6 Stutter, with short edge fades inside each slice and a release when turned down.
            if (stutterLeft > 0)
            {
                const float v = sliceGain * ch.capture[(size_t) sliceIndex];
                if (releaseLeft > 0)
                    y += ((float) releaseLeft / (float) releaseLength) * (v - y);
                else
                    y = v;
            }

            io[c][i] = a + (y - a) * mix;
        }

        // 6. Advance.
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
}

} // namespace vorn::sarvel
