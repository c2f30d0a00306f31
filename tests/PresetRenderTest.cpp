/*
 * Renders every factory preset straight through the engine, without the processor around it, and
 * checks that the output is finite, under the ceiling and loud enough to hear. Worker threads take
 * presets from a shared counter and store one summary each; the test thread joins them before it
 * judges any result.
 */
#include "catalogue/FactoryPresets.h"
#include "engine/SarvelEngine.h"

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace vorn::sarvel;

namespace
{

struct Render
{
    bool finite = true;
    float peak = 0.0f; // largest absolute sample of both channels
};

// Ten seconds of one preset at 48 kHz in 512-sample pieces, the transport stopped at 120 BPM and no
// MIDI, as the standalone app plays it after a program change.
Render renderPreset (const FactoryPreset& preset)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    // A new engine for each render, so no sound or state passes between presets or threads.
    auto engine = std::make_unique<SarvelEngine>();
    const auto values = getPresetValues (preset);
    // Brings each preset value into its parameter's range before the engine is prepared with it.
    for (int j = 0; j < numParams; ++j)
        engine->values[j] = juce::jlimit (getParamSpec (j).min, getParamSpec (j).max, values[(size_t) j]);
    engine->prepare (rate, block);

    Render r;
    juce::AudioBuffer<float> out (2, block);
    const juce::MidiBuffer midi;
    const SarvelEngine::Transport transport;
    // 480000 samples are not a multiple of 512, so this runs 938 whole blocks, 480256 samples.
    for (int done = 0; done < (int) (10.0 * rate); done += block)
    {
        engine->process (out, midi, transport);
        for (int ch = 0; ch < 2; ++ch)
        {
            const float* x = out.getReadPointer (ch);
            for (int k = 0; k < block; ++k)
            {
                // Stays false after one bad sample. It is needed beside the peak, because std::max
                // keeps the old peak when the new sample is NaN.
                r.finite = r.finite && std::isfinite (x[k]);
                r.peak = std::max (r.peak, std::abs (x[k]));
            }
        }
    }
    return r;
}

} // namespace

TEST (PresetRender, EveryPresetIsFiniteWithinTheCeilingAndAudible)
{
    const auto& presets = getFactoryPresets();
    // Sized before the threads start: each writes only its own elements and the vector never
    // reallocates.
    std::vector<Render> renders (presets.size());

    // Presets render independently, so they share out over a few threads.
    std::atomic<size_t> next{ 0 };
    std::vector<std::thread> workers;
    // hardware_concurrency may return 0 when the count is unknown; the clamp then still gives one
    // worker.
    const unsigned threads = std::clamp (std::thread::hardware_concurrency(), 1u, 6u);
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back (
            [&]
            {
                // The atomic increment hands each index to exactly one worker. A worker stops at
                // its first index past the end, so the counter finishes above presets.size().
                for (size_t i = next++; i < presets.size(); i = next++)
                    renders[i] = renderPreset (presets[i]);
            });
    for (auto& w : workers)
        w.join();

    // -40 dBFS as a gain: 10^-2 = 0.01.
    const float audible = std::pow (10.0f, -40.0f / 20.0f);

    for (size_t i = 0; i < presets.size(); ++i)
    {
        SCOPED_TRACE (juce::String ((int) i) + " " + presets[i].name);
        EXPECT_TRUE (renders[i].finite);
        EXPECT_LE (renders[i].peak, vorn::test::ceiling);
        EXPECT_GT (renders[i].peak, audible) << juce::Decibels::gainToDecibels (renders[i].peak) << " dBFS";
    }
}
