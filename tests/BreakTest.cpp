#include "engine/Break.h"
#include "catalogue/SarvelParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

using namespace vorn::sarvel;

namespace
{

constexpr double rate = 48000.0;
constexpr int piece = 512;
// 1 / 32768 beats per sample (about 87.9 BPM at 48 kHz): beat edges fall exactly on samples.
constexpr double beatsPerSample = 1.0 / 32768.0;
constexpr int beatSamples = 32768;

std::vector<float> noise (int n, float amplitude, std::uint64_t seed)
{
    std::vector<float> out ((size_t) n);
    for (auto& x : out)
    {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        x = amplitude * ((float) (seed >> 40) / 8388608.0f - 1.0f);
    }
    return out;
}

// BREAK as the engine drives it: pieces of 512 samples through processPiece, the mix and the
// clean copy held outside, the beat clock advancing with the samples.
struct BreakRig
{
    std::vector<float> values;
    Break unit;
    juce::AudioBuffer<float> dry{ 2, piece }, clean{ 2, piece };
    float breakMix = 1.0f; // already audible at full mix, as after the 30 ms ramp
    double clock = 0.0;
    bool lastRan = false;

    BreakRig()
    {
        values.resize (numParams);
        for (int i = 0; i < numParams; ++i)
            values[(size_t) i] = getParamSpec (i).defaultValue;
        values[break_on] = 1.0f;
        values[break_mix] = 1.0f;
        unit.prepare (rate);
    }

    // Runs left/right (same length, a multiple of `piece` not needed) in place from sample `from`.
    void run (std::vector<float>& left, std::vector<float>& right, size_t from, size_t count)
    {
        for (size_t pos = from; pos < from + count; pos += piece)
        {
            const int n = (int) std::min ((size_t) piece, from + count - pos);
            std::copy_n (left.data() + pos, n, dry.getWritePointer (0));
            std::copy_n (right.data() + pos, n, dry.getWritePointer (1));
            lastRan = unit.processPiece (dry, clean, breakMix, values.data(), n, clock, beatsPerSample, rate);
            std::copy_n (dry.getReadPointer (0), n, left.data() + pos);
            std::copy_n (dry.getReadPointer (1), n, right.data() + pos);
            clock += n * beatsPerSample;
        }
    }

    void runAll (std::vector<float>& left, std::vector<float>& right) { run (left, right, 0, left.size()); }
};

void setHarsh (std::vector<float>& v)
{
    v[break_feedback] = 1.2f;
    v[break_time] = 5.0f;
    v[break_fold] = 1.0f;
    v[break_bits] = 3.0f;
    v[break_rate] = 1000.0f;
    v[break_stutter] = 1.0f;
    v[break_slice] = 0.0f;
}

TEST (Break, MixZeroOrOffIsBitExactDry)
{
    struct Case
    {
        const char* name;
        float on, mix;
        bool audibleFirst; // run audibly first, then ramp down
    };
    const Case cases[] = {
        { "off from the start", 0.0f, 1.0f, false },
        { "mix 0 from the start", 1.0f, 0.0f, false },
        { "turned off after playing", 0.0f, 1.0f, true },
        { "mix to 0 after playing", 1.0f, 0.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BreakRig rig;
        rig.breakMix = 0.0f; // as prepared
        setHarsh (rig.values);
        const int n = 48000;
        if (c.audibleFirst)
        {
            auto l = noise (n, 0.8f, 1), r = noise (n, 0.8f, 2);
            rig.runAll (l, r);
            ASSERT_TRUE (rig.lastRan);
            // the 30 ms ramp down
            rig.values[break_on] = c.on;
            rig.values[break_mix] = c.mix;
            auto l2 = noise (n / 4, 0.8f, 3), r2 = noise (n / 4, 0.8f, 4);
            rig.runAll (l2, r2);
        }
        rig.values[break_on] = c.on;
        rig.values[break_mix] = c.mix;

        const auto inL = noise (n, 0.8f, 5), inR = noise (n, 0.8f, 6);
        auto l = inL, r = inR;
        rig.runAll (l, r);
        EXPECT_FALSE (rig.lastRan);
        EXPECT_EQ (0, std::memcmp (l.data(), inL.data(), inL.size() * sizeof (float)));
        EXPECT_EQ (0, std::memcmp (r.data(), inR.data(), inR.size() * sizeof (float)));
    }
}

TEST (Break, FullBitsAndFullRateAreTransparent)
{
    struct Case
    {
        float bits, rateHz;
    };
    const Case cases[] = { { 24.0f, 48000.0f }, { 23.96f, 47952.0f }, { 32.0f, 96000.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "bits " << c.bits << " rate " << c.rateHz);
        BreakRig rig;
        rig.values[break_bits] = c.bits;
        rig.values[break_rate] = c.rateHz;
        const auto inL = noise (24000, 0.9f, 7), inR = noise (24000, 0.9f, 8);
        auto l = inL, r = inR;
        rig.runAll (l, r);
        EXPECT_TRUE (rig.lastRan);
        EXPECT_EQ (inL, l);
        EXPECT_EQ (inR, r);
    }
}

TEST (Break, CrushRoundsToFewLevels)
{
    struct Case
    {
        float bits;
        float levels; // 2^(bits - 1) steps on each side of zero
    };
    const Case cases[] = { { 1.0f, 1.0f }, { 3.0f, 4.0f }, { 6.0f, 32.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "bits " << c.bits);
        BreakRig rig;
        rig.values[break_bits] = c.bits;
        const int n = 48000;
        std::vector<float> in ((size_t) n);
        for (int i = 0; i < n; ++i)
            in[(size_t) i] = 0.9f * (float) std::sin (2.0 * 3.14159265358979 * 220.0 * i / rate);
        auto l = in, r = in;
        rig.runAll (l, r);

        std::set<float> before (in.begin(), in.end()), after (l.begin() + 2048, l.end());
        EXPECT_GT (before.size(), 1000u);
        EXPECT_LE (after.size(), (size_t) (2.0f * std::floor (0.9f * c.levels + 0.5f) + 1.0f));
        for (int i = 2048; i < n; ++i)
        {
            EXPECT_NEAR (l[(size_t) i], std::round (l[(size_t) i] * c.levels) / c.levels, 1.0e-6f);
            ASSERT_LE (std::abs (l[(size_t) i] - in[(size_t) i]), 0.5f / c.levels + 1.0e-6f) << "sample " << i;
        }
    }
}

TEST (Break, SampleAndHoldAtALowRate)
{
    BreakRig rig;
    rig.values[break_rate] = 1000.0f;
    const int n = 48000;
    const auto in = noise (n, 0.9f, 9);
    auto l = in, r = in;
    rig.runAll (l, r);

    // Runs of equal samples (to the rounding of the wet/dry blend), each starting with the input
    // sample that was taken.
    int runs = 0, shortest = n, longest = 0;
    for (int i = 0; i < n;)
    {
        int j = i + 1;
        while (j < n && std::abs (l[(size_t) j] - l[(size_t) i]) < 1.0e-6f)
            ++j;
        EXPECT_NEAR (l[(size_t) i], in[(size_t) i], 1.0e-6f) << "run at " << i;
        if (i > 0 && j < n)
        {
            shortest = std::min (shortest, j - i);
            longest = std::max (longest, j - i);
        }
        ++runs;
        i = j;
    }
    EXPECT_NEAR (runs, 1000, 2);
    EXPECT_GE (shortest, 47);
    EXPECT_LE (longest, 49);
}

TEST (Break, FeedbackEchoesAtTheDelayTime)
{
    BreakRig rig;
    rig.values[break_feedback] = 0.5f;
    rig.values[break_time] = 10.0f; // 480 samples
    std::vector<float> l (4096, 0.0f), r (4096, 0.0f);
    l[0] = r[0] = 1.0f;
    rig.runAll (l, r);

    auto peakIn = [&] (int from, int to)
    {
        int at = from;
        for (int i = from; i < to; ++i)
            if (std::abs (l[(size_t) i]) > std::abs (l[(size_t) at]))
                at = i;
        return at;
    };
    EXPECT_GT (l[0], 0.8f);
    for (int i = 8; i < 470; ++i)
        ASSERT_LT (std::abs (l[(size_t) i]), 1.0e-3f) << "sample " << i;
    const int first = peakIn (400, 900), second = peakIn (900, 1400);
    EXPECT_NEAR (first, 480, 2);
    EXPECT_NEAR (second, 960, 4);
    EXPECT_GT (l[(size_t) first], 0.2f);
    EXPECT_GT (l[(size_t) second], 0.03f);
    EXPECT_LT (l[(size_t) second], l[(size_t) first]);
}

TEST (Break, FeedbackAtMaximumStaysBoundedAndFinite)
{
    struct Case
    {
        const char* name;
        float timeMs, fold, bits, rateHz, stutter, amplitude;
        bool moveTime, poison;
    };
    const Case cases[] = {
        { "shortest loop, loud", 0.05f, 0.0f, 24.0f, 48000.0f, 0.0f, 4.0f, false, false },
        { "longest loop", 2000.0f, 0.0f, 24.0f, 48000.0f, 0.0f, 1.0f, false, false },
        { "every stage", 3.0f, 1.0f, 1.0f, 200.0f, 1.0f, 2.0f, false, false },
        { "time jumping and gliding", 30.0f, 0.3f, 8.0f, 8000.0f, 0.5f, 1.0f, true, false },
        { "non-finite input", 1.0f, 0.5f, 12.0f, 48000.0f, 0.5f, 1.0f, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BreakRig rig;
        rig.values[break_feedback] = 1.2f;
        rig.values[break_time] = c.timeMs;
        rig.values[break_fold] = c.fold;
        rig.values[break_bits] = c.bits;
        rig.values[break_rate] = c.rateHz;
        rig.values[break_stutter] = c.stutter;
        const int n = 3 * 48000;
        auto l = noise (n, c.amplitude, 10), r = noise (n, c.amplitude, 11);
        // the second half is silence: whatever rings on is the loop alone
        std::fill (l.begin() + n / 2, l.end(), 0.0f);
        std::fill (r.begin() + n / 2, r.end(), 0.0f);
        if (c.poison)
            for (int i = 1000; i < 1100; ++i)
                l[(size_t) i] = r[(size_t) i] = (i % 2) ? NAN : INFINITY;

        for (size_t pos = 0; pos < (size_t) n; pos += piece)
        {
            if (c.moveTime)
                rig.values[break_time] = (pos / piece) % 7 == 0 ? 5.0f + (float) ((pos / piece) % 300) : 30.0f;
            rig.run (l, r, pos, std::min ((size_t) piece, (size_t) n - pos));
        }
        float peak = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            ASSERT_TRUE (std::isfinite (l[(size_t) i]) && std::isfinite (r[(size_t) i])) << "sample " << i;
            peak = std::max ({ peak, std::abs (l[(size_t) i]), std::abs (r[(size_t) i]) });
        }
        // Each pass is saturated: 1 / 0.7 is the most the loop can give.
        EXPECT_LE (peak, 1.0f / 0.7f + 1.0e-3f);
    }
}

// What the stutter must play: the slice of `slice` samples captured just before `start`, with
// its edge fades, repeated from `start` for `length` samples.
void expectStutter (const std::vector<float>& out, const std::vector<float>& in, int start, int slice, int length)
{
    const int edge = std::min (96, slice / 4); // 2 ms at 48 kHz
    int wrong = 0;
    for (int t = 0; t < length; ++t)
    {
        const int q = t % slice;
        const float e = std::min (1.0f, (float) std::min (slice - 1 - q, q) / (float) edge);
        const float expected = e * in[(size_t) (start - slice + q)];
        if (std::abs (out[(size_t) (start + t)] - expected) > 1.0e-5f && wrong++ < 5)
            ADD_FAILURE() << "stutter sample " << t << " of " << length << ": " << out[(size_t) (start + t)]
                          << " instead of " << expected << " (live input " << in[(size_t) (start + t)] << ")";
    }
}

TEST (Break, StutterRepeatsTheCapturedSlice)
{
    // Prime four beats with the stutter off; at the next beat edge the stutter's first decision
    // only counts the beat, at the one after a stutter starts (a chance of 1 always starts one).
    BreakRig rig;
    const int prime = 4 * beatSamples;
    const int n = prime + 4 * beatSamples;
    const auto inL = noise (n, 0.9f, 12), inR = noise (n, 0.9f, 13);
    auto l = inL, r = inR;
    rig.run (l, r, 0, (size_t) prime);
    rig.values[break_stutter] = 1.0f;
    rig.values[break_slice] = 4.0f; // 1/16: a quarter beat
    rig.run (l, r, (size_t) prime, (size_t) (n - prime));

    const int slice = beatSamples / 4;
    const int start = prime + beatSamples;
    EXPECT_EQ (std::vector<float> (inL.begin(), inL.begin() + start),
               std::vector<float> (l.begin(), l.begin() + start));
    // A stutter lasts a beat here; the next beat restarts it from the newest slice.
    expectStutter (l, inL, start, slice, beatSamples);
    expectStutter (r, inR, start, slice, beatSamples);
    expectStutter (l, inL, start + beatSamples, slice, beatSamples);
    expectStutter (l, inL, start + 2 * beatSamples, slice, beatSamples);
}

TEST (Break, StutterRestartsFromTheNewestSliceWhileRunning)
{
    // A 1/4 slice makes a two-beat stutter; the decision at the next beat restarts it half way.
    BreakRig rig;
    const int prime = 4 * beatSamples;
    const int n = prime + 4 * beatSamples;
    const auto inL = noise (n, 0.9f, 14), inR = noise (n, 0.9f, 15);
    auto l = inL, r = inR;
    rig.run (l, r, 0, (size_t) prime);
    rig.values[break_stutter] = 1.0f;
    rig.values[break_slice] = 10.0f; // 1/4
    rig.run (l, r, (size_t) prime, (size_t) (n - prime));

    const int start = prime + beatSamples;
    expectStutter (l, inL, start, beatSamples, beatSamples);
    expectStutter (l, inL, start + beatSamples, beatSamples, beatSamples);
    expectStutter (r, inR, start + 2 * beatSamples, beatSamples, beatSamples);
}

TEST (Break, LongestSliceRepeatsCapturedAudioForItsWholeLength)
{
    // 4 BARS at this tempo is cut to half the capture line, and the stutter then lasts the whole
    // line: its second pass must still play the captured slice, not the input arriving meanwhile.
    BreakRig rig;
    const int prime = 8 * beatSamples;
    const int captureLength = rig.unit.getCaptureLength();
    const int slice = captureLength / 2;
    const int start = prime + beatSamples;
    const int n = start + 2 * slice + piece;
    const auto inL = noise (n, 0.9f, 16), inR = noise (n, 0.9f, 17);
    auto l = inL, r = inR;
    rig.run (l, r, 0, (size_t) prime);
    rig.values[break_slice] = 15.0f;  // 4 BARS
    rig.values[break_stutter] = 1.0f; // starts at the second beat edge...
    rig.run (l, r, (size_t) prime, (size_t) (start - prime + piece));
    ASSERT_TRUE (rig.unit.isStuttering());
    ASSERT_EQ (slice, rig.unit.getSliceLength());
    rig.values[break_stutter] = 0.0002f; // ...and then, with this seed, never restarts
    rig.run (l, r, (size_t) (start + piece), (size_t) (n - start - piece));

    expectStutter (l, inL, start, slice, 2 * slice);
    expectStutter (r, inR, start, slice, 2 * slice);
    EXPECT_FALSE (rig.unit.isStuttering());
}

} // namespace
