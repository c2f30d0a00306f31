/*
 * Checks the texts shown for parameters by walking tables of inputs and comparing each result with
 * the exact expected string. Help is looked up by parameter index, while character names, help and
 * values are looked up by a source and a knob number. The tables cover the middle of the ranges as
 * well as both ends, indices out of range, values exactly halfway between two roundings and values
 * that are not finite. The last test changes the numeric locale of the whole process and sets it
 * to "C" again, so tests that run after it see the usual decimal point.
 */
#include "catalogue/SarvelParams.h"
#include "catalogue/SarvelTexts.h"

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

using namespace vorn::sarvel;

namespace
{

// Turning a NaN or an infinity into an integer is undefined in C++, so a formatter that rounds a
// value to pick a table entry has to catch these first.
const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// A juce::String made straight from a char pointer expects ASCII, so expected texts holding √, φ,
// π or ± must be decoded here to compare equal.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

} // namespace

TEST (Texts, HelpByIndex)
{
    struct Case
    {
        int index;
        const char* text;
    };
    // The last three rows lie outside the parameters and get a plain name instead of help:
    // negative indices give the first parameter's name, and 318 gives the last one's. That 318 is
    // past the end follows from the next test, which wants help that differs from the name for
    // every index below numParams.
    const Case cases[] = {
        { 0, "ROOT: the frequency every line is a ratio of, in Hz. 110 Hz is the A below middle C, 55 Hz an octave "
             "under." },
        { 7, "BEND: how far the pitch wheel moves the root, in semitones." },
        { 11, "DISTANCE: how far away you stand. Near is dry and exact; far is less direct, darker and full of the "
              "room." },
        { 12, "LINE A ON / OFF. Off parks it: every setting stays, it fades out without a click." },
        { 45, "LINE A ECHO send." },
        { 57, "LINE B CHARACTER: what it does depends on the SOURCE (hover it on the LINE page)." },
        { 59, "LINE B CHARACTER: what it does depends on the SOURCE (hover it on the LINE page)." },
        { 103, "LINE C CUTOFF: where the filter cuts." },
        { 119, "LINE D PLACE in the ratio set: 1 = the first ratio. Its frequency is ROOT x that ratio (FIELD page)." },
        { 178, "LINE E PLAY: DRONE (always sounds), KEYS (sounds while you hold a key), EUCLID (fires in a ring of "
               "steps), FOLLOW (fires when another line fires)." },
        { 218, "LINE F CHANCE: each hit's chance to fire. Under 100 % the ring breathes." },
        { 221, "LINE F SPACE send." },
        { 222, "SUB ON / OFF." },
        { 230, "ECHO TIME, in the song's tempo." },
        { 234, "PING PONG: repeats left, right, left ..." },
        { 242, "STILL: the room's tail is held forever while the lines change under it. Click again (or ESC) to let "
               "it go." },
        { 248, "MOVE wave: SINE, TRI, RAMP, SQUARE, RANDOM (steps), DRIFT (a slow wander)." },
        { 252, "MOVE wave: SINE, TRI, RAMP, SQUARE, RANDOM (steps), DRIFT (a slow wander)." },
        { 255, "DIVISION: one cycle every ... (with SYNC)." },
        { 256, "MOTION source: MOVE 1 / 2, VELOCITY, MOD WHEEL, PRESSURE, KEY." },
        { 260, "MOTION target: the field, the surface, or a line's LEVEL, CUTOFF, first CHARACTER knob or PITCH." },
        { 273, "MOTION amount: how far, and which way." },
        { 274, "STIR X: what dragging across the pool moves, left to right." },
        { 279, "STOP (HUSH): for playing only from MIDI or the keys. Nothing plays by itself: every DRONE lets go "
               "through its RELEASE and the EUCLID rings wait; each key then plays every line that is ON, held while "
               "the key is (in its pitch by KEYS: ROOT or LATTICE). Click again (DRONE) and they play on their own. "
               "The DAW stopping does the same, playing brings them back; presets, RANDOM and RESET never touch it." },
        { 287, "SLICE: how much STUTTER catches and repeats, 1/64 (a buzz) to 4 bars." },
        { 295, "HIGH CUT: takes away everything over it, 12 dB an octave. 20 kHz = off. Tames fizz, crush and bright "
               "bells." },
        { 302, "RING: how long the bowl rings, from a tick (20 ms) to a minute." },
        { 311, "BOWL LEVEL: how loud the bowl is." },
        { 312, "A BOWL: how hard this line strikes the bowl, and how much of it the bowl hears." },
        { 316, "E BOWL: how hard this line strikes the bowl, and how much of it the bowl hears." },
        { -1, "Root" },
        { -1000, "Root" },
        { 318, "F Bowl Send" },
    };
    for (const auto& c : cases)
    {
        // The comparison below is one source line for the whole table, so the trace is what tells
        // which row failed.
        SCOPED_TRACE (c.index);
        EXPECT_EQ (getHelp (c.index), c.text);
    }
}

TEST (Texts, EveryIndexHasItsOwnHelp)
{
    for (int i = 0; i < numParams; ++i)
    {
        SCOPED_TRACE (i);
        const juce::String text = getHelp (i);
        // Out-of-range indices answer with the bare name, so a text equal to the name here would
        // mean an index in range has no help.
        EXPECT_NE (text, getParamSpec (i).name);
        EXPECT_GT (text.length(), 8);
        if (i >= a_on && i <= f_space_send)
        {
            // Each line owns 35 parameters in a row, so whole-number division of the offset gives
            // its letter. Index 119 is 107 past a_on, which is 12, and 107 / 35 = 3 gives D, as
            // the table above has it. The range ends at f_space_send, 221, where 209 / 35 = 5
            // gives F.
            EXPECT_TRUE (text.startsWith ("LINE " + juce::String::charToString ('A' + (i - a_on) / 35) + " "));
        }
    }
}

TEST (Texts, CharacterNamesAndHelp)
{
    struct Case
    {
        int source, knob;
        const char* name;
        const char* help;
    };
    // Source and knob are each held to their own range: source -2 reads as 0, knob -1 as 0, and
    // source 9 with knob 5 as the last pair, 6 and 2.
    const Case cases[] = {
        { 0, 0, "DRIFT", "DRIFT: the tone wanders a few cents, slowly, like a real oscillator warming up. 0 = exact." },
        { -2, 0, "DRIFT",
          "DRIFT: the tone wanders a few cents, slowly, like a real oscillator warming up. 0 = exact." },
        { 1, 2, "MASK", "MASK: the chance a drop never lands. Rhythms inside the pitch, a pulse that stumbles." },
        { 2, 0, "RATIO",
          "RATIO: the modulator's frequency against the line's (x1, x3/2, x√2, xπ ...). Whole ratios ring, irrational "
          "ones clang." },
        { 3, 2, "FROM ABOVE", "FROM ABOVE: multiply by the line above (B by A, A by F) instead of its own modulator." },
        { 4, 1, "COLOUR", "COLOUR: white noise (bright) to pink (warm) inside the band." },
        { 5, 1, "DETAIL",
          "DETAIL: WHITE / PINK / BROWN: how bright. CRACKLE / VELVET: how dense. BINARY: the register's length (short "
          "= metallic and pitched)." },
        { 6, -1, "DENSITY", "DENSITY: how many grains a second, from a few beads to a swarm." },
        { 9, 5, "SCATTER",
          "SCATTER: how far the grains wander along the ratio set, and across the stereo field. 0 = every grain on the "
          "line's own place." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.source) + " / " + juce::String (c.knob));
        EXPECT_EQ (getCharacterName (c.source, c.knob), c.name);
        EXPECT_EQ (getCharacterHelp (c.source, c.knob), utf8 (c.help));
    }
    // Had the sign's three UTF-8 bytes been taken as separate characters, the search would find
    // nothing and give -1.
    EXPECT_EQ (getCharacterHelp (2, 0).indexOfChar (0x221a), 64); // the square root sign is one character
}

// Unlike the name and help lookups, a source or knob out of range is not moved to the nearest
// valid one here. Source 2 with knob -1 gives a plain percentage, not the ratio that knob 0 would
// show.
TEST (Texts, FormatCharacter)
{
    struct Case
    {
        int source, knob;
        // The kindValue is the setting of knob 0, which matters for source 5 at knob 1: the same
        // 0.0 reads "1 / S", "3 BITS" or "200.0 Hz" depending on it.
        float value, kindValue;
        const char* text;
    };
    // Wide ranges are exponential, so 0.5 lands on the geometric mean of the ends: sqrt (0.1 x
    // 4000) = 20 Hz for the pulse rate, sqrt (0.7 x 400) = 16.7332 for Q and sqrt (0.5 x 200) = 10
    // MS for the grain length. MASK is capped rather than scaled: 1.0 stops at 95 %, while -0.5
    // still reads -50 %. BITS is 3 + round (20 x value), so 0.375 gives 3 + 8 = 11.
    const Case cases[] = {
        // SINE: drift in cents, then percentages.
        { 0, 0, 0.5f, 0, "15.0 ct" },
        { 0, 0, 2.0f, 0, "30.0 ct" },
        { 0, 0, -1.0f, 0, "0.0 ct" },
        { 0, 0, -0.0f, 0, "0.0 ct" }, // a negative zero is a zero
        { 2, 1, -0.0f, 0, "INDEX 0.00" },
        { 0, 1, 0.25f, 0, "25 %" },
        { 0, 2, 0.125f, 0, "12 %" }, // halves go to even
        { 0, 2, 0.375f, 0, "38 %" },
        { 0, 1, 0.625f, 0, "62 %" },
        { 0, 1, 1.5f, 0, "150 %" }, // percentages are not clamped
        { 0, 1, -0.125f, 0, "-12 %" },
        // PULSE: rate, duty, mask.
        { 1, 0, 0.0f, 0, "0.10 Hz" },
        { 1, 0, 0.5f, 0, "20.0 Hz" },
        { 1, 0, 1.0f, 0, "4.00 kHz" },
        { 1, 1, 0.0f, 0, "0.20 %" },
        { 1, 1, 0.5f, 0, "4.47 %" },
        { 1, 1, 0.8f, 0, "28.9 %" },
        { 1, 1, 1.0f, 0, "100.0 %" },
        { 1, 2, 1.0f, 0, "95 % DROPPED" },
        { 1, 2, 0.125f, 0, "12 % DROPPED" },
        { 1, 2, -0.5f, 0, "-50 % DROPPED" },
        // FM and RING: modulator ratio by round(16 c), halves to even.
        { 2, 0, 0.0f, 0, "x1/4" },
        { 2, 0, 0.03125f, 0, "x1/4" },
        { 2, 0, 0.09375f, 0, "x1" },
        { 2, 0, 0.5f, 0, "x5/2" },
        { 2, 0, 1.0f, 0, "x7" },
        { 2, 0, 3.0f, 0, "x7" },
        { 2, 1, 1.0f, 0, "INDEX 8.00" },
        { 2, 1, 0.3f, 0, "INDEX 2.40" },
        { 2, 2, 0.3f, 0, "30 %" },
        { 3, 0, 0.1875f, 0, "x√2" },
        { 3, 0, 0.3125f, 0, "xφ" },
        { 3, 0, 0.6875f, 0, "xπ" },
        { 3, 1, 0.5f, 0, "50 %" },
        { 3, 2, 0.75f, 0, "75 %" },
        // BAND: Q with one decimal below 10, else the general form.
        { 4, 0, 0.0f, 0, "Q 0.7" },
        { 4, 0, 0.5f, 0, "Q 16.7332" },
        { 4, 0, 1.0f, 0, "Q 400" },
        { 4, 0, 0.3f, 0, "Q 4.7" },
        { 4, 1, 0.1f, 0, "10 %" },
        { 4, 2, 0.9f, 0, "90 %" },
        // NOISE: the kind, then DETAIL read by CHARACTER 1's kind.
        { 5, 0, 0.0f, 0, "WHITE" },
        { 5, 0, 0.2f, 0, "PINK" },
        { 5, 0, 0.4f, 0, "BROWN" },
        { 5, 0, 0.5f, 0, "CRACKLE" },
        { 5, 0, 0.7f, 0, "BINARY" },
        { 5, 0, 1.0f, 0, "VELVET" },
        { 5, 1, 1.0f, 0.6f, "5000 / S" },
        { 5, 1, 0.5f, 0.9f, "71 / S" },
        { 5, 1, 0.0f, 1.0f, "1 / S" },
        { 5, 1, 0.0f, 0.7f, "3 BITS" },
        { 5, 1, 0.125f, 0.7f, "5 BITS" },  // round(2.5) = 2
        { 5, 1, 0.375f, 0.7f, "11 BITS" }, // round(7.5) = 8
        { 5, 1, 1.0f, 0.7f, "23 BITS" },
        { 5, 1, 1.0f, 0.0f, "20.00 kHz" },
        { 5, 1, 0.0f, 0.3f, "200.0 Hz" },
        { 5, 1, 0.5f, 2.0f, "71 / S" }, // CHARACTER 1 above 1 reads as VELVET
        { 5, 2, 0.33f, 0, "33 %" },
        // PARTICLE: grains a second, grain length, scatter.
        { 6, 0, 0.0f, 0, "0.2 / S" },
        { 6, 0, 1.0f, 0, "2000 / S" },
        { 6, 0, 0.5f, 0, "20 / S" },
        { 6, 1, 0.0f, 0, "0.5 MS" },
        { 6, 1, 0.5f, 0, "10 MS" },
        { 6, 1, 1.0f, 0, "200 MS" },
        { 6, 2, 1.0f, 0, "± 8 PLACES" },
        { 6, 2, 0.3125f, 0, "± 2 PLACES" }, // round(2.5) = 2
        { 6, 2, 0.4375f, 0, "± 4 PLACES" }, // round(3.5) = 4
        // Other sources and knobs: percentages.
        { 7, 0, 0.25f, 0, "25 %" },
        { -1, 2, 0.25f, 0, "25 %" },
        { 0, 3, 0.25f, 0, "25 %" },
        { 2, -1, 0.25f, 0, "25 %" },
        // A value that is not finite reads as 0 and never picks a table entry.
        { 0, 0, notANumber, 0, "0.0 ct" },
        { 2, 0, notANumber, 0, "x1/4" },
        { 3, 0, inf, 0, "x1/4" },
        { 5, 0, -inf, 0, "WHITE" },
        { 5, 1, 0.5f, notANumber, "2.00 kHz" },
        { 1, 2, notANumber, 0, "0 % DROPPED" },
        { 0, 1, inf, 0, "0 %" },
        { 7, 0, notANumber, 0, "0 %" },
        { 0, 1, 3.0e38f, 0, "9000000000000000 %" },
    };
    for (const auto& c : cases)
    {
        // Many rows share a source and knob, so the value is needed to tell them apart.
        SCOPED_TRACE (juce::String (c.source) + " / " + juce::String (c.knob) + " at " + juce::String (c.value));
        EXPECT_EQ (formatCharacter (c.source, c.knob, c.value, c.kindValue), utf8 (c.text));
    }
}

TEST (Texts, HzText)
{
    struct Case
    {
        double hz;
        const char* text;
    };
    // The form is chosen from the value before it is rounded: two decimals below 10, one below
    // 1000, then kHz with two. That is why 9.999 reads "10.00 Hz" and not "10.0 Hz", and 999.96
    // reads "1000.0 Hz" and not "1.00 kHz".
    const Case cases[] = {
        { 0.1, "0.10 Hz" },       { 9.5, "9.50 Hz" },       { 9.999, "10.00 Hz" },   { 10.0, "10.0 Hz" },
        { 440.0, "440.0 Hz" },    { 999.94, "999.9 Hz" },   { 999.96, "1000.0 Hz" }, { 1000.0, "1.00 kHz" },
        { 12500.0, "12.50 kHz" }, { 20000.0, "20.00 kHz" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        EXPECT_EQ (hzText (c.hz), c.text);
    }
}

TEST (Texts, TablesInOrder)
{
    // The names run three to a source, so entry 20 is source 6, knob 2 (6 x 3 + 2). The ratio
    // names are indexed by the rounded sixteenths: 0.3125 x 16 = 5 gives xφ, as in the
    // FormatCharacter table.
    EXPECT_STREQ (names[0], "DRIFT");
    EXPECT_STREQ (names[20], "SCATTER");
    EXPECT_STREQ (kinds[3], "CRACKLE");
    EXPECT_EQ (utf8 (modRatioNames[5]), utf8 ("xφ"));
    EXPECT_STREQ (modRatioNames[9], "xe");
    EXPECT_STREQ (modRatioNames[16], "x7");
}

TEST (Texts, NumbersIgnoreTheLocale)
{
    // A comma, and the Arabic decimal sign (two bytes in UTF-8) of Pashto.
    int applied = 0;
    for (const char* locale : { "de_DE.UTF-8", "fr_FR.UTF-8", "ps_AF" })
    {
        // A null result means the locale is not installed and the current one still stands, so
        // checking under it would prove nothing.
        if (std::setlocale (LC_NUMERIC, locale) == nullptr)
            continue;
        ++applied;
        SCOPED_TRACE (locale);
        // These three cover the fixed one-decimal, general and fixed two-decimal forms, each of
        // which has a separator that could follow the locale.
        EXPECT_EQ (formatCharacter (0, 0, 0.5f, 0), "15.0 ct");
        EXPECT_EQ (formatCharacter (4, 0, 0.5f, 0), "Q 16.7332");
        EXPECT_EQ (hzText (4000.0), "4.00 kHz");
    }
    // This comes before the check of applied, so the locale is back whatever the macro does with
    // the test.
    std::setlocale (LC_NUMERIC, "C");
    // With no locale applied the loop has compared nothing, and a plain pass would hide that.
    if (applied == 0)
        VORN_SKIP_OR_FAIL ("no locale with another decimal separator installed");
}
