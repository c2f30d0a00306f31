#include "engine/TapeEcho.h"

#include "engine/EffectMath.h"
#include "engine/EngineDsp.h"
#include "engine/Lanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace vorn
{

namespace
{

// The weights of the four points p0..p3 of a 4-point Catmull-Rom read between p1 and p2 at fraction x:
// p1 + 0.5x(p2 - p0) + x^2(p0 - 2.5p1 + 2p2 - 0.5p3) + x^3(0.5(p3 - p0) + 1.5(p1 - p2)), gathered by
// point so that both channels share them.
struct Weights
{
    float w0, w1, w2, w3;
};

inline Weights catmullRomWeights (float x) noexcept
{
    const float x2 = x * x, x3 = x2 * x;
    return { x2 - 0.5f * (x + x3), 1.0f - 2.5f * x2 + 1.5f * x3, 0.5f * x + 2.0f * x2 - 1.5f * x3, 0.5f * (x3 - x2) };
}

// The place of a read `distance` samples behind `write` in a ring of `length`: the sample at or before
// the position (p1) and the fraction past it.
struct Tap
{
    int at;
    float x;
};

inline Tap tapBehind (int write, double distance, int length) noexcept
{
    double position = (double) write - distance;
    while (position < 0.0)
        position += length;

    int at = (int) position;
    const float x = (float) (position - at);
    if (at >= length) // rounding of a position a hair below 0
        at -= length;
    return { at, x };
}

// The four points around a read place, wrapped around the ring only where they must be.
// The soft saturator written without branches, so that a loop of them vectorises; the value is
// already within -3..3.
inline float saturate (float v) noexcept
{
    const float v2 = v * v;
    return v * (v2 + 27.0f) / (9.0f * v2 + 27.0f);
}

VORN_INLINE float readTap (const float* line, int length, int at, const Weights& w) noexcept
{
    if (at >= 1 && at + 2 < length)
    {
        const float* p = line + at - 1;
        return w.w0 * p[0] + w.w1 * p[1] + w.w2 * p[2] + w.w3 * p[3];
    }
    const int i0 = at == 0 ? length - 1 : at - 1;
    const int i2 = at + 1 == length ? 0 : at + 1;
    const int i3 = i2 + 1 == length ? 0 : i2 + 1;
    return w.w0 * line[i0] + w.w1 * line[at] + w.w2 * line[i2] + w.w3 * line[i3];
}

} // namespace

void TapeEcho::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const auto length = (size_t) (4.0 * sampleRate) + 16;
    lineLeft.assign (length, 0.0f);
    lineRight.assign (length, 0.0f);
    written = 0;
    clearState();
}

void TapeEcho::reset() noexcept
{
    // The lines are written one sample after another from the start on, so past what was written since
    // they were last silent they still hold zeros.
    const auto dirty = (long) std::min (written, lineLeft.size());
    std::fill (lineLeft.begin(), lineLeft.begin() + dirty, 0.0f);
    std::fill (lineRight.begin(), lineRight.begin() + dirty, 0.0f);
    written = 0;
    clearState();
}

void TapeEcho::clearState() noexcept
{
    write = 0;
    delay = 0.0;
    wowPhase[0] = wowPhase[1] = 0.0;
    slowRotor.forget();
    fastRotor.forget();
    lowLeft = lowRight = 0.0f;
    highLeft = highRight = 0.0f;
    low2Left = low2Right = 0.0f;
    reversePhase = 0.0;
}

namespace
{

// One call's work, in locals: the settings worked out for the call, the state carried from call to call
// (the compiler need not fear that a store into a line changes a filter state), and the current run's
// read places and signals. The run is worked in steps: first every sample's read places (the glide, the
// wow, the REVERSE heads, none of which depends on the signal), then the reads, the feedback filters
// and the writes. When every read of the run lies behind the run's first write, the reads can all go
// before the writes; otherwise each sample is read, filtered and written before the next.
struct EchoPass
{
    static constexpr int run = 32;

    // Settings for the call.
    bool digital, bucket, reverse, clean, pingPong;
    int length;
    double target, glide, wowDepth, slowStep, fastStep, slowSamples, fastSamples, maxDistance;
    float lowCoef, highCoef, feedback, drive, level;
    float* left;
    float* right;

    // State carried from call to call.
    int at;
    double current, heads, slowPhase, fastPhase;
    float lowL, lowR, low2L, low2R, highL, highR;
    SineRotor slowWow, fastWow;

    // The run.
    int places[2][run];
    float fractions[2][run], windows[2][run];
    Weights weights[2][run];
    float wetLeft[run], wetRight[run], toLeft[run], toRight[run], heardLeft[run], heardRight[run];
    float inputLeft[run], inputRight[run];

    VORN_INLINE float repeat (float filtered) const noexcept
    {
        if (clean)
            return std::clamp (feedback * filtered, -2.0f, 2.0f);
        return sat (std::clamp (feedback * filtered * drive, -3.0f, 3.0f)) / drive;
    }

    // The read places of the run's samples, and their Catmull-Rom weights; returns the nearest read.
    VORN_INLINE double placeReads (int count) noexcept
    {
        double nearest = maxDistance;
        for (int i = 0; i < count; ++i)
        {
            current += (target - current) * glide;
            int now = at + i;
            now -= now >= length ? length : 0;

            if (! reverse)
            {
                double m = current;
                if (wowDepth > 0.0)
                    m += (slowSamples * slowWow.value() + fastSamples * fastWow.value()) * wowDepth;
                const double distance = std::clamp (m, 1.0, maxDistance);
                const Tap tap = tapBehind (now, distance, length);
                places[0][i] = tap.at;
                fractions[0][i] = tap.x;
                nearest = std::min (nearest, distance);
            }
            else
            {
                // Two heads half a cycle apart, each running backwards from 1 to 2D + 1 samples behind
                // the write under a triangular window.
                const double span = std::max (64.0, current);
                const double q1 = heads;
                const double q2 = heads < 0.5 ? heads + 0.5 : heads - 0.5;
                const double distance1 = std::clamp (q1 * 2.0 * span + 1.0, 1.0, maxDistance);
                const double distance2 = std::clamp (q2 * 2.0 * span + 1.0, 1.0, maxDistance);
                const Tap tap1 = tapBehind (now, distance1, length), tap2 = tapBehind (now, distance2, length);
                places[0][i] = tap1.at;
                fractions[0][i] = tap1.x;
                places[1][i] = tap2.at;
                fractions[1][i] = tap2.x;
                windows[0][i] = (float) (1.0 - std::abs (2.0 * q1 - 1.0));
                windows[1][i] = (float) (1.0 - std::abs (2.0 * q2 - 1.0));
                nearest = std::min (nearest, std::min (distance1, distance2));
                heads += 1.0 / span;
                heads -= std::floor (heads);
            }

            slowPhase += slowStep;
            if (slowPhase >= 1.0)
                slowPhase -= 1.0;
            fastPhase += fastStep;
            if (fastPhase >= 1.0)
                fastPhase -= 1.0;
            if (wowDepth > 0.0) // without wow the rotors are never read (the phases carry on all the same)
            {
                slowWow.advance();
                fastWow.advance();
            }
        }
        for (int h = 0; h < (reverse ? 2 : 1); ++h)
            for (int i = 0; i < count; ++i)
                weights[h][i] = catmullRomWeights (fractions[h][i]);
        return nearest;
    }

    VORN_INLINE void takeInput (const float* inLeft, const float* inRight, int start, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            inputLeft[i] = inputSample (inLeft, start + i);
            inputRight[i] = inputSample (inRight, start + i);
        }
    }

    VORN_INLINE void readSample (int i) noexcept
    {
        const int at1 = places[0][i];
        const Weights& w1 = weights[0][i];
        if (! reverse)
        {
            wetLeft[i] = readTap (left, length, at1, w1);
            wetRight[i] = readTap (right, length, at1, w1);
        }
        else
        {
            const int at2 = places[1][i];
            const Weights& w2 = weights[1][i];
            wetLeft[i] =
                windows[0][i] * readTap (left, length, at1, w1) + windows[1][i] * readTap (left, length, at2, w2);
            wetRight[i] =
                windows[0][i] * readTap (right, length, at1, w1) + windows[1][i] * readTap (right, length, at2, w2);
        }
    }

    // The feedback filters and what goes back into the lines, for one sample.
    VORN_INLINE void filterSample (int i) noexcept
    {
        lowL += (wetLeft[i] - lowL) * lowCoef;
        lowR += (wetRight[i] - lowR) * lowCoef;
        float toneLeft = lowL, toneRight = lowR;
        if (bucket)
        {
            low2L += (lowL - low2L) * lowCoef;
            low2R += (lowR - low2R) * lowCoef;
            toneLeft = low2L;
            toneRight = low2R;
        }
        highL += (toneLeft - highL) * highCoef;
        highR += (toneRight - highR) * highCoef;
        const float filteredLeft = toneLeft - highL;
        const float filteredRight = toneRight - highR;
        const float repeatLeft = repeat (filteredLeft);
        const float repeatRight = repeat (filteredRight);

        const float a = inputLeft[i];
        const float b = inputRight[i];
        if (pingPong)
        {
            // The input enters the left line only, so repeats alternate left, right, left...
            toLeft[i] = (a + b) * 0.5f + repeatRight;
            toRight[i] = repeatLeft;
        }
        else
        {
            toLeft[i] = a + repeatLeft;
            toRight[i] = b + repeatRight;
        }
        heardLeft[i] = bucket ? filteredLeft : wetLeft[i];
        heardRight[i] = bucket ? filteredRight : wetRight[i];
    }

    // A run whose reads all lie behind its first write: every read first, then the filters' recursions
    // sample by sample, then the repeats, what goes back into the lines and what is heard in loops that
    // vectorise, sample for sample the same as readSample and filterSample in turn.
    VORN_INLINE void readAheadRun (int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            readSample (i);

        float filteredLeft[run], filteredRight[run];
        if (bucket)
            for (int i = 0; i < count; ++i)
            {
                lowL += (wetLeft[i] - lowL) * lowCoef;
                lowR += (wetRight[i] - lowR) * lowCoef;
                low2L += (lowL - low2L) * lowCoef;
                low2R += (lowR - low2R) * lowCoef;
                highL += (low2L - highL) * highCoef;
                highR += (low2R - highR) * highCoef;
                filteredLeft[i] = low2L - highL;
                filteredRight[i] = low2R - highR;
            }
        else
            for (int i = 0; i < count; ++i)
            {
                lowL += (wetLeft[i] - lowL) * lowCoef;
                lowR += (wetRight[i] - lowR) * lowCoef;
                highL += (lowL - highL) * highCoef;
                highR += (lowR - highR) * highCoef;
                filteredLeft[i] = lowL - highL;
                filteredRight[i] = lowR - highR;
            }

        float repeatLeft[run], repeatRight[run];
        if (clean)
            for (int i = 0; i < count; ++i)
            {
                repeatLeft[i] = std::clamp (feedback * filteredLeft[i], -2.0f, 2.0f);
                repeatRight[i] = std::clamp (feedback * filteredRight[i], -2.0f, 2.0f);
            }
        else
            for (int i = 0; i < count; ++i)
            {
                repeatLeft[i] = saturate (std::clamp (feedback * filteredLeft[i] * drive, -3.0f, 3.0f)) / drive;
                repeatRight[i] = saturate (std::clamp (feedback * filteredRight[i] * drive, -3.0f, 3.0f)) / drive;
            }

        if (pingPong)
            for (int i = 0; i < count; ++i)
            {
                // The input enters the left line only, so repeats alternate left, right, left...
                toLeft[i] = (inputLeft[i] + inputRight[i]) * 0.5f + repeatRight[i];
                toRight[i] = repeatLeft[i];
            }
        else
            for (int i = 0; i < count; ++i)
            {
                toLeft[i] = inputLeft[i] + repeatLeft[i];
                toRight[i] = inputRight[i] + repeatRight[i];
            }
        std::copy (bucket ? filteredLeft : wetLeft, (bucket ? filteredLeft : wetLeft) + count, heardLeft);
        std::copy (bucket ? filteredRight : wetRight, (bucket ? filteredRight : wetRight) + count, heardRight);

        writeRun (left, length, at, toLeft, count);
        writeRun (right, length, at, toRight, count);
    }

    // A run that reads what it writes: each sample read, filtered and written before the next.
    VORN_INLINE void sampleBySampleRun (int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            readSample (i);
            filterSample (i);
            int now = at + i;
            now -= now >= length ? length : 0;
            left[now] = toLeft[i];
            right[now] = toRight[i];
        }
    }

    VORN_INLINE void addHeard (float* outLeft, float* outRight, int start, int count) const noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            outLeft[start + i] += level * heardLeft[i];
            outRight[start + i] += level * heardRight[i];
        }
    }
};

} // namespace

void TapeEcho::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                        const Params& p) noexcept
{
    if (lanes::wide())
        echoWide (inLeft, inRight, outLeft, outRight, n, p);
    else
        echo (inLeft, inRight, outLeft, outRight, n, p);
}

VORN_WIDE_LANES void TapeEcho::echoWide (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                         int n, const Params& p) noexcept
{
    echo (inLeft, inRight, outLeft, outRight, n, p);
}

VORN_INLINE void TapeEcho::echo (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                                 const Params& p) noexcept
{
    if (lineLeft.empty() || n <= 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    const int t = std::clamp (p.type, (int) tapeType, (int) reverseType);
    if (t != type)
    {
        // Old echoes belong to the old character: a new type starts from silence.
        type = t;
        reset();
    }

    written = std::min (written + (size_t) n, lineLeft.size());

    EchoPass pass;
    pass.digital = t == digitalType;
    pass.bucket = t == bucketType;
    pass.reverse = t == reverseType;
    const bool digital = pass.digital, bucket = pass.bucket;
    const double sr = sampleRate;
    const int length = (int) lineLeft.size();
    pass.length = length;
    const double longest = pass.reverse ? (double) (length / 2 - 8) : (double) (length - 8);
    pass.target = limit (p.delaySamples, 1.0, longest);
    if (delay <= 0.0)
        delay = pass.target;

    // 10 ms glide for DIGITAL, 120 ms for the others: moving the time bends the repeats' pitch.
    const double glideSeconds = digital ? 0.01 : 0.12;
    pass.glide = glideMemo.get (glideSeconds, sr, [&] { return 1.0 - std::exp (-1.0 / (glideSeconds * sr)); });

    const float toneHz =
        bucket ? std::min (limit (p.toneHz, 200.0f, 16000.0f), 3000.0f) : limit (p.toneHz, 200.0f, 16000.0f);
    pass.lowCoef = (float) lowMemo.get (toneHz, sr, [&] { return 1.0 - std::exp (-twoPi * toneHz / sr); });
    const double highHz = digital ? 30.0 : (bucket ? 140.0 : 90.0);
    pass.highCoef = (float) highMemo.get (highHz, sr, [&] { return 1.0 - std::exp (-twoPi * highHz / sr); });

    const float wowAmount = limit (p.wow, 0.0f, 1.0f);
    pass.wowDepth = digital ? 0.0 : (bucket ? 0.35 * wowAmount : wowAmount);
    pass.slowStep = (bucket ? 0.9 : 0.55) / sr;
    pass.fastStep = 6.3 / sr;
    pass.slowSamples = 0.0035 * sr; // 3.5 ms of wow
    pass.fastSamples = 0.0006 * sr; // 0.6 ms

    pass.feedback = limit (p.feedback, 0.0f, 1.05f);
    pass.drive = bucket ? 1.8f : 1.1f;
    pass.clean = digital && pass.feedback <= 1.0f;
    pass.level = std::isfinite (p.level) ? p.level : 0.0f;
    pass.pingPong = p.pingPong;
    pass.left = lineLeft.data();
    pass.right = lineRight.data();
    pass.maxDistance = (double) (length - 8);

    pass.at = write;
    pass.current = delay;
    pass.heads = reversePhase;
    pass.slowPhase = wowPhase[0];
    pass.fastPhase = wowPhase[1];
    pass.lowL = lowLeft;
    pass.lowR = lowRight;
    pass.low2L = low2Left;
    pass.low2R = low2Right;
    pass.highL = highLeft;
    pass.highR = highRight;
    slowWowStep.set (twoPi * pass.slowStep);
    fastWowStep.set (twoPi * pass.fastStep);
    if (pass.wowDepth > 0.0)
    {
        slowRotor.carryOn (twoPi * pass.slowPhase, slowWowStep, n);
        fastRotor.carryOn (twoPi * pass.fastPhase, fastWowStep, n);
    }
    else
    {
        // not turned below: set from the phases again when the wow comes back
        slowRotor.forget();
        fastRotor.forget();
    }
    pass.slowWow = slowRotor;
    pass.fastWow = fastRotor;

    for (int start = 0; start < n;)
    {
        const int count = std::min ({ EchoPass::run, n - start, length }); // a line shorter than a run (absurd rates)
        const double nearest = pass.placeReads (count);
        pass.takeInput (inLeft, inRight, start, count);
        // A read reaches at most 2 samples past its place: behind the run's first write when the place
        // is more than the run's length back.
        if (nearest >= (double) (count + 2))
            pass.readAheadRun (count);
        else
            pass.sampleBySampleRun (count);
        pass.addHeard (outLeft, outRight, start, count);

        pass.at += count;
        pass.at -= pass.at >= length ? length : 0;
        start += count;
    }

    slowRotor.keepTurning (pass.slowWow);
    fastRotor.keepTurning (pass.fastWow);
    write = pass.at;
    delay = pass.current;
    reversePhase = pass.heads;
    wowPhase[0] = pass.slowPhase;
    wowPhase[1] = pass.fastPhase;
    lowLeft = pass.lowL;
    lowRight = pass.lowR;
    low2Left = pass.low2L;
    low2Right = pass.low2R;
    highLeft = pass.highL;
    highRight = pass.highR;
}

} // namespace vorn
