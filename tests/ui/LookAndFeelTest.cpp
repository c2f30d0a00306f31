/*
 * Checks the fonts and the painted fields and panels of the look and feel skin by skin, then the
 * splitting of panel titles and the crop marks. A test picks a skin with use(), draws into an
 * off-screen image over that skin's ground and compares pixels with colours blended from the same
 * palette. Most of these colours are translucent, so an expected value is built from the bottom up
 * in the order of painting. The skin and the default look and feel are shared by the whole
 * process, and the fixture resets both afterwards.
 */
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/CropMarks.h"

#include <gtest/gtest.h>

using namespace vorn::sarvel;

namespace
{

// The look and feel installed as the desktop's default, as the editor does, on a given skin.
class LookAndFeelTest : public ::testing::Test
{
protected:
    LookAndFeelTest() { juce::LookAndFeel::setDefaultLookAndFeel (&lnf); }
    ~LookAndFeelTest() override
    {
        // This body runs before lnf is destroyed, so JUCE stops using lnf as its default while it
        // still exists.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        currentSkin() = Skin::NOCHE;
    }

    // The skin must be switched before applyColours(), which is given no skin of its own.
    void use (Skin s)
    {
        currentSkin() = s;
        lnf.applyColours();
    }

    // Paints into an image of the given size at the given scale, on the skin's ground.
    template <typename Paint> juce::Image paint (int w, int h, float scale, Paint&& painter)
    {
        // The image is measured in scaled pixels while the painter works in unscaled units, so a
        // test at scale 2 must double the coordinates it reads.
        juce::Image image (juce::Image::ARGB, (int) (w * scale), (int) (h * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (getPalette (currentSkin()).ground);
        painter (g);
        return image;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    LookAndFeel lnf;
};

// Blending rounds each channel, so a difference of one step is accepted by default. Alpha isn't
// compared.
void expectNear (juce::Colour got, juce::Colour want, int tolerance = 1)
{
    EXPECT_NEAR (got.getRed(), want.getRed(), tolerance)
        << got.toDisplayString (true) << " " << want.toDisplayString (true);
    EXPECT_NEAR (got.getGreen(), want.getGreen(), tolerance)
        << got.toDisplayString (true) << " " << want.toDisplayString (true);
    EXPECT_NEAR (got.getBlue(), want.getBlue(), tolerance)
        << got.toDisplayString (true) << " " << want.toDisplayString (true);
}

// Takes alpha as 0 to 255, so the hex values can be used as they are.
juce::Colour at (juce::Colour c, int alpha)
{
    return c.withAlpha ((juce::uint8) alpha);
}

} // namespace

TEST_F (LookAndFeelTest, FontsHaveTheirFloorsAndFaces)
{
    use (Skin::VORN);
    // Sizes under the floor are raised to it, 9 to 14, and larger ones pass unchanged. data() has
    // a lower floor of 10.
    EXPECT_FLOAT_EQ (LookAndFeel::font (9.0f).getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (LookAndFeel::font (20.0f).getHeight(), 20.0f);
    EXPECT_TRUE (LookAndFeel::font (9.0f).getTypefacePtr()->getName().startsWith ("Saira"));
    EXPECT_EQ (LookAndFeel::heading (11.0f), LookAndFeel::font (11.0f));
    EXPECT_FLOAT_EQ (LookAndFeel::data (6.0f).getHeight(), 10.0f);

    use (Skin::NOCHE);
    const auto heading = LookAndFeel::heading (11.0f);
    // A NOCHE heading is drawn at 0.72 of the size asked for, so 20 gives 14.4. For 11 that would
    // be 7.92, which is under the floor, so the height stays at about 8.658.
    EXPECT_FLOAT_EQ (heading.getHeight(), 8.658009f);
    EXPECT_TRUE (heading.getTypefacePtr()->getName().startsWith ("Syncopate"));
    EXPECT_FLOAT_EQ (LookAndFeel::heading (20.0f).getHeight(), 14.4f);
}

TEST_F (LookAndFeelTest, LettersTheFacesLackComeFromDejaVu)
{
    // The reference glyph comes from the DejaVu Sans installed on the machine; the assertions
    // below stop the test if it gives no outline.
    auto dejaVu = juce::Font ("DejaVu Sans", 40.0f, juce::Font::plain).withTypefaceStyle ("Book").getTypefacePtr();
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    dejaVu->getGlyphPositions (juce::String::fromUTF8 ("φ"), glyphs, offsets);
    ASSERT_EQ (glyphs.size(), 1);
    juce::Path want;
    ASSERT_TRUE (dejaVu->getOutlineForGlyph (glyphs[0], want));
    ASSERT_FALSE (want.isEmpty());

    for (Skin s : { Skin::VORN, Skin::NOCHE })
    {
        use (s);
        SCOPED_TRACE ((int) s);
        // Picks the two faces seen in the font test: Saira through font() on VORN and Syncopate
        // through heading() on NOCHE.
        const auto font = s == Skin::VORN ? LookAndFeel::font (40.0f) : LookAndFeel::heading (40.0f);
        juce::GlyphArrangement arrangement;
        arrangement.addLineOfText (font, juce::String::fromUTF8 ("aφ"), 0.0f, 0.0f);
        // One glyph per letter, so index 1 is the φ.
        ASSERT_EQ (arrangement.getNumGlyphs(), 2);
        juce::Path got;
        arrangement.getGlyph (1).createPath (got);
        // The glyph's outline is DejaVu's, scaled to the font's height and placed after the "a".
        EXPECT_FALSE (got.isEmpty());
        // Scaling and moving an outline keep its width over height, so the ratio can be compared
        // although size and position differ.
        EXPECT_NEAR (got.getBounds().getWidth() / got.getBounds().getHeight(),
                     want.getBounds().getWidth() / want.getBounds().getHeight(), 0.01f);

        // The outline above comes from the arrangement; this draws the letter through Graphics as
        // well.
        auto image = paint (120, 60, 1.0f,
                            [&] (juce::Graphics& g)
                            {
                                g.setColour (juce::Colours::white);
                                g.setFont (font);
                                g.drawSingleLineText (juce::String::fromUTF8 ("φ"), 10, 45);
                            });
        int ink = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ink += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
        // A lower bound, not a count to match: blended edges make the exact number uncertain,
        // while a letter that isn't drawn leaves no white.
        EXPECT_GT (ink, 40);
    }
}

TEST_F (LookAndFeelTest, FieldsFillAndOutlinePerSkin)
{
    // A field on half-pixel edges, so its one-unit outline covers whole pixels: (10.5, 10.5, 100, 40).
    const juce::Rectangle<float> r (10.5f, 10.5f, 100.0f, 40.0f);
    for (float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        use (Skin::NOCHE);
        const auto& p = getPalette (Skin::NOCHE);
        for (bool hover : { false, true })
        {
            SCOPED_TRACE (hover);
            auto image = paint (130, 60, scale, [&] (juce::Graphics& g) { LookAndFeel::drawField (g, r, hover); });
            // Hovering changes the base colour too, from the well to a slightly brighter field.
            const auto fill = hover ? p.field.brighter (0.06f) : p.well;
            expectNear (image.getPixelAt ((int) (60 * scale), (int) (30 * scale)), fill);
            // The edge is read at scale 1, where the outline around 10.5 covers pixel 10 exactly.
            if (! hover && scale == 1.0f)
                expectNear (image.getPixelAt (10, 30), p.edge);
            // The fill starts at 10.5 and covers half of pixel 10, hence its alpha of 0.5; the
            // translucent outline goes on top. Two rounded blends need a tolerance of 2.
            if (hover && scale == 1.0f)
                expectNear (image.getPixelAt (10, 30),
                            p.ground.overlaidWith (fill.withAlpha (0.5f)).overlaidWith (at (p.text, 0x73)), 2);
        }
    }

    // VORN's field is a pill (corner 20 on 40 high); SPACE's has corners of 3.
    const juce::Rectangle<float> f (10.0f, 10.0f, 200.0f, 40.0f);
    use (Skin::VORN);
    auto vorn = paint (230, 60, 1.0f, [&] (juce::Graphics& g) { LookAndFeel::drawField (g, f, false); });
    // This pixel's centre is 15.5 px from the corner's centre (30, 30) both ways, about 21.9 in a
    // straight line. That is more than the radius of 20, so the ground shows.
    expectNear (vorn.getPixelAt (14, 14), getPalette (Skin::VORN).ground);
    expectNear (vorn.getPixelAt (100, 30), getPalette (Skin::VORN).field);
    use (Skin::SPACE);
    const auto& sp = getPalette (Skin::SPACE);
    auto space = paint (230, 60, 1.0f, [&] (juce::Graphics& g) { LookAndFeel::drawField (g, f, false); });
    // With corners of 3 the same pixel is already past the curve and shows the fill.
    expectNear (space.getPixelAt (14, 14), sp.ground.overlaidWith (at (sp.well, 0xB2)));

    // PARAISO's is square: its corner pixel is the same as its middle.
    use (Skin::PARAISO);
    auto paraiso = paint (230, 60, 1.0f, [&] (juce::Graphics& g) { LookAndFeel::drawField (g, f, true); });
    EXPECT_EQ (paraiso.getPixelAt (11, 11), paraiso.getPixelAt (100, 11));
    expectNear (paraiso.getPixelAt (100, 30), getPalette (Skin::PARAISO).ground); // ground at D9 on ground
}

TEST_F (LookAndFeelTest, PanelsPerSkin)
{
    // On whole units, so the outline box r' (half a unit in) strokes whole pixels.
    const juce::Rectangle<float> r (20.0f, 20.0f, 200.0f, 100.0f);

    use (Skin::PARAISO);
    auto paraiso = paint (260, 140, 1.0f, [&] (juce::Graphics& g) { LookAndFeel::drawPanel (g, r, 8.0f, {}); });
    EXPECT_EQ (paraiso.getPixelAt (22, 22), paraiso.getPixelAt (120, 22)); // square
    // Row 19 is just above the panel, which starts at 20. The arm covers x 24 and has ended by x
    // 40, where the row looks as it does in the middle.
    EXPECT_NE (paraiso.getPixelAt (24, 19), paraiso.getPixelAt (120, 19)); // a crop mark's arm, outside
    EXPECT_EQ (paraiso.getPixelAt (40, 19), paraiso.getPixelAt (120, 19));

    use (Skin::NOCHE);
    auto noche = paint (260, 140, 1.0f, [&] (juce::Graphics& g) { LookAndFeel::drawPanel (g, r, 8.0f, {}); });
    const auto& p = getPalette (Skin::NOCHE);
    // The NOCHE panel is translucent, so the ground shows through, while its edge hides what is
    // beneath it.
    expectNear (noche.getPixelAt (120, 70), p.ground.overlaidWith (at (p.panel, 0xDB)));
    expectNear (noche.getPixelAt (20, 70), p.edge);
    EXPECT_NE (noche.getPixelAt (21, 21), noche.getPixelAt (120, 21)); // corner 4
    // The rounded corner leaves its outermost pixel unpainted.
    expectNear (noche.getPixelAt (20, 20), p.ground);

    use (Skin::VORN);
    auto vorn = paint (260, 140, 1.0f, [&] (juce::Graphics& g) { LookAndFeel::drawPanel (g, r, 8.0f, {}); });
    expectNear (vorn.getPixelAt (120, 70), getPalette (Skin::VORN).panel);
    expectNear (vorn.getPixelAt (20, 70), getPalette (Skin::VORN).edge);
}

TEST_F (LookAndFeelTest, NocheBadgeSplitsOffALeadingNumber)
{
    struct Case
    {
        const char* title;
        const char* number;
        const char* heading;
    };
    // A number counts as a badge when a space or the end of the title follows it, so 4A stays in
    // the heading. The space between the two parts is dropped, and so is a leading one.
    const Case cases[] = {
        { "04 THE FIELD", "04", "THE FIELD" },
        { "THE FIELD", "", "THE FIELD" },
        { "4A FIELD", "", "4A FIELD" },
        { "12", "12", "" },
        { " X", "", "X" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        const auto badge = LookAndFeel::splitBadge (c.title);
        EXPECT_EQ (badge.number, c.number);
        EXPECT_EQ (badge.heading, c.heading);
    }

    // The badge box (x + 12, y + 10, 20, 13) is filled with text at D1 when lit.
    use (Skin::NOCHE);
    const auto& p = getPalette (Skin::NOCHE);
    const juce::Rectangle<float> r (0.0f, 0.0f, 300.0f, 80.0f);
    for (bool lit : { true, false })
    {
        SCOPED_TRACE (lit);
        auto badged = paint (
            300, 80, 1.0f, [&] (juce::Graphics& g) { LookAndFeel::drawNochePanel (g, r, "04 THE FIELD", lit, 26.0f); });
        // Three layers for the badge: the ground, the panel over it at 0xDB, then the badge box.
        const auto panel = p.ground.overlaidWith (at (p.panel, 0xDB));
        // The pixel lies one in from the box's corner at (12, 10), clear of the digits. An unlit
        // badge uses the dim colour at 0x99 instead.
        expectNear (badged.getPixelAt (13, 11), panel.overlaidWith (lit ? at (p.text, 0xD1) : at (p.dim, 0x99)));
        auto plain = paint (300, 80, 1.0f,
                            [&] (juce::Graphics& g) { LookAndFeel::drawNochePanel (g, r, "THE FIELD", lit, 26.0f); });
        // A title without a number gets no box, so the same pixel is bare panel.
        expectNear (plain.getPixelAt (13, 11), panel);
    }
}

TEST (CropMarks, ArmsRunFromEachCornerTowardTheMiddle)
{
    juce::Image image (juce::Image::ARGB, 60, 60, true);
    {
        juce::Graphics g (image);
        // The half-pixel origin centres the lines on pixels, so they reach full alpha. An arm of 8
        // runs from 10.5 to 18.5: x 14 is on it and x 20 is past it. The far edges lie at x 50.5
        // and y 40.5.
        vorn::anima::paintCropMarks (g, { 10.5f, 10.5f, 40.0f, 30.0f }, juce::Colours::white, 8.0f, 0.0f);
    }
    const auto white = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() == 255; };
    EXPECT_TRUE (white (14, 10));  // top-left, along the top
    EXPECT_TRUE (white (10, 14));  // top-left, down the side
    EXPECT_FALSE (white (20, 10)); // past the arm
    EXPECT_TRUE (white (46, 10));  // top-right
    EXPECT_TRUE (white (50, 36));  // bottom-right, up the side
    EXPECT_TRUE (white (14, 40));  // bottom-left
    EXPECT_FALSE (white (30, 25));

    // An area narrower than twice the inset: both arms of a row run to the left of the one x.
    juce::Image narrow (juce::Image::ARGB, 60, 60, true);
    {
        juce::Graphics g (narrow);
        vorn::anima::paintCropMarks (g, { 20.5f, 10.5f, 6.0f, 30.0f }, juce::Colours::white, 8.0f, 5.0f);
    }
    // The inset moves the row to y 15.5 and the corner to x 20.5 + 5 = 25.5. An 8 px arm to its
    // left covers x 20, while x 27 on the other side stays empty.
    EXPECT_EQ (narrow.getPixelAt (20, 15).getAlpha(), 255);
    EXPECT_EQ (narrow.getPixelAt (27, 15).getAlpha(), 0);
}
