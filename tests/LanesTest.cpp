// The engine's hot loops in their SSE2 and their AVX2 build give the same output: a table of factory
// presets that together play every stage, each at host block sizes from 1 to 4096 samples, rendered
// once with each build and compared sample for sample. Where the processor has no AVX2, both renders
// take the SSE2 build, and the test checks that the AVX2 build is never chosen there.
#include "engine/Lanes.h"
#include "catalogue/FactoryPresets.h"
#include "engine/SarvelEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace vorn::sarvel;

namespace
{

constexpr double rate = 48000.0;
constexpr int samples = 24000; // 0.5 s

// The engine driven directly, as the processor drives it with the transport stopped and no MIDI.
std::vector<float> render (int preset, int block, bool wide)
{
    vorn::lanes::allowWide (wide);
    auto engine = std::make_unique<SarvelEngine>();
    const auto values = getPresetValues (getFactoryPresets()[(size_t) preset]);
    for (int j = 0; j < numParams; ++j)
        engine->values[j] = juce::jlimit (getParamSpec (j).min, getParamSpec (j).max, values[(size_t) j]);
    engine->prepare (rate, block);

    std::vector<float> audio ((size_t) samples * 2);
    juce::AudioBuffer<float> out (2, block);
    const juce::MidiBuffer midi;
    const SarvelEngine::Transport transport;
    for (int done = 0; done < samples; done += block)
    {
        const int n = std::min (block, samples - done);
        out.setSize (2, n, false, false, true);
        engine->process (out, midi, transport);
        for (int c = 0; c < 2; ++c)
            std::copy_n (out.getReadPointer (c), n, audio.data() + (size_t) c * samples + done);
    }
    vorn::lanes::allowWide (true);
    return audio;
}

struct Case
{
    int preset;
    const char* plays;
};

// Preset numbers of the factory bank and what each brings in.
const Case cases[] = {
    { 0, "SINE and PULSE lines, EUCLID, DIGITAL ECHO, HALL, EQ" },
    { 21, "RING lines, REVERSE ECHO, SHIMMER" },
    { 24, "FM, filtered sine, TAPE ECHO, TARNISH" },
    { 25, "BOWL sung and bowed, BREAK feedback" },
    { 27, "PULSE strikes into a folded BREAK, NOISE, SPRING" },
    { 41, "the SPRING's dispersion at length" },
    { 64, "KEYS STRIKE, BOWL FIELD" },
    { 75, "NOISE kinds, PARTICLE, ROOM" },
};

} // namespace

TEST (Lanes, TheWideBuildIsChosenOnlyWhereTheProcessorHasIt)
{
    vorn::lanes::allowWide (true);
    EXPECT_EQ (vorn::lanes::wide(), vorn::lanes::available());
    vorn::lanes::allowWide (false);
    EXPECT_FALSE (vorn::lanes::wide());
    vorn::lanes::allowWide (true);
}

TEST (Lanes, BothBuildsGiveTheSameOutputAtEveryBlockSize)
{
    for (const auto& c : cases)
        for (const int block : { 1, 31, 32, 512, 4096 })
        {
            SCOPED_TRACE (testing::Message()
                          << "preset " << c.preset << " (" << c.plays << "), " << block << "-sample blocks");
            const auto narrow = render (c.preset, block, false);
            const auto wide = render (c.preset, block, true);
            double largest = 0.0;
            for (size_t i = 0; i < narrow.size(); ++i)
                largest = std::max (largest, (double) std::abs (narrow[i] - wide[i]));
            // -100 dB re full scale; the two builds round alike, so in practice the difference is 0.
            EXPECT_LT (largest, 1.0e-5);
            EXPECT_TRUE (std::all_of (wide.begin(), wide.end(), [] (float x) { return std::isfinite (x); }));
        }
}
