/*
 * Rolls a new sound by drawing a complete random target, moving the ticked parts some way toward
 * it, then repairing combinations that would leave a line silent, shrill or without a pulse. The
 * target is drawn before the ticks are read, so one generator state gives one target whatever is
 * ticked. MOTION waits until the other parts have blended, because it rewrites matrix slots with
 * draws of its own. The repair comes last, since its limits depend on the blended values and those
 * slots. One generator runs through all the steps, so reordering calls changes what a seed
 * produces.
 */
#include "catalogue/Randomiser.h"

#include "catalogue/SarvelParts.h"

#include <algorithm>
#include <cmath>

namespace vorn::sarvel
{

namespace
{

// PLAY, SOURCE and FILTER choices the rules read.
constexpr int playDrone = 0, playKeys = 1, playEuclid = 2, playFollow = 3;
// These two sources are drawn two octaves higher, have a minimum CHARACTER A under the LINES
// rules, and do not count as holding the sound in keepTime.
constexpr int sourcePulse = 1, sourceParticle = 6;
constexpr int filterOff = 0, filterLp24 = 1, filterLp12 = 2, filterBp12 = 3, filterHp12 = 4, filterHp24 = 5;

// Motion target codes: the global ones, then four per line from 8 (LEVEL, CUTOFF, CHARACTER, PITCH).
constexpr int targetRoot = 1, targetSpread = 2, targetBeat = 3, targetDensity = 4, targetDistance = 6, targetSpace = 7;
constexpr int lineTargetLevel (int line)
{
    return 8 + 4 * line;
}
constexpr int lineTargetCutoff (int line)
{
    return 9 + 4 * line;
}
constexpr int lineTargetCharacter (int line)
{
    return 10 + 4 * line;
}
constexpr int lineTargetPitch (int line)
{
    return 11 + 4 * line;
}

constexpr int numSlots = 6;
// Source, target and amount of a slot lie three indices apart from those of the next slot, so the
// parameter list must keep the slots contiguous and evenly spaced. Slot 2 has its source at
// mat1_src + 6.
constexpr int slotSource (int slot)
{
    return mat1_src + 3 * slot;
}
constexpr int slotTarget (int slot)
{
    return mat1_dst + 3 * slot;
}
constexpr int slotAmount (int slot)
{
    return mat1_amt + 3 * slot;
}

// A line above 10 kHz is a thin whistle at best; the LINES rules fold it down by octaves.
constexpr double highestLineHz = 10000.0;

// Every draw goes through here, one generator call per value, so the order of the calls below is the
// order of the draws.
struct Draws
{
    // The caller's own generator, held by reference, so its state moves on with each draw.
    juce::Random& random;

    // The result can be 0 but stays below 1, which makes a test such as u() < amount impossible at
    // amount 0 and certain at amount 1.
    float u() { return random.nextFloat(); }
    // Gives 0 to k - 1, so k must be at least 1.
    int n (int k) { return random.nextInt (k); }
    bool b() { return random.nextBool(); }
    float in (float lo, float hi) { return lo + (hi - lo) * u(); }
    // Favours small values: half of the results fall below a quarter of scale. The number is kept
    // in x because calling u() twice would use two draws and lose the square.
    float squared (float scale)
    {
        const float x = u();
        return scale * (x * x);
    }
};

// The value of a parameter at a position of its control's travel.
float at (int index, float position)
{
    return fromNormalised (getParamSpec (index), position);
}

// Starts from a copy so that parameters without a draw, such as a line's ON, LOCK and HZ or the
// root, have their current value as target and stay put when blended. No decision here reads the
// incoming values. Some branches draw an extra number and others do not, so changing a probability
// can shift the draws after it.
ParamValues drawTarget (const ParamValues& values, Draws& r)
{
    ParamValues t = values;

    t[ratio_set] = (float) r.n (11);
    t[spread] = r.u() < 0.5f ? 0.0f : r.in (-0.5f, 0.6f);

    for (int line = 0; line < numLines; ++line)
    {
        auto index = [line] (int offset) { return lineIndex (line, offset); };
        auto set = [&t, &index] (int offset, float value) { t[(size_t) index (offset)] = value; };

        // Source 0 can come from either branch, which gives it about 44 % (0.35 + 0.65 / 7)
        // against about 9 % for each of the other six.
        const int drawnSource = r.u() < 0.35f ? 0 : r.n (7);
        set (LineParam::source, (float) drawnSource);

        const float u1 = r.u();
        // Both branches use one draw. The first six places get about 13 % each (0.6 / 6 + 0.4 /
        // 12) and the last six about 3 %.
        const int place = u1 < 0.6f ? r.n (6) : r.n (12);
        const bool highSource = drawnSource == sourcePulse || drawnSource == sourceParticle;
        // The range is -1 to 1, or 1 to 3 for the two high sources. It follows the drawn source,
        // not the line's current one, and discrete values blend independently, so a partial roll
        // may take one without the other.
        const int octave = r.n (3) - 1 + (highSource ? 2 : 0);
        const float u4 = r.u();
        set (LineParam::ratio, (float) (1 + place));
        set (LineParam::octave, (float) octave);
        set (LineParam::detune, u4 < 0.7f ? 0.0f : r.in (-12.0f, 12.0f));

        set (LineParam::twin, r.u() < 0.6f ? 1.0f : 0.0f);
        set (LineParam::beat, at (index (LineParam::beat), r.squared (0.55f)));
        set (LineParam::split, r.u() < 0.5f ? 1.0f : 0.0f);
        set (LineParam::char_a, r.u());
        set (LineParam::char_b, r.in (0.05f, 0.8f));
        set (LineParam::char_c, r.squared (0.7f));
        set (LineParam::pan, r.in (-0.6f, 0.6f));

        set (LineParam::attack, at (index (LineParam::attack), r.squared (0.7f)));
        set (LineParam::decay, at (index (LineParam::decay), r.in (0.15f, 0.85f)));
        set (LineParam::sustain, r.u());
        set (LineParam::release, at (index (LineParam::release), r.in (0.2f, 0.8f)));
        set (LineParam::curve, (float) r.n (2));

        const int drawnFilter = r.u() < 0.4f ? filterOff : 1 + r.n (5);
        set (LineParam::filter, (float) drawnFilter);
        // Low-passes stay open, high-passes stay low, the band-pass sits in the middle.
        float cutoffPosition = 0.0f;
        // An OFF filter falls through to the low-pass range, so exactly one number is drawn here
        // whatever the filter.
        if (drawnFilter == filterBp12)
            cutoffPosition = r.in (0.3f, 0.85f);
        else if (drawnFilter == filterHp12 || drawnFilter == filterHp24)
            cutoffPosition = r.in (0.0f, 0.5f);
        else
            cutoffPosition = r.in (0.45f, 1.0f);
        set (LineParam::cutoff, at (index (LineParam::cutoff), cutoffPosition));
        set (LineParam::track, r.u());
        set (LineParam::reso, r.squared (0.8f));
        set (LineParam::drive, r.squared (0.6f));
        set (LineParam::env, r.u() - 0.3f);

        // KEYS is never drawn: a line only plays from the keys when the player asks for it.
        static constexpr int drawnPlays[5] = { playDrone, playDrone, playEuclid, playEuclid, playFollow };
        // The repeated entries are weights: DRONE and EUCLID two in five each, FOLLOW one in five.
        set (LineParam::play, (float) drawnPlays[r.n (5)]);
        set (LineParam::rate, (float) (2 + r.n (12)));
        // Steps run from 3 to 16, which keeps the argument of the pulse draw at 2 or more. Pulses
        // then run from 1 to one less than the steps, so a drawn pattern has at least one gap.
        const int drawnSteps = r.u() < 0.5f ? 16 : 3 + r.n (14);
        set (LineParam::steps, (float) drawnSteps);
        set (LineParam::pulses, (float) (1 + r.n (drawnSteps - 1)));
        set (LineParam::rotate, (float) r.n (drawnSteps));
        set (LineParam::prob, r.u() < 0.6f ? 1.0f : r.in (0.4f, 1.0f));
        set (LineParam::follow, (float) ((line + 1 + r.n (5)) % numLines));
        set (LineParam::echo_send, r.squared (0.6f));
        set (LineParam::space_send, r.in (0.2f, 0.9f));
    }

    t[surf_beat] = at (surf_beat, r.in (0.25f, 0.75f));
    t[surf_density] = r.u() - 0.5f;
    t[surf_tarnish] = r.squared (0.5f);
    t[surf_distance] = 0.7f * r.u();

    t[sub_octave] = (float) r.n (2);
    t[sub_follow] = (float) r.n (2);
    t[sub_drive] = r.squared (0.6f);

    t[echo_mix] = r.u() < 0.5f ? r.in (0.08f, 0.35f) : 0.0f;
    t[echo_type] = (float) r.n (4);
    t[echo_div] = (float) (4 + r.n (10));
    t[echo_feedback] = r.in (0.2f, 0.75f);
    t[echo_tone] = r.in (0.3f, 0.8f);
    t[echo_wow] = r.squared (0.5f);
    t[echo_pingpong] = r.u() < 0.5f ? 1.0f : 0.0f;

    t[space_mix] = r.in (0.12f, 0.55f);
    t[space_type] = (float) r.n (6);
    t[space_size] = r.in (0.4f, 1.0f);
    t[space_decay] = at (space_decay, r.in (0.3f, 0.85f));
    t[space_damp] = r.in (0.2f, 0.7f);
    t[space_pre] = r.squared (90.0f);

    t[bowl_body] = (float) r.n (9);
    // Both numbers are taken before either is used, which fixes their place ahead of the extra
    // draw that bowl_ratio makes.
    const float uTuned = r.u();
    const float uRatio = r.u();
    t[bowl_tuned] = uTuned < 0.8f ? 1.0f : 0.0f;
    t[bowl_ratio] = (float) (uRatio < 0.6f ? 1 + r.n (4) : 1 + r.n (12));
    t[bowl_hz] = at (bowl_hz, r.in (0.2f, 0.75f));
    t[bowl_modes] = (float) (6 + r.n (11));
    t[bowl_damp] = at (bowl_damp, r.in (0.25f, 0.8f));
    t[bowl_bright] = r.in (0.2f, 0.8f);
    t[bowl_doublet] = r.squared (0.8f);
    t[bowl_position] = r.in (0.1f, 0.9f);
    t[bowl_hammer] = r.in (0.1f, 0.9f);
    t[bowl_bow] = r.u() < 0.35f ? r.in (0.2f, 0.8f) : 0.0f;
    t[bowl_sing] = r.u() < 0.35f ? r.in (0.2f, 0.8f) : 0.0f;
    t[bowl_spread] = r.in (0.2f, 0.9f);
    t[bowl_space] = r.in (0.2f, 0.7f);
    for (int line = 0; line < numLines; ++line)
        t[(size_t) (a_bowl_send + line)] = r.u() < 0.6f ? r.in (0.2f, 0.9f) : 0.0f;

    t[break_feedback] = r.u() < 0.5f ? r.squared (0.95f) : 0.0f;
    t[break_time] = at (break_time, r.in (0.05f, 0.95f));
    t[break_fold] = r.u() < 0.5f ? r.squared (0.8f) : 0.0f;
    t[break_bits] = r.u() < 0.4f ? r.in (3.0f, 12.0f) : 24.0f;
    t[break_rate] = r.u() < 0.4f ? at (break_rate, r.in (0.15f, 0.7f)) : 48000.0f;
    t[break_stutter] = r.u() < 0.5f ? r.squared (0.7f) : 0.0f;
    t[break_slice] = (float) (1 + r.n (11));
    t[break_mix] = r.in (0.4f, 1.0f);

    t[air_colour] = r.in (0.1f, 0.8f);
    t[air_breath] = at (air_breath, r.in (0.1f, 0.7f));
    t[air_width] = r.in (0.4f, 1.0f);

    // The four parameters of each modulator are reached by offset from its wave, so they must stay
    // adjacent and in this order.
    for (const int first : { (int) move1_wave, (int) move2_wave })
    {
        t[(size_t) first] = (float) r.n (6);
        t[(size_t) first + 1] = at (first + 1, r.in (0.1f, 0.6f));
        t[(size_t) first + 2] = r.u() < 0.5f ? 1.0f : 0.0f;
        t[(size_t) first + 3] = (float) (8 + r.n (8));
    }

    return t;
}

bool isLinePlay (int index) noexcept
{
    // The range test has to come first, because parameters outside the line blocks could give the
    // same remainder.
    return index >= firstLineParam && index < firstLineParam + numLines * lineBlockSize &&
           (index - firstLineParam) % lineBlockSize == LineParam::play;
}

// Moves one parameter from its value toward the target by amount: floats glide in the control's
// skewed travel, discrete values jump with a chance of amount.
void blend (ParamValues& v, const ParamValues& t, int index, float amount, Draws& r)
{
    const ParamSpec& spec = getParamSpec (index);
    auto& value = v[(size_t) index];

    if (spec.kind != Float)
    {
        // The number is drawn even when the value ends up unchanged, so the count of draws does
        // not depend on the outcome.
        if (r.u() < amount)
            value = t[(size_t) index];
        return;
    }

    // Interpolating positions rather than units makes half an amount look like half the way on the
    // control: from 0.2 to 0.8 at amount 0.5 lands on 0.5. Floats use no draw here.
    const float from = toNormalised (spec, value);
    const float to = toNormalised (spec, t[(size_t) index]);
    value = fromNormalised (spec, from + (to - from) * amount);
}

void blendPart (ParamValues& v, const ParamValues& t, const std::vector<int>& indices, float amount, Draws& r)
{
    // Only the PLAY parameter is held back for a line on KEYS; its other parameters still blend.
    // The skipped blend also skips its draw, so later draws shift compared with a line that is not
    // on KEYS.
    for (const int index : indices)
    {
        // A line played from the keys stays on the keys.
        if (isLinePlay (index) && readInt (v[(size_t) index]) == playKeys)
            continue;
        blend (v, t, index, amount, r);
    }
}

void routeMotion (ParamValues& v, float amount, Draws& r)
{
    // Makes one to three attempts, each succeeding with a chance of amount, so amount 0 routes
    // nothing. A successful attempt replaces whatever its slot held, and a later attempt may land
    // on the same slot.
    const int attempts = 1 + r.n (3);
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (!(r.u() < amount))
            continue;

        const int slot = r.n (numSlots);
        // Drawn even when the target turns out to be a global one, so each successful attempt uses
        // the same number of draws.
        const int line = r.n (numLines);
        const int source = r.b() ? 1 : 2; // MOVE 1 or MOVE 2
        // A roll never routes a modulator to ROOT, TARNISH or a line's PITCH.
        const int targets[8] = { targetSpread,
                                 targetBeat,
                                 targetDensity,
                                 targetDistance,
                                 targetSpace,
                                 lineTargetCutoff (line),
                                 lineTargetCharacter (line),
                                 lineTargetLevel (line) };
        const int target = targets[r.n (8)];
        const float sign = r.b() ? 1.0f : -1.0f;
        // The depth grows with the roll: it stays below 0.4 at amount 1 and below 0.225 at amount
        // 0.5, and is at least 0.05.
        const float size = 0.05f + 0.35f * amount * r.u();

        v[(size_t) slotSource (slot)] = (float) source;
        v[(size_t) slotTarget (slot)] = (float) target;
        v[(size_t) slotAmount (slot)] = sign * size;
    }
}

// Says which repairs may run, set from the ticked parts so that a roll does not correct parts the
// player left alone. TIME turns on shape as well as time.
struct Rules
{
    bool shape = false, time = false, lines = false, filter = false;
};

// Edits the caller's values in place through a reference, so it must not outlive them.
class Repair
{
public:
    Repair (ParamValues& valuesToRepair, Rules rulesToRun) : v (valuesToRepair), rules (rulesToRun) {}

    void run()
    {
        // Lines go first because repairLine can turn a FOLLOW line into EUCLID, and keepTime must
        // see that when it looks for a line to steady.
        for (int line = 0; line < numLines; ++line)
            repairLine (line);
        if (rules.time)
            keepTime();
    }

private:
    ParamValues& v;
    Rules rules;

    float& get (int line, int offset) { return v[(size_t) lineIndex (line, offset)]; }
    int readOf (int line, int offset) { return readInt (get (line, offset)); }
    bool isOn (int line) { return readBool (get (line, LineParam::on)); }

    static void atLeast (float& value, float floor) { value = std::max (value, floor); }
    static void atMost (float& value, float ceiling) { value = std::min (value, ceiling); }

    // A leader must be another line that is on and plays DRONE or EUCLID, which rules out chains
    // and loops of followers. The range test guards the reads after it.
    bool canLead (int leader, int line)
    {
        if (leader < 0 || leader >= numLines || leader == line || !isOn (leader))
            return false;
        const int leaderPlay = readOf (leader, LineParam::play);
        return leaderPlay == playDrone || leaderPlay == playEuclid;
    }

    // Leaves out the line's octave, which callers apply themselves; the folding loop needs to try
    // several octaves on the same base.
    double lineHz (int line)
    {
        return (double) v[root] * getRatio (readInt (v[ratio_set]), readOf (line, LineParam::ratio));
    }

    void repairLine (int line)
    {
        // Read once, before a FOLLOW line may be switched to EUCLID below.
        const int linePlay = readOf (line, LineParam::play);

        if (rules.shape)
        {
            // A drone that takes ages to rise or sits nearly silent sounds broken; a strike needs a decay
            // long enough to be heard.
            if (linePlay == playDrone)
            {
                atLeast (get (line, LineParam::sustain), 0.35f);
                atMost (get (line, LineParam::attack), 8.0f);
            }
            else
            {
                atLeast (get (line, LineParam::decay), 0.03f);
            }
        }

        if (rules.time && linePlay == playEuclid)
            atLeast (get (line, LineParam::pulses), 1.0f);

        if (rules.time && linePlay == playFollow && !canLead (readOf (line, LineParam::follow), line))
        {
            bool found = false;
            for (int step = 1; step < numLines && !found; ++step)
            {
                const int candidate = (line + step) % numLines;
                if (canLead (candidate, line))
                {
                    get (line, LineParam::follow) = (float) candidate;
                    found = true;
                }
            }
            if (!found)
            {
                get (line, LineParam::play) = (float) playEuclid;
                atLeast (get (line, LineParam::pulses), 1.0f);
            }
        }

        // Sums the worst pull of the matrix on this line. Signs are dropped so that opposite
        // amounts do not cancel: CHARACTER amounts of 0.2 and -0.3 count as 0.25 after halving.
        // Slots without a source are ignored.
        float charMotion = 0.0f, pitchMotion = 0.0f;
        for (int slot = 0; slot < numSlots; ++slot)
        {
            if (readInt (v[(size_t) slotSource (slot)]) == 0)
                continue;
            const int target = readInt (v[(size_t) slotTarget (slot)]);
            const float size = std::abs (v[(size_t) slotAmount (slot)]);
            if (target == lineTargetCharacter (line))
                charMotion += 0.5f * size;
            if (target == targetRoot || target == lineTargetPitch (line))
                pitchMotion += size;
        }

        const bool locked = readBool (get (line, LineParam::lock));
        const int lineSource = readOf (line, LineParam::source);
        // Only a negative DENSITY counts, since it slows the rates below. A positive one earns no
        // lower limit.
        const float density = std::min (v[surf_density], 0.0f);

        if (rules.lines)
        {
            // Keep a PULSE line at 4 Hz or more (0.1 x 40000^RATE x 2^(2 x DENSITY)) and a PARTICLE line at
            // 8 grains a second or more (0.2 x 10000^c x 2^(3 x DENSITY)), with room for the motion's pull.
            if (lineSource == sourcePulse)
            {
                atMost (get (line, LineParam::char_c), 0.6f);
                // Solves the rate formula for RATE. At DENSITY 0 this is log 40 / log 40000, about
                // 0.35; at -0.5 the 40 becomes 80 and the result is about 0.41. The motion's pull
                // is added on top, and the limit of 1 keeps the result on the control.
                const float floor = charMotion + std::log (40.0f / std::exp2 (2.0f * density)) / std::log (40000.0f);
                atLeast (get (line, LineParam::char_a), std::min (1.0f, floor));
            }
            else if (lineSource == sourceParticle)
            {
                // The same solution for grains: about 0.40 at DENSITY 0 and about 0.51 at -0.5,
                // before the motion's pull.
                const float floor = charMotion + std::log (40.0f / std::exp2 (3.0f * density)) / std::log (10000.0f);
                atLeast (get (line, LineParam::char_a), std::min (1.0f, floor));
            }

            // A locked line takes its pitch from HZ, so changing its octave would not lower it.
            if (!locked)
            {
                const int octave = readOf (line, LineParam::octave);
                int lowered = octave;
                // Pitch motion counts in octaves on top of the line's own. A base of 1500 Hz at
                // octave 3 gives 12000 Hz and drops to octave 2, or 6000 Hz. The limit of -4 ends
                // the loop even if the line is still too high.
                while (lowered > -4 &&
                       lineHz (line) * std::exp2 ((double) lowered + (double) pitchMotion) > highestLineHz)
                    --lowered;
                if (lowered != octave)
                    get (line, LineParam::octave) = (float) lowered;
            }
        }

        // Comes after the folding, so that the cutoff is fitted to the octave the line ends up
        // with.
        const int lineFilter = readOf (line, LineParam::filter);
        if (rules.filter && lineFilter != filterOff)
            keepFilterOpen (line, lineFilter, locked);
    }

    // A filter must not shut its own line out: low-passes sit above the line's pitch, high-passes below it
    // and the band-pass around it, each allowing for key tracking and for how far the envelope moves it.
    void keepFilterOpen (int line, int lineFilter, bool locked)
    {
        const double hz = locked ? (double) get (line, LineParam::hz)
                                 : lineHz (line) * std::exp2 ((double) readOf (line, LineParam::octave));
        // Keeps the tracking factor above zero, as it is a divisor below.
        const double trackHz = hz > 1.0 ? hz : 1.0;
        // The factor by which key tracking scales the cutoff: 1 at 261.63 Hz, and about 1.41 an
        // octave higher with TRACK at 0.5.
        const double tracking = std::pow (trackHz / 261.63, (double) get (line, LineParam::track));
        const double envelope = get (line, LineParam::env);
        float& cutoff = get (line, LineParam::cutoff);

        if (lineFilter == filterLp24 || lineFilter == filterLp12)
        {
            // Works back from the cutoff that must remain at the envelope's lowest pull. A 200 Hz
            // line with no tracking and ENV at -0.5 needs 1.5 x 200 x 8 = 2400 Hz. A positive ENV
            // only opens the filter, so it is ignored.
            atLeast (cutoff, (float) (1.5 * hz / (tracking * std::exp2 (6.0 * std::min (envelope, 0.0)))));
        }
        else if (lineFilter == filterHp12 || lineFilter == filterHp24)
        {
            // The mirror case, where only a positive ENV matters: 200 Hz with no tracking and ENV
            // at 0.5 gives 100 / 8 = 12.5 Hz, which the final limit raises to 20.
            atMost (cutoff, (float) (0.5 * hz / (tracking * std::exp2 (6.0 * std::max (envelope, 0.0)))));
        }
        else if (lineFilter == filterBp12)
        {
            // For 200 Hz without tracking the window is 80 to 500 Hz; a cutoff already inside it
            // is left as it is.
            const double lowest = hz / 2.5 / tracking;
            const double highest = 2.5 * hz / tracking;
            if ((double) cutoff < lowest)
                cutoff = (float) lowest;
            else if ((double) cutoff > highest)
                cutoff = (float) highest;
        }

        // Applied last, so the range wins where a very low or very high line asks for a cutoff
        // outside it.
        cutoff = juce::jlimit (20.0f, 20000.0f, cutoff);
    }

    // With nothing holding the sound, the first EUCLID line that is on becomes a steady pulse: a short
    // step, no rotation, no chance of a miss, and at least a quarter of its steps (more when DENSITY
    // thins the pulses).
    void keepTime()
    {
        // Checks all lines before changing one, because a holding drone may come after the first
        // EUCLID line.
        for (int line = 0; line < numLines; ++line)
        {
            const int lineSource = readOf (line, LineParam::source);
            if (isOn (line) && readOf (line, LineParam::play) == playDrone && lineSource != sourcePulse &&
                lineSource != sourceParticle)
                return;
        }

        for (int line = 0; line < numLines; ++line)
        {
            if (!isOn (line) || readOf (line, LineParam::play) != playEuclid)
                continue;

            atMost (get (line, LineParam::rate), 7.0f); // "1/8"
            get (line, LineParam::rotate) = 0.0f;
            get (line, LineParam::prob) = 1.0f;

            const int stepCount = readOf (line, LineParam::steps);
            const int pulseCount = readOf (line, LineParam::pulses);
            // Estimates the pulses DENSITY takes away. With 16 steps and DENSITY at -0.5 this is
            // 4, so with the quarter of 4 the line gets at least 8 pulses. A positive DENSITY
            // gives 0.
            const int thinned = std::max (0, -readInt (v[surf_density] * (float) stepCount / 2.0f));
            const int quarter = (int) std::ceil ((double) stepCount / 4.0);
            // A larger pulse count is kept, but never more than there are steps.
            get (line, LineParam::pulses) = (float) std::min (stepCount, std::max (pulseCount, quarter + thinned));
            return;
        }
    }
};

} // namespace

// Works on its own copy of the values. With nothing ticked they come back unchanged except for
// non-finite ones, and label becomes empty, yet the generator has still moved on by a full target.
ParamValues randomizeParts (ParamValues values, const juce::StringArray& ticked, float amount, juce::Random& random,
                            juce::String& label)
{
    // A value that is not finite (a broken host or file) is read as its default, so no rule or table
    // ever sees it and none leaves here.
    for (int i = 0; i < numParams; ++i)
        if (!std::isfinite (values[(size_t) i]))
            values[(size_t) i] = getParamSpec (i).defaultValue;

    // NaN has to be caught before the limit, since comparisons with it are false; it counts as no
    // change.
    const float a = std::isnan (amount) ? 0.0f : juce::jlimit (0.0f, 1.0f, amount);
    Draws r { random };

    const ParamValues target = drawTarget (values, r);

    const auto& parts = getRandomParts();
    juce::StringArray rolled;
    const RandomPart* motion = nullptr;
    Rules rules;

    // Follows the catalogue's order, not the order of the ticks, for both the draws and the label.
    // Ticked names that match no part are ignored.
    for (const auto& part : parts)
    {
        const juce::String name = juce::String::fromUTF8 (part.name);
        if (!ticked.contains (name))
            continue;

        rolled.add (name);
        if (name == "MOTION")
        {
            motion = &part;
            continue;
        }

        blendPart (values, target, part.indices, a, r);

        if (name == "SHAPE")
            rules.shape = true;
        else if (name == "TIME")
            rules.shape = rules.time = true;
        else if (name == "LINES")
            rules.lines = true;
        else if (name == "FILTER")
            rules.filter = true;
    }

    if (motion != nullptr)
    {
        // The modulators blend like any part; the matrix slots are routed afresh instead.
        for (const int index : motion->indices)
            if (index >= move1_wave && index <= move2_div)
                blend (values, target, index, a, r);
        routeMotion (values, a, r);
    }

    // Runs even at amount 0, so a ticked part can still have its existing values corrected.
    Repair (values, rules).run();

    label = rolled.joinIntoString (" + ");
    return values;
}

} // namespace vorn::sarvel
