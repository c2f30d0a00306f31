#include "engine/TapeEcho.h"

#include "engine/EffectMath.h"
#include "engine/EngineDsp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace vorn
{

namespace
{

constexpr double twoPi = 6.283185307179586;

// 4-point Catmull-Rom between p1 and p2 at fraction x.
inline float catmullRom (float p0, float p1, float p2, float p3, float x) noexcept
{
    return p1 + 0.5f * x * (p2 - p0) + x * x * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) +
           x * x * x * (0.5f * (p3 - p0) + 1.5f * (p1 - p2));
}

struct Tap
{
    int i0, i1, i2, i3;
    float x;
};

// The four points around a position `distance` samples behind `write` in a ring of `length`.
inline Tap tapBehind (int write, double distance, int length) noexcept
{
    double position = (double) write - distance;
    while (position < 0.0)
        position += length;

    int i1 = (int) position;
    const float x = (float) (position - i1);
    if (i1 >= length) // rounding of a position a hair below 0
        i1 -= length;

    Tap t;
    t.i1 = i1;
    t.i0 = i1 == 0 ? length - 1 : i1 - 1;
    t.i2 = i1 + 1 == length ? 0 : i1 + 1;
    t.i3 = t.i2 + 1 == length ? 0 : t.i2 + 1;
    t.x = x;
    return t;
}

inline float readTap (const float* line, const Tap& t) noexcept
{
    return catmullRom (line[t.i0], line[t.i1], line[t.i2], line[t.i3], t.x);
}

} // namespace

void TapeEcho::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    const auto length = (size_t) (4.0 * sampleRate) + 16;
    lineLeft.assign (length, 0.0f);
    lineRight.assign (length, 0.0f);
    clearState();
}

void TapeEcho::reset() noexcept
{
    std::fill (lineLeft.begin(), lineLeft.end(), 0.0f);
    std::fill (lineRight.begin(), lineRight.end(), 0.0f);
    clearState();
}

void TapeEcho::clearState() noexcept
{
    write = 0;
    delay = 0.0;
    wowPhase[0] = wowPhase[1] = 0.0;
    lowLeft = lowRight = 0.0f;
    highLeft = highRight = 0.0f;
    low2Left = low2Right = 0.0f;
    reversePhase = 0.0;
}

void TapeEcho::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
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

    const bool digital = t == digitalType, bucket = t == bucketType, reverse = t == reverseType;
    const double sr = sampleRate;
    const int length = (int) lineLeft.size();
    const double longest = reverse ? (double) (length / 2 - 8) : (double) (length - 8);
    const double target = limit (p.delaySamples, 1.0, longest);
    if (delay <= 0.0)
        delay = target;

    // 10 ms glide for DIGITAL, 120 ms for the others: moving the time bends the repeats' pitch.
    const double glide = 1.0 - std::exp (-1.0 / ((digital ? 0.01 : 0.12) * sr));

    const float toneHz =
        bucket ? std::min (limit (p.toneHz, 200.0f, 16000.0f), 3000.0f) : limit (p.toneHz, 200.0f, 16000.0f);
    const auto lowCoef = (float) (1.0 - std::exp (-twoPi * toneHz / sr));
    const double highHz = digital ? 30.0 : (bucket ? 140.0 : 90.0);
    const auto highCoef = (float) (1.0 - std::exp (-twoPi * highHz / sr));

    const float wowAmount = limit (p.wow, 0.0f, 1.0f);
    const double wowDepth = digital ? 0.0 : (bucket ? 0.35 * wowAmount : wowAmount);
    const double slowStep = (bucket ? 0.9 : 0.55) / sr, fastStep = 6.3 / sr;
    const double slowSamples = 0.0035 * sr, fastSamples = 0.0006 * sr; // 3.5 ms and 0.6 ms of wow

    const float feedback = limit (p.feedback, 0.0f, 1.05f);
    const float drive = bucket ? 1.8f : 1.1f;
    const bool clean = digital && feedback <= 1.0f;
    const float level = std::isfinite (p.level) ? p.level : 0.0f;

    float* const left = lineLeft.data();
    float* const right = lineRight.data();

    auto repeat = [feedback, drive, clean] (float filtered) noexcept
    {
        if (clean)
            return std::clamp (feedback * filtered, -2.0f, 2.0f);
        return sat (std::clamp (feedback * filtered * drive, -3.0f, 3.0f)) / drive;
    };

    // State in locals for the call: the compiler need not fear that a store into a line changes a
    // filter state.
    int at = write;
    double current = delay, heads = reversePhase;
    double slowPhase = wowPhase[0], fastPhase = wowPhase[1];
    float lowL = lowLeft, lowR = lowRight, low2L = low2Left, low2R = low2Right;
    float highL = highLeft, highR = highRight;
    SineRotor slowWow (twoPi * slowPhase, twoPi * slowStep);
    SineRotor fastWow (twoPi * fastPhase, twoPi * fastStep);
    const double maxDistance = (double) (length - 8);

    for (int j = 0; j < n; ++j)
    {
        current += (target - current) * glide;

        float wetLeft, wetRight;
        if (!reverse)
        {
            double m = current;
            if (wowDepth > 0.0)
                m += (slowSamples * slowWow.value() + fastSamples * fastWow.value()) * wowDepth;

            const Tap tap = tapBehind (at, std::clamp (m, 1.0, maxDistance), length);
            wetLeft = readTap (left, tap);
            wetRight = readTap (right, tap);
        }
        else
        {
            // Two heads half a cycle apart, each running backwards from 1 to 2D + 1 samples behind the
            // write under a triangular window.
            const double span = std::max (64.0, current);
            const double q1 = heads;
            const double q2 = heads < 0.5 ? heads + 0.5 : heads - 0.5;
            const Tap head1 = tapBehind (at, std::clamp (q1 * 2.0 * span + 1.0, 1.0, maxDistance), length);
            const Tap head2 = tapBehind (at, std::clamp (q2 * 2.0 * span + 1.0, 1.0, maxDistance), length);
            const auto window1 = (float) (1.0 - std::abs (2.0 * q1 - 1.0));
            const auto window2 = (float) (1.0 - std::abs (2.0 * q2 - 1.0));
            wetLeft = window1 * readTap (left, head1) + window2 * readTap (left, head2);
            wetRight = window1 * readTap (right, head1) + window2 * readTap (right, head2);
            heads += 1.0 / span;
            heads -= std::floor (heads);
        }

        lowL += (wetLeft - lowL) * lowCoef;
        lowR += (wetRight - lowR) * lowCoef;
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

        const float a = inputSample (inLeft, j);
        const float b = inputSample (inRight, j);
        if (p.pingPong)
        {
            // The input enters the left line only, so repeats alternate left, right, left...
            left[at] = (a + b) * 0.5f + repeatRight;
            right[at] = repeatLeft;
        }
        else
        {
            left[at] = a + repeatLeft;
            right[at] = b + repeatRight;
        }

        outLeft[j] += level * (bucket ? filteredLeft : wetLeft);
        outRight[j] += level * (bucket ? filteredRight : wetRight);

        if (++at == length)
            at = 0;
        slowPhase += slowStep;
        if (slowPhase >= 1.0)
            slowPhase -= 1.0;
        fastPhase += fastStep;
        if (fastPhase >= 1.0)
            fastPhase -= 1.0;
        slowWow.advance();
        fastWow.advance();
    }

    write = at;
    delay = current;
    reversePhase = heads;
    wowPhase[0] = slowPhase;
    wowPhase[1] = fastPhase;
    lowLeft = lowL;
    lowRight = lowR;
    low2Left = low2L;
    low2Right = low2R;
    highLeft = highL;
    highRight = highR;
}

} // namespace vorn
