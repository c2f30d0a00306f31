/*
 * Exercises randomizeParts with seeded generators and compares its results with fixed tables,
 * invariants or a second generator that replays the same draws. Most tests start from the default
 * values, change a few and call roll, which hands over a fresh generator and returns the new
 * values. A roll runs in stages that share one random stream: targets for the parameters, one draw
 * per discrete value to blend, then the motion routing. A replay must therefore repeat each draw
 * in the same order, including those whose result is thrown away. Rolling at amount 0 moves
 * nothing towards its target, which leaves the repair rules as the sole cause of a change.
 */
#include "catalogue/Randomiser.h"
#include "catalogue/SarvelParams.h"
#include "catalogue/SarvelParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vorn::sarvel;

namespace
{

// Every parameter at the default from its spec. Tests overwrite only what their case depends on,
// so a changed default in the specs can alter what they check.
ParamValues defaults()
{
    ParamValues v {};
    for (int i = 0; i < numParams; ++i)
        v[(size_t) i] = getParamSpec (i).defaultValue;
    return v;
}

float& at (ParamValues& v, int line, int offset)
{
    return v[(size_t) lineIndex (line, offset)];
}

float at (const ParamValues& v, int line, int offset)
{
    return v[(size_t) lineIndex (line, offset)];
}

// The names are matched exactly, including case. The order written here has no influence on the
// draws or the label, as both follow the randomiser's own table.
const juce::StringArray allParts { "FIELD", "LINES", "SHAPE", "FILTER", "TIME",  "SURFACE", "SUB",
                                   "ECHO",  "SPACE", "AIR",   "MOTION", "BREAK", "BOWL" };

// Builds a new generator from the seed on each call, so two calls with the same seed see the same
// stream and their results can be compared directly.
ParamValues roll (const ParamValues& values, const juce::StringArray& ticked, float amount, int seed = 7,
                  juce::String* labelOut = nullptr)
{
    juce::Random random (seed);
    juce::String label;
    const auto result = randomizeParts (values, ticked, amount, random, label);
    if (labelOut != nullptr)
        *labelOut = label;
    return result;
}

// How far a float may move in a round trip through its control's skewed travel.
float roundTripTolerance (int index)
{
    // Scales with the range of the parameter: one that runs from 0 to 1 may move by 0.0001, one
    // that spans 1000 by 0.1.
    const auto& spec = getParamSpec (index);
    return 1.0e-4f * (spec.max - spec.min);
}

// Floats are converted to the control's travel and back even when nothing moves them, so they get
// a tolerance. Discrete values are either taken or left and must match exactly.
void expectKept (const ParamValues& before, const ParamValues& after, int index)
{
    SCOPED_TRACE (getParamSpec (index).id);
    if (getParamSpec (index).kind == Float)
        EXPECT_NEAR (after[(size_t) index], before[(size_t) index], roundTripTolerance (index));
    else
        EXPECT_EQ (after[(size_t) index], before[(size_t) index]);
}

// Depends on the mat parameters being contiguous from mat1_src to mat6_amt. A source of 0 marks an
// empty slot.
void clearMotionSlots (ParamValues& v)
{
    for (int i = mat1_src; i <= mat6_amt; ++i)
        v[(size_t) i] = 0.0f;
}

// Slots count from 0 and take three consecutive parameters each: source, target, amount. Slot 2
// therefore writes mat1_src + 6 to mat1_src + 8.
void setSlot (ParamValues& v, int slot, int source, int target, float amount)
{
    v[(size_t) (mat1_src + 3 * slot)] = (float) source;
    v[(size_t) (mat1_dst + 3 * slot)] = (float) target;
    v[(size_t) (mat1_amt + 3 * slot)] = amount;
}

// The target as the randomiser must draw it, row by row, leaving g after the last target draw. Of the line
// rows only the two sends are kept; the other line values stay at their defaults here.
ParamValues replayTarget (juce::Random& g)
{
    // Each call of u or n advances g, so a call whose result is ignored still matters. u gives a
    // float from 0 up to but not including 1, and n (k) an integer from 0 to k - 1.
    auto u = [&g] { return g.nextFloat(); };
    auto n = [&g] (int k) { return g.nextInt (k); };
    auto in = [&u] (float lo, float hi) { return lo + (hi - lo) * u(); };
    // Squares a single draw, which favours small values: a draw of 0.5 at scale 0.6 gives 0.15.
    // Writing u() * u() instead would consume two draws and shift all that follow.
    auto sq = [&u] (float scale)
    {
        const float x = u();
        return scale * (x * x);
    };
    // Treats x as a position along the control's travel and turns it into a value, so an even
    // spread of draws is even on the control, not in the unit of the value.
    auto d = [] (int index, float x) { return fromNormalised (getParamSpec (index), x); };

    ParamValues expected = defaults();
    expected[ratio_set] = (float) n (11);
    // The second draw happens only when the first is 0.5 or more. Such conditional draws make the
    // stream's length depend on the seed, so the condition has to be replayed as well as the
    // value.
    expected[spread] = u() < 0.5f ? 0.0f : in (-0.5f, 0.6f);
    for (int line = 0; line < numLines; ++line)
    {
        // n (7) is skipped when the first draw is below 0.35. The value itself is not needed here,
        // only its effect on the position in the stream.
        const int drawnSource = u() < 0.35f ? 0 : n (7);
        const float u1 = u();
        (void) (u1 < 0.6f ? n (6) : n (12));
        n (3);
        if (!(u() < 0.7f)) // DETUNE
            u();
        u();                       // TWIN
        u();                       // BEAT
        u();                       // SPLIT
        // The comma operator evaluates from left to right, so the order of these draws is defined.
        // It would not be if they were arguments of one function call.
        u(), u(), u(), u();        // CHARACTER 1..3, PAN
        u(), u(), u(), u(), n (2); // ATTACK, DECAY, SUSTAIN, RELEASE, CURVE
        const int drawnFilter = u() < 0.4f ? 0 : 1 + n (5);
        u();                // CUTOFF
        u(), u(), u(), u(); // TRACK, RESONANCE, DRIVE, FILTER ENV
        n (5), n (12);      // PLAY, RATE
        // The step count, 16 or a value from 3 to 16, sets the bounds of the next two draws. With
        // 3 steps they are n (2) and n (3), so both bounds stay positive.
        const int drawnSteps = u() < 0.5f ? 16 : 3 + n (14);
        n (drawnSteps - 1), n (drawnSteps);
        if (!(u() < 0.6f)) // CHANCE
            u();
        n (5); // FOLLOWS
        at (expected, line, LineParam::echo_send) = sq (0.6f);
        at (expected, line, LineParam::space_send) = in (0.2f, 0.9f);
        (void) drawnSource, (void) drawnFilter;
    }
    expected[surf_beat] = d (surf_beat, in (0.25f, 0.75f));
    expected[surf_density] = u() - 0.5f;
    expected[surf_tarnish] = sq (0.5f);
    expected[surf_distance] = 0.7f * u();
    expected[sub_octave] = (float) n (2);
    expected[sub_follow] = (float) n (2);
    expected[sub_drive] = sq (0.6f);
    expected[echo_mix] = u() < 0.5f ? in (0.08f, 0.35f) : 0.0f;
    expected[echo_type] = (float) n (4);
    expected[echo_div] = (float) (4 + n (10));
    expected[echo_feedback] = in (0.2f, 0.75f);
    expected[echo_tone] = in (0.3f, 0.8f);
    expected[echo_wow] = sq (0.5f);
    expected[echo_pingpong] = u() < 0.5f ? 1.0f : 0.0f;
    expected[space_mix] = in (0.12f, 0.55f);
    expected[space_type] = (float) n (6);
    expected[space_size] = in (0.4f, 1.0f);
    expected[space_decay] = d (space_decay, in (0.3f, 0.85f));
    expected[space_damp] = in (0.2f, 0.7f);
    expected[space_pre] = sq (90.0f);
    expected[bowl_body] = (float) n (9);
    // Both floats are drawn before the integer that depends on uRatio, so they are held in
    // variables. Drawing uRatio inside the expression for bowl_ratio would give the same order,
    // but merging it with the integer draw would not.
    const float uTuned = u(), uRatio = u();
    expected[bowl_tuned] = uTuned < 0.8f ? 1.0f : 0.0f;
    expected[bowl_ratio] = (float) (uRatio < 0.6f ? 1 + n (4) : 1 + n (12));
    expected[bowl_hz] = d (bowl_hz, in (0.2f, 0.75f));
    expected[bowl_modes] = (float) (6 + n (11));
    expected[bowl_damp] = d (bowl_damp, in (0.25f, 0.8f));
    expected[bowl_bright] = in (0.2f, 0.8f);
    expected[bowl_doublet] = sq (0.8f);
    expected[bowl_position] = in (0.1f, 0.9f);
    expected[bowl_hammer] = in (0.1f, 0.9f);
    expected[bowl_bow] = u() < 0.35f ? in (0.2f, 0.8f) : 0.0f;
    expected[bowl_sing] = u() < 0.35f ? in (0.2f, 0.8f) : 0.0f;
    expected[bowl_spread] = in (0.2f, 0.9f);
    expected[bowl_space] = in (0.2f, 0.7f);
    // Relies on the bowl sends of all lines being consecutive from a_bowl_send. A line whose first
    // draw is 0.6 or more gets 0 and takes no second draw.
    for (int line = 0; line < numLines; ++line)
        expected[(size_t) (a_bowl_send + line)] = u() < 0.6f ? in (0.2f, 0.9f) : 0.0f;
    expected[break_feedback] = u() < 0.5f ? sq (0.95f) : 0.0f;
    expected[break_time] = d (break_time, in (0.05f, 0.95f));
    expected[break_fold] = u() < 0.5f ? sq (0.8f) : 0.0f;
    expected[break_bits] = u() < 0.4f ? in (3.0f, 12.0f) : 24.0f;
    expected[break_rate] = u() < 0.4f ? d (break_rate, in (0.15f, 0.7f)) : 48000.0f;
    expected[break_stutter] = u() < 0.5f ? sq (0.7f) : 0.0f;
    expected[break_slice] = (float) (1 + n (11));
    expected[break_mix] = in (0.4f, 1.0f);
    expected[air_colour] = in (0.1f, 0.8f);
    expected[air_breath] = d (air_breath, in (0.1f, 0.7f));
    expected[air_width] = in (0.4f, 1.0f);
    // Relies on each modulator's four parameters being consecutive, in the order wave, rate, sync,
    // div. Only the rate goes through the skewed travel; div ends up between 8 and 15.
    for (int first : { (int) move1_wave, (int) move2_wave })
    {
        expected[(size_t) first] = (float) n (6);
        expected[(size_t) first + 1] = d (first + 1, in (0.1f, 0.6f));
        expected[(size_t) first + 2] = u() < 0.5f ? 1.0f : 0.0f;
        expected[(size_t) first + 3] = (float) (8 + n (8));
    }
    return expected;
}

} // namespace

// Names that differ in case, carry a trailing space or are unknown do not count. Amount 1 makes
// the check strict, because any part that did count would take its targets in full.
TEST (Randomiser, NothingCountingReturnsTheInput)
{
    ParamValues input = defaults();
    // Values away from the defaults, so that returning the defaults instead of the input would
    // fail.
    input[root] = 97.0f;
    at (input, 2, LineParam::cutoff) = 12345.0f;

    juce::Random random (99), untouched (99);
    juce::String label = "old";
    const auto result = randomizeParts (input, { "lines", "Field", "FIELD ", "NOPE" }, 1.0f, random, label);

    EXPECT_EQ (result, input);
    EXPECT_TRUE (label.isEmpty());
    EXPECT_NE (random.nextInt(), untouched.nextInt()); // the generator advanced all the same
}

// The rows show that the order of ticking is ignored, a part ticked twice is named once, and a
// name in the wrong case is dropped without affecting the others.
TEST (Randomiser, LabelNamesCountedPartsInTableOrder)
{
    struct Case
    {
        juce::StringArray ticked;
        const char* label;
    };
    const Case cases[] = {
        { { "TIME", "FIELD" }, "FIELD + TIME" },
        { { "BOWL", "MOTION", "LINES", "LINES" }, "LINES + MOTION + BOWL" },
        { { "motion", "SPACE" }, "SPACE" },
        { { "BREAK", "BOWL", "MOTION", "AIR", "SPACE", "ECHO", "SUB", "SURFACE", "TIME", "FILTER", "SHAPE", "LINES",
            "FIELD" },
          "FIELD + LINES + SHAPE + FILTER + TIME + SURFACE + SUB + ECHO + SPACE + AIR + MOTION + BREAK + BOWL" },
        { {}, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        juce::String label;
        roll (defaults(), c.ticked, 0.5f, 3, &label);
        EXPECT_EQ (label, c.label);
    }
}

TEST (Randomiser, SameSeedSameRoll)
{
    const ParamValues input = defaults();
    juce::String firstLabel, secondLabel;
    const auto first = roll (input, allParts, 0.7f, 1234, &firstLabel);
    const auto second = roll (input, allParts, 0.7f, 1234, &secondLabel);
    EXPECT_EQ (first, second);
    EXPECT_EQ (firstLabel, secondLabel);
    // The neighbouring seed has to give another result. Otherwise a randomiser that ignored its
    // generator would pass the two checks above.
    EXPECT_NE (roll (input, allParts, 0.7f, 1235), first);
}

TEST (Randomiser, DrawsStartWithTheFieldAndLineA)
{
    // At amount 1 every rolled parameter takes its target, so the first draws can be replayed here.
    for (int seed = 0; seed < 50; ++seed)
    {
        SCOPED_TRACE (seed);
        juce::Random replay (seed);
        const int setDrawn = replay.nextInt (11);
        const float spreadDrawn = replay.nextFloat() < 0.5f ? 0.0f : -0.5f + 1.1f * replay.nextFloat();
        const int sourceDrawn = replay.nextFloat() < 0.35f ? 0 : replay.nextInt (7);
        const float u1 = replay.nextFloat();
        // Places count from 1: 1 to 6 when u1 is below 0.6, otherwise 1 to 12.
        const int placeDrawn = 1 + (u1 < 0.6f ? replay.nextInt (6) : replay.nextInt (12));
        // The draw gives -1 to 1, and sources 1 and 6 are raised by two octaves, to 1 to 3.
        const int octaveDrawn = replay.nextInt (3) - 1 + (sourceDrawn == 1 || sourceDrawn == 6 ? 2 : 0);
        const float detuneDrawn = replay.nextFloat() < 0.7f ? 0.0f : -12.0f + 24.0f * replay.nextFloat();

        const auto field = roll (defaults(), { "FIELD" }, 1.0f, seed);
        EXPECT_EQ (field[ratio_set], (float) setDrawn);
        EXPECT_NEAR (field[spread], spreadDrawn, 1.0e-5f);

        // LINES alone keeps the JUST set, whose places stay far below 10 kHz at these octaves.
        const auto lines = roll (defaults(), { "LINES" }, 1.0f, seed);
        // These draws come after the two for the field, although FIELD is not ticked in this roll.
        // That works because targets are drawn for unticked parts too, so ticking fewer parts does
        // not shift the stream.
        EXPECT_EQ (lines[a_source], (float) sourceDrawn);
        EXPECT_EQ (lines[a_ratio], (float) placeDrawn);
        EXPECT_EQ (lines[a_octave], (float) octaveDrawn);
        EXPECT_NEAR (lines[a_detune], detuneDrawn, 1.0e-4f);
    }
}

TEST (Randomiser, TargetDrawsRunInTableOrder)
{
    // Compares the values of parts that run no repair rule with a replay of every target draw.
    for (int seed = 0; seed < 30; ++seed)
    {
        SCOPED_TRACE (seed);
        juce::Random g (seed);
        const ParamValues expected = replayTarget (g);
        const juce::StringArray ticked { "SURFACE", "SUB", "ECHO", "SPACE", "AIR", "MOTION", "BREAK", "BOWL" };
        const auto result = roll (defaults(), ticked, 1.0f, seed);
        for (const auto& part : getRandomParts())
        {
            // Values of unticked parts stay at the input, so comparing them with the targets would
            // fail.
            if (!ticked.contains (part.name))
                continue;
            for (int i : part.indices)
            {
                if (i >= mat1_src && i <= mat6_amt)
                    continue; // routed, not blended
                SCOPED_TRACE (getParamSpec (i).id);
                EXPECT_NEAR (result[(size_t) i], expected[(size_t) i], roundTripTolerance (i));
            }
        }
    }
}

TEST (Randomiser, BlendAndRoutingDrawInOrder)
{
    for (int seed = 0; seed < 30; ++seed)
    {
        SCOPED_TRACE (seed);
        ParamValues input = defaults();
        // Starts with empty slots, so that a slot filled in the result can only come from this
        // roll's routing.
        clearMotionSlots (input);
        const float amount = 0.5f;

        juce::Random g (seed);
        // Leaves g just behind the last target draw, which is where the blend draws begin.
        const ParamValues target = replayTarget (g);
        ParamValues expected = input;
        // One draw per discrete index, parts in table order, the MOVE modulators after the rest.
        for (int index : { (int) ratio_set, (int) sub_octave, (int) sub_follow, (int) move1_wave, (int) move1_sync,
                           (int) move1_div, (int) move2_wave, (int) move2_sync, (int) move2_div })
            if (g.nextFloat() < amount)
                expected[(size_t) index] = target[(size_t) index];

        // One to three attempts. Each takes one draw to decide whether it routes anything, and a
        // failed attempt takes no more than that. Two attempts may hit the same slot, in which
        // case the later one overwrites the earlier.
        const int attempts = 1 + g.nextInt (3);
        for (int attempt = 0; attempt < attempts; ++attempt)
        {
            if (!(g.nextFloat() < amount))
                continue;
            const int slot = g.nextInt (6);
            const int line = g.nextInt (6);
            const int source = g.nextBool() ? 1 : 2;
            const int targets[8] = { 2, 3, 4, 6, 7, 9 + 4 * line, 10 + 4 * line, 8 + 4 * line };
            const int code = targets[g.nextInt (8)];
            const float sign = g.nextBool() ? 1.0f : -1.0f;
            // The sign is drawn before the size. At amount 0.5 the size runs from 0.05 to just
            // below 0.225.
            const float size = 0.05f + 0.35f * amount * g.nextFloat();
            setSlot (expected, slot, source, code, sign * size);
        }

        // Floats glide halfway along their control's travel: the MOVE rates on a skewed scale.
        for (int index : { (int) spread, (int) sub_drive, (int) move1_rate, (int) move2_rate })
        {
            // Floats take no draw of their own in the blend, so this step can come after the
            // routing without disturbing g.
            const auto& spec = getParamSpec (index);
            const float from = toNormalised (spec, input[(size_t) index]);
            const float to = toNormalised (spec, target[(size_t) index]);
            expected[(size_t) index] = fromNormalised (spec, from + (to - from) * amount);
        }

        // Ticked out of table order on purpose of the check: the replay above takes FIELD, SUB and
        // then MOTION.
        const auto result = roll (input, { "SUB", "MOTION", "FIELD" }, amount, seed);
        for (int i = 0; i < numParams; ++i)
        {
            SCOPED_TRACE (getParamSpec (i).id);
            // Exact even for floats, because the replay does the same arithmetic in the same
            // order. Rewriting the glide formula in an equivalent form could break this through
            // rounding.
            EXPECT_EQ (result[(size_t) i], expected[(size_t) i]);
        }
    }
}

// The three values set here lie outside the limits for how their line plays: a DRONE needs a
// sustain of at least 0.35 and an attack of at most 8, any other play a decay of at least 0.03.
// Each is moved just to its limit.
TEST (Randomiser, AmountZeroAppliesOnlyTheRepairs)
{
    ParamValues input = defaults();
    at (input, 0, LineParam::sustain) = 0.1f; // line A is a DRONE
    at (input, 0, LineParam::attack) = 15.0f;
    at (input, 2, LineParam::decay) = 0.01f; // line C plays EUCLID

    juce::String label;
    const auto result = roll (input, { "SHAPE" }, 0.0f, 11, &label);
    EXPECT_EQ (label, "SHAPE");
    EXPECT_FLOAT_EQ (result[a_sustain], 0.35f);
    EXPECT_FLOAT_EQ (result[a_attack], 8.0f);
    EXPECT_FLOAT_EQ (result[c_decay], 0.03f);

    // The remaining values already satisfy the rules, so the repairs must leave them alone.
    for (int i = 0; i < numParams; ++i)
        if (i != a_sustain && i != a_attack && i != c_decay)
            expectKept (input, result, i);
}

// Leaves out LINES, SHAPE, FILTER and TIME, whose repairs could change values at amount 0. The
// motion slots stay too, since a draw is never below 0 and no routing attempt succeeds.
TEST (Randomiser, AmountZeroWithoutRulesKeepsEverything)
{
    const ParamValues input = defaults();
    const auto result =
        roll (input, { "FIELD", "SURFACE", "SUB", "ECHO", "SPACE", "AIR", "MOTION", "BREAK", "BOWL" }, 0.0f, 5);
    for (int i = 0; i < numParams; ++i)
        expectKept (input, result, i);
}

TEST (Randomiser, KeysLineKeepsItsPlay)
{
    ParamValues input = defaults();
    at (input, 0, LineParam::play) = 1.0f; // KEYS
    bool timeRolled = false;
    for (int seed = 0; seed < 20; ++seed)
    {
        const auto result = roll (input, { "TIME" }, 1.0f, seed);
        EXPECT_EQ (result[a_play], 1.0f) << seed;
        // Guards against an empty success: a roll that ignored TIME altogether would also keep
        // KEYS.
        timeRolled = timeRolled || result[a_steps] != input[a_steps] || result[a_rate] != input[a_rate];
    }
    EXPECT_TRUE (timeRolled);
}

TEST (Randomiser, ManySeedsStayInRangeAndPlayable)
{
    ParamValues input = defaults();
    input[hush] = 1.0f;
    at (input, 0, LineParam::level) = 0.42f;
    at (input, 1, LineParam::lock) = 1.0f;
    at (input, 1, LineParam::hz) = 1234.0f;
    at (input, 3, LineParam::on) = 1.0f;
    clearMotionSlots (input);

    // Collects the parameters that belong to no part, which a roll may not change even with
    // everything ticked.
    std::vector<int> untouched;
    {
        std::vector<bool> rolled (numParams, false);
        for (const auto& part : getRandomParts())
            for (int index : part.indices)
                rolled[(size_t) index] = true;
        for (int i = 0; i < numParams; ++i)
            if (!rolled[(size_t) i])
                untouched.push_back (i);
    }
    // Adding a parameter outside the parts, or moving one in or out of them, changes this count,
    // so it has to be updated deliberately.
    ASSERT_EQ (untouched.size(), 53u);

    for (int seed = 0; seed < 300; ++seed)
    {
        SCOPED_TRACE (seed);
        // Cycles through 0, 0.25, 0.5, 0.75 and 1, giving 60 seeds to each; seed 7 rolls at 0.5.
        const float amount = (float) (seed % 5) * 0.25f;
        const auto v = roll (input, allParts, amount, seed);

        for (int index : untouched)
            EXPECT_EQ (v[(size_t) index], input[(size_t) index]) << getParamSpec (index).id;

        for (int i = 0; i < numParams; ++i)
        {
            const auto& spec = getParamSpec (i);
            ASSERT_TRUE (std::isfinite (v[(size_t) i])) << spec.id;
            EXPECT_GE (v[(size_t) i], spec.min) << spec.id;
            EXPECT_LE (v[(size_t) i], spec.max) << spec.id;
        }

        for (int slot = 0; slot < 6; ++slot)
        {
            const int source = readInt (v[(size_t) (mat1_src + 3 * slot)]);
            const int target = readInt (v[(size_t) (mat1_dst + 3 * slot)]);
            const float size = std::abs (v[(size_t) (mat1_amt + 3 * slot)]);
            if (source == 0)
                continue;
            EXPECT_TRUE (source == 1 || source == 2);
            EXPECT_NE (target, 1);
            EXPECT_NE (target, 5);
            // Target 19 gives 11 % 4 = 3 and is refused. For codes below 8 the remainder in C++ is
            // zero or negative, so they cannot match by accident.
            EXPECT_NE ((target - 8) % 4, 3) << target; // no line PITCH
            EXPECT_GE (size, 0.05f);
            EXPECT_LT (size, 0.05f + 0.35f * amount + 1.0e-6f);
        }
        if (amount == 1.0f)
        {
            // A draw is always below 1, so at amount 1 each attempt succeeds and at least one slot
            // must be filled.
            EXPECT_NE (v[mat1_src] + v[mat2_src] + v[mat3_src] + v[mat4_src] + v[mat5_src] + v[mat6_src], 0.0f);
        }

        for (int line = 0; line < numLines; ++line)
        {
            const int play = readInt (at (v, line, LineParam::play));
            EXPECT_NE (play, 1) << "line " << line; // KEYS is never drawn
            if (play == 0)
            {
                EXPECT_GE (at (v, line, LineParam::sustain), 0.35f);
                EXPECT_LE (at (v, line, LineParam::attack), 8.0f);
            }
            else
            {
                EXPECT_GE (at (v, line, LineParam::decay), 0.03f);
            }
            if (play == 2)
            {
                EXPECT_GE (readInt (at (v, line, LineParam::pulses)), 1);
            }
            if (play == 3)
            {
                const int leader = readInt (at (v, line, LineParam::follow));
                // Stops the test before an invalid leader is used as a line index below. A leader
                // must be on and play 0 or 2, so followers cannot form chains.
                ASSERT_TRUE (leader >= 0 && leader < numLines && leader != line);
                EXPECT_TRUE (readBool (at (v, leader, LineParam::on)));
                const int leaderPlay = readInt (at (v, leader, LineParam::play));
                EXPECT_TRUE (leaderPlay == 0 || leaderPlay == 2);
            }
            // A locked line is exempt from the ceiling. For the others the frequency is root times
            // ratio times 2 to the octave, and exceeding 10 kHz is accepted only where the octave
            // is already at its lowest, -4.
            if (!readBool (at (v, line, LineParam::lock)))
            {
                const int octave = readInt (at (v, line, LineParam::octave));
                const double hz = v[root] *
                                  getRatio (readInt (v[ratio_set]), readInt (at (v, line, LineParam::ratio))) *
                                  std::exp2 (octave);
                EXPECT_TRUE (hz <= 10000.0 || octave == -4) << hz;
            }
        }
    }
}

// The floor for the rate depends on source and density, and half the size of any motion on
// CHARACTER is added, whatever its sign: 0.3481 with motion -0.2 becomes 0.3481 + 0.1 = 0.4481. A
// density above 0 does not lower it.
TEST (Randomiser, PulseAndParticleRatesStayAudible)
{
    struct Case
    {
        int source;
        float density;
        float characterMotion; // MOTION amount aimed at line A's CHARACTER
        float floor;
    };
    const Case cases[] = {
        { 1, 0.0f, 0.0f, 0.3481f },  { 1, -1.0f, 0.0f, 0.4789f }, { 1, 0.5f, 0.0f, 0.3481f },
        { 1, 0.0f, -0.2f, 0.4481f }, { 6, 0.0f, 0.0f, 0.4005f },  { 6, -1.0f, 0.0f, 0.6263f },
        { 6, 0.0f, 0.4f, 0.6005f },  { 1, 0.0f, 1.0f, 0.8481f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.source) + " " + juce::String (c.density) + " " +
                      juce::String (c.characterMotion));
        ParamValues input = defaults();
        input[a_source] = (float) c.source;
        input[a_char_a] = 0.0f;
        input[a_char_c] = 0.9f;
        input[surf_density] = c.density;
        setSlot (input, 2, 1, 10, c.characterMotion);
        const auto result = roll (input, { "LINES" }, 0.0f);
        EXPECT_NEAR (result[a_char_a], c.floor, 1.0e-4f);
        EXPECT_NEAR (result[a_char_c], c.source == 1 ? 0.6f : 0.9f, 1.0e-6f);

        // A rate already above the floor stays.
        input[a_char_a] = 0.95f;
        // 0.95 lies above the highest floor in the table, 0.8481, so the rule may raise a rate but
        // not pull one down.
        EXPECT_NEAR (roll (input, { "LINES" }, 0.0f)[a_char_a], 0.95f, 1.0e-5f);
    }

    ParamValues input = defaults();
    input[a_source] = 1.0f;
    input[a_char_a] = 0.0f;
    // Three full motions add up to 0.3481 + 1.5, which is capped at 1. Counting only one of them
    // would give 0.8481.
    for (int slot = 1; slot < 4; ++slot)
        setSlot (input, slot, 2, 10, 1.0f);
    EXPECT_FLOAT_EQ (roll (input, { "LINES" }, 0.0f)[a_char_a], 1.0f);
}

// The octave drops as often as needed, not just once: 110 Hz at place 16 and octave 4 is 28160 Hz,
// then 14080 Hz at octave 3 and 7040 Hz at octave 2.
TEST (Randomiser, HighLinesComeDownAnOctave)
{
    struct Case
    {
        float rootHz;
        int set, place, octave;
        bool locked;
        float rootMotion;
        int expected;
    };
    const Case cases[] = {
        { 110, 0, 16, 3, false, 0, 2 }, // 14080 Hz becomes 7040 Hz
        { 110, 0, 16, 3, true, 0, 3 },  // a locked line keeps its octave
        { 110, 0, 16, 4, false, 0, 2 },
        { 110, 0, 8, 3, false, 1.0f, 2 }, // the motion on ROOT counts as an octave more
        { 110, 0, 8, 3, false, 0, 3 },
        { 8000, 0, 16, -3, false, 0, -4 },
        { 8000, 5, 16, -3, false, 0, -4 }, // still too high, but never below -4
        { 8000, 5, 16, -4, false, 0, -4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rootHz) + " " + juce::String (c.set) + " " + juce::String (c.place) + " " +
                      juce::String (c.octave));
        ParamValues input = defaults();
        input[root] = c.rootHz;
        input[ratio_set] = (float) c.set;
        input[a_ratio] = (float) c.place;
        input[a_octave] = (float) c.octave;
        input[a_lock] = c.locked ? 1.0f : 0.0f;
        // With rootMotion 0 the slot is still filled but has no effect, so the same setup serves
        // the rows without motion.
        setSlot (input, 1, 1, 1, c.rootMotion);
        EXPECT_EQ (roll (input, { "LINES" }, 0.0f)[a_octave], (float) c.expected);
    }
}

TEST (Randomiser, FiltersLetTheirLineThrough)
{
    // The expected cutoffs follow from the line's 440 Hz. Filters 1 and 2 need at least 1.5 times
    // that, 660 Hz, while 4 and 5 allow at most half, and 3 stays between 0.4 and 2.5 times.
    // Tracking is divided out relative to middle C: 660 / (440 / 261.63)^0.5 = 508.93. An envelope
    // that works against the filter shifts the limit by six octaves per unit, so -0.5 gives 508.93
    // * 8 = 4071.4.
    struct Case
    {
        int filter;
        float cutoff, env, track;
        bool locked;
        float expected;
    };
    // Line A at 440 Hz, locked or as 110 Hz x JUST place 1 x 2^2.
    const Case cases[] = {
        { 1, 100, 0, 0.5f, true, 508.93f },    { 2, 100, 0, 0.5f, false, 508.93f },
        { 1, 5000, 0, 0.5f, true, 5000 },      { 1, 100, -0.5f, 0.5f, true, 4071.4f },
        { 1, 100, 0.5f, 0.5f, true, 508.93f }, { 2, 100, 0, 0, true, 660 },
        { 4, 5000, 0, 0.5f, true, 169.64f },   { 5, 5000, 0, 0.5f, false, 169.64f },
        { 4, 100, 0, 0.5f, true, 100 },        { 4, 5000, 0.5f, 0.5f, true, 21.21f },
        { 5, 5000, 1.0f, 0.5f, true, 20 },     { 3, 20, 0, 0.5f, true, 135.71f },
        { 3, 5000, 0, 0.5f, true, 848.21f },   { 3, 300, 0, 0.5f, true, 300 },
        { 0, 100, 0, 0.5f, true, 100 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.filter) + " " + juce::String (c.cutoff) + " " + juce::String (c.env));
        ParamValues input = defaults();
        input[a_lock] = c.locked ? 1.0f : 0.0f;
        // a_hz counts when the line is locked, root, place and octave when it is not. Both come to
        // 440 Hz, so the two kinds of row share their expected values.
        input[a_hz] = 440.0f;
        input[a_octave] = 2.0f;
        input[a_filter] = (float) c.filter;
        input[a_cutoff] = c.cutoff;
        input[a_env] = c.env;
        input[a_track] = c.track;
        // The fixed part covers the two decimals of the table, the proportional part the round
        // trip of large cutoffs.
        EXPECT_NEAR (roll (input, { "FILTER" }, 0.0f)[a_cutoff], c.expected, 0.02f + c.expected * 1.0e-4f);
    }
}

// A follower without a valid leader gets the next line, counting upwards and wrapping after F,
// that is on and plays 0 or 2. If there is none, it turns to play 2 itself and its follows value
// stays as it was.
TEST (Randomiser, FollowersFindALeader)
{
    struct Case
    {
        const char* what;
        bool on[6];
        int play[6];
        int follows[6];
        int line;
        int expectedPlay, expectedFollows;
    };
    const Case cases[] = {
        { "leader off: the next on line", { 1, 0, 1, 0, 0, 0 }, { 3, 0, 2, 0, 0, 0 }, { 1, 0, 0, 0, 0, 0 }, 0, 3, 2 },
        { "following itself", { 1, 1, 0, 0, 0, 0 }, { 3, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0 }, 0, 3, 1 },
        { "follows out of range", { 1, 1, 0, 0, 0, 0 }, { 3, 0, 0, 0, 0, 0 }, { 7, 0, 0, 0, 0, 0 }, 0, 3, 1 },
        { "a KEYS leader", { 1, 1, 0, 1, 0, 0 }, { 3, 1, 0, 0, 0, 0 }, { 1, 0, 0, 0, 0, 0 }, 0, 3, 3 },
        { "counting wraps round", { 1, 0, 0, 0, 0, 1 }, { 0, 0, 0, 0, 3, 0 }, { 0, 0, 0, 0, 2, 0 }, 4, 3, 5 },
        { "wrapping past F", { 1, 0, 0, 0, 0, 1 }, { 0, 0, 0, 0, 0, 3 }, { 0, 0, 0, 0, 0, 3 }, 5, 3, 0 },
        { "a valid leader stays", { 1, 1, 0, 0, 1, 0 }, { 3, 0, 0, 0, 0, 0 }, { 4, 0, 0, 0, 0, 0 }, 0, 3, 4 },
        { "nobody to follow", { 1, 0, 0, 0, 0, 0 }, { 3, 0, 0, 0, 0, 0 }, { 1, 0, 0, 0, 0, 0 }, 0, 2, 1 },
        // B turns EUCLID first, then leads C.
        { "earlier repairs count", { 0, 1, 1, 0, 0, 0 }, { 0, 3, 3, 0, 0, 0 }, { 0, 0, 1, 0, 0, 0 }, 2, 3, 1 },
    };
    // In the last row B has no valid leader and becomes EUCLID, which makes it a valid leader for
    // C. This depends on lines being repaired in ascending order; with C first, B would still be a
    // follower and C would have to change.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ParamValues input = defaults();
        for (int line = 0; line < numLines; ++line)
        {
            at (input, line, LineParam::on) = c.on[line] ? 1.0f : 0.0f;
            at (input, line, LineParam::play) = (float) c.play[line];
            at (input, line, LineParam::follow) = (float) c.follows[line];
            // Zero pulses everywhere, so a follower that turns EUCLID passes only if the repair
            // also gives it a pulse.
            at (input, line, LineParam::pulses) = 0.0f;
        }
        auto result = roll (input, { "TIME" }, 0.0f);
        EXPECT_EQ (at (result, c.line, LineParam::play), (float) c.expectedPlay);
        EXPECT_EQ (at (result, c.line, LineParam::follow), (float) c.expectedFollows);
        if (c.expectedPlay == 2)
        {
            EXPECT_GE (at (result, c.line, LineParam::pulses), 1.0f);
        }
    }
}

TEST (Randomiser, AnEuclidLineKeepsTimeWhenNothingHolds)
{
    // When nothing holds, B gets rate 7, no rotation, full chance and a minimum of pulses: a
    // quarter of the steps rounded up, plus half the steps times the negative part of the density.
    // For 16 steps at density -0.5 that is 4 + 4 = 8. A higher count, like 11, is kept.
    struct Case
    {
        const char* what;
        int aSource;
        bool aOn;
        int steps, pulses;
        float density;
        bool kept;
        int expectedPulses;
    };
    const Case cases[] = {
        { "nothing holds", 0, false, 16, 2, -0.5f, true, 8 },
        { "a PULSE drone does not hold", 1, true, 16, 2, -0.5f, true, 8 },
        { "a SINE drone holds", 0, true, 16, 2, -0.5f, false, 2 },
        { "dense: a quarter of the steps", 0, false, 16, 2, 0.5f, true, 4 },
        { "more pulses stay", 0, false, 16, 11, 0.0f, true, 11 },
        { "halves to even", 0, false, 5, 0, -1.0f, true, 4 }, // ceil(5/4) + round(2.5)
        { "never more than the steps", 0, false, 3, 1, -1.0f, true, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ParamValues input = defaults();
        input[a_on] = c.aOn ? 1.0f : 0.0f;
        input[a_source] = (float) c.aSource;
        input[b_play] = 2.0f; // EUCLID
        input[b_steps] = (float) c.steps;
        input[b_pulses] = (float) c.pulses;
        // Rate, rotation and chance start away from the values the repair sets, so kept and unkept
        // rows can be told apart.
        input[b_rate] = 12.0f;
        input[b_rotate] = 3.0f;
        input[b_prob] = 0.5f;
        // Line C plays EUCLID by default and is switched off to take no part in the outcome.
        input[c_on] = 0.0f;
        input[surf_density] = c.density;

        const auto result = roll (input, { "TIME" }, 0.0f);
        EXPECT_EQ (result[b_rate], c.kept ? 7.0f : 12.0f);
        EXPECT_EQ (result[b_rotate], c.kept ? 0.0f : 3.0f);
        EXPECT_FLOAT_EQ (result[b_prob], c.kept ? 1.0f : 0.5f);
        EXPECT_EQ (result[b_pulses], (float) c.expectedPulses);
    }
}

TEST (Randomiser, ValuesThatAreNotFiniteReadAsDefaults)
{
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    ParamValues input = defaults();
    input[root] = notANumber;
    input[hush] = inf;
    input[a_cutoff] = notANumber;
    input[a_play] = notANumber;
    input[b_octave] = -inf;
    input[mat1_amt] = notANumber;
    input[surf_density] = -inf;
    input[ratio_set] = inf;

    // With nothing ticked the values are still cleaned. As the damaged ones are the only
    // differences from the defaults, the result must equal the defaults exactly.
    const auto untouched = roll (input, {}, 0.5f);
    EXPECT_EQ (untouched, defaults());

    for (int seed = 0; seed < 20; ++seed)
    {
        const auto result = roll (input, allParts, 0.5f, seed);
        for (int i = 0; i < numParams; ++i)
            ASSERT_TRUE (std::isfinite (result[(size_t) i])) << getParamSpec (i).id << " seed " << seed;
        // root and hush are not rolled, so they must come back at their defaults for each seed.
        EXPECT_EQ (result[root], 110.0f);
        EXPECT_EQ (result[hush], 0.0f);
    }

    // An amount that is not a number rolls like amount 0.
    EXPECT_EQ (roll (defaults(), allParts, notANumber, 4), roll (defaults(), allParts, 0.0f, 4));
    // An infinite amount counts as 1, so it rolls in full.
    EXPECT_EQ (roll (defaults(), allParts, inf, 4), roll (defaults(), allParts, 1.0f, 4));
}
