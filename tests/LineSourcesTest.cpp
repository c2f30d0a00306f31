/*
 * Runs one line's sound source by itself, with no engine around it, and checks the samples it
 * makes. A bench holds the line's state and its controls; run() copies the controls into a frame
 * for each chunk, calls renderSource and gathers both channels. The state stays in the bench
 * between calls, so a test can render, change a control and render on, while a new bench starts
 * afresh. The checks read the output as a spectrum, as exact sample values or as counts, and a few
 * look into the line's own state.
 */
#include "LineRig.h"

#include "engine/LineSources.h"

#include <gtest/gtest.h>

#include <set>

using namespace linerig;

namespace
{
// One line's source run on its own, sub-chunk by sub-chunk, with steady controls.
struct SourceBench
{
    // The source's running state, such as click and grainSlots, lasts from one run() to the next.
    // A test may set it before a run or read it afterwards.
    SarvelEngine::Line line;
    std::uint64_t seed = 0x5EED;
    double rate = 48000.0;
    int source = sourceSine;
    float c1 = 0.0f, c2 = 0.0f, c3 = 0.0f;
    float beat = 0.0f, density = 0.0f, envelope = 1.0f, twin = 0.0f, split = 0.0f;
    double hz = 440.0;
    GrainPitch grain;
    int spawned = 0;

    // chunk must lie between 1 and maxSubChunk: the buffers below hold maxSubChunk samples, and
    // with 0 the loop would not advance. A chunk of 1 lets the caller stop at the very sample
    // where something happens.
    Stereo run (size_t samples, int chunk = maxSubChunk)
    {
        Stereo out;
        double frequency[maxSubChunk];
        float env[maxSubChunk], tw[maxSubChunk], sp[maxSubChunk], ch2[maxSubChunk];
        float left[maxSubChunk], right[maxSubChunk];
        for (size_t done = 0; done < samples;)
        {
            const int n = (int) std::min<size_t> ((size_t) chunk, samples - done);
            for (int i = 0; i < n; ++i)
            {
                frequency[i] = hz;
                env[i] = envelope;
                tw[i] = twin;
                sp[i] = split;
                ch2[i] = c2;
            }
            // The frame points at the arrays above, so they must be filled before the call and
            // outlive it. Pitch and the second character go in twice, as one value for the chunk
            // and as one per sample; both come from the same field, so nothing glides.
            SourceFrame frame;
            frame.n = n;
            frame.sampleRate = rate;
            frame.c1 = c1;
            frame.c2Start = c2;
            frame.c3 = c3;
            frame.beatHz = beat;
            frame.density = density;
            frame.targetFrequency = hz;
            frame.frequency = frequency;
            frame.envelope = env;
            frame.twin = tw;
            frame.split = sp;
            frame.character2 = ch2;
            frame.grain = grain;
            // The return value is the number of grains started in this chunk; the particle tests
            // read the sum.
            spawned += renderSource (source, line, seed, frame, left, right);
            out.left.insert (out.left.end(), left, left + n);
            out.right.insert (out.right.end(), right, right + n);
            done += (size_t) n;
        }
        return out;
    }
};

size_t countNonZero (const std::vector<float>& x)
{
    return (size_t) std::count_if (x.begin(), x.end(), [] (float v) { return v != 0.0f; });
}

// Sums squared magnitudes from lo up to, but not including, hi. It takes mag to span 0 to rate /
// 2: with 16384 bins at 48 kHz a bin is 1.46 Hz, so 20 Hz starts at bin 13 and 500 Hz ends at bin
// 341.
double bandEnergy (const std::vector<float>& mag, double rate, double lo, double hi)
{
    const double binHz = rate / (2.0 * (double) mag.size());
    double e = 0.0;
    for (auto b = (size_t) (lo / binHz); b < mag.size() && b * binHz < hi; ++b)
        e += (double) mag[b] * mag[b];
    return e;
}
} // namespace

TEST (LineSources, ModulatorRatios)
{
    // RING at full DEPTH is carrier times modulator: energy at f |1 - r| and f (1 + r), none at f.
    // FM at a low INDEX keeps its carrier and grows a first sideband at f (1 + r).
    struct Case
    {
        int source;
        float c1;
        double ratio;
    };
    // At 1000 Hz a ratio of 2.5 puts the sidebands at 1500 and 3500 Hz, and a ratio of 7 at 6000
    // and 8000 Hz. The lower one is folded back by the absolute value once the ratio passes 1.
    const Case cases[] = { { sourceRing, 0.0f, 0.25 }, { sourceRing, 0.5f, 2.5 }, { sourceRing, 1.0f, 7.0 },
                           { sourceFm, 0.0f, 0.25 },   { sourceFm, 0.5f, 2.5 },   { sourceFm, 1.0f, 7.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.source == sourceRing ? "RING " : "FM ") + juce::String (c.c1));
        SourceBench bench;
        bench.source = c.source;
        bench.c1 = c.c1;
        bench.hz = 1000.0;
        bench.c2 = c.source == sourceRing ? 1.0f : 0.1f;
        const Stereo out = bench.run (16384);
        const auto mag = spectrum (out.left, 0, 14);
        const float upper = magnitudeNear (mag, bench.rate, 1000.0 * (1.0 + c.ratio), 10.0);
        const float carrier = magnitudeNear (mag, bench.rate, 1000.0, 10.0);
        if (c.source == sourceRing)
        {
            const float lower = magnitudeNear (mag, bench.rate, 1000.0 * std::abs (1.0 - c.ratio), 10.0);
            EXPECT_GT (upper, 1000.0f * carrier);
            // Bins are 2.93 Hz apart here. 1500 Hz falls exactly on bin 512 but 3500 Hz on
            // 1194.67, between two bins, so equal tones can read slightly unequal.
            EXPECT_NEAR (lower / upper, 1.0f, 0.2f); // equal, within the window's scalloping
        }
        else
        {
            EXPECT_GT (carrier, upper);
            EXPECT_GT (upper, 0.1f * carrier);
            EXPECT_LT (upper, 0.6f * carrier);
        }
    }
}

TEST (LineSources, NoiseKinds)
{
    struct Case
    {
        const char* name;
        float kind;
    };
    // CHARACTER 1 picks the kind by sixths: 0.66 is CRACKLE (trunc 3.96), 1 clamps to VELVET
    const Case cases[] = { { "WHITE", 0.0f },    { "PINK", 0.2f },   { "BROWN", 0.4f },
                           { "CRACKLE", 0.66f }, { "BINARY", 0.7f }, { "VELVET", 1.0f } };

    // Filled for WHITE, PINK and BROWN alone, in the wide pass, and compared after the loop.
    double lowShare[3] = {};
    for (int k = 0; k < 6; ++k)
    {
        const auto& c = cases[k];
        SCOPED_TRACE (c.name);
        for (const float width : { 0.0f, 1.0f })
        {
            SourceBench bench;
            bench.source = sourceNoise;
            bench.c1 = c.kind;
            bench.c2 = k == 4 ? 0.0f : 1.0f;
            bench.c3 = width;
            // The 7-sample repeat checked below holds only while one clock lasts exactly one
            // sample; a slower clock would stretch the pattern.
            bench.hz = bench.rate / 8.0; // BINARY clocks once a sample
            const Stereo out = bench.run (32768);
            ASSERT_TRUE (allFinite (out));
            // Width 0 must give the same samples in both ears and needs no further check. The
            // statistics below are taken once per kind, from the wide pass.
            if (width == 0.0f)
            {
                EXPECT_EQ (out.left, out.right);
                continue;
            }
            EXPECT_NE (out.left, out.right);

            const auto& x = out.left;
            if (k < 3)
            {
                const auto mag = spectrum (x, 0, 15);
                // Ideal noise gives a share of 480 / 19980 = 0.024 for white, about 0.47 for pink
                // and about 0.96 for brown, which leaves room around the limits tested at the end.
                lowShare[k] = bandEnergy (mag, bench.rate, 20, 500) / bandEnergy (mag, bench.rate, 20, 20000);
            }
            else if (k == 3)
            {
                // DETAIL 1: 5000 cracks a second of 0.35..1, each dying by 0.55 a sample
                size_t cracks = 0, tails = 0;
                for (size_t i = 1; i + 1 < x.size(); ++i)
                {
                    // Loudness alone does not mark a new crack: one of 1.0 is followed by 0.55,
                    // still above 0.35 but part of its tail. The second condition drops such
                    // samples.
                    if (std::abs (x[i]) >= 0.35f && x[i] != 0.55f * x[i - 1])
                        ++cracks;
                    if (x[i] != 0.0f && x[i + 1] == 0.55f * x[i])
                        ++tails;
                }
                // 32768 samples at 5000 a second make about 3413 cracks. They lie 9.6 samples
                // apart on average, so more than three tail steps for each is a modest demand.
                EXPECT_NEAR ((double) cracks, 5000.0 * x.size() / bench.rate, 200.0);
                EXPECT_GT (tails, 3 * cracks);
            }
            else if (k == 4)
            {
                // DETAIL 0: a 3-bit register, so the pattern repeats every 7 clocks
                for (size_t i = 16; i + 7 < x.size(); ++i)
                    ASSERT_EQ (x[i], x[i + 7]) << i;
                EXPECT_EQ (std::set<float> (x.begin() + 16, x.end()), (std::set<float>{ -0.45f, 0.45f }));
            }
            else
            {
                EXPECT_EQ (std::set<float> (x.begin(), x.end()), (std::set<float>{ -0.8f, 0.0f, 0.8f }));
                EXPECT_NEAR ((double) countNonZero (x), 5000.0 * x.size() / bench.rate, 200.0);
            }
        }
    }
    // white is flat, pink leans low, brown lower still
    EXPECT_LT (lowShare[0], 0.05);
    EXPECT_GT (lowShare[1], 2.0 * lowShare[0]);
    EXPECT_GT (lowShare[2], lowShare[1] + 0.2);
}

// A register of n bits repeats after at most 2^n - 1 clocks. Ruling out the periods 1 to 1023
// therefore rules out a full cycle of ten bits or fewer.
TEST (LineSources, BinaryDetailOneIsALongRegister)
{
    SourceBench bench;
    bench.source = sourceNoise;
    bench.c1 = 0.7f;
    bench.c2 = 1.0f;
    bench.hz = bench.rate / 8.0;
    const Stereo out = bench.run (4096);
    for (size_t period = 1; period < 1024; ++period)
    {
        bool repeats = true;
        // Stops at the first mismatch, so a wrong period costs little. Even period 1023 has 3009
        // pairs to compare.
        for (size_t i = 64; i + period < out.left.size() && repeats; ++i)
            repeats = out.left[i] == out.left[i + period];
        ASSERT_FALSE (repeats) << period;
    }
}

TEST (LineSources, PulseDropsMaskDutyAndLength)
{
    struct Case
    {
        const char* name;
        float c1, c2, c3;
        size_t least, most; // sounding samples in one second
    };
    // RATE 1 is 4000 drops a second; DUTY 0 makes each drop 2 samples, of which the second sounds
    const Case cases[] = {
        { "every drop", 1.0f, 0.0f, 0.0f, 3999, 4001 },
        { "MASK 1 still lets 5 % through", 1.0f, 0.0f, 1.0f, 140, 260 },
        { "MASK 0.5 lets half through", 1.0f, 0.0f, 0.5f, 1800, 2200 },
        { "a drop never exceeds 0.2 s", 0.0f, 1.0f, 0.0f, 9599, 9599 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SourceBench bench;
        bench.source = sourcePulse;
        bench.c1 = c.c1;
        bench.c2 = c.c2;
        bench.c3 = c.c3;
        const Stereo out = bench.run ((size_t) bench.rate);
        EXPECT_EQ (out.left, out.right);
        const size_t sounding = countNonZero (out.left);
        EXPECT_GE (sounding, c.least);
        EXPECT_LE (sounding, c.most);
    }
}

TEST (LineSources, ParticleGrainLengths)
{
    struct Case
    {
        double rate;
        float lengthKnob;
        int samples;
    };
    // LENGTH 0.5 ms .. 200 ms, and never shorter than 8 samples
    const Case cases[] = {
        { 48000.0, 0.0f, 24 }, { 48000.0, 1.0f, 9600 }, { 8000.0, 0.0f, 8 }, { 8000.0, 1.0f, 1600 }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " " + juce::String (c.lengthKnob));
        SourceBench bench;
        bench.rate = c.rate;
        bench.source = sourceParticle;
        bench.c1 = 0.25f; // 2 grains a second
        bench.c2 = c.lengthKnob;
        bench.grain.rootHz = 440.0;
        size_t spawnedAt = 0;
        Stereo out;
        // Steps by single samples so that the spawning sample is known. The limit of a million
        // samples is over 20 s at 48 kHz, about 41 grains at this rate, so running out means that
        // no grain comes.
        for (size_t i = 0; i < 1000000 && bench.spawned == 0; ++i)
        {
            const Stereo s = bench.run (1, 1);
            out.left.push_back (s.left[0]);
            spawnedAt = i;
        }
        ASSERT_EQ (bench.spawned, 1);
        bench.c1 = 0.0f; // a second grain now is unlikely
        EXPECT_EQ (bench.line.grainSlots[0].length, c.samples);

        // the grain sounds for its length (its window starts and ends at 0), then stops
        const Stereo rest = bench.run ((size_t) c.samples - 1, 1);
        // A second grain would add its own sound to the count, so the checks apply only if none
        // came. For 24 samples, the spawning one is silent and the other 23 sound.
        if (bench.spawned == 1)
        {
            EXPECT_FALSE (bench.line.grainSlots[0].active);
            EXPECT_EQ (countNonZero (rest.left), (size_t) c.samples - 1);
            EXPECT_EQ (out.left[spawnedAt], 0.0f);
        }
    }
}

TEST (LineSources, ParticleSlotsAndTheTopOfHearing)
{
    // 16000 grains a second of 200 ms fill all 48 slots at once and no more spawn until one ends
    SourceBench full;
    full.source = sourceParticle;
    full.c1 = 1.0f;
    full.c2 = 1.0f;
    full.density = 1.0f;
    full.grain.rootHz = 440.0;
    // 9000 samples is shorter than one grain of 9600, so no slot frees up during the run and the
    // count must stop at exactly 48.
    const Stereo out = full.run (9000);
    EXPECT_EQ (full.spawned, 48);
    EXPECT_TRUE (allFinite (out));
    EXPECT_LT (peakOf (out.left), 3.0f);

    // grains at or above 0.45 x rate are not made at all
    SourceBench high;
    high.source = sourceParticle;
    high.c1 = 1.0f;
    // Sits exactly on the limit, 21600 Hz at 48 kHz, to show that the limit itself is excluded.
    high.grain.rootHz = 0.45 * high.rate;
    high.run (4800);
    EXPECT_EQ (high.spawned, 0);
}

TEST (LineSources, TwinAndSplit)
{
    // A full twin with full split puts 0.8 x the line in the left ear and 0.8 x its twin (BEAT Hz
    // above) in the right; without split both ears hear the mean of the two.
    for (const int source : { (int) sourceSine, (int) sourceFm, (int) sourceRing })
    {
        for (const bool split : { false, true })
        {
            SCOPED_TRACE (juce::String (source) + (split ? " split" : " together"));
            const auto make = [source] (double hz)
            {
                SourceBench b;
                b.source = source;
                b.hz = hz;
                b.c1 = 0.3f;
                b.c2 = 0.6f;
                return b;
            };
            // The twin is compared with a separate voice at 440 + 3 Hz. This holds only if the
            // twin starts in phase with the line and takes its modulator from its own pitch.
            SourceBench mainVoice = make (440.0), twinVoice = make (443.0), both = make (440.0);
            both.twin = 1.0f;
            both.beat = 3.0f;
            both.split = split ? 1.0f : 0.0f;
            const Stereo a = mainVoice.run (2048), b = twinVoice.run (2048), ab = both.run (2048);
            for (size_t i = 0; i < 2048; ++i)
            {
                // The references have no twin and no split, so their left channel is the bare
                // voice.
                const float wantLeft = split ? 0.8f * a.left[i] : 0.5f * (a.left[i] + b.left[i]);
                const float wantRight = split ? 0.8f * b.left[i] : wantLeft;
                ASSERT_NEAR (ab.left[i], wantLeft, 1.0e-5f) << i;
                ASSERT_NEAR (ab.right[i], wantRight, 1.0e-5f) << i;
            }
        }
    }
}

TEST (LineSources, SineWarmthAndClick)
{
    SourceBench pure, warm;
    warm.c2 = 1.0f;
    const auto pureMag = spectrum (pure.run (16384).left, 0, 14);
    const auto warmMag = spectrum (warm.run (16384).left, 0, 14);
    const float fundamental = magnitudeNear (pureMag, pure.rate, 440.0);
    // Without warmth the octave must lie 60 dB under the fundamental; with it the second and third
    // harmonics must stand out.
    EXPECT_LT (magnitudeNear (pureMag, pure.rate, 880.0), 1.0e-3f * fundamental);
    EXPECT_GT (magnitudeNear (warmMag, warm.rate, 880.0), 0.1f * fundamental);
    EXPECT_GT (magnitudeNear (warmMag, warm.rate, 1320.0), 0.05f * fundamental);

    SourceBench clicked;
    clicked.line.click = 1.0f;
    const Stereo s = clicked.run (200);
    EXPECT_FLOAT_EQ (s.left[0], 0.7f); // sin (0) plus the click
    // The click must die away within 200 samples, about 4.2 ms at 48 kHz.
    EXPECT_LT (clicked.line.click, 0.0001f);
}
