// The PARAISO skin's background: a landscape painted once into a still at twice the canvas size, drawn at
// every paint at half size, and made again only for another canvas size.
#include "TopBarRig.h"

#include "ui/kit/AnimaScene.h"
#include "ui/kit/LookAndFeel.h"

#include <cstring>

using namespace vorn::sarvel;

namespace
{

using ParaisoStill = TopBarRig;

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (da.width * da.pixelStride)) != 0)
            return false;
    return true;
}

// The background alone over a canvas of the given size, at a scale.
juce::Image background (int W, int H, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) W * scale), juce::roundToInt ((float) H * scale),
                       true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (getPalette (currentSkin()).ground);
    LookAndFeel::drawBackground (g, { 0, 0, W, H });
    return image;
}

const void* pixelsOf (const juce::Image& image)
{
    return image.getPixelData();
}

} // namespace

TEST_F (ParaisoStill, SceneIsSetForTheCanvas)
{
    vorn::anima::Scene scene;
    LookAndFeel::setUpStill (scene, 1000.0f, 640.0f);
    EXPECT_EQ (scene.area, juce::Rectangle<float> (0.0f, 0.0f, 1520.0f, 640.0f));
    EXPECT_EQ (scene.horizonY, 294.0f);
    EXPECT_FLOAT_EQ (scene.sunX, 760.0f);
    EXPECT_EQ (scene.sunY, 291.0f);
    EXPECT_FLOAT_EQ (scene.horizon, 0.46f);
    EXPECT_FLOAT_EQ (scene.sunSize, 0.2f);
    EXPECT_FLOAT_EQ (scene.faultLevel, 0.5f);
    EXPECT_TRUE (scene.drawStrands && scene.drawRidges && scene.drawHills);
    EXPECT_EQ (scene.time, 11.0f);
    EXPECT_EQ (scene.swell, 0.0f);
    EXPECT_FLOAT_EQ (scene.puffLevel[0], 0.200529f);
    EXPECT_FLOAT_EQ (scene.puffLevel[15], 0.203842f);
    EXPECT_EQ (scene.faults.count, 0);
    EXPECT_EQ (scene.faults.glitch, 0.0f);
}

TEST_F (ParaisoStill, MadeOnceDrawnAtHalfSize)
{
    currentSkin() = Skin::PARAISO;
    const auto first = background (1000, 640);
    const auto& still = LookAndFeel::paraisoStill();
    ASSERT_TRUE (still.isValid());
    EXPECT_EQ (still.getWidth(), 2000);
    EXPECT_EQ (still.getHeight(), 1280);
    const auto* made = pixelsOf (still);

    // A second paint draws the same still, and the same picture.
    EXPECT_TRUE (samePixels (background (1000, 640), first));
    EXPECT_EQ (pixelsOf (LookAndFeel::paraisoStill()), made);

    // At twice the size the canvas shows the still pixel for pixel.
    EXPECT_TRUE (samePixels (background (1000, 640, 2.0f), LookAndFeel::paraisoStill()));

    // Not a flat ground: the landscape's sun sits at 0.76 W, above the horizon.
    EXPECT_GT (first.getPixelAt (760, 200).getGreen(), first.getPixelAt (30, 200).getGreen() + 100);

    // Another canvas size makes a new still for it.
    (void) background (800, 500);
    EXPECT_NE (pixelsOf (LookAndFeel::paraisoStill()), made);
    EXPECT_EQ (LookAndFeel::paraisoStill().getWidth(), 1600);
    EXPECT_EQ (LookAndFeel::paraisoStill().getHeight(), 1000);
}

TEST_F (ParaisoStill, ChoosingTheSkinAgainReusesIt)
{
    editor->applySkin (Skin::PARAISO);
    (void) canvas();
    const auto* made = pixelsOf (LookAndFeel::paraisoStill());
    const auto once = canvas();

    editor->applySkin (Skin::NOCHE);
    (void) canvas();
    editor->applySkin (Skin::PARAISO);
    editor->applySkin (Skin::PARAISO);
    const auto again = canvas();
    EXPECT_EQ (pixelsOf (LookAndFeel::paraisoStill()), made);
    EXPECT_EQ (LookAndFeel::paraisoStill().getWidth(), 2000);
    // The still under the top bar's left end, where nothing else is drawn, stays the same.
    EXPECT_EQ (once.getPixelAt (3, 300), again.getPixelAt (3, 300));
}

TEST_F (ParaisoStill, AnEmptyCanvasDrawsNothing)
{
    currentSkin() = Skin::PARAISO;
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    LookAndFeel::drawBackground (g, { 0, 0, 0, 0 });
    EXPECT_EQ (image.getPixelAt (1, 1), juce::Colour (0x00000000));
}
