#include "engine/EngineDsp.h"
#include "engine/SarvelEngine.h"

#include "engine/EffectMath.h"
#include "engine/Lanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn::sarvel
{

namespace
{

// Below this a smoothed amount or a mix level counts as off.
constexpr float offLevel = 0.001f;
constexpr float silentMix = 0.0001f;

// SPACE's floor while STILL holds it.
constexpr float stillLevel = 0.3f;

// The 10 ms one-pole of the engine, snapping onto its target once it is within 10 ppm (plus 1e-6).
inline void smoothToward (float& x, float target, float coef) noexcept
{
    x += (target - x) * coef;
    if (std::abs (target - x) <= std::abs (target) * 0.00001f + 0.000001f)
        x = target;
}

// The 10 ms linear gate, kept within 0..1.
inline void moveGate (float& gate, bool open, float step) noexcept
{
    gate = open ? std::min (1.0f, gate + step) : std::max (0.0f, gate - step);
}

VORN_INLINE double rms (const float* x, int n) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += (double) x[i] * (double) x[i];
    return std::sqrt (sum / n);
}

// A stage's memory that ever held something not finite would keep it forever; start it from silence.
inline void recover (float& state) noexcept
{
    if (! std::isfinite (state))
        state = 0.0f;
}

VORN_INLINE void silenceNonFinite (juce::AudioBuffer<float>& bus, int n) noexcept
{
    for (int channel = 0; channel < 2; ++channel)
    {
        float* x = bus.getWritePointer (channel);
        // Written as a compare of the magnitude (false for NaN) so that the loop vectorises.
        for (int i = 0; i < n; ++i)
            x[i] = std::abs (x[i]) <= std::numeric_limits<float>::max() ? x[i] : 0.0f;
    }
}

// A smoothed value that has reached its target stays there: smoothToward () then changes nothing.
inline bool settled (float smoothed, float target) noexcept
{
    return smoothed == target;
}

// A level of the chain that is not a finite number (a host can send one) reads as 0. Read raw it
// would stay for good in its smoothed value or mix level and silence the output until the next
// preparation.
inline float setting (float v) noexcept
{
    return std::isfinite (v) ? v : 0.0f;
}

// DISTANCE's low-pass factor per sample: 20 kHz at 0 down to 2.4 kHz at 1, never above 0.45 x the rate.
inline float distanceFactor (float d, double sr) noexcept
{
    const double f = std::max (1.0, std::min (0.45 * sr, 20000.0 * std::pow (0.12, (double) d)));
    return (float) std::exp (-twoPi * f / sr);
}

} // namespace

// The output chain of a piece: send compensation, TARNISH, DISTANCE, the dry mix, ECHO, SPACE, TILT,
// the master EQ, WIDTH, VOLUME, the DC blocker, the ceiling lamp, the CEILING and the output meters.
void SarvelEngine::renderOutput (juce::AudioBuffer<float>& out, int numSamples, bool breakRan)
{
    if (lanes::wide())
        outputChainWide (out, numSamples, breakRan);
    else
        outputChain (out, numSamples, breakRan);
}

VORN_WIDE_LANES void SarvelEngine::outputChainWide (juce::AudioBuffer<float>& out, int numSamples, bool breakRan)
{
    outputChain (out, numSamples, breakRan);
}

VORN_INLINE void SarvelEngine::outputChain (juce::AudioBuffer<float>& out, int numSamples, bool breakRan)
{
    const int n = numSamples;

    // Whatever reaches the chain is finite from here on.
    silenceNonFinite (dryBus, n);
    silenceNonFinite (echoBus, n);
    silenceNonFinite (spaceBus, n);

    if (breakRan && n > 0)
        compensateSends (n);

    if (firstBlock)
    {
        tarnishSmoothed = mod.tarnish;
        tarnishGate = mod.tarnish > offLevel ? 1.0f : 0.0f;
        distanceSmoothed = mod.distance;
        distanceGate = mod.distance > offLevel ? 1.0f : 0.0f;
    }
    renderTarnish (n);
    renderDistance (n);

    OutputPiece piece;
    piece.n = n;
    moveMixLevels (piece);

    // The output channels: the engine always gets a stereo buffer, but a mono one is written safely
    // (the right channel then goes to the clean bus, which is free after the compensation).
    if (out.getNumChannels() < 1)
        return;
    piece.left = out.getWritePointer (0);
    piece.right = out.getNumChannels() > 1 ? out.getWritePointer (1) : cleanBus.getWritePointer (1);

    mixDry (piece);
    piece.scratchLeft = scratchBus.getWritePointer (0);
    piece.scratchRight = scratchBus.getWritePointer (1);
    renderEcho (piece);
    renderSpace (piece);

    if (firstBlock)
    {
        tiltSmoothed = setting (values[P::out_tilt]);
        widthSmoothed = setting (values[P::out_width]);
        volumeSmoothed = setting (values[P::out_level]);
    }
    renderTilt (piece);
    eq.process (piece.left, piece.right, n, MasterEq::settingsFrom (values), eqMix, sampleRate);
    const float peak = renderWidthVolumeDc (piece);
    firstBlock = false;

    meters.ceilingLamp.store (peak > Limiter::threshold ? 1.0f : meters.ceilingLamp.load() * 0.95f, std::memory_order_relaxed);
    meters.outputPeak.store (limiter.process (piece.left, piece.right, n), std::memory_order_relaxed);
    meterBrightness (piece);
    recoverOutputMemories();
}

// Send compensation: the sends follow what BREAK did to the dry sum, each in proportion to how loud it
// is against the clean sum, at most twice.
VORN_INLINE void SarvelEngine::compensateSends (int n)
{
    float* dryL = dryBus.getWritePointer (0);
    float* dryR = dryBus.getWritePointer (1);
    float* echoL = echoBus.getWritePointer (0);
    float* echoR = echoBus.getWritePointer (1);
    float* spaceL = spaceBus.getWritePointer (0);
    float* spaceR = spaceBus.getWritePointer (1);

    silenceNonFinite (cleanBus, n);
    const float* cleanL = cleanBus.getReadPointer (0);
    const float* cleanR = cleanBus.getReadPointer (1);
    const double clean = (rms (cleanL, n) + rms (cleanR, n)) / 2.0;
    const auto ratio = [&] (const float* l, const float* r)
    { return (float) std::min (2.0, (rms (l, n) + rms (r, n)) / 2.0 / (clean + 1.0e-9)); };
    const float echoRatio = ratio (echoL, echoR);
    const float spaceRatio = ratio (spaceL, spaceR);
    for (int i = 0; i < n; ++i)
    {
        const float dl = dryL[i] - cleanL[i];
        const float dr = dryR[i] - cleanR[i];
        echoL[i] += dl * echoRatio;
        echoR[i] += dr * echoRatio;
        spaceL[i] += dl * spaceRatio;
        spaceR[i] += dr * spaceRatio;
    }
}

// TARNISH: driven saturation with a little noise that follows the lines' level. Two draws of the engine's
// generator per sample while it runs, so renders stay reproducible draw for draw.
VORN_INLINE void SarvelEngine::renderTarnish (int n)
{
    const float tarnishTarget = mod.tarnish;
    if (! (tarnishTarget > offLevel || tarnishSmoothed > offLevel || tarnishGate > 0.0f))
    {
        tarnishSmoothed = tarnishTarget;
        return;
    }

    float* dryL = dryBus.getWritePointer (0);
    float* dryR = dryBus.getWritePointer (1);
    const bool opening = tarnishTarget > offLevel || tarnishSmoothed > offLevel;
    for (int i = 0; i < n; ++i)
    {
        smoothToward (tarnishSmoothed, tarnishTarget, smoothCoef);
        moveGate (tarnishGate, opening, smoothStep);
        const float t = tarnishSmoothed;
        const float drive = 1.0f + 2.5f * t;
        const float lift = 1.0f + 0.4f * t;
        const float noise = t * 0.004f * follower;
        float* samples[2] = { dryL + i, dryR + i };
        for (float* s : samples)
        {
            const float x = *s;
            const float y = vorn::sat (x * drive) / drive * lift + nextBipolar (seed) * noise;
            *s = tarnishGate >= 1.0f ? y : x + (y - x) * tarnishGate;
        }
    }
}

// DISTANCE: pushes the dry sum back behind a low-pass and into SPACE. Always runs, so its low-pass holds
// the signal when it comes in.
VORN_INLINE void SarvelEngine::renderDistance (int n)
{
    const double sr = sampleRate;
    const float distanceTarget = mod.distance;
    float* dryL = dryBus.getWritePointer (0);
    float* dryR = dryBus.getWritePointer (1);
    float* spaceL = spaceBus.getWritePointer (0);
    float* spaceR = spaceBus.getWritePointer (1);

    const bool distanceOpen = distanceTarget > offLevel;
    if (settled (distanceSmoothed, distanceTarget) && distanceGate == (distanceOpen ? 1.0f : 0.0f))
    {
        // At rest: one amount and a closed or open gate for the whole piece.
        const float d = distanceTarget;
        const float send = d * 0.8f;
        const float g = 1.0f - 0.65f * d;
        const float follow = 1.0f - (float) distanceMemo.get (d, sr, [d, sr] { return distanceFactor (d, sr); });
        if (d != 0.0f)
            for (int i = 0; i < n; ++i)
            {
                spaceL[i] += dryL[i] * send;
                spaceR[i] += dryR[i] * send;
            }
        // both channels in one loop, so that their two recursions overlap
        float lowL = distanceLow[0], lowR = distanceLow[1];
        if (distanceOpen)
            for (int i = 0; i < n; ++i)
            {
                lowL += (dryL[i] - lowL) * follow;
                lowR += (dryR[i] - lowR) * follow;
                dryL[i] = lowL * g;
                dryR[i] = lowR * g;
            }
        else
            for (int i = 0; i < n; ++i)
            {
                lowL += (dryL[i] - lowL) * follow;
                lowR += (dryR[i] - lowR) * follow;
            }
        distanceLow[0] = lowL;
        distanceLow[1] = lowR;
        return;
    }

    float a = (float) distanceMemo.get (distanceTarget, sr,
                                        [distanceTarget, sr] { return distanceFactor (distanceTarget, sr); });
    for (int i = 0; i < n; ++i)
    {
        const float old = distanceSmoothed;
        smoothToward (distanceSmoothed, distanceTarget, smoothCoef);
        const float d = distanceSmoothed;
        moveGate (distanceGate, d > offLevel || distanceTarget > offLevel, smoothStep);
        if (old != distanceTarget)
            a = distanceFactor (d, sr);
        const float send = d * 0.8f;
        const float g = 1.0f - 0.65f * d;
        const float gate = distanceGate;
        float* dry[2] = { dryL + i, dryR + i };
        float* sends[2] = { spaceL + i, spaceR + i };
        for (int c = 0; c < 2; ++c)
        {
            const float x = *dry[c];
            *sends[c] += x * send;
            distanceLow[c] += (x - distanceLow[c]) * (1.0f - a);
            const float pushed = distanceLow[c] * g;
            if (gate >= 1.0f)
                *dry[c] = pushed;
            else if (gate > 0.0f)
                *dry[c] = x + (pushed - x) * gate;
        }
    }
}

// ECHO and SPACE mix levels move once per piece, by about 30 ms worth.
VORN_INLINE void SarvelEngine::moveMixLevels (OutputPiece& piece)
{
    const bool echoOn = readBool (values[P::echo_on]);
    const bool spaceOn = readBool (values[P::space_on]);
    const float echoTarget = echoOn ? setting (values[P::echo_mix]) : 0.0f;
    const float spaceTarget =
        spaceOn ? std::clamp (setting (values[P::space_mix]) + 0.55f * mod.distance + mod.spaceOffset, 0.0f, 1.0f)
                : 0.0f;
    const float ramp = (float) std::min (1.0, piece.n / (0.03 * sampleRate));
    piece.echoOld = echoMix;
    piece.spaceOld = spaceMix;
    echoMix = piece.echoOld + (echoTarget - piece.echoOld) * ramp;
    spaceMix = piece.spaceOld + (spaceTarget - piece.spaceOld) * ramp;
    piece.echoMoved = echoMix != piece.echoOld;
    piece.spaceMoved = spaceMix != piece.spaceOld;
}

// The dry sum into the output, giving way by up to 30 % to ECHO and 40 % to SPACE.
VORN_INLINE void SarvelEngine::mixDry (const OutputPiece& piece)
{
    const int n = piece.n;
    const float* dryL = dryBus.getReadPointer (0);
    const float* dryR = dryBus.getReadPointer (1);
    float* left = piece.left;
    float* right = piece.right;
    if (piece.echoMoved || piece.spaceMoved)
    {
        const float echoOld = piece.echoOld, spaceOld = piece.spaceOld;
        float* rampEcho = rampBus.getWritePointer (0);
        float* rampSpace = rampBus.getWritePointer (1);
        for (int i = 0; i < n; ++i)
        {
            const float f = (float) (i + 1) / (float) n;
            const float e = echoOld + (echoMix - echoOld) * f;
            const float s = spaceOld + (spaceMix - spaceOld) * f;
            rampEcho[i] = e;
            rampSpace[i] = s;
            const float gain = (1.0f - 0.3f * e) * (1.0f - 0.4f * s);
            left[i] = dryL[i] * gain;
            right[i] = dryR[i] * gain;
        }
    }
    else
    {
        const float gain = (1.0f - 0.3f * echoMix) * (1.0f - 0.4f * spaceMix);
        for (int i = 0; i < n; ++i)
        {
            left[i] = dryL[i] * gain;
            right[i] = dryR[i] * gain;
        }
    }
}

// While a mix level moves, the effect renders at level 1 into the scratch bus and each sample is added
// with its own level from the ramp, so a fade is smooth inside the piece.
VORN_INLINE void SarvelEngine::addRamped (const OutputPiece& piece, const float* levels)
{
    const float* scratchL = piece.scratchLeft;
    const float* scratchR = piece.scratchRight;
    for (int i = 0; i < piece.n; ++i)
    {
        piece.left[i] += scratchL[i] * levels[i];
        piece.right[i] += scratchR[i] * levels[i];
    }
}

// The scratch bus zeroed under the pointers the effects write through. The buffer's own clear () would
// skip the work while the buffer believes itself clear, which it does after ECHO wrote through these
// pointers: SPACE would then add itself on top of ECHO's output.
VORN_INLINE void SarvelEngine::clearScratch (const OutputPiece& piece) noexcept
{
    std::fill (piece.scratchLeft, piece.scratchLeft + piece.n, 0.0f);
    std::fill (piece.scratchRight, piece.scratchRight + piece.n, 0.0f);
}

// ECHO: cleared once its mix has fallen silent, so a send that comes back starts from silence.
VORN_INLINE void SarvelEngine::renderEcho (const OutputPiece& piece)
{
    if (echoMix <= silentMix)
    {
        if (! echoIdle)
        {
            echo.reset();
            echoIdle = true;
        }
        return;
    }

    const int n = piece.n;
    const double sr = sampleRate;
    echoIdle = false;
    vorn::TapeEcho::Params p;
    const int division = std::clamp (readInt (values[P::echo_div]), 0, 15);
    p.delaySamples = syncBeats[(size_t) division] * 60.0 / std::max (20.0, bpm) * sr;
    p.feedback = values[P::echo_feedback];
    const float tone = values[P::echo_tone];
    p.toneHz = (float) toneMemo.get (tone, 0.0, [tone] { return 500.0f * std::pow (24.0f, tone); });
    p.wow = values[P::echo_wow];
    p.pingPong = readBool (values[P::echo_pingpong]);
    p.type = readInt (values[P::echo_type]);
    const float* echoL = echoBus.getReadPointer (0);
    const float* echoR = echoBus.getReadPointer (1);
    if (piece.echoMoved)
    {
        p.level = 1.0f;
        clearScratch (piece);
        echo.process (echoL, echoR, piece.scratchLeft, piece.scratchRight, n, p);
        addRamped (piece, rampBus.getReadPointer (0));
    }
    else
    {
        p.level = echoMix;
        echo.process (echoL, echoR, piece.left, piece.right, n, p);
    }
}

// SPACE: STILL keeps it alive, and heard at 0.3 at least, whatever its send.
VORN_INLINE void SarvelEngine::renderSpace (const OutputPiece& piece)
{
    const int n = piece.n;
    const bool spaceOn = readBool (values[P::space_on]);
    const bool still = readBool (values[P::still]) && spaceOn;
    if (spaceMix > silentMix || still)
    {
        const float distanceTarget = mod.distance;
        const float* spaceL = spaceBus.getReadPointer (0);
        const float* spaceR = spaceBus.getReadPointer (1);
        spaceIdle = false;
        vorn::SpaceReverb::Params p;
        p.size = std::clamp (values[P::space_size] + 0.2f * distanceTarget, 0.0f, 1.0f);
        p.decay = values[P::space_decay];
        p.damp = values[P::space_damp];
        p.predelayMs = std::clamp (values[P::space_pre] + 40.0f * distanceTarget, 0.0f, 250.0f);
        p.still = still;
        p.level = std::max (still ? stillLevel : 0.0f, spaceMix);
        p.kind = readInt (values[P::space_type]);
        if (piece.spaceMoved && ! (still && piece.spaceOld < stillLevel && spaceMix < stillLevel))
        {
            float* levels = rampBus.getWritePointer (1);
            if (still)
                for (int i = 0; i < n; ++i)
                    levels[i] = std::max (levels[i], stillLevel);
            p.level = 1.0f;
            clearScratch (piece);
            space.process (spaceL, spaceR, piece.scratchLeft, piece.scratchRight, n, p);
            addRamped (piece, levels);
        }
        else
        {
            space.process (spaceL, spaceR, piece.left, piece.right, n, p);
        }
    }
    else if (! spaceIdle)
    {
        space.reset();
        spaceIdle = true;
    }
}

// TILT: the band below about 800 Hz against the band above, by up to +-45 %. The low-pass always runs, so
// a tilt that comes in finds it settled.
VORN_INLINE void SarvelEngine::renderTilt (const OutputPiece& piece)
{
    const int n = piece.n;
    const double sr = sampleRate;
    float* left = piece.left;
    float* right = piece.right;
    const float tiltTarget = setting (values[P::out_tilt]);
    const auto tiltCoef =
        (float) tiltMemo.get (sr, 0.0, [sr] { return 1.0 - std::exp (-twoPi * std::min (800.0, 0.45 * sr) / sr); });
    if (settled (tiltSmoothed, tiltTarget))
    {
        // At rest: one tilt for the whole piece, or none, and then only the low-pass runs.
        const float t = tiltTarget;
        const bool tilting = std::abs (t) > offLevel;
        const float lowGain = 1.0f - 0.45f * t, highGain = 1.0f + 0.45f * t;
        float lowL = tiltLow[0], lowR = tiltLow[1];
        if (tilting)
            for (int i = 0; i < n; ++i)
            {
                const float l = left[i], r = right[i];
                lowL += (l - lowL) * tiltCoef;
                lowR += (r - lowR) * tiltCoef;
                left[i] = lowL * lowGain + (l - lowL) * highGain;
                right[i] = lowR * lowGain + (r - lowR) * highGain;
            }
        else
            for (int i = 0; i < n; ++i)
            {
                lowL += (left[i] - lowL) * tiltCoef;
                lowR += (right[i] - lowR) * tiltCoef;
            }
        tiltLow[0] = lowL;
        tiltLow[1] = lowR;
        return;
    }

    const float k = tiltCoef;
    for (int i = 0; i < n; ++i)
    {
        smoothToward (tiltSmoothed, tiltTarget, smoothCoef);
        const float t = tiltSmoothed;
        const bool tilting = std::abs (t) > offLevel || t != tiltTarget;
        float* samples[2] = { left + i, right + i };
        for (int c = 0; c < 2; ++c)
        {
            const float x = *samples[c];
            tiltLow[c] += (x - tiltLow[c]) * k;
            if (tilting)
                *samples[c] = tiltLow[c] * (1.0f - 0.45f * t) + (x - tiltLow[c]) * (1.0f + 0.45f * t);
        }
    }
}

// WIDTH on mid and side, VOLUME, then an 8 Hz DC blocker; returns the peak of what comes out.
VORN_INLINE float SarvelEngine::renderWidthVolumeDc (const OutputPiece& piece)
{
    const int n = piece.n;
    float* left = piece.left;
    float* right = piece.right;
    float peak = 0.0f;
    const float widthTarget = setting (values[P::out_width]);
    const float volumeTarget = setting (values[P::out_level]);
    const float r8 = 1.0f - (float) (twoPi * 8.0 / sampleRate);
    if (settled (widthSmoothed, widthTarget) && settled (volumeSmoothed, volumeTarget))
    {
        // At rest: one width and one volume for the whole piece.
        const float w = widthTarget, v = volumeTarget;
        for (int i = 0; i < n; ++i)
        {
            const float mid = (left[i] + right[i]) * 0.5f;
            const float side = (left[i] - right[i]) * 0.5f * w;
            const float l = (mid + side) * v;
            right[i] = (mid - side) * v;
            left[i] = l;
        }
        float beforeL = dcIn[0], afterL = dcOut[0], beforeR = dcIn[1], afterR = dcOut[1];
        for (int i = 0; i < n; ++i)
        {
            const float yl = left[i] - beforeL + r8 * afterL;
            const float yr = right[i] - beforeR + r8 * afterR;
            beforeL = left[i];
            beforeR = right[i];
            afterL = yl;
            afterR = yr;
            left[i] = yl;
            right[i] = yr;
        }
        dcIn[0] = beforeL;
        dcOut[0] = afterL;
        dcIn[1] = beforeR;
        dcOut[1] = afterR;
        return vorn::largestMagnitude (left, right, n);
    }

    for (int i = 0; i < n; ++i)
    {
        smoothToward (widthSmoothed, widthTarget, smoothCoef);
        smoothToward (volumeSmoothed, volumeTarget, smoothCoef);
        const float mid = (left[i] + right[i]) * 0.5f;
        const float side = (left[i] - right[i]) * 0.5f * widthSmoothed;
        const float x[2] = { (mid + side) * volumeSmoothed, (mid - side) * volumeSmoothed };
        float y[2];
        for (int c = 0; c < 2; ++c)
        {
            y[c] = x[c] - dcIn[c] + r8 * dcOut[c];
            dcIn[c] = x[c];
            dcOut[c] = y[c];
            peak = std::max (peak, std::abs (y[c]));
        }
        left[i] = y[0];
        right[i] = y[1];
    }
    return peak;
}

// Brightness: the share of the output's energy above 1500 Hz, averaged over about 250 ms.
VORN_INLINE void SarvelEngine::meterBrightness (const OutputPiece& piece)
{
    const int n = piece.n;
    const double sr = sampleRate;
    const auto k =
        (float) brightMemo.get (sr, 0.0, [sr] { return 1.0 - std::exp (-twoPi * std::min (0.45 * sr, 1500.0) / sr); });
    float high = 0.0f, all = 0.0f;
    float low = brightLow; // in a local: the compiler need not fear the output writes change it
    for (int i = 0; i < n; ++i)
    {
        const float m = (piece.left[i] + piece.right[i]) * 0.5f;
        low += (m - low) * k;
        const float above = m - low;
        high += above * above;
        all += m * m;
    }
    brightLow = low;
    const float r = (float) std::min (1.0, n / (0.25 * sr));
    brightEnergy[0] += (high - brightEnergy[0]) * r;
    brightEnergy[1] += (all - brightEnergy[1]) * r;
    if (brightEnergy[1] > 1.0e-9f)
        meters.brightness.store (std::clamp (std::sqrt (brightEnergy[0] / brightEnergy[1]) * 1.6f, 0.0f, 1.0f), std::memory_order_relaxed);
}

// Every feedback path of the chain is bounded, but a memory that ever held a non-finite value would
// silence the CEILING's input for good: such a memory starts again from silence.
VORN_INLINE void SarvelEngine::recoverOutputMemories() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        recover (distanceLow[c]);
        recover (tiltLow[c]);
        recover (dcIn[c]);
        recover (dcOut[c]);
    }
    recover (brightLow);
    recover (brightEnergy[0]);
    recover (brightEnergy[1]);
    bool eqFinite = true;
    for (const auto& section : eq.sections)
        for (const auto& m : section.memory)
            eqFinite = eqFinite && std::isfinite (m.x1 + m.x2 + m.y1 + m.y2);
    if (! eqFinite)
        eq.reset();
}

} // namespace vorn::sarvel
