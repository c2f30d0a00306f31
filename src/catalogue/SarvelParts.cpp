/*
 * Builds two catalogues of named parameter groups, one for random rolls and one for resets, each
 * group holding a label, a help sentence and a list of parameter indices. Small helpers turn
 * inclusive index spans and per-line offsets into those lists, and two builders put the groups
 * together in a fixed order. The public getters run their builder once and then hand out the same
 * vector. Since most groups are written as a span between two named indices, what they contain
 * follows from the order of the parameter indices.
 */
#include "catalogue/SarvelParts.h"

#include "catalogue/SarvelParams.h"

#include <initializer_list>

namespace vorn::sarvel
{

namespace
{

// Both ends are included: range (3, 5) gives 3, 4, 5, equal ends give one index, and a last below
// first gives an empty list. A parameter inserted between two ends joins that group with no edit
// here.
std::vector<int> range (int first, int last)
{
    std::vector<int> indices;
    for (int i = first; i <= last; ++i)
        indices.push_back (i);
    return indices;
}

// The given offsets of line A, then of B, ... then of F.
std::vector<int> eachLine (std::initializer_list<int> offsets)
{
    std::vector<int> indices;
    // The line is the outer loop, so every chosen offset of A comes before the first of B.
    // Swapping the loops would keep the same set but give the parameters different draws of a
    // roll.
    for (int line = 0; line < numLines; ++line)
        for (int offset : offsets)
            indices.push_back (lineIndex (line, offset));
    return indices;
}

// Takes the first list by value, so the second is appended to a copy and the caller's list stays
// as it was.
std::vector<int> joined (std::vector<int> first, const std::vector<int>& second)
{
    first.insert (first.end(), second.begin(), second.end());
    return first;
}

// Spans start or stop short where a roll must leave something alone: ECHO starts past its ON
// switch, and SPACE ends before STILL. BOWL needs two spans because its LEVEL sits between its own
// settings and the lines' sends.
std::vector<RandomPart> buildRandomParts()
{
    using L = LineParam;
    return {
        { "FIELD", "FIELD: the RATIO SET and SPREAD (never the ROOT)", { ratio_set, spread } },
        { "LINES",
          "LINES: each line's source, place in the set, octave, twin and beat, character, pan (never its level, "
          "ON or a locked Hz)",
          eachLine ({ L::source, L::ratio, L::octave, L::detune, L::twin, L::beat, L::split, L::char_a, L::char_b,
                      L::char_c, L::pan }) },
        { "SHAPE", "SHAPE: each line's envelope (ATTACK, DECAY, SUSTAIN, RELEASE, CURVE)",
          eachLine ({ L::attack, L::decay, L::sustain, L::release, L::curve }) },
        { "FILTER", "FILTER: each line's filter (kind, cutoff, track, resonance, drive, envelope)",
          eachLine ({ L::filter, L::cutoff, L::track, L::reso, L::drive, L::env }) },
        { "TIME",
          "TIME: how each line fires (DRONE, EUCLID, FOLLOW: never a line you play from the KEYS), rate, steps, "
          "pulses, rotate, chance",
          eachLine ({ L::play, L::rate, L::steps, L::pulses, L::rotate, L::prob, L::follow }) },
        { "SURFACE", "SURFACE: BEAT, DENSITY, TARNISH, DISTANCE", range (surf_beat, surf_distance) },
        { "SUB", "SUB: octave, what it follows, drive (never its level)", range (sub_octave, sub_drive) },
        { "ECHO", "ECHO: kind, mix, time, feedback, tone, wow, ping pong, the lines' sends",
          joined (range (echo_mix, echo_pingpong), eachLine ({ L::echo_send })) },
        { "SPACE", "SPACE: kind, mix, size, decay, damp, pre-delay, the lines' sends (never STILL)",
          joined (range (space_mix, space_pre), eachLine ({ L::space_send })) },
        { "AIR", "AIR: colour, breath, width (never its level)", range (air_colour, air_width) },
        { "MOTION", "MOTION: MOVE 1 / 2 and what they move", range (move1_wave, mat6_amt) },
        { "BREAK",
          "BREAK: feedback, fold, crush, stutter (never ON / OFF: it rolls what is there to hear when you light it)",
          range (break_feedback, break_mix) },
        { "BOWL", "BOWL: its body, tuning, how it rings and how it speaks (never ON / OFF or its LEVEL)",
          joined (range (bowl_body, bowl_space), range (a_bowl_send, f_bowl_send)) },
    };
}

std::vector<ResetPart> buildResetParts()
{
    std::vector<ResetPart> parts;
    parts.push_back ({ "FIELD", "FIELD: ROOT 110 Hz, FINE, GLIDE, JUST, SPREAD, the KEYS", range (root, bend_range) });
    parts.push_back ({ "SURFACE", "SURFACE: BEAT, DENSITY, TARNISH, DISTANCE", range (surf_beat, surf_distance) });

    for (int line = 0; line < numLines; ++line)
    {
        const juce::String name = "LINE " + juce::String::charToString ((juce::juce_wchar) ('A' + line));
        // Lines A, B and C start on, D, E and F off.
        const juce::String state = line < 3 ? " (on)" : " (off)";
        // The span is the line's whole block, level and locked Hz included, which a roll leaves
        // out. The line's BOWL send lies outside the block and is reset with the BOWL part.
        parts.push_back (
            { name, name + ": its source, place, character, envelope, filter, time and sends, as it starts" + state,
              range (lineIndex (line, LineParam::on), lineIndex (line, LineParam::space_send)) });
    }

    parts.push_back ({ "SUB", "SUB: on, level, octave, what it follows, drive", range (sub_on, sub_drive) });
    parts.push_back (
        { "ECHO", "ECHO: on, DIGITAL, mix, time, feedback, tone, wow, ping pong", range (echo_on, echo_pingpong) });
    parts.push_back (
        { "SPACE", "SPACE: on, HALL, mix, size, decay, damp, pre-delay; STILL lets go", range (space_on, still) });
    parts.push_back ({ "AIR", "AIR: on, level, colour, breath, width", range (air_on, air_width) });
    parts.push_back ({ "MOTION", "MOTION: MOVE 1 / 2, every routing, the STIR targets", range (move1_wave, stir_y) });
    // Ends at VOLUME, because the STOP (HUSH) switch follows it and belongs to no reset part.
    parts.push_back ({ "OUT", "OUT: TILT, WIDTH, VOLUME (the CEILING is always on)", range (out_tilt, out_level) });
    parts.push_back (
        { "BREAK", "BREAK: off, no feedback, no fold, 24 bits at full rate, no stutter", range (break_on, break_mix) });
    parts.push_back ({ "EQ", "EQ: on and flat (no cuts, every band at 0 dB)", range (eq_on, eq_high_cut) });
    parts.push_back ({ "BOWL", "BOWL: off, a BELL tuned to the ROOT, struck, every line sending half",
                       range (bowl_on, f_bowl_send) });
    return parts;
}

} // namespace

const std::vector<RandomPart>& getRandomParts()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // the returned reference stays valid until the program ends. The first call allocates.
    static const std::vector<RandomPart> parts = buildRandomParts();
    return parts;
}

const std::vector<ResetPart>& getResetParts()
{
    static const std::vector<ResetPart> parts = buildResetParts();
    return parts;
}

} // namespace vorn::sarvel
