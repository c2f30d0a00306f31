/*
 * Drives the light buffer, the fault generator and the text plates with tables of small cases and
 * checks exact figures. A light goes through begin, line and show in that order: begin sizes the
 * float buffer for the device, line writes weights and widens the range of dirty rows, and show
 * turns rows into image pixels and draws them. The tests look between these steps at the public
 * row ranges, which decide what later gets cleared or converted. Fault tests set public fields,
 * then call update or paintOver. Most cases build their own objects, so that no state carries
 * over.
 */
#include "ui/kit/AnimaLight.h"
#include "ui/kit/Skins.h"

#include "AnimaInk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vorn::anima::Faults;
using vorn::anima::Ink;
using vorn::anima::Light;

namespace
{
// The buffer holds four floats per pixel, row after row, with alpha last. With a width of 20, the
// pixel at (3, 12) has its alpha at (12 * 20 + 3) * 4 + 3 = 975. Nothing checks the range, so x
// and y must lie inside the buffer.
float alphaAt (const Light& light, int x, int y)
{
    return light.buffer[((size_t) y * (size_t) light.bufferWidth + (size_t) x) * 4 + 3];
}

// Reads the stored premultiplied bytes. Image::getPixelAt would divide the colour by alpha first
// and so lose the values that show wrote. The cast holds for ARGB images only.
juce::PixelARGB rawPixel (juce::Image& image, int x, int y)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
}

} // namespace

// A line that is rejected must leave the dirty range empty, which is written as top = height and
// bottom = -1, here 20 and -1.
TEST (AnimaLight, LinesLightTheRowsTheyTouch)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Probe
    {
        int x, y;
        float alpha;
    };
    struct Case
    {
        const char* name;
        float x0, y0, x1, y1, a;
        float mask; // every column's limit; 0 = no mask
        int top, bottom;
        std::vector<Probe> probes;
    };
    // The end column is left out: a line from x = 2 to 10 lights columns 2 to 9. The dirty range
    // may name a row more than is lit, as row 6 is here. A line between two columns splits its
    // weight, so x = 5.5 gives 0.5 to each of 5 and 6. The diagonal is 4 * sqrt (2) long over 4
    // columns, hence sqrt (2) in each. The end at 1e30 is finite and must still light the row
    // across the whole width, while NaN and infinity drop the line.
    const Case cases[] = {
        { "horizontal at row 5",
          2,
          5,
          10,
          5,
          1,
          0,
          5,
          6,
          { { 2, 5, 1 }, { 9, 5, 1 }, { 9, 6, 0 }, { 10, 5, 0 }, { 1, 5, 0 } } },
        { "zero length", 3, 3, 3, 3, 1, 0, 20, -1, { { 3, 3, 0 } } },
        { "wholly outside", -10, -10, -5, -8, 1, 0, 20, -1, {} },
        { "steep under a mask",
          5.5f,
          0,
          5.5f,
          19,
          1,
          8,
          0,
          7,
          { { 5, 3, 0.5f }, { 6, 3, 0.5f }, { 5, 8, 0 }, { 6, 12, 0 } } },
        { "diagonal weight", 0, 0, 4, 4, 1, 0, 0, 4, { { 2, 2, std::sqrt (2.0f) } } },
        { "far-off end", 0, 5, 1.0e30f, 5, 1, 0, 5, 6, { { 0, 5, 1 }, { 19, 5, 1 } } },
        { "NaN coordinate", 0, nan, 10, 5, 1, 0, 20, -1, {} },
        { "infinite end", 0, 5, inf, 5, 1, 0, 20, -1, {} },
        { "NaN weight", 0, 5, 10, 5, nan, 0, 20, -1, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Image target (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (target);
        Light light;
        EXPECT_EQ (light.begin (g, { 0, 0, 20, 20 }), 1.0f);
        // One limit per column. The light is handed a bare pointer to this data, so the vector has
        // to live until line has run.
        std::vector<float> mask (20, c.mask);
        if (c.mask > 0)
            light.columnMask = mask.data();
        light.line (c.x0, c.y0, c.x1, c.y1, c.a, c.a, c.a, c.a);
        EXPECT_EQ (light.dirtyTop, c.top);
        EXPECT_EQ (light.dirtyBottom, c.bottom);
        for (const auto& p : c.probes)
            EXPECT_NEAR (alphaAt (light, p.x, p.y), p.alpha, 1e-6f) << p.x << "," << p.y;
        // The probes see a few pixels only, and some cases have none. Reading the whole buffer
        // finds a NaN or an infinity wherever it was written.
        for (float v : light.buffer)
            EXPECT_TRUE (std::isfinite (v));
    }
}

// Begin with an unchanged size must reuse the image and wipe just the rows in the dirty range. A
// new size must start from an empty buffer.
TEST (AnimaLight, BeginKeepsItsImageAndClearsOnlyLitRows)
{
    juce::Image target (juce::Image::ARGB, 30, 20, true);
    juce::Graphics g (target);
    Light light;
    EXPECT_FALSE (light.image.isValid());
    EXPECT_EQ (light.dirtyBottom, -1);
    EXPECT_EQ (light.shownBottom, -1);

    light.begin (g, { 0, 0, 20, 20 });
    light.line (0, 5, 20, 5, 1, 1, 1, 1);
    // The value is written past line, so the dirty range of rows 5 to 6 does not know of it. If it
    // survives the next begin, that call cleared by range and not the whole buffer.
    const auto marker = ((size_t) 12 * 20 + 3) * 4 + 3; // a row no line lit
    light.buffer[marker] = 0.25f;
    const auto* pixels = light.image.getPixelData();

    light.begin (g, { 0, 0, 20, 20 });
    EXPECT_EQ (light.image.getPixelData(), pixels);
    EXPECT_EQ (alphaAt (light, 4, 5), 0.0f);
    EXPECT_EQ (light.buffer[marker], 0.25f);
    EXPECT_EQ (light.dirtyTop, 20);
    EXPECT_EQ (light.dirtyBottom, -1);
    EXPECT_EQ (light.columnMask, nullptr);

    // The wider area forces new storage. Index 975 now belongs to row 8, column 3, and must read 0
    // because all of the new buffer starts cleared. The shown range is emptied too, as the new
    // image has shown nothing yet.
    light.begin (g, { 0, 0, 30, 20 });
    EXPECT_NE (light.image.getPixelData(), pixels);
    EXPECT_EQ (light.image.getWidth(), 30);
    EXPECT_EQ (light.buffer.size(), (size_t) 30 * 20 * 4);
    EXPECT_EQ (light.buffer[marker], 0.0f);
    EXPECT_EQ (light.shownTop, 20);
    EXPECT_EQ (light.shownBottom, -1);
}

TEST (AnimaLight, ScaleFollowsTheDevice)
{
    struct Case
    {
        float transform, scale;
        int width;
    };
    const Case cases[] = { { 1, 1, 20 }, { 2, 2, 40 }, { 3, 2, 40 }, { 0.5f, 1, 20 }, { 1.5f, 1.5f, 30 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.transform);
        juce::Image target (juce::Image::ARGB, 60, 60, true);
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (c.transform));
        Light light;
        EXPECT_FLOAT_EQ (light.begin (g, { 0, 0, 20, 10 }), c.scale);
        EXPECT_EQ (light.bufferWidth, c.width);
    }
}

TEST (AnimaLight, ShowConvertsByBrightnessOrCoverage)
{
    struct Case
    {
        const char* name;
        float r, g, b, a;
        bool tint, coverage;
        juce::uint8 alpha, red, green, blue;
    };
    const auto tint = juce::Colour (0xFFFF00FF);
    // Without coverage, the largest colour channel becomes the alpha, and the line's own alpha
    // only decides whether anything shows. With coverage, the line's alpha is used: 0.8 * 255 =
    // 204, even with no colour. Values are cut, not rounded: 0.5 * 255 = 127.5 gives 127. Channels
    // are limited one by one, so 2.0 and 0.5 give 255 and 127, not 255 and 63. A tint replaces the
    // colour but keeps the alpha.
    const Case cases[] = {
        { "brightness", 0.5f, 0.25f, 0, 0.5f, false, false, 127, 127, 63, 0 },
        { "brightness over 1", 2.0f, 0.5f, 0, 0.1f, false, false, 255, 255, 127, 0 },
        { "brightness tinted", 0.5f, 0.25f, 0, 0.5f, true, false, 127, 127, 0, 127 },
        { "dim is transparent", 0.002f, 0.001f, 0, 0.9f, false, false, 0, 0, 0, 0 },
        { "no alpha is transparent", 0.5f, 0.5f, 0.5f, 0.002f, false, false, 0, 0, 0, 0 },
        { "coverage", 0.5f, 0.25f, 0, 0.5f, false, true, 127, 127, 63, 0 },
        { "coverage tinted", 0.5f, 0.25f, 0, 0.5f, true, true, 127, 127, 0, 127 },
        { "coverage dim colour", 0.0f, 0.0f, 0, 0.8f, false, true, 204, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Image target (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (target);
        Light light;
        light.begin (g, { 0, 0, 8, 8 });
        // A level line across the full width gives each column of row 2 exactly these four
        // weights, with no length factor and no split between rows.
        light.line (0, 2, 8, 2, c.r, c.g, c.b, c.a);
        light.show (g, tint, c.tint, c.coverage);
        const auto p = rawPixel (light.image, 3, 2);
        EXPECT_EQ (p.getAlpha(), c.alpha);
        EXPECT_EQ (p.getRed(), c.red);
        EXPECT_EQ (p.getGreen(), c.green);
        EXPECT_EQ (p.getBlue(), c.blue);
        EXPECT_EQ (rawPixel (target, 3, 2).getAlpha(), c.alpha); // drawn once, over a transparent target
    }
}

// Show has to convert the newly lit rows and also those it showed last time, or old light would
// stay in the image.
TEST (AnimaLight, ShowTouchesOnlyLitAndLastShownRows)
{
    juce::Image target (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (target);
    Light light;
    light.begin (g, { 0, 0, 10, 10 });
    light.line (0, 5, 10, 5, 1, 1, 1, 1);
    light.show (g, {}, false, false);
    EXPECT_EQ (light.shownTop, 5);
    EXPECT_EQ (light.shownBottom, 6);
    EXPECT_EQ (rawPixel (light.image, 2, 5).getAlpha(), 255);

    // A pixel in a row that is neither lit nor shown is left as it is: such rows are never converted.
    light.image.setPixelAt (1, 8, juce::Colours::white);

    light.begin (g, { 0, 0, 10, 10 });
    // This line misses the buffer, so the dirty range stays empty. Row 5 can then be erased only
    // because begin kept the shown range of 5 to 6 from the last show.
    light.line (-20, -20, -10, -12, 1, 1, 1, 1);
    light.show (g, {}, false, false);
    EXPECT_EQ (rawPixel (light.image, 2, 5).getAlpha(), 0);
    EXPECT_EQ (light.shownTop, 10);
    EXPECT_EQ (light.shownBottom, -1);
    EXPECT_EQ (rawPixel (light.image, 1, 8).getAlpha(), 255);
}

TEST (AnimaFaults, HashAndGenerator)
{
    EXPECT_EQ (vorn::anima::hash (0), 0.0f);
    EXPECT_NEAR (vorn::anima::hash (1), 0.9446497f, 1e-7f);
    // A new generator starts from a fixed seed, so its first three draws are known. The next test
    // relies on these same numbers.
    Faults f;
    EXPECT_NEAR (f.draw(), 0.000627f, 1e-6f);
    EXPECT_NEAR (f.draw(), 0.117760f, 1e-6f);
    EXPECT_NEAR (f.draw(), 0.854820f, 1e-6f);
}

TEST (AnimaFaults, FirstUpdates)
{
    Faults f;
    // floor (5 * 0.117760) is 0, so the hold is 2, and it runs out over the next two updates. The
    // update that starts a hold returns true. It uses up two draws, which leaves the third for the
    // peak below.
    EXPECT_TRUE (f.update (0, 1.0f / 30, true)); // draws 0.000627 < 0.002: a hold of floor(5 x 0.117760) + 2
    EXPECT_EQ (f.hold, 2);
    EXPECT_FALSE (f.update (0, 1.0f / 30, true));
    EXPECT_FALSE (f.update (1, 1.0f / 30, true)); // a peak: burst, no negative frame (0.125 < 0.854820)
    EXPECT_EQ (f.hold, 0);
    EXPECT_NEAR (f.burst, 0.716667f, 1e-6f);
    EXPECT_EQ (f.glitch, 0.0f);
    // The level follows the input slowly: one tick of 1/30 takes it a tenth of the way from 0 to
    // 1.
    EXPECT_NEAR (f.level, 0.1f, 1e-6f);
    EXPECT_EQ (f.count, 3);

    Faults early; // no peak is looked for in the first two updates
    early.update (1, 1.0f / 30, true);
    early.update (1, 1.0f / 30, true);
    EXPECT_EQ (early.burst, 0.0f);
    EXPECT_EQ (early.glitch, 0.0f);
}

// A tick of zero or less acts as 1/30 and a long one as 0.2. Twins with equal seeds take the given
// and the expected length, and must end exactly equal.
TEST (AnimaFaults, TickLengthIsBounded)
{
    struct Case
    {
        float dt, actsAs;
    };
    const Case cases[] = { { 0, 1.0f / 30 }, { -1, 1.0f / 30 }, { 1, 0.2f }, { 0.2f, 0.2f }, { 0.05f, 0.05f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dt);
        Faults a, b;
        // The count is past the two opening updates, and burst and glitch start high so that their
        // decay depends on the tick length.
        a.count = b.count = 2;
        a.burst = b.burst = 0.9f;
        a.glitch = b.glitch = 1.0f;
        a.update (0.5f, c.dt, true);
        b.update (0.5f, c.actsAs, true);
        EXPECT_EQ (a.level, b.level);
        EXPECT_EQ (a.burst, b.burst);
        EXPECT_EQ (a.glitch, b.glitch);
    }
}

TEST (AnimaFaults, StillPictureStartsNothing)
{
    Faults f;
    // Past the opening updates, an input of 1 over a level of 0 would count as a peak. The burst
    // staying at 0 therefore shows that the last argument held it back.
    f.count = 5;
    f.hold = 3;
    f.glitch = 1.0f;
    const auto generator = f.generator;
    EXPECT_FALSE (f.update (1, 1.0f / 30, false));
    EXPECT_EQ (f.burst, 0.0f);
    EXPECT_EQ (f.hold, 3);
    EXPECT_EQ (f.generator, generator);
    EXPECT_NEAR (f.glitch, 0.6f, 1e-6f); // decays all the same
}

TEST (AnimaFaults, BarsNeedDriveAndBurst)
{
    const auto ink = vorn::test::nightInk();
    struct Case
    {
        float drive, burst;
        bool bars;
    };
    const Case cases[] = { { 0.5f, 0.9f, true }, { 0.02f, 0.9f, false }, { 0.5f, 0.6f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.drive);
        juce::Image target (juce::Image::RGB, 40, 100, true);
        juce::Graphics g (target);
        Faults f;
        f.drive = c.drive;
        f.burst = c.burst;
        f.count = 7; // bars of o = 2
        f.paintOver (g, { 0, 0, 40, 100 }, ink);
        // Repeats the seed of the painted bar to learn its row. The unsigned arithmetic is meant
        // to wrap: 1336530526 - 1376168523 becomes 4255329299. The limits below keep the rows y -
        // 1 and y + 1 inside the 100-row image.
        const float y = std::round (vorn::anima::hash (2u * 668265263u - 1376168523u) * 100.0f);
        ASSERT_GE (y, 1.0f);
        ASSERT_LE (y, 98.0f);
        // 0.8 of a pixel high at alpha 0.405 over black: about 80 in the bar's own channel.
        EXPECT_EQ (target.getPixelAt (20, (int) y - 1).getRed() > 40, c.bars);
        EXPECT_EQ (target.getPixelAt (20, (int) y + 1).getBlue() > 40, c.bars);
    }
}

TEST (AnimaPlates, PlateFillAndHeight)
{
    // JUCE must be running while fonts are in use. Declared first, this is destroyed last, after
    // the fonts and images.
    juce::ScopedJuceInitialiser_GUI gui;
    const auto ink = vorn::test::nightInk();
    const auto ground = juce::Colour (0xFF6A4E8C);
    const auto plate = ground.overlaidWith (ink.paper.withAlpha ((juce::uint8) 0xBF));
    struct Case
    {
        const char* name;
        juce::String text;
        float height;
        bool small;
        int probeY; // a point 2 left of x, left of the text box
        bool onPlate;
    };
    // Each probe is placed so that one rule decides it. Row 18 is 12 above the line, which a font
    // of 14 reaches and one of 10 does not; row 22 is within reach of both.
    const Case cases[] = {
        { "empty text", {}, 14, false, 32, false },
        { "plate below the line", "LAMP", 14, false, 32, true },
        { "small font enlarged to 14", "LAMP", 8, false, 18, true },
        { "small plate enlarged to 10", "LAMP", 8, true, 18, false },
        { "small plate top", "LAMP", 8, true, 22, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Image target (juce::Image::RGB, 120, 50, false);
        juce::Graphics g (target);
        g.fillAll (ground);
        vorn::anima::plates::plate (g, c.text, 20, 30, juce::Font (c.height), ink, false, false, c.small);
        const auto p = target.getPixelAt (18, c.probeY);
        const auto expected = c.onPlate ? plate : ground;
        // Blending may round by one. The two outcomes are far apart: red is about 32 on the plate
        // and 106 on the bare ground.
        EXPECT_NEAR (p.getRed(), expected.getRed(), 1);
        EXPECT_NEAR (p.getGreen(), expected.getGreen(), 1);
        EXPECT_NEAR (p.getBlue(), expected.getBlue(), 1);
    }
}
