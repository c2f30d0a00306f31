/*
 * Checks that LookAndFeel::drawCanvas leaves the same pixels as painting the ground and
 * drawBackground directly, and that its result tells whether a kept picture was copied.
 * paintCanvas renders the canvas either way and firstDifference compares two images byte for byte.
 * Both ways of painting depend on the shared current skin, so each test sets a SkinGuard before it
 * draws.
 */
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include <gtest/gtest.h>

using namespace vorn::sarvel;

namespace
{

// Selects a skin for a scope and puts the earlier one back at its end, also when a failed
// assertion leaves the test early. currentSkin() hands out a reference to shared state, so a skin
// left behind would reach later tests.
struct SkinGuard
{
    SkinGuard (Skin s) : before (currentSkin()) { currentSkin() = s; }
    ~SkinGuard() { currentSkin() = before; }
    Skin before;
};

constexpr int canvasW = 1000, canvasH = 640;

// The canvas drawn at the given scale: with the kept picture, or straight onto the ground.
juce::Image paintCanvas (float scale, bool kept, bool* fromPicture = nullptr)
{
    // Scale 1.15 gives an image of 1150 x 736 pixels.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (canvasW * scale), juce::roundToInt (canvasH * scale), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    if (kept)
    {
        const bool copied = LookAndFeel::drawCanvas (g, { 0, 0, canvasW, canvasH });
        if (fromPicture != nullptr)
            *fromPicture = copied;
    }
    else
    {
        g.fillAll (getPalette (currentSkin()).ground);
        LookAndFeel::drawBackground (g, { 0, 0, canvasW, canvasH });
    }
    return image;
}

// The first pixel, inside the rectangle, where the images differ; none when they are alike byte for byte.
std::optional<juce::Point<int>> firstDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> r)
{
    // Needs two images of the same pixel format that both cover r, as the stride of the first is
    // used for both. Whole rows are compared first, and single pixels only in a row that differs.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = r.getY(); y < r.getBottom(); ++y)
        if (std::memcmp (da.getPixelPointer (r.getX(), y), db.getPixelPointer (r.getX(), y),
                         (size_t) (r.getWidth() * da.pixelStride)) != 0)
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (std::memcmp (da.getPixelPointer (x, y), db.getPixelPointer (x, y), (size_t) da.pixelStride) != 0)
                    return juce::Point<int> (x, y);
    return std::nullopt;
}

} // namespace

TEST (CanvasPicture, KeptPictureMatchesTheDrawnCanvasByteForByte)
{
    struct Case
    {
        Skin skin;
        bool kept;
    };
    const Case cases[] = {
        { Skin::VORN, false }, { Skin::SPACE, true }, { Skin::PARAISO, false }, { Skin::NOCHE, true }
    };
    for (const auto& c : cases)
        for (const float scale : { 1.0f, 2.0f, 1.15f })
        {
            SCOPED_TRACE (juce::String ((int) c.skin) + " @" + juce::String (scale));
            SkinGuard guard (c.skin);
            const auto direct = paintCanvas (scale, false);
            for (int round = 0; round < 2; ++round) // made, then copied again from the kept picture
            {
                // Starts as the opposite of the expected answer, so a call that never set it would
                // fail.
                bool fromPicture = ! c.kept;
                const auto kept = paintCanvas (scale, true, &fromPicture);
                EXPECT_EQ (fromPicture, c.kept);
                const auto diff = firstDifference (direct, kept, direct.getBounds());
                EXPECT_FALSE (diff.has_value()) << "at " << diff.value_or (juce::Point<int>()).toString();
            }
        }
}

TEST (CanvasPicture, ClippedFrameAtAnOffsetCopiesOnlyItsPart)
{
    // A frame repainted under a part of the canvas, into an image placed as a window's dirty area would be.
    for (const auto skin : { Skin::SPACE, Skin::NOCHE })
        for (const int scale : { 1, 2 })
        {
            SCOPED_TRACE (juce::String ((int) skin) + " @" + juce::String (scale));
            SkinGuard guard (skin);
            const auto direct = paintCanvas ((float) scale, false);
            const juce::Rectangle<int> part (10, 34, 600, 500);
            // At scale 2 the part becomes (20, 68, 1200, 1000) in device pixels.
            const auto device = part * scale;
            juce::Image frame (juce::Image::ARGB, device.getWidth(), device.getHeight(), true,
                               juce::SoftwareImageType());
            {
                // The negative origin moves device pixel (20, 68) to (0, 0) of the frame, so the
                // frame holds just the dirty part.
                juce::LowLevelGraphicsSoftwareRenderer renderer (frame, -device.getPosition(), { frame.getBounds() });
                juce::Graphics g (renderer);
                g.addTransform (juce::AffineTransform::scale ((float) scale));
                EXPECT_TRUE (LookAndFeel::drawCanvas (g, { 0, 0, canvasW, canvasH }));
            }
            const auto expected = direct.getClippedImage (device).createCopy();
            const auto diff = firstDifference (expected, frame, frame.getBounds());
            EXPECT_FALSE (diff.has_value()) << "at " << diff.value_or (juce::Point<int>()).toString();
        }
}

TEST (CanvasPicture, GraphicsOffWholePixelsDrawTheCanvasStraight)
{
    SkinGuard guard (Skin::NOCHE);
    juce::Image image (juce::Image::ARGB, 200, 200, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // The half-pixel shift puts the canvas's left edge between two device pixels, where a
    // pixel-for-pixel copy cannot match, so drawCanvas must report false.
    g.addTransform (juce::AffineTransform::scale (1.5f).translated (0.5f, 0.0f));
    EXPECT_FALSE (LookAndFeel::drawCanvas (g, { 0, 0, canvasW, canvasH }));
}
