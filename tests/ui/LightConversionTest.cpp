// The light's conversion and drawing against a plain per-pixel reference: every pixel of the converted
// image and of the picture it is drawn over must come out the same, byte for byte, on random light (NaN,
// infinities, negatives, values round the thresholds), with and without coverage and tint, at scale 1 and 2,
// frame after frame; and so must the light of the pool's ESPEJO view.
#include "PoolRig.h"
#include "ui/kit/AnimaLight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using vorn::anima::Light;

namespace
{

// NaN fails v > 0 and gives 0, as negatives do; infinity fails v < 1 and gives 255. The cast thus
// sees values in range, and it cuts the fraction: 0.5 gives 127.
juce::uint8 referenceByte (float v)
{
    if (! (v > 0.0f))
        return 0;
    return v < 1.0f ? (juce::uint8) (v * 255.0f) : (juce::uint8) 255;
}

// The light's whole buffer converted pixel by pixel, with a branch for every case.
juce::Image referenceImage (const Light& light, juce::Colour colour, bool tint, bool coverage)
{
    // Every pixel of the buffer is written, lit or not, so leftovers in the light's own image show
    // as differences. PixelARGB holds premultiplied colour, so the branches below write channels
    // already scaled by the alpha.
    juce::Image image (juce::Image::ARGB, light.bufferWidth, light.bufferHeight, true, juce::SoftwareImageType());
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const float cr = colour.getFloatRed(), cg = colour.getFloatGreen(), cb = colour.getFloatBlue();
    for (int row = 0; row < light.bufferHeight; ++row)
        for (int column = 0; column < light.bufferWidth; ++column)
        {
            const float* src = light.buffer.data() + ((size_t) row * (size_t) light.bufferWidth + (size_t) column) * 4;
            auto* out = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (column, row));
            const float R = src[0], G = src[1], B = src[2], A = src[3];
            // Written as a negated comparison so that a NaN in A clears the pixel too; A <= 0.002f
            // would let it through.
            if (! (A > 0.002f))
            {
                out->setARGB (0, 0, 0, 0);
                continue;
            }
            if (! coverage)
            {
                // The value comes first in std::min so that a NaN stays NaN and ends as byte 0
                // instead of turning into 1. Without coverage the brightest channel becomes the
                // alpha: (0.5, 0.25, 0) gives alpha 127, red 127, green 63 and blue 0.
                const float r1 = std::min (R, 1.0f), g1 = std::min (G, 1.0f), b1 = std::min (B, 1.0f);
                const float u = std::max ({ r1, g1, b1 });
                if (! (u > 0.002f))
                    out->setARGB (0, 0, 0, 0);
                else if (tint)
                    out->setARGB (referenceByte (u), referenceByte (u * cr), referenceByte (u * cg),
                                  referenceByte (u * cb));
                else
                    out->setARGB (referenceByte (u), referenceByte (r1), referenceByte (g1), referenceByte (b1));
            }
            else
            {
                // The alpha is A cut to 1, but the colour is divided by the full A. A = 2 with R =
                // 1 gives alpha 255 and red 127. A = 0.5 with R = 2 gives a ratio of 4, cut to 1,
                // so red is 127 and does not exceed the alpha.
                const float F = std::min (A, 1.0f);
                const float inv = A <= 0.0001f ? 10000.0f : 1.0f / A;
                if (tint)
                    out->setARGB (referenceByte (F), referenceByte (F * cr), referenceByte (F * cg),
                                  referenceByte (F * cb));
                else
                    out->setARGB (referenceByte (F), referenceByte (F * std::min (R * inv, 1.0f)),
                                  referenceByte (F * std::min (G * inv, 1.0f)),
                                  referenceByte (F * std::min (B * inv, 1.0f)));
            }
        }
    return image;
}

// The reference image drawn over the whole band of lit rows.
void referenceDraw (juce::Graphics& g, const Light& light, const juce::Image& image)
{
    if (g.isClipEmpty() || light.dirtyTop > light.dirtyBottom)
        return;
    const auto area = light.area;
    // dirtyBottom is itself a lit row, hence the + 1 below. With 60 rows over 30 units, sy is 0.5
    // and rows 10 to 19 give a band 5 high, starting 5 below the area's top.
    const float sx = area.getWidth() / (float) light.bufferWidth, sy = area.getHeight() / (float) light.bufferHeight;
    const juce::Rectangle<float> lit (area.getX(), area.getY() + (float) light.dirtyTop * sy, area.getWidth(),
                                      (float) (light.dirtyBottom - light.dirtyTop + 1) * sy);
    // The test draws many frames into one Graphics, so without restoring the clip it would shrink
    // to the overlap of all the bands. The extra unit leaves room for edges softened by scaling.
    juce::Graphics::ScopedSaveState band (g);
    if (g.reduceClipRegion (lit.expanded (1.0f).getSmallestIntegerContainer()))
        g.drawImageTransformed (image, juce::AffineTransform::scale (sx, sy).translated (area.getX(), area.getY()));
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Sizes and formats must agree first, as the loop reads both images with a's measures. Lines
    // are compared one at a time because padding may follow the pixels of a line.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight() || a.getFormat() != b.getFormat())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < da.height; ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (da.width * da.pixelStride)) != 0)
            return false;
    return true;
}

// An opaque picture of noise, so that any difference in what is drawn over it shows.
juce::Image noise (int w, int h, juce::Random& random)
{
    juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xFF000000u));
    return image;
}

float oddValue (juce::Random& random)
{
    const float values[] = { std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             -1.0f,
                             0.0f,
                             0.0001f,
                             0.002f,
                             0.0021f,
                             0.5f,
                             0.999f,
                             1.0f,
                             1.5f,
                             1.0e30f };
    // Draws 0 to 12 pick from the table, so the 13 must follow its length; the other 3 in 16 give
    // an ordinary value from -0.25 up to 2.25.
    const int n = random.nextInt (16);
    return n < 13 ? values[n] : random.nextFloat() * 2.5f - 0.25f;
}

} // namespace

// show() paints into target and the reference into expected, over the same noise. The light and
// both pictures last through the 12 frames of a combination, so state carried over from an earlier
// frame is tested too.
TEST (LightConversion, MatchesThePerPixelReference)
{
    struct Case
    {
        float scale;
        juce::Rectangle<float> area;
    };
    const Case cases[] = { { 1.0f, { 0, 0, 40, 30 } },
                           { 2.0f, { 0, 0, 40, 30 } },
                           { 1.0f, { 3.5f, 2.25f, 33.0f, 24.5f } },
                           { 2.0f, { 1.25f, 0.5f, 37.0f, 28.0f } } };
    // The fixed seed makes a failure repeatable. One generator feeds the whole test, so adding or
    // removing a call changes the values after it.
    juce::Random random (1234);
    for (const auto& c : cases)
        for (int mode = 0; mode < 4; ++mode)
        {
            const bool tint = (mode & 1) != 0, coverage = (mode & 2) != 0;
            SCOPED_TRACE (juce::String (c.scale) + " " + c.area.toString() + " tint " + juce::String ((int) tint) +
                          " coverage " + juce::String ((int) coverage));
            const int w = juce::roundToInt (44 * c.scale), h = juce::roundToInt (34 * c.scale);
            auto ground = noise (w, h, random);
            auto target = ground.createCopy(), expected = ground.createCopy();
            juce::Graphics g (target), e (expected);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            e.addTransform (juce::AffineTransform::scale (c.scale));
            const juce::Colour colour ((juce::uint32) random.nextInt() | 0xFF000000u);
            Light light;
            for (int frame = 0; frame < 12; ++frame)
            {
                SCOPED_TRACE (frame);
                const float s = light.begin (g, c.area);
                ASSERT_EQ (s, c.scale);
                // Frames 4 and 9 draw no lines, right after lit frames, so light left over from
                // before would show.
                const int lines = frame % 5 == 4 ? 0 : 1 + random.nextInt (10);
                const float bw = (float) light.bufferWidth, bh = (float) light.bufferHeight;
                for (int n = 0; n < lines; ++n)
                {
                    // Ends may lie 20% of the size outside the buffer, from -8 to 48 for a size of
                    // 40, so lines also cross its edges.
                    auto at = [&random] (float size) { return random.nextFloat() * size * 1.4f - size * 0.2f; };
                    const float weight = random.nextFloat() * 3.0f - 0.5f;
                    light.line (at (bw), at (bh), at (bw), at (bh), random.nextFloat() * weight,
                                random.nextFloat() * weight, random.nextFloat() * weight, weight);
                }
                // Odd values anywhere the lines lit.
                for (int row = std::max (light.dirtyTop, 0); row <= light.dirtyBottom; ++row)
                    for (int column = std::max (light.dirtyLeft, 0); column <= light.dirtyRight; ++column)
                        if (random.nextInt (3) == 0)
                            for (int k = 0; k < 4; ++k)
                                light.buffer[((size_t) row * (size_t) light.bufferWidth + (size_t) column) * 4 +
                                             (size_t) k] = oddValue (random);

                // Built after the odd values go in and before show() runs, so both conversions
                // start from the same buffer. referenceDraw reads the dirty rows after show(),
                // which has to leave them standing.
                const auto reference = referenceImage (light, colour, tint, coverage);
                light.show (g, colour, tint, coverage);
                referenceDraw (e, light, reference);
                EXPECT_TRUE (samePixels (light.image, reference));
                // The pictures build up over the frames, so a wrong pixel can keep later frames
                // failing; look at the first one reported.
                EXPECT_TRUE (samePixels (target, expected));
            }
        }
}

class LightOfTheMirror : public PoolRig
{
};

TEST_F (LightOfTheMirror, EspejoLightMatchesThePerPixelReference)
{
    using namespace vorn::sarvel;
    pool->view = View::ESPEJO;
    // The loop reads hz[i] for every i below numLines, so the table needs an entry for each line.
    const float hz[] = { 110.0f, 220.0f, 440.0f, 880.0f, 1760.0f, 3500.0f };
    for (int i = 0; i < numLines; ++i)
    {
        set (lineIndex (i, LineParam::on), 1.0f);
        set (lineIndex (i, LineParam::level), 0.8f);
        meter (i).hz.store (hz[i]);
        meter (i).peak.store (0.5f);
        meter (i).envelope.store (0.8f);
    }
    meters().outputPeak.store (0.7f);
    set (surf_tarnish, 1.0f);

    // Counts on through all 48 frames of the three skins and two scales. The lines fire at steps
    // 0, 15, 30 and 45, which are frames 0, 7, 6 and 5 of their runs.
    int step = 0;
    for (auto skin : { Skin::VORN, Skin::SPACE, Skin::NOCHE })
        for (float scale : { 1.0f, 2.0f })
            for (int frame = 0; frame < 8; ++frame)
            {
                SCOPED_TRACE (juce::String ((int) skin) + " scale " + juce::String (scale) + " frame " +
                              juce::String (frame));
                currentSkin() = skin;
                for (int i = 0; i < numLines; ++i)
                {
                    if (step % 15 == 0)
                        meter (i).fires.fetch_add (1);
                    meter (i).grains.fetch_add (10);
                }
                ++step;
                if (frame == 5)
                    pool->mirrorFaults.glitch = 1.0f;
                (void) pool->createComponentSnapshot (pool->getLocalBounds(), true, scale);
                // The snapshot is thrown away; it is taken so that the pool paints and leaves its
                // light here to compare.
                const auto& light = pool->mirrorLight;
                // With no lit row the comparison could pass on two blank images.
                ASSERT_LE (light.dirtyTop, light.dirtyBottom);
                const auto ink = ui::espejoInk (getPalette (skin));
                // The glitch is read after the paint, so the reference follows the value the pool
                // holds then; above 0.5 it takes the tinted path.
                EXPECT_TRUE (samePixels (
                    light.image, referenceImage (light, ink.paper, pool->mirrorFaults.glitch > 0.5f, ink.flag)));
            }
}
