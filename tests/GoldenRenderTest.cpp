// Golden renders: a few short renders that together play every stage of the engine, each compared with a
// fingerprint of how it sounded when the fixture was written, so that a refactor cannot change the sound
// unnoticed.
//
// Each case is a fresh processor at 48 kHz in 512-sample blocks: a factory preset loaded as a program
// change loads it, a few parameters set on top, optionally MIDI at fixed sample positions, 2 s of audio.
// Its fingerprint (tests/golden/<case>.txt) holds, per 20 ms frame and channel, the RMS and the peak in
// dBFS, and per 100 ms window the mean-square level in dB of seven bands of the mid signal (L + R) / 2,
// taken from a Hann-windowed FFT. No audio is stored.
//
// Tolerance: a value whose reference or rendered level lies above -60 dB must match within 0.05 dB; one
// between -100 and -60 dB within 1 dB; below -100 dB anything passes. Floats summed in another order
// and a sine polynomial accurate to 2e-7 move the levels by thousandths of a dB (the whole library built
// with fused multiply-adds: at most 0.003 dB in a frame, 0.016 dB in a band near -60 dB); a constant of
// the filter, an envelope, the SPRING, PARTICLE, FM or TILT changed by 2 to 10 %, or BOWL and SUB/AIR
// swapped, moves values by 0.055 dB to several dB.
//
// Regenerate the fixtures (only after a change of sound that is meant, and say so in the commit):
//
//     VORN_GOLDEN_WRITE=1 build/tests/vorn_tests --gtest_filter='GoldenRender.*'
//
// which writes tests/golden/*.txt in the source tree instead of comparing.
#include "catalogue/FactoryPresets.h"
#include "processor/VornSarvelProcessor.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace vorn::sarvel;

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int totalSamples = 96000; // 2 s
constexpr int frameSamples = 960;   // 20 ms
constexpr int windowSamples = 4800; // 100 ms
constexpr int fftSize = 8192;       // one window, zero-padded
constexpr int numFrames = totalSamples / frameSamples;
constexpr int numWindows = totalSamples / windowSamples;

// Band edges in Hz; the last band reaches the Nyquist frequency.
constexpr std::array<double, 8> bandEdges{ 20.0, 150.0, 400.0, 1000.0, 2500.0, 6000.0, 12000.0, 24000.0 };
constexpr int numBands = (int) bandEdges.size() - 1;

constexpr float floorDb = -200.0f; // digital silence is written as this
constexpr float loudDb = -60.0f;   // above this, values must match within tightDb
constexpr float quietDb = -100.0f; // between quietDb and loudDb within looseDb; below it, not compared
constexpr float tightDb = 0.05f;
constexpr float looseDb = 1.0f;

// A MIDI message at a sample position of the render.
struct Event
{
    int sample;
    int status, data1, data2; // channel 1
};

struct Case
{
    const char* name; // also the fixture's file name
    int preset;
    std::vector<std::pair<int, float>> sets; // parameter index, value in real units, after the preset
    std::vector<Event> midi;
};

// What each case is there for is in its comment.
const Case cases[] = {
    // The default patch: SINE and PULSE lines, one on EUCLID, DIGITAL ECHO, HALL, master EQ.
    { "init", 0, {}, {} },
    // BOWL sung and bowed from a BAND line, a BREAK feedback loop above unity gain, TARNISH.
    { "howl-in-the-bowl", 25, {}, {} },
    // PULSE strikes on EUCLID into a folded BREAK loop, a band-passed NOISE line, the SPRING; the struck
    // line on the PUNCH envelope.
    { "feedback-wire", 27, { { c_curve, 1.0f } }, {} },
    // Three NOISE lines of different kinds and a PARTICLE line in the ROOM.
    { "rain-on-the-roof", 75, {}, {} },
    // FM through the LP 12 filter, SUB, AIR, and both MOVEs fast enough to sweep within the render:
    // MOVE 1 on A's CHARACTER, A's CUTOFF and DISTANCE, MOVE 2 (TRI) on ROOT and C's LEVEL.
    { "unclench-moving",
      73,
      { { move1_rate, 1.5f },
        { move2_wave, 1.0f },
        { move2_rate, 0.8f },
        { mat3_src, 2.0f },
        { mat3_dst, 1.0f },
        { mat3_amt, 0.1f },
        { mat4_src, 2.0f },
        { mat4_dst, 16.0f },
        { mat4_amt, 0.5f },
        { mat5_src, 1.0f },
        { mat5_dst, 6.0f },
        { mat5_amt, 0.3f } },
      {} },
    // FM and a filtered sine into the TAPE ECHO with wow, TARNISH; line A through the LP 24 ladder with
    // drive and resonance; TILT and the master EQ's shelves, bell and high cut.
    { "oxide-tape-eq",
      24,
      { { a_filter, 1.0f },
        { a_cutoff, 1800.0f },
        { a_reso, 0.6f },
        { a_drive, 0.5f },
        { out_tilt, -0.3f },
        { eq_low, 4.0f },
        { eq_mid, -5.0f },
        { eq_mid_freq, 700.0f },
        { eq_high, 3.0f },
        { eq_high_cut, 9000.0f } },
      {} },
    // Two RING drones and a EUCLID sine through the REVERSE ECHO into SHIMMER, WIDTH 1.6.
    { "cracked-mirror-shimmer", 21, { { space_type, 4.0f } }, {} },
    // KEYS mode STRIKE: white keys strike one line each (C line A, E line C, G line E), a black key all
    // six; line E plays on the keys; BOWL FIELD; a bend and the mod wheel while keys are down.
    { "struck-field-keys",
      64,
      {},
      { { 2400, 0x90, 60, 100 },
        { 19200, 0x90, 64, 80 },
        { 26400, 0x80, 60, 0 },
        { 33600, 0x90, 67, 120 },
        { 45600, 0xE0, 0, 80 }, // bend up
        { 50400, 0xB0, 1, 90 }, // mod wheel
        { 55200, 0x80, 64, 0 },
        { 60000, 0x90, 61, 110 }, // black key: every line
        { 72000, 0x80, 67, 0 },
        { 76800, 0x80, 61, 0 },
        { 84000, 0xE0, 0, 64 } } }, // bend back to the centre
};

struct Fingerprint
{
    // Per frame: left RMS, left peak, right RMS, right peak, dBFS.
    std::vector<std::array<float, 4>> frames;
    // Per window: mean-square level of each band, dB.
    std::vector<std::array<float, numBands>> bands;
};

float toDb (double power) // of a mean square
{
    return power > 0.0 ? std::max (floorDb, (float) (10.0 * std::log10 (power))) : floorDb;
}

// Plays one case into a stereo buffer of totalSamples.
juce::AudioBuffer<float> render (const Case& c)
{
    // A home of its own: a "MIDI Map.xml" another test left behind would map the mod wheel.
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui; // for the processor's timer; opens no display
    auto processor = std::make_unique<VornSarvelProcessor>();
    processor->loadFactoryPreset (c.preset);
    for (const auto& [index, value] : c.sets)
    {
        auto* p = processor->params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> audio (2, totalSamples);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        const int n = std::min (blockSize, totalSamples - start);
        midi.clear();
        for (const auto& e : c.midi)
            if (e.sample >= start && e.sample < start + n)
                midi.addEvent (juce::MidiMessage (e.status, e.data1, e.data2), e.sample - start);
        block.setSize (2, n, false, false, true);
        processor->processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom (ch, start, block, ch, 0, n);
    }
    processor->releaseResources();
    return audio;
}

// In-place radix-2 FFT of fftSize points.
void fft (std::vector<std::complex<double>>& x)
{
    const int n = (int) x.size();
    for (int i = 1, j = 0; i < n; ++i)
    {
        int bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[(size_t) i], x[(size_t) j]);
    }
    for (int len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * juce::MathConstants<double>::pi / len;
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        for (int i = 0; i < n; i += len)
        {
            std::complex<double> w (1.0, 0.0);
            for (int k = 0; k < len / 2; ++k)
            {
                const auto a = x[(size_t) (i + k)];
                const auto b = x[(size_t) (i + k + len / 2)] * w;
                x[(size_t) (i + k)] = a + b;
                x[(size_t) (i + k + len / 2)] = a - b;
                w *= step;
            }
        }
    }
}

Fingerprint measure (const juce::AudioBuffer<float>& audio)
{
    Fingerprint f;
    for (int frame = 0; frame < numFrames; ++frame)
    {
        std::array<float, 4> row{};
        for (int ch = 0; ch < 2; ++ch)
        {
            const float* x = audio.getReadPointer (ch, frame * frameSamples);
            double sum = 0.0, peak = 0.0;
            for (int k = 0; k < frameSamples; ++k)
            {
                sum += (double) x[k] * x[k];
                peak = std::max (peak, (double) std::abs (x[k]));
            }
            row[(size_t) (2 * ch)] = toDb (sum / frameSamples);
            row[(size_t) (2 * ch + 1)] = toDb (peak * peak);
        }
        f.frames.push_back (row);
    }

    // Hann window over the 100 ms; a band's energy scaled so that a band holding the whole signal
    // reads as the window's mean square.
    std::vector<double> hann (windowSamples);
    double windowPower = 0.0;
    for (int k = 0; k < windowSamples; ++k)
    {
        hann[(size_t) k] = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (k + 0.5) / windowSamples);
        windowPower += hann[(size_t) k] * hann[(size_t) k];
    }
    std::vector<std::complex<double>> bins ((size_t) fftSize);
    for (int w = 0; w < numWindows; ++w)
    {
        const float* left = audio.getReadPointer (0, w * windowSamples);
        const float* right = audio.getReadPointer (1, w * windowSamples);
        std::fill (bins.begin(), bins.end(), std::complex<double>{});
        for (int k = 0; k < windowSamples; ++k)
            bins[(size_t) k] = 0.5 * ((double) left[k] + right[k]) * hann[(size_t) k];
        fft (bins);

        std::array<float, numBands> row{};
        for (int b = 0; b < numBands; ++b)
        {
            const int lo = (int) std::ceil (bandEdges[(size_t) b] * fftSize / sampleRate);
            const int hi = std::min (fftSize / 2, (int) std::ceil (bandEdges[(size_t) b + 1] * fftSize / sampleRate));
            double energy = 0.0;
            for (int k = lo; k < hi; ++k)
                energy += std::norm (bins[(size_t) k]);
            row[(size_t) b] = toDb (2.0 * energy / (fftSize * windowPower));
        }
        f.bands.push_back (row);
    }
    return f;
}

juce::File goldenFolder()
{
    return juce::File (VORN_GOLDEN_DIR);
}

juce::String describe (const Case& c)
{
    juce::String s;
    s << "preset " << c.preset << " \"" << getFactoryPresets()[(size_t) c.preset].name << "\"";
    for (const auto& [index, value] : c.sets)
        s << ", " << getParamSpec (index).id << " = " << value;
    s << ", " << (int) c.midi.size() << " MIDI events";
    return s;
}

juce::String formatRow (const char* tag, int index, const float* v, int count)
{
    juce::String line (tag);
    line << " " << index;
    for (int i = 0; i < count; ++i)
    {
        char number[32];
        std::snprintf (number, sizeof (number), " %.3f", (double) v[i]);
        line << number;
    }
    return line;
}

bool write (const Case& c, const Fingerprint& f)
{
    juce::String text;
    text << "# Golden render \"" << c.name << "\": " << describe (c) << "\n"
         << "# 48000 Hz, 512-sample blocks, 96000 samples; written by GoldenRenderTest.cpp (VORN_GOLDEN_WRITE=1)\n"
         << "# f frame: left RMS, left peak, right RMS, right peak (dBFS, 20 ms frames)\n"
         << "# b window: mean-square dB of the mid signal in 20-150, 150-400, 400-1k, 1k-2.5k, 2.5k-6k, 6k-12k, "
            "12k-24k Hz (100 ms windows)\n";
    for (size_t i = 0; i < f.frames.size(); ++i)
        text << formatRow ("f", (int) i, f.frames[i].data(), 4) << "\n";
    for (size_t i = 0; i < f.bands.size(); ++i)
        text << formatRow ("b", (int) i, f.bands[i].data(), numBands) << "\n";
    return goldenFolder().getChildFile (juce::String (c.name) + ".txt").replaceWithText (text, false, false, "\n");
}

// Reads a fixture; false when it is missing or malformed.
bool read (const Case& c, Fingerprint& f)
{
    const auto file = goldenFolder().getChildFile (juce::String (c.name) + ".txt");
    if (! file.existsAsFile())
        return false;
    juce::StringArray lines;
    file.readLines (lines);
    for (const auto& line : lines)
    {
        if (line.isEmpty() || line.startsWithChar ('#'))
            continue;
        auto tokens = juce::StringArray::fromTokens (line, " ", "");
        tokens.removeEmptyStrings();
        const bool frame = tokens[0] == "f";
        const int count = frame ? 4 : numBands;
        if ((! frame && tokens[0] != "b") || tokens.size() != count + 2)
            return false;
        const int index = tokens[1].getIntValue();
        std::array<float, numBands> v{};
        for (int i = 0; i < count; ++i)
            v[(size_t) i] = tokens[i + 2].getFloatValue();
        if (frame)
        {
            if (index != (int) f.frames.size())
                return false;
            f.frames.push_back ({ v[0], v[1], v[2], v[3] });
        }
        else
        {
            if (index != (int) f.bands.size())
                return false;
            f.bands.push_back (v);
        }
    }
    return (int) f.frames.size() == numFrames && (int) f.bands.size() == numWindows;
}

// The allowed difference for a reference and a rendered level, or a negative number when not compared.
float toleranceFor (float expected, float actual)
{
    const float level = std::max (expected, actual);
    if (level > loudDb)
        return tightDb;
    if (level > quietDb)
        return looseDb;
    return -1.0f;
}

const char* const frameColumns[] = { "left RMS", "left peak", "right RMS", "right peak" };
const char* const bandNames[] = { "20-150 Hz",  "150-400 Hz", "400-1k Hz", "1k-2.5k Hz",
                                  "2.5k-6k Hz", "6k-12k Hz",  "12k-24k Hz" };

bool writing()
{
    const char* w = std::getenv ("VORN_GOLDEN_WRITE");
    return w != nullptr && std::string (w) == "1";
}

} // namespace

TEST (GoldenRender, EachCaseSoundsAsItsFixture)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("case ") + c.name + " (" + describe (c) + ")");
        const auto audio = render (c);
        const auto actual = measure (audio);

        if (writing())
        {
            EXPECT_TRUE (write (c, actual)) << "cannot write into " << goldenFolder().getFullPathName();
            continue;
        }

        Fingerprint expected;
        ASSERT_TRUE (read (c, expected)) << "missing or malformed fixture " << c.name << ".txt in "
                                         << goldenFolder().getFullPathName() << "; VORN_GOLDEN_WRITE=1 writes it";

        // Every failing value is named, but a broken case reports at most a dozen of them.
        int failures = 0;
        const auto check = [&] (float e, float a, const juce::String& where)
        {
            const float tolerance = toleranceFor (e, a);
            if (tolerance < 0.0f || std::abs (e - a) <= tolerance || failures >= 12)
                return;
            ++failures;
            ADD_FAILURE() << c.name << ": " << where << ": " << a << " dB, fixture " << e << " dB (differs by " << a - e
                          << " dB, tolerance " << tolerance << " dB)";
        };

        for (int i = 0; i < numFrames; ++i)
            for (int k = 0; k < 4; ++k)
                check (expected.frames[(size_t) i][(size_t) k], actual.frames[(size_t) i][(size_t) k],
                       juce::String ("frame ") + juce::String (i) + " (" + juce::String (i * 20) + " ms) " +
                           frameColumns[k]);
        for (int i = 0; i < numWindows; ++i)
            for (int b = 0; b < numBands; ++b)
                check (expected.bands[(size_t) i][(size_t) b], actual.bands[(size_t) i][(size_t) b],
                       juce::String ("window ") + juce::String (i) + " (" + juce::String (i * 100) + " ms) band " +
                           bandNames[b]);
    }
}

// The fingerprint itself: a steady sine reads at its level in its own band and far below it elsewhere,
// so a fixture row means what its header says.
TEST (GoldenRender, FingerprintReadsASineInItsBand)
{
    juce::AudioBuffer<float> audio (2, totalSamples);
    for (int k = 0; k < totalSamples; ++k)
    {
        const float x = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 700.0 * k / sampleRate);
        audio.setSample (0, k, x);
        audio.setSample (1, k, x);
    }
    const auto f = measure (audio);
    const float rms = 20.0f * std::log10 (0.5f / std::sqrt (2.0f)); // -9.03 dBFS
    EXPECT_NEAR (f.frames[10][0], rms, 0.01f);
    EXPECT_NEAR (f.frames[10][3], 20.0f * std::log10 (0.5f), 0.01f);
    EXPECT_NEAR (f.bands[5][2], rms, 0.05f); // 400-1k Hz
    EXPECT_LT (f.bands[5][0], rms - 60.0f);
    EXPECT_LT (f.bands[5][5], rms - 60.0f);
}
