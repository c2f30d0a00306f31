/*
 * Compares the parameter catalogue and the ratio tables with values written out by hand, so that a
 * shifted index, a changed range or a renamed id shows up as a failing row. The first tests look
 * entries up with getParamSpec and check their fields, then the skew, sync and rounding helpers;
 * the RatioSets tests do the same for getRatio and getRatioText. The last test also switches the
 * locale of the whole process and has to put it back for whatever runs after it.
 */
#include "catalogue/SarvelParams.h"

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>

using namespace vorn::sarvel;

namespace
{

// One expected catalogue entry, found by its index. A centre of 0 marks an entry with no centre
// value of its own.
struct SpecCase
{
    int index;
    const char* id;
    const char* name;
    const char* unit;
    int kind;
    float min, max, def, centre;
};

// A sample of the 318 entries that includes the first, 0, and the last, 317. Each row is looked up
// by its own index, so the order of the rows does not matter.
const SpecCase specCases[] = {
    { 0, "root", "Root", "Hz", Float, 1, 8000, 110, 220 },
    { 3, "ratio_set", "Ratio Set", "", Choice, 0, 10, 2, 0 },
    { 7, "bend_range", "Bend Range", "st", Int, 0, 24, 2, 0 },
    { 11, "surf_distance", "Distance", "", Float, 0, 1, 0.15f, 0 },
    { 12, "a_on", "A On", "", Bool, 0, 1, 1, 0 },
    { 46, "a_space_send", "A Space Send", "", Float, 0, 1, 0.55f, 0 },
    { 47, "b_on", "B On", "", Bool, 0, 1, 1, 0 },
    { 49, "b_ratio", "B Ratio", "", Int, 1, 16, 5, 0 },
    { 56, "b_split", "B Split", "", Bool, 0, 1, 1, 0 },
    { 44, "a_follow", "A Follows", "", Choice, 0, 5, 1, 0 },
    { 79, "b_follow", "B Follows", "", Choice, 0, 5, 0, 0 },
    { 117, "d_on", "D On", "", Bool, 0, 1, 0, 0 },
    { 152, "e_on", "E On", "", Bool, 0, 1, 0, 0 },
    { 186, "e_space_send", "E Space Send", "", Float, 0, 1, 0.8f, 0 },
    { 221, "f_space_send", "F Space Send", "", Float, 0, 1, 0.7f, 0 },
    { 222, "sub_on", "Sub On", "", Bool, 0, 1, 0, 0 },
    { 228, "echo_mix", "Echo Send", "", Float, 0, 1, 0.18f, 0 },
    { 230, "echo_div", "Echo Time", "", Choice, 0, 15, 11, 0 },
    { 239, "space_decay", "Space Decay", "s", Float, 0.2f, 30, 6, 3 },
    { 244, "air_level", "Air", "", Float, 0, 1, 0.05f, 0 },
    { 256, "mat1_src", "Motion 1 Source", "", Choice, 0, 6, 1, 0 },
    { 257, "mat1_dst", "Motion 1 Target", "", Choice, 0, 31, 2, 0 },
    { 258, "mat1_amt", "Motion 1 Amount", "", Float, -1, 1, 0.08f, 0 },
    { 272, "mat6_dst", "Motion 6 Target", "", Choice, 0, 31, 0, 0 },
    { 278, "out_level", "Volume", "", Float, 0, 1.5f, 0.8f, 0.8f },
    { 279, "hush", "Hush", "", Bool, 0, 1, 0, 0 },
    { 284, "break_bits", "Bits", "", Float, 1, 24, 24, 10 },
    { 285, "break_rate", "Rate", "Hz", Float, 200, 48000, 48000, 6000 },
    { 297, "bowl_body", "Bowl Body", "", Choice, 0, 8, 0, 0 },
    { 311, "bowl_level", "Bowl Level", "", Float, 0, 1, 0.6f, 0 },
    { 312, "a_bowl_send", "A Bowl Send", "", Float, 0, 1, 0.5f, 0 },
    { 316, "e_bowl_send", "E Bowl Send", "", Float, 0, 1, 0.5f, 0 },
    { 317, "f_bowl_send", "F Bowl Send", "", Float, 0, 1, 0.5f, 0 },
};

} // namespace

TEST (Catalogue, DescriptionsMatchTheTable)
{
    for (const auto& c : specCases)
    {
        SCOPED_TRACE (c.id);
        const ParamSpec& s = getParamSpec (c.index);
        EXPECT_EQ (s.id, c.id);
        EXPECT_EQ (s.name, c.name);
        EXPECT_EQ (s.unit, c.unit);
        EXPECT_EQ (s.kind, c.kind);
        EXPECT_FLOAT_EQ (s.min, c.min);
        EXPECT_FLOAT_EQ (s.max, c.max);
        EXPECT_FLOAT_EQ (s.defaultValue, c.def);
        EXPECT_FLOAT_EQ (s.centre, c.centre);
    }
}

TEST (Catalogue, IdsAndNamesAreUniqueAndUnitsCounted)
{
    // A set drops duplicates, so an id or name used twice leaves its set smaller than the 318
    // expected below.
    std::set<juce::String> ids, names;
    std::map<juce::String, int> units;
    for (int i = 0; i < numParams; ++i)
    {
        const ParamSpec& s = getParamSpec (i);
        ids.insert (s.id);
        names.insert (s.name);
        ++units[s.unit];
        if (s.kind == Choice)
        {
            // The value of a Choice is an index into choices, so max has to be one less than their
            // number: 0 to 31 for mat1_dst needs 32 entries.
            EXPECT_EQ (s.min, 0.0f) << s.id;
            EXPECT_EQ ((int) s.max, s.choices.size() - 1) << s.id;
        }
        else
            EXPECT_TRUE (s.choices.isEmpty()) << s.id;
        EXPECT_GE (s.defaultValue, s.min) << s.id;
        EXPECT_LE (s.defaultValue, s.max) << s.id;
    }
    EXPECT_EQ (ids.size(), 318u);
    EXPECT_EQ (names.size(), 318u);
    // The seven counts add up to 318, so a misspelt unit cannot hide: it leaves one of them short.
    EXPECT_EQ (units["Hz"], 27);
    EXPECT_EQ (units["s"], 21);
    EXPECT_EQ (units["ct"], 7);
    EXPECT_EQ (units["dB"], 3);
    EXPECT_EQ (units["ms"], 2);
    EXPECT_EQ (units["st"], 1);
    EXPECT_EQ (units[""], 257);
}

TEST (Catalogue, IndicesAreClampedAndEnumsMatchIds)
{
    // An index outside the table gives the nearest entry, so -1 reads entry 0 and 318 reads entry
    // 317.
    EXPECT_EQ (getParamSpec (-1).id, "root");
    EXPECT_EQ (getParamSpec (318).id, "f_bowl_send");
    // Lines count from 0 and lie 35 entries apart: a_on is 12, so e_on is 12 + 4 x 35 = 152.
    EXPECT_EQ (getParamSpec (lineIndex (4, LineParam::on)).id, "e_on");
    EXPECT_EQ (getParamSpec (lineIndex (4, LineParam::space_send)).id, "e_space_send");
    EXPECT_EQ (getParamSpec (P::c_pulses).defaultValue, 5.0f);
    EXPECT_EQ (getParamSpec (P::d_rate).choices[(int) getParamSpec (P::d_rate).defaultValue], "1/4");
    EXPECT_EQ (getParamSpec (P::mat1_dst).choices[31], "F PITCH");
    EXPECT_EQ (getParamSpec (P::mat1_dst).choices[9], "A CUTOFF");
}

TEST (Catalogue, SkewPutsTheCentreInTheMiddle)
{
    // The skew is the exponent that brings the centre's place in the range to 0.5. For root that
    // place is (220 - 1) / (8000 - 1) = 0.0274, and 0.0274 to the power 0.1926 is 0.5.
    struct Case { int index; float skew; };
    const Case cases[] = { { P::root, 0.1926f }, { P::surf_beat, 0.5f }, { P::a_cutoff, 0.2299f },
                           { P::break_time, 0.1504f }, { P::out_level, 1.1027f }, { P::out_width, 1.0f },
                           { P::fine, 1.0f }, { P::a_level, 1.0f }, { P::bowl_ratio, 1.0f } };
    for (const auto& c : cases)
    {
        const ParamSpec& s = getParamSpec (c.index);
        SCOPED_TRACE (s.id);
        EXPECT_NEAR (getSkew (s), c.skew, 0.0005f);
        // A skew of 1 is a straight line, and such entries need no centre, so the midpoint is
        // compared for skewed ranges only.
        if (c.skew != 1.0f)
        {
            EXPECT_NEAR (fromNormalised (s, 0.5f), s.centre, s.centre * 1.0e-4f);
        }
    }
    // The same formula away from the centre: (109 / 7999) to the power 0.1926 is 0.437.
    EXPECT_NEAR (toNormalised (getParamSpec (P::root), 110.0f), 0.437f, 0.001f);
    EXPECT_FLOAT_EQ (fromNormalised (getParamSpec (P::out_width), 0.25f), 0.5f);
}

TEST (Catalogue, SyncDivisions)
{
    ASSERT_EQ (syncNames.size(), 16);
    EXPECT_EQ (syncNames[5], "1/16D");
    EXPECT_EQ (syncNames[13], "1 BAR");
    // Lengths are in quarter notes, so a dotted sixteenth is 0.25 x 1.5 = 0.375.
    EXPECT_DOUBLE_EQ (syncBeats[5], 0.375);
    EXPECT_DOUBLE_EQ (syncBeats[9], 2.0 / 3.0);
    EXPECT_DOUBLE_EQ (syncBeats[15], 16.0);
}

TEST (Catalogue, ReadingRoundsHalvesToEven)
{
    EXPECT_EQ (readInt (2.5f), 2);
    EXPECT_EQ (readInt (3.5f), 4);
    EXPECT_EQ (readInt (-0.5f), 0);
    // Converting NaN or infinity to int is undefined in C++, so readInt has to catch them first
    // and answer 0.
    EXPECT_EQ (readInt (std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ (readInt (std::numeric_limits<float>::infinity()), 0);
    EXPECT_TRUE (readBool (0.5f));
    EXPECT_FALSE (readBool (0.49f));
}

TEST (RatioSets, ValuesAndTexts)
{
    // Places count from 1, and several sets repeat at a higher pitch. Set 2 has seven steps to the
    // octave: place 8 is 2, and place 64 is 63 / 7 = 9 octaves up, 512. Sets outside 0 to 10 give
    // 1.
    struct Case { int set, place; double ratio; const char* text; };
    const Case cases[] = {
        { 0, 100, 64, "64" },     { 0, 0, 1, "1" },        { 0, -5, 1, "1" },
        { 1, 1, 1, "1" },         { 1, 16, 1.0 / 16, "1/16" },
        { 2, 2, 9.0 / 8, "9/8" }, { 2, 7, 15.0 / 8, "15/8" }, { 2, 8, 2, "2" }, { 2, 9, 9.0 / 4, "9/4" },
        { 2, 64, 512, "512" },    { 3, 10, 2, "2" },        { 3, 11, 16.0 / 7, "16/7" }, { 3, 64, 128, "128" },
        { 4, 14, 3, "3" },        { 4, 2, std::pow (3.0, 1.0 / 13), "1.088" },
        { 5, 1, 0.5, "0.5" },     { 5, 12, 10.1, "10.1" },  { 5, 16, 24, "24.0" }, { 5, 17, 2, "2" },
        { 5, 33, 8, "8" },        { 6, 5, 11.65, "11.7" },
        { 6, 6, 11.65 * std::pow (1.2, 1.6), "15.6" },
        { 7, 2, std::pow (7.8532046 / 4.7300408, 2), "2.757" },
        { 8, 17, 5.203, "5.203" }, { 9, 1, 1, "1" },        { 9, 2, 1.5, "3/2" }, { 9, 64, 155.5, "311/2" },
        { 10, 3, 1.6180339887, "1.618" }, { 10, 11, std::pow (1.6180339887, 5), "11.1" },
        { 11, 5, 1, "1" },        { -1, 5, 1, "1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.set) + " / " + juce::String (c.place));
        // The tolerance grows with the ratio, because a fixed one would be too strict at 512 or
        // too loose at 0.5.
        EXPECT_NEAR (getRatio (c.set, c.place), c.ratio, 1.0e-9 * c.ratio);
        EXPECT_EQ (getRatioText (c.set, c.place), c.text);
    }
}

TEST (RatioSets, DecimalTextIgnoresTheLocale)
{
    // A comma, and the Arabic decimal sign (two bytes in UTF-8) of Pashto.
    int applied = 0;
    for (const char* locale : { "de_DE.UTF-8", "fr_FR.UTF-8", "ps_AF" })
    {
        // A null return means that the locale is not installed, and the current one stays in
        // force.
        if (std::setlocale (LC_NUMERIC, locale) == nullptr)
            continue;
        // Without this count the test would pass on a machine where it had compared nothing.
        ++applied;
        SCOPED_TRACE (locale);
        EXPECT_EQ (getRatioText (7, 2), "2.757");
        EXPECT_EQ (getRatioText (5, 12), "10.1");
        EXPECT_EQ (getRatioText (6, 5), "11.7");
        EXPECT_EQ (getRatioText (5, 1), "0.5");
    }
    // Restored before the skip, which may leave the test. The checks above are EXPECTs, so a
    // failed one still gets here.
    std::setlocale (LC_NUMERIC, "C");
    if (applied == 0)
        VORN_SKIP_OR_FAIL ("no locale with another decimal separator installed");
}
