/*
 * Compares whole engine runs that differ in BREAK's settings, bus by bus. breakRig builds the
 * patch, and run renders it block by block while collecting the dry, space, output and echo
 * signals. The comparisons are sample by sample, so a rig and its reference must be rendered for
 * the same lengths in the same order; otherwise their lines would no longer be at the same point.
 */
#include "BusRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn::sarvel;

namespace
{

constexpr double testRate = 48000.0;

// The default lines with sends to ECHO and SPACE, and BREAK set to change everything it can.
linerig::Rig breakRig (float on, float mix)
{
    linerig::Rig rig (testRate);
    rig.value (P::surf_tarnish) = 0.0f;
    rig.value (P::surf_distance) = 0.0f;
    for (int l = 0; l < numLines; ++l)
    {
        rig.line (l, LineParam::echo_send) = 0.3f;
        rig.line (l, LineParam::space_send) = 0.5f;
    }
    // With these two at 0, or either of them, the harsh settings below must have no effect on the
    // sound.
    rig.value (P::break_on) = on;
    rig.value (P::break_mix) = mix;
    rig.value (P::break_feedback) = 1.2f;
    rig.value (P::break_time) = 120.0f;
    rig.value (P::break_fold) = 0.8f;
    rig.value (P::break_bits) = 5.0f;
    rig.value (P::break_rate) = 3000.0f;
    rig.value (P::break_stutter) = 1.0f;
    return rig;
}

// The echo send of each piece, kept beside the buses the rig keeps.
struct Run
{
    busrig::Buses buses;
    linerig::Stereo echo;
};

// Carries on from where the rig stands instead of restarting it, so successive calls return
// successive stretches. The rig must be prepared first.
Run run (linerig::Rig& rig, double seconds)
{
    Run r;
    const int total = (int) std::lround (seconds * testRate);
    for (int done = 0; done < total; done += rig.blockSize)
    {
        // The echo bus is copied straight after its own block, before the next render call can
        // change it.
        busrig::render (rig, std::min (rig.blockSize, total - done), r.buses);
        busrig::append (r.echo, rig.engine->echoBus, std::min (rig.blockSize, total - done));
    }
    return r;
}

} // namespace

TEST (BreakInEngine, OffOrMixZeroIsBitExactDry)
{
    auto reference = breakRig (0.0f, 0.0f);
    reference.value (P::break_feedback) = 0.0f;
    reference.value (P::break_stutter) = 0.0f;
    reference.prepare();
    const auto dry = run (reference, 1.0);
    // A silent reference would make the exact comparisons below pass without proving anything.
    ASSERT_GT (linerig::peakOf (dry.buses.dry.left), 0.01f);

    struct Case
    {
        const char* name;
        float on, mix;
        // False expects each comparison to find a difference, which shows that these settings do
        // alter the buses when BREAK is heard.
        bool exact;
    };
    const Case cases[] = {
        { "off, every stage set", 0.0f, 1.0f, true },
        { "on, mix 0", 1.0f, 0.0f, true },
        { "on, mix 1 (changes the sound)", 1.0f, 1.0f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto rig = breakRig (c.on, c.mix);
        rig.prepare();
        const auto r = run (rig, 1.0);
        EXPECT_EQ (r.buses.dry.left == dry.buses.dry.left && r.buses.dry.right == dry.buses.dry.right, c.exact);
        EXPECT_EQ (r.buses.out.left == dry.buses.out.left && r.buses.out.right == dry.buses.out.right, c.exact);
        EXPECT_EQ (r.buses.space.left == dry.buses.space.left && r.echo.left == dry.echo.left, c.exact);
    }
}

TEST (BreakInEngine, TurnedOffItLeavesTheDryBusExactOnceTheMixHasFallen)
{
    // Same patch and mix, with only break_on different, so any difference between the runs comes
    // from BREAK.
    auto reference = breakRig (0.0f, 1.0f);
    auto rig = breakRig (1.0f, 1.0f);
    reference.prepare();
    rig.prepare();
    const auto before = run (reference, 0.5);
    const auto broken = run (rig, 0.5);
    ASSERT_NE (before.buses.dry.left, broken.buses.dry.left);

    rig.value (P::break_on) = 0.0f;
    // The result is dropped, but the reference has to run this stretch too to stay in step with
    // the other rig.
    run (reference, 0.5); // the 30 ms ramp falls far below audibility within half a second
    run (rig, 0.5);
    const auto a = run (reference, 0.5);
    const auto b = run (rig, 0.5);
    // Exact equality, not closeness: a remnant of the mix, however small, would fail.
    EXPECT_EQ (a.buses.dry.left, b.buses.dry.left);
    EXPECT_EQ (a.buses.dry.right, b.buses.dry.right);
    EXPECT_EQ (a.buses.space.left, b.buses.space.left);
    EXPECT_EQ (a.echo.right, b.echo.right);
}

// While BREAK runs, each send takes BREAK's change of the dry sum in proportion to its level against
// the clean sum (at most twice).
TEST (BreakInEngine, SendsFollowWhatBreakDid)
{
    auto reference = breakRig (0.0f, 1.0f);
    auto rig = breakRig (1.0f, 1.0f);
    reference.prepare();
    rig.prepare();
    const auto clean = run (reference, 0.5);
    const auto broken = run (rig, 0.5);

    // Mean of the two channels' rms, one level for both sides.
    const auto levelOf = [] (const linerig::Stereo& s, size_t from, size_t to)
    { return 0.5 * (linerig::rmsOf (s.left, from, to) + linerig::rmsOf (s.right, from, to)); };

    double worst = 0.0;
    // The ratios are worked out per engine block, so the windows must match the blocks that run
    // rendered; a shorter last block is left out.
    const auto block = (size_t) rig.blockSize;
    for (size_t from = 0; from + block <= clean.buses.dry.left.size(); from += block)
    {
        const size_t to = from + block;
        // The small offset avoids dividing by 0 in a silent block. With a clean level of 0.2 and
        // an echo level of 0.06 the ratio is 0.3, so a change of 0.1 in the dry sum adds 0.03 to
        // the echo send.
        const double cleanLevel = levelOf (clean.buses.dry, from, to) + 1.0e-9;
        const double echoRatio = std::min (2.0, levelOf (clean.echo, from, to) / cleanLevel);
        const double spaceRatio = std::min (2.0, levelOf (clean.buses.space, from, to) / cleanLevel);
        for (size_t i = from; i < to; ++i)
        {
            const double change = broken.buses.dry.left[i] - clean.buses.dry.left[i];
            worst = std::max (worst, std::abs (broken.echo.left[i] - (clean.echo.left[i] + change * echoRatio)));
            worst = std::max (
                worst, std::abs (broken.buses.space.left[i] - (clean.buses.space.left[i] + change * spaceRatio)));
        }
    }
    // If BREAK changed nothing, the error would be 0 as well, so the next check makes sure that
    // the space send did change.
    EXPECT_LT (worst, 1.0e-5);
    EXPECT_NE (broken.buses.space.left, clean.buses.space.left);
}
