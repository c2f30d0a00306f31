#include "catalogue/SarvelParams.h"
#include "engine/Break.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace vorn::sarvel;

namespace
{

constexpr double rate = 48000.0;
constexpr int piece = 512;
constexpr double beatsPerSample = 1.0 / 32768.0; // beat edges fall exactly on samples
constexpr int beatSamples = 32768;
constexpr int sliceSamples = beatSamples / 4; // 1/16
constexpr int edgeSamples = 96;               // 2 ms at 48 kHz
constexpr int releaseSamples = 240;           // 5 ms at 48 kHz

// BREAK driven piece by piece as the engine drives it, everything but the stutter transparent.
struct Rig
{
    std::vector<float> values;
    Break unit;
    juce::AudioBuffer<float> dry{ 2, piece }, clean{ 2, piece };
    float breakMix = 1.0f;
    double clock = 0.0;

    Rig()
    {
        values.resize (numParams);
        for (int i = 0; i < numParams; ++i)
            values[(size_t) i] = getParamSpec (i).defaultValue;
        values[break_on] = 1.0f;
        values[break_mix] = 1.0f;
        values[break_slice] = 4.0f; // 1/16
        unit.prepare (rate);
    }

    // Runs `count` samples of a constant input in place and returns the left output.
    std::vector<float> run (float input, int count)
    {
        std::vector<float> out;
        for (int done = 0; done < count; done += piece)
        {
            const int n = std::min (piece, count - done);
            for (int c = 0; c < 2; ++c)
                std::fill_n (dry.getWritePointer (c), n, input);
            unit.processPiece (dry, clean, breakMix, values.data(), n, clock, beatsPerSample, rate);
            out.insert (out.end(), dry.getReadPointer (0), dry.getReadPointer (0) + n);
            clock += n * beatsPerSample;
        }
        return out;
    }
};

} // namespace

// Turning STUTTER down fades the repeated slice out over 5 ms, and the slice keeps its own edge
// fades meanwhile: released just as the slice starts again (where its edge fade is at 0), the
// output must glide out of that silence instead of jumping to the live signal.
TEST (BreakRelease, TurningTheStutterDownFadesOutWithoutAJump)
{
    Rig rig;
    const float level = 0.5f;
    rig.run (level, 4 * beatSamples);
    rig.values[break_stutter] = 1.0f; // the first edge only counts the beat, the next starts a stutter
    rig.run (level, beatSamples + sliceSamples);
    ASSERT_TRUE (rig.unit.isStuttering());

    rig.values[break_stutter] = 0.0f;
    const auto out = rig.run (level, 4 * piece);
    EXPECT_FALSE (rig.unit.isStuttering());

    int wrong = 0;
    for (int t = 0; t < (int) out.size(); ++t)
    {
        float expected = level;
        if (t < releaseSamples)
        {
            const float edge = std::min (1.0f, (float) std::min (sliceSamples - 1 - t, t) / (float) edgeSamples);
            expected = level + ((float) (releaseSamples - t) / (float) releaseSamples) * (edge * level - level);
        }
        if (std::abs (out[(size_t) t] - expected) > 1.0e-5f && wrong++ < 5)
            ADD_FAILURE() << "sample " << t << " of the release: " << out[(size_t) t] << " instead of " << expected;
    }
}
