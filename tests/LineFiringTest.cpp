#include "LineRig.h"

#include <gtest/gtest.h>

using namespace linerig;

namespace
{
constexpr int sixteenth = 4, sixtyFourth = 0, quarter = 10;

// At 44.1 kHz and 120 BPM a sixteenth is 5512.5 samples, so no step boundary of the first two bars
// falls on a sub-chunk boundary and every onset time is unambiguous.
constexpr double ringRate = 44100.0;
constexpr double samplesPerSixteenth = 5512.5;

// A strike takes effect at the start of the 32-sample sub-chunk in which its step begins.
size_t expectedOnset (int step)
{
    return 32 * (size_t) std::floor (samplesPerSixteenth * step / 32.0);
}

// A EUCLID SINE line at 1/16 whose hits are separated by exact silence: the hold is half a step,
// the release short, and CLICK makes the first sample of every hit sound.
void euclidLine (Rig& rig, int l, int steps, int pulses, int rotate = 0)
{
    rig.plainLine (l, 0, playEuclid);
    rig.line (l, LineParam::rate) = (float) sixteenth;
    rig.line (l, LineParam::steps) = (float) steps;
    rig.line (l, LineParam::pulses) = (float) pulses;
    rig.line (l, LineParam::rotate) = (float) rotate;
    rig.line (l, LineParam::char_c) = 0.5f;
    rig.line (l, LineParam::release) = 0.003f;
}

Rig quietRig()
{
    Rig rig (ringRate);
    rig.value (P::mat1_amt) = 0.0f;
    rig.allLinesOff();
    return rig;
}
} // namespace

TEST (LineFiring, EuclidPatternsLandOnTheirSteps)
{
    struct Case
    {
        const char* name;
        int steps, pulses, rotate;
        float density;
        std::vector<int> hitsInBar; // positions 0..steps-1 that sound
    };
    const Case cases[] = {
        { "8/3", 8, 3, 0, 0.0f, { 0, 3, 6 } },
        { "8/3 rotated by one", 8, 3, 1, 0.0f, { 1, 4, 7 } },
        { "16/5 (line C's default)", 16, 5, 0, 0.0f, { 0, 4, 7, 10, 13 } },
        { "16/4 at DENSITY -1 is silent", 16, 4, 0, -1.0f, {} },
        { "16/4 at DENSITY +1 gives 12", 16, 4, 0, 1.0f, { 0, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15 } },
        { "10/0 at DENSITY 0.5 rounds 2.5 to 2", 10, 0, 0, 0.5f, { 0, 5 } },
        { "STEPS 1 hits every step", 1, 1, 0, 0.0f, { 0 } },
        { "PULSES 0 never hits", 4, 0, 0, 0.0f, {} },
        { "more pulses than steps hit every step", 3, 9, 0, 0.0f, { 0, 1, 2 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig = quietRig();
        rig.value (P::surf_density) = c.density;
        euclidLine (rig, 2, c.steps, c.pulses, c.rotate);
        rig.prepare();
        const int totalSteps = 32;
        const Stereo out = rig.renderSamples ((size_t) (samplesPerSixteenth * totalSteps) + 1000);

        std::vector<size_t> expected;
        for (int k = 0; k < totalSteps; ++k)
            if (std::find (c.hitsInBar.begin(), c.hitsInBar.end(), k % c.steps) != c.hitsInBar.end())
                expected.push_back (expectedOnset (k));
        expected.push_back (expectedOnset (totalSteps)); // one step into the third bar, if it hits
        if (std::find (c.hitsInBar.begin(), c.hitsInBar.end(), totalSteps % c.steps) == c.hitsInBar.end())
            expected.pop_back();

        EXPECT_EQ (onsets (out.left), expected);
    }
}

TEST (LineFiring, StepLocksFollowTheUnrotatedStep)
{
    // 8/3 rotated by one hits steps 1, 4 and 7. The locks of steps 4 (level) and 7 (place) apply;
    // the lock of step 3, which a rotated count would pick for the hit at step 4, does not.
    Rig rig = quietRig();
    rig.value (P::ratio_set) = 0.0f; // HARMONIC
    euclidLine (rig, 0, 8, 3, 1);
    rig.line (0, LineParam::char_c) = 0.0f;
    rig.engine->stepLevel[0][4].store (0.25f);
    rig.engine->stepLevel[0][3].store (0.1f);
    rig.engine->stepRatio[0][7].store (2); // place 3: 330 Hz
    rig.prepare();
    const Stereo out = rig.renderSamples ((size_t) (samplesPerSixteenth * 8));

    const auto hit = [&] (int step) { return expectedOnset (step) + 64; };
    const size_t length = 2048;
    const float p1 = peakOf (out.left, hit (1), hit (1) + length);
    const float p4 = peakOf (out.left, hit (4), hit (4) + length);
    EXPECT_NEAR (p1, 1.0f, 0.01f);
    EXPECT_NEAR (p4 / p1, 0.25f, 0.01f);

    const auto at1 = spectrum (out.left, hit (1), 11);
    const auto at7 = spectrum (out.left, hit (7), 11);
    EXPECT_NEAR (peakFrequency (at1, ringRate, 60, 500), 110.0, 10.0);
    EXPECT_NEAR (peakFrequency (at7, ringRate, 60, 500), 330.0, 10.0);
}

TEST (LineFiring, ChanceDecidesEachHit)
{
    struct Case
    {
        float chance;
        size_t least, most;
    };
    const Case cases[] = { { 0.0f, 0, 0 }, { 1.0f, 32, 32 }, { 0.5f, 8, 24 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.chance);
        Rig rig = quietRig();
        euclidLine (rig, 1, 1, 1);
        rig.line (1, LineParam::prob) = c.chance;
        rig.prepare();
        const Stereo out = rig.renderSamples ((size_t) (samplesPerSixteenth * 32) - 100);
        const size_t hits = onsets (out.left).size();
        EXPECT_GE (hits, c.least);
        EXPECT_LE (hits, c.most);
        EXPECT_EQ ((size_t) rig.engine->meters.lines[1].fires.load(), hits);
    }
}

TEST (LineFiring, FollowersStrikeAfterTheirLeader)
{
    // Leader C panned hard left, follower hard right: a follower after its leader in A..F strikes in
    // the same sub-chunk, one before it a sub-chunk later; ROTATE delays by the follower's own steps.
    struct Case
    {
        const char* name;
        int follower, rotate;
        size_t delay;
    };
    const Case cases[] = {
        { "D after C", 3, 0, 0 },
        { "A before C", 0, 0, 32 },
        { "D after C, two sixteenths later", 3, 2, 11008 },
        { "A before C, two sixteenths later", 0, 2, 11040 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig = quietRig();
        euclidLine (rig, 2, 16, 4);
        rig.line (2, LineParam::pan) = -1.0f;

        rig.plainLine (c.follower, 0, playFollow);
        rig.line (c.follower, LineParam::follow) = 2.0f;
        rig.line (c.follower, LineParam::rate) = (float) sixteenth;
        rig.line (c.follower, LineParam::rotate) = (float) c.rotate;
        rig.line (c.follower, LineParam::char_c) = 0.5f;
        rig.line (c.follower, LineParam::release) = 0.003f;
        rig.line (c.follower, LineParam::pan) = 1.0f;
        rig.prepare();
        const Stereo out = rig.renderSamples ((size_t) (samplesPerSixteenth * 16));

        const auto leader = onsets (out.left);
        const auto follower = onsets (out.right);
        ASSERT_EQ (leader.size(), 4u);
        ASSERT_GE (follower.size(), 3u);
        for (size_t i = 0; i < follower.size(); ++i)
            EXPECT_EQ (follower[i], leader[i] + c.delay);
    }
}

TEST (LineFiring, TheNinthQueuedFollowIsDropped)
{
    // B hits every 1/64 note; C follows three beats later. Only eight hits wait in C's queue, so in
    // the first 3.7 beats C strikes exactly eight times (the ninth would have struck at 3.5 beats).
    Rig rig = quietRig();
    euclidLine (rig, 1, 1, 1);
    rig.line (1, LineParam::rate) = (float) sixtyFourth;
    rig.plainLine (2, 0, playFollow);
    rig.line (2, LineParam::follow) = 1.0f;
    rig.line (2, LineParam::rate) = (float) quarter;
    rig.line (2, LineParam::rotate) = 3.0f;
    rig.prepare();

    rig.render (2.9 * 0.5);
    EXPECT_EQ (rig.engine->meters.lines[2].fires.load(), 0);
    rig.render (0.8 * 0.5);
    EXPECT_EQ (rig.engine->meters.lines[2].fires.load(), 8);
}

TEST (LineFiring, SwitchingAFollowerOffDropsItsPendingStrikes)
{
    for (const bool switchOff : { false, true })
    {
        SCOPED_TRACE (switchOff ? "switched off and on" : "left on");
        Rig rig = quietRig();
        euclidLine (rig, 0, 16, 1);
        rig.plainLine (1, 0, playFollow);
        rig.line (1, LineParam::follow) = 0.0f;
        rig.line (1, LineParam::rate) = (float) quarter;
        rig.line (1, LineParam::rotate) = 1.0f; // half a second
        rig.prepare();
        rig.render (0.1);
        if (switchOff)
        {
            rig.line (1, LineParam::on) = 0.0f;
            rig.render (0.05);
            rig.line (1, LineParam::on) = 1.0f;
        }
        rig.render (0.6);
        EXPECT_EQ (rig.engine->meters.lines[1].fires.load(), switchOff ? 0 : 1);
    }
}

TEST (LineFiring, TransportJumpStrikesTheCurrentStep)
{
    struct Case
    {
        const char* name;
        int steps, pulses;
        double ppq;
        bool strikesAtOnce;
    };
    // 0.3 beats lies inside step 1 of a 1/16 ring
    const Case cases[] = { { "every step", 1, 1, 0.3, true }, { "8/3 has no hit at step 1", 8, 3, 0.3, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig = quietRig();
        euclidLine (rig, 0, c.steps, c.pulses);
        rig.transport.playing = true;
        rig.transport.ppq = c.ppq;
        rig.prepare();
        const Stereo out = rig.render (0.1);
        const auto found = onsets (out.left);
        EXPECT_EQ (! found.empty() && found.front() == 0, c.strikesAtOnce);
    }
}

TEST (LineFiring, HushLetsDronesGoAndStopsEuclid)
{
    Rig rig = quietRig();
    rig.plainLine (0, 0, playDrone);
    euclidLine (rig, 1, 1, 1);
    rig.line (1, LineParam::pan) = 1.0f;
    rig.line (0, LineParam::pan) = -1.0f;
    rig.prepare();
    const Stereo before = rig.render (0.3);
    EXPECT_GT (peakOf (before.left, 10000), 0.5f);
    EXPECT_GT (rig.engine->meters.lines[1].fires.load(), 0);

    rig.value (P::hush) = 1.0f;
    const int firesBefore = rig.engine->meters.lines[1].fires.load();
    const Stereo hushed = rig.render (0.5);
    EXPECT_EQ (rig.engine->meters.lines[1].fires.load(), firesBefore);
    EXPECT_EQ (peakOf (hushed.left, 12000), 0.0f); // the drone's 50 ms release has run out
    EXPECT_EQ (rig.engine->lines[1].stepShift, 0);

    rig.value (P::hush) = 0.0f;
    const Stereo after = rig.render (0.3);
    EXPECT_GT (peakOf (after.left, 5000), 0.5f);
}

TEST (LineFiring, PlayChangesLetDronesGoButNotEuclidStrikes)
{
    // A DRONE switched to EUCLID (with nothing to hit) is let go and falls silent; a EUCLID line
    // switched to DRONE strikes and holds.
    Rig rig = quietRig();
    rig.plainLine (0, 0, playDrone);
    rig.line (0, LineParam::pulses) = 0.0f;
    rig.prepare();
    rig.render (0.2);
    EXPECT_TRUE (rig.engine->lines[0].gate);
    rig.line (0, LineParam::play) = (float) playEuclid;
    const Stereo released = rig.render (0.3);
    EXPECT_FALSE (rig.engine->lines[0].gate);
    EXPECT_EQ (peakOf (released.left, 8000), 0.0f);

    rig.line (0, LineParam::play) = (float) playDrone;
    const Stereo struck = rig.render (0.3);
    EXPECT_TRUE (rig.engine->lines[0].gate);
    EXPECT_GT (peakOf (struck.left, 8000), 0.9f);
}
