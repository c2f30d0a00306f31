/*
 * Pins the two tables that group parameter indices into named parts, one read through
 * getRandomParts and one through getResetParts. The random table is checked for its texts, its
 * index order, and for leaving certain parameters out; the reset table for unbroken ranges that
 * together cover every parameter except hush. Positions in both tables matter, because the tests
 * reach parts by number as well as in sequence. The expected numbers are literal parameter
 * indices, so inserting or moving a parameter shifts them and the tables here must follow.
 */
#include "catalogue/SarvelParams.h"
#include "catalogue/SarvelParts.h"

#include <gtest/gtest.h>

#include <set>

using namespace vorn::sarvel;

TEST (RandomParts, NamesHelpAndSizesInOrder)
{
    struct Case
    {
        const char* name;
        const char* help;
        size_t size;
        // The ends of the list in stored order, not its smallest and largest index: ECHO starts at
        // 228 and ends at 220, because the lines' sends come after its own settings.
        int first, last;
    };
    // Parts that gather settings from the lines have sizes that are multiples of six, one share
    // for each line: LINES is 6 x 11 = 66, SHAPE 6 x 5 = 30, FILTER 6 x 6 = 36 and TIME 6 x 7 =
    // 42. ECHO is 7 of its own plus 6 sends, SPACE 6 plus 6.
    const Case cases[] = {
        { "FIELD", "FIELD: the RATIO SET and SPREAD (never the ROOT)", 2, 3, 4 },
        { "LINES",
          "LINES: each line's source, place in the set, octave, twin and beat, character, pan (never its level, ON or "
          "a locked Hz)",
          66, 13, 201 },
        { "SHAPE", "SHAPE: each line's envelope (ATTACK, DECAY, SUSTAIN, RELEASE, CURVE)", 30, 27, 206 },
        { "FILTER", "FILTER: each line's filter (kind, cutoff, track, resonance, drive, envelope)", 36, 32, 212 },
        { "TIME",
          "TIME: how each line fires (DRONE, EUCLID, FOLLOW: never a line you play from the KEYS), rate, steps, "
          "pulses, "
          "rotate, chance",
          42, 38, 219 },
        { "SURFACE", "SURFACE: BEAT, DENSITY, TARNISH, DISTANCE", 4, 8, 11 },
        { "SUB", "SUB: octave, what it follows, drive (never its level)", 3, 224, 226 },
        { "ECHO", "ECHO: kind, mix, time, feedback, tone, wow, ping pong, the lines' sends", 13, 228, 220 },
        { "SPACE", "SPACE: kind, mix, size, decay, damp, pre-delay, the lines' sends (never STILL)", 12, 236, 221 },
        { "AIR", "AIR: colour, breath, width (never its level)", 3, 245, 247 },
        { "MOTION", "MOTION: MOVE 1 / 2 and what they move", 26, 248, 273 },
        { "BREAK",
          "BREAK: feedback, fold, crush, stutter (never ON / OFF: it rolls what is there to hear when you light it)", 8,
          281, 288 },
        { "BOWL", "BOWL: its body, tuning, how it rings and how it speaks (never ON / OFF or its LEVEL)", 20, 297,
          317 },
    };

    const auto& parts = getRandomParts();
    // Stops the test on a mismatch, since the loop below indexes cases by the position in parts.
    ASSERT_EQ (parts.size(), std::size (cases));
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.name);
        // Compares the characters; a plain == on two C strings would compare their addresses.
        EXPECT_STREQ (parts[i].name, c.name);
        EXPECT_STREQ (parts[i].help, c.help);
        // Has to be fatal: front() and back() are undefined on an empty vector, and every expected
        // size is above zero.
        ASSERT_EQ (parts[i].indices.size(), c.size);
        EXPECT_EQ (parts[i].indices.front(), c.first);
        EXPECT_EQ (parts[i].indices.back(), c.last);
    }
}

TEST (RandomParts, IndexOrders)
{
    const auto& parts = getRandomParts();
    // Copies count elements starting at from. The range must lie inside the vector, as nothing
    // here checks it.
    auto slice = [] (const std::vector<int>& v, size_t from, size_t count)
    { return std::vector<int> (v.begin() + (long) from, v.begin() + (long) (from + count)); };

    // The first and last of six runs of 11; the last begins at 5 x 11 = 55. A line's block is 35
    // indices long, so line F repeats line A's pattern 175 higher: 13 becomes 188. The gaps at 12,
    // 17, 18 and 25 are the four settings of line A that stay out of the part.
    const auto& lines = parts[1].indices;
    EXPECT_EQ (slice (lines, 0, 11), (std::vector<int> { 13, 14, 15, 16, 19, 20, 21, 22, 23, 24, 26 }));
    EXPECT_EQ (slice (lines, 55, 11), (std::vector<int> { 188, 189, 190, 191, 194, 195, 196, 197, 198, 199, 201 }));

    // All five envelope settings of line A come before any of line B, whose first is 27 + 35 = 62.
    // The order is line by line, not setting by setting.
    const auto& shape = parts[2].indices;
    EXPECT_EQ (slice (shape, 0, 7), (std::vector<int> { 27, 28, 29, 30, 31, 62, 63 }));

    // Own settings first, then one send per line in steps of 35, from 45 up to 45 + 5 x 35 = 220.
    // SPACE follows the same plan one index higher, from 46 to 221.
    EXPECT_EQ (parts[7].indices, (std::vector<int> { 228, 229, 230, 231, 232, 233, 234, 45, 80, 115, 150, 185, 220 }));
    EXPECT_EQ (parts[8].indices, (std::vector<int> { 236, 237, 238, 239, 240, 241, 46, 81, 116, 151, 186, 221 }));

    // BOWL runs upward from 297 with a single gap: element 13 is 297 + 13 = 310, and 311 is passed
    // over.
    const auto& bowl = parts[12].indices;
    EXPECT_EQ (slice (bowl, 13, 3), (std::vector<int> { 310, 312, 313 }));
}

TEST (RandomParts, DisjointAndLeaveTheRestAlone)
{
    std::set<int> seen;
    // Counts repeats too, which the set would swallow.
    size_t total = 0;
    for (const auto& part : getRandomParts())
    {
        for (int index : part.indices)
        {
            EXPECT_TRUE (index >= 0 && index < numParams) << part.name;
            // insert reports false in second when the index is already there, so this catches a
            // repeat inside one part as well as between two parts.
            EXPECT_TRUE (seen.insert (index).second) << part.name << " repeats " << index;
        }
        total += part.indices.size();
    }
    // The 265 indices here and the 53 below add up to 318, the whole parameter range 0 to 317. A
    // new parameter therefore has to be placed in a part or added to the list of those left alone.
    EXPECT_EQ (total, 265u);

    std::vector<int> outside { root,      fine,      glide, keys_mode, keys_latch, bend_range, sub_on, sub_level,
                               echo_on,   space_on,  still, air_on,    air_level,  stir_x,     stir_y, out_tilt,
                               out_width, out_level, hush,  break_on,  bowl_on,    bowl_level };
    // Relies on the EQ parameters being contiguous; both ends are included, giving 289 to 295.
    for (int i = eq_on; i <= eq_high_cut; ++i)
        outside.push_back (i);
    for (int line = 0; line < numLines; ++line)
        for (int offset : { LineParam::on, LineParam::lock, LineParam::hz, LineParam::level })
            outside.push_back (lineIndex (line, offset));

    // 22 named above, 7 from the EQ and 6 x 4 from the lines. Guards against a loop that silently
    // adds too little and leaves the check below with less to prove.
    ASSERT_EQ (outside.size(), 53u);
    for (int index : outside)
        EXPECT_EQ (seen.count (index), 0u) << getParamSpec (index).id;
}

TEST (ResetParts, NamesHelpAndRanges)
{
    struct Case
    {
        const char* name;
        const char* help;
        // Both ends belong to the part. Unlike the random parts, each of these is one unbroken
        // run, so the two numbers describe it fully.
        int first, last;
    };
    // The six line parts are 35 indices each, so LINE B is 12 + 35 = 47 to 46 + 35 = 81. Index
    // 279, between OUT and BREAK, is in no part.
    const Case cases[] = {
        { "FIELD", "FIELD: ROOT 110 Hz, FINE, GLIDE, JUST, SPREAD, the KEYS", 0, 7 },
        { "SURFACE", "SURFACE: BEAT, DENSITY, TARNISH, DISTANCE", 8, 11 },
        { "LINE A", "LINE A: its source, place, character, envelope, filter, time and sends, as it starts (on)", 12,
          46 },
        { "LINE B", "LINE B: its source, place, character, envelope, filter, time and sends, as it starts (on)", 47,
          81 },
        { "LINE C", "LINE C: its source, place, character, envelope, filter, time and sends, as it starts (on)", 82,
          116 },
        { "LINE D", "LINE D: its source, place, character, envelope, filter, time and sends, as it starts (off)", 117,
          151 },
        { "LINE E", "LINE E: its source, place, character, envelope, filter, time and sends, as it starts (off)", 152,
          186 },
        { "LINE F", "LINE F: its source, place, character, envelope, filter, time and sends, as it starts (off)", 187,
          221 },
        { "SUB", "SUB: on, level, octave, what it follows, drive", 222, 226 },
        { "ECHO", "ECHO: on, DIGITAL, mix, time, feedback, tone, wow, ping pong", 227, 234 },
        { "SPACE", "SPACE: on, HALL, mix, size, decay, damp, pre-delay; STILL lets go", 235, 242 },
        { "AIR", "AIR: on, level, colour, breath, width", 243, 247 },
        { "MOTION", "MOTION: MOVE 1 / 2, every routing, the STIR targets", 248, 275 },
        { "OUT", "OUT: TILT, WIDTH, VOLUME (the CEILING is always on)", 276, 278 },
        { "BREAK", "BREAK: off, no feedback, no fold, 24 bits at full rate, no stutter", 280, 288 },
        { "EQ", "EQ: on and flat (no cuts, every band at 0 dB)", 289, 295 },
        { "BOWL", "BOWL: off, a BELL tuned to the ROOT, struck, every line sending half", 296, 317 },
    };

    const auto& parts = getResetParts();
    ASSERT_EQ (parts.size(), std::size (cases));
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.name);
        EXPECT_EQ (parts[i].name, c.name);
        EXPECT_EQ (parts[i].help, c.help);
        std::vector<int> expected;
        for (int index = c.first; index <= c.last; ++index)
            expected.push_back (index);
        // Compares the whole vector, so a missing, extra or reordered index fails even when both
        // ends are right.
        EXPECT_EQ (parts[i].indices, expected);
    }
}

TEST (ResetParts, EveryIndexButHushOnce)
{
    std::vector<int> count (numParams, 0);
    for (const auto& part : getResetParts())
        for (int index : part.indices)
            ++count[(size_t) index];
    // A count of 0 means a parameter that no reset reaches, 2 one that two parts would both set.
    // Hush must stay at 0.
    for (int i = 0; i < numParams; ++i)
        EXPECT_EQ (count[(size_t) i], i == hush ? 0 : 1) << getParamSpec (i).id;
}

TEST (Parts, BuiltOnce)
{
    // Compares addresses, not contents: each call has to hand back the same table, not an equal
    // copy.
    EXPECT_EQ (&getRandomParts(), &getRandomParts());
    EXPECT_EQ (&getResetParts(), &getResetParts());
    EXPECT_EQ (getRandomParts()[0].name, getRandomParts()[0].name);
}
