// The block driver as a listener meets it: what a pool strike of any request sounds like, and how the
// beat clock keeps the host's tempo.

#include "BusRig.h"

#include <gtest/gtest.h>

using namespace vorn::sarvel;

namespace
{

// Line A alone, a plain sine that sounds only when struck (KEYS, with no key down).
linerig::Stereo poolStrike (float request)
{
    linerig::Rig rig;
    busrig::quietPatch (rig);
    rig.plainLine (0, 0, 1);
    rig.prepare();
    rig.engine->strikeRequest = request;
    return rig.render (0.1);
}

} // namespace

TEST (PoolStrike, PlaysWithinTheKeysVelocityRange)
{
    const auto softest = poolStrike (0.05f);
    const auto loudest = poolStrike (1.0f);
    ASSERT_GT (linerig::peakOf (softest.left), 0.0f);
    ASSERT_GT (linerig::peakOf (loudest.left), 10.0f * linerig::peakOf (softest.left));

    struct Case
    {
        float request;
        const linerig::Stereo& soundsLike;
    };
    const Case cases[] = { { 0.0f, softest }, { 0.01f, softest }, { 3.0f, loudest } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.request);
        const auto heard = poolStrike (c.request);
        EXPECT_EQ (linerig::peakOf (heard.left), linerig::peakOf (c.soundsLike.left));
        EXPECT_TRUE (heard.left == c.soundsLike.left && heard.right == c.soundsLike.right);
    }
}
