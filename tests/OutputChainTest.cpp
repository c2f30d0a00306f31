/*
 * Checks what the engine does to the sum of its lines on the way out: colour, distance, EQ, ECHO
 * and SPACE, width, volume and the ceiling. Most tests use Chain, which fills the engine's buses
 * and modulation record by hand and calls renderOutput piece by piece, so the input is known
 * sample by sample and no line is rendered. The others run the whole engine through process, or
 * the processor's own engine. Values set before prepare are the starting state, while later
 * changes glide. Tails and delay contents stay in the engine between drive calls, so a test that
 * needs a clean start calls SetUp or prepare again.
 */
#include "engine/SarvelEngine.h"
#include "processor/VornSarvelProcessor.h"

#include "SineMeasure.h"
#include "TempHome.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace vorn::sarvel;
using vorn::test::Stereo;
using vorn::test::toneAmplitude;
using vorn::test::twoPi;

namespace
{

Stereo silence (double seconds, double rate = 48000.0)
{
    const auto n = (size_t) std::lround (seconds * rate);
    return { std::vector<float> (n), std::vector<float> (n) };
}

// A burst of noise at +-amplitude followed by silence.
Stereo burst (double seconds, double total, float amplitude, double rate = 48000.0)
{
    Stereo s = silence (total, rate);
    // The fixed seed makes each call with the same arguments return the same noise, so separate
    // runs can be compared sample by sample. The burst must not be longer than the total, because
    // the loop doesn't check the buffer's end.
    std::uint64_t seed = 99;
    for (size_t i = 0; i < (size_t) (seconds * rate); ++i)
    {
        s.left[i] = amplitude * vorn::nextBipolar (seed);
        s.right[i] = amplitude * vorn::nextBipolar (seed);
    }
    return s;
}

// The largest absolute sample of either channel from `from` up to, but not including, `to`, in
// seconds. The end is cut to the signal's length, and an empty range gives 0. At 48 kHz, 0.15 to
// 0.3 covers samples 7200 to 14399.
float peakBetween (const Stereo& s, double from, double to, double rate = 48000.0)
{
    float p = 0.0f;
    for (auto i = (size_t) (from * rate); i < std::min (s.left.size(), (size_t) (to * rate)); ++i)
        p = std::max ({ p, std::abs (s.left[i]), std::abs (s.right[i]) });
    return p;
}

Stereo sine (double hz, double rate, float amplitude, int n)
{
    Stereo s{ vorn::test::makeSine (hz, rate, amplitude, n), {} };
    s.right = s.left;
    return s;
}

// A NaN never wins the comparison and so doesn't show in the peak. That is why tests with risky
// input also check allFinite.
float peakOf (const Stereo& s)
{
    float p = 0.0f;
    for (size_t i = 0; i < s.left.size(); ++i)
        p = std::max ({ p, std::abs (s.left[i]), std::abs (s.right[i]) });
    return p;
}

bool allFinite (const Stereo& s)
{
    for (size_t i = 0; i < s.left.size(); ++i)
        if (! std::isfinite (s.left[i]) || ! std::isfinite (s.right[i]))
            return false;
    return true;
}

// The engine comes back unprepared, so that the caller can change values first and have prepare
// start from them.
std::unique_ptr<SarvelEngine> defaultEngine()
{
    auto engine = std::make_unique<SarvelEngine>();
    for (int i = 0; i < numParams; ++i)
        engine->values[i] = getParamSpec (i).defaultValue;
    return engine;
}

// The output chain driven with a known dry sum: every stage at rest (no ECHO, SPACE, TARNISH,
// DISTANCE, TILT or EQ, WIDTH 1, VOLUME 1) unless a test moves it.
class Chain : public ::testing::Test
{
protected:
    double rate = 48000.0;
    // The piece length drive cuts to, and also the size prepare announces to the engine. After
    // changing it, call prepare before drive.
    int block = 512;
    std::unique_ptr<SarvelEngine> engine = defaultEngine();
    std::vector<float> spaceSent; // what reached the SPACE send, left channel

    // A fresh engine at the catalogue's defaults with the chain at rest.
    void SetUp() override
    {
        // Tests also call SetUp by hand to drop the tails, filters and seed of an earlier run. It
        // returns the rate to 48 kHz through prepare, but leaves `block` as it is.
        engine = defaultEngine();
        set (P::echo_on, 0.0f);
        set (P::space_on, 0.0f);
        set (P::surf_tarnish, 0.0f);
        set (P::surf_distance, 0.0f);
        set (P::out_tilt, 0.0f);
        set (P::out_width, 1.0f);
        set (P::out_level, 1.0f);
        set (P::eq_on, 0.0f);
        prepare();
    }

    void set (int index, float value) { engine->values[index] = value; }
    void prepare (double newRate = 48000.0)
    {
        rate = newRate;
        engine->prepare (rate, block);
    }
    int lookahead() const { return engine->limiter.getLatencySamples(); }

    // Feeds `in` through the chain in pieces of `block` samples, with what the lines would have sent
    // to ECHO and SPACE when given; returns the final output.
    Stereo drive (const Stereo& in, const Stereo* echoIn = nullptr, const Stereo* spaceIn = nullptr)
    {
        Stereo out{ std::vector<float> (in.left.size()), std::vector<float> (in.left.size()) };
        juce::AudioBuffer<float> buffer (2, block);
        spaceSent.clear();
        // The last piece may be shorter: 4800 samples in blocks of 512 make nine full pieces and
        // one of 192. echoIn and spaceIn are read at the same positions as the dry input, so they
        // must be at least as long.
        for (size_t start = 0; start < in.left.size(); start += (size_t) block)
        {
            const int n = (int) std::min ((size_t) block, in.left.size() - start);
            engine->dryBus.copyFrom (0, 0, in.left.data() + start, n);
            engine->dryBus.copyFrom (1, 0, in.right.data() + start, n);
            // The buses hold one piece at a time. Without clearing, an earlier piece would be sent
            // again, and SPACE would also keep what DISTANCE added to its bus, which spaceSent
            // collects after renderOutput.
            engine->echoBus.clear();
            engine->spaceBus.clear();
            if (echoIn != nullptr)
            {
                engine->echoBus.copyFrom (0, 0, echoIn->left.data() + start, n);
                engine->echoBus.copyFrom (1, 0, echoIn->right.data() + start, n);
            }
            if (spaceIn != nullptr)
            {
                engine->spaceBus.copyFrom (0, 0, spaceIn->left.data() + start, n);
                engine->spaceBus.copyFrom (1, 0, spaceIn->right.data() + start, n);
            }
            // process, which fills the modulation record, doesn't run here, so the plain knob
            // values are copied in. Without this, TARNISH and DISTANCE would ignore what a test
            // sets.
            engine->mod.tarnish = engine->values[P::surf_tarnish];
            engine->mod.distance = engine->values[P::surf_distance];
            engine->mod.spaceOffset = 0.0f;
            buffer.setSize (2, n, false, false, true);
            engine->renderOutput (buffer, n, false);
            std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, out.left.begin() + (long) start);
            std::copy (buffer.getReadPointer (1), buffer.getReadPointer (1) + n, out.right.begin() + (long) start);
            spaceSent.insert (spaceSent.end(), engine->spaceBus.getReadPointer (0),
                              engine->spaceBus.getReadPointer (0) + n);
        }
        return out;
    }
};

using OutputChain = Chain;

// The engine itself, rendered with no MIDI, stopped transport.
Stereo renderEngine (SarvelEngine& engine, double seconds, int block = 512)
{
    // The length comes from the engine's own rate, so the engine must be prepared first, with a
    // block at least as large as the one used here.
    const int total = (int) (seconds * engine.sampleRate);
    Stereo out;
    juce::AudioBuffer<float> buffer (2, block);
    const juce::MidiBuffer midi;
    for (int done = 0; done < total; done += block)
    {
        const int n = std::min (block, total - done);
        buffer.setSize (2, n, false, false, true);
        engine.process (buffer, midi, {});
        out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
    }
    return out;
}

} // namespace

TEST_F (OutputChain, NothingEverPassesTheCeiling)
{
    // Random input at +-4 with every stage that can raise the level pushed up.
    struct Case
    {
        const char* name;
        int piece;
        void (*setUp) (SarvelEngine&);
    };
    // The piece lengths differ on purpose: full blocks, an odd 37 and single samples, so the limit
    // has to hold wherever the pieces are cut.
    const Case cases[] = {
        { "volume max, width 2", 512,
          [] (SarvelEngine& e)
          {
              e.values[P::out_level] = 1.5f;
              e.values[P::out_width] = 2.0f;
          } },
        { "tilt up, EQ boosts, tarnish", 37,
          [] (SarvelEngine& e)
          {
              e.values[P::out_level] = 1.5f;
              e.values[P::out_tilt] = 1.0f;
              e.values[P::eq_on] = 1.0f;
              e.values[P::eq_low] = 12.0f;
              e.values[P::eq_mid] = 12.0f;
              e.values[P::eq_high] = 12.0f;
              e.values[P::surf_tarnish] = 1.0f;
          } },
        { "tilt down, distance", 1,
          [] (SarvelEngine& e)
          {
              e.values[P::out_level] = 1.5f;
              e.values[P::out_tilt] = -1.0f;
              e.values[P::surf_distance] = 1.0f;
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The order matters: SetUp puts the chain at rest, then the piece length and the raised
        // values are set, and prepare comes last so that the run starts from them.
        SetUp();
        block = c.piece;
        c.setUp (*engine);
        prepare();
        std::uint64_t seed = 7;
        Stereo in{ std::vector<float> (24000), std::vector<float> (24000) };
        for (size_t i = 0; i < in.left.size(); ++i)
        {
            in.left[i] = 4.0f * vorn::nextBipolar (seed);
            // Every second stretch of 3000 samples makes the right channel the exact inverse of
            // the left. That is pure side signal, which WIDTH 2 doubles; the other stretches are
            // independent noise.
            in.right[i] = (i / 3000) % 2 == 0 ? 4.0f * vorn::nextBipolar (seed) : -in.left[i];
        }
        // One NaN and one infinity arrive in mid-stream. A recursive filter that took one in would
        // keep it in its state and spoil the samples after it, so the whole output is checked for
        // finite values.
        in.left[5000] = NAN;
        in.right[9000] = INFINITY;
        const Stereo out = drive (in);
        EXPECT_TRUE (allFinite (out));
        EXPECT_LE (peakOf (out), CeilingLimiter::ceiling);
        EXPECT_GT (peakOf (out), 0.9f);
        EXPECT_LE (engine->meters.outputPeak.load(), CeilingLimiter::ceiling);
    }
}

TEST (OutputCeiling, TheEngineAtItsLoudestStaysBelowTheCeiling)
{
    struct Case
    {
        const char* name;
        bool loudest;
    };
    const Case cases[] = { { "default patch", false },
                           { "all lines full, VOLUME, BREAK, ECHO and SPACE at their most", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto engine = defaultEngine();
        if (c.loudest)
        {
            for (int line = 0; line < numLines; ++line)
            {
                engine->values[lineIndex (line, LineParam::on)] = 1.0f;
                engine->values[lineIndex (line, LineParam::level)] = 1.0f;
                // renderEngine sends no notes, so the lines have to sound without a key.
                engine->values[lineIndex (line, LineParam::play)] = 0.0f; // DRONE
            }
            engine->values[P::out_level] = 1.5f;
            engine->values[P::out_width] = 2.0f;
            engine->values[P::break_on] = 1.0f;
            engine->values[P::break_feedback] = 1.2f;
            engine->values[P::sub_level] = 1.0f;
            engine->values[P::air_level] = 1.0f;
            engine->values[P::echo_mix] = 1.0f;
            engine->values[P::echo_feedback] = 1.0f;
            engine->values[P::space_mix] = 1.0f;
            engine->values[P::space_decay] = 30.0f;
        }
        engine->prepare (48000.0, 512);
        const Stereo out = renderEngine (*engine, 3.0);
        EXPECT_TRUE (allFinite (out));
        EXPECT_LE (peakOf (out), CeilingLimiter::ceiling);
        EXPECT_GT (peakOf (out), 0.001f); // it did sound
    }
}

TEST_F (OutputChain, SpikeIsCaughtAtTheThresholdExactlyOneLookAheadLate)
{
    const int n = lookahead();
    ASSERT_EQ (n, 72);
    Stereo in = sine (1000.0, rate, 0.5f, 9600);
    // The spike replaces one sample in both channels. The sine around it peaks at 0.5, below the
    // threshold, so the spike alone makes the limiter act: it needs a gain of about 0.937 / 2 =
    // 0.47.
    in.left[4000] = 2.0f;
    in.right[4000] = 2.0f;
    const Stereo out = drive (in);

    EXPECT_NEAR (out.left[4000 + (size_t) n], 0.937f, 0.002f);
    EXPECT_NEAR (out.right[4000 + (size_t) n], 0.937f, 0.002f);
    // Nothing of it arrives a sample early, and the loudest sample anywhere is that one.
    EXPECT_LT (std::abs (out.left[4000 + (size_t) n - 1]), 0.5f);
    EXPECT_NEAR (peakOf (out), 0.937f, 0.002f);
    EXPECT_EQ (engine->meters.ceilingLamp.load() > 0.0f, true);
}

TEST_F (OutputChain, BelowTheThresholdTheDrySumPassesScaledByVolumeAndDelayed)
{
    // At rest the output is the dry sum x VOLUME after the 8 Hz DC blocker, one look-ahead late; the
    // first piece starts VOLUME at its target, with no glide from the constructed 0.8.
    struct Case
    {
        double rate;
        float volume;
        int lookahead;
    };
    // The look-ahead is 1.5 ms in whole samples: 72 at 48 kHz, 144 at 96 kHz, and 66 for the 66.15
    // at 44.1 kHz. The loudest row peaks at 0.3 x 1.5 = 0.45, so the limiter has nothing to
    // reduce.
    const Case cases[] = { { 48000.0, 0.5f, 72 }, { 44100.0, 1.0f, 66 }, { 96000.0, 1.5f, 144 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        set (P::out_level, c.volume);
        prepare (c.rate);
        ASSERT_EQ (lookahead(), c.lookahead);
        const int length = 8000;
        Stereo in = sine (440.0, rate, 0.3f, length);
        const Stereo second = sine (3100.0, rate, 0.25f, length);
        // A different tone on the right, so that swapped or mixed channels would fail.
        for (int i = 0; i < length; ++i)
            in.right[(size_t) i] = second.left[(size_t) i];
        const Stereo out = drive (in);

        // The DC blocker's feedback factor, 1 - 2 pi x 8 / rate, is about 0.99895 at 48 kHz. The
        // loop below rebuilds the filter as input minus previous input plus this factor times
        // previous output, with VOLUME applied before it.
        const float r8 = 1.0f - (float) (twoPi * 8.0 / rate);
        const std::vector<float>* channels[2][2] = { { &in.left, &out.left }, { &in.right, &out.right } };
        for (auto& [x, y] : channels)
        {
            float dcIn = 0.0f, dcOut = 0.0f;
            // The last look-ahead's worth of input is still inside the delay when drive ends, so
            // it can't be compared. The recursion runs on its own results, not on the engine's, so
            // a slow drift of the engine would show.
            for (int i = 0; i < length - c.lookahead; ++i)
            {
                const float v = (*x)[(size_t) i] * c.volume;
                const float expected = v - dcIn + r8 * dcOut;
                dcIn = v;
                dcOut = expected;
                ASSERT_NEAR ((*y)[(size_t) (i + c.lookahead)], expected, 2.0e-6f) << i;
            }
            for (int i = 0; i < c.lookahead; ++i)
                ASSERT_EQ ((*y)[(size_t) i], 0.0f);
        }
    }
}

TEST_F (OutputChain, LampLightsAboveTheThresholdAndFades)
{
    struct Case
    {
        float level;
        bool lit;
    };
    const Case cases[] = { { 0.9370f, false }, { 0.9373f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        prepare();
        engine->meters.ceilingLamp.store (0.0f);
        Stereo in{ std::vector<float> (512), std::vector<float> (512) };
        in.left[100] = in.right[100] = c.level; // from silence the DC blocker passes one sample as it is
        drive (in);
        EXPECT_EQ (engine->meters.ceilingLamp.load(), c.lit ? 1.0f : 0.0f);

        // The spike at 100 leaves the delay at 172, inside the first piece, so this piece holds
        // nothing above the threshold and the lamp takes one fade step of 0.95 per piece, from 1
        // to 0.95.
        drive ({ std::vector<float> (512), std::vector<float> (512) });
        EXPECT_FLOAT_EQ (engine->meters.ceilingLamp.load(), c.lit ? 0.95f : 0.0f);
    }

    // An empty piece lets the lamp fade and reports no output.
    juce::AudioBuffer<float> none (2, 0);
    // The engine still carries the lit case, the last row, so the lamp goes from 0.95 to 0.9025.
    // With that row elsewhere the expected value would be wrong.
    engine->renderOutput (none, 0, false);
    EXPECT_EQ (engine->meters.outputPeak.load(), 0.0f);
    EXPECT_FLOAT_EQ (engine->meters.ceilingLamp.load(), 0.95f * 0.95f);
}

TEST (OutputLatency, TheProcessorReportsTheLookAheadTheOutputIsLate)
{
    // Declaration order sets lifetimes: the processor is destroyed first, then the JUCE
    // initialiser, and the temporary home last.
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
    struct Case
    {
        double rate;
        int latency;
    };
    const Case cases[] = { { 48000.0, 72 }, { 44100.0, 66 }, { 96000.0, 144 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        processor.prepareToPlay (c.rate, 512);
        EXPECT_EQ (processor.getLatencySamples(), c.latency);
        EXPECT_EQ (processor.engine.limiter.getLatencySamples(), c.latency);

        // An impulse through the processor's own engine comes out exactly that many samples late.
        auto& engine = processor.engine;
        // The stages that could add sound of their own or reshape the impulse are turned off. Gain
        // doesn't matter here, because the search below looks only for the first sample that isn't
        // zero.
        engine.values[P::surf_distance] = 0.0f;
        engine.values[P::echo_on] = 0.0f;
        engine.values[P::space_on] = 0.0f;
        engine.dryBus.clear();
        engine.echoBus.clear();
        engine.spaceBus.clear();
        engine.mod.distance = 0.0f;
        engine.mod.tarnish = 0.0f;
        engine.dryBus.setSample (0, 10, 0.5f);
        engine.dryBus.setSample (1, 10, 0.5f);
        juce::AudioBuffer<float> out (2, 512);
        engine.renderOutput (out, 512, false);
        int first = -1;
        // Starting from sample 0 also catches an impulse that arrives early. At 48 kHz the first
        // hit must be 10 + 72 = 82; if nothing comes out, `first` stays -1 and the test fails.
        for (int i = 0; i < 512 && first < 0; ++i)
            if (out.getSample (0, i) != 0.0f)
                first = i;
        EXPECT_EQ (first, 10 + c.latency);
    }
}

TEST (OutputEq, OnWithFlatSettingsIsBitIdenticalToOff)
{
    Stereo renders[2];
    for (int on = 0; on < 2; ++on)
    {
        auto engine = defaultEngine();
        engine->values[P::eq_on] = (float) on; // every EQ setting at its flat default
        engine->prepare (48000.0, 512);
        renders[on] = renderEngine (*engine, 2.0);
    }
    // Two silent renders would be equal too, so the engine has to be heard before the comparison
    // counts. The vectors are then compared without tolerance.
    ASSERT_GT (peakOf (renders[0]), 0.001f);
    EXPECT_EQ (renders[0].left, renders[1].left);
    EXPECT_EQ (renders[0].right, renders[1].right);

    // And a boost does change it, so the comparison above is not empty.
    auto boosted = defaultEngine();
    // eq_on keeps its catalogue default here, so this check relies on that default leaving the EQ
    // on.
    boosted->values[P::eq_high] = 6.0f;
    boosted->prepare (48000.0, 512);
    EXPECT_NE (renderEngine (*boosted, 2.0).left, renders[0].left);
}

TEST_F (OutputChain, ColourDistanceTiltAndWidthDoWhatTheySay)
{
    enum Measure
    {
        gain,          // amplitude of the tone out / in, left channel
        thirdHarmonic, // amplitude at 3 x hz out / fundamental out
        spaceSend,     // amplitude of the tone in the SPACE send / in
        sideGain,      // with L = -R in: amplitude of L - R out / in
        monoDifference // with R silent in: the largest |L - R| out
    };
    struct Case
    {
        const char* name;
        int param;
        float value;
        double hz;
        Measure measure;
        double lo, hi;
    };
    // With L = -R the input difference is already twice the amplitude, so WIDTH 1 reads 2 and
    // WIDTH 2 reads 4. DISTANCE 1 leaves 35 % of the level, and halfway the gain is 1 - 0.65 / 2 =
    // 0.675, inside 0.66 to 0.69. Rows whose bounds are both 0 demand an exact zero.
    const Case cases[] = {
        { "TARNISH 0 adds nothing", P::surf_tarnish, 0.0f, 200.0, thirdHarmonic, 0.0, 1.0e-5 },
        { "TARNISH 1 saturates", P::surf_tarnish, 1.0f, 200.0, thirdHarmonic, 0.02, 0.2 },
        { "TARNISH 1 keeps the level near", P::surf_tarnish, 1.0f, 200.0, gain, 0.9, 1.25 },
        { "DISTANCE 1 lowers to 35 %", P::surf_distance, 1.0f, 200.0, gain, 0.33, 0.36 },
        { "DISTANCE 1 dulls the highs", P::surf_distance, 1.0f, 10000.0, gain, 0.0, 0.1 },
        { "DISTANCE 0.5 halfway", P::surf_distance, 0.5f, 200.0, gain, 0.66, 0.69 },
        { "DISTANCE 1 sends 80 % to SPACE", P::surf_distance, 1.0f, 200.0, spaceSend, 0.799, 0.801 },
        { "DISTANCE 0 sends nothing", P::surf_distance, 0.0f, 200.0, spaceSend, 0.0, 0.0 },
        { "TILT 1 lowers the lows", P::out_tilt, 1.0f, 100.0, gain, 0.5, 0.65 },
        { "TILT 1 lifts the highs", P::out_tilt, 1.0f, 8000.0, gain, 1.35, 1.5 },
        { "TILT -1 lifts the lows", P::out_tilt, -1.0f, 100.0, gain, 1.35, 1.5 },
        { "TILT -1 lowers the highs", P::out_tilt, -1.0f, 8000.0, gain, 0.5, 0.65 },
        { "TILT 0 is flat", P::out_tilt, 0.0f, 8000.0, gain, 0.999, 1.001 },
        { "WIDTH 0 is mono", P::out_width, 0.0f, 300.0, monoDifference, 0.0, 0.0 },
        { "WIDTH 0 cancels the side", P::out_width, 0.0f, 300.0, sideGain, 0.0, 1.0e-6 },
        { "WIDTH 1 keeps the side", P::out_width, 1.0f, 300.0, sideGain, 1.99, 2.01 },
        { "WIDTH 2 doubles the side", P::out_width, 2.0f, 300.0, sideGain, 3.98, 4.02 },
    };
    // The window of 14400 samples is 0.3 s, which holds 30 cycles at 100 Hz, 180 at the 600 Hz
    // harmonic and 3000 at 10 kHz. A new row needs a frequency that also fits whole cycles.
    const int length = 24000, settle = 4800, window = 19200 - 4800; // 0.1 s settle, whole cycles
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SetUp();
        set (c.param, c.value);
        prepare();
        // WIDTH 2 raises a pure side signal to 0.8 per channel, still below the limiter's
        // threshold near 0.937. A larger amplitude would let the limiter distort the measured
        // gain.
        const float amplitude = 0.4f;
        Stereo in = sine (c.hz, rate, amplitude, length);
        if (c.measure == sideGain)
            for (auto& v : in.right)
                v = -v;
        if (c.measure == monoDifference)
            std::fill (in.right.begin(), in.right.end(), 0.0f);
        const Stereo out = drive (in);
        ASSERT_TRUE (allFinite (out));

        double measured = 0.0;
        switch (c.measure)
        {
            case gain:
                measured = toneAmplitude (out.left, settle, window, c.hz, rate) / amplitude;
                break;
            case thirdHarmonic:
                measured = toneAmplitude (out.left, settle, window, 3.0 * c.hz, rate) /
                           toneAmplitude (out.left, settle, window, c.hz, rate);
                break;
            case spaceSend:
                measured = toneAmplitude (spaceSent, settle, window, c.hz, rate) / amplitude;
                break;
            case sideGain:
            {
                std::vector<float> difference (out.left.size());
                for (size_t i = 0; i < difference.size(); ++i)
                    difference[i] = out.left[i] - out.right[i];
                measured = toneAmplitude (difference, settle, window, c.hz, rate) / amplitude;
                break;
            }
            case monoDifference:
                // This looks at the whole output, including the settling time, because a WIDTH set
                // before prepare has to hold from the first sample.
                for (size_t i = 0; i < out.left.size(); ++i)
                    measured = std::max (measured, (double) std::abs (out.left[i] - out.right[i]));
                break;
        }
        EXPECT_GE (measured, c.lo);
        EXPECT_LE (measured, c.hi);
    }
}

TEST_F (OutputChain, TarnishStopsDrawingOnceItsGateHasClosed)
{
    set (P::surf_tarnish, 0.5f);
    prepare();
    const Stereo tone = sine (200.0, rate, 0.3f, 4800);
    drive (tone);
    // The seed changes with every draw, so comparing it before and after a run shows whether
    // anything was drawn.
    const auto drawing = engine->seed;
    drive (tone);
    EXPECT_NE (engine->seed, drawing); // two draws per sample while it runs

    set (P::surf_tarnish, 0.0f);
    drive (tone); // the smoothed amount falls and the gate closes within 100 ms
    // Taken only after the fade, since draws go on while the smoothed amount is still falling.
    const auto closed = engine->seed;
    const Stereo out = drive (tone);
    EXPECT_EQ (engine->seed, closed);
    // And the tone is back to itself (through the DC blocker only).
    EXPECT_NEAR (toneAmplitude (out.left, 480, 3840, 200.0, rate), 0.3, 0.001);
}

TEST_F (OutputChain, BrightnessIsTheShareAbove1500Hz)
{
    struct Case
    {
        double hz;
        float lo, hi;
    };
    const Case cases[] = { { 100.0, 0.0f, 0.15f }, { 8000.0, 0.9f, 1.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        prepare();
        drive (sine (c.hz, rate, 0.3f, 24000));
        EXPECT_GE (engine->meters.brightness.load(), c.lo);
        EXPECT_LE (engine->meters.brightness.load(), c.hi);
    }
    // Silence leaves the meter where it was.
    const float before = engine->meters.brightness.load();
    prepare();
    // With both energies at zero the share would be 0 / 0, so the meter has to keep its last
    // reading, here the one from 8 kHz.
    engine->brightEnergy[0] = engine->brightEnergy[1] = 0.0f;
    drive ({ std::vector<float> (4800), std::vector<float> (4800) });
    EXPECT_EQ (engine->meters.brightness.load(), before);
}

TEST_F (OutputChain, EchoTurnedOffAndOnAgainBringsBackNoOldEchoes)
{
    // Two chains fed the same burst into the ECHO send: one keeps ECHO on, the other switches it off
    // for 0.3 s and back on.
    const auto setEcho = [] (SarvelEngine& e)
    {
        e.values[P::echo_on] = 1.0f;
        e.values[P::echo_mix] = 0.5f;
        e.values[P::echo_div] = 4.0f; // 1/16: 0.125 s at 120 BPM
        // High feedback keeps the repeats loud enough to matter later: the fifth, 0.625 s after
        // the burst, is still roughly 0.9^4 = 0.66 of the first.
        e.values[P::echo_feedback] = 0.9f;
        e.values[P::echo_type] = 1.0f; // DIGITAL
        e.values[P::echo_pingpong] = 0.0f;
    };
    setEcho (*engine);
    prepare();
    const Stereo send = burst (0.05, 0.3, 0.5f);
    const Stereo heard = drive (silence (0.3), &send);
    EXPECT_GT (peakBetween (heard, 0.15, 0.3), 0.05f); // the echoes sound

    // No prepare here or at the switch back on: it would reset the engine and hide whether the
    // switch itself clears the echoes.
    set (P::echo_on, 0.0f);
    const Stereo fading = drive (silence (0.3));
    EXPECT_LT (peakBetween (fading, 0.2, 0.3), 1.0e-4f); // faded within about 30 ms, then cleared
    EXPECT_TRUE (engine->echoIdle);

    set (P::echo_on, 1.0f);
    // Half a second covers four echo times of 0.125 s, so a repeat left in the delay would come
    // round within it.
    const Stereo back = drive (silence (0.5));
    EXPECT_LT (peakBetween (back, 0.0, 0.5), 1.0e-6f);

    // Left on, the same echoes would still be ringing.
    Chain::SetUp();
    setEcho (*engine);
    prepare();
    drive (silence (0.3), &send);
    drive (silence (0.3));
    EXPECT_GT (peakBetween (drive (silence (0.5)), 0.0, 0.5), 0.01f);
}

TEST_F (OutputChain, StillKeepsSpacePlayingAtThreeTenthsWithItsSendAtZero)
{
    // A tail is built with the SPACE send at 0.3; then STILL freezes it. With the send turned down to 0
    // at the same moment it goes on exactly as with the send left at 0.3; without STILL it falls silent.
    struct Case
    {
        const char* name;
        float stillOn, mixAfter;
    };
    const Case cases[] = { { "still, send 0.3", 1.0f, 0.3f },
                           { "still, send 0", 1.0f, 0.0f },
                           { "send 0", 0.0f, 0.0f } };
    Stereo frozen[3];
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE (cases[k].name);
        Chain::SetUp();
        set (P::space_on, 1.0f);
        set (P::space_mix, 0.3f);
        set (P::space_decay, 10.0f);
        prepare();
        const Stereo send = burst (0.2, 0.5, 0.5f);
        drive (silence (0.5), nullptr, &send);
        // STILL and the send change between two pieces, without prepare, so the tail already in
        // SPACE carries on. No new send follows, so what is heard is that tail alone.
        set (P::still, cases[k].stillOn);
        set (P::space_mix, cases[k].mixAfter);
        frozen[k] = drive (silence (1.0));
    }
    // The comparison below would also pass on silence, so the frozen tail has to be audible first.
    ASSERT_GT (peakBetween (frozen[0], 0.5, 1.0), 0.01f);
    for (size_t i = 0; i < frozen[0].left.size(); ++i)
    {
        ASSERT_NEAR (frozen[1].left[i], frozen[0].left[i], 1.0e-6f) << i;
        ASSERT_NEAR (frozen[1].right[i], frozen[0].right[i], 1.0e-6f) << i;
    }
    // The frozen tail holds its level.
    EXPECT_NEAR (peakBetween (frozen[1], 0.8, 1.0) / peakBetween (frozen[1], 0.2, 0.4), 1.0, 0.3);
    EXPECT_LT (peakBetween (frozen[2], 0.5, 1.0), 1.0e-4f);
    // The engine is the one from the last case, without STILL and with its send at 0, so the case
    // order matters here.
    EXPECT_TRUE (engine->spaceIdle);
}
