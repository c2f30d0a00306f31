/*
 * Renders whole engines through a rig and sweeps the lines over sources, ways of playing, extreme
 * characters and filter types. Each test sets its parameters first, then calls prepare() and
 * renders, with a new rig per case so that no state carries over. The output is judged by limits
 * on peak, RMS and spectrum, except in the last test, which compares two engines sample by sample.
 */
#include "LineRig.h"

#include <gtest/gtest.h>

using namespace linerig;

namespace
{
const char* const sourceNames[] = { "SINE", "PULSE", "FM", "RING", "BAND", "NOISE", "PARTICLE" };
const char* const playNames[] = { "DRONE", "KEYS", "EUCLID", "FOLLOW" };

// All six lines on, one of each kind, as the catalogue's per-line defaults have them.
Rig allLinesRig()
{
    Rig rig;
    for (int l = 0; l < numLines; ++l)
        rig.line (l, LineParam::on) = 1.0f;
    rig.line (3, LineParam::play) = 3.0f; // D follows A
    return rig;
}
} // namespace

// Covers 7 x 4 x 8 = 224 combinations, each in a short render. The three bits of corner set the
// three characters to 0 or 1: corner 5 is binary 101, so char_a and char_c are 1 and char_b is 0.
TEST (LineSweep, EverySourceAndPlayStaysFiniteAtExtremeCharacters)
{
    for (int source = 0; source < 7; ++source)
        for (int play = 0; play < 4; ++play)
            for (int corner = 0; corner < 8; ++corner)
            {
                SCOPED_TRACE (juce::String (sourceNames[source]) + " " + playNames[play] + " corner " +
                              juce::String (corner));
                Rig rig;
                rig.allLinesOff();
                for (const int l : { 0, 1 })
                {
                    // Line A plays in the way under test while line B stays on EUCLID, so B
                    // strikes its own notes whatever A does.
                    rig.plainLine (l, source, l == 0 ? play : 2);
                    rig.line (l, LineParam::char_a) = (corner & 1) ? 1.0f : 0.0f;
                    rig.line (l, LineParam::char_b) = (corner & 2) ? 1.0f : 0.0f;
                    rig.line (l, LineParam::char_c) = (corner & 4) ? 1.0f : 0.0f;
                    rig.line (l, LineParam::twin) = 1.0f;
                    rig.line (l, LineParam::split) = 1.0f;
                    rig.line (l, LineParam::beat) = 40.0f;
                    // The two lines are pushed to opposite ends of the pitch range, so one render
                    // meets both very high and very low frequencies.
                    rig.line (l, LineParam::octave) = l == 0 ? 4.0f : -4.0f;
                    rig.line (l, LineParam::steps) = 1.0f;
                    rig.line (l, LineParam::rate) = 0.0f;
                }
                rig.line (0, LineParam::follow) = 1.0f;
                rig.value (P::surf_density) = (corner & 1) ? 1.0f : -1.0f;
                rig.value (P::surf_beat) = 4.0f;
                rig.prepare();
                const Stereo out = rig.render (0.15);
                // Comes before the peak check because a NaN fails ordinary comparisons and could
                // slip past a maximum. The limit of 8 is loose and catches runaway levels, not
                // loudness.
                ASSERT_TRUE (allFinite (out));
                EXPECT_LT (std::max (peakOf (out.left), peakOf (out.right)), 8.0f);
            }
}

TEST (LineSweep, EachSourceSoundsAtASaneLevel)
{
    // Every source as a DRONE at level 1 with the default characters of the line that carries it.
    struct Case
    {
        int source;
        float c1, c2, c3;
        float least, most; // RMS over the second half second
    };
    // The limits follow the nature of the source: a full sine has an RMS of 0.707, inside 0.5 to
    // 0.8, while PULSE and PARTICLE are silent between their drops or grains and may lie far
    // lower.
    const Case cases[] = {
        { 0, 0.0f, 0.15f, 0.0f, 0.5f, 0.8f },   { 1, 0.5f, 0.35f, 0.0f, 0.02f, 0.8f },
        { 2, 0.4f, 0.35f, 0.1f, 0.4f, 0.8f },   { 3, 0.3f, 0.5f, 0.0f, 0.2f, 0.8f },
        { 4, 0.75f, 0.3f, 0.0f, 0.05f, 1.0f },  { 5, 0.2f, 0.5f, 0.5f, 0.05f, 1.0f },
        { 6, 0.35f, 0.4f, 0.35f, 0.01f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (sourceNames[c.source]);
        Rig rig;
        rig.allLinesOff();
        rig.plainLine (0, c.source, 0);
        rig.line (0, LineParam::char_a) = c.c1;
        rig.line (0, LineParam::char_b) = c.c2;
        rig.line (0, LineParam::char_c) = c.c3;
        rig.line (0, LineParam::octave) = 1.0f;
        rig.prepare();
        const Stereo out = rig.render (1.0);
        ASSERT_TRUE (allFinite (out));
        // Leaves out the first half second, so the onset does not weigh on the RMS. Both channels
        // are averaged because a source may spread its sound between them.
        const size_t half = out.left.size() / 2;
        const double rms = 0.5 * (rmsOf (out.left, half) + rmsOf (out.right, half));
        EXPECT_GT (rms, c.least);
        EXPECT_LT (rms, c.most);
        EXPECT_LT (std::max (peakOf (out.left), peakOf (out.right)), 2.0f);
    }
}

TEST (LineSweep, FilterTypesShapeTheLine)
{
    // White noise through each response at 1 kHz: the low-passes keep the lows, the high-passes the
    // highs; a mono source keeps identical channels through the two filters.
    struct Case
    {
        int filter;
        bool keepsLows;
    };
    const Case cases[] = { { 1, true }, { 2, true }, { 4, false }, { 5, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.filter);
        Rig rig;
        rig.allLinesOff();
        rig.plainLine (0, 5, 0);
        rig.line (0, LineParam::char_b) = 1.0f; // DETAIL 1: the noise's own tone filter is open
        rig.line (0, LineParam::filter) = (float) c.filter;
        rig.line (0, LineParam::cutoff) = 1000.0f;
        rig.line (0, LineParam::track) = 0.0f;
        rig.line (0, LineParam::reso) = 0.0f;
        rig.prepare();
        const Stereo out = rig.render (1.0);
        EXPECT_EQ (out.left, out.right);
        // Skips 8192 samples of onset and takes 2^15 more, 40960 in all, which one second covers
        // at 44.1 or 48 kHz.
        const auto mag = spectrum (out.left, 8192, 15);
        // 200 Hz lies over two octaves below the cutoff and 8 kHz three above, far enough for a
        // difference of 20 dB. Noise is uneven from bin to bin, hence the broad search widths.
        const float low = magnitudeNear (mag, rig.sampleRate, 200.0, 100.0);
        const float high = magnitudeNear (mag, rig.sampleRate, 8000.0, 1000.0);
        if (c.keepsLows)
            EXPECT_GT (low, 10.0f * high);
        else
            EXPECT_GT (high, 10.0f * low);
    }
}

TEST (LineSweep, RendersAreReproducible)
{
    // Every line on, the noisy and granular ones included: two engines render bit for bit alike.
    Rig first = allLinesRig(), second = allLinesRig();
    first.prepare();
    second.prepare();
    const Stereo a = first.render (2.0);
    const Stereo b = second.render (2.0);
    ASSERT_TRUE (allFinite (a));
    // Two silent renders would also be equal, so the sound has to be there first.
    EXPECT_GT (peakOf (a.left), 0.1f);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
    for (int l = 0; l < numLines; ++l)
        EXPECT_EQ (first.engine->meters.lines[l].fires.load(), second.engine->meters.lines[l].fires.load());
    // Shows that the granular line really made grains; without them its share in the comparison
    // would prove little.
    EXPECT_GT (first.engine->meters.lines[5].grains.load(), 0);
}
