/*
 * Paints the pool offscreen for chosen pairs of skin and view, and counts the pixels inside its
 * claimed area that are not fully opaque. The table also says which pairs must claim nothing;
 * those stop after that check.
 */
#include "PoolRig.h"

#include <cmath>

using namespace vorn::sarvel;

// What the pool claims to cover, every frame covers with opaque paint: painted over a transparent image,
// every whole pixel inside it comes out opaque, so nothing drawn beneath it could show.
TEST_F (PoolRig, CoveredAreaIsPaintedOpaqueAtEveryScale)
{
    struct Case
    {
        Skin skin;
        View view;
        bool covered;
    };
    const Case cases[] = { { Skin::NOCHE, View::ESPEJO, true }, { Skin::NOCHE, View::WATER, true },
                           { Skin::NOCHE, View::SOL, false },   { Skin::SPACE, View::WATER, false },
                           { Skin::VORN, View::ESPEJO, false }, { Skin::PARAISO, View::ESPEJO, false } };
    meters().outputPeak.store (0.7f);
    for (const auto& c : cases)
    {
        currentSkin() = c.skin;
        pool->view = c.view;
        // The skin and view are set directly here, so the opacity is brought up to date by hand
        // before the area is read.
        pool->updateOpacity();
        const auto area = pool->coveredArea();
        EXPECT_EQ (! area.isEmpty(), c.covered);
        if (area.isEmpty())
            continue;
        EXPECT_TRUE (pool->getLocalBounds().contains (area));
        for (const float scale : { 1.0f, 2.0f, 1.15f })
        {
            SCOPED_TRACE (juce::String ((int) c.skin) + " view " + juce::String ((int) c.view) + " @" +
                          juce::String (scale));
            juce::Image image (juce::Image::ARGB, (int) std::ceil (500 * scale), (int) std::ceil (500 * scale), true,
                               juce::SoftwareImageType());
            for (int frame = 0; frame < 3; ++frame)
            {
                // Opaque pixels left by the frame before would hide a gap in this one.
                image.clear (image.getBounds());
                {
                    juce::Graphics g (image);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    pool->paint (g);
                }
                const auto device = area.toFloat() * scale;
                int clear = 0;
                // Rounding inwards leaves out pixels the edge only partly covers: an area from x
                // 10 to 21 at scale 1.15 spans 11.5 to 24.15, so columns 12 to 23 are examined.
                for (int y = (int) std::ceil (device.getY()); y < (int) std::floor (device.getBottom()); ++y)
                    for (int x = (int) std::ceil (device.getX()); x < (int) std::floor (device.getRight()); ++x)
                        if (image.getPixelAt (x, y).getAlpha() != 255)
                            ++clear;
                EXPECT_EQ (clear, 0);
            }
        }
    }
}
