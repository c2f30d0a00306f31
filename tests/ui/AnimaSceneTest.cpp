/*
 * Checks the landscape's geometry, its picture and its caches. Fields such as area, horizon, sun
 * and time go in first, build turns them into points, strands and ridges, and paint draws, keeping
 * the sky and the hills as images under keys. Several tests repeat the scene's own formulas or
 * compare bit for bit, so they hold only while the result depends on the fields alone and never on
 * a clock or on earlier runs.
 */
#include "ui/kit/AnimaScene.h"

#include "AnimaInk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using vorn::anima::Ink;
using vorn::anima::Scene;

namespace
{
// The still behind the PARAISO skin, for an editor of 1000 x 640.
void stillValues (Scene& s)
{
    const float levels[] = { 0.200529f, 0.444603f, 0.298791f, 0.551036f, 0.331023f, 0.312442f, 0.617287f, 0.421988f,
                             0.378547f, 0.578583f, 0.699750f, 0.734653f, 0.710514f, 0.307865f, 0.392148f, 0.203842f };
    const float W = 1000, H = 640;
    s.horizon = 0.46f;
    s.sunSize = 0.2f;
    s.faultLevel = 0.5f;
    std::copy (std::begin (levels), std::end (levels), s.puffLevel.begin());
    s.time = 11;
    s.swell = 0;
    // The area is wider than the editor, 1520 by 640, and the sun at 760 is its middle. The
    // horizon is round (294.4) = 294, which puts the sun at 291. The 0.46 used there must match
    // the horizon set above.
    s.area = { 0, 0, 1.52f * W, H };
    s.horizonY = std::round (0.46f * H);
    s.sunX = 0.76f * W;
    s.sunY = s.horizonY - 3;
}

// Takes the horizon line from the scene's own horizon, so a test that wants another value must set
// it before this call.
void setArea (Scene& s, float W, float H)
{
    s.area = { 0, 0, W, H };
    s.horizonY = std::round (s.horizon * H);
    s.sunX = W / 2;
    s.sunY = s.horizonY - 3;
}

// Repeats the scene's test for whether a band of rows tears. Halving the count makes two ticks in
// a row share one result: counts 6 and 7 both use 3. The unsigned products are meant to wrap.
float bandGate (int count, int band)
{
    return vorn::anima::hash ((std::uint32_t) (count / 2) * 668265263u + (std::uint32_t) band * 374761393u +
                              0xA9728941u);
}
} // namespace

TEST (AnimaScene, TooSmallBuildsNothing)
{
    Scene s;
    setArea (s, 3, 200);
    s.build();
    EXPECT_TRUE (s.points.empty());
    EXPECT_TRUE (s.strands.empty());
    EXPECT_TRUE (s.ridges.empty());
}

TEST (AnimaScene, SilentSceneHasSixShortStrandsPerPuff)
{
    Scene s;
    setArea (s, 400, 300);
    s.build();
    // 16 puffs with 6 strands each make 96, and with 17 points each the scene holds 1632 points.
    ASSERT_EQ (s.strands.size(), 96u);
    EXPECT_EQ (s.points.size(), 96u * 17u);
    for (size_t i = 0; i < s.strands.size(); ++i)
    {
        EXPECT_EQ (s.strands[i].length, 17);
        // Strands lie end to end in the shared points list, so strand 5 starts at 85. A gap or an
        // overlap would show here.
        EXPECT_EQ (s.strands[i].start, (int) i * 17);
    }
    ASSERT_EQ (s.ridges.size(), 24u);
    for (const auto& ridge : s.ridges)
        EXPECT_EQ (ridge.size(), 64u);
}

TEST (AnimaScene, RidgesSpreadAndTear)
{
    const float W = 400, H = 300;
    Scene s;
    setArea (s, W, H);
    s.time = 11;
    s.drawStrands = false;

    // A count at which the band of ridge 12 tears; ridges whose band does not pass stay in place.
    const float S = 0.6f * s.time, F = std::floor (S);
    // The row's place in depth, moving with time. At time 11, S is 6.6 and F is 6, so ridge 12
    // sits at 12.6 / 24 = 0.525.
    auto rowT = [&] (int l) { return (S - F + (float) l) / 24.0f; };
    // Which of 24 equal bands of the height a ridge falls in. The extra 30 carries the nearest
    // ridge past the lower edge, where the quotient reaches 24, hence the limit of 23.
    auto band = [&] (int l)
    {
        const float y0 = s.horizonY + (H - s.horizonY + 30) * rowT (l) * rowT (l);
        return juce::jlimit (0, 23, (int) (y0 / H * 24));
    };
    // With q = 0.04 a band tears when its gate is at most 0.35 * 0.04 + 0.02 = 0.034, and the
    // shift stays within 6 + 50 * 0.04 = 8 pixels.
    const float q = 0.5f * 0.08f;
    int count = 0;
    // Few counts pass so low a limit, so a passing one is searched for.
    while (bandGate (count, band (12)) > 0.35f * q + 0.02f)
        ++count;
    s.faults.count = count;
    s.build();
    ASSERT_EQ (s.ridges.size(), 24u);

    int shifted = 0;
    for (int l = 0; l < 24; ++l)
    {
        SCOPED_TRACE (l);
        const bool tears = bandGate (count, band (l)) <= 0.35f * q + 0.02f;
        // The shift is seeded with the count itself, not with half of it. A band torn for two
        // ticks thus jumps to a new place on the second.
        const float d = tears ? (2 * vorn::anima::hash ((std::uint32_t) count * 668265263u +
                                                        (std::uint32_t) band (l) * 374761393u + 0x91C35F65u) -
                                 1) *
                                    (6 + 50 * q)
                              : 0.0f;
        shifted += d != 0 ? 1 : 0;
        // Points spread evenly about the middle, wider for nearer ridges: at 0.525 the row is 400
        // * 1.74 = 696 wide.
        for (int i = 0; i < 64; ++i)
            EXPECT_FLOAT_EQ (s.ridges[(size_t) l][(size_t) i].x,
                             W / 2 + ((float) i / 63 - 0.5f) * W * (1.6f * rowT (l) + 0.9f) + d);
    }
    // Ridge 12 was chosen to tear. Without this check the test could pass with all ridges in
    // place.
    EXPECT_GE (shifted, 1);
}

TEST (AnimaScene, NegativeFrameSwapsPaperAndInk)
{
    const auto ink = vorn::test::nightInk();
    struct Case
    {
        float glitch;
        juce::Colour flat;
    };
    const Case cases[] = { { 0.0f, ink.paper }, { 0.4f, ink.paper }, { 0.9f, ink.ink } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.glitch);
        Scene s;
        setArea (s, 200, 150);
        // With these layers off, the flat ground lies bare at the probed pixels.
        s.drawHills = s.drawStrands = s.drawRidges = false;
        s.faults.glitch = c.glitch;
        juce::Image target (juce::Image::RGB, 200, 150, true);
        juce::Graphics g (target);
        s.paint (g, s.area, ink, 1.0f, {});
        const auto p = target.getPixelAt (10, 121); // an odd row: no scan line
        EXPECT_EQ (p.getARGB(), c.flat.getARGB());
        // An even row lies under a scan line of black at alpha 38 (hex).
        const auto scan = target.getPixelAt (10, 120), expected = c.flat.overlaidWith (juce::Colour (0x38000000));
        // Hex 38 is 56 of 255, so the pale ink's red of 223 darkens to about 174.
        EXPECT_NEAR (scan.getRed(), expected.getRed(), 1);
        EXPECT_NEAR (scan.getGreen(), expected.getGreen(), 1);
        EXPECT_NEAR (scan.getBlue(), expected.getBlue(), 1);
    }
}

TEST (AnimaScene, CachesFollowColourAndSizeNotTime)
{
    const auto ink = vorn::test::nightInk();
    Scene s;
    setArea (s, 240, 160);
    s.build();
    juce::Image target (juce::Image::ARGB, 300, 200, true);
    {
        juce::Graphics g (target);
        s.paint (g, s.area, ink, 1.0f, {});
    }
    const auto sky = s.skyKey, hills = s.hillsKey;
    const auto* skyPixels = s.skyImage.getPixelData();
    EXPECT_FALSE (sky.isEmpty());
    EXPECT_FALSE (hills.isEmpty());

    // New time and a new build change the geometry, yet the keys and the very same pixel data must
    // stay. Otherwise the sky would be drawn anew on each frame.
    s.time += 5;
    s.build();
    {
        juce::Graphics g (target);
        s.paint (g, s.area, ink, 1.0f, {});
    }
    EXPECT_EQ (s.skyKey, sky);
    EXPECT_EQ (s.hillsKey, hills);
    EXPECT_EQ (s.skyImage.getPixelData(), skyPixels);

    // There is no build here: paint alone has to notice the new size.
    setArea (s, 300, 200);
    {
        juce::Graphics g (target);
        s.paint (g, s.area, ink, 1.0f, {});
    }
    EXPECT_NE (s.skyKey, sky);
    EXPECT_NE (s.hillsKey, hills);

    // The display's scale is part of both keys too.
    const auto before = s.skyKey, hillsBefore = s.hillsKey;
    juce::Image big (juce::Image::ARGB, 600, 400, true);
    {
        juce::Graphics g (big);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        s.paint (g, s.area, ink, 1.0f, {});
    }
    EXPECT_NE (s.skyKey, before);
    EXPECT_NE (s.hillsKey, hillsBefore);
    // 300 units at a scale of 2 give a sky of 600 device pixels.
    EXPECT_EQ (s.skyImage.getWidth(), 600);
}

TEST (AnimaScene, EqualInputsGiveTheSamePicture)
{
    const auto ink = vorn::test::nightInk();
    Scene a, b;
    stillValues (a);
    stillValues (b);
    a.build();
    b.build();
    // Two empty scenes would be equal as well, so this makes sure there is something to compare.
    ASSERT_FALSE (a.points.empty());
    ASSERT_EQ (a.points.size(), b.points.size());
    EXPECT_TRUE (a.points == b.points);
    EXPECT_TRUE (a.ridges == b.ridges);
    ASSERT_EQ (a.strands.size(), b.strands.size());
    for (size_t i = 0; i < a.strands.size(); ++i)
    {
        EXPECT_EQ (a.strands[i].start, b.strands[i].start);
        EXPECT_EQ (a.strands[i].alpha, b.strands[i].alpha);
        EXPECT_EQ (a.strands[i].torn, b.strands[i].torn);
    }

    // Half of 1520 by 640, to match the transform of 0.5 below.
    juce::Image first (juce::Image::ARGB, 760, 320, true), second (juce::Image::ARGB, 760, 320, true);
    for (auto* image : { &first, &second })
    {
        Scene s;
        stillValues (s);
        s.build();
        juce::Graphics g (*image);
        g.addTransform (juce::AffineTransform::scale (0.5f));
        s.paint (g, s.area, ink, 0.75f, {});
    }
    const juce::Image::BitmapData p (first, juce::Image::BitmapData::readOnly),
        q (second, juce::Image::BitmapData::readOnly);
    // Compared row by row, over the width only, because a line of the bitmap may end in padding
    // with undefined bytes.
    for (int y = 0; y < p.height; ++y)
        ASSERT_EQ (std::memcmp (p.getLinePointer (y), q.getLinePointer (y), (size_t) p.width * (size_t) p.pixelStride),
                   0)
            << y;
}

TEST (AnimaScene, ForegroundPainterSeesTheAreaAtTheOrigin)
{
    const auto ink = vorn::test::nightInk();
    Scene s;
    setArea (s, 120, 80);
    s.build();
    juce::Image target (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (target);
    juce::Rectangle<float> seen;
    // The painter gets a rectangle at (0, 0) and a graphics moved to match, so what it fills at
    // (0, 1) lands at (30, 41) in the target.
    s.paint (g, { 30, 40, 120, 80 }, ink, 1.0f,
             [&] (juce::Graphics& fg, juce::Rectangle<float> r)
             {
                 seen = r;
                 fg.setColour (juce::Colours::red);
                 fg.fillRect (juce::Rectangle<float> (0, 1, 1, 1));
             });
    EXPECT_EQ (seen, juce::Rectangle<float> (0, 0, 120, 80));
    EXPECT_EQ (target.getPixelAt (30, 41).getRed(), 255); // an odd row: no scan line over it
    EXPECT_EQ (target.getPixelAt (20, 41).getAlpha(), 0); // nothing outside the area
}

// The still behind the PARAISO skin is the same picture in every run and on every build. The figure changes
// only when the landscape itself is changed on purpose (its seeds or its noise); then set it anew.
TEST (AnimaScene, StillGeometryIsPinned)
{
    Scene s;
    stillValues (s);
    s.build();
    std::uint64_t fnv = 14695981039346656037ull;
    // FNV-1a over the bits of each float, lowest byte first. A change in the last bit of a single
    // coordinate alters the figure, and so does a change in the order of the points.
    auto mix = [&] (float v)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &v, sizeof bits);
        for (int i = 0; i < 4; ++i)
            fnv = (fnv ^ ((bits >> (8 * i)) & 0xFFu)) * 1099511628211ull;
    };
    for (const auto& p : s.points)
    {
        mix (p.x);
        mix (p.y);
    }
    for (const auto& ridge : s.ridges)
        for (const auto& p : ridge)
        {
            mix (p.x);
            mix (p.y);
        }
    // The counts tell a change in how much is built apart from one that only moves points. The
    // levels set here give 331 strands, against 96 in silence.
    EXPECT_EQ (s.points.size(), 7753u);
    EXPECT_EQ (s.strands.size(), 331u);
    EXPECT_EQ (fnv, 0xc2439e7078598145ull) << std::hex << fnv;
}
