/*
 * Prepares an engine, calls process on blocks of chosen length and compares the state, meters and
 * samples left behind with values worked out by hand. Tests write parameters, flags or the clock
 * straight into the engine before a block and read them back after it. State carries over from
 * block to block, so a table case that needs a clean start builds its own engine. The later tests
 * hand MIDI events out chunk by chunk through a cursor, and feed two engines alike to compare them
 * bit for bit.
 */
#include "engine/SarvelEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace vorn::sarvel;
using Transport = SarvelEngine::Transport;

namespace
{

// The defaults are loaded before prepare, so preparation already finds a value for each parameter.
// Rate and block are passed on as given, which lets a test hand over unusable ones.
std::unique_ptr<SarvelEngine> makeEngine (double rate = 48000.0, int block = 512)
{
    auto engine = std::make_unique<SarvelEngine>();
    for (int i = 0; i < numParams; ++i)
        engine->values[i] = getParamSpec (i).defaultValue;
    engine->prepare (rate, block);
    return engine;
}

struct Fixture : ::testing::Test
{
    std::unique_ptr<SarvelEngine> engine = makeEngine();
    juce::AudioBuffer<float> out { 2, 512 };
    juce::MidiBuffer noMidi;

    // The buffer is resized without being cleared and keeps its memory where it can, so samples of
    // the previous run may still be in it when process starts.
    void run (int samples, const Transport& t = {}, int channels = 2)
    {
        out.setSize (channels, samples, false, false, true);
        engine->process (out, noMidi, t);
    }
    double clock() const { return engine->meters.beatPosition.load(); }
};

using EngineCore = Fixture;

} // namespace

TEST (EnginePrepare, RateAndPieceSize)
{
    struct Case
    {
        double rate;
        int block;
        double expectedRate;
        int expectedMaxBlock;
    };
    // A rate of zero or less falls back to 44100, and a block shorter than 32 is raised to 32, so
    // 16 and 0 end up alike.
    const Case cases[] = {
        { 48000.0, 512, 48000.0, 512 },
        { 44100.0, 16, 44100.0, 32 },
        { 0.0, 512, 44100.0, 512 },
        { -96000.0, 0, 44100.0, 32 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, block " + juce::String (c.block));
        auto engine = makeEngine (c.rate, c.block);
        EXPECT_EQ (engine->sampleRate, c.expectedRate);
        EXPECT_EQ (engine->maxBlock, c.expectedMaxBlock);
        EXPECT_EQ (engine->dryBus.getNumSamples(), c.expectedMaxBlock);
        // One-pole smoothing over 10 ms: at 48000 Hz that is 480 samples, and 1 - exp (-1 / 480)
        // is about 0.00208.
        EXPECT_NEAR (engine->smoothCoef, 1.0 - std::exp (-1.0 / (0.01 * c.expectedRate)), 1e-7);
    }
}

TEST (EnginePrepare, MoveStartValuesComeFromTheirOwnGenerator)
{
    auto engine = makeEngine();
    // The expected values are drawn in the order preparation must use: both draws of move1, then
    // both of move2. Swapping or adding a draw there changes the start values and fails here.
    uint64_t s = 0x30E1;
    EXPECT_EQ (engine->move1.random, vorn::nextBipolar (s));
    EXPECT_EQ (engine->move1.driftTo, 0.9f * vorn::nextBipolar (s));
    EXPECT_EQ (engine->move2.random, vorn::nextBipolar (s));
    EXPECT_EQ (engine->move2.driftTo, 0.9f * vorn::nextBipolar (s));
    EXPECT_EQ (engine->seed, 0x5EEDu); // the engine's own generator is untouched by preparation
}

TEST (EnginePrepare, CeilingLookahead)
{
    // The lookahead is 1.5 ms of the rate in whole samples: 48000 * 0.0015 = 72.
    EXPECT_EQ (SarvelEngine::ceilingLookahead (48000.0), 72);
    EXPECT_EQ (SarvelEngine::ceilingLookahead (44100.0), 66); // 66.15
    EXPECT_EQ (SarvelEngine::ceilingLookahead (1000.0), 2);   // 1.5 rounds away from zero
    // 0.15 samples would round to 0, so the result is held at 1 or more.
    EXPECT_EQ (SarvelEngine::ceilingLookahead (100.0), 1);
    // A zero rate counts as 44100 here too, hence the same 66.
    EXPECT_EQ (SarvelEngine::ceilingLookahead (0.0), 66);
}

TEST_F (EngineCore, ZeroSamplePiecePublishesState)
{
    engine->values[P::hush] = 1.0f;
    // With no samples to render the clock must not advance, yet its value still has to reach the
    // meter.
    engine->beatClock = 3.25;
    run (0);
    EXPECT_EQ (clock(), 3.25);
    EXPECT_TRUE (engine->meters.hushed.load());
    EXPECT_FALSE (engine->meters.stopped.load());

    // Stopping is detected as a change from one block to the next, so a playing block has to come
    // first. Empty blocks must keep track of it as well.
    run (0, { 120.0, 0.0, true });
    run (0, { 120.0, 0.0, false }); // playing to stopped
    EXPECT_TRUE (engine->meters.stopped.load());
}

TEST_F (EngineCore, ChannelsBeyondTheSecondAreSilenced)
{
    out.setSize (4, 256);
    // The fill plays the part of stale data: one sample left unwritten keeps the peak at 0.7 and
    // fails the strict comparison below.
    for (int ch = 0; ch < 4; ++ch)
        juce::FloatVectorOperations::fill (out.getWritePointer (ch), 0.7f, 256);
    engine->process (out, noMidi, {});
    for (int ch = 0; ch < 4; ++ch)
    {
        SCOPED_TRACE (ch);
        // the first two carry the default patch (written over completely), the others are cleared
        if (ch < 2)
            EXPECT_LT (out.getMagnitude (ch, 0, 256), 0.7f);
        else
            EXPECT_EQ (out.getMagnitude (ch, 0, 256), 0.0f);
    }
}

TEST_F (EngineCore, HushedMeterFollowsHushOrStopped)
{
    struct Case
    {
        bool hush, stop;
        bool hushed;
    };
    const Case cases[] = { { false, false, false }, { false, true, true }, { true, false, true }, { true, true, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("hush ") + (c.hush ? "on" : "off") + ", stopped " + (c.stop ? "yes" : "no"));
        engine = makeEngine();
        engine->values[P::hush] = c.hush ? 1.0f : 0.0f;
        // Matching lastHush to the parameter keeps this block from seeing a HUSH change, which
        // would clear the stopped flag set on the next line.
        engine->lastHush = c.hush;
        engine->stopped = c.stop;
        run (64);
        EXPECT_EQ (engine->meters.hushed.load(), c.hushed);
        EXPECT_EQ (engine->meters.stopped.load(), c.stop);
    }
}

TEST_F (EngineCore, StoppedStateSetAndCleared)
{
    run (64, { 120.0, 0.0, true });
    EXPECT_FALSE (engine->stopped);
    run (64, { 120.0, 0.0, false });
    EXPECT_TRUE (engine->stopped);

    engine->releaseRequest = true;
    run (64);
    EXPECT_FALSE (engine->stopped);
    EXPECT_FALSE (engine->releaseRequest.load());

    engine->stopped = true;
    run (64, { 120.0, 0.0, true }); // a transport start
    EXPECT_FALSE (engine->stopped);

    run (64, { 120.0, 0.0, false });
    ASSERT_TRUE (engine->stopped);
    engine->values[P::hush] = 1.0f; // a HUSH change clears it, and a release raised meanwhile waits
    engine->releaseRequest = true;
    run (64);
    EXPECT_FALSE (engine->stopped);
    EXPECT_TRUE (engine->releaseRequest.load());
    // HUSH has not changed since the last block, so the waiting release is now taken.
    run (64);
    EXPECT_FALSE (engine->releaseRequest.load());
}

TEST_F (EngineCore, TransportResyncsOnlyBeyondTolerance)
{
    // Beats covered by one block: 512 samples at 120 BPM and 48000 Hz are about 0.0213.
    const double perPiece = 512 * 120.0 / 60.0 / 48000.0;
    struct Case
    {
        double drift;
        bool follows;
    };
    // The drift is the host's distance from the engine's clock, which starts at 0. A distance of
    // exactly 0.05 beats is still tolerated, in both directions.
    const Case cases[] = { { 0.0, false }, { 0.05, false }, { -0.05, false }, { 0.0501, true }, { -0.2, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.drift);
        engine = makeEngine();
        engine->wasPlaying = true; // already playing, own clock at 0
        // 7 is a marker: a resync sets lastStep back to -1, while a tolerated drift leaves it
        // alone.
        for (auto& line : engine->lines)
            line.lastStep = 7;

        run (512, { 120.0, c.drift, true });
        EXPECT_NEAR (clock(), (c.follows ? c.drift : 0.0) + perPiece, 1e-9);
        EXPECT_EQ (engine->lines[3].lastStep, c.follows ? -1 : 7);
    }

    engine = makeEngine(); // a start follows whatever the distance
    run (512, { 120.0, 0.01, true });
    EXPECT_NEAR (clock(), 0.01 + perPiece, 1e-9);
}

TEST_F (EngineCore, StoppedTransportIgnoresPosition)
{
    // 480 samples last 0.01 s, which is 0.01 beats at 60 BPM. The clock runs on from 0 and takes
    // no notice of the host's 100.
    run (480, { 60.0, 100.0, false });
    EXPECT_NEAR (clock(), 480 * 1.0 / 48000.0, 1e-9);
}

TEST_F (EngineCore, TempoIsAtLeastTwentyBpm)
{
    struct Case
    {
        double hostBpm, usedBpm;
    };
    // NaN needs its own case because ordered comparisons with it are false, so a plain "less than
    // 20" check would let it through.
    const Case cases[] = { { 90.0, 90.0 },
                           { 20.0, 20.0 },
                           { 5.0, 20.0 },
                           { 0.0, 20.0 },
                           { -60.0, 20.0 },
                           { std::numeric_limits<double>::quiet_NaN(), 20.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostBpm);
        engine = makeEngine();
        run (480, { c.hostBpm, 0.0, false });
        EXPECT_DOUBLE_EQ (engine->bpm, c.usedBpm);
        EXPECT_NEAR (clock(), 480 * c.usedBpm / 60.0 / 48000.0, 1e-9);
    }
}

TEST_F (EngineCore, PoolStrikeRequestIsConsumedOnce)
{
    const float requests[] = { 0.7f, -0.5f, std::numeric_limits<float>::quiet_NaN(), 5.0f };
    // With the lines off there is nothing to strike, and the request must still be taken. It
    // returns to -1 whether it was in range, negative, NaN or too large.
    for (int line = 0; line < numLines; ++line)
        engine->values[lineIndex (line, LineParam::on)] = 0.0f;
    for (float r : requests)
    {
        SCOPED_TRACE (r);
        engine->strikeRequest = r;
        run (32);
        EXPECT_EQ (engine->strikeRequest.load(), -1.0f);
    }
}

TEST_F (EngineCore, LongPieceIsCutInsteadOfOverrunning)
{
    // 1500 samples after prepare (48000, 512): rendered as 512 + 512 + 476 on the same clock.
    out.setSize (3, 1500);
    // The fill covers the full 1500 samples, so clearing just the first 512 would be noticed.
    juce::FloatVectorOperations::fill (out.getWritePointer (2), 1.0f, 1500);
    engine->process (out, noMidi, { 120.0, 0.0, true });
    EXPECT_NEAR (clock(), 1500 * 2.0 / 48000.0, 1e-9);
    EXPECT_EQ (out.getMagnitude (2, 0, 1500), 0.0f);
    EXPECT_EQ (engine->lines[0].lastStep, -1);
}

TEST_F (EngineCore, KeyboardNotesReachTheKeysInAnyPieceLength)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, 0.8f), 900); // beyond the piece
    // With zero samples both events lie at or past the end of the piece, and both keys must still
    // be registered.
    out.setSize (2, 0);
    engine->process (out, midi, {});
    EXPECT_EQ (engine->held, (std::vector<int> { 64, 67 }));

    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, 64), 100);
    out.setSize (2, 128);
    engine->process (out, midi, {});
    EXPECT_EQ (engine->held, (std::vector<int> { 67 }));
}

TEST (MidiCursor, EventAtSubChunkEndWaitsForTheNext)
{
    // A piece of 96 samples in sub-chunks [0,32) [32,64) [64,96), events at 0, 31, 32, 63, 64, 95, 96, 200.
    juce::MidiBuffer midi;
    const int positions[] = { 0, 31, 32, 63, 64, 95, 96, 200 };
    // The controller value carries the position so that the handed events can be told apart. It
    // has to fit 0 to 127, so 200 travels as 72.
    for (int p : positions)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, p % 128), p);

    MidiCursor cursor (midi);
    std::vector<std::vector<int>> handed;
    for (int start = 0; start < 96; start += 32)
    {
        handed.emplace_back();
        // The bound is exclusive: with start 0 the event at 31 is handed over, and the one at 32
        // stays in the cursor for the next call.
        cursor.handBefore (start + 32, [&] (const juce::MidiMessage& m) { handed.back().push_back (m.getControllerValue()); });
    }
    handed.emplace_back();
    cursor.handRest ([&] (const juce::MidiMessage& m) { handed.back().push_back (m.getControllerValue()); });

    const std::vector<std::vector<int>> expected { { 0, 31 }, { 32, 63 }, { 64, 95 }, { 96, 200 % 128 } };
    EXPECT_EQ (handed, expected);
}

TEST (EngineDeterminism, TwoEnginesFedAlikeAreBitIdentical)
{
    auto a = makeEngine (44100.0, 256);
    auto b = makeEngine (44100.0, 256);
    juce::AudioBuffer<float> outA (2, 256), outB (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.9f), 17);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 200);
    for (int block = 0; block < 40; ++block)
    {
        // From block 11 on the transport plays and moves 0.1 beats per block, while 256 samples
        // cover less than 0.01. The distance exceeds the 0.05 tolerance, so the playing blocks
        // also exercise the resync.
        const Transport t { 96.0, block * 0.1, block > 10 };
        const int n = 1 + (block * 37) % 256;
        outA.setSize (2, n, false, false, true);
        outB.setSize (2, n, false, false, true);
        a->strikeRequest = block % 7 == 0 ? 0.5f : -1.0f;
        b->strikeRequest = block % 7 == 0 ? 0.5f : -1.0f;
        a->process (outA, block % 3 == 0 ? midi : juce::MidiBuffer(), t);
        b->process (outB, block % 3 == 0 ? midi : juce::MidiBuffer(), t);
        // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would count as
        // different.
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (outA.getReadPointer (ch), outB.getReadPointer (ch), sizeof (float) * (size_t) n), 0)
                << "block " << block;
        // Equal generator states catch a divergence that has not yet reached the samples.
        ASSERT_EQ (a->seed, b->seed);
        ASSERT_EQ (a->meters.beatPosition.load(), b->meters.beatPosition.load());
    }
}
