// Every parameter driven to its ends and to random values, through the processor as the host plays it: the
// output stays finite and within the ceiling, no bus inside the engine holds a value
// that is not finite, the instrument plays again once the parameter is back, and with every source off it
// falls silent. The combinations are sampled so the whole file runs in seconds: every parameter at one rate
// and block size, and a rotating share of them across the other rates, block sizes and 0-sample blocks.
#include "catalogue/FactoryPresets.h"
#include "processor/VornSarvelProcessor.h"

#include "OutputBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vorn::sarvel;

namespace
{

struct Rendered
{
    float peak = 0.0f;
    double sumSquares = 0.0;
    long samples = 0;
    const char* fault = nullptr;

    double rms() const { return samples > 0 ? std::sqrt (sumSquares / (double) samples) : 0.0; }
};

// The first n samples of a bus the engine fills at every piece (the last piece of a block of n samples).
const char* busFault (const juce::AudioBuffer<float>& bus, int n)
{
    for (int channel = 0; channel < bus.getNumChannels(); ++channel)
        for (int i = 0; i < std::min (n, bus.getNumSamples()); ++i)
            if (! std::isfinite (bus.getSample (channel, i)))
                return "an engine bus holds a value that is not finite";
    return nullptr;
}

class Sweep : public ::testing::Test
{
protected:
    // Every parameter at its default, except those in `base`.
    void applyDefaults (const std::vector<std::pair<int, float>>& base = {})
    {
        for (int i = 0; i < numParams; ++i)
            set (i, getParamSpec (i).defaultValue);
        for (const auto& [index, value] : base)
            set (index, value);
    }

    void set (int index, float value)
    {
        auto* p = processor.params[(size_t) index];
        const float normalised = p->convertTo0to1 (value);
        if (p->getValue() != normalised)
            p->setValueNotifyingHost (normalised);
    }

    void prepare (double rate, int block)
    {
        processor.prepareToPlay (rate, block);
        buffer.setSize (2, block, false, false, true);
    }

    // Renders `seconds` of audio in blocks of `block` samples, with a block of no samples after each one
    // when `emptyBlocks` is set; the first fault found stops the render.
    Rendered render (double seconds, int block, bool emptyBlocks = false)
    {
        Rendered r;
        const auto total = (long) std::ceil (seconds * processor.engine.sampleRate);
        for (long done = 0; done < total && r.fault == nullptr; done += block)
        {
            const int n = (int) std::min ((long) block, total - done);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 0, n);
            processor.processBlock (view, midi);
            if (emptyBlocks)
            {
                juce::AudioBuffer<float> none (buffer.getArrayOfWritePointers(), 2, 0, 0);
                processor.processBlock (none, midi);
            }
            r.fault = vorn::test::outputFault (view, n);
            for (int channel = 0; channel < 2 && r.fault == nullptr; ++channel)
                for (int i = 0; i < n; ++i)
                {
                    const float x = view.getSample (channel, i);
                    r.peak = std::max (r.peak, std::abs (x));
                    r.sumSquares += (double) x * x;
                }
            r.samples += 2 * n;
            // The dry sum and the two sends; the clean copy is only written (and read) while BREAK runs.
            for (const auto* bus : { &processor.engine.dryBus, &processor.engine.echoBus, &processor.engine.spaceBus })
                if (r.fault == nullptr)
                    r.fault = busFault (*bus, n);
        }
        return r;
    }

    // The values a parameter is swept through: its two ends and one drawn from its range (a different one
    // for each parameter, the same at every run).
    std::vector<float> sweepValues (int index)
    {
        const auto& spec = getParamSpec (index);
        float v = spec.min + random.nextFloat() * (spec.max - spec.min);
        if (spec.kind != Float)
            v = std::round (v);
        return { spec.min, spec.max, v };
    }

    static juce::String describe (int index, float value)
    {
        return getParamSpec (index).id + " = " + juce::String (value);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::Random random{ 318 };
};

// Everything that makes sound at once: six lines, BOWL with doublets at its most modes, SUB, AIR, BREAK,
// ECHO, SPACE and the EQ.
const std::vector<std::pair<int, float>> densePatch = {
    { a_on, 1.0f },        { b_on, 1.0f },        { c_on, 1.0f },        { d_on, 1.0f },         { e_on, 1.0f },
    { f_on, 1.0f },        { bowl_on, 1.0f },     { bowl_modes, 16.0f }, { bowl_doublet, 0.6f }, { sub_on, 1.0f },
    { air_on, 1.0f },      { break_on, 1.0f },    { echo_on, 1.0f },     { space_on, 1.0f },     { eq_on, 1.0f },
    { a_bowl_send, 0.5f }, { c_bowl_send, 0.5f },
};

// Every source of sound off: the six lines, BOWL, SUB and AIR.
const std::vector<std::pair<int, float>> silentPatch = {
    { a_on, 0.0f }, { b_on, 0.0f },    { c_on, 0.0f },   { d_on, 0.0f },   { e_on, 0.0f },
    { f_on, 0.0f }, { bowl_on, 0.0f }, { sub_on, 0.0f }, { air_on, 0.0f },
};

bool isSourceSwitch (int index)
{
    for (const auto& [source, value] : silentPatch)
        if (source == index)
            return true;
    return false;
}

} // namespace

TEST_F (Sweep, EveryParameterOnTheDefaultPatch)
{
    prepare (48000.0, 512);
    for (int index = 0; index < numParams; ++index)
        for (const float value : sweepValues (index))
        {
            SCOPED_TRACE (describe (index, value));
            applyDefaults();
            set (index, value);
            processor.prepareToPlay (48000.0, 512);
            const auto swept = render (0.1, 512);
            ASSERT_EQ (swept.fault, nullptr) << swept.fault;

            // Back at the default the drone plays again: no state was left stuck or poisoned.
            set (index, getParamSpec (index).defaultValue);
            render (0.1, 512);
            const auto after = render (0.1, 512);
            ASSERT_EQ (after.fault, nullptr) << after.fault;
            EXPECT_GT (after.rms(), 1.0e-3);
        }
}

TEST_F (Sweep, EveryParameterOnADensePatch)
{
    prepare (48000.0, 512);
    for (int index = 0; index < numParams; ++index)
    {
        const auto& spec = getParamSpec (index);
        for (const float value : { spec.min, spec.max })
        {
            SCOPED_TRACE (describe (index, value));
            applyDefaults (densePatch);
            set (index, value);
            processor.prepareToPlay (48000.0, 512);
            const auto swept = render (0.1, 512);
            ASSERT_EQ (swept.fault, nullptr) << swept.fault;
        }
    }
}

TEST_F (Sweep, RatesBlockSizesAndEmptyBlocks)
{
    struct Setting
    {
        double rate;
        int block;
    };
    std::vector<Setting> settings;
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const int block : { 1, 31, 32, 512, 4096 })
            settings.push_back ({ rate, block });

    // Each parameter meets one setting, in turn, at one of its ends, over the default and the dense patch;
    // every setting so meets some 40 parameters.
    for (int index = 0; index < numParams; ++index)
    {
        const auto& setting = settings[(size_t) index % settings.size()];
        const auto& spec = getParamSpec (index);
        const float value = (index / (int) settings.size()) % 2 == 0 ? spec.max : spec.min;
        const bool dense = index % 2 == 1;
        SCOPED_TRACE (describe (index, value) + (dense ? " on the dense patch" : "") + " at " +
                      juce::String (setting.rate) + " Hz in blocks of " + juce::String (setting.block));
        applyDefaults (dense ? densePatch : std::vector<std::pair<int, float>>{});
        set (index, value);
        prepare (setting.rate, setting.block);
        const double seconds = setting.block == 1 ? 0.02 : 0.1;
        const auto r = render (seconds, setting.block, true);
        ASSERT_EQ (r.fault, nullptr) << r.fault;
    }
}

TEST_F (Sweep, SilentWithEverySourceOff)
{
    // With no line, BOWL, SUB or AIR sounding, nothing else in the instrument may make a sound of its own,
    // whatever a parameter is set to, once the tails have died away.
    prepare (48000.0, 512);
    for (int index = 0; index < numParams; ++index)
    {
        if (isSourceSwitch (index))
            continue;
        const auto& spec = getParamSpec (index);
        for (const float value : { spec.min, spec.max })
        {
            SCOPED_TRACE (describe (index, value));
            applyDefaults (silentPatch);
            set (index, value);
            processor.prepareToPlay (48000.0, 512);
            const auto tail = render (0.5, 512);
            ASSERT_EQ (tail.fault, nullptr) << tail.fault;
            const auto after = render (0.1, 512);
            ASSERT_EQ (after.fault, nullptr) << after.fault;
            EXPECT_LT (after.peak, 1.0e-5f);
        }
    }
}

TEST_F (Sweep, FallsSilentWhenTheSourcesStop)
{
    // The dense patch playing, then every source switched off: its tails (ECHO, SPACE, BREAK, BOWL's ring)
    // die away to silence within the tail length the host is told. (A SPACE decay far above the default and
    // an ECHO feedback near 1, which holds its repeats, ring on longer by design.)
    prepare (48000.0, 512);
    applyDefaults (densePatch);
    const auto playing = render (1.0, 512);
    ASSERT_EQ (playing.fault, nullptr) << playing.fault;
    EXPECT_GT (playing.rms(), 1.0e-3);

    for (const auto& [index, value] : silentPatch)
        set (index, value);
    const auto tail = render (processor.getTailLengthSeconds(), 512);
    ASSERT_EQ (tail.fault, nullptr) << tail.fault;
    const auto after = render (0.5, 512);
    EXPECT_LT (after.peak, 1.0e-5f);
}

TEST_F (Sweep, EveryFactoryPresetAndItsSavedState)
{
    // Each factory preset plays within bounds, and its saved state restored into a fresh processor plays
    // the same as the processor that saved it. Both are new: each preparation draws MOVE's start values
    // afresh, so only processors with the same history play the same, and they do bit for bit: every
    // value survives the trip through its normalised position.
    const int count = (int) getFactoryPresets().size();
    juce::AudioBuffer<float> original (2, 512), restored (2, 512);
    for (int preset = 0; preset < count; ++preset)
    {
        SCOPED_TRACE (getFactoryPresets()[(size_t) preset].name);
        VornSarvelProcessor saver;
        saver.loadFactoryPreset (preset);
        juce::MemoryBlock state;
        saver.getStateInformation (state);

        VornSarvelProcessor fresh;
        fresh.setStateInformation (state.getData(), (int) state.getSize());
        saver.prepareToPlay (48000.0, 512);
        fresh.prepareToPlay (48000.0, 512);

        float difference = 0.0f;
        for (int block = 0; block < 20; ++block)
        {
            saver.processBlock (original, midi);
            fresh.processBlock (restored, midi);
            const char* fault = vorn::test::outputFault (original, 512);
            ASSERT_EQ (fault, nullptr) << fault;
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < 512; ++i)
                    difference = std::max (
                        difference, std::abs (original.getSample (channel, i) - restored.getSample (channel, i)));
        }
        EXPECT_EQ (difference, 0.0f);
    }
}
