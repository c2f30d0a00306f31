// The WATER picture: its line records, its tints in silence, its coverage, its grain generator and the STILL
// veil, read from the pool's image and planes.
#include "PoolRig.h"

#include <cmath>
#include <memory>

using namespace vorn::sarvel;

namespace
{

constexpr int N = ui::Pool::gridSize;
constexpr float pi = juce::MathConstants<float>::pi;

class PoolWater : public PoolRig
{
protected:
    // Line i sounding: its LEVEL and envelope give amp = envelope x LEVEL.
    void sound (int line, float hz, float envelope = 0.8f, float level = 0.8f)
    {
        set (lineIndex (line, LineParam::level), level);
        meter (line).hz.store (hz);
        meter (line).envelope.store (envelope);
        meter (line).peak.store (0.5f);
    }

    // The records, kept off the test's stack.
    int records() { return pool->lineRecords (*table); }

    juce::uint32 pixel (int row, int column) const
    {
        const juce::Image::BitmapData data (pool->water, juce::Image::BitmapData::readOnly);
        return reinterpret_cast<const juce::uint32*> (data.getLinePointer (row))[column];
    }

    std::unique_ptr<ui::Pool::LineRecord[]> storage{ new ui::Pool::LineRecord[numLines] };
    ui::Pool::LineRecord (*table)[numLines] = reinterpret_cast<ui::Pool::LineRecord (*)[numLines]> (storage.get());
};

} // namespace

TEST_F (PoolWater, SilenceGivesNoRecordsAndNoTint)
{
    // Tints left from an earlier sound are cleared wherever the relief is worked out.
    std::fill (pool->tintR.begin(), pool->tintR.end(), 0.5f);
    sound (0, 220.0f, 0.001f, 1.0f); // amp 0.001: below what is drawn
    EXPECT_EQ (records(), 0);
    pool->render();
    for (int i = 0; i < N * N; ++i)
        if (pool->radius[(size_t) i] <= 1.02f)
        {
            ASSERT_EQ (pool->tintR[(size_t) i], 0.0f) << i;
            ASSERT_EQ (pool->tintG[(size_t) i], 0.0f) << i;
            ASSERT_EQ (pool->tintB[(size_t) i], 0.0f) << i;
        }
}

TEST_F (PoolWater, LineRecords)
{
    struct Case
    {
        const char* name;
        int ratioSet; // 0 HARMONIC, 5 BELL
        int line, place;
        bool lock;
        int mode;
    };
    const Case cases[] = {
        { "Lock Hz shows plain rings", 5, 2, 5, true, 0 }, { "PLACE 1, HARMONIC", 0, 0, 1, false, 0 },
        { "PLACE 8, HARMONIC", 0, 3, 8, false, 0 },        { "PLACE 3, HARMONIC", 0, 3, 3, false, 2 },
        { "line B, PLACE 3, BELL", 5, 1, 3, false, 4 },    { "line F, PLACE 4, BELL", 5, 5, 4, false, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (int i = 0; i < numLines; ++i)
            meter (i).envelope.store (0.0f);
        set (ratio_set, (float) c.ratioSet);
        set (lineIndex (c.line, LineParam::ratio), (float) c.place);
        set (lineIndex (c.line, LineParam::lock), c.lock ? 1.0f : 0.0f);
        sound (c.line, 440.0f);
        ASSERT_EQ (records(), 1);
        EXPECT_EQ ((*table)[0].mode, c.mode);
        const auto colour = ui::lineColour (getPalette (currentSkin()), c.line);
        EXPECT_EQ ((*table)[0].colour.g, colour.g);
    }
}

TEST_F (PoolWater, RingSpacingFollowsThePitchUpTo26Pi)
{
    struct Case
    {
        float hz;
        float k;
    };
    const Case cases[] = {
        { 10.0f, 2.0f * pi * 1.5f },
        { 160.0f, 2.0f * pi * 6.0f }, // 1.5 + 1.5 x 3 octaves
        { 4064.0f, 26.0f * pi },
        { 9000.0f, 26.0f * pi },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        sound (0, c.hz);
        ASSERT_EQ (records(), 1);
        // A fresh pool has turned no line yet, so the profile is cos (k x) under its fixed envelope.
        for (int j : { 3, 40, 200, 511 })
        {
            const float x = (float) j / 511.0f;
            const float envelope = (1.0f - 0.4f * x) * (0.35f + 0.65f * std::sqrt (x + 0.02f));
            EXPECT_NEAR ((*table)[0].profile[j], std::cos (c.k * x) * envelope, 2.0e-4f) << j;
        }
    }
}

TEST_F (PoolWater, BeatsModulateUpTo12Hz)
{
    struct Case
    {
        float beatHz;
        float beat;
    };
    // At t = 1/48 s a 12 Hz beat is a quarter of its cycle in: 0.45 + 0.55 cos (pi / 2).
    const Case cases[] = { { 0.0f, 1.0f }, { 12.0f, 0.45f }, { 12.5f, 0.75f }, { 6.0f, 0.45f + 0.55f * 0.70710678f } };
    pool->time = 1.0 / 48.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.beatHz);
        sound (0, 220.0f, 0.64f, 1.0f); // amp 0.64: sqrt 0.8
        meter (0).beatHz.store (c.beatHz);
        ASSERT_EQ (records(), 1);
        // With no level smoothed yet and no DISTANCE: A = beat x sqrt (amp) x 0.5.
        EXPECT_NEAR ((*table)[0].amplitude, c.beat * 0.8f * 0.5f, 1.0e-5f);
    }
}

TEST_F (PoolWater, CoverageEndsAtTheRim)
{
    for (int i = 0; i < 3; ++i)
        sound (i, 110.0f * (float) (i + 1));
    pool->render();
    for (int row = 0; row < N; ++row)
        for (int column = 0; column < N; ++column)
        {
            const float r = pool->radius[(size_t) (row * N + column)];
            const auto alpha = pixel (row, column) >> 24;
            const bool outer = row == 0 || row == N - 1 || column == 0 || column == N - 1;
            if (outer || r >= 1.0f)
                ASSERT_EQ (pixel (row, column), 0u) << row << ", " << column;
            else if (r <= 1.0f - 1.0f / 128.0f)
                ASSERT_EQ (alpha, 255u) << row << ", " << column;
            else
                ASSERT_EQ (alpha, (juce::uint32) (255.0f * 128.0f * (1.0f - r))) << row << ", " << column;
        }
}

TEST_F (PoolWater, GrainRunsOnlyInAirOrTarnish)
{
    sound (0, 220.0f);
    pool->render();
    EXPECT_EQ (pool->renderSeed, 12345u);

    meters().airPeak.store (0.05f);
    pool->render();
    EXPECT_NE (pool->renderSeed, 12345u);

    const auto seed = pool->renderSeed;
    meters().airPeak.store (0.0f);
    meters().tarnish.store (0.2f);
    pool->render();
    EXPECT_NE (pool->renderSeed, seed);
}

TEST_F (PoolWater, StillLaysAPaleVeilOverTheSamePicture)
{
    for (int i = 0; i < 3; ++i)
        sound (i, 150.0f * (float) (i + 1));
    for (int i = 0; i < 30; ++i)
        pool->step();
    pool->render();
    const auto before = pool->water.createCopy();

    meters().still.store (true);
    pool->render();

    // The dark skins' veil; probes well inside the disc.
    const float veil[3] = { 0.90f, 0.965f, 0.94f };
    int probed = 0;
    for (int row = 40; row < 216; row += 23)
        for (int column = 40; column < 216; column += 19)
        {
            if (pool->radius[(size_t) (row * N + column)] > 0.9f)
                continue;
            const auto was = before.getPixelAt (column, row), now = pool->water.getPixelAt (column, row);
            const juce::uint8 channels[3][2] = { { was.getRed(), now.getRed() },
                                                 { was.getGreen(), now.getGreen() },
                                                 { was.getBlue(), now.getBlue() } };
            for (int k = 0; k < 3; ++k)
            {
                if (channels[k][0] == 255)
                    continue; // clamped: its own value is not known
                const float expected = channels[k][0] + 0.16f * (255.0f * veil[k] - channels[k][0]);
                EXPECT_NEAR (channels[k][1], expected, 1.0f) << row << ", " << column << " channel " << k;
                ++probed;
            }
        }
    EXPECT_GT (probed, 50);
}
