#include "BusRig.h"

#include <gtest/gtest.h>

#include <limits>

using namespace linerig;

namespace
{
const char* const sourceNames[] = { "SINE", "PULSE", "FM", "RING", "BAND", "NOISE", "PARTICLE" };

// A DRONE of one source on line A with every character half way and the filter in, so that each
// control reaches the sound.
Rig droneRig (int source)
{
    Rig rig;
    busrig::quietPatch (rig);
    rig.value (P::mat1_amt) = 0.0f;
    rig.plainLine (0, source, 0);
    rig.line (0, LineParam::char_a) = 0.8f; // PARTICLE: 300 grains a second
    rig.line (0, LineParam::char_b) = 0.5f;
    rig.line (0, LineParam::char_c) = 0.5f;
    rig.line (0, LineParam::twin) = 1.0f;
    rig.line (0, LineParam::beat) = 2.0f;
    rig.line (0, LineParam::filter) = 1.0f;
    rig.line (0, LineParam::drive) = 0.3f;
    rig.line (0, LineParam::env) = 0.3f;
    rig.line (0, LineParam::sustain) = 0.7f;
    rig.line (0, LineParam::decay) = 0.1f;
    rig.line (0, LineParam::echo_send) = 0.2f;
    rig.line (0, LineParam::space_send) = 0.2f;
    return rig;
}
} // namespace

// A host may hand over a value that is not a number. For the block in which it stands the line may
// go quiet, but once the value is sane again the line must sound as before, not stay silent.
TEST (LineSafety, ALineComesBackAfterABlockOfNonFiniteValues)
{
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        for (int source = 0; source < 7; ++source)
        {
            SCOPED_TRACE (juce::String (sourceNames[source]) + (std::isnan (bad) ? " NaN" : " inf"));
            Rig clean = droneRig (source), hurt = droneRig (source);
            clean.prepare();
            hurt.prepare();
            busrig::Buses heard, reference;
            busrig::render (clean, (int) (0.5 * clean.sampleRate), reference);
            busrig::render (hurt, (int) (0.25 * hurt.sampleRate), heard);

            float saved[lineBlockSize];
            for (int k = 0; k < lineBlockSize; ++k)
            {
                saved[k] = hurt.line (0, k);
                if (getParamSpec (lineIndex (0, k)).kind == Float)
                    hurt.line (0, k) = bad;
            }
            busrig::render (hurt, hurt.blockSize, heard);
            for (int k = 0; k < lineBlockSize; ++k)
                hurt.line (0, k) = saved[k];
            busrig::render (hurt, (int) (0.25 * hurt.sampleRate) - hurt.blockSize, heard);

            const size_t tail = (size_t) (0.1 * hurt.sampleRate);
            const size_t from = heard.dry.left.size() - tail;
            ASSERT_TRUE (busrig::allFinite (std::vector<float> (heard.dry.left.begin() + (long) from, heard.dry.left.end())));
            ASSERT_TRUE (busrig::allFinite (std::vector<float> (heard.dry.right.begin() + (long) from, heard.dry.right.end())));
            ASSERT_TRUE (busrig::allFinite (std::vector<float> (heard.space.left.begin() + (long) from, heard.space.left.end())));
            const double want = rmsOf (reference.dry.left, from);
            ASSERT_GT (want, 0.001); // PULSE at these characters makes short, sparse drops
            EXPECT_GT (rmsOf (heard.dry.left, from), 0.5 * want);
            EXPECT_LT (rmsOf (heard.dry.left, from), 2.0 * want);
        }
    }
}
