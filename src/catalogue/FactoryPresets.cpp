/*
 * Builds the synth's fixed list of factory presets and turns one of them into a full set of
 * parameter values. A preset is stored only as a name, a category and an ordered list of index and
 * value pairs, so it records what differs from a common starting point. The Builder chains in
 * build() append those pairs, and getFactoryPresets() runs build() once and shares the finished
 * list. getPresetValues() then lays three layers over each other: parameter defaults, eight
 * switches set to off, and the preset's own pairs in the order they were written. That order
 * matters throughout, because drone and struck write opening values which a later ln may replace.
 */
#include "catalogue/FactoryPresets.h"

#include "catalogue/SarvelParams.h"

#include <initializer_list>

namespace vorn::sarvel
{
namespace
{

// Lines A..F, sources and play modes by their choice numbers.
enum Letter : int
{
    // The numbers come from the order of the names, so A is 0 and F is 5, and they go straight
    // into lineIndex as the line number. Moving or inserting a name would send every block after
    // it to another line. In these presets A and B are held lines wherever they are used, never
    // struck ones.
    A,
    // Number 1. It often carries the second voice of a drone, set against A by its own ratio, beat
    // or pan. Nothing ties it to A: a preset that opens only B would leave A switched off, since
    // getPresetValues clears a_on as well.
    B,
    // Number 2, held in some presets and struck in others. The number also turns up as a bare
    // value: The Field Answers, Free Bar, Morning Glass and Skipping Stones write follow as 2 on
    // line D, and in each of them C is the EUCLID line. Those literals do not use this name, so
    // they would not move with it if the letters were renumbered.
    C,
    // Number 3, and the other line that gets followed. Low Rate Bell, Hour, Gong Slow, Heart At
    // Rest and Little Bells strike D from its own ring and write follow as 3 on line E. When a
    // leader is moved to another letter, the follow value of its partner has to be changed by
    // hand.
    D,
    // Number 4. It takes every play mode somewhere in the list: held in Silvering, on its own ring
    // in Quick Bell, by the keys in Struck Field and following D in Hour. No preset has another
    // line following E.
    E,
    // Number 5, the last line. It carries particle in each preset that uses it except Wire, where
    // it holds a second narrow band. Snow is the one preset that strikes it instead of holding it.
    F
};
// These are plain enums and not enum classes, because the tables use them both as int arguments
// and as float values without a cast. A constant such as sine may stand in a braced pair like {
// source, sine }, since the compiler can see that 0 fits a float exactly. The enumerators share
// one scope with the other names of this unnamed namespace, so no two may be spelled alike. The
// offset called source differs from this type only in its capital letter.
enum Source : int
{
    // Source 0. It is still written out for each sine line, because getPresetValues leaves a
    // line's source at its default and clears only the on switch. Leaving the pair out would make
    // the sound depend on whatever that default is.
    sine,
    // Source 1. It is used both ways: held as a running train in Pulse Into Tone, Masked Train,
    // Error Code and Fifty Hertz, and struck from a ring in presets such as Drops and Wire. Only
    // the play mode, sustain and attack pairs tell the two uses apart, so switching from drone to
    // struck changes the character without touching the source.
    pulse,
    // Source 2. Wherever a preset sets char_a on an fm line, the value is a whole number of
    // sixteenths: 0.1875 is 3/16, 0.3125 is 5/16 and 0.4375 is 7/16. These fractions are exact in
    // a float. Nothing in this code rounds to that grid, so a value between two steps would be
    // passed on just as written.
    fm,
    // Source 3, used for held lines in Cracked Mirror and Amalgam. Their char_a values lie on the
    // same grid of sixteenths as those of the fm lines: 0.25 is 4/16, 0.6875 is 11/16 and 0.1875
    // is 3/16.
    ring,
    // Source 4. Its lines are mostly held, and char_a and char_b do much of the shaping: the
    // whistling bands of Wire have char_a at 0.95, while the breathing band of Long Exhale has it
    // at 0.3. Gong Slow and Skipping Stones use it as a follower, where the envelope times matter
    // as well.
    band,
    // Source 5. The kind of noise goes with char_a, not with a source of its own. Presets
    // described as white use 0.05, pink ones 0.2 or 0.25, brown ones 0.4, crackle 0.55 or 0.6, bit
    // noise 0.75 and velvet 0.9. A small change to char_a on a noise line can therefore swap its
    // whole character, so compare it with these values before changing it.
    noise,
    // Source 6, the last one. The presets put it on lines E and F only. Glass Beads uses both at
    // once, with different octave and char values, to get two layers of grains.
    particle
};
// These numbers become the play value of a line, so their order has to match the order of that
// parameter's choices. drone fixes the mode itself, while struck takes it as an argument, because
// keys, ring and follower lines share the same opening values and differ in this number alone.
enum PlayMode : int
{
    // Mode 0. It is paired with sustain 1, because a held line with sustain 0 would fade out after
    // its decay. Attack is left to the preset, which is how Long Glaze gets fades of 12 and 16
    // seconds on two lines opened in the same way.
    playDrone,
    // Mode 1, used by Struck Field on line E and by Root Under The Hand on line D. Both open with
    // struck, which writes sustain 0, and then raise it to 0.4 and 0.8 so that the voice goes on
    // sounding while a key is held. Without that second sustain pair the note would die away under
    // the finger.
    playKeys,
    // Mode 2. The ring is described by rate, steps, pulses and rotate, and a preset may leave out
    // some of them: Dropout sets only pulses and prob on line C, so its steps and rate stay at
    // their defaults. Where a preset gives both numbers, pulses is never larger than steps, as in
    // 7 of 16, 4 of 11 or 1 of 1. Nothing here checks that, so a new ring has to keep to it by
    // itself.
    playEuclid,
    // Mode 3. Such a line needs two more settings to make sense: follow names the leader by its
    // Letter number, and rotate sets how many steps later it answers. In Free Bar, D has follow 2,
    // rotate 3 and rate 4, so it answers C three sixteenths later. With rotate 0, as in Hour, it
    // sounds together with its leader.
    playFollow
};

// One (offset, value) pair of a line block.
struct LinePair
{
    // Position inside a line's own block, such as level or ratio, and the same number for all six
    // lines. It is not a parameter index: given to v directly it would address some other
    // parameter, so it has to pass through lineIndex with a line number first. The meaning of a
    // setting can hang on a global one. A ratio is a step of the chosen ratio_set, so 5 is the
    // fifth in Cold Pair, while 9 is 7/4 in Septimal Dusk, which selects set 3.
    int offset;
    // Written in the parameter's own units, not scaled to a range of 0 to 1: a switch is 0 or 1, a
    // choice is its number, and hz or cutoff may be 440 or 2000. Some values were worked out from
    // others. A BREAK loop tuned to the root lasts 1000 / root milliseconds: 1000 / 146.8 gives
    // 6.81 in Howl In The Bowl, and 1000 / 196 gives 5.1 in Wire. Feedback Wire uses half a
    // period, 500 / 220 = 2.27. Changing the root means working these out again.
    float value;
};

// Writes one preset. Every line a preset uses is opened the same way (ON, SOURCE, PLAY with SUSTAIN, and
// ATTACK 0 for a struck line) before its own settings; global sections are written pair by pair.
class Builder
{
public:
    // Both arguments have the same type, so swapping name and category compiles without a warning.
    // The pair list starts empty, and that is a complete preset already: getPresetValues fills in
    // everything the chain does not mention.
    Builder (const char* name, const char* category)
    {
        // The text goes through fromUTF8 because "Moiré" holds a character outside ASCII, and the
        // plain juce::String constructor for a char pointer expects ASCII. The é takes two bytes
        // in UTF-8 and must come out as one character. Saving this source in another encoding
        // would spoil that name. A null pointer becomes an empty String and is never read.
        preset.name = name != nullptr ? juce::String::fromUTF8 (name) : juce::String();
        // The category is more than a label. getPresetValues compares it with "INIT" and skips the
        // silencing step on a match, so giving that category to another preset would leave its
        // unused lines at their default switches. Any other spelling makes no difference to the
        // sound, but presets meant to stand together need exactly the same text.
        preset.category = category != nullptr ? juce::String::fromUTF8 (category) : juce::String();
    }

    // Takes a full parameter index, for global settings and also for per-line ones that have a
    // full name, such as a_bowl_send. Settings which depend on a switch need that switch too, as
    // switches other than the eight silenced ones keep their defaults. Presets that give
    // move2_rate also write move2_sync 0, and Stuck Sample writes move1_sync 1 along with
    // move1_div. Rates are in cycles per second, so move1_rate 0.1 is one swing in ten seconds.
    // Breath Band and Six Breaths give air_breath the same 0.1 to keep AIR in step.
    Builder& v (int index, float value)
    {
        // Appends without looking for an earlier pair with the same index, so one preset may hold
        // several values for a parameter, and their order decides which one counts. The index is
        // not checked here either. getPresetValues does that when the preset is expanded, and a
        // bad index shows up only as a setting that has no effect.
        preset.values.emplace_back (index, value);
        // Returning the object itself lets a whole preset be written as one expression on a
        // temporary Builder. The reference is good only until the end of that expression, which is
        // long enough because add copies the preset out before then. Storing the result of a chain
        // in a reference would leave it dangling.
        return *this;
    }

    // Writes settings for one line but does not switch it on. Unless drone or struck came before
    // it, the list itself needs an { on, 1 } pair, or the line stays silent in any preset outside
    // the INIT category. A fixed pitch needs two pairs as well: lock 1 and hz, as in Fan In The
    // Room with 120, where the line is to hum at that pitch whatever the root is.
    Builder& ln (int line, std::initializer_list<LinePair> pairs)
    {
        // Pairs are added in the order they stand in the braces, so the rule for repeated indices
        // holds inside one block too: line D of Gong Slow lists attack 0 and then attack 0.02, and
        // ends up with 0.02. The values are copied out during this loop, so it does no harm that
        // the braced list is gone once the full expression ends. An empty list adds nothing.
        for (const auto& p : pairs)
            v (lineIndex (line, p.offset), p.value);
        // Hands back the same object as v does, so line blocks and global pairs can be mixed in
        // any order. Moving a global pair before or after a line block makes no difference unless
        // both write the same index.
        return *this;
    }

    // A line held for as long as it is on: SUSTAIN 1.
    Builder& drone (int line, int src)
    {
        // The cast is needed because src is known only at run time, and C++ does not allow an int
        // variable to narrow to float inside braces. The constants 1 and playDrone need none.
        // drone (B, band) adds on 1, source 4, play 0 and sustain 1 for line B. These are ordinary
        // pairs, so this call has to come before the ln that refines the line: in the other order
        // it would overwrite a sustain or play value given there.
        return ln (line, { { on, 1 }, { source, (float) src }, { play, playDrone }, { sustain, 1 } });
    }

    // A line struck by the keys, its EUCLID ring or its leader: it starts at once and dies away.
    Builder& struck (int line, int src, int mode)
    {
        // Five pairs this time: struck (D, band, playFollow) adds on 1, source 4, play 3, sustain
        // 0 and attack 0. Decay and release are not written, so a preset that leaves them out gets
        // the defaults. The zeros are only a start. Snow opens F this way and then sets attack 0.8
        // and sustain 0.7, which turns the strike into a gust; had its ln come first, these two
        // zeros would have undone it.
        return ln (line, { { on, 1 }, { source, (float) src }, { play, (float) mode }, { sustain, 0 }, { attack, 0 } });
    }

    // The result of the chain, read directly by add inside build(). It is complete after each
    // call, so there is no closing step to forget: a Builder with no calls after the constructor
    // is a valid preset too, and INIT is made that way.
    FactoryPreset preset;
};

// Makes the whole list in the order in which it will be seen, grouped by category. That position
// is the only number a preset has here: INIT is 0 and Still Surface is 1, and inserting an entry
// shifts all those after it. Each entry states only what it changes. To have a parameter at 0, a
// preset must write the 0 itself unless it is one of the eight switches that getPresetValues
// clears. Test Tone therefore spells out space_on, eq_on, mat1_amt and many more.
std::vector<FactoryPreset> build()
{
    // A local vector that is filled here and then handed over, so nobody can see the list half
    // built. Once getFactoryPresets has stored it as const, its elements stay where they are and
    // references to them stay good.
    std::vector<FactoryPreset> list;
    // The number equals the count of add calls below: INIT and 92 sounding presets. With the space
    // taken in advance the vector never has to grow and move the strings and pair lists it already
    // holds. It is a saving and not a limit: a 94th preset would still be stored, at the price of
    // one reallocation, so raise the number when adding entries.
    list.reserve (93);
    // The argument is a const reference so that it accepts both forms in use: the bare temporary
    // of INIT and the Builder& that a chain of v and ln calls returns. The preset is copied into
    // the list, which frees it from the temporary Builder that dies at the end of the statement.
    // The lambda holds list by reference, so it must not outlive this function.
    const auto add = [&list] (const Builder& b) { list.push_back (b.preset); };

    // The category text is what makes this entry special. It has no pairs, and getPresetValues
    // leaves the line, SUB and ECHO switches alone for "INIT", so the result is exactly the
    // parameter defaults. A new default in the parameter table changes this preset at once. Under
    // another category name it would come out with all six lines off.
    add (Builder ("INIT", "INIT"));

    //==========================================================================================
    // Two beating sine drones in a long SPACE.
    add (Builder ("Still Surface", "SINE")
             .v (root, 220)
             .v (surf_distance, 0.3f)
             .v (space_mix, 0.35f)
             .v (space_decay, 9)
             .ln (A, { { on, 1 },
                       { source, sine },
                       { play, playDrone },
                       { sustain, 1 },
                       { twin, 1 },
                       { beat, 0.12f },
                       { level, 0.55f } })
             .ln (B, { { on, 1 },
                       { source, sine },
                       { play, playDrone },
                       { sustain, 1 },
                       { ratio, 3 },
                       { twin, 1 },
                       { beat, 0.21f },
                       { level, 0.35f },
                       { pan, 0.3f } }));

    // Two harmonic drones under a cloud of sine grains scattered over the first ten harmonics.
    add (Builder ("Ten Thousand", "SINE")
             .v (ratio_set, 0)
             .v (root, 110)
             .v (space_type, 5)
             .v (space_mix, 0.4f)
             .v (space_decay, 12)
             .drone (A, sine)
             .ln (A, { { ratio, 2 }, { beat, 0.15f }, { level, 0.18f }, { attack, 4 } })
             .drone (B, sine)
             .ln (B, { { ratio, 3 }, { beat, 0.25f }, { level, 0.12f }, { pan, 0.4f } })
             .drone (F, particle)
             .ln (F, { { ratio, 4 },
                       { octave, 1 },
                       { char_a, 0.8f },
                       { char_b, 0.35f },
                       { char_c, 0.8f },
                       { level, 0.8f },
                       { space_send, 0.9f },
                       { attack, 3 } })
             .v (surf_distance, 0.25f)
             .v (mat1_amt, 0.15f));

    // A plain fifth of untwinned sines, wide apart, on a bright PLATE.
    add (Builder ("Cold Pair", "SINE")
             .v (root, 330)
             .v (space_type, 2)
             .v (space_mix, 0.3f)
             .v (out_tilt, 0.2f)
             .drone (A, sine)
             .ln (A, { { twin, 0 }, { level, 0.4f }, { pan, -0.5f }, { char_a, 0.1f } })
             .drone (B, sine)
             .ln (B, { { ratio, 5 }, { twin, 0 }, { level, 0.3f }, { pan, 0.5f } })
             .v (mat1_amt, 0)
             .v (surf_distance, 0.35f));

    // Five harmonic sines fading in one after another into SHIMMER, their beats swaying.
    add (Builder ("Silvering", "SINE")
             .v (ratio_set, 0)
             .v (root, 130.8f)
             .v (space_type, 4)
             .v (space_mix, 0.4f)
             .v (space_decay, 14)
             .v (space_size, 0.85f)
             .drone (A, sine)
             .ln (A, { { beat, 0.2f }, { level, 0.35f }, { attack, 5 } })
             .drone (B, sine)
             .ln (B, { { ratio, 3 }, { beat, 0.35f }, { level, 0.25f }, { attack, 7 }, { pan, -0.3f } })
             .drone (C, sine)
             .ln (C, { { ratio, 5 },
                       { octave, 1 },
                       { twin, 1 },
                       { beat, 0.5f },
                       { level, 0.18f },
                       { attack, 9 },
                       { pan, 0.45f },
                       { echo_send, 0.1f } })
             .drone (E, sine)
             .ln (E, { { ratio, 8 },
                       { octave, 1 },
                       { beat, 0.8f },
                       { level, 0.12f },
                       { attack, 12 },
                       { space_send, 0.95f } })
             .v (move2_sync, 0)
             .v (move2_rate, 0.07f)
             .v (mat2_src, 2)
             .v (mat2_dst, 3)
             .v (mat2_amt, 0.4f)
             .v (surf_beat, 1.2f)
             .v (out_tilt, 0.15f));

    // Warm sines stepping down the undertone series from G, with SUB beneath.
    add (Builder ("Undertone Ritual", "SINE")
             .v (ratio_set, 1)
             .v (root, 392)
             .v (space_mix, 0.4f)
             .v (space_decay, 10)
             .drone (A, sine)
             .ln (A, { { ratio, 2 }, { beat, 0.1f }, { level, 0.4f }, { char_b, 0.4f } })
             .drone (B, sine)
             .ln (B, { { ratio, 3 }, { beat, 0.15f }, { level, 0.35f }, { char_b, 0.3f } })
             .drone (D, sine)
             .ln (D, { { ratio, 5 }, { octave, 0 }, { level, 0.3f } })
             .v (sub_on, 1)
             .v (sub_level, 0.25f));

    // A steady 440 Hz sine in mono with a 1 kHz pip every two seconds; nothing moves, nothing colours it.
    add (Builder ("Test Tone", "SINE")
             .v (surf_distance, 0)
             .v (mat1_amt, 0)
             .v (space_on, 0)
             .v (eq_on, 0)
             .v (spread, 0)
             .v (out_width, 0)
             .v (keys_mode, 3)
             .v (surf_density, 0)
             .v (out_tilt, 0)
             .v (fine, 0)
             .v (surf_tarnish, 0)
             .drone (A, sine)
             .ln (A, { { lock, 1 },
                       { hz, 440 },
                       { twin, 0 },
                       { char_b, 0 },
                       { level, 0.35f },
                       { pan, 0 },
                       { attack, 0.05f },
                       { release, 0.05f },
                       { echo_send, 0 },
                       { space_send, 0 },
                       { detune, 0 } })
             .struck (C, sine, playEuclid)
             .ln (C, { { lock, 1 },
                       { hz, 1000 },
                       { char_a, 0 },
                       { char_b, 0 },
                       { level, 0.3f },
                       { pan, 0 },
                       { decay, 0.25f },
                       { release, 0.02f },
                       { rate, 10 },
                       { steps, 4 },
                       { pulses, 1 },
                       { echo_send, 0 },
                       { space_send, 0 } }));

    //==========================================================================================
    // Binaural: each ear hears its own sine, 6 Hz and 4 Hz apart, almost dry.
    add (Builder ("Inside The Head", "INTERFERENCE")
             .v (root, 200)
             .v (space_mix, 0.12f)
             .v (surf_distance, 0)
             .drone (A, sine)
             .ln (A, { { twin, 1 }, { split, 1 }, { beat, 6 }, { level, 0.5f }, { pan, 0 } })
             .drone (B, sine)
             .ln (B, { { ratio, 1 }, { octave, -1 }, { beat, 4 }, { level, 0.35f }, { pan, 0 } }));

    // Four sines in two close pairs of harmonics, their beat rates drifting against each other.
    add (Builder ("Moiré", "INTERFERENCE")
             .v (ratio_set, 0)
             .v (root, 98)
             .v (space_mix, 0.3f)
             .drone (A, sine)
             .ln (A, { { ratio, 4 }, { beat, 0.7f }, { level, 0.3f }, { pan, -0.6f } })
             .drone (B, sine)
             .ln (B, { { ratio, 4 }, { detune, 7 }, { beat, 1.1f }, { level, 0.3f }, { pan, 0.6f }, { split, 0 } })
             .drone (C, sine)
             .ln (C, { { ratio, 6 },
                       { octave, 0 },
                       { detune, -5 },
                       { twin, 1 },
                       { beat, 0.45f },
                       { level, 0.2f },
                       { pan, 0 } })
             .drone (D, sine)
             .ln (D, { { ratio, 6 }, { octave, 0 }, { detune, 4 }, { level, 0.18f } })
             .v (move2_sync, 0)
             .v (move2_rate, 0.03f)
             .v (mat2_src, 2)
             .v (mat2_dst, 3)
             .v (mat2_amt, 0.6f));

    // Two plain sines gliding through each other: one pitch rises while the other falls.
    add (Builder ("Slow Cross", "INTERFERENCE")
             .v (root, 165)
             .v (space_mix, 0.35f)
             .v (space_decay, 8)
             .drone (A, sine)
             .ln (A, { { twin, 0 }, { level, 0.4f }, { pan, -0.4f } })
             .drone (B, sine)
             .ln (B, { { ratio, 1 }, { twin, 0 }, { level, 0.4f }, { pan, 0.4f } })
             .v (move1_wave, 0)
             .v (move1_rate, 0.02f)
             .v (mat1_dst, 11)
             .v (mat1_amt, 0.08f)
             .v (mat2_src, 1)
             .v (mat2_dst, 15)
             .v (mat2_amt, -0.08f));

    // Two lines an octave apart, each beating with its twin at its own rate.
    add (Builder ("Two Ripples", "INTERFERENCE")
             .v (root, 147)
             .v (space_mix, 0.3f)
             .drone (A, sine)
             .ln (A, { { beat, 0.8f }, { level, 0.45f }, { char_b, 0 } })
             .drone (B, sine)
             .ln (B, { { ratio, 8 }, { beat, 1.3f }, { level, 0.3f }, { split, 0 } })
             .v (surf_distance, 0.1f));

    // Three harmonics beating at 2, 3 and 5 Hz while a slow ramp speeds every beat up and lets it go.
    add (Builder ("Beat Frequency", "INTERFERENCE")
             .v (ratio_set, 0)
             .v (root, 220)
             .v (space_mix, 0.2f)
             .drone (A, sine)
             .ln (A, { { twin, 1 }, { beat, 2 }, { split, 0 }, { level, 0.4f }, { char_b, 0 } })
             .drone (B, sine)
             .ln (B, { { ratio, 2 }, { beat, 3 }, { split, 0 }, { level, 0.3f } })
             .drone (C, sine)
             .ln (C, { { ratio, 3 }, { octave, 0 }, { twin, 1 }, { beat, 5 }, { level, 0.2f } })
             .v (move1_wave, 2)
             .v (move1_rate, 0.05f)
             .v (mat1_dst, 3)
             .v (mat1_amt, 0.5f));

    //==========================================================================================
    // A quiet drone under two EUCLID pulse lines with ECHO.
    add (Builder ("Drops", "CLICK")
             .v (root, 220)
             .v (echo_on, 1)
             .v (echo_mix, 0.25f)
             .ln (A, { { on, 1 }, { source, sine }, { play, playDrone }, { sustain, 1 }, { level, 0.22f } })
             .ln (C, { { on, 1 },
                       { source, pulse },
                       { play, playEuclid },
                       { sustain, 0 },
                       { attack, 0 },
                       { ratio, 8 },
                       { octave, 2 },
                       { pulses, 7 },
                       { steps, 16 },
                       { rate, 4 },
                       { decay, 0.14f },
                       { level, 0.4f } })
             .ln (D, { { on, 1 },
                       { source, pulse },
                       { play, playEuclid },
                       { sustain, 0 },
                       { attack, 0 },
                       { ratio, 12 },
                       { octave, 1 },
                       { char_a, 0.217294f },
                       { char_b, 0.2f },
                       { decay, 0.08f },
                       { steps, 12 },
                       { pulses, 5 },
                       { rate, 4 },
                       { level, 0.3f },
                       { pan, 0.5f } }));

    // Drops whose rate swings from single clicks up into a buzzing tone and back, into a BUCKET echo.
    add (Builder ("Pulse Into Tone", "CLICK")
             .drone (A, pulse)
             .ln (A, { { char_a, 0.55f }, { char_b, 0.6f }, { level, 0.45f }, { octave, 1 }, { echo_send, 0.3f } })
             .v (move1_wave, 1)
             .v (move1_rate, 0.03f)
             .v (mat1_dst, 10)
             .v (mat1_amt, 0.7f)
             .v (root, 220)
             .v (space_mix, 0.3f)
             .v (echo_on, 1)
             .v (echo_mix, 0.2f)
             .v (echo_type, 2));

    // A steady train of drops with most of them masked away at random.
    add (Builder ("Masked Train", "CLICK")
             .drone (A, pulse)
             .ln (A, { { char_a, 0.55f },
                       { char_b, 0.3f },
                       { char_c, 0.45f },
                       { octave, 2 },
                       { level, 0.8f },
                       { echo_send, 0.3f } })
             .v (root, 220)
             .v (space_mix, 0.3f)
             .v (echo_on, 1)
             .v (echo_mix, 0.2f)
             .v (echo_div, 6));

    // Three EUCLID rings over the same sixteen steps: five, three and seven points.
    add (Builder ("Sixteen Points", "CLICK")
             .v (root, 220)
             .v (echo_on, 1)
             .v (echo_mix, 0.15f)
             .v (echo_div, 7)
             .drone (A, sine)
             .ln (A, { { level, 0.15f }, { twin, 0 } })
             .struck (C, pulse, playEuclid)
             .ln (C, { { ratio, 8 },
                       { octave, 1 },
                       { steps, 16 },
                       { pulses, 5 },
                       { decay, 0.12f },
                       { level, 0.35f },
                       { pan, -0.5f } })
             .struck (D, sine, playEuclid)
             .ln (D, { { ratio, 5 },
                       { octave, 1 },
                       { rate, 4 },
                       { steps, 16 },
                       { pulses, 3 },
                       { rotate, 2 },
                       { decay, 0.3f },
                       { level, 0.3f },
                       { pan, 0.5f } })
             .struck (E, fm, playEuclid)
             .ln (E, { { ratio, 12 }, { pulses, 7 }, { release, 0.25f } }));

    // Tiny clicks: two-sample drops at 1/32, a dust of short grains and a sine's click alone.
    add (Builder ("Micro Click", "CLICK")
             .v (root, 440)
             .v (space_type, 1)
             .v (space_mix, 0.2f)
             .v (space_size, 0.3f)
             .v (echo_on, 1)
             .v (echo_mix, 0.12f)
             .struck (C, pulse, playEuclid)
             .ln (C, { { ratio, 16 },
                       { octave, 2 },
                       { char_b, 0 },
                       { rate, 2 },
                       { steps, 16 },
                       { pulses, 9 },
                       { prob, 0.7f },
                       { decay, 0.01f },
                       { level, 0.45f } })
             .drone (F, particle)
             .ln (F, { { octave, 2 }, { char_a, 0.5f }, { char_b, 0 }, { char_c, 0.5f }, { level, 0.35f } })
             .struck (D, sine, playEuclid)
             .ln (D, { { char_c, 1 },
                       { decay, 0.003f },
                       { release, 0.003f },
                       { rate, 7 },
                       { steps, 5 },
                       { pulses, 2 },
                       { level, 0.4f } }));

    //==========================================================================================
    // Short shift registers clocked at pitch: a looping bit pattern below, a tone of bits above.
    add (Builder ("Shift Register", "GLITCH")
             .v (root, 110)
             .v (echo_on, 1)
             .v (echo_type, 1)
             .v (echo_mix, 0.2f)
             .v (echo_div, 4)
             .v (echo_feedback, 0.3f)
             .v (space_mix, 0.15f)
             .drone (A, noise)
             .ln (A, { { char_a, 0.75f }, { char_b, 0.2f }, { octave, -1 }, { char_c, 0.3f }, { level, 0.25f } })
             .struck (C, noise, playEuclid)
             .ln (C, { { char_a, 0.75f },
                       { char_b, 0 },
                       { ratio, 8 },
                       { octave, 2 },
                       { steps, 16 },
                       { pulses, 6 },
                       { decay, 0.08f },
                       { level, 0.35f },
                       { pan, 0.4f } })
             .v (break_on, 1)
             .v (break_bits, 6)
             .v (break_rate, 12000)
             .v (break_mix, 0.6f));

    // A rain of prime-ratio grains and ticks crushed to four bits at a low sample rate.
    add (Builder ("Bit Rain", "GLITCH")
             .v (root, 220)
             .v (ratio_set, 9)
             .v (break_on, 1)
             .v (break_bits, 4)
             .v (break_rate, 5000)
             .v (break_mix, 0.8f)
             .v (space_mix, 0.25f)
             .v (echo_on, 1)
             .v (echo_mix, 0.15f)
             .v (echo_type, 1)
             .drone (F, particle)
             .ln (F, { { octave, 2 },
                       { char_a, 0.55f },
                       { char_b, 0.2f },
                       { char_c, 0.9f },
                       { level, 0.7f },
                       { space_send, 0.4f } })
             .struck (C, pulse, playEuclid)
             .ln (C, { { ratio, 12 },
                       { octave, 2 },
                       { rate, 2 },
                       { steps, 16 },
                       { pulses, 5 },
                       { prob, 0.6f },
                       { decay, 0.05f },
                       { level, 0.3f },
                       { pan, -0.5f } })
             .drone (A, sine)
             .ln (A, { { octave, -1 }, { twin, 0 }, { level, 0.07f }, { char_b, 0.6f } })
             .v (break_fold, 0.15f)
             .v (out_width, 1.3f));

    // Machine beeps and bit noise in triplets, repeated by a DIGITAL echo and stuttered now and then.
    add (Builder ("Error Code", "GLITCH")
             .v (root, 440)
             .v (ratio_set, 0)
             .v (echo_on, 1)
             .v (echo_type, 1)
             .v (echo_div, 3)
             .v (echo_mix, 0.2f)
             .v (echo_feedback, 0.45f)
             .v (break_on, 1)
             .v (break_stutter, 0.35f)
             .v (break_slice, 2)
             .v (break_bits, 10)
             .v (space_mix, 0.12f)
             .struck (C, sine, playEuclid)
             .ln (C, { { ratio, 2 },
                       { octave, 1 },
                       { twin, 0 },
                       { rate, 4 },
                       { steps, 16 },
                       { pulses, 7 },
                       { decay, 0.08f },
                       { release, 0.02f },
                       { curve, 1 },
                       { level, 0.3f },
                       { pan, -0.3f } })
             .struck (D, noise, playEuclid)
             .ln (D, { { char_a, 0.75f },
                       { char_b, 0.35f },
                       { ratio, 3 },
                       { octave, 1 },
                       { rate, 3 },
                       { steps, 12 },
                       { pulses, 5 },
                       { decay, 0.1f },
                       { release, 0.05f },
                       { level, 0.25f },
                       { pan, 0.4f } })
             .drone (A, pulse)
             .ln (A, { { char_a, 0.6f }, { char_b, 0.9f }, { octave, -1 }, { level, 0.12f } }));

    // A drone whose lines drop out at random on every eighth, under chancy pulses and a stutter.
    add (Builder ("Dropout", "GLITCH")
             .v (root, 130)
             .v (echo_on, 1)
             .v (echo_mix, 0.15f)
             .v (space_mix, 0.25f)
             .drone (A, fm)
             .ln (A, { { char_a, 0.125f }, { char_b, 0.2f }, { level, 0.4f }, { beat, 0.2f } })
             .drone (B, sine)
             .ln (B, { { ratio, 5 }, { level, 0.3f }, { char_b, 0.3f } })
             .v (move2_wave, 4)
             .v (move2_div, 7)
             .v (mat2_src, 2)
             .v (mat2_dst, 8)
             .v (mat2_amt, -1)
             .v (mat3_src, 2)
             .v (mat3_dst, 12)
             .v (mat3_amt, 1)
             .struck (C, pulse, playEuclid)
             .ln (C, { { prob, 0.5f }, { pulses, 9 }, { decay, 0.06f }, { level, 0.3f } })
             .v (break_on, 1)
             .v (break_stutter, 0.3f)
             .v (break_slice, 7)
             .v (break_rate, 16000)
             .v (break_bits, 12)
             .v (mat1_amt, 0));

    // Two ring-modulated drones mirrored left and right, played back by a REVERSE echo, glass hits between.
    add (Builder ("Cracked Mirror", "GLITCH")
             .v (root, 175)
             .v (echo_on, 1)
             .v (echo_type, 3)
             .v (echo_mix, 0.3f)
             .v (echo_div, 12)
             .v (echo_feedback, 0.5f)
             .v (space_type, 2)
             .v (space_mix, 0.3f)
             .drone (A, ring)
             .ln (A, { { char_a, 0.25f },
                       { char_b, 0.8f },
                       { char_c, 0.2f },
                       { level, 0.35f },
                       { pan, -0.6f },
                       { echo_send, 0.4f } })
             .drone (B, ring)
             .ln (B, { { char_a, 0.6875f }, { char_b, 0.9f }, { level, 0.3f }, { pan, 0.6f }, { echo_send, 0.4f } })
             .struck (C, sine, playEuclid)
             .ln (C,
                  { { ratio, 13 }, { octave, 1 }, { decay, 0.5f }, { release, 0.6f }, { pulses, 3 }, { level, 0.25f } })
             .v (out_width, 1.6f));

    // A sweeping FM drone caught in tiny loops: BREAK repeats a 1/32 triplet slice on most beats.
    add (Builder ("Micro Loop", "GLITCH")
             .v (break_on, 1)
             .v (break_stutter, 0.9f)
             .v (break_slice, 1)
             .drone (A, fm)
             .ln (A, { { char_a, 0.4375f }, { char_b, 0.5f }, { level, 0.4f } })
             .v (mat2_src, 2)
             .v (mat2_dst, 10)
             .v (mat2_amt, 0.6f)
             .struck (C, pulse, playEuclid)
             .ln (C, { { ratio, 12 }, { pulses, 7 }, { level, 0.3f }, { decay, 0.08f } })
             .v (root, 165)
             .v (space_mix, 0.2f)
             .v (echo_on, 1)
             .v (echo_type, 1)
             .v (echo_mix, 0.15f));

    // BREAK holds a quarter-note slice on every beat while the root jumps about underneath.
    add (Builder ("Stuck Sample", "GLITCH")
             .v (root, 196)
             .v (break_on, 1)
             .v (break_stutter, 1)
             .v (break_slice, 10)
             .v (break_rate, 9000)
             .v (break_bits, 9)
             .v (break_mix, 0.85f)
             .drone (A, sine)
             .ln (A, { { char_a, 0.5f }, { char_b, 0.5f }, { level, 0.4f } })
             .drone (B, band)
             .ln (B, { { ratio, 8 }, { char_a, 0.6f }, { char_b, 0.5f }, { level, 0.35f }, { pan, 0.4f } })
             .v (move1_wave, 4)
             .v (move1_sync, 1)
             .v (move1_div, 12)
             .v (mat1_dst, 1)
             .v (mat1_amt, 0.25f)
             .struck (C, pulse, playEuclid)
             .ln (C, { { pulses, 3 }, { decay, 0.1f }, { level, 0.3f }, { octave, 1 } }));

    //==========================================================================================
    // Worn tape: a gritty FM drone and a dark warm sine into a wobbling TAPE echo, TARNISH up.
    add (Builder ("Oxide", "DIRT")
             .v (root, 98)
             .v (surf_tarnish, 0.6f)
             .v (echo_on, 1)
             .v (echo_type, 0)
             .v (echo_mix, 0.3f)
             .v (echo_wow, 0.5f)
             .v (echo_feedback, 0.55f)
             .v (echo_tone, 0.3f)
             .drone (A, fm)
             .ln (A, { { char_a, 0.25f }, { char_b, 0.35f }, { char_c, 0.4f }, { level, 0.4f }, { echo_send, 0.5f } })
             .drone (B, sine)
             .ln (B, { { ratio, 8 },
                       { char_b, 1 },
                       { level, 0.3f },
                       { filter, 2 },
                       { cutoff, 1200 },
                       { echo_send, 0.4f } }));

    // Narrow noise sung into the BOWL while a BREAK feedback loop tuned to the root howls with it.
    add (Builder ("Howl In The Bowl", "DIRT")
             .v (root, 146.8f)
             .v (bowl_on, 1)
             .v (bowl_body, 1)
             .v (bowl_sing, 0.9f)
             .v (bowl_damp, 6)
             .v (break_on, 1)
             .v (break_feedback, 1.05f)
             .v (break_time, 6.81f)
             .v (break_mix, 0.5f)
             .drone (A, band)
             .ln (A, { { char_a, 0.5f }, { char_b, 0.7f }, { level, 0.3f } })
             .v (a_bowl_send, 1)
             .drone (B, sine)
             .ln (B, { { ratio, 8 }, { level, 0.2f }, { beat, 0.7f } })
             .v (surf_tarnish, 0.4f)
             .v (space_mix, 0.35f)
             .v (bowl_bow, 0.4f)
             .v (b_bowl_send, 0.8f));

    // FM bells on the BELL set, answered a beat later, through a 3.2 kHz sample rate and seven bits.
    add (Builder ("Low Rate Bell", "DIRT")
             .v (ratio_set, 5)
             .v (root, 220)
             .v (break_on, 1)
             .v (break_rate, 3200)
             .v (break_bits, 7)
             .v (space_mix, 0.35f)
             .v (space_decay, 8)
             .struck (D, fm, playEuclid)
             .ln (D, { { char_a, 0.3125f },
                       { char_b, 0.45f },
                       { decay, 4 },
                       { release, 4 },
                       { rate, 13 },
                       { steps, 4 },
                       { pulses, 3 },
                       { level, 0.45f },
                       { ratio, 2 } })
             .struck (E, sine, playFollow)
             .ln (E, { { ratio, 5 },
                       { octave, 1 },
                       { follow, 3 },
                       { rotate, 1 },
                       { rate, 10 },
                       { decay, 2.5f },
                       { release, 2.5f },
                       { level, 0.3f } }));

    // Pulses plucking a BREAK feedback loop of 2.27 ms: a folded, ringing wire on a SPRING.
    add (Builder ("Feedback Wire", "DIRT")
             .v (root, 220)
             .v (break_on, 1)
             .v (break_feedback, 1.1f)
             .v (break_time, 2.27f)
             .v (break_fold, 0.3f)
             .v (break_mix, 0.8f)
             .v (space_type, 3)
             .v (space_mix, 0.3f)
             .struck (C, pulse, playEuclid)
             .ln (C, { { pulses, 3 }, { steps, 8 }, { rate, 7 }, { decay, 0.03f }, { level, 0.4f } })
             .drone (A, noise)
             .ln (A, { { char_a, 0.05f }, { level, 0.05f }, { filter, 3 }, { cutoff, 2000 } }));

    //==========================================================================================
    // One quiet sine line sung into the BOWL, its level moved by MOVE 1.
    add (Builder ("Singing Bowl", "BOWL")
             .v (root, 196)
             .v (space_type, 0)
             .v (space_mix, 0.35f)
             .v (bowl_on, 1)
             .v (bowl_body, 1)
             .v (bowl_ratio, 1)
             .v (bowl_damp, 9)
             .v (bowl_bow, 0.8f)
             .v (bowl_doublet, 0.7f)
             .v (bowl_bright, 0.6f)
             .v (bowl_hammer, 0.2f)
             .v (bowl_level, 0.7f)
             .v (a_bowl_send, 0.9f)
             .ln (A, { { on, 1 },
                       { source, sine },
                       { play, playDrone },
                       { sustain, 1 },
                       { level, 0.08f },
                       { attack, 3 },
                       { twin, 0 } })
             .v (mat2_src, 1)
             .v (mat2_dst, 8)
             .v (mat2_amt, 0.5f)
             .v (move1_wave, 0)
             .v (move1_rate, 0.06f));

    // A bronze BELL body struck hard every two bars, ringing twelve seconds.
    add (Builder ("Struck Bronze", "BOWL")
             .v (root, 110)
             .v (bowl_on, 1)
             .v (bowl_body, 0)
             .v (bowl_hammer, 0.85f)
             .v (bowl_damp, 12)
             .v (bowl_bright, 0.3f)
             .v (bowl_level, 0.5f)
             .v (bowl_ratio, 2)
             .v (space_mix, 0.35f)
             .struck (D, sine, playEuclid)
             .ln (D,
                  { { level, 0.12f }, { rate, 14 }, { steps, 1 }, { pulses, 1 }, { decay, 0.05f }, { release, 0.05f } })
             .v (d_bowl_send, 1)
             .v (bowl_doublet, 0.5f)
             .v (bowl_position, 0.2f)
             .v (bowl_modes, 14));

    // A FIELD body tuned to the septimal set rings back every strike and every sung note of two lines.
    add (Builder ("The Field Answers", "BOWL")
             .v (ratio_set, 3)
             .v (root, 146.8f)
             .v (bowl_on, 1)
             .v (bowl_body, 8)
             .v (bowl_modes, 12)
             .v (bowl_damp, 8)
             .v (bowl_sing, 0.3f)
             .v (bowl_level, 0.05f)
             .v (space_mix, 0.4f)
             .v (space_decay, 10)
             .struck (C, sine, playEuclid)
             .ln (C, { { ratio, 5 },
                       { octave, 1 },
                       { rate, 10 },
                       { steps, 8 },
                       { pulses, 3 },
                       { decay, 0.4f },
                       { release, 0.4f },
                       { level, 0.3f } })
             .v (c_bowl_send, 0.8f)
             .struck (D, fm, playFollow)
             .ln (D, { { follow, 2 },
                       { rotate, 2 },
                       { rate, 7 },
                       { ratio, 7 },
                       { octave, 1 },
                       { decay, 1.5f },
                       { release, 1.5f },
                       { level, 0.2f },
                       { char_b, 0.2f } })
             .v (echo_on, 1)
             .v (echo_mix, 0.2f));

    // A low GONG under water: soft mallet, no brightness, far away behind a 1.8 kHz high cut.
    add (Builder ("Gong Under Water", "BOWL")
             .v (root, 55)
             .v (bowl_on, 1)
             .v (bowl_body, 6)
             .v (bowl_bright, 0.05f)
             .v (bowl_damp, 14)
             .v (bowl_hammer, 0.1f)
             .v (surf_distance, 0.75f)
             .v (eq_high_cut, 1800)
             .v (space_mix, 0.5f)
             .struck (D, sine, playEuclid)
             .ln (D, { { octave, 0 },
                       { level, 0.3f },
                       { rate, 14 },
                       { steps, 2 },
                       { pulses, 1 },
                       { decay, 0.5f },
                       { release, 1 } })
             .v (bowl_level, 0.07f)
             .v (mat2_src, 1)
             .v (mat2_dst, 1)
             .v (mat2_amt, 0.02f));

    // A GLASS body bowed by one faint sine, its modes spread across the PLATE.
    add (Builder ("Glass Rim", "BOWL")
             .v (root, 523.25f)
             .v (bowl_on, 1)
             .v (bowl_body, 2)
             .v (bowl_bow, 0.9f)
             .v (bowl_damp, 6)
             .v (bowl_bright, 0.4f)
             .v (bowl_hammer, 0)
             .drone (A, sine)
             .ln (A, { { level, 0.04f }, { attack, 4 }, { twin, 0 } })
             .v (a_bowl_send, 1)
             .v (space_type, 2)
             .v (space_mix, 0.4f)
             .v (bowl_doublet, 0.6f)
             .v (bowl_modes, 8)
             .v (bowl_spread, 0.8f));

    //==========================================================================================
    // Small FM bells on eighths with a PUNCH envelope, sine partials answering off the beat.
    add (Builder ("Quick Bell", "BELLS")
             .v (ratio_set, 5)
             .v (root, 392)
             .v (space_mix, 0.3f)
             .v (space_decay, 5)
             .struck (D, fm, playEuclid)
             .ln (D, { { ratio, 2 },
                       { octave, 1 },
                       { char_a, 0.375f },
                       { char_b, 0.35f },
                       { char_c, 0.05f },
                       { attack, 0.001f },
                       { decay, 1.2f },
                       { release, 1.2f },
                       { curve, 1 },
                       { rate, 7 },
                       { steps, 8 },
                       { pulses, 5 },
                       { level, 0.35f },
                       { pan, -0.2f } })
             .struck (E, sine, playEuclid)
             .ln (E, { { ratio, 3 },
                       { octave, 1 },
                       { rate, 4 },
                       { steps, 16 },
                       { pulses, 3 },
                       { rotate, 2 },
                       { decay, 0.6f },
                       { release, 0.6f },
                       { level, 0.2f },
                       { pan, 0.3f } }));

    // Sines on the singing bowl's own inharmonic modes, a bright BOWL body ringing under them.
    add (Builder ("Cold Bowl", "BELLS")
             .v (ratio_set, 6)
             .v (root, 261.6f)
             .v (space_type, 2)
             .v (space_mix, 0.35f)
             .v (bowl_on, 1)
             .v (bowl_body, 1)
             .v (bowl_damp, 10)
             .v (bowl_bright, 0.8f)
             .v (bowl_doublet, 0.9f)
             .struck (C, sine, playEuclid)
             .ln (C, { { ratio, 1 },
                       { octave, 0 },
                       { rate, 13 },
                       { steps, 3 },
                       { pulses, 2 },
                       { decay, 3 },
                       { release, 3 },
                       { level, 0.2f } })
             .drone (A, sine)
             .ln (A, { { ratio, 2 }, { level, 0.08f }, { char_a, 0.2f }, { attack, 6 } })
             .v (bowl_level, 0.3f));

    // A great bell once every four bars, its hum note following, both ringing on for many seconds.
    add (Builder ("Hour", "BELLS")
             .v (ratio_set, 5)
             .v (root, 110)
             .v (space_mix, 0.45f)
             .v (space_decay, 14)
             .v (space_size, 0.95f)
             .struck (D, fm, playEuclid)
             .ln (D, { { ratio, 2 },
                       { octave, 0 },
                       { char_a, 0.1875f },
                       { char_b, 0.3f },
                       { attack, 0.005f },
                       { decay, 12 },
                       { release, 12 },
                       { rate, 15 },
                       { steps, 1 },
                       { pulses, 1 },
                       { level, 0.5f } })
             .struck (E, sine, playFollow)
             .ln (E, { { ratio, 3 },
                       { octave, 0 },
                       { follow, 3 },
                       { rotate, 0 },
                       { sustain, 0 },
                       { decay, 9 },
                       { release, 9 },
                       { level, 0.25f } }));

    // The bell's nominal partial struck on halves with a click, a tuned BELL body and its hum beneath.
    add (Builder ("Nominal", "BELLS")
             .v (ratio_set, 5)
             .v (root, 196)
             .v (bowl_on, 1)
             .v (bowl_body, 0)
             .v (bowl_ratio, 5)
             .v (bowl_damp, 7)
             .v (bowl_level, 0.1f)
             .v (space_mix, 0.35f)
             .struck (D, sine, playEuclid)
             .ln (D, { { ratio, 5 },
                       { octave, 0 },
                       { rate, 12 },
                       { steps, 5 },
                       { pulses, 2 },
                       { decay, 2.5f },
                       { release, 2.5f },
                       { level, 0.3f },
                       { char_c, 0.4f } })
             .drone (A, sine)
             .ln (A, { { ratio, 5 }, { octave, -1 }, { level, 0.12f }, { beat, 0.4f } })
             .v (d_bowl_send, 0.5f)
             .v (a_bowl_send, 0)
             .v (surf_distance, 0.2f));

    // A just major triad swelling in, each tone trembling against its twin, a GLASS body bowed beneath.
    add (Builder ("Glass Harmonica", "BELLS")
             .v (root, 293.7f)
             .v (space_mix, 0.4f)
             .v (space_decay, 7)
             .drone (A, sine)
             .ln (A, { { attack, 1.5f }, { twin, 1 }, { beat, 2.5f }, { level, 0.3f }, { pan, -0.3f } })
             .drone (B, sine)
             .ln (B, { { ratio, 3 }, { attack, 2 }, { beat, 3 }, { split, 0 }, { level, 0.25f }, { pan, 0.3f } })
             .drone (C, sine)
             .ln (C, { { ratio, 5 }, { octave, 1 }, { attack, 2.5f }, { twin, 1 }, { beat, 2 }, { level, 0.15f } })
             .v (bowl_on, 1)
             .v (bowl_body, 2)
             .v (bowl_bow, 0.5f));

    //==========================================================================================
    // Free-free bar modes struck on eighths and again three sixteenths later, a hard-struck BAR body.
    add (Builder ("Free Bar", "METAL")
             .v (ratio_set, 7)
             .v (root, 220)
             .v (bowl_on, 1)
             .v (bowl_body, 3)
             .v (bowl_hammer, 0.9f)
             .v (bowl_damp, 3)
             .v (bowl_position, 0.1f)
             .v (space_mix, 0.3f)
             .struck (C, sine, playEuclid)
             .ln (C, { { ratio, 1 },
                       { octave, 1 },
                       { rate, 7 },
                       { steps, 8 },
                       { pulses, 3 },
                       { decay, 1.5f },
                       { release, 1.5f },
                       { level, 0.25f } })
             .v (c_bowl_send, 0.8f)
             .struck (D, sine, playFollow)
             .ln (D, { { ratio, 2 },
                       { octave, 1 },
                       { follow, 2 },
                       { rotate, 3 },
                       { rate, 4 },
                       { decay, 1 },
                       { release, 1 },
                       { level, 0.2f } }));

    // Prime ratios alloyed: a ring-modulated drone, a thin FM line and a bowed PLATE body.
    add (Builder ("Amalgam", "METAL")
             .v (ratio_set, 9)
             .v (root, 87.3f)
             .v (space_mix, 0.35f)
             .v (bowl_on, 1)
             .v (bowl_body, 5)
             .v (bowl_bow, 0.35f)
             .v (bowl_level, 0.15f)
             .drone (A, ring)
             .ln (A, { { ratio, 3 }, { char_a, 0.1875f }, { char_b, 0.7f }, { level, 0.3f } })
             .drone (B, fm));

    // A rare FM strike on the MEMBRANE set with a BAND line following it.
    add (Builder ("Gong Slow", "METAL")
             .v (ratio_set, 8)
             .v (root, 73.4f)
             .v (space_mix, 0.4f)
             .v (space_decay, 10)
             .ln (D, { { on, 1 },
                       { source, fm },
                       { play, playEuclid },
                       { sustain, 0 },
                       { attack, 0 },
                       { octave, 0 },
                       { char_a, 0.1875f },
                       { char_b, 0.6f },
                       { char_c, 0.2f },
                       { attack, 0.02f },
                       { decay, 9 },
                       { rate, 14 },
                       { steps, 2 },
                       { pulses, 1 },
                       { level, 0.55f } })
             .ln (E, { { on, 1 },
                       { source, band },
                       { play, playFollow },
                       { sustain, 0 },
                       { attack, 0 },
                       { ratio, 4 },
                       { octave, 0 },
                       { follow, 3 },
                       { rotate, 0 },
                       { attack, 0.3f },
                       { decay, 7 },
                       { char_a, 0.7011534f },
                       { level, 0.3f } }));

    // A plucked wire: pulses into a 5 ms BREAK loop on a SPRING, two whistling narrow bands above.
    add (Builder ("Wire", "METAL")
             .v (root, 196)
             .v (break_on, 1)
             .v (break_feedback, 1.15f)
             .v (break_time, 5.1f)
             .v (break_mix, 0.6f)
             .v (space_type, 3)
             .v (space_mix, 0.35f)
             .struck (C, pulse, playEuclid)
             .ln (C, { { octave, 2 }, { rate, 10 }, { steps, 8 }, { pulses, 3 }, { decay, 0.02f }, { level, 0.45f } })
             .drone (E, band)
             .ln (E, { { ratio, 16 }, { octave, 1 }, { char_a, 0.95f }, { char_b, 0.2f }, { level, 0.2f } })
             .drone (F, band)
             .ln (F, { { ratio, 13 }, { octave, 2 }, { char_a, 0.95f }, { level, 0.12f } }));

    //==========================================================================================
    // Mains hum: 50 and 100 Hz, warmed, with a 100-a-second buzz of clicks on top, in a small room.
    add (Builder ("Fifty Hertz", "HUM")
             .v (surf_tarnish, 0.3f)
             .v (space_type, 1)
             .v (space_mix, 0.2f)
             .v (space_size, 0.3f)
             .v (ratio_set, 0)
             .drone (A, sine)
             .ln (A, { { lock, 1 }, { hz, 50 }, { twin, 0 }, { char_b, 0.6f }, { level, 0.5f }, { pan, 0 } })
             .drone (B, sine)
             .ln (B, { { lock, 1 }, { hz, 100 }, { twin, 0 }, { char_b, 0.4f }, { level, 0.3f }, { pan, 0 } })
             .drone (C, pulse)
             .ln (C, { { lock, 1 },
                       { hz, 2500 },
                       { char_a, 0.651f },
                       { char_b, 0.2f },
                       { level, 0.1f },
                       { filter, 4 },
                       { cutoff, 2000 } })
             .v (out_width, 0.3f)
             .v (surf_distance, 0.05f)
             .v (mat1_amt, 0));

    // Between stations: a whistling band jumping in pitch, crackle and TARNISH.
    add (Builder ("Station", "HUM")
             .v (root, 110)
             .v (space_mix, 0.15f)
             .drone (A, band)
             .ln (A, { { char_a, 0.55f },
                       { char_b, 0.1f },
                       { char_c, 0.6f },
                       { ratio, 16 },
                       { octave, 2 },
                       { level, 0.3f } })
             .drone (B, noise)
             .ln (B, { { char_a, 0.6f }, { char_b, 0.5f }, { level, 0.2f } })
             .v (mat2_src, 1)
             .v (mat2_dst, 11)
             .v (mat2_amt, 0.5f)
             .v (move1_rate, 0.08f)
             .v (move1_wave, 4)
             .v (surf_tarnish, 0.35f));

    // A 60 Hz FM buzz through a resonant, driven ladder whose cutoff sways every two bars.
    add (Builder ("Coil", "HUM")
             .v (root, 60)
             .v (ratio_set, 0)
             .drone (A, fm)
             .ln (A, { { char_a, 0.4375f },
                       { char_b, 0.6f },
                       { char_c, 0.5f },
                       { level, 0.35f },
                       { filter, 1 },
                       { cutoff, 900 },
                       { reso, 0.6f },
                       { drive, 0.3f } })
             .drone (B, sine)
             .ln (B, { { ratio, 4 }, { twin, 0 }, { level, 0.15f } })
             .v (mat2_src, 2)
             .v (mat2_dst, 9)
             .v (mat2_amt, 0.3f)
             .v (move2_div, 14));

    //==========================================================================================
    // A warm drone and a band of pink noise, saturated and grained by TARNISH, with AIR.
    add (Builder ("Tarnish", "NOISE")
             .v (surf_tarnish, 0.85f)
             .v (root, 110)
             .v (space_mix, 0.3f)
             .drone (A, sine)
             .ln (A, { { char_b, 0.5f }, { level, 0.45f }, { beat, 0.2f } })
             .drone (B, noise)
             .ln (B, { { char_a, 0.2f },
                       { char_b, 0.5f },
                       { level, 0.12f },
                       { filter, 3 },
                       { cutoff, 1500 },
                       { reso, 0.4f } })
             .v (air_on, 1)
             .v (air_level, 0.15f)
             .v (mat2_src, 1)
             .v (mat2_dst, 5)
             .v (mat2_amt, 0.15f)
             .v (out_tilt, -0.1f)
             .v (surf_distance, 0.2f));

    // Dense velvet impulses under a low ladder: a soft, dark floor of noise.
    add (Builder ("Velvet Floor", "NOISE")
             .drone (A, noise)
             .ln (A,
                  { { char_a, 0.9f }, { char_b, 1 }, { char_c, 0.8f }, { level, 1 }, { filter, 2 }, { cutoff, 1500 } })
             .v (space_mix, 0.3f)
             .v (surf_distance, 0.3f)
             .v (eq_low, 6)
             .v (out_width, 1.2f));

    // Two fields of sparse crackle, left and right, in a long HALL.
    add (Builder ("Crackle Field", "NOISE")
             .v (space_mix, 0.45f)
             .v (space_decay, 10)
             .drone (A, noise)
             .ln (A, { { char_a, 0.55f }, { char_b, 0.5f }, { char_c, 1 }, { level, 0.5f }, { pan, -0.5f } })
             .drone (B, noise)
             .ln (B, { { char_a, 0.6f }, { char_b, 0.4f }, { level, 0.45f } }));

    // Two bands of noise breathing in and out ten seconds a breath, AIR breathing with them.
    add (Builder ("Breath Band", "NOISE")
             .v (root, 220)
             .v (space_mix, 0.35f)
             .v (air_on, 1)
             .v (air_level, 0.2f)
             .v (air_breath, 0.1f)
             .drone (A, band)
             .ln (A, { { char_a, 0.35f }, { char_b, 0.6f }, { char_c, 0.4f }, { level, 0.4f }, { pan, -0.2f } })
             .drone (B, band)
             .ln (B, { { ratio, 8 }, { char_a, 0.5f }, { char_b, 0.6f }, { level, 0.25f } })
             .v (move1_wave, 0)
             .v (move1_rate, 0.1f)
             .v (mat1_dst, 8)
             .v (mat1_amt, 0.8f)
             .v (mat2_src, 1)
             .v (mat2_dst, 10)
             .v (mat2_amt, 0.3f)
             .v (surf_distance, 0.2f)
             .v (out_width, 1.2f));

    // Flakes: gusts of high grains swelling in once a bar over a soft pink hiss, in a CLOUD.
    add (Builder ("Snow", "NOISE")
             .v (space_type, 5)
             .v (space_mix, 0.45f)
             .v (space_decay, 12)
             .drone (A, noise)
             .ln (A, { { char_a, 0.2f }, { char_b, 0.35f }, { level, 0.3f }, { char_c, 1 } })
             .struck (F, particle, playEuclid)
             .ln (F, { { attack, 0.8f },
                       { sustain, 0.7f },
                       { decay, 1 },
                       { release, 2 },
                       { rate, 13 },
                       { steps, 2 },
                       { pulses, 1 },
                       { char_a, 0.55f },
                       { char_b, 0.25f },
                       { level, 0.55f } })
             .v (ratio_set, 0)
             .v (root, 220)
             .v (out_tilt, 0.1f)
             .v (surf_distance, 0.3f));

    // Bright white noise in a small ROOM, a faint high sine and AIR in the corners.
    add (Builder ("White Room", "NOISE")
             .v (space_type, 1)
             .v (space_mix, 0.4f)
             .v (space_size, 0.5f)
             .v (space_decay, 1.8f)
             .drone (A, noise)
             .ln (A, { { char_a, 0.05f }, { char_b, 0.8f }, { char_c, 1 }, { level, 0.2f } })
             .drone (B, sine)
             .ln (B, { { ratio, 8 }, { octave, 1 }, { twin, 0 }, { level, 0.05f } })
             .v (surf_distance, 0.25f)
             .v (out_tilt, 0.15f)
             .v (eq_low_cut, 60)
             .v (mat1_amt, 0)
             .v (air_on, 1)
             .v (air_level, 0.1f)
             .v (air_colour, 0.8f)
             .v (air_width, 1));

    //==========================================================================================
    // Fifty short harmonic grains a second scattered wide: beads falling on a PLATE.
    add (Builder ("Bead Rain", "PARTICLE")
             .drone (F, particle)
             .ln (F, { { char_a, 0.6f }, { char_b, 0.15f }, { char_c, 0.6f }, { level, 0.75f } })
             .v (ratio_set, 0)
             .v (root, 220)
             .v (space_mix, 0.35f)
             .v (space_type, 2)
             .v (echo_on, 1)
             .v (echo_mix, 0.12f)
             .v (surf_density, 0.2f)
             .v (out_width, 1.4f));

    // A few tiny high grains a second, far off.
    add (Builder ("Fine Dust", "PARTICLE")
             .drone (F, particle)
             .ln (F, { { char_a, 0.4f }, { char_b, 0.15f }, { char_c, 1 }, { level, 0.8f } })
             .v (root, 440)
             .v (space_mix, 0.4f)
             .v (surf_distance, 0.3f)
             .v (out_tilt, 0.3f));

    // A low swarm of long harmonic grains whose density swells with MOVE 1, SUB below.
    add (Builder ("Swarm Low", "PARTICLE")
             .drone (F, particle)
             .ln (F, { { octave, 0 }, { char_a, 0.7f }, { char_b, 0.6f }, { char_c, 0.3f }, { level, 0.5f } })
             .v (root, 82.4f)
             .v (ratio_set, 0)
             .v (space_mix, 0.35f)
             .v (sub_on, 1)
             .v (sub_level, 0.2f)
             .v (surf_distance, 0.2f)
             .v (mat2_src, 1)
             .v (mat2_dst, 4)
             .v (mat2_amt, 0.4f)
             .v (eq_high_cut, 6000));

    // Bell-ratio grains like glass beads, two layers of them rising into SHIMMER.
    add (Builder ("Glass Beads", "PARTICLE")
             .v (ratio_set, 5)
             .v (root, 330)
             .v (space_type, 4)
             .v (space_mix, 0.35f)
             .drone (F, particle)
             .ln (F, { { octave, 1 }, { char_a, 0.45f }, { char_b, 0.35f }, { char_c, 0.7f }, { level, 0.75f } })
             .drone (E, particle)
             .ln (E, { { octave, 2 }, { char_a, 0.35f }, { char_c, 0.5f } }));

    // Grains at their densest and shortest over a bit-noise hiss: static, lightly crushed.
    add (Builder ("Static Grain", "PARTICLE")
             .v (ratio_set, 9)
             .v (root, 110)
             .v (space_mix, 0.2f)
             .v (surf_tarnish, 0.3f)
             .drone (E, particle)
             .ln (E, { { char_a, 1.0242275f }, { char_b, 0 }, { char_c, 1 }, { octave, 1 }, { level, 0.35f } })
             .drone (A, noise)
             .ln (A, { { char_a, 0.75f }, { char_b, 0.9f }, { char_c, 0.6f }, { level, 0.12f } })
             .v (break_on, 1)
             .v (break_bits, 10)
             .v (break_mix, 0.4f));

    //==========================================================================================
    // A low E and its fifth heaving slowly in level over SUB.
    add (Builder ("Heave", "FLOOR")
             .v (root, 41.2f)
             .v (sub_on, 1)
             .v (sub_level, 0.35f)
             .drone (A, sine)
             .ln (A, { { octave, 1 }, { char_b, 0.5f }, { level, 0.5f } })
             .drone (B, sine)
             .ln (B, { { ratio, 5 }, { octave, 1 }, { level, 0.25f } })
             .v (move1_wave, 0)
             .v (move1_rate, 0.07f)
             .v (mat1_dst, 8)
             .v (mat1_amt, 0.6f));

    // Muffled low FM and band drones as if heard under the surface, the ladder slowly opening and closing.
    add (Builder ("Under The Pool", "FLOOR")
             .v (root, 98)
             .v (surf_distance, 0.6f)
             .v (space_mix, 0.4f)
             .v (eq_high_cut, 3000)
             .drone (A, fm)
             .ln (A, { { char_a, 0.125f },
                       { char_b, 0.4f },
                       { filter, 1 },
                       { cutoff, 400 },
                       { reso, 0.3f },
                       { level, 0.45f } })
             .drone (B, band)
             .ln (B, { { ratio, 8 }, { char_a, 0.5f }, { char_b, 1 }, { level, 0.3f }, { filter, 1 }, { cutoff, 600 } })
             .v (move1_rate, 0.03f)
             .v (mat2_src, 1)
             .v (mat2_dst, 9)
             .v (mat2_amt, 0.3f)
             .v (sub_on, 1));

    // A resonant low band and a slow-beating sine, far down and far away.
    add (Builder ("Deep Water", "FLOOR")
             .v (root, 49)
             .v (surf_distance, 0.5f)
             .v (space_mix, 0.45f)
             .v (space_decay, 12)
             .drone (A, band)
             .ln (A, { { char_a, 0.7f }, { char_b, 0.8f }, { octave, 1 }, { level, 0.5f } })
             .drone (B, sine)
             .ln (B, { { ratio, 8 }, { level, 0.3f }, { beat, 0.08f } })
             .v (sub_on, 1)
             .v (sub_level, 0.25f)
             .v (eq_high_cut, 4000));

    //==========================================================================================
    // The root and its third in a small, lively ROOM.
    add (Builder ("The Room Reflected", "FIELD")
             .v (space_type, 1)
             .v (space_mix, 0.45f)
             .v (space_size, 0.6f)
             .v (space_decay, 2)
             .drone (A, sine)
             .ln (A, { { level, 0.45f } })
             .drone (B, sine)
             .ln (B, { { ratio, 3 }, { level, 0.3f } })
             .v (surf_distance, 0.3f));

    // Slow drones pushed far back into a CLOUD, their distance wandering.
    add (Builder ("Far Shore Of The Pool", "FIELD")
             .v (root, 82.4f)
             .v (surf_distance, 0.8f)
             .v (space_type, 5)
             .v (space_mix, 0.5f)
             .v (space_decay, 15)
             .drone (A, sine)
             .ln (A, { { beat, 0.15f }, { level, 0.45f }, { attack, 6 } })
             .drone (B, band)
             .ln (B, { { ratio, 5 }, { char_a, 0.6f }, { char_b, 0.8f }, { level, 0.3f }, { attack, 8 } })
             .drone (E, sine)
             .ln (E, { { ratio, 12 }, { octave, 1 }, { level, 0.12f }, { attack, 10 }, { beat, 0.4f } })
             .v (move1_rate, 0.02f)
             .v (mat2_src, 1)
             .v (mat2_dst, 6)
             .v (mat2_amt, 0.15f));

    // Septimal intervals at dusk: the root, its 7/4 and a high 7/6, dark and warm.
    add (Builder ("Septimal Dusk", "FIELD")
             .v (ratio_set, 3)
             .v (root, 98)
             .v (space_mix, 0.4f)
             .v (space_decay, 10)
             .drone (A, sine)
             .ln (A, { { char_b, 0.3f }, { level, 0.4f }, { beat, 0.1f } })
             .drone (B, sine)
             .ln (B, { { ratio, 9 }, { level, 0.3f }, { beat, 0.2f }, { char_b, 0.2f } })
             .drone (C, sine)
             .ln (C, { { ratio, 3 }, { octave, 1 }, { twin, 1 }, { beat, 0.3f }, { level, 0.2f }, { pan, -0.4f } })
             .v (out_tilt, -0.2f)
             .v (surf_distance, 0.25f)
             .v (mat1_amt, 0.15f));

    // The tritave and a step inside it, no octaves anywhere, dark and long.
    add (Builder ("Tritave Night", "FIELD")
             .v (ratio_set, 4)
             .v (root, 73.4f)
             .v (space_mix, 0.45f)
             .v (space_decay, 12)
             .v (out_tilt, -0.3f)
             .drone (A, sine)
             .ln (A, { { level, 0.45f }, { beat, 0.1f } })
             .drone (B, sine)
             .ln (B, { { ratio, 14 }, { level, 0.25f } })
             .drone (E, band)
             .ln (E, { { ratio, 7 }, { octave, 0 }, { char_a, 0.6f }, { level, 0.2f } }));

    // Two sines glazing in over twelve and sixteen seconds into a long CLOUD.
    add (Builder ("Long Glaze", "FIELD")
             .v (space_decay, 20)
             .v (space_mix, 0.5f)
             .v (root, 130.8f)
             .drone (A, sine)
             .ln (A, { { attack, 12 }, { release, 10 }, { level, 0.4f } })
             .drone (B, sine)
             .ln (B, { { ratio, 5 }, { attack, 16 }, { release, 12 }, { level, 0.3f } })
             .v (space_type, 5)
             .v (surf_distance, 0.3f)
             .v (space_size, 0.9f));

    //==========================================================================================
    // Keys strike the lines by pitch class into a FIELD body; a KEYS line sings under held keys.
    add (Builder ("Struck Field", "KEYS")
             .v (keys_mode, 1)
             .v (root, 196)
             .v (space_mix, 0.35f)
             .v (bowl_on, 1)
             .v (bowl_body, 8)
             .drone (A, sine)
             .ln (A, { { level, 0.25f }, { attack, 3 } })
             .struck (C, sine, playEuclid)
             .ln (C, { { ratio, 5 },
                       { octave, 1 },
                       { rate, 10 },
                       { steps, 8 },
                       { pulses, 3 },
                       { decay, 1.2f },
                       { release, 1.2f },
                       { level, 0.25f } })
             .struck (E, fm, playKeys)
             .ln (E, { { attack, 0.01f },
                       { sustain, 0.4f },
                       { decay, 1 },
                       { release, 2 },
                       { ratio, 8 },
                       { octave, 1 },
                       { char_a, 0.4375f },
                       { level, 0.3f } })
             .v (bowl_level, 0.05f)
             .v (bowl_damp, 6)
             .v (c_bowl_send, 0.7f)
             .v (e_bowl_send, 0.8f)
             .v (a_bowl_send, 0));

    // The keys move the root, gliding; a soft KEYS voice sounds a fifth above while a key is down.
    add (Builder ("Root Under The Hand", "KEYS")
             .v (glide, 0.6f)
             .v (root, 130.8f)
             .drone (A, sine)
             .ln (A, { { level, 0.4f }, { beat, 0.2f } })
             .drone (B, sine)
             .ln (B, { { ratio, 8 }, { octave, -1 }, { level, 0.3f } })
             .struck (D, sine, playKeys)
             .ln (D, { { attack, 0.3f }, { sustain, 0.8f }, { release, 2 }, { level, 0.3f }, { ratio, 5 } }));

    // The keys step through the lattice of the ratio set; a EUCLID line wanders through it by itself.
    add (Builder ("Lattice Walk", "KEYS")
             .v (keys_mode, 2)
             .v (root, 146.8f)
             .v (space_mix, 0.35f)
             .v (echo_on, 1)
             .v (echo_mix, 0.2f)
             .drone (A, sine)
             .ln (A, { { level, 0.35f }, { beat, 0.25f } })
             .drone (B, sine)
             .ln (B, { { level, 0.25f } })
             .struck (C, sine, playEuclid)
             .ln (C, { { ratio, 10 },
                       { octave, 1 },
                       { rate, 7 },
                       { steps, 7 },
                       { pulses, 4 },
                       { decay, 0.6f },
                       { release, 0.6f },
                       { level, 0.2f },
                       { char_c, 0.2f } })
             .v (move1_wave, 4)
             .v (move1_sync, 1)
             .v (mat1_dst, 19)
             .v (mat1_amt, 0.5f));

    //==========================================================================================
    // Six breaths a minute: a sine and a warm band rising and falling every ten seconds, AIR with them.
    add (
        Builder ("Six Breaths", "BODY")
            .v (root, 110)
            .v (space_mix, 0.4f)
            .v (air_on, 1)
            .v (air_level, 0.12f)
            .v (air_breath, 0.1f)
            .drone (A, sine)
            .ln (A, { { level, 0.4f }, { char_b, 0.3f } })
            .drone (B, band)
            .ln (B,
                 { { ratio, 8 }, { char_a, 0.4f }, { char_b, 0.7f }, { level, 0.25f }, { filter, 2 }, { cutoff, 800 } })
            .v (move1_wave, 0)
            .v (move1_rate, 0.1f)
            .v (mat1_dst, 8)
            .v (mat1_amt, 0.5f)
            .v (mat2_src, 1)
            .v (mat2_dst, 13)
            .v (mat2_amt, 0.5f)
            .v (surf_distance, 0.2f)
            .v (out_tilt, -0.1f));

    // A short swell and a long fall, over and over: a ramp lets the band and the AIR out slowly.
    add (Builder ("Long Exhale", "BODY")
             .v (root, 98)
             .v (space_mix, 0.4f)
             .v (space_decay, 9)
             .drone (A, sine)
             .ln (A, { { level, 0.45f }, { beat, 0.15f } })
             .drone (B, band)
             .ln (B, { { ratio, 5 }, { char_a, 0.3f }, { char_b, 0.8f }, { level, 0.35f } })
             .v (move1_wave, 2)
             .v (move1_rate, 0.075f)
             .v (mat1_dst, 12)
             .v (mat1_amt, -0.8f)
             .v (mat2_src, 1)
             .v (mat2_dst, 14)
             .v (mat2_amt, -0.3f)
             .v (air_on, 1)
             .v (air_level, 0.12f)
             .v (air_breath, 0.075f)
             .v (air_colour, 0.5f)
             .v (surf_distance, 0.2f));

    // A hummed C: a warm, slightly wandering sine with two formant bands and a gentle vibrato.
    add (Builder ("Hum With Me", "BODY")
             .v (root, 130.8f)
             .v (ratio_set, 0)
             .v (space_mix, 0.3f)
             .drone (A, sine)
             .ln (A, { { char_a, 0.4f }, { char_b, 0.8f }, { level, 0.45f }, { beat, 0.1f } })
             .drone (B, band)
             .ln (B, { { ratio, 4 }, { char_a, 0.55f }, { char_b, 0.3f }, { level, 0.2f } })
             .drone (C, band)
             .ln (C, { { ratio, 7 }, { octave, 0 }, { char_a, 0.6f }, { level, 0.12f }, { pan, -0.1f } })
             .v (sub_on, 1)
             .v (sub_level, 0.15f)
             .v (move2_sync, 0)
             .v (move2_rate, 5)
             .v (mat2_src, 2)
             .v (mat2_dst, 1)
             .v (mat2_amt, 0.004f));

    // Low drones coming in slowly and settling into a dark, low-passed band.
    add (
        Builder ("Settle", "BODY")
            .v (root, 87.3f)
            .v (space_mix, 0.4f)
            .v (space_decay, 10)
            .v (out_tilt, -0.2f)
            .drone (A, sine)
            .ln (A, { { level, 0.45f }, { char_b, 0.3f }, { beat, 0.1f }, { attack, 4 } })
            .drone (B, sine)
            .ln (B, { { ratio, 5 }, { level, 0.3f }, { beat, 0.15f }, { attack, 6 } })
            .drone (E, band)
            .ln (E,
                 { { ratio, 8 }, { char_a, 0.5f }, { char_b, 0.9f }, { level, 0.15f }, { filter, 2 }, { cutoff, 900 } })
            .v (sub_on, 1)
            .v (sub_level, 0.2f));

    // Three clean sines of a just triad, no twins, no motion, close and bright.
    add (Builder ("Clear Head", "BODY")
             .v (root, 261.6f)
             .v (space_type, 1)
             .v (space_mix, 0.2f)
             .v (surf_distance, 0)
             .v (out_tilt, 0.2f)
             .drone (A, sine)
             .ln (A, { { twin, 0 }, { level, 0.35f }, { char_b, 0 }, { pan, -0.2f } })
             .drone (B, sine)
             .ln (B, { { ratio, 5 }, { twin, 0 }, { level, 0.25f }, { pan, 0.2f } })
             .drone (C, sine)
             .ln (C, { { ratio, 8 }, { octave, 1 }, { level, 0.15f } })
             .v (mat1_amt, 0)
             .v (eq_low_cut, 100));

    // A resting heart at sixty: a low thump and its softer echo into a MEMBRANE body.
    add (Builder ("Heart At Rest", "BODY")
             .v (root, 55)
             .v (bowl_level, 0.05f)
             .struck (D, sine, playEuclid)
             .ln (D, { { octave, 0 },
                       { rate, 7 },
                       { steps, 4 },
                       { pulses, 1 },
                       { decay, 0.18f },
                       { release, 0.15f },
                       { level, 0.35f } })
             .struck (E, sine, playFollow)
             .ln (E, { { octave, 0 },
                       { follow, 3 },
                       { rotate, 1 },
                       { rate, 5 },
                       { decay, 0.15f },
                       { release, 0.12f },
                       { level, 0.22f } })
             .v (bowl_on, 1)
             .v (bowl_body, 7)
             .v (bowl_damp, 0.6f)
             .drone (A, sine)
             .ln (A, { { level, 0.12f } }));

    // A tight FM drone loosening: its index and brightness fall and rise slowly, SUB and AIR beneath.
    add (Builder ("Unclench", "BODY")
             .v (root, 110)
             .v (space_mix, 0.4f)
             .v (space_decay, 8)
             .drone (A, fm)
             .ln (A, { { char_a, 0.4375f },
                       { char_b, 0.3f },
                       { level, 0.35f },
                       { filter, 2 },
                       { cutoff, 2000 },
                       { beat, 0.3f } })
             .drone (B, sine)
             .ln (B, { { ratio, 5 }, { level, 0.3f }, { char_b, 0.3f } })
             .drone (C, sine)
             .ln (C, { { ratio, 8 }, { octave, 0 }, { level, 0.2f }, { pan, -0.3f } })
             .v (move1_wave, 0)
             .v (move1_rate, 0.04f)
             .v (mat1_dst, 10)
             .v (mat1_amt, -0.4f)
             .v (mat2_src, 1)
             .v (mat2_dst, 9)
             .v (mat2_amt, 0.4f)
             .v (sub_on, 1)
             .v (sub_level, 0.2f)
             .v (air_on, 1)
             .v (air_level, 0.08f));

    // The low root and its fifth with a driven SUB: weight, nothing else.
    add (Builder ("Grounding", "BODY")
             .v (root, 82.4f)
             .v (sub_on, 1)
             .v (sub_level, 0.35f)
             .v (space_mix, 0.3f)
             .drone (A, sine)
             .ln (A, { { level, 0.45f }, { char_b, 0.4f } })
             .drone (B, sine)
             .ln (B, { { ratio, 5 }, { level, 0.3f } })
             .v (surf_distance, 0.25f)
             .v (out_tilt, -0.25f)
             .v (eq_low, 2)
             .v (mat1_amt, 0.04f)
             .v (sub_drive, 0.2f)
             .v (glide, 2));

    //==========================================================================================
    // Drops on a roof: crackle, a hiss of pink noise, scattered grains and a low brown rumble.
    add (Builder ("Rain On The Roof", "SLEEP")
             .v (space_type, 1)
             .v (space_mix, 0.3f)
             .v (space_size, 0.55f)
             .drone (A, noise)
             .ln (A, { { char_a, 0.55f }, { char_b, 0.55f }, { char_c, 1 }, { level, 0.35f } })
             .drone (B, noise)
             .ln (B, { { char_a, 0.2f }, { char_b, 0.6f }, { char_c, 1 }, { level, 0.15f } })
             .drone (F, particle)
             .ln (F, { { octave, 2 }, { char_a, 0.55f }, { char_b, 0.1f }, { char_c, 1 }, { level, 0.2f } })
             .drone (D, noise)
             .ln (D, { { char_a, 0.4f }, { level, 0.12f } }));

    // Soft, distant rain: pink noise and gentle crackle under a high cut.
    add (Builder ("Soft Rain", "SLEEP")
             .v (space_mix, 0.35f)
             .v (surf_distance, 0.35f)
             .drone (A, noise)
             .ln (A, { { char_a, 0.2f }, { char_b, 0.45f }, { char_c, 1 }, { level, 0.25f } })
             .drone (B, noise)
             .ln (B, { { char_a, 0.55f }, { char_b, 0.45f }, { char_c, 1 }, { level, 0.18f } })
             .v (out_tilt, -0.2f)
             .v (eq_high_cut, 9000)
             .v (air_on, 1)
             .v (air_level, 0.1f)
             .v (mat1_amt, 0)
             .v (out_width, 1.3f));

    // Brown rumble and light rain, far off; now and then a long roll of thunder.
    add (Builder ("Storm Far Away", "SLEEP")
             .v (surf_distance, 0.7f)
             .v (space_mix, 0.5f)
             .v (space_decay, 12)
             .drone (A, noise)
             .ln (A, { { char_a, 0.4f }, { char_b, 0.3f }, { level, 0.45f } })
             .struck (D, noise, playEuclid)
             .ln (D, { { char_a, 0.4f },
                       { char_b, 0.25f },
                       { decay, 5 },
                       { release, 5 },
                       { rate, 14 },
                       { steps, 3 },
                       { pulses, 2 },
                       { prob, 0.7f },
                       { level, 0.7f } })
             .drone (B, noise)
             .ln (B, { { char_a, 0.2f }, { char_b, 0.5f }, { level, 0.12f } }));

    // One NOISE line, SPACE off.
    add (Builder ("White Noise", "SLEEP")
             .v (space_on, 0)
             .ln (A, { { on, 1 },
                       { source, noise },
                       { play, playDrone },
                       { sustain, 1 },
                       { char_a, 0.05f },
                       { char_b, 0.5f },
                       { char_c, 1 },
                       { level, 0.25f } }));

    // Has the same shape as White Noise and Brown Noise, so the three are best changed together.
    // They differ in just two numbers: char_a goes 0.05, 0.2, 0.4 from white to brown, and level
    // goes 0.25, 0.35, 0.5. The four opening pairs are the ones drone (A, noise) would add. SPACE
    // needs its explicit 0 because getPresetValues does not clear space_on. Global settings not
    // named here, such as surf_distance and mat1_amt, stay at their defaults.
    add (Builder ("Pink Noise", "SLEEP")
             .v (space_on, 0)
             .ln (A, { { on, 1 },
                       { source, noise },
                       { play, playDrone },
                       { sustain, 1 },
                       { char_a, 0.2f },
                       { char_b, 0.5f },
                       { char_c, 1 },
                       { level, 0.35f } }));

    // The darkest of the three plain noises, and set to twice the level of White Noise, 0.5
    // against 0.25. Those levels belong to the char_a values beside them: moving char_a back
    // towards 0.05 without lowering the level would give a much brighter sound at the higher
    // setting. char_b 0.5 and char_c 1 are the same in all three.
    add (Builder ("Brown Noise", "SLEEP")
             .v (space_on, 0)
             .ln (A, { { on, 1 },
                       { source, noise },
                       { play, playDrone },
                       { sustain, 1 },
                       { char_a, 0.4f },
                       { char_b, 0.5f },
                       { char_c, 1 },
                       { level, 0.5f } }));

    // Waves: pink surf swelling and opening every eleven seconds over a brown undertow out of step.
    add (
        Builder ("Ocean", "SLEEP")
            .v (space_mix, 0.4f)
            .v (space_decay, 8)
            .v (surf_distance, 0.3f)
            .drone (A, noise)
            .ln (
                A,
                { { char_a, 0.2f }, { char_b, 0.7f }, { char_c, 1 }, { level, 0.4f }, { filter, 2 }, { cutoff, 1200 } })
            .drone (B, noise)
            .ln (B, { { char_a, 0.4f }, { char_b, 0.3f }, { level, 0.35f } })
            .v (move1_wave, 0)
            .v (move1_rate, 0.09f)
            .v (mat1_dst, 8)
            .v (mat1_amt, 0.9f)
            .v (mat2_src, 1)
            .v (mat2_dst, 9)
            .v (mat2_amt, 0.5f)
            .v (mat3_src, 2)
            .v (mat3_dst, 12)
            .v (mat3_amt, 0.4f)
            .v (move2_sync, 0)
            .v (move2_rate, 0.053f));

    // Wind at night: a brown gust with two narrow whistles drifting in pitch, all dark and far.
    add (
        Builder ("Wind At Night", "SLEEP")
            .v (root, 220)
            .v (space_mix, 0.45f)
            .v (space_decay, 10)
            .v (out_tilt, -0.15f)
            .drone (A, noise)
            .ln (A, { { char_a, 0.4f }, { char_b, 0.4f }, { level, 0.3f } })
            .drone (B, band)
            .ln (B, { { ratio, 8 }, { octave, 1 }, { char_a, 0.6f }, { char_b, 0.7f }, { level, 0.2f }, { pan, 0.5f } })
            .drone (C, band)
            .ln (C,
                 { { ratio, 12 }, { octave, 1 }, { char_a, 0.7f }, { char_b, 0.7f }, { level, 0.12f }, { pan, -0.5f } })
            .v (move1_rate, 0.15f)
            .v (mat1_dst, 15)
            .v (mat1_amt, 0.3f)
            .v (mat2_src, 2)
            .v (mat2_dst, 19)
            .v (mat2_amt, 0.25f)
            .v (move2_wave, 5)
            .v (move2_sync, 0)
            .v (move2_rate, 0.11f)
            .v (mat3_src, 1)
            .v (mat3_dst, 8)
            .v (mat3_amt, 0.6f));

    // A fan: steady pink noise and the faint 120 Hz hum of its motor, in a small room.
    add (Builder ("Fan In The Room", "SLEEP")
             .v (space_type, 1)
             .v (space_mix, 0.3f)
             .v (space_size, 0.4f)
             .drone (A, noise)
             .ln (A, { { char_a, 0.25f }, { char_b, 0.55f }, { level, 0.35f } })
             .drone (B, sine)
             .ln (B, { { lock, 1 }, { hz, 120 }, { twin, 0 }, { level, 0.06f } })
             .v (mat1_amt, 0)
             .v (out_width, 0.8f));

    // A low, slow, dark drone with SUB for falling asleep.
    add (Builder ("Night Drone", "SLEEP")
             .v (root, 73.4f)
             .v (space_mix, 0.45f)
             .v (space_decay, 14)
             .v (out_tilt, -0.3f)
             .drone (A, sine)
             .ln (A, { { level, 0.45f }, { beat, 0.08f }, { char_b, 0.3f }, { attack, 5 } })
             .drone (B, sine)
             .ln (B, { { ratio, 5 }, { level, 0.3f }, { beat, 0.12f }, { attack, 8 } })
             .drone (E, band)
             .ln (E, { { ratio, 8 }, { octave, 0 }, { char_a, 0.6f }, { char_b, 1 }, { level, 0.12f }, { attack, 10 } })
             .v (sub_on, 1));

    //==========================================================================================
    // High glassy strikes and their answers into SHIMMER and a GLASS body, a soft drone below.
    add (Builder ("Morning Glass", "BRIGHT")
             .v (root, 523.25f)
             .v (space_type, 4)
             .v (space_mix, 0.35f)
             .v (space_decay, 8)
             .struck (C, sine, playEuclid)
             .ln (C, { { ratio, 1 },
                       { octave, 1 },
                       { rate, 7 },
                       { steps, 8 },
                       { pulses, 3 },
                       { decay, 1.5f },
                       { release, 1.5f },
                       { level, 0.25f },
                       { char_c, 0.3f },
                       { pan, -0.4f } })
             .struck (D, sine, playFollow)
             .ln (D, { { ratio, 5 },
                       { octave, 1 },
                       { follow, 2 },
                       { rotate, 2 },
                       { rate, 4 },
                       { decay, 1.2f },
                       { release, 1.2f },
                       { level, 0.2f },
                       { pan, 0.4f } })
             .drone (A, sine)
             .ln (A, { { level, 0.12f }, { ratio, 8 }, { octave, -1 }, { beat, 0.4f } })
             .v (bowl_on, 1)
             .v (bowl_body, 2)
             .v (bowl_level, 0.4f));

    // A just major chord of four sines in SHIMMER, with bright AIR.
    add (Builder ("Major Light", "BRIGHT")
             .v (root, 220)
             .v (space_mix, 0.35f)
             .v (out_tilt, 0.15f)
             .drone (A, sine)
             .ln (A, { { level, 0.35f }, { char_b, 0.2f } })
             .drone (B, sine)
             .ln (B, { { ratio, 3 }, { level, 0.28f } })
             .drone (C, sine)
             .ln (C, { { ratio, 5 }, { octave, 0 }, { level, 0.24f }, { pan, -0.3f } })
             .drone (D, sine)
             .ln (D, { { ratio, 8 }, { octave, 0 }, { level, 0.18f }, { twin, 1 }, { beat, 0.6f } })
             .v (space_type, 4)
             .v (space_decay, 9)
             .v (air_on, 1)
             .v (air_level, 0.06f)
             .v (air_colour, 0.9f)
             .v (mat1_amt, 0.1f)
             .v (surf_distance, 0.1f));

    // Flickering light: high harmonic grains whose level jumps on every eighth over a warm sine.
    add (Builder ("Sun Through Leaves", "BRIGHT")
             .v (root, 196)
             .v (space_mix, 0.35f)
             .drone (A, sine)
             .ln (A, { { level, 0.22f }, { char_b, 0.4f } })
             .drone (F, particle)
             .ln (F, { { octave, 2 }, { char_a, 0.45f }, { char_b, 0.4f }, { char_c, 0.8f }, { level, 0.7f } })
             .v (move2_wave, 4)
             .v (move2_div, 7)
             .v (mat2_src, 2)
             .v (mat2_dst, 28)
             .v (mat2_amt, 0.8f)
             .v (out_tilt, 0.15f)
             .v (ratio_set, 0)
             .v (echo_on, 1)
             .v (echo_mix, 0.15f));

    // Chimes in the wind: two sparse, chancy rings of high harmonics and a TUBE body.
    add (Builder ("Wind Chimes", "BRIGHT")
             .v (ratio_set, 0)
             .v (root, 440)
             .v (space_mix, 0.4f)
             .v (space_decay, 7)
             .struck (C, sine, playEuclid)
             .ln (C, { { ratio, 3 },
                       { octave, 1 },
                       { rate, 7 },
                       { steps, 16 },
                       { pulses, 9 },
                       { prob, 0.35f },
                       { decay, 2.5f },
                       { release, 2.5f },
                       { level, 0.2f },
                       { pan, -0.5f } })
             .struck (D, sine, playEuclid)
             .ln (D, { { ratio, 5 },
                       { octave, 1 },
                       { rate, 6 },
                       { steps, 11 },
                       { pulses, 4 },
                       { prob, 0.4f },
                       { decay, 3 },
                       { release, 3 },
                       { level, 0.18f },
                       { pan, 0.5f } })
             .v (bowl_on, 1)
             .v (bowl_body, 4)
             .v (bowl_level, 0.2f)
             .v (bowl_damp, 5)
             .v (surf_distance, 0.2f));

    // An open window: soft outside air, birdlike grains and a distant high tone, wide and light.
    add (Builder ("Open Window", "BRIGHT")
             .v (space_type, 1)
             .v (space_mix, 0.3f)
             .v (air_on, 1)
             .v (air_level, 0.15f)
             .v (air_colour, 0.7f)
             .drone (A, noise)
             .ln (A, { { char_a, 0.2f }, { char_b, 0.6f }, { level, 0.12f }, { filter, 4 }, { cutoff, 400 } })
             .drone (F, particle)
             .ln (F, { { char_a, 0.3f }, { char_b, 0.55f }, { char_c, 0.8f }, { level, 0.2f } })
             .drone (B, sine)
             .ln (B, { { ratio, 8 }, { octave, 1 }, { level, 0.1f }, { beat, 0.7f } })
             .v (root, 293.7f)
             .v (out_tilt, 0.15f)
             .v (out_width, 1.5f)
             .v (surf_distance, 0.35f)
             .v (eq_low_cut, 120)
             .v (ratio_set, 0));

    // A clicking stone bouncing off the water in a DIGITAL echo, plops of band noise following.
    add (Builder ("Skipping Stones", "BRIGHT")
             .v (root, 330)
             .v (echo_on, 1)
             .v (echo_type, 1)
             .v (echo_div, 3)
             .v (echo_feedback, 0.7f)
             .v (echo_mix, 0.35f)
             .v (space_mix, 0.3f)
             .struck (C, sine, playEuclid)
             .ln (C, { { ratio, 8 },
                       { octave, 1 },
                       { char_c, 0.6f },
                       { rate, 12 },
                       { steps, 5 },
                       { pulses, 2 },
                       { decay, 0.15f },
                       { release, 0.1f },
                       { echo_send, 0.8f },
                       { level, 0.6f } })
             .struck (D, band, playFollow)
             .ln (D, { { follow, 2 },
                       { rotate, 1 },
                       { rate, 5 },
                       { ratio, 12 },
                       { char_a, 0.7f },
                       { decay, 0.3f },
                       { release, 0.3f },
                       { level, 0.45f } })
             .v (echo_tone, 0.7f));

    // Little FM bells on the BELL set, sixteenths answered three steps later, on a PLATE.
    add (Builder ("Little Bells", "BRIGHT")
             .v (ratio_set, 5)
             .v (root, 523.25f)
             .v (space_mix, 0.3f)
             .v (space_type, 2)
             .struck (D, fm, playEuclid)
             .ln (D, { { ratio, 5 },
                       { octave, 1 },
                       { char_a, 0.1875f },
                       { char_b, 0.3f },
                       { decay, 0.8f },
                       { release, 0.8f },
                       { rate, 4 },
                       { steps, 16 },
                       { pulses, 5 },
                       { level, 0.25f } })
             .struck (E, fm, playFollow)
             .ln (E, { { ratio, 8 },
                       { octave, 1 },
                       { follow, 3 },
                       { rotate, 3 },
                       { char_a, 0.3125f },
                       { char_b, 0.25f },
                       { decay, 0.6f },
                       { release, 0.6f } }));

    // Dawn: three voices fade in over eight to eighteen seconds, a band opening slowly into SHIMMER.
    add (Builder ("First Light", "BRIGHT")
             .v (root, 146.8f)
             .v (space_type, 4)
             .v (space_mix, 0.4f)
             .v (space_decay, 12)
             .drone (A, sine)
             .ln (A, { { attack, 8 }, { level, 0.35f } })
             .drone (B, band)
             .ln (B, { { ratio, 5 },
                       { attack, 12 },
                       { char_a, 0.55f },
                       { char_b, 0.7f },
                       { level, 0.25f },
                       { filter, 2 },
                       { cutoff, 500 } })
             .drone (C, sine)
             .ln (C, { { ratio, 8 }, { octave, 1 }, { attack, 18 }, { level, 0.15f } })
             .v (move1_wave, 2)
             .v (move1_rate, 0.01f)
             .v (mat1_dst, 13)
             .v (mat1_amt, 0.6f)
             .v (air_on, 1));

    // Returning the local by name lets the compiler build it in place or move it, so the presets
    // and their strings are not copied one by one into the static of getFactoryPresets.
    return list;
}

} // namespace

// Gives every caller the same read-only list. As the vector never changes after it is built,
// references to single presets and their positions stay good until the program shuts down. The
// first call pays for building all the entries, with many small memory allocations, while later
// calls only return a reference. Code that must not block, such as an audio callback, should have
// this call made for it beforehand.
const std::vector<FactoryPreset>& getFactoryPresets()
{
    // A static inside a function is initialised on the first call, and since C++11 the language
    // guarantees that this happens once even when several threads arrive together: the others wait
    // until build() is done. It also means that no strings are created while the program is still
    // loading, so the list does not depend on the order in which globals in other source files are
    // set up. If build() threw for lack of memory, the next call would try again.
    static const std::vector<FactoryPreset> presets = build();
    // Only a reference leaves the function. A caller that writes auto instead of const auto& in
    // front of its variable would copy the complete list, strings and pairs included.
    return presets;
}

// Expands the short form of a preset into one value for each parameter. Take White Noise: after
// the first layer everything is at its default, then the six lines, SUB and ECHO go to 0, and then
// its pairs turn SPACE off and line A back on with its noise settings. Lines B to F stay off
// although the preset never names them. The function reads only its argument and the parameter
// table and keeps nothing between calls, so the preset need not come from getFactoryPresets.
std::array<float, numParams> getPresetValues (const FactoryPreset& preset)
{
    // The empty braces set all slots to zero, so no element is ever uninitialised. The loop below
    // then writes each of them, so a zero in the result comes from a default, the silencing step
    // or a pair, never from here.
    std::array<float, numParams> values{};
    // Defaults have to go in first, as each later step overwrites only a few slots: run after the
    // pairs, this loop would wipe out the preset. The slot number is the parameter index itself,
    // so the array can be read with the same names the presets are written with, for instance
    // values[root]. The counter is an int to suit getParamSpec, hence the cast when it is used as
    // an array index.
    for (int j = 0; j < numParams; ++j)
        values[(size_t) j] = getParamSpec (j).defaultValue;

    // Every preset but INIT starts from silence in the lines, SUB and ECHO and turns on what it uses.
    if (preset.category != "INIT")
        for (const int j : { a_on, b_on, c_on, d_on, e_on, f_on, sub_on, echo_on })
            values[(size_t) j] = 0.0f;

    // Runs last, so that an { on, 1 } pair can win over the 0 just written for that line. For line
    // F of Snow the list holds attack 0 from struck and further on attack 0.8 from ln; both are
    // stored in turn and 0.8 remains. The index is tested while it is still a signed int, which
    // catches negative numbers before the cast would make them huge. A pair outside the range is
    // dropped without a message. Only the index is tested: the value is stored as it stands, with
    // no clamping to the parameter's range.
    for (const auto& [j, value] : preset.values)
        if (j >= 0 && j < numParams)
            values[(size_t) j] = value; // a later pair for the same index wins

    // The array is returned by value, so the caller owns its copy and may change it without
    // touching the shared preset. The numbers are in the same plain units as the pairs, such as
    // hertz for root, and a caller that needs values from 0 to 1 has to convert them.
    return values;
}

} // namespace vorn::sarvel
