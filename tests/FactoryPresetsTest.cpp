/*
 * Checks the factory presets, each a name, a category and an ordered list of parameter index and
 * value pairs. One half compares them with fixed data: a table of names, categories and pair
 * counts, and a few presets written out in full. The other half walks the whole list and checks
 * rules on the pairs: ranges, whole-numbered choices, repeated writes, and the order in which a
 * line's settings are stored. Presets are identified by their position in the list, so inserting
 * or moving one shifts the numbers used throughout.
 */
#include "catalogue/FactoryPresets.h"
#include "catalogue/SarvelParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace vorn::sarvel;

namespace
{

// The count is of stored pairs, not of distinct parameters: "Gong Slow" has 32 although it writes
// two of its parameters twice.
struct Entry
{
    const char* category;
    const char* name;
    int pairs;
};

// Program order, categories and the number of stored pairs of every factory preset.
const Entry table[] = {
    { "INIT", "INIT", 0 },
    { "SINE", "Still Surface", 20 },
    { "SINE", "Ten Thousand", 35 },
    { "SINE", "Cold Pair", 22 },
    { "SINE", "Silvering", 51 },
    { "SINE", "Undertone Ritual", 29 },
    { "SINE", "Test Tone", 44 },
    { "INTERFERENCE", "Inside The Head", 21 },
    { "INTERFERENCE", "Moiré", 45 },
    { "INTERFERENCE", "Slow Cross", 25 },
    { "INTERFERENCE", "Two Ripples", 18 },
    { "INTERFERENCE", "Beat Frequency", 33 },
    { "CLICK", "Drops", 35 },
    { "CLICK", "Pulse Into Tone", 18 },
    { "CLICK", "Masked Train", 15 },
    { "CLICK", "Sixteen Points", 44 },
    { "CLICK", "Micro Click", 41 },
    { "GLITCH", "Shift Register", 34 },
    { "GLITCH", "Bit Rain", 44 },
    { "GLITCH", "Error Code", 52 },
    { "GLITCH", "Dropout", 42 },
    { "GLITCH", "Cracked Mirror", 39 },
    { "GLITCH", "Micro Loop", 27 },
    { "GLITCH", "Stuck Sample", 37 },
    { "DIRT", "Oxide", 27 },
    { "DIRT", "Howl In The Bowl", 28 },
    { "DIRT", "Low Rate Bell", 34 },
    { "DIRT", "Feedback Wire", 26 },
    { "BOWL", "Singing Bowl", 25 },
    { "BOWL", "Struck Bronze", 24 },
    { "BOWL", "The Field Answers", 40 },
    { "BOWL", "Gong Under Water", 25 },
    { "BOWL", "Glass Rim", 20 },
    { "BELLS", "Quick Bell", 38 },
    { "BELLS", "Cold Bowl", 31 },
    { "BELLS", "Hour", 34 },
    { "BELLS", "Nominal", 33 },
    { "BELLS", "Glass Harmonica", 35 },
    { "METAL", "Free Bar", 35 },
    { "METAL", "Amalgam", 19 },
    { "METAL", "Gong Slow", 32 },
    { "METAL", "Wire", 35 },
    { "HUM", "Fifty Hertz", 39 },
    { "HUM", "Station", 25 },
    { "HUM", "Coil", 25 },
    { "NOISE", "Tarnish", 27 },
    { "NOISE", "Velvet Floor", 14 },
    { "NOISE", "Crackle Field", 18 },
    { "NOISE", "Breath Band", 31 },
    { "NOISE", "Snow", 30 },
    { "NOISE", "White Room", 28 },
    { "PARTICLE", "Bead Rain", 16 },
    { "PARTICLE", "Fine Dust", 12 },
    { "PARTICLE", "Swarm Low", 19 },
    { "PARTICLE", "Glass Beads", 20 },
    { "PARTICLE", "Static Grain", 24 },
    { "FLOOR", "Heave", 21 },
    { "FLOOR", "Under The Pool", 29 },
    { "FLOOR", "Deep Water", 22 },
    { "FIELD", "The Room Reflected", 16 },
    { "FIELD", "Far Shore Of The Pool", 34 },
    { "FIELD", "Septimal Dusk", 32 },
    { "FIELD", "Tritave Night", 25 },
    { "FIELD", "Long Glaze", 21 },
    { "KEYS", "Struck Field", 42 },
    { "KEYS", "Root Under The Hand", 25 },
    { "KEYS", "Lattice Walk", 34 },
    { "BODY", "Six Breaths", 30 },
    { "BODY", "Long Exhale", 29 },
    { "BODY", "Hum With Me", 35 },
    { "BODY", "Settle", 32 },
    { "BODY", "Clear Head", 30 },
    { "BODY", "Heart At Rest", 34 },
    { "BODY", "Unclench", 39 },
    { "BODY", "Grounding", 22 },
    { "SLEEP", "Rain On The Roof", 34 },
    { "SLEEP", "Soft Rain", 24 },
    { "SLEEP", "Storm Far Away", 31 },
    { "SLEEP", "White Noise", 9 },
    { "SLEEP", "Pink Noise", 9 },
    { "SLEEP", "Brown Noise", 9 },
    { "SLEEP", "Ocean", 32 },
    { "SLEEP", "Wind At Night", 43 },
    { "SLEEP", "Fan In The Room", 20 },
    { "SLEEP", "Night Drone", 31 },
    { "BRIGHT", "Morning Glass", 44 },
    { "BRIGHT", "Major Light", 39 },
    { "BRIGHT", "Sun Through Leaves", 26 },
    { "BRIGHT", "Wind Chimes", 39 },
    { "BRIGHT", "Open Window", 36 },
    { "BRIGHT", "Skipping Stones", 36 },
    { "BRIGHT", "Little Bells", 32 },
    { "BRIGHT", "First Light", 34 },
};

using Pairs = std::vector<std::pair<int, float>>;

// The presets that are fixed pair for pair: the same indices and values in the same order.
const std::map<int, Pairs>& givenPresets()
{
    // The key is the position in the table above, so 12 is "Drops" and 40 is "Gong Slow".
    // Parameters are given as plain numbers, so the expected data does not move along if the
    // parameter list is renumbered. The pairs stay in a vector because order and repeats count:
    // preset 40 writes index 132 first as 0 and later as 0.02, and a map would keep one of the
    // two.
    static const std::map<int, Pairs> given = {
        { 1, { { 0, 220 }, { 11, 0.3f }, { 236, 0.35f }, { 239, 9 },    { 12, 1 },     { 13, 0 },   { 38, 0 },
               { 29, 1 },  { 19, 1 },    { 20, 0.12f },  { 25, 0.55f }, { 47, 1 },     { 48, 0 },   { 73, 0 },
               { 64, 1 },  { 49, 3 },    { 54, 1 },      { 55, 0.21f }, { 60, 0.35f }, { 61, 0.3f } } },
        { 12,
          { { 0, 220 },    { 227, 1 },     { 228, 0.25f }, { 12, 1 },  { 13, 0 },     { 38, 0 },     { 29, 1 },
            { 25, 0.22f }, { 82, 1 },      { 83, 1 },      { 108, 2 }, { 99, 0 },     { 97, 0 },     { 84, 8 },
            { 85, 2 },     { 111, 7 },     { 110, 16 },    { 109, 4 }, { 98, 0.14f }, { 95, 0.4f },  { 117, 1 },
            { 118, 1 },    { 143, 2 },     { 134, 0 },     { 132, 0 }, { 119, 12 },   { 120, 1 },    { 127, 0.217294f },
            { 128, 0.2f }, { 133, 0.08f }, { 145, 12 },    { 146, 5 }, { 144, 4 },    { 130, 0.3f }, { 131, 0.5f } } },
        { 28, { { 0, 196 },    { 237, 0 },    { 236, 0.35f }, { 296, 1 },    { 297, 1 },    { 299, 1 },    { 302, 9 },
                { 307, 0.8f }, { 304, 0.7f }, { 303, 0.6f },  { 306, 0.2f }, { 311, 0.7f }, { 312, 0.9f }, { 12, 1 },
                { 13, 0 },     { 38, 0 },     { 29, 1 },      { 25, 0.08f }, { 27, 3 },     { 19, 0 },     { 259, 1 },
                { 260, 8 },    { 261, 0.5f }, { 248, 0 },     { 249, 0.06f } } },
        { 40, { { 3, 8 },      { 0, 73.4f },   { 236, 0.4f },       { 239, 10 },
                { 117, 1 },    { 118, 2 },     { 143, 2 },          { 134, 0 },
                { 132, 0 },    { 120, 0 },     { 127, 0.1875f },    { 128, 0.6f },
                { 129, 0.2f }, { 132, 0.02f }, { 133, 9 },          { 144, 14 },
                { 145, 2 },    { 146, 1 },     { 130, 0.55f },      { 152, 1 },
                { 153, 4 },    { 178, 3 },     { 169, 0 },          { 167, 0 },
                { 154, 4 },    { 155, 0 },     { 184, 3 },          { 182, 0 },
                { 167, 0.3f }, { 168, 7 },     { 162, 0.7011534f }, { 165, 0.3f } } },
        { 78,
          { { 235, 0 },
            { 12, 1 },
            { 13, 5 },
            { 38, 0 },
            { 29, 1 },
            { 22, 0.05f },
            { 23, 0.5f },
            { 24, 1 },
            { 25, 0.25f } } },
        { 79,
          { { 235, 0 },
            { 12, 1 },
            { 13, 5 },
            { 38, 0 },
            { 29, 1 },
            { 22, 0.2f },
            { 23, 0.5f },
            { 24, 1 },
            { 25, 0.35f } } },
        { 80,
          { { 235, 0 },
            { 12, 1 },
            { 13, 5 },
            { 38, 0 },
            { 29, 1 },
            { 22, 0.4f },
            { 23, 0.5f },
            { 24, 1 },
            { 25, 0.5f } } },
    };
    return given;
}

bool isWhole (float v)
{
    // NaN fails this test because it never equals itself, but infinity passes, which is why
    // finiteness is checked separately.
    return v == std::floor (v);
}

} // namespace

TEST (FactoryPresets, ListFollowsTheTable)
{
    const auto& presets = getFactoryPresets();
    // This must stop the test on a mismatch, since the loop below uses the same index for both
    // lists. The literal 93 on the next line also catches a preset added to list and table
    // together.
    ASSERT_EQ (presets.size(), std::size (table));
    ASSERT_EQ (presets.size(), 93u);
    EXPECT_EQ (&presets, &getFactoryPresets()); // one list, built once

    for (size_t i = 0; i < presets.size(); ++i)
    {
        SCOPED_TRACE (i);
        // The names are decoded as UTF-8 because one of them holds a letter outside ASCII.
        EXPECT_EQ (presets[i].name, juce::String::fromUTF8 (table[i].name));
        EXPECT_EQ (presets[i].category, table[i].category);
        EXPECT_EQ ((int) presets[i].values.size(), table[i].pairs) << presets[i].name;
    }

    // INIT stores no pairs at all.
    EXPECT_TRUE (presets.front().values.empty());
    // Line F's last offset lands on index 221, line A's first on 12.
    EXPECT_NE (
        std::find (presets[2].values.begin(), presets[2].values.end(), std::make_pair ((int) f_space_send, 0.9f)),
        presets[2].values.end());
    // The fifth pair of "Still Surface" switches line A on, which ties that parameter to the
    // number 12. Together with the check above, this fixes both ends of the range the line
    // parameters occupy.
    EXPECT_EQ (presets[1].values[4].first, 12);
    EXPECT_EQ (presets.back().name, "First Light");
    // The accented letter is spelled out as its two UTF-8 bytes, so this check does not depend on
    // how the compiler reads the source file's encoding.
    EXPECT_EQ (presets[8].name, juce::String (juce::CharPointer_UTF8 ("Moir\xc3\xa9")));
}

TEST (FactoryPresets, NamesAreDistinctAndCategoriesDoNotInterleave)
{
    std::set<juce::String> names;
    juce::StringArray runs; // the category of every run of neighbours with one category
    for (const auto& p : getFactoryPresets())
    {
        EXPECT_TRUE (names.insert (p.name).second) << p.name;
        // A category is added just where it differs from the one before, so the six SINE presets
        // leave one entry. If SINE came back later it would be added again and the comparison
        // below would fail.
        if (runs.isEmpty() || runs[runs.size() - 1] != p.category)
            runs.add (p.category);
    }
    EXPECT_EQ (names.size(), 93u);

    const juce::StringArray expected{ "INIT",  "SINE",  "INTERFERENCE", "CLICK", "GLITCH", "DIRT",
                                      "BOWL",  "BELLS", "METAL",        "HUM",   "NOISE",  "PARTICLE",
                                      "FLOOR", "FIELD", "KEYS",         "BODY",  "SLEEP",  "BRIGHT" };
    EXPECT_EQ (runs, expected); // 18 runs of 18 distinct names: no category comes back
}

TEST (FactoryPresets, GivenPresetsAreExact)
{
    const auto& presets = getFactoryPresets();
    for (const auto& [index, pairs] : givenPresets())
    {
        SCOPED_TRACE (presets[(size_t) index].name);
        // A size mismatch ends the test here, because the loop below reads both lists up to the
        // expected length. Within the loop a mismatch is merely recorded, so one run reports each
        // differing pair, counted from 1.
        ASSERT_EQ (presets[(size_t) index].values.size(), pairs.size());
        for (size_t k = 0; k < pairs.size(); ++k)
        {
            EXPECT_EQ (presets[(size_t) index].values[k].first, pairs[k].first) << "pair " << k + 1;
            EXPECT_EQ (presets[(size_t) index].values[k].second, pairs[k].second) << "pair " << k + 1;
        }
    }
}

TEST (FactoryPresets, ValuesLieInTheirRangesAndChoicesAreWhole)
{
    const auto& presets = getFactoryPresets();
    for (size_t i = 0; i < presets.size(); ++i)
    {
        for (const auto& [index, value] : presets[i].values)
        {
            // Both bounds must hold before the index is used to look up the parameter's spec, so
            // these two checks stop the test.
            ASSERT_GE (index, 0);
            ASSERT_LT (index, numParams);
            const auto& spec = getParamSpec (index);
            SCOPED_TRACE (presets[i].name + " " + spec.id);
            EXPECT_TRUE (std::isfinite (value));
            // Parameters of the other kinds must hold whole numbers: 2 is valid where 2.5 is not.
            if (spec.kind != Float)
            {
                EXPECT_TRUE (isWhole (value)) << value;
            }
            // The exemption covers one parameter of "Static Grain" and pins its exact value, so a
            // different excess there, or one in another preset, still fails.
            if (i == 55 && index == e_char_a)
            {
                // The one stored value beyond its range; the range clamps it when the preset is applied.
                EXPECT_EQ (value, 1.0242275f);
                continue;
            }
            EXPECT_GE (value, spec.min);
            EXPECT_LE (value, spec.max);
            EXPECT_NE (index, hush); // whole sounds never carry HUSH
        }
    }
}

TEST (FactoryPresets, OnlyTheKnownPresetsRewriteALineAttackOrSustain)
{
    // In table order these are "Quick Bell", "Hour", "Gong Slow", "Snow", "Struck Field" and "Root
    // Under The Hand".
    const std::set<int> rewriting{ 33, 35, 40, 49, 64, 65 };
    const auto& presets = getFactoryPresets();
    for (int i = 0; i < (int) presets.size(); ++i)
    {
        SCOPED_TRACE (presets[(size_t) i].name);
        // Holds the latest value written to each index, so a repeated write can be compared with
        // the one before it.
        std::map<int, float> seen;
        bool rewrote = false;
        for (const auto& [index, value] : presets[(size_t) i].values)
        {
            const auto before = seen.find (index);
            if (before != seen.end())
            {
                rewrote = true;
                // The offset is the parameter's place within its line's block. Index 132 gives
                // (132 - 12) % 35 = 15, the place of attack in each line. Global parameters get
                // -1, which matches neither attack nor sustain, so rewriting one of them fails.
                const int offset = index >= a_on && index <= f_space_send ? (index - a_on) % lineBlockSize : -1;
                EXPECT_TRUE (offset == attack || offset == sustain) << getParamSpec (index).id;
                // Since seen is updated after each pair, this looks at the write just before. A
                // third write following a nonzero second one would fail, and so would rewriting
                // the sustain of a drone line, which opens at 1 instead of 0.
                EXPECT_EQ (before->second, 0.0f) << getParamSpec (index).id; // first set to 0 by the opening
            }
            seen[index] = value;
        }
        // This works in both directions: an unlisted preset that rewrites a parameter fails, and
        // so does a listed one that no longer does.
        EXPECT_EQ (rewrote, rewriting.count (i) == 1);
    }
}

TEST (FactoryPresets, EveryLineOpensWithOnSourcePlayAndSustain)
{
    for (const auto& preset : getFactoryPresets())
    {
        for (int line = 0; line < numLines; ++line)
        {
            SCOPED_TRACE (preset.name + " line " + juce::String::charToString ((juce::juce_wchar) ('A' + line)));
            std::vector<std::pair<int, float>> writes; // (offset, value) in stored order
            int firstPosition = -1, lastPosition = -1;
            for (int k = 0; k < (int) preset.values.size(); ++k)
            {
                const int index = preset.values[(size_t) k].first;
                // Global parameters on either side of the line blocks are left out here, but they
                // still count in k. The run check at the end relies on that.
                if (index < a_on || index > f_space_send)
                    continue;
                // Whole-number division gives the line and the remainder gives the offset. Index
                // 143 yields 131 / 35 = 3, which is line D, and offset 26, which is play.
                if ((index - a_on) / lineBlockSize == line)
                {
                    writes.emplace_back ((index - a_on) % lineBlockSize, preset.values[(size_t) k].second);
                    firstPosition = firstPosition < 0 ? k : firstPosition;
                    lastPosition = k;
                }
            }
            // A preset need not use each line; one without writes has no opening to check.
            if (writes.empty())
                continue;

            // The four entries are read by position below, so a shorter list has to stop the test.
            ASSERT_GE (writes.size(), 4u);
            EXPECT_EQ (writes[0], std::make_pair ((int) on, 1.0f));
            EXPECT_EQ (writes[1].first, (int) source);
            EXPECT_EQ (writes[2].first, (int) play);
            EXPECT_EQ (writes[3].first, (int) sustain);
            // A play value of 0 marks a drone, which opens with full sustain and needs no attack
            // entry. Other lines open with sustain 0 followed by attack 0. In "Gong Slow", line D
            // stores play 2, sustain 0 and attack 0 in that order, and its real attack of 0.02
            // comes afterwards.
            const bool drone = writes[2].second == 0.0f;
            EXPECT_EQ (writes[3].second, drone ? 1.0f : 0.0f);
            if (! drone)
            {
                ASSERT_GE (writes.size(), 5u);
                EXPECT_EQ (writes[4], std::make_pair ((int) attack, 0.0f));
            }
            for (size_t k = 1; k < writes.size(); ++k)
                EXPECT_NE (writes[k].first, (int) on) << "a line is opened once";

            // A line is written in one run, its own settings right after its opening: neither another
            // line's pairs nor global ones stand between its writes.
            EXPECT_EQ (lastPosition - firstPosition + 1, (int) writes.size());
        }
    }
}
