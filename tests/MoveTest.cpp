// MOVE 1 and 2, the motion matrix and the root glide, watched through the engine's meters and its
// per-sub-chunk modulation record.

#include "catalogue/SarvelParams.h"
#include "engine/SarvelEngine.h"
#include "engine/SarvelMove.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace vorn::sarvel;

namespace
{

constexpr double testRate = 48000.0;
constexpr int chunk = 32; // one piece is one sub-chunk, so every meter is read once per sub-chunk

// A free testRate whose advance per sub-chunk is exactly 2^-10 cycles at 48 kHz, so phases land where asked.
constexpr float dyadicRate = 1.46484375f;
// One sub-chunk of 32 samples advances the phase by 1.46484375 x 32 / 48000 = 1/1024, which is
// exact in binary, so tests can compare phases with EXPECT_EQ.
constexpr double dyadicStep = 1.0 / 1024.0;

// Returns the index in syncBeats whose entry equals `beats` exactly, or -1 when there is none. The
// comparison has no tolerance, so pass values such as 1.0 or 4.0 that a double holds exactly.
int divisionOf (double beats)
{
    for (size_t i = 0; i < syncBeats.size(); ++i)
        if (syncBeats[i] == beats)
            return (int) i;
    return -1;
}

// An engine with its lines and matrix slots switched off, so that a test sees only the modulation
// it sets up itself. Values written later act in the steps that follow; to make them the starting
// state, call prepare again.
struct MoveRig
{
    MoveRig()
    {
        for (int i = 0; i < numParams; ++i)
            engine->values[i] = getParamSpec (i).defaultValue;
        for (int l = 0; l < numLines; ++l)
            value (lineIndex (l, LineParam::on)) = 0.0f;
        for (int slot = 0; slot < 6; ++slot)
            setSlot (slot, 0, 0, 0.0f);
        engine->prepare (testRate, chunk);
    }

    float& value (int index) { return engine->values[index]; }

    void setSlot (int slot, int src, int dst, float amount)
    {
        // The spacing between the first two sources is used for destinations and amounts as well,
        // so the catalogue has to lay out the six slots with one equal stride. Slot 0 is mat1;
        // slot 3 lies three strides further.
        const int stride = P::mat2_src - P::mat1_src;
        value (P::mat1_src + stride * slot) = (float) src;
        value (P::mat1_dst + stride * slot) = (float) dst;
        value (P::mat1_amt + stride * slot) = amount;
    }

    // Each process call renders one 32-sample buffer, so the meters afterwards describe the last
    // sub-chunk alone. 1500 steps make one second.
    void step (int subChunks = 1)
    {
        for (int i = 0; i < subChunks; ++i)
            engine->process (out, midi, transport);
    }

    std::unique_ptr<SarvelEngine> engine = std::make_unique<SarvelEngine>();
    juce::AudioBuffer<float> out{ 2, chunk };
    juce::MidiBuffer midi;
    SarvelEngine::Transport transport;
};

} // namespace

TEST (Move, PeriodFollowsRateOrTempo)
{
    struct Case
    {
        const char* name;
        bool sync;
        double beats; // division, when synced
        float hz;     // testRate, when free
        double bpm;
        double period; // seconds
    };
    // A synced period is beats x 60 / BPM, so 1 x 60 / 120 = 0.5 s. At 10 BPM a quarter would last
    // 6 s, but the tempo is held at 20, which gives 3 s. The last row keeps 10 BPM to show that a
    // free rate doesn't use it.
    const Case cases[] = {
        { "1/4 at 120 BPM", true, 1.0, 0.0f, 120.0, 0.5 },
        { "1/4 at 10 BPM runs as 20 BPM", true, 1.0, 0.0f, 10.0, 3.0 },
        { "a bar at 90 BPM", true, 4.0, 0.0f, 90.0, 4.0 * 60.0 / 90.0 },
        { "free 2 Hz, tempo ignored", false, 1.0, 2.0f, 10.0, 0.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MoveRig rig;
        ASSERT_GE (divisionOf (c.beats), 0);
        rig.value (P::move1_wave) = (float) move::ramp;
        rig.value (P::move1_sync) = c.sync ? 1.0f : 0.0f;
        rig.value (P::move1_div) = (float) divisionOf (c.beats);
        rig.value (P::move1_rate) = c.hz;
        rig.transport.bpm = c.bpm;

        // The ramp climbs from -1 and falls back at the wrap: the first fall is one period in.
        float previous = -1.0f;
        int wrapAt = -1;
        // Two periods are enough to meet one wrap, and the bound ends the loop if the ramp never
        // falls: for 0.5 s it is 1500 steps. wrapAt then stays -1 and the assertion fails.
        const int limit = (int) (2.0 * c.period * testRate / chunk);
        for (int k = 1; k <= limit && wrapAt < 0; ++k)
        {
            rig.step();
            const float v = rig.engine->meters.move1.load();
            if (v < previous)
                wrapAt = k * chunk;
            previous = v;
        }
        ASSERT_GT (wrapAt, 0);
        // the wrap is seen at the end of the sub-chunk that crosses it; the phase sums a step that is
        // not exact in binary, so allow one sub-chunk more
        EXPECT_NEAR (wrapAt / testRate, c.period, 2.0 * chunk / testRate);
    }
}

// Calls the shape function directly, without an engine. The triangle climbs in the first half and
// falls in the second, so 0.75 gives 0; the ramp gives 2 x 0.75 - 1 = 0.5. The drift rows fix both
// ends and the middle, (-0.4 + 0.6) / 2 = 0.1.
TEST (Move, WaveShapes)
{
    struct Case
    {
        int wave;
        float phase;
        float expected;
    };
    // RANDOM holds 0.3; DRIFT moves from -0.4 to 0.6.
    const Case cases[] = {
        { move::sine, 0.0f, 0.0f },     { move::sine, 0.25f, 1.0f },
        { move::sine, 0.75f, -1.0f },   { move::triangle, 0.0f, -1.0f },
        { move::triangle, 0.5f, 1.0f }, { move::triangle, 0.75f, 0.0f },
        { move::ramp, 0.0f, -1.0f },    { move::ramp, 0.75f, 0.5f },
        { move::square, 0.0f, 1.0f },   { move::square, 0.4999f, 1.0f },
        { move::square, 0.5f, -1.0f },  { move::random, 0.7f, 0.3f },
        { move::drift, 0.0f, -0.4f },   { move::drift, 0.5f, 0.1f },
        { move::drift, 1.0f, 0.6f },    { 9, 0.5f, 0.1f }, // any wave above RANDOM drifts
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "wave " << c.wave << " at " << c.phase);
        EXPECT_NEAR (move::waveValue (c.wave, c.phase, 0.3f, -0.4f, 0.6f), c.expected, 1e-6f);
    }
}

TEST (Move, SquareFallsExactlyAtHalfAPhase)
{
    MoveRig rig;
    rig.value (P::move1_wave) = (float) move::square;
    rig.value (P::move1_sync) = 0.0f;
    rig.value (P::move1_rate) = dyadicRate;

    // Two steps short of the edge: the first step ends at 511/1024, still high, and the second
    // exactly on 0.5, already low. The phase is written after prepare, which therefore can't
    // change it.
    rig.engine->move1.phase = 0.5 - 2.0 * dyadicStep;
    rig.step();
    EXPECT_EQ (rig.engine->meters.move1.load(), 1.0f);
    rig.step();
    EXPECT_EQ (rig.engine->move1.phase, 0.5);
    EXPECT_EQ (rig.engine->meters.move1.load(), -1.0f);
}

// Replays the draws on a copy of the engine's seed, which fixes their number and order. A wrap
// takes two draws, one for the held random value and one for the drift target, whatever the wave;
// a motion that doesn't wrap takes none. Code that draws from this seed ahead of the motions would
// shift the results.
TEST (Move, DrawsAtEveryWrapMoveOneFirst)
{
    struct Case
    {
        int wave1, wave2;
        bool wrap1, wrap2;
    };
    const Case cases[] = {
        { move::sine, move::sine, true, true },
        { move::square, move::ramp, true, true },
        { move::sine, move::triangle, false, true },
        { move::random, move::drift, true, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "waves " << c.wave1 << ", " << c.wave2 << " wrapping " << c.wrap1
                                         << c.wrap2);
        MoveRig rig;
        auto& e = *rig.engine;
        rig.value (P::move1_wave) = (float) c.wave1;
        rig.value (P::move2_wave) = (float) c.wave2;
        rig.value (P::move1_sync) = rig.value (P::move2_sync) = 0.0f;
        rig.value (P::move1_rate) = rig.value (P::move2_rate) = dyadicRate;
        // Half a step before the end, the next step crosses 1 and leaves the phase at half a step.
        // From 0.25 it stays clear of the wrap and ends at 0.25 + 1/1024.
        e.move1.phase = c.wrap1 ? 1.0 - 0.5 * dyadicStep : 0.25;
        e.move2.phase = c.wrap2 ? 1.0 - 0.5 * dyadicStep : 0.25;

        const auto before1 = e.move1, before2 = e.move2;
        auto expected1 = before1, expected2 = before2;
        uint64_t s = e.seed;
        // The list order is the draw order. When only MOVE 2 wraps, it gets the first two draws.
        for (auto* m : { c.wrap1 ? &expected1 : nullptr, c.wrap2 ? &expected2 : nullptr })
        {
            if (m == nullptr)
                continue;
            m->random = vorn::nextBipolar (s);
            // The old target becomes the start before the target moves, so the drift continues
            // without a jump. The new target is held within +-1: from 0.8, a draw of 0.5 gives
            // 1.25, which becomes 1.
            m->driftFrom = m->driftTo;
            m->driftTo = std::clamp (m->driftTo + 0.9f * vorn::nextBipolar (s), -1.0f, 1.0f);
        }

        rig.step();
        EXPECT_EQ (e.move1.random, expected1.random);
        EXPECT_EQ (e.move1.driftFrom, expected1.driftFrom);
        EXPECT_EQ (e.move1.driftTo, expected1.driftTo);
        EXPECT_EQ (e.move2.random, expected2.random);
        EXPECT_EQ (e.move2.driftFrom, expected2.driftFrom);
        EXPECT_EQ (e.move2.driftTo, expected2.driftTo);
        EXPECT_NEAR (e.move1.phase, c.wrap1 ? 0.5 * dyadicStep : 0.25 + dyadicStep, 1e-12);
        EXPECT_EQ (e.meters.move1.load(), e.move1.value);
        EXPECT_EQ (e.meters.move2.load(), e.move2.value);
    }
}

// Feeds known source values through one or two slots and reads the resulting modulation record.
// Pitch-like destinations work in octaves: CUTOFF at 0.5 x 1 moves two octaves, a factor of 4.
// DENSITY adds 0.5 x 0.5 - 0.25 x 0.5 = 0.125. CHARACTER counts half, so 0.8 x 0.5 gives 0.2. Rows
// that do nothing expect the neutral factor 1.
TEST (MotionMatrix, DestinationsAndClamps)
{
    using namespace move;
    using Mod = SarvelEngine::Modulation;
    struct Slot
    {
        int src, dst;
        float amount;
    };
    struct Case
    {
        const char* name;
        Slot a, b;
        double (*read) (const Mod&);
        double expected;
    };
    const Slot none{ 0, 0, 0.0f };
    // Sources: VELOCITY 1, MOD WHEEL 1, PRESSURE 0.5, KEY 0.5.
    const Case cases[] = {
        { "two B LEVEL slots at 1.5 each give 2 x 2",
          { sourceVelocity, lineDestination (1, lineLevel), 1.5f },
          { sourceVelocity, lineDestination (1, lineLevel), 1.5f },
          [] (const Mod& m) { return (double) m.lineLevel[1]; },
          4.0 },
        { "LEVEL never below silence",
          { sourceVelocity, lineDestination (0, lineLevel), -1.0f },
          none,
          [] (const Mod& m) { return (double) m.lineLevel[0]; },
          0.0 },
        { "A CUTOFF two octaves per half",
          { sourceModWheel, lineDestination (0, lineCutoff), 0.5f },
          none,
          [] (const Mod& m) { return (double) m.lineCutoff[0]; },
          4.0 },
        { "F PITCH down half an octave",
          { sourceKey, lineDestination (5, linePitch), -1.0f },
          none,
          [] (const Mod& m) { return (double) m.linePitch[5]; },
          std::exp2 (-0.5) },
        { "C CHARACTER adds half",
          { sourcePressure, lineDestination (2, lineCharacter), 0.8f },
          none,
          [] (const Mod& m) { return (double) m.lineCharacter[2]; },
          0.2 },
        { "ROOT an octave", { sourceVelocity, destRoot, 1.0f }, none, [] (const Mod& m) { return m.rootFactor; }, 2.0 },
        { "BEAT two octaves per unit",
          { sourcePressure, destBeat, 1.0f },
          none,
          [] (const Mod& m) { return (double) m.beat; },
          2.0 },
        { "SPREAD sums, then limited",
          { sourceModWheel, destSpread, 1.0f },
          { sourceModWheel, destSpread, 0.7f },
          [] (const Mod& m) { return (double) m.spread; },
          1.0 },
        { "DISTANCE limited at 0",
          { sourceVelocity, destDistance, -1.0f },
          none,
          [] (const Mod& m) { return (double) m.distance; },
          0.0 },
        { "DENSITY sums",
          { sourceKey, destDensity, 0.5f },
          { sourcePressure, destDensity, -0.25f },
          [] (const Mod& m) { return (double) m.density; },
          0.125 },
        { "TARNISH",
          { sourceModWheel, destTarnish, 0.3f },
          none,
          [] (const Mod& m) { return (double) m.tarnish; },
          0.3 },
        { "SPACE takes half, unlimited",
          { sourceVelocity, destSpace, 1.0f },
          { sourceModWheel, destSpace, 1.0f },
          [] (const Mod& m) { return (double) m.spaceOffset; },
          1.0 },
        { "amount 0 does nothing",
          { sourceVelocity, lineDestination (3, lineLevel), 0.0f },
          none,
          [] (const Mod& m) { return (double) m.lineLevel[3]; },
          1.0 },
        { "source OFF does nothing",
          { sourceOff, lineDestination (3, lineCutoff), 1.0f },
          none,
          [] (const Mod& m) { return (double) m.lineCutoff[3]; },
          1.0 },
        { "destination OFF does nothing",
          { sourceVelocity, destOff, 1.0f },
          none,
          [] (const Mod& m) { return m.rootFactor; },
          1.0 },
        { "destination 32 does nothing",
          { sourceVelocity, endDest, 1.0f },
          none,
          [] (const Mod& m) { return (double) m.linePitch[5]; },
          1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MoveRig rig;
        // The knobs are the base the matrix works on. At 0 the record shows the matrix share
        // alone, BEAT at 1 shows the bare factor, and DISTANCE at 0.15 makes an amount of -1 run
        // into the limit at 0.
        rig.value (P::surf_distance) = 0.15f;
        rig.value (P::surf_beat) = 1.0f;
        rig.value (P::spread) = 0.0f;
        rig.value (P::surf_density) = 0.0f;
        rig.value (P::surf_tarnish) = 0.0f;
        rig.engine->velocity = 1.0f;
        rig.engine->wheel = 1.0f;
        rig.engine->pressure = 0.5f;
        rig.engine->keyPosition = 0.5f;
        rig.setSlot (0, c.a.src, c.a.dst, c.a.amount);
        rig.setSlot (3, c.b.src, c.b.dst, c.b.amount);
        rig.step();
        EXPECT_NEAR (c.read (rig.engine->mod), c.expected, 1e-6);
    }
}

TEST (Root, TargetOfKnobKeysBendAndMatrix)
{
    struct Case
    {
        const char* name;
        float root, fine;
        int note;      // -1 for none
        int bendValue; // 14-bit wheel position
        float rootAmount;
        double expected;
    };
    // Note 67 counts as 7 semitones because keys are measured from note 60. Note 84 would give
    // 8000 x 4 = 32000 Hz and note 0 would give 1/32 Hz, so both rows reach a limit. 8192 is the
    // wheel's centre and 0 its lowest position.
    const Case cases[] = {
        { "the knob", 110.0f, 0.0f, -1, 8192, 0.0f, 110.0 },
        { "FINE up a semitone", 110.0f, 100.0f, -1, 8192, 0.0f, 110.0 * std::exp2 (1.0 / 12.0) },
        { "a ROOT key a fifth up", 110.0f, 0.0f, 67, 8192, 0.0f, 110.0 * std::exp2 (7.0 / 12.0) },
        { "bend fully down, 2 semitones", 110.0f, 0.0f, -1, 0, 0.0f, 110.0 * std::exp2 (-2.0 / 12.0) },
        { "matrix ROOT an octave", 110.0f, 0.0f, -1, 8192, 1.0f, 220.0 },
        { "limited at 16 kHz", 8000.0f, 0.0f, 84, 8192, 0.0f, 16000.0 },
        { "limited at 0.5 Hz", 1.0f, 0.0f, 0, 8192, 0.0f, 0.5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MoveRig rig;
        rig.value (P::root) = c.root;
        rig.value (P::fine) = c.fine;
        rig.value (P::glide) = 0.0f;
        rig.value (P::bend_range) = 2.0f;
        rig.value (P::keys_mode) = 0.0f; // ROOT
        rig.engine->velocity = 1.0f;
        rig.setSlot (0, move::sourceVelocity, move::destRoot, c.rootAmount);
        // The rig prepared the engine with default values, so it is prepared again for these. The
        // MIDI follows, so that preparing can't undo it.
        rig.engine->prepare (testRate, chunk);
        if (c.note >= 0)
            rig.engine->handleMidi (juce::MidiMessage::noteOn (1, c.note, (juce::uint8) 127));
        rig.engine->handleMidi (juce::MidiMessage::pitchWheel (1, c.bendValue));
        // Set once more so that the matrix row finds its source at 1, whatever prepare and the
        // note-on left there.
        rig.engine->velocity = 1.0f;

        rig.step ((int) (0.4 * testRate / chunk)); // forty time constants of the shortest glide
        EXPECT_NEAR (rig.engine->glidedRoot / c.expected, 1.0, 1e-6);
        EXPECT_NEAR (rig.engine->meters.rootHz.load() / c.expected, 1.0, 1e-6);
    }
}

TEST (Root, GlideIsGeometric)
{
    struct Case
    {
        float glide;
        double timeConstant; // seconds
    };
    // The last two rows share 0.01 s because a glide shorter than 10 ms is lengthened to it.
    const Case cases[] = { { 0.5f, 0.5 }, { 0.0f, 0.01 }, { 0.004f, 0.01 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "glide " << c.glide);
        MoveRig rig;
        rig.value (P::root) = 110.0f;
        // Preparing at 110 Hz starts the glide there. The goal moves to 880 Hz only afterwards,
        // which leaves log2 (8) = 3 octaves to cover.
        rig.engine->prepare (testRate, chunk);
        rig.value (P::root) = 880.0f;
        rig.value (P::glide) = c.glide;

        // The distance in octaves to the goal shrinks by the same factor in every equal stretch of time,
        // whatever the distance: equal ratios in equal times.
        const int stretch = (int) std::lround (c.timeConstant / 5.0 * testRate / chunk);
        double distance = std::log2 (880.0 / 110.0);
        for (int i = 0; i < 4; ++i)
        {
            // A stretch is a fifth of the time constant: 150 steps for 0.5 s, 3 steps for 0.01 s.
            // Each should shrink the distance by exp (-0.2) = 0.819, so 3 octaves become 2.46,
            // then 2.01.
            rig.step (stretch);
            const double next = std::log2 (880.0 / rig.engine->meters.rootHz.load());
            EXPECT_NEAR (next / distance, std::exp (-0.2), 1e-4);
            distance = next;
        }
    }
}
