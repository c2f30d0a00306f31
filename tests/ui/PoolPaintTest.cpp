// The pool's paint, rendered offscreen while the pool is hidden: the catch-up, the discs, the view chooser,
// the SOL sky and sun, and NOCHE's WATER frame. Probes sit on odd rows, clear of NOCHE's scan lines.
#include "PoolRig.h"

#include "ui/kit/LookAndFeel.h"

#include <cmath>

using namespace vorn::sarvel;

namespace
{

// The base constructor has already built the pool when this one makes lookAndFeel the default for
// all components. The destructor runs before any member is destroyed, so the default is cleared
// while lookAndFeel still exists and JUCE is not left pointing at a dead object.
class PoolPaint : public PoolRig
{
protected:
    PoolPaint() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~PoolPaint() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    // Skin and view are written directly, without a press on the chooser. The skin is process-wide
    // state, which the rig's destructor puts back to NOCHE.
    void show (Skin skin, View view, int width, int height)
    {
        currentSkin() = skin;
        pool->view = view;
        pool->setBounds (0, 0, width, height);
    }

    // At scale 1 image pixels and pool coordinates are the same, so probes can be given in pool
    // units. Taking a snapshot is not passive: each one runs the pool's paint, which also advances
    // its steps.
    juce::Image snapshot() { return pool->createComponentSnapshot (pool->getLocalBounds(), true, 1.0f); }

    vorn::sarvel::LookAndFeel lookAndFeel;
};

// Compares red, green and blue separately and leaves alpha out; a miss prints both whole colours,
// not just the channel that failed.
void expectNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance)
        << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << actual.toString() << " vs " << expected.toString();
}

} // namespace

TEST_F (PoolPaint, DiscOfEachViewAndSkin)
{
    struct Case
    {
        Skin skin;
        View view;
        juce::Rectangle<float> disc;
    };
    // All in a 500 x 500 pool. The full disc keeps a margin of 12 on each side, 500 - 24 = 476.
    // The flat ones are 400 wide from x 50 with their top at 277.5, and in PARAISO the two views
    // listed share one disc.
    const Case cases[] = {
        { Skin::NOCHE, View::WATER, { 12.0f, 12.0f, 476.0f, 476.0f } },
        { Skin::VORN, View::SOL, { 12.0f, 12.0f, 476.0f, 476.0f } },
        { Skin::SPACE, View::ESPEJO, { 50.0f, 277.5f, 400.0f, 135.0f } },
        { Skin::PARAISO, View::WATER, { 50.0f, 277.5f, 400.0f, 150.0f } },
        { Skin::PARAISO, View::ESPEJO, { 50.0f, 277.5f, 400.0f, 150.0f } },
    };
    for (const auto& c : cases)
    {
        show (c.skin, c.view, 500, 500);
        EXPECT_EQ (pool->circle(), c.disc) << (int) c.skin << " " << (int) c.view;
    }
    EXPECT_EQ (pool->stepCount, 0); // nothing was painted
}

TEST_F (PoolPaint, HiddenCatchUp)
{
    show (Skin::NOCHE, View::WATER, 480, 456);
    snapshot();
    // The first paint of a hidden pool runs 120 steps at once; later paints add one each.
    EXPECT_EQ (pool->stepCount, 120);
    snapshot();
    EXPECT_EQ (pool->stepCount, 121);

    show (Skin::VORN, View::SOL, 500, 500);
    const float sceneTime = pool->scene.time;
    snapshot();
    // A new skin, view and size do not start the catch-up again: still one step for the paint,
    // with the scene moving on by a single 60th of a second.
    EXPECT_EQ (pool->stepCount, 122);
    EXPECT_NEAR (pool->scene.time, sceneTime + 1.0f / 60.0f, 1.0e-5f);
}

TEST_F (PoolPaint, ChooserCellsHitWhereTheyAreDrawn)
{
    const auto colour = juce::Colour (0xFFDFE4E8);
    for (Skin skin : { Skin::VORN, Skin::SPACE, Skin::NOCHE })
        for (int cell = 0; cell < 3; ++cell)
        {
            SCOPED_TRACE (juce::String ((int) skin) + " cell " + juce::String (cell));
            show (skin, View::WATER, 500, 500);
            // Three cells of 42 start 138 from the right edge, which leaves 12 after the last.
            // Cell 1 starts at 404, is pressed at 425 and has its underline on pixels 412 to 437.
            const float x0 = 500.0f - 138.0f + 42.0f * (float) cell;
            press ({ x0 + 21.0f, 15.0f });
            ASSERT_EQ ((int) pool->view, cell);

            // The chooser is painted alone on a clear image, so no pool picture behind it can
            // supply a matching pixel.
            juce::Image image (juce::Image::ARGB, 500, 500, true);
            {
                // The block ends the Graphics before pixels are read, so that drawing it may still
                // hold has reached the image.
                juce::Graphics g (image);
                pool->paintChooser (g, colour);
            }
            // The underline is exactly the colour, and every pixel of it presses its own cell.
            for (int x = 0; x < 500; ++x)
            {
                // Checked over the full width in both directions: a pixel of this colour outside
                // the cell's range fails as surely as a missing one inside it.
                const bool underline = image.getPixelAt (x, 22) == colour;
                EXPECT_EQ (underline, x >= (int) x0 + 8 && x < (int) x0 + 34) << x;
            }
            // The left edge of the underline's first pixel and the centre of its last one; y 22.5
            // is the centre of the row probed above.
            for (float x : { x0 + 8.0f, x0 + 33.5f })
            {
                // The view is first moved to one that is not this cell's, so the press has to
                // change it for the check to pass.
                pool->view = View::ESPEJO == (View) cell ? View::SOL : View::ESPEJO;
                press ({ x, 22.5f });
                EXPECT_EQ ((int) pool->view, cell) << x;
            }
        }

    // PARAISO has no chooser.
    show (Skin::PARAISO, View::WATER, 500, 500);
    juce::Image image (juce::Image::ARGB, 500, 500, true);
    {
        juce::Graphics g (image);
        pool->paintChooser (g, colour);
    }
    // x 382 lies inside what would be the first cell, 362 to 403. The image began transparent, so
    // alpha 0 means nothing was drawn there.
    EXPECT_EQ (image.getPixelAt (500 - 138 + 20, 15).getAlpha(), 0);
}

TEST_F (PoolPaint, ChooserUnderlineInEachFrame)
{
    struct Case
    {
        Skin skin;
        View view;
        int width, height;
        juce::Colour colour;
    };
    // In WATER the chooser takes the skin's text colour; in SOL it has one fixed light colour
    // whatever the skin.
    const Case cases[] = {
        { Skin::VORN, View::WATER, 500, 500, getPalette (Skin::VORN).text },
        { Skin::SPACE, View::WATER, 500, 500, getPalette (Skin::SPACE).text },
        { Skin::NOCHE, View::WATER, 480, 456, getPalette (Skin::NOCHE).text },
        { Skin::VORN, View::SOL, 500, 500, juce::Colour (0xFFDFE4E8) }, // the night's light label
        { Skin::NOCHE, View::SOL, 480, 456, juce::Colour (0xFFDFE4E8) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.skin);
        show (c.skin, c.view, c.width, c.height);
        const auto image = snapshot();
        // The underline must sit under the cell of the view being shown. In a pool 480 wide, view
        // index 0 gives x0 = 342 and probes from 350 to 375.
        const int x0 = c.width - 138 + 42 * (int) c.view;
        for (int x = x0 + 8; x < x0 + 34; ++x)
            EXPECT_EQ (image.getPixelAt (x, 22), c.colour) << x;
    }
}

TEST_F (PoolPaint, SolSkyIsTheHourTopColour)
{
    struct Case
    {
        Skin skin;
        int width, height;
        float b;
    };
    const Case cases[] = {
        { Skin::VORN, 500, 500, 0.0f },
        { Skin::VORN, 500, 500, 0.5f },
        { Skin::NOCHE, 480, 456, 0.0f },
        { Skin::NOCHE, 480, 456, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.skin) + " b " + juce::String (c.b));
        show (c.skin, View::SOL, c.width, c.height);
        // The meter and the pool's own skyBrightness get the same value, so the sky is already at
        // b and the test need not wait for one to reach the other.
        meters().brightness.store (c.b);
        pool->skyBrightness = c.b;
        const auto image = snapshot();
        expectNear (image.getPixelAt (20, 5), ui::hourColour (c.b, true), 2);
    }
}

TEST_F (PoolPaint, SolSunSetsUnderTheHills)
{
    show (Skin::VORN, View::SOL, 500, 500);

    // b = 0: the sun's centre, 0.9 r below the horizon (yh 340, r 50), shows the hills.
    auto image = snapshot();
    const auto night = ui::hourColour (0.0f, true);
    // The hills are five ninths of the sky's top colour, truncated per channel by integer
    // division: 0x6F is 111, and 111 * 5 / 9 gives 61.
    const auto hills = juce::Colour ((juce::uint8) (night.getRed() * 5 / 9), (juce::uint8) (night.getGreen() * 5 / 9),
                                     (juce::uint8) (night.getBlue() * 5 / 9));
    // The sun's centre is at 340 + 0.9 * 50 = 385, so this probe is well inside its disc and would
    // show the sun if the hills were not painted over it.
    expectNear (image.getPixelAt (250, 387), hills, 1);

    // b = 1: high in the sky, r = 75, centre 0.62 yh + r above where it set; its top half is the sun colour.
    meters().brightness.store (1.0f);
    pool->skyBrightness = 1.0f;
    image = snapshot();
    // 67.5 is 0.9 * 75, the depth at which the sun set. That gives cy = 407.5 - 285.8 = 121.7, and
    // the probe on row 101 is about 21 above the centre, well within the radius of 75.
    const float cy = 340.0f + 67.5f - (0.62f * 340.0f + 75.0f);
    expectNear (image.getPixelAt (250, (int) cy - 20), juce::Colour (0xFFFFFBEA), 2);
    expectNear (image.getPixelAt (250, 387),
                juce::Colour ((juce::uint8) (0x6F * 5 / 9), (juce::uint8) (0xA8 * 5 / 9), (juce::uint8) (0xD6 * 5 / 9)),
                1);
}

TEST_F (PoolPaint, NocheWaterFrameIsOnItsGround)
{
    show (Skin::NOCHE, View::WATER, 480, 456);
    const auto& palette = getPalette (Skin::NOCHE);
    const auto ground = palette.well.darker (0.7f);
    // Fixing both colours to literal values stops the test here if the palette changes; otherwise
    // the expected colours would shift along with the painted ones.
    ASSERT_EQ (ground, juce::Colour (0xFF090B0F));
    ASSERT_EQ (palette.text, juce::Colour (0xFFDFE4E8));

    const auto image = snapshot();
    expectNear (image.getPixelAt (3, 231), ground, 1);
    // The lines box's plate is the ground's colour, so its backing does not show as a light patch.
    expectNear (image.getPixelAt (413, 421), ground, 1);
    expectNear (image.getPixelAt (470, 421), ground, 1);
    // ... while the time code's text and the chooser are drawn in the light text colour.
    EXPECT_EQ (image.getPixelAt (480 - 138 + 20, 22), palette.text);
}

TEST_F (PoolPaint, WaterPictureFillsTheDisc)
{
    show (Skin::SPACE, View::WATER, 500, 500);
    meter (0).hz.store (220.0f);
    meter (0).envelope.store (0.8f);
    meter (0).peak.store (0.4f);
    // A line's strength is its envelope times its LEVEL, here 0.8 * 0.8 = 0.64, so both must be
    // set for it to show in the water.
    set (lineIndex (0, LineParam::level), 0.8f);
    const auto image = snapshot();
    // The picture is opaque inside the disc: the well behind it never shows through.
    const auto& palette = getPalette (Skin::SPACE);
    int differs = 0;
    // Nine rows by eight columns make 72 probes, the farthest about 211 from the pool's centre.
    // More than 60 must differ from the well, which lets up to 11 match it by chance.
    for (int y = 101; y < 400; y += 37)
        for (int x = 100; x < 400; x += 41)
            differs += image.getPixelAt (x, y) != palette.well ? 1 : 0;
    EXPECT_GT (differs, 60);
}

TEST_F (PoolPaint, PictureEnlargedAsTheFrameworkDrawsIt)
{
    for (int i = 0; i < 3; ++i)
    {
        meter (i).hz.store (130.0f * (float) (i + 1));
        meter (i).envelope.store (0.8f);
        meter (i).peak.store (0.4f);
        set (lineIndex (i, LineParam::level), 0.8f);
    }
    for (float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        show (Skin::SPACE, View::WATER, 500, 500);
        // This must come before the reference is drawn: painting steps the pool and renders its
        // water, and the reference has to use that same picture.
        const auto painted = pool->createComponentSnapshot (pool->getLocalBounds(), true, scale);

        // The framework's own high-quality draw of the same picture into the disc.
        const auto disc = pool->circle();
        // The layer is sized in device pixels, so a disc 476 wide needs 952 at scale 2.
        ASSERT_EQ (pool->pictureLayer.getWidth(), juce::roundToInt (disc.getWidth() * scale));
        juce::Image reference (juce::Image::ARGB, painted.getWidth(), painted.getHeight(), true);
        {
            juce::Graphics g (reference);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            // The 256-pixel picture is scaled to the disc first and moved second, so the disc's
            // offset is not enlarged with it. The display scale comes from the transform added
            // above.
            g.drawImageTransformed (pool->water,
                                    juce::AffineTransform::scale (disc.getWidth() / 256.0f, disc.getHeight() / 256.0f)
                                        .translated (disc.getX(), disc.getY()));
        }
        // Inside the disc the picture is opaque, so the paint shows it alone.
        int worst = 0, probed = 0;
        for (int y = 0; y < painted.getHeight(); y += 3)
            for (int x = 0; x < painted.getWidth(); x += 3)
            {
                // The pixel's centre is taken back to pool units. At scale 2, x 501 becomes
                // 250.75, which is 0.75 right of a centre at 250.
                const float u = ((float) x + 0.5f) / scale - disc.getCentreX();
                const float v = ((float) y + 0.5f) / scale - disc.getCentreY();
                // Stops short of the rim, where the picture's coverage fades and the background
                // would mix into the paint. Only the width gives the radius, so this expects a
                // round disc.
                if (std::sqrt (u * u + v * v) > 0.95f * 0.5f * disc.getWidth())
                    continue;
                const auto a = painted.getPixelAt (x, y), b = reference.getPixelAt (x, y);
                worst = std::max ({ worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                    std::abs (a.getBlue() - b.getBlue()) });
                ++probed;
            }
        // Without this, a loop that skipped every pixel would leave worst at 0 and pass.
        EXPECT_GT (probed, 1000);
        EXPECT_LE (worst, 1);
    }
}
