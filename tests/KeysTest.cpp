// The playKeys in the engine: the held list, the four key modes, the pedal, the all-notes controllers, and a
// render per key mode to hear what a key does to the playDrone's pitch.

#include "LineRig.h"

#include "catalogue/SarvelParams.h"
#include "engine/SarvelEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace vorn::sarvel;

namespace
{

// Used both to prepare the engines and to turn periods into Hz in sineFrequency, so the two have
// to stay the same number.
constexpr double testRate = 48000.0;

// Written as plain numbers into P::keys_mode, so the values have to match the engine's own order
// of the modes.
enum Mode
{
    modeRoot = 0,
    modeStrike = 1,
    modeLattice = 2,
    modeOff = 3
};

constexpr int A = 1 << 0, B = 1 << 1, C = 1 << 2, D = 1 << 3, E = 1 << 4, F = 1 << 5;

// vel has to be 1 to 127 for a real press, since a note-on of velocity 0 counts as a release.
juce::MidiMessage press (int note, int vel = 127)
{
    return juce::MidiMessage::noteOn (1, note, (juce::uint8) vel);
}
juce::MidiMessage lift (int note)
{
    return juce::MidiMessage::noteOff (1, note);
}
juce::MidiMessage cc (int number, int value)
{
    return juce::MidiMessage::controllerEvent (1, number, value);
}

// Equal-tempered pitch ratio for n semitones from note 60, the key that leaves the root unchanged:
// 7 gives about 1.498, 12 gives 2.
float semitones (int n)
{
    return (float) std::exp2 (n / 12.0);
}

// Places count from 1, and note 60 sits on place 1. Note 67 is seven keys up, so it expects (8,
// 1); note 48 is twelve down, so the pair is turned round to (1, 13). The set is the parameter's
// default, which matches the engine only while a test leaves ratio_set alone.
float latticeRatio (int p, int q)
{
    const int set = readInt (getParamSpec (P::ratio_set).defaultValue);
    return (float) (getRatio (set, p) / getRatio (set, q));
}

// Frequency of a pure tone from its upward zero crossings after `from`, interpolated between samples.
double sineFrequency (const std::vector<float>& x, size_t from)
{
    // A negative first means no crossing has been seen yet. cycles starts at -1 because n
    // crossings enclose n - 1 periods: the first one brings it to 0.
    double first = -1.0, last = -1.0;
    int cycles = -1;
    // Starts at 1 at the earliest, because the loop reads x[i - 1].
    for (size_t i = std::max<size_t> (from, 1); i < x.size(); ++i)
    {
        // Strictly below zero on the left and at or above it on the right: a sample of exactly 0
        // is counted once, and the divisor below can't be 0.
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            // Straight line between the two samples. With x[9] = -0.25 and x[10] = 0.75 the
            // crossing is at 9 + (-0.25 / -1.0) = 9.25.
            last = (double) (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);
            if (first < 0.0)
                first = last;
            ++cycles;
        }
    }
    // Whole periods divided by the time they span: 55 periods over 24000 samples give 110 Hz.
    // Fewer than two crossings, as in silence, give 0.
    return cycles > 0 ? cycles * testRate / (last - first) : 0.0;
}

// Returns an engine with every parameter at its default but not yet prepared, so a test can change
// values first and then call prepare.
std::unique_ptr<SarvelEngine> makeEngine()
{
    auto e = std::make_unique<SarvelEngine>();
    for (int i = 0; i < numParams; ++i)
        e->values[i] = getParamSpec (i).defaultValue;
    return e;
}

} // namespace

// Each row builds its own engine, sends its events straight to handleMidi and reads the state left
// behind. No audio is rendered in between, so a hold still has its full length when it is checked.
TEST (Keys, ThePartsCases)
{
    // A hold of -1 samples means the line stays on until it is released; a positive one is a fixed
    // length.
    struct Hold
    {
        int line, samples;
    };
    // The fields up to events set the scene, the rest are what must be true after the last event.
    struct Case
    {
        const char* name;
        int mode;
        bool latch, hush, playing;
        std::vector<juce::MidiMessage> events;
        // A ratio to the root, so 1.0 means the keys don't move the pitch.
        float keyPitch;
        // Both lists are compared with their order, oldest key first. A key moves from held to
        // sustained when it is released with the pedal down.
        std::vector<int> held, sustained;
        int struck; // lines whose modeStrike counter rose
        // Can be a smaller set than struck: a release closes the gate but leaves the strike
        // counted.
        int gates;  // lines whose gate is open at the end
        // Counts sustained keys as well as held ones: the pedal row has an empty held list, 62
        // sustained, and expects 1.
        int heldKeys;
        bool stopped;
        // Only the lines listed here have their hold checked; an empty list checks none.
        std::vector<Hold> holds;
    };

    // 0.15 s is 7200 samples at 48 kHz, the short hold STRIKE gives to lines that are neither KEYS
    // nor DRONE.
    const int keyHold = (int) (0.15 * testRate);
    // A EUCLID, B KEYS, C off, D EUCLID, E DRONE, F off.
    const Case cases[] = {
        { "a repeated note is held once, as the newest",
          modeRoot,
          true,
          false,
          false,
          { press (60), press (64), press (60) },
          1.0f,
          { 64, 60 },
          {},
          B,
          B,
          2,
          false,
          { { 1, -1 } } },
        { "LATTICE 60 is the root",
          modeLattice,
          true,
          false,
          false,
          { press (60) },
          1.0f,
          { 60 },
          {},
          B,
          B,
          1,
          false,
          {} },
        { "LATTICE 72 is twelve places up",
          modeLattice,
          true,
          false,
          false,
          { press (72) },
          latticeRatio (13, 1),
          { 72 },
          {},
          B,
          B,
          1,
          false,
          {} },
        { "LATTICE 48 is twelve places down",
          modeLattice,
          true,
          false,
          false,
          { press (48) },
          latticeRatio (1, 13),
          { 48 },
          {},
          B,
          B,
          1,
          false,
          {} },
        { "LATTICE keeps the released newer key's pitch",
          modeLattice,
          false,
          false,
          false,
          { press (60), press (67), lift (67) },
          latticeRatio (8, 1),
          { 60 },
          {},
          B,
          B,
          1,
          false,
          {} },
        { "ROOT without latch falls back to the older key",
          modeRoot,
          false,
          false,
          false,
          { press (62), press (67), lift (67) },
          semitones (2),
          { 62 },
          {},
          B,
          B,
          1,
          false,
          {} },
        { "ROOT without latch returns to the root",
          modeRoot,
          false,
          false,
          false,
          { press (62), press (67), lift (67), lift (62) },
          1.0f,
          {},
          {},
          B,
          0,
          0,
          false,
          {} },
        { "ROOT with latch keeps the last pitch",
          modeRoot,
          true,
          false,
          false,
          { press (62), press (67), lift (67), lift (62) },
          semitones (2),
          {},
          {},
          B,
          0,
          0,
          false,
          {} },
        { "STRIKE C strikes A briefly and holds the KEYS line",
          modeStrike,
          true,
          false,
          true,
          { press (60) },
          1.0f,
          { 60 },
          {},
          A | B,
          A | B,
          1,
          false,
          { { 0, keyHold }, { 1, -1 } } },
        { "STRIKE F sharp strikes every ON line",
          modeStrike,
          true,
          false,
          true,
          { press (66) },
          1.0f,
          { 66 },
          {},
          A | B | D | E,
          A | B | D | E,
          1,
          false,
          { { 0, keyHold }, { 1, -1 }, { 3, keyHold }, { 4, -1 } } },
        { "STRIKE release lets go of the KEYS line only",
          modeStrike,
          false,
          false,
          true,
          { press (60), lift (60) },
          1.0f,
          {},
          {},
          A | B,
          A,
          0,
          false,
          {} },
        { "STRIKE while hushed plays like ROOT on every line",
          modeStrike,
          true,
          true,
          true,
          { press (67) },
          semitones (7),
          { 67 },
          {},
          A | B | D | E,
          A | B | D | E,
          1,
          false,
          { { 0, -1 }, { 3, -1 } } },
        { "STRIKE while stopped plays like ROOT",
          modeStrike,
          true,
          false,
          false,
          { cc (123, 0), press (67) },
          semitones (7),
          { 67 },
          {},
          A | B | D | E,
          A | B | D | E,
          1,
          true,
          { { 0, -1 } } },
        { "OFF keeps the pitch, KEYS lines still play while hushed",
          modeOff,
          true,
          true,
          false,
          { press (67) },
          1.0f,
          { 67 },
          {},
          B,
          B,
          1,
          false,
          {} },
        { "pedal down: a released key is sustained",
          modeRoot,
          false,
          false,
          false,
          { cc (64, 127), press (62), lift (62) },
          semitones (2),
          {},
          { 62 },
          B,
          B,
          1,
          false,
          {} },
        { "pedal up lets the sustained key go",
          modeRoot,
          false,
          false,
          false,
          { cc (64, 127), press (62), lift (62), cc (64, 0) },
          1.0f,
          {},
          {},
          B,
          0,
          0,
          false,
          {} },
        { "pedal up keeps a key pressed again meanwhile",
          modeRoot,
          false,
          false,
          false,
          { cc (64, 127), press (62), lift (62), press (62), cc (64, 0) },
          semitones (2),
          { 62 },
          {},
          B,
          B,
          1,
          false,
          {} },
        { "CC123 while stopped releases and stops",
          modeRoot,
          true,
          false,
          false,
          { press (62), cc (123, 0) },
          semitones (2),
          {},
          {},
          B,
          0,
          0,
          true,
          {} },
        { "CC123 while playing only releases",
          modeRoot,
          true,
          false,
          true,
          { press (62), cc (123, 0) },
          semitones (2),
          {},
          {},
          B,
          0,
          0,
          false,
          {} },
        { "CC120 empties the pedal's notes too",
          modeRoot,
          false,
          false,
          true,
          { cc (64, 127), press (62), lift (62), cc (120, 0) },
          1.0f,
          {},
          {},
          B,
          0,
          0,
          false,
          {} },
        { "other controllers change nothing",
          modeRoot,
          true,
          false,
          false,
          { press (62), cc (7, 0), cc (121, 0) },
          semitones (2),
          { 62 },
          {},
          B,
          B,
          1,
          false,
          {} },
    };

    // A fresh engine per row starts the strike counters at zero and keeps keys, pedal and latch
    // from leaking into the next row.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto e = makeEngine();
        auto& v = e->values;
        v[P::keys_mode] = (float) c.mode;
        v[P::keys_latch] = c.latch ? 1.0f : 0.0f;
        v[P::hush] = c.hush ? 1.0f : 0.0f;
        // C and F have a play but are switched off below, so a strike on every line must reach A,
        // B, D and E and leave these two silent.
        const int plays[numLines] = { playEuclid, playKeys, playEuclid, playEuclid, playDrone, playEuclid };
        const bool ons[numLines] = { true, true, false, true, true, false };
        for (int l = 0; l < numLines; ++l)
        {
            v[lineIndex (l, LineParam::play)] = (float) plays[l];
            v[lineIndex (l, LineParam::on)] = ons[l] ? 1.0f : 0.0f;
        }
        // Comes after the values are written, so the engine is prepared with the row's settings
        // and not with the defaults.
        e->prepare (testRate, 512);

        // An empty piece takes the transport state without rendering, so no line fires on its own.
        juce::AudioBuffer<float> empty (2, 0);
        SarvelEngine::Transport t;
        t.playing = c.playing;
        e->process (empty, juce::MidiBuffer(), t);

        for (const auto& m : c.events)
            e->handleMidi (m);

        // Tells the modes apart after a release without latch: in ROOT, 62 then 67 with 67 lifted
        // falls back to semitones (2), while in LATTICE, 60 then 67 with 67 lifted stays at
        // latticeRatio (8, 1).
        EXPECT_FLOAT_EQ (e->keyPitch, c.keyPitch);
        // Pressing 60, 64, 60 must leave 64, 60: the repeated note gives up its old place and goes
        // to the end, without a second entry.
        EXPECT_EQ (e->held, c.held);
        EXPECT_EQ (e->sustained, c.sustained);
        EXPECT_EQ (e->stopped, c.stopped);
        EXPECT_EQ (e->meters.heldKeys.load(), c.heldKeys);
        for (int l = 0; l < numLines; ++l)
        {
            SCOPED_TRACE (testing::Message() << "line "
                                             << "ABCDEF"[l]);
            // Compares whether the line was struck, not how often, because a row with several
            // presses can strike the same line more than once.
            EXPECT_EQ (e->meters.lines[l].fires.load() > 0, (c.struck & (1 << l)) != 0);
            EXPECT_EQ (e->lines[l].gate, (c.gates & (1 << l)) != 0);
        }
        for (const auto& h : c.holds)
            EXPECT_EQ (e->lines[h.line].hold, h.samples) << "line "
                                                         << "ABCDEF"[h.line];
    }
}

// One engine runs through the whole test, so the keys pressed here stay held and are expected
// again in the later checks.
TEST (Keys, VelocityPositionAndControllers)
{
    auto e = makeEngine();
    e->prepare (testRate, 512);

    // The lowest velocity, 1 / 127 or about 0.008, is raised to a floor of 0.05. Note 12 lies
    // beyond the lower end of the key position, which stops at -1.
    e->handleMidi (press (12, 1));
    EXPECT_FLOAT_EQ (e->velocity, 0.05f);
    EXPECT_FLOAT_EQ (e->keyPosition, -1.0f);
    EXPECT_EQ (e->lastNote, 12);
    e->handleMidi (press (108, 127));
    EXPECT_FLOAT_EQ (e->velocity, 1.0f);
    EXPECT_FLOAT_EQ (e->keyPosition, 1.0f);
    // (72 - 60) / 24 = 0.5: the position is 0 at note 60 and reaches its ends two octaves away, so
    // 12 and 108 above were both clamped.
    e->handleMidi (press (72, 64));
    EXPECT_FLOAT_EQ (e->velocity, 64.0f / 127.0f);
    EXPECT_FLOAT_EQ (e->keyPosition, 0.5f);

    // A note-on of velocity 0 is a release.
    e->handleMidi (juce::MidiMessage::noteOn (1, 72, (juce::uint8) 0));
    EXPECT_EQ (e->held, (std::vector<int>{ 12, 108 }));

    // The pointer to member lets one loop check wheel, pressure and bend. The rows use channels 1,
    // 2 and 3, so the channel must not matter.
    struct Case
    {
        juce::MidiMessage message;
        float SarvelEngine::*field;
        float expected;
    };
    const Case cases[] = {
        { cc (1, 127), &SarvelEngine::wheel, 1.0f },
        { cc (1, 0), &SarvelEngine::wheel, 0.0f },
        { juce::MidiMessage::channelPressureChange (3, 127), &SarvelEngine::pressure, 1.0f },
        { juce::MidiMessage::aftertouchChange (2, 60, 64), &SarvelEngine::pressure, 64.0f / 127.0f },
        { juce::MidiMessage::pitchWheel (1, 0), &SarvelEngine::bend, -1.0f },
        { juce::MidiMessage::pitchWheel (1, 8192), &SarvelEngine::bend, 0.0f },
        { juce::MidiMessage::pitchWheel (1, 16383), &SarvelEngine::bend, 8191.0f / 8192.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message.getDescription().toStdString());
        (*e).*c.field = 0.5f;
        // The field has just been set to 0.5, a value no row expects (64 / 127 is about 0.504), so
        // a message that was ignored would fail here.
        e->handleMidi (c.message);
        EXPECT_FLOAT_EQ ((*e).*c.field, c.expected);
    }

    // Program changes and system messages are ignored.
    const float bendBefore = e->bend;
    e->handleMidi (juce::MidiMessage::programChange (1, 5));
    e->handleMidi (juce::MidiMessage::midiStart());
    // bend still holds 8191 / 8192 from the last row, so a reset to the centre would show up as
    // well as a wrong value.
    EXPECT_EQ (e->bend, bendBefore);
    EXPECT_EQ (e->held, (std::vector<int>{ 12, 108 }));
}

// Calls strikeLine and keysChanged directly. The steps share one engine and build on each other:
// the gates opened by the strikes are the ones the last part closes.
TEST (Keys, StrikesAndReleases)
{
    auto e = makeEngine();
    auto& v = e->values;
    for (int l = 0; l < numLines; ++l)
        v[lineIndex (l, LineParam::on)] = 1.0f;
    v[lineIndex (0, LineParam::play)] = (float) playDrone;
    v[lineIndex (1, LineParam::play)] = (float) playEuclid;
    v[lineIndex (1, LineParam::source)] = 0.0f; // SINE
    v[lineIndex (1, LineParam::char_c)] = 0.4f; // CLICK
    e->prepare (testRate, 512);

    // A DRONE is held whatever hold was asked.
    e->strikeLine (0, 0.7f, 100);
    // The 100 samples asked for are replaced by -1, so only a release ends the line. The EUCLID
    // line below keeps its 100.
    EXPECT_EQ (e->lines[0].hold, -1);
    EXPECT_TRUE (e->lines[0].gate);
    EXPECT_EQ (e->lines[0].punchStage, 1);
    EXPECT_EQ (e->lines[0].smoothStage, 1);
    EXPECT_FLOAT_EQ (e->lines[0].velocity, 0.7f);

    // A SINE with CLICK restarts its phases and clicks.
    e->lines[1].phase = 0.3;
    e->lines[1].twinPhase = 0.6;
    e->strikeLine (1, 1.0f, 100);
    EXPECT_EQ (e->lines[1].hold, 100);
    EXPECT_EQ (e->lines[1].phase, 0.0);
    EXPECT_EQ (e->lines[1].twinPhase, 0.0);
    EXPECT_FLOAT_EQ (e->lines[1].click, 0.4f);
    EXPECT_EQ (e->meters.lines[1].fires.load(), 1);

    // Lines out of range are ignored.
    e->strikeLine (-1, 1.0f, 10);
    e->strikeLine (numLines, 1.0f, 10);

    // A strike reaches BOWL through a line's send: 2 x send x velocity x LEVEL in the first free slot,
    // pending until BOWL's next sub-chunk; without a send nothing reaches it.
    v[P::bowl_on] = 1.0f;
    // The sends lie one after another in line order, so an offset of 2 is line C.
    v[P::a_bowl_send + 2] = 0.0f;
    e->strikeLine (2, 1.0f, 10);
    // A remaining of 0 marks a free slot, so the strike without a send has left the first one
    // unused.
    EXPECT_EQ (e->bowl.getStrike (0).remaining, 0);
    v[P::a_bowl_send + 2] = 0.5f;
    v[lineIndex (2, LineParam::level)] = 0.8f;
    e->strikeLine (2, 0.6f, 10);
    EXPECT_EQ (e->bowl.getStrike (0).remaining, -1);
    // 2 x 0.5 x 0.6 x 0.8 = 0.48.
    EXPECT_FLOAT_EQ (e->bowl.getStrike (0).amount, 2.0f * 0.5f * 0.6f * 0.8f);
    // Two, because the strike without a send counted as well: the send decides what BOWL gets, not
    // whether the line fires.
    EXPECT_EQ (e->meters.lines[2].fires.load(), 2);

    // keysChanged releases only when no key is down, and moves idle envelopes to nothing.
    e->handleMidi (press (60));
    e->keysChanged();
    EXPECT_TRUE (e->lines[0].gate);
    // Emptied by hand rather than with a note-off, so that the release seen below comes from
    // keysChanged itself.
    e->held.clear();
    v[P::hush] = 1.0f; // hushed: every gated line belongs to the playKeys
    // Line C gets one idle envelope (stage 0) and one running (stage 3), so a single call shows
    // both outcomes: the running one goes to stage 4, the idle one stays at 0.
    e->lines[2].gate = true;
    e->lines[2].punchStage = 0;
    e->lines[2].smoothStage = 3;
    e->keysChanged();
    for (int l = 0; l < numLines; ++l)
        EXPECT_FALSE (e->lines[l].gate) << "line " << l;
    EXPECT_EQ (e->lines[0].smoothStage, 4);
    EXPECT_EQ (e->lines[2].punchStage, 0);
    EXPECT_EQ (e->lines[2].smoothStage, 4);
    EXPECT_EQ (e->meters.heldKeys.load(), 0);
}

// What a listener hears: a SINE playDrone on line A, a key held in each mode, the playDrone's pitch measured.
TEST (Keys, EachModeSoundsAsItShould)
{
    struct Case
    {
        const char* name;
        int mode;
        int note;
        double ratio; // of the playDrone's pitch to its pitch without playKeys
    };
    const Case cases[] = {
        { "ROOT a fifth up", modeRoot, 67, std::exp2 (7.0 / 12.0) },
        { "ROOT an octave down", modeRoot, 48, 0.5 },
        { "LATTICE twelve places up", modeLattice, 72, (double) latticeRatio (13, 1) },
        { "STRIKE leaves the pitch", modeStrike, 67, 1.0 },
        { "OFF leaves the pitch", modeOff, 67, 1.0 },
    };

    // Builds a new rig for each call, so no key or pitch carries over between measurements. A
    // negative note means no key is pressed.
    const auto dronePitch = [] (int mode, int note)
    {
        linerig::Rig rig (testRate, 512);
        rig.allLinesOff();
        rig.plainLine (0, 0, playDrone);
        rig.value (P::keys_mode) = (float) mode;
        // Without glide the pitch is at its target at once, so the measurement can't catch it on
        // the way there.
        rig.value (P::glide) = 0.0f;
        rig.value (P::root) = 110.0f;
        rig.line (0, LineParam::filter) = 0.0f;
        rig.prepare();

        juce::MidiBuffer midi;
        if (note >= 0)
            midi.addEvent (press (note), 0);
        // The key goes in at sample 0 of this first block, whose sound is thrown away; the
        // rendering after it carries on with the key still held.
        juce::AudioBuffer<float> first (2, 512);
        rig.engine->process (first, midi, rig.transport);

        const auto sound = rig.render (1.0);
        // Needed alongside the pitch: comparisons with NaN are false, so sineFrequency would skip
        // bad samples without any sign.
        EXPECT_TRUE (linerig::allFinite (sound));
        // Only the second half is measured, which leaves the start of the sound out.
        return sineFrequency (sound.left, sound.left.size() / 2);
    };

    const double plain = dronePitch (modeRoot, -1);
    // An assertion that ends the test, since silence would give 0 here and every ratio below
    // divides by it.
    ASSERT_GT (plain, 20.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Dividing by the plain pitch cancels the root: 55 Hz over 110 Hz is 0.5, whatever root
        // both share. Near a ratio of 1 the tolerance of 1e-4 is about 0.17 cents.
        EXPECT_NEAR (dronePitch (c.mode, c.note) / plain, c.ratio, 1e-4);
    }
}
