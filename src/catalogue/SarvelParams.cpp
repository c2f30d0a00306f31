/*
 * Holds the description of each parameter and converts between a parameter's value and a control
 * position from 0 to 1. The first getParamSpec call runs build, which fills a table indexed by the
 * enum P; later calls only read it. The position functions take a spec and bend its range by the
 * power that getSkew derives from its centre. Build copies the global name lists, so these must be
 * initialised before that first call, which static initialisers in other source files cannot count
 * on.
 */
#include "catalogue/SarvelParams.h"

#include <cmath>
#include <cstdint>

namespace vorn::sarvel
{

// A sync parameter stores an index into this list, and syncBeats must keep the same order.
// Reordering would also shift the numeric defaults below, such as 11 for the echo time, which
// means 1/4D.
const juce::StringArray syncNames { "1/64", "1/32T", "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8",
                                    "1/8D", "1/4T", "1/4", "1/4D", "1/2", "1 BAR", "2 BARS", "4 BARS" };

// Lengths count quarter notes. T takes two thirds of the plain length and D one and a half times
// it: 1/8 is 0.5, 1/8T 0.333 and 1/8D 0.75. The list is not sorted by length, since 1/16D (0.375)
// comes before 1/8T.
const std::array<double, 16> syncBeats { 0.0625, 1.0 / 12.0, 0.125, 1.0 / 6.0, 0.25, 0.375, 1.0 / 3.0, 0.5,
                                         0.75, 2.0 / 3.0, 1.0, 1.5, 2.0, 4.0, 8.0, 16.0 };

const juce::StringArray sources { "SINE", "PULSE", "FM", "RING", "BAND", "NOISE", "PARTICLE" };
const juce::StringArray plays { "DRONE", "KEYS", "EUCLID", "FOLLOW" };
const juce::StringArray filterTypes { "OFF", "LP 24", "LP 12", "BP 12", "HP 12", "HP 24" };
const juce::StringArray moveWaves { "SINE", "TRI", "RAMP", "SQUARE", "RANDOM", "DRIFT" };
const juce::StringArray matSources { "OFF", "MOVE 1", "MOVE 2", "VELOCITY", "MOD WHEEL", "PRESSURE", "KEY" };
const juce::StringArray surfaceTargets { "SPREAD", "BEAT", "DENSITY", "TARNISH", "DISTANCE", "ROOT" };

namespace
{

// Only part of a line's defaults live here; the rest, such as cutoff and curve, are given directly
// in build. The rows of lineDefaults are filled by position, so the field order must match them.
struct LineDefaults
{
    bool on;
    int source, ratio, octave;
    bool twin;
    float beat;
    bool split;
    float char_a, char_b, char_c, level, pan, attack, decay, sustain, release;
    int play, rate, steps, pulses;
    float echo_send, space_send;
};

// One row per line, A to F; A, B and C start switched on. Row C, for example, is a PULSE at ratio
// 8 and octave 2, played by EUCLID with 5 pulses in 16 steps at rate 4, which is 1/16.
constexpr LineDefaults lineDefaults[numLines] = {
    { true, 0, 1, 0, true, 0.3f, false, 0.0f, 0.15f, 0.0f, 0.55f, -0.15f, 2.0f, 1.0f, 1.0f, 3.0f, 0, 4, 16, 4, 0.1f, 0.55f },
    { true, 0, 5, 0, true, 0.5f, true, 0.0f, 0.1f, 0.0f, 0.4f, 0.15f, 3.0f, 1.0f, 1.0f, 3.0f, 0, 4, 16, 4, 0.1f, 0.6f },
    { true, 1, 8, 2, false, 0.0f, false, 0.12f, 0.35f, 0.0f, 0.32f, 0.3f, 0.0f, 0.14f, 0.0f, 0.2f, 2, 4, 16, 5, 0.4f, 0.5f },
    { false, 2, 1, 1, false, 0.0f, false, 0.4f, 0.35f, 0.1f, 0.3f, -0.3f, 0.0f, 3.0f, 0.0f, 3.0f, 2, 10, 8, 3, 0.25f, 0.7f },
    { false, 4, 2, 2, true, 0.2f, true, 0.75f, 0.3f, 0.0f, 0.3f, 0.0f, 4.0f, 1.0f, 1.0f, 4.0f, 0, 4, 16, 4, 0.0f, 0.8f },
    { false, 6, 1, 3, false, 0.0f, false, 0.35f, 0.4f, 0.35f, 0.3f, 0.0f, 1.0f, 1.0f, 1.0f, 2.0f, 0, 4, 16, 4, 0.2f, 0.7f },
};

// A centre strictly between min and max bends the control so that it lies halfway; a centre at or
// outside the ends, such as the common 0 for a 0..1 range, leaves it linear.
ParamSpec makeFloat (const char* id, const char* name, const char* unit, float min, float max, float def, float centre)
{
    ParamSpec s;
    s.id = id;
    s.name = name;
    s.unit = unit;
    s.kind = Float;
    s.min = min;
    s.max = max;
    s.defaultValue = def;
    s.centre = centre;
    return s;
}

// Whole numbers are still held as floats, and readInt rounds them on reading. The centre stays 0
// because getSkew ignores it for this kind.
ParamSpec makeInt (const char* id, const char* name, const char* unit, float min, float max, float def)
{
    ParamSpec s;
    s.id = id;
    s.name = name;
    s.unit = unit;
    s.kind = Int;
    s.min = min;
    s.max = max;
    s.defaultValue = def;
    return s;
}

ParamSpec makeBool (const char* id, const char* name, bool def)
{
    ParamSpec s;
    s.id = id;
    s.name = name;
    s.kind = Bool;
    s.defaultValue = def ? 1.0f : 0.0f;
    return s;
}

ParamSpec makeChoice (const char* id, const char* name, const juce::StringArray& choices, int def)
{
    ParamSpec s;
    s.id = id;
    s.name = name;
    s.kind = Choice;
    s.min = 0.0f;
    // The last valid index, so an empty list would put max below min.
    s.max = (float) (choices.size() - 1);
    s.defaultValue = (float) def;
    s.choices = choices;
    return s;
}

// Eight fixed targets come first, then four per line, so target t (0..3) of a line sits at 8 + 4 *
// line + t. C CUTOFF is 8 + 4 * 2 + 1 = 17, and the list has 32 entries.
juce::StringArray motionDestinations()
{
    juce::StringArray d { "OFF", "ROOT", "SPREAD", "BEAT", "DENSITY", "TARNISH", "DISTANCE", "SPACE" };
    for (int line = 0; line < numLines; ++line)
    {
        const juce::String x = juce::String::charToString ((juce::juce_wchar) ('A' + line));
        d.add (x + " LEVEL");
        d.add (x + " CUTOFF");
        d.add (x + " CHARACTER");
        d.add (x + " PITCH");
    }
    return d;
}

std::vector<ParamSpec> build()
{
    // Sized up front so that entries can be assigned by enum index in any order; an index left
    // unassigned would keep an empty id and the plain 0..1 range.
    std::vector<ParamSpec> p (numParams);

    // The order must match the case numbers in getRatio; the default 2 is JUST in both.
    const juce::StringArray ratioSets { "HARMONIC", "UNDERTONE", "JUST", "SEPTIMAL", "TRITAVE", "BELL",
                                        "BOWL", "BAR", "MEMBRANE", "PRIME", "GOLDEN" };

    p[root] = makeFloat ("root", "Root", "Hz", 1.0f, 8000.0f, 110.0f, 220.0f);
    p[fine] = makeFloat ("fine", "Fine", "ct", -100.0f, 100.0f, 0.0f, 0.0f);
    p[glide] = makeFloat ("glide", "Glide", "s", 0.0f, 10.0f, 0.08f, 0.6f);
    p[ratio_set] = makeChoice ("ratio_set", "Ratio Set", ratioSets, 2);
    p[spread] = makeFloat ("spread", "Spread", "", -1.0f, 1.0f, 0.0f, 0.0f);
    p[keys_mode] = makeChoice ("keys_mode", "Keys", { "ROOT", "STRIKE", "LATTICE", "OFF" }, 0);
    p[keys_latch] = makeBool ("keys_latch", "Keys Latch", true);
    p[bend_range] = makeInt ("bend_range", "Bend Range", "st", 0.0f, 24.0f, 2.0f);
    // Centre 1 in 0..4 lies a quarter of the way up, so the skew is 0.5 and the default of 1 sits
    // at the middle of the control.
    p[surf_beat] = makeFloat ("surf_beat", "Beat", "", 0.0f, 4.0f, 1.0f, 1.0f);
    p[surf_density] = makeFloat ("surf_density", "Density", "", -1.0f, 1.0f, 0.0f, 0.0f);
    p[surf_tarnish] = makeFloat ("surf_tarnish", "Tarnish", "", 0.0f, 1.0f, 0.0f, 0.0f);
    p[surf_distance] = makeFloat ("surf_distance", "Distance", "", 0.0f, 1.0f, 0.15f, 0.0f);

    const juce::StringArray curves { "SMOOTH", "PUNCH" };
    const juce::StringArray leaders { "A", "B", "C", "D", "E", "F" };

    for (int line = 0; line < numLines; ++line)
    {
        const LineDefaults& d = lineDefaults[line];
        const juce::String lower = juce::String::charToString ((juce::juce_wchar) ('a' + line));
        const juce::String upper = juce::String::charToString ((juce::juce_wchar) ('A' + line));

        // Entries must follow the LineParam order, since the loop below uses the array position as
        // the offset in the line block. A missing entry would still compile. Follows defaults to B
        // for line A and to A for the others, so no line starts out following itself.
        const ParamSpec block[lineBlockSize] = {
            makeBool ("on", "On", d.on),
            makeChoice ("source", "Source", sources, d.source),
            makeInt ("ratio", "Ratio", "", 1.0f, 16.0f, (float) d.ratio),
            makeInt ("octave", "Octave", "", -4.0f, 4.0f, (float) d.octave),
            makeFloat ("detune", "Detune", "ct", -100.0f, 100.0f, 0.0f, 0.0f),
            makeBool ("lock", "Lock Hz", false),
            makeFloat ("hz", "Hz", "Hz", 1.0f, 16000.0f, 50.0f, 440.0f),
            makeBool ("twin", "Twin", d.twin),
            makeFloat ("beat", "Beat", "Hz", 0.0f, 40.0f, d.beat, 2.0f),
            makeBool ("split", "Split", d.split),
            makeFloat ("char_a", "Character 1", "", 0.0f, 1.0f, d.char_a, 0.0f),
            makeFloat ("char_b", "Character 2", "", 0.0f, 1.0f, d.char_b, 0.0f),
            makeFloat ("char_c", "Character 3", "", 0.0f, 1.0f, d.char_c, 0.0f),
            makeFloat ("level", "Level", "", 0.0f, 1.0f, d.level, 0.0f),
            makeFloat ("pan", "Pan", "", -1.0f, 1.0f, d.pan, 0.0f),
            makeFloat ("attack", "Attack", "s", 0.0f, 20.0f, d.attack, 0.5f),
            makeFloat ("decay", "Decay", "s", 0.0005f, 60.0f, d.decay, 1.0f),
            makeFloat ("sustain", "Sustain", "", 0.0f, 1.0f, d.sustain, 0.0f),
            makeFloat ("release", "Release", "s", 0.001f, 60.0f, d.release, 1.5f),
            makeChoice ("curve", "Curve", curves, 0),
            makeChoice ("filter", "Filter", filterTypes, 0),
            makeFloat ("cutoff", "Cutoff", "Hz", 20.0f, 20000.0f, 4000.0f, 1000.0f),
            makeFloat ("track", "Track", "", 0.0f, 1.0f, 0.5f, 0.0f),
            makeFloat ("reso", "Resonance", "", 0.0f, 1.0f, 0.15f, 0.0f),
            makeFloat ("drive", "Drive", "", 0.0f, 1.0f, 0.0f, 0.0f),
            makeFloat ("env", "Filter Env", "", -1.0f, 1.0f, 0.0f, 0.0f),
            makeChoice ("play", "Play", plays, d.play),
            makeChoice ("rate", "Rate", syncNames, d.rate),
            makeInt ("steps", "Steps", "", 1.0f, 32.0f, (float) d.steps),
            makeInt ("pulses", "Pulses", "", 0.0f, 32.0f, (float) d.pulses),
            makeInt ("rotate", "Rotate", "", 0.0f, 31.0f, 0.0f),
            makeFloat ("prob", "Chance", "", 0.0f, 1.0f, 1.0f, 0.0f),
            makeChoice ("follow", "Follows", leaders, line == 0 ? 1 : 0),
            makeFloat ("echo_send", "Echo Send", "", 0.0f, 1.0f, d.echo_send, 0.0f),
            makeFloat ("space_send", "Space Send", "", 0.0f, 1.0f, d.space_send, 0.0f),
        };

        for (int k = 0; k < lineBlockSize; ++k)
        {
            ParamSpec s = block[k];
            s.id = lower + "_" + s.id;
            s.name = upper + " " + s.name;
            p[(size_t) lineIndex (line, k)] = s;
        }
    }

    p[sub_on] = makeBool ("sub_on", "Sub On", false);
    p[sub_level] = makeFloat ("sub_level", "Sub Level", "", 0.0f, 1.0f, 0.3f, 0.0f);
    // The value is an index, not an octave: 0 stands for -1 and 1 for -2.
    p[sub_octave] = makeChoice ("sub_octave", "Sub Octave", { "-1", "-2" }, 0);
    p[sub_follow] = makeChoice ("sub_follow", "Sub Follows", { "LOWEST LINE", "ROOT" }, 0);
    p[sub_drive] = makeFloat ("sub_drive", "Sub Drive", "", 0.0f, 1.0f, 0.1f, 0.0f);

    p[echo_on] = makeBool ("echo_on", "Echo On", true);
    p[echo_mix] = makeFloat ("echo_mix", "Echo Send", "", 0.0f, 1.0f, 0.18f, 0.0f);
    p[echo_type] = makeChoice ("echo_type", "Echo Type", { "TAPE", "DIGITAL", "BUCKET", "REVERSE" }, 1);
    p[echo_div] = makeChoice ("echo_div", "Echo Time", syncNames, 11);
    p[echo_feedback] = makeFloat ("echo_feedback", "Echo Feedback", "", 0.0f, 1.0f, 0.4f, 0.0f);
    p[echo_tone] = makeFloat ("echo_tone", "Echo Tone", "", 0.0f, 1.0f, 0.55f, 0.0f);
    p[echo_wow] = makeFloat ("echo_wow", "Echo Wow", "", 0.0f, 1.0f, 0.05f, 0.0f);
    p[echo_pingpong] = makeBool ("echo_pingpong", "Ping Pong", true);

    p[space_on] = makeBool ("space_on", "Space On", true);
    p[space_mix] = makeFloat ("space_mix", "Space Send", "", 0.0f, 1.0f, 0.28f, 0.0f);
    p[space_type] = makeChoice ("space_type", "Space Type", { "HALL", "ROOM", "PLATE", "SPRING", "SHIMMER", "CLOUD" }, 0);
    p[space_size] = makeFloat ("space_size", "Space Size", "", 0.0f, 1.0f, 0.75f, 0.0f);
    p[space_decay] = makeFloat ("space_decay", "Space Decay", "s", 0.2f, 30.0f, 6.0f, 3.0f);
    p[space_damp] = makeFloat ("space_damp", "Space Damp", "", 0.0f, 1.0f, 0.45f, 0.0f);
    p[space_pre] = makeFloat ("space_pre", "Space Pre-delay", "ms", 0.0f, 250.0f, 25.0f, 0.0f);

    p[still] = makeBool ("still", "Still", false);

    p[air_on] = makeBool ("air_on", "Air On", false);
    p[air_level] = makeFloat ("air_level", "Air", "", 0.0f, 1.0f, 0.05f, 0.0f);
    p[air_colour] = makeFloat ("air_colour", "Air Colour", "", 0.0f, 1.0f, 0.35f, 0.0f);
    p[air_breath] = makeFloat ("air_breath", "Air Breath", "Hz", 0.005f, 2.0f, 0.06f, 0.1f);
    p[air_width] = makeFloat ("air_width", "Air Width", "", 0.0f, 1.0f, 0.8f, 0.0f);

    // Each wave has both a rate in Hz and a tempo division. MOVE 1 defaults to sync off at 0.05
    // Hz, a 20 second cycle, and MOVE 2 to sync on with index 13, 1 BAR.
    p[move1_wave] = makeChoice ("move1_wave", "Move 1 Wave", moveWaves, 5);
    p[move1_rate] = makeFloat ("move1_rate", "Move 1 Rate", "Hz", 0.002f, 20.0f, 0.05f, 0.5f);
    p[move1_sync] = makeBool ("move1_sync", "Move 1 Sync", false);
    p[move1_div] = makeChoice ("move1_div", "Move 1 Division", syncNames, 15);
    p[move2_wave] = makeChoice ("move2_wave", "Move 2 Wave", moveWaves, 0);
    p[move2_rate] = makeFloat ("move2_rate", "Move 2 Rate", "Hz", 0.002f, 20.0f, 0.2f, 0.5f);
    p[move2_sync] = makeBool ("move2_sync", "Move 2 Sync", true);
    p[move2_div] = makeChoice ("move2_div", "Move 2 Division", syncNames, 13);

    const juce::StringArray destinations = motionDestinations();
    for (int n = 1; n <= 6; ++n)
    {
        // Each slot owns three neighbouring indexes, so slot 3 starts at 256 + 6 = 262. Only slot
        // 1 starts with a route, MOVE 1 to SPREAD by 0.08; the others are OFF with amount 0.
        const int base = mat1_src + 3 * (n - 1);
        const juce::String num (n);
        const bool first = n == 1;
        // The assignment replaces the whole spec, so the id and name have to be written after it.
        // They are joined as juce::String because the make helpers take plain character pointers.
        p[(size_t) base] = makeChoice ("", "", matSources, first ? 1 : 0);
        p[(size_t) base].id = "mat" + num + "_src";
        p[(size_t) base].name = "Motion " + num + " Source";
        p[(size_t) base + 1] = makeChoice ("", "", destinations, first ? 2 : 0);
        p[(size_t) base + 1].id = "mat" + num + "_dst";
        p[(size_t) base + 1].name = "Motion " + num + " Target";
        p[(size_t) base + 2] = makeFloat ("", "", "", -1.0f, 1.0f, first ? 0.08f : 0.0f, 0.0f);
        p[(size_t) base + 2].id = "mat" + num + "_amt";
        p[(size_t) base + 2].name = "Motion " + num + " Amount";
    }

    p[stir_x] = makeChoice ("stir_x", "Stir X", surfaceTargets, 0);
    p[stir_y] = makeChoice ("stir_y", "Stir Y", surfaceTargets, 4);
    p[out_tilt] = makeFloat ("out_tilt", "Tilt", "", -1.0f, 1.0f, 0.0f, 0.0f);
    p[out_width] = makeFloat ("out_width", "Width", "", 0.0f, 2.0f, 1.0f, 1.0f);
    // Default and centre are both 0.8, so the control rests at its middle.
    p[out_level] = makeFloat ("out_level", "Volume", "", 0.0f, 1.5f, 0.8f, 0.8f);
    p[hush] = makeBool ("hush", "Hush", false);

    p[break_on] = makeBool ("break_on", "Break On", false);
    p[break_feedback] = makeFloat ("break_feedback", "Feedback", "", 0.0f, 1.2f, 0.0f, 0.0f);
    p[break_time] = makeFloat ("break_time", "Feedback Time", "ms", 0.05f, 2000.0f, 30.0f, 20.0f);
    p[break_fold] = makeFloat ("break_fold", "Fold", "", 0.0f, 1.0f, 0.0f, 0.0f);
    p[break_bits] = makeFloat ("break_bits", "Bits", "", 1.0f, 24.0f, 24.0f, 10.0f);
    p[break_rate] = makeFloat ("break_rate", "Rate", "Hz", 200.0f, 48000.0f, 48000.0f, 6000.0f);
    p[break_stutter] = makeFloat ("break_stutter", "Stutter", "", 0.0f, 1.0f, 0.0f, 0.0f);
    p[break_slice] = makeChoice ("break_slice", "Stutter Slice", syncNames, 4);
    p[break_mix] = makeFloat ("break_mix", "Break Mix", "", 0.0f, 1.0f, 1.0f, 0.0f);

    p[eq_on] = makeBool ("eq_on", "EQ On", true);
    // The two cuts default to the outer ends of their ranges and the three gains to 0 dB. A gain's
    // centre of 0 is the true middle of -12..12, so its control stays linear.
    p[eq_low_cut] = makeFloat ("eq_low_cut", "Low Cut", "Hz", 20.0f, 400.0f, 20.0f, 80.0f);
    p[eq_low] = makeFloat ("eq_low", "EQ Low", "dB", -12.0f, 12.0f, 0.0f, 0.0f);
    p[eq_mid] = makeFloat ("eq_mid", "EQ Mid", "dB", -12.0f, 12.0f, 0.0f, 0.0f);
    p[eq_mid_freq] = makeFloat ("eq_mid_freq", "EQ Mid Freq", "Hz", 150.0f, 8000.0f, 1000.0f, 1000.0f);
    p[eq_high] = makeFloat ("eq_high", "EQ High", "dB", -12.0f, 12.0f, 0.0f, 0.0f);
    p[eq_high_cut] = makeFloat ("eq_high_cut", "High Cut", "Hz", 1500.0f, 20000.0f, 20000.0f, 6000.0f);

    p[bowl_on] = makeBool ("bowl_on", "Bowl On", false);
    p[bowl_body] = makeChoice ("bowl_body", "Bowl Body",
                               { "BELL", "BOWL", "GLASS", "BAR", "TUBE", "PLATE", "GONG", "MEMBRANE", "FIELD" }, 0);
    p[bowl_tuned] = makeBool ("bowl_tuned", "Bowl Tuned", true);
    p[bowl_ratio] = makeInt ("bowl_ratio", "Bowl Ratio", "", 1.0f, 16.0f, 1.0f);
    p[bowl_hz] = makeFloat ("bowl_hz", "Bowl Hz", "Hz", 20.0f, 4000.0f, 220.0f, 300.0f);
    p[bowl_modes] = makeInt ("bowl_modes", "Bowl Modes", "", 4.0f, 16.0f, 10.0f);
    p[bowl_damp] = makeFloat ("bowl_damp", "Bowl Ring", "s", 0.02f, 60.0f, 4.0f, 3.0f);
    p[bowl_bright] = makeFloat ("bowl_bright", "Bowl Bright", "", 0.0f, 1.0f, 0.5f, 0.0f);
    p[bowl_doublet] = makeFloat ("bowl_doublet", "Bowl Doublet", "", 0.0f, 1.0f, 0.3f, 0.0f);
    p[bowl_position] = makeFloat ("bowl_position", "Bowl Position", "", 0.0f, 1.0f, 0.3f, 0.0f);
    p[bowl_hammer] = makeFloat ("bowl_hammer", "Bowl Hammer", "", 0.0f, 1.0f, 0.5f, 0.0f);
    p[bowl_bow] = makeFloat ("bowl_bow", "Bowl Bow", "", 0.0f, 1.0f, 0.0f, 0.0f);
    p[bowl_sing] = makeFloat ("bowl_sing", "Bowl Sing", "", 0.0f, 1.0f, 0.0f, 0.0f);
    p[bowl_spread] = makeFloat ("bowl_spread", "Bowl Spread", "", 0.0f, 1.0f, 0.5f, 0.0f);
    p[bowl_space] = makeFloat ("bowl_space", "Bowl Space Send", "", 0.0f, 1.0f, 0.5f, 0.0f);
    p[bowl_level] = makeFloat ("bowl_level", "Bowl Level", "", 0.0f, 1.0f, 0.6f, 0.0f);

    for (int line = 0; line < numLines; ++line)
    {
        // These sends sit at 312..317, after the bowl parameters and outside the line blocks, so
        // they are reached by a_bowl_send + line and not through lineIndex.
        ParamSpec& s = p[(size_t) (a_bowl_send + line)];
        s = makeFloat ("", "", "", 0.0f, 1.0f, 0.5f, 0.0f);
        s.id = juce::String::charToString ((juce::juce_wchar) ('a' + line)) + "_bowl_send";
        s.name = juce::String::charToString ((juce::juce_wchar) ('A' + line)) + " Bowl Send";
    }

    return p;
}

} // namespace

// The static is built once even when threads call together, but that first call allocates and can
// make others wait, so it belongs before time-critical work. The vector never changes afterwards,
// so references stay valid until shutdown.
const ParamSpec& getParamSpec (int index)
{
    static const std::vector<ParamSpec> catalogue = build();
    return catalogue[(size_t) juce::jlimit (0, numParams - 1, index)];
}

float getSkew (const ParamSpec& spec) noexcept
{
    if (spec.kind != Float || ! (spec.centre > spec.min && spec.centre < spec.max))
        return 1.0f;
    // Solves fraction ^ skew = 0.5, the numerator being minus ln 2. For root the fraction is 219 /
    // 7999, its log about -3.6 and the skew about 0.193.
    const float skew = -0.6931472f / std::log ((spec.centre - spec.min) / (spec.max - spec.min));
    // A fraction that rounds to 1 gives a log of 0 and an infinite quotient, and one that rounds
    // to 0 gives a skew of 0. Both fall back to linear, which also keeps fromNormalised from
    // dividing by zero.
    return std::isfinite (skew) && skew > 0.0f ? skew : 1.0f;
}

// A value that is not finite lands at 0, the position of min, not at the default. Root's default
// of 110 gives 109 / 7999 = 0.0136, which raised to 0.193 is about 0.44.
float toNormalised (const ParamSpec& spec, float value) noexcept
{
    const float range = spec.max - spec.min;
    if (! (range > 0.0f) || ! std::isfinite (value))
        return 0.0f;
    // Clamping comes before the power, because a negative base with a fractional exponent would
    // give NaN.
    const float p = juce::jlimit (0.0f, 1.0f, (value - spec.min) / range);
    const float skew = getSkew (spec);
    return skew == 1.0f ? p : std::pow (p, skew);
}

// Undoes toNormalised with the power 1 / skew: for surf_beat, position 0.5 gives 0.25 of the range
// and so the value 1. Integers and choices are not snapped; position 0.27 of ratio_set (0..10)
// gives 2.7, which readInt takes as 3.
float fromNormalised (const ParamSpec& spec, float position) noexcept
{
    const float p = std::isfinite (position) ? juce::jlimit (0.0f, 1.0f, position) : 0.0f;
    const float skew = getSkew (spec);
    return spec.min + (spec.max - spec.min) * (skew == 1.0f ? p : std::pow (p, 1.0f / skew));
}

} // namespace vorn::sarvel
