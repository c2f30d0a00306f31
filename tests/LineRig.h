#pragma once

// A small bench for the lines: an engine with the catalogue's defaults, rendered offline, and the
// measurements the line tests make on what comes out (spectral peaks, amplitudes, onsets). What is
// measured is the lines' dry sum as the output chain received it, with TARNISH and DISTANCE (which
// work on that sum in place) at 0: the chain's delay, DC blocker and levels are the output tests'.

#include "catalogue/SarvelParams.h"
#include "engine/SarvelEngine.h"

#include "TestHelpers.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <memory>
#include <vector>

namespace linerig
{
using namespace vorn::sarvel;
using vorn::test::Stereo;

class Rig
{
public:
    explicit Rig (double rate = 48000.0, int block = 512) : sampleRate (rate), blockSize (block)
    {
        for (int i = 0; i < numParams; ++i)
            engine->values[i] = getParamSpec (i).defaultValue;
        engine->values[P::surf_tarnish] = 0.0f;
        engine->values[P::surf_distance] = 0.0f;
    }

    float& value (int index) { return engine->values[index]; }
    float& line (int l, int offset) { return engine->values[lineIndex (l, offset)]; }

    void allLinesOff()
    {
        for (int l = 0; l < numLines; ++l)
            line (l, LineParam::on) = 0.0f;
    }

    // A plain line: level 1, centred, no twin, no sends, SMOOTH with instant attack and full sustain.
    void plainLine (int l, int source = 0, int play = 0)
    {
        line (l, LineParam::on) = 1.0f;
        line (l, LineParam::source) = (float) source;
        line (l, LineParam::play) = (float) play;
        line (l, LineParam::level) = 1.0f;
        line (l, LineParam::pan) = 0.0f;
        line (l, LineParam::twin) = 0.0f;
        line (l, LineParam::split) = 0.0f;
        line (l, LineParam::char_a) = 0.0f;
        line (l, LineParam::char_b) = 0.0f;
        line (l, LineParam::char_c) = 0.0f;
        line (l, LineParam::attack) = 0.0f;
        line (l, LineParam::sustain) = 1.0f;
        line (l, LineParam::release) = 0.05f;
        line (l, LineParam::echo_send) = 0.0f;
        line (l, LineParam::space_send) = 0.0f;
    }

    void prepare() { engine->prepare (sampleRate, blockSize); }

    // Renders in blocks of blockSize (the last one shorter) and appends to `out`.
    void render (int samples, Stereo& out)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        const juce::MidiBuffer midi;
        for (int done = 0; done < samples;)
        {
            const int n = std::min (blockSize, samples - done);
            buffer.setSize (2, n, false, false, true);
            engine->process (buffer, midi, transport);
            if (transport.playing)
                transport.ppq += n * transport.bpm / 60.0 / sampleRate;
            const auto& dry = engine->dryBus;
            out.left.insert (out.left.end(), dry.getReadPointer (0), dry.getReadPointer (0) + n);
            out.right.insert (out.right.end(), dry.getReadPointer (1), dry.getReadPointer (1) + n);
            done += n;
        }
    }

    Stereo render (double seconds) { return renderSamples ((size_t) std::lround (seconds * sampleRate)); }

    Stereo renderSamples (size_t samples)
    {
        Stereo out;
        render ((int) samples, out);
        return out;
    }

    double sampleRate;
    int blockSize;
    SarvelEngine::Transport transport;
    std::unique_ptr<SarvelEngine> engine = std::make_unique<SarvelEngine>();
};

// Magnitude spectrum of the Hann-windowed span [from, from + 2^order) of x.
inline std::vector<float> spectrum (const std::vector<float>& x, size_t from, int order)
{
    const size_t size = (size_t) 1 << order;
    std::vector<float> data (2 * size, 0.0f);
    for (size_t i = 0; i < size && from + i < x.size(); ++i)
        data[i] = x[from + i] * (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / size));
    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (data.data());
    data.resize (size / 2);
    return data;
}

// Frequency of the strongest spectral peak between lo and hi Hz, refined by a parabola through the
// three bins around it.
inline double peakFrequency (const std::vector<float>& mag, double rate, double lo, double hi)
{
    const double binHz = rate / (2.0 * (double) mag.size());
    size_t best = 0;
    for (size_t b = std::max<size_t> (1, (size_t) (lo / binHz)); b < mag.size() - 1 && b * binHz <= hi; ++b)
        if (best == 0 || mag[b] > mag[best])
            best = b;
    const double a = mag[best - 1], m = mag[best], c = mag[best + 1];
    const double denom = a - 2.0 * m + c;
    const double shift = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
    return (best + shift) * binHz;
}

// Largest magnitude within +/- width Hz of hz.
inline float magnitudeNear (const std::vector<float>& mag, double rate, double hz, double width = 3.0)
{
    const double binHz = rate / (2.0 * (double) mag.size());
    float best = 0.0f;
    for (auto b = (size_t) std::max (1.0, (hz - width) / binHz); b < mag.size() && b * binHz <= hz + width; ++b)
        best = std::max (best, mag[b]);
    return best;
}

inline float peakOf (const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    float p = 0.0f;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        p = std::max (p, std::abs (x[i]));
    return p;
}

inline double rmsOf (const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = from; i < std::min (to, x.size()); ++i, ++count)
        sum += (double) x[i] * x[i];
    return count > 0 ? std::sqrt (sum / (double) count) : 0.0;
}

inline bool allFinite (const Stereo& s)
{
    for (size_t i = 0; i < s.left.size(); ++i)
        if (! std::isfinite (s.left[i]) || ! std::isfinite (s.right[i]))
            return false;
    return true;
}

// Amplitude of a sine at a quarter of the sample rate from two neighbouring samples.
inline float quarterRateAmplitude (const std::vector<float>& x, size_t i)
{
    return std::sqrt (x[i] * x[i] + x[i + 1] * x[i + 1]);
}

// Sample indices where sound starts after at least `gap` samples of exact silence.
inline std::vector<size_t> onsets (const std::vector<float>& x, size_t gap = 64)
{
    std::vector<size_t> found;
    size_t silent = gap;
    for (size_t i = 0; i < x.size(); ++i)
    {
        if (x[i] != 0.0f)
        {
            if (silent >= gap)
                found.push_back (i);
            silent = 0;
        }
        else
        {
            ++silent;
        }
    }
    return found;
}

} // namespace linerig
