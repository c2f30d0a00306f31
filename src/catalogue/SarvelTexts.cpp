/*
 * Supplies the words shown for parameters: tooltips by parameter index, and names, tooltips and
 * value texts for the three CHARACTER knobs, whose meaning changes with the line's SOURCE. The
 * tooltips come from constant tables addressed by position, so a table's order has to match the
 * order of the indices it serves. Value texts are computed by mapping the 0..1 knob value onto the
 * range of the chosen knob and passing it to a few small number formatters. Nothing here keeps
 * state between calls, so the functions can be called in any order.
 */
#include "catalogue/SarvelTexts.h"

#include "catalogue/SarvelParams.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vorn::sarvel
{

// clang-format off
const std::array<const char*, 21> names {
    "DRIFT",   "WARMTH", "CLICK",      // SINE
    "RATE",    "DUTY",   "MASK",       // PULSE
    "RATIO",   "INDEX",  "FEEDBACK",   // FM
    "RATIO",   "DEPTH",  "FROM ABOVE", // RING
    "NARROW",  "COLOUR", "AIR",        // BAND
    "KIND",    "DETAIL", "WIDTH",      // NOISE
    "DENSITY", "LENGTH", "SCATTER",    // PARTICLE
};
// clang-format on

// In the same layout as the names, three texts per SOURCE.
const std::array<const char*, 21> help {
    "DRIFT: the tone wanders a few cents, slowly, like a real oscillator warming up. 0 = exact.",
    "WARMTH: adds the 2nd and 3rd partials, a sine pushed a little. 0 = pure.",
    "CLICK: every strike starts the wave at the same place, with a small click of metal.",
    "RATE: how many drops a second. Sweep it up and a rhythm turns into a tone (0.1 Hz .. 4 kHz).",
    "DUTY: how long each drop sounds, as a share of the time between drops. Short = a click.",
    "MASK: the chance a drop never lands. Rhythms inside the pitch, a pulse that stumbles.",
    "RATIO: the modulator's frequency against the line's (x1, x3/2, x√2, xπ ...). Whole ratios ring, irrational ones "
    "clang.",
    "INDEX: how much the modulator bends the tone. It falls with the envelope: every strike starts bright.",
    "FEEDBACK: the modulator feeds itself: from smooth to a hiss of metal.",
    "RATIO: the frequency the line is multiplied by, against its own.",
    "DEPTH: from a tremble (AM) to a full ring modulation, where only the sum and difference are left.",
    "FROM ABOVE: multiply by the line above (B by A, A by F) instead of its own modulator.",
    "NARROW: from a wide hiss to a whistle to a ringing tone (Q 0.7 .. 400).",
    "COLOUR: white noise (bright) to pink (warm) inside the band.",
    "AIR: a little of the noise outside the band, breath around the tone.",
    "KIND: WHITE, PINK, BROWN, CRACKLE (dust), BINARY (a shift register, digital on purpose), VELVET (sparse, the "
    "smoothest).",
    "DETAIL: WHITE / PINK / BROWN: how bright. CRACKLE / VELVET: how dense. BINARY: the register's length (short = "
    "metallic and pitched).",
    "WIDTH: a second, independent noise in the right ear.",
    "DENSITY: how many grains a second, from a few beads to a swarm.",
    "LENGTH: how long each grain is (0.5 .. 200 ms). Very short = clicks, long = tones that overlap.",
    "SCATTER: how far the grains wander along the ratio set, and across the stereo field. 0 = every grain on the "
    "line's own place.",
};

// The position is the kind's number: noiseKind returns it, and the constants crackle, binary and
// velvet repeat the last three positions. Reordering this list means changing those constants too.
const std::array<const char*, 6> kinds { "WHITE", "PINK", "BROWN", "CRACKLE", "BINARY", "VELVET" };

// Rising multipliers at unequal distances, picked by position rather than calculated. The symbols
// for roots, phi and pi are UTF-8, so a juce::String has to be made from them with fromUTF8.
const std::array<const char*, 17> modRatioNames { "x1/4", "x1/2", "x1", "x√2",  "x3/2", "xφ", "x√3", "x2", "x5/2",
                                                  "xe",   "x3",   "xπ", "x7/2", "x4",   "x5", "x6",  "x7" };

namespace
{

// Each text follows "LINE " and the line's letter.
const std::array<const char*, lineBlockSize> lineHelp {
    " ON / OFF. Off parks it: every setting stays, it fades out without a click.",
    " SOURCE: SINE (pure), PULSE (drops: rhythm into tone), FM (bells, metal), RING, BAND (noise narrowed to a "
    "tone), NOISE, PARTICLE (microsound).",
    " PLACE in the ratio set: 1 = the first ratio. Its frequency is ROOT x that ratio (FIELD page).",
    " OCTAVE: up or down whole octaves.",
    " DETUNE in cents (a cent is a hundredth of a semitone).",
    " LOCK Hz: the line keeps its own frequency (HZ) and ignores the root and the keys. A hum that never moves.",
    " HZ: the frequency while LOCK Hz is on.",
    " TWIN: a second tone BEAT Hz above, so the two swell against each other (SINE, FM, RING, BAND).",
    " BEAT: how far the twin sits above, in Hz. 0.5 Hz = one slow swell every two seconds, at any pitch.",
    " SPLIT: the twin in the right ear, the line in the left. The beat moves inside your head.",
    " CHARACTER: what it does depends on the SOURCE (hover it on the LINE page).",
    " CHARACTER: what it does depends on the SOURCE (hover it on the LINE page).",
    " CHARACTER: what it does depends on the SOURCE (hover it on the LINE page).",
    " LEVEL.",
    " PAN: left .. right.",
    " ATTACK: how fast the line rises when it is struck (or when a DRONE begins).",
    " DECAY: how fast it falls to the SUSTAIN. A strike with SUSTAIN 0 is a hit this long.",
    " SUSTAIN: where it stays while it is held (a DRONE is always held).",
    " RELEASE: how long it takes to fade when it is let go.",
    " CURVE: SMOOTH (even, analog) or PUNCH (a snap at the front).",
    " FILTER: OFF, LP 24 (the ladder), LP 12, BP 12, HP 12, HP 24.",
    " CUTOFF: where the filter cuts.",
    " TRACK: the cutoff follows the line's own frequency (1 = exactly), so a high line stays as bright as a low "
    "one.",
    " RESONANCE: the peak at the cutoff; high = it sings.",
    " DRIVE: warmth and grit inside the filter.",
    " FILTER ENV: how far the envelope opens (+) or closes (-) the filter, up to six octaves.",
    " PLAY: DRONE (always sounds), KEYS (sounds while you hold a key), EUCLID (fires in a ring of steps), FOLLOW "
    "(fires when another line fires).",
    " RATE: how long each step is (EUCLID), and the step FOLLOW counts its delay in.",
    " STEPS: how many steps in the ring.",
    " PULSES: how many of the steps fire, spread as evenly as they go.",
    " ROTATE: turns the ring. With FOLLOW: how many of its steps it waits (0 = together).",
    " CHANCE: each hit's chance to fire. Under 100 % the ring breathes.",
    " FOLLOWS: the line it fires after (PLAY FOLLOW). Chains of lines: cascades, flams, echoes made of tones.",
    " ECHO send.",
    " SPACE send.",
};

// FIELD and SURFACE, indices 0..11.
const std::array<const char*, 12> fieldHelp {
    "ROOT: the frequency every line is a ratio of, in Hz. 110 Hz is the A below middle C, 55 Hz an octave under.",
    "FINE: the root in cents.",
    "GLIDE: how long the whole field takes to slide when the keys move the root.",
    "RATIO SET: the family every line takes its ratio from. Changing it retunes them all at once.",
    "SPREAD: bends every ratio. 0 = the set as it is; down = drawn together toward unison; up = stretched toward metal "
    "and bells.",
    "KEYS: ROOT (a key moves the root, C3 = the ROOT itself), STRIKE (white keys from C strike lines A .. F, black "
    "keys strike them all), LATTICE (keys walk the ratio set), OFF.",
    "LATCH: the field stays where the last key put it. Off: it goes back to the ROOT when you let go.",
    "BEND: how far the pitch wheel moves the root, in semitones.",
    "BEAT: every twin's beat at once. 0 = still, 1 = as set, 4 = four times faster.",
    "DENSITY: sparse .. swarm. More drops, more grains, more Euclid pulses, more crackle, all together.",
    "TARNISH: the grey on an old mirror. Air, grain and a soft push, all together.",
    "DISTANCE: how far away you stand. Near is dry and exact; far is less direct, darker and full of the room.",
};

// SUB, ECHO, SPACE, STILL, AIR and the two MOVE modulators, indices 222..255.
const std::array<const char*, 34> globalHelp {
    "SUB ON / OFF.",
    "SUB: a sine an octave or two under the lowest line, mono. The weight under the pool.",
    "SUB OCTAVE: one or two octaves under.",
    "SUB FOLLOWS: the lowest line that sounds (and its envelope), or the ROOT, held.",
    "SUB DRIVE: warmth, still mono.",
    "ECHO ON / OFF. Off fades its repeats out; every setting stays.",
    "ECHO SEND: how much goes into the echo. It is a send, not a mix: the dry stays (it dips a little), the echoes "
    "come in on top.",
    "ECHO KIND: TAPE (wow, warm), DIGITAL (clean, exact), BUCKET (dark, gritty), REVERSE.",
    "ECHO TIME, in the song's tempo.",
    "FEEDBACK: how many repeats.",
    "TONE: darker .. brighter repeats.",
    "WOW: the wobble of TAPE (most) and BUCKET. DIGITAL and REVERSE stay steady, so it dims there.",
    "PING PONG: repeats left, right, left ...",
    "SPACE ON / OFF. Off fades the room out; every setting stays.",
    "SPACE SEND: how much goes into the room. It is a send, not a mix: the dry stays (it dips a little), the room "
    "comes in on top.",
    "SPACE KIND: HALL, ROOM, PLATE, SPRING, SHIMMER, CLOUD.",
    "SIZE: how big the room is.",
    "DECAY: how long the room rings.",
    "DAMP: how fast the highs die in the room.",
    "PRE-DELAY: a gap before the room answers.",
    "STILL: the room's tail is held forever while the lines change under it. Click again (or ESC) to let it go.",
    "AIR ON / OFF.",
    "AIR: a bed of noise around the tones, breathing slowly; it comes with the sound and goes when the sound stops. "
    "The room tone of the pool's room. Off in INIT.",
    "AIR COLOUR: dark .. bright.",
    "AIR BREATH: how fast it breathes.",
    "AIR WIDTH: mono .. wide (the two sides' noise apart; it never pans).",
    "MOVE wave: SINE, TRI, RAMP, SQUARE, RANDOM (steps), DRIFT (a slow wander).",
    "MOVE rate in Hz: down to one cycle in eight minutes.",
    "SYNC: the MOVE in the song's tempo (DIVISION) instead of Hz.",
    "DIVISION: one cycle every ... (with SYNC).",
    "MOVE wave: SINE, TRI, RAMP, SQUARE, RANDOM (steps), DRIFT (a slow wander).",
    "MOVE rate in Hz: down to one cycle in eight minutes.",
    "SYNC: the MOVE in the song's tempo (DIVISION) instead of Hz.",
    "DIVISION: one cycle every ... (with SYNC).",
};

// STIR, OUT, HUSH, BREAK, EQ and BOWL, indices 274..311.
const std::array<const char*, 38> outHelp {
    "STIR X: what dragging across the pool moves, left to right.",
    "STIR Y: what dragging across the pool moves, bottom to top.",
    "TILT: the whole sound darker (-) or brighter (+), around 800 Hz.",
    "WIDTH: mono (0) .. as it is (1) .. wider (2).",
    "VOLUME. The CEILING (-0.3 dBFS) is always on after it: FERROLUMINE never clips, however loud a sine or a feedback "
    "gets.",
    "STOP (HUSH): for playing only from MIDI or the keys. Nothing plays by itself: every DRONE lets go through its "
    "RELEASE and the EUCLID rings wait; each key then plays every line that is ON, held while the key is (in its pitch "
    "by KEYS: ROOT or LATTICE). Click again (DRONE) and they play on their own. The DAW stopping does the same, "
    "playing brings them back; presets, RANDOM and RESET never touch it.",
    "BREAK ON / OFF: the lines' mix broken before the room hears it. OFF keeps every setting.",
    "FEEDBACK: the mix back into itself. Short TIME: it rings at a pitch (a comb); long: a smear of repeats. Over 100 "
    "% it screams, held by a soft ceiling.",
    "FEEDBACK TIME: how far back the loop reads, 0.05 ms (a whistle) to 2 s (a slow smear). Turned, it glides.",
    "FOLD: past the edge the wave folds back on itself: metal, overtones that move with the level.",
    "BITS: 24 is clean; down to 1 the wave turns to steps and grit.",
    "RATE: the sample rate, down to 200 Hz, with no filter: the aliasing is the point.",
    "STUTTER: the chance, on each beat, that the last SLICE is caught and repeated for the beat. 0 = never.",
    "SLICE: how much STUTTER catches and repeats, 1/64 (a buzz) to 4 bars.",
    "BREAK MIX: the broken sound against the clean one.",
    "EQ ON / OFF: the master EQ, after TILT and before VOLUME and the CEILING. OFF keeps every setting.",
    "LOW CUT: takes away everything under it, 12 dB an octave. 20 Hz = off. Clears rumble and a heavy SUB.",
    "LOW: a shelf at 120 Hz, up to 12 dB more or less weight.",
    "MID: a bell at MID FREQ, up to 12 dB. Cut a ringing or a harshness, or lift what is hidden.",
    "MID FREQ: where the MID bell sits, 150 Hz to 8 kHz.",
    "HIGH: a shelf at 6 kHz, up to 12 dB more or less air and edge.",
    "HIGH CUT: takes away everything over it, 12 dB an octave. 20 kHz = off. Tames fizz, crush and bright bells.",
    "BOWL ON / OFF: a resonant body every line can strike, bow and sing into. OFF keeps every setting.",
    "BODY: BELL, BOWL (singing bowl), GLASS, BAR, TUBE (chime), PLATE, GONG (glides after a strike), MEMBRANE (a drum "
    "head), FIELD (rings the ratio set's own tones).",
    "TUNED: the bowl sits on ROOT x its RATIO (it follows the keys). Off: on a free HZ.",
    "BOWL RATIO: which place of the ratio set the tuned bowl sits on.",
    "BOWL HZ: the bowl's fundamental when it is not TUNED.",
    "MODES: how many partials ring, 4 (plain) to 16 (rich).",
    "RING: how long the bowl rings, from a tick (20 ms) to a minute.",
    "BRIGHT: how much faster the high partials die. Low: they ring with the rest; high: a dark, warm tail.",
    "DOUBLET: every partial split into a beating pair, the warble of a real bowl.",
    "POSITION: where it is struck, centre (the low partials) to rim (the high ones too).",
    "HAMMER: the mallet, soft felt (a dark touch) to hard steel (a bright click).",
    "BOW: friction while the sending lines sound: the singing bowl. 0 = only struck.",
    "SING: the lines' own sound into the bowl; where a tone lands on a partial, the bowl answers.",
    "BOWL SPREAD: the partials across the stereo field.",
    "BOWL SPACE: how much of the bowl goes into SPACE.",
    "BOWL LEVEL: how loud the bowl is.",
};

// One text per column of a routing. The six routings lie one after the other as source, target,
// amount, so the same three texts serve all of them.
const char* const motionHelp[3] = {
    "MOTION source: MOVE 1 / 2, VELOCITY, MOD WHEEL, PRESSURE, KEY.",
    "MOTION target: the field, the surface, or a line's LEVEL, CUTOFF, first CHARACTER knob or PITCH.",
    "MOTION amount: how far, and which way.",
};

// Together with numKnobs this fixes the layout of the names and help tables: 7 x 3 = 21 entries. A
// further source needs three more entries in both tables as well as its own cases in
// formatCharacter.
constexpr int numSources = 7;
constexpr int numKnobs = 3;

// Clamps each argument on its own before combining them, so the result lies in 0..20 and can index
// the tables unchecked. Source 9 with knob 5 becomes 6 * 3 + 2 = 20, the last slot, and negative
// arguments fall to 0.
int characterSlot (int source, int knob) noexcept
{
    return juce::jlimit (0, numSources - 1, source) * numKnobs + juce::jlimit (0, numKnobs - 1, knob);
}

// A whole number, halves to even; capped far beyond any shown value so the conversion stays defined.
juce::String wholeText (double x)
{
    // A NaN has to leave here, because it fails both comparisons of the clamp below and would
    // reach the integer conversion, which is undefined for it.
    if (std::isnan (x))
        return "0";
    // The limit is below 2^53, so every whole number inside it is exact in a double, and it is far
    // inside the range of a 64-bit integer. Rounding follows the default mode: 2.5 gives 2 and 3.5
    // gives 4.
    const double r = std::nearbyint (juce::jlimit (-9.0e15, 9.0e15, x));
    // Going through an integer also drops the sign of a negative zero: -0.3 rounds to -0.0 and
    // prints as "0".
    return juce::String ((juce::int64) r);
}

// Fixed notation with a point whatever the locale.
juce::String fixedText (double x, int decimals)
{
    // Every caller passes 1 or 2 decimals. Zero would not mean a whole number here, since
    // juce::String then leaves fixed notation; wholeText does that job.
    return juce::String (x, decimals);
}

// The stream's general form: at most six significant digits, no trailing zeros.
juce::String generalText (double x)
{
    // Six digits hide the float error of the power curves, so the top of the BAND range prints as
    // "400" and not with a tail of stray decimals.
    return juce::String (x);
}

// Does not clamp: 1.5 reads as "150 %". Halves go to even here too, so 0.125 becomes 12.5 and
// reads as "12 %".
juce::String percentText (float value)
{
    return wholeText (value * 100.0f) + " %";
}

// NOISE kind of a CHARACTER 1 value in 0..1: six equal bands, 1 itself belonging to VELVET.
int noiseKind (float c) noexcept
{
    // The cast truncates, so 0.49 gives 2 (BROWN) and 0.5 gives 3 (CRACKLE). At 1 the product is
    // 6, one past the last kind, and the clamp brings it back to 5. The argument must be finite,
    // as the cast comes before the clamp.
    return juce::jlimit (0, 5, (int) (c * 6.0f));
}

// Positions in kinds that the DETAIL text treats differently. The first three kinds need no
// constant, since they share the fallback that shows a frequency.
constexpr int crackle = 3, binary = 4, velvet = 5;

// Infinity becomes 0 as well, not the top of the range, so a value of +inf shows the knob's lowest
// setting.
float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}

} // namespace

// Finds the index's block, then uses its distance from the start of that block as the position in
// the block's table. The tested ranges don't overlap and together cover 0..317, so their order
// doesn't matter. A parameter added inside a block needs its text at the same position, or every
// later text of that block shifts by one. A table with too few initialisers still compiles and
// holds null pointers at its end.
juce::String getHelp (int index)
{
    if (index >= firstLineParam && index < firstLineParam + numLines * lineBlockSize)
    {
        // The quotient by the block size picks the line and the remainder picks the setting. With
        // blocks of 35 starting at index 12, index 50 gives u = 38: 38 / 35 = 1 is line B and 38 %
        // 35 = 3 is OCTAVE.
        const int u = index - firstLineParam;
        const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + u / lineBlockSize));
        return "LINE " + letter + lineHelp[(size_t) (u % lineBlockSize)];
    }

    // These sends are kept apart from the line blocks, one index per line in the order A to F, so
    // the distance from the first is the line's number.
    if (index >= a_bowl_send && index <= f_bowl_send)
        return juce::String::charToString ((juce::juce_wchar) ('A' + index - a_bowl_send)) +
               " BOWL: how hard this line strikes the bowl, and how much of it the bowl hears.";

    // The remainder by 3 picks the column whatever the routing: the fifth index of the block is at
    // distance 4, and 4 % 3 = 1 is the second routing's target.
    if (index >= mat1_src && index <= mat6_amt)
        return motionHelp[(index - mat1_src) % 3];

    if (index >= root && index <= surf_distance)
        return fieldHelp[(size_t) index];
    if (index >= sub_on && index <= move2_div)
        return globalHelp[(size_t) (index - sub_on)];
    if (index >= stir_x && index <= bowl_level)
        return outHelp[(size_t) (index - stir_x)];

    // Reached only by an index outside all the blocks above, which gets a parameter's name instead
    // of a help sentence.
    return getParamSpec (index).name;
}

// Out-of-range arguments still return a label, that of the nearest valid source and knob.
// formatCharacter handles them differently and falls back to a plain percentage.
juce::String getCharacterName (int source, int knob)
{
    return juce::String::fromUTF8 (names[(size_t) characterSlot (source, knob)]);
}

// Shares characterSlot with getCharacterName, so a knob's label and tooltip come from the same
// position of their two tables.
juce::String getCharacterHelp (int source, int knob)
{
    // The conversion has to be fromUTF8: the FM ratio text contains a root sign and a pi.
    return juce::String::fromUTF8 (help[(size_t) characterSlot (source, knob)]);
}

juce::String hzText (double hz)
{
    // The unit and the decimals are chosen from the unrounded value, so 9.996 is still in this
    // band and prints as "10.00 Hz". Negative values land here too.
    if (hz < 10.0)
        return fixedText (hz, 2) + " Hz";
    if (hz < 1000.0)
        return fixedText (hz, 1) + " Hz";
    return fixedText (hz / 1000.0, 2) + " kHz";
}

// Cleans the value first, then keeps two forms of it: c, held to 0..1 for the curves and table
// lookups, and value itself, finite but not clamped, for the plain percentages. The switch then
// picks the mapping for this source and knob. Most ranges are exponential, low * (high / low)^c,
// so equal turns of the knob multiply the result by equal factors. The ranges are written out here
// as numbers, so a change to what a knob does has to be repeated in its case.
juce::String formatCharacter (int source, int knob, float value, float kindValue)
{
    // Has to come before the clamp: a NaN fails the comparison with 0 and would give c = 0, but it
    // would stay in value, which the percentages read.
    value = finiteOrZero (value);
    // A negative zero is below nothing, so it would pass the clamp and print as "-0.0 ct"; every value
    // at or below 0 reads as 0.
    const float c = value > 0.0f ? std::min (value, 1.0f) : 0.0f;

    // The switch key is only unique for valid arguments. Without this guard, source 0 with knob 3
    // would give key 3 and be shown as the PULSE rate.
    if (source < 0 || source >= numSources || knob < 0 || knob >= numKnobs)
        return percentText (value);

    switch (source * numKnobs + knob)
    {
        case 0 * numKnobs + 0: // SINE drift, up to 30 cents
            return fixedText (c * 30.0f, 1) + " ct";

        case 1 * numKnobs + 0: // PULSE rate, 0.1 Hz .. 4 kHz
            // 40000 is 4000 / 0.1, the ratio of the two ends. Halfway, 40000^0.5 = 200 gives "20.0
            // Hz", and full gives "4.00 kHz".
            return hzText (0.1 * std::pow (40000.0, (double) c));
        case 1 * numKnobs + 1: // PULSE duty as a share of the period
        {
            // Runs from 0.2 % to 100 % of the period. At c = 0.5 the share is 0.002 * 22.36 =
            // 0.0447, shown as "4.47 %"; from 10 % up one decimal is enough.
            const float q = 0.002f * std::pow (500.0f, c);
            return fixedText (q * 100.0f, q < 0.1f ? 2 : 1) + " %";
        }
        case 1 * numKnobs + 2: // PULSE mask: never more than 95 % of the drops lost
            // The cap is applied to the shown number only from 0.95 up, so 0.5 reads "50 %
            // DROPPED" and a full knob reads "95 % DROPPED".
            return wholeText (value > 0.95f ? 95.0f : value * 100.0f) + " % DROPPED";

        case 2 * numKnobs + 0: // FM and RING modulator ratio
        case 3 * numKnobs + 0:
            // Rounds to the nearest of 17 positions, 0 to 16: c = 0.7 gives 11.2, position 11, the
            // pi ratio. The array access is unchecked, and c being held to 0..1 is what keeps it
            // in bounds.
            return juce::String::fromUTF8 (modRatioNames[(size_t) std::nearbyint (c * 16.0f)]);
        case 2 * numKnobs + 1:
            return "INDEX " + fixedText (c * 8.0f, 2);

        case 4 * numKnobs + 0: // BAND Q 0.7 .. 400
        {
            // 571.4286 is 400 / 0.7. At c = 0.5 the Q is about 16.7332, which the general form
            // prints in full, while values under 10 get one decimal.
            const float q = 0.7f * std::pow (571.4286f, c);
            return "Q " + (q < 10.0f ? fixedText (q, 1) : generalText (q));
        }

        case 5 * numKnobs + 0:
            return kinds[(size_t) noiseKind (c)];
        case 5 * numKnobs + 1: // NOISE detail, read by the kind CHARACTER 1 picks
        {
            // The kind comes from another knob's value, which the cleaning at the top has not
            // touched. It must be made finite before the clamp, because a NaN passes through
            // jlimit and noiseKind would then cast it to int.
            const int kind = noiseKind (juce::jlimit (0.0f, 1.0f, finiteOrZero (kindValue)));
            // For the two sparse kinds DETAIL is a density from 1 to 5000 events a second; c = 0.5
            // gives 70.7 and reads "71 / S".
            if (kind == crackle || kind == velvet)
                return wholeText (std::pow (5000.0f, c)) + " / S";
            // Twenty steps above a shortest length of 3, so the text runs from "3 BITS" to "23
            // BITS", with "13 BITS" in the middle.
            if (kind == binary)
                return juce::String ((int) std::nearbyint (c * 20.0f) + 3) + " BITS";
            // WHITE, PINK and BROWN show a frequency from 200 Hz to 20 kHz; c = 0.5 gives 200 *
            // 10, "2.00 kHz".
            return hzText (200.0f * std::pow (100.0f, c));
        }

        case 6 * numKnobs + 0: // PARTICLE grains per second, 0.2 .. 2000
        {
            // 10000 is 2000 / 0.2. At c = 0.25 the factor is 10, giving "2.0 / S", and the full
            // knob gives "2000 / S".
            const float r = 0.2f * std::pow (10000.0f, c);
            return (r < 10.0f ? fixedText (r, 1) : generalText (r)) + " / S";
        }
        case 6 * numKnobs + 1: // PARTICLE grain length, 0.5 .. 200 ms
        {
            // 400 is 200 / 0.5, so the ends read "0.5 MS" and "200 MS".
            const float g = 0.5f * std::pow (400.0f, c);
            return (g < 10.0f ? fixedText (g, 1) : generalText (g)) + " MS";
        }
        case 6 * numKnobs + 2:
            // Up to 8 places either way, in whole numbers: c = 0.5 reads as 4, and 0.3125 gives
            // 2.5, which rounds to the even 2. The plus-minus sign is not ASCII, hence fromUTF8.
            return juce::String::fromUTF8 ("± ") + wholeText (c * 8.0f) + " PLACES";

        // The knobs with no unit of their own, such as SINE WARMTH or FM FEEDBACK, leave the
        // switch here and share the percentage below.
        default:
            break;
    }

    return percentText (value);
}

} // namespace vorn::sarvel
