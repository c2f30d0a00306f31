/*
 * Supplies the interface's fonts, widget colours and the painting of fields and panels for the
 * current skin. The constructor installs the embedded sans face and copies the skin's colours into
 * the framework's colour table. The drawing methods and heading instead look the palette up at
 * each call, so after a skin change only applyColours has to run again. Panels and fields pick
 * their look from the palette's flags, and the noche panel has a painter of its own that splits a
 * leading number off the title. Both embedded faces are wrapped so that characters they lack come
 * from DejaVu Sans.
 */
#include "ui/kit/LookAndFeel.h"

#include "BinaryData.h"
#include "ui/kit/CropMarks.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>

namespace vorn::sarvel
{

namespace
{

// Which characters an embedded font file has glyphs for, asked of FreeType directly: the framework's
// typefaces hand out the font's empty ".notdef" glyph for a missing character instead of saying so.
class Coverage
{
public:
    // FreeType reads the memory in place and does not copy it, so data must stay valid as long as
    // this object. If the library or the face cannot be opened, face stays null and has() answers
    // yes to everything.
    Coverage (const void* data, int size)
    {
        if (FT_Init_FreeType (&library) == 0)
            if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) != 0)
                face = nullptr;
    }

    ~Coverage()
    {
        // The face goes first: closing the library also frees the faces it still owns, and freeing
        // one afterwards would touch dead memory.
        if (face != nullptr)
            FT_Done_Face (face);
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    // Glyph index 0 is FreeType's answer for a character the font does not map.
    bool has (juce::juce_wchar c) const { return face == nullptr || FT_Get_Char_Index (face, (FT_ULong) c) != 0; }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // A copy would release the same two handles a second time.
    JUCE_DECLARE_NON_COPYABLE (Coverage)
};

// A typeface that draws what its own font has and takes every other character from a second one. The
// framework's text code has no glyph fallback, and Saira and Syncopate lack letters the interface shows
// (φ, π, √); DejaVu Sans has them. Glyphs of the second face carry a tag bit in their number.
class FallbackTypeface : public juce::Typeface
{
public:
    // The typeface and its coverage are made from the same bytes, so the answers of has() match
    // the font that draws. The private constructor does the rest because the base class needs the
    // main face's name and style first.
    FallbackTypeface (const char* data, int size, juce::Typeface::Ptr otherFace)
        : FallbackTypeface (juce::Typeface::createSystemTypefaceFor (data, (size_t) size), std::move (otherFace),
                            std::make_unique<Coverage> (data, size))
    {
    }

    // All metrics come from the main face, so a borrowed character does not change a text's line
    // height or baseline.
    float getAscent() const override { return main->getAscent(); }
    float getDescent() const override { return main->getDescent(); }
    float getHeightToPointsFactor() const override { return main->getHeightToPointsFactor(); }
    bool isHinted() const override { return main->isHinted(); }

    float getStringWidth (const juce::String& text) override
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        getGlyphPositions (text, glyphs, offsets);
        return offsets.isEmpty() ? 0.0f : offsets.getLast();
    }

    // Gives one offset more than there are glyphs: a leading 0, then the right edge of each glyph.
    // For "aπb" with advances 0.5, 0.6 and 0.5 there are three runs, and the offsets are 0, 0.5,
    // 1.1 and 1.6.
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& offsets) override
    {
        offsets.add (0.0f);
        float x = 0.0f;
        // Runs of characters from one face, so that each face's own kerning holds inside a run.
        for (auto t = text.getCharPointer(); ! t.isEmpty();)
        {
            const bool fromOther = ! coveredByMain (*t);
            auto end = t;
            // The first character always meets this test, so a run has at least one character and
            // the outer loop moves on.
            while (! end.isEmpty() && ! coveredByMain (*end) == fromOther)
                ++end;

            juce::Array<int> runGlyphs;
            juce::Array<float> runOffsets;
            (fromOther ? other : main)->getGlyphPositions (juce::String (t, end), runGlyphs, runOffsets);
            for (int i = 0; i < runGlyphs.size(); ++i)
            {
                glyphs.add (fromOther ? (runGlyphs[i] | otherTag) : runGlyphs[i]);
                // Each run's offsets begin with their own 0, hence i + 1; x adds the width of the
                // runs before it.
                offsets.add (x + runOffsets[i + 1]);
            }
            x += runOffsets.isEmpty() ? 0.0f : runOffsets.getLast();
            t = end;
        }
    }

    bool getOutlineForGlyph (int glyph, juce::Path& path) override
    {
        // The tag must come off before the number reaches the second face, which knows only its
        // own glyph numbers. The edge table below follows the same rule.
        return (glyph & otherTag) != 0 ? other->getOutlineForGlyph (glyph & ~otherTag, path)
                                       : main->getOutlineForGlyph (glyph, path);
    }

    juce::EdgeTable* getEdgeTableForGlyph (int glyph, const juce::AffineTransform& transform, float height) override
    {
        return (glyph & otherTag) != 0 ? other->getEdgeTableForGlyph (glyph & ~otherTag, transform, height)
                                       : main->getEdgeTableForGlyph (glyph, transform, height);
    }

private:
    // This is bit 30, so a tagged number stays a positive int.
    static constexpr int otherTag = 0x40000000; // above every character code

    // The base class is initialised before the members, so mainFace is still set when its name and
    // style are read and is moved only afterwards.
    FallbackTypeface (juce::Typeface::Ptr mainFace, juce::Typeface::Ptr otherFace, std::unique_ptr<Coverage> coverage)
        : juce::Typeface (mainFace->getName(), mainFace->getStyle()), main (std::move (mainFace)),
          other (std::move (otherFace)), covered (std::move (coverage))
    {
    }

    bool coveredByMain (juce::juce_wchar c) const
    {
        // Without a second face everything stays with the main one. ASCII and whitespace are never
        // looked up, so "π π" makes three runs. A character neither font has goes to the second
        // face.
        return other == nullptr || c < 0x80 || juce::CharacterFunctions::isWhitespace (c) || covered->has (c);
    }

    juce::Typeface::Ptr main, other;
    std::unique_ptr<Coverage> covered;
};

juce::Typeface::Ptr dejaVuSans()
{
    // Taken from the installed fonts, not from the embedded data. DejaVu Sans calls its regular
    // style "Book", so that name replaces the plain one. Like the two faces below, it is created
    // on first use and then shared.
    static juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (
        juce::Font ("DejaVu Sans", 12.0f, juce::Font::plain).withTypefaceStyle ("Book"));
    return face;
}

juce::Typeface::Ptr saira()
{
    static juce::Typeface::Ptr face = new FallbackTypeface (
        VornResources::SairaCondensed_600SemiBold_ttf, VornResources::SairaCondensed_600SemiBold_ttfSize, dejaVuSans());
    return face;
}

juce::Typeface::Ptr syncopate()
{
    static juce::Typeface::Ptr face = new FallbackTypeface (VornResources::Syncopate_700Bold_ttf,
                                                            VornResources::Syncopate_700Bold_ttfSize, dejaVuSans());
    return face;
}

// r moved half a unit right and down and one unit smaller, so a one-unit outline lies on whole pixels.
juce::Rectangle<float> onPixels (juce::Rectangle<float> r)
{
    // A 100 by 40 box at 0, 0 becomes 99 by 39 at 0.5, 0.5; a one-unit stroke then covers 0..1 and
    // 99..100. The size stops at 0, so a tiny box cannot turn negative.
    return { r.getX() + 0.5f, r.getY() + 0.5f, std::max (0.0f, r.getWidth() - 1.0f),
             std::max (0.0f, r.getHeight() - 1.0f) };
}

} // namespace

LookAndFeel::LookAndFeel()
{
    // font() asks for the default sans-serif by name, and this is what makes that name lead to the
    // embedded face.
    setDefaultSansSerifTypeface (saira());
    applyColours();
}

LookAndFeel::~LookAndFeel() = default;

// The table holds copies, so stock menus, tooltips, alerts and text editors keep the old skin's
// colours until this runs again.
void LookAndFeel::applyColours()
{
    const auto& p = getPalette (currentSkin());
    setColour (juce::ResizableWindow::backgroundColourId, p.ground);
    setColour (juce::PopupMenu::backgroundColourId, p.well);
    setColour (juce::PopupMenu::textColourId, p.text);
    setColour (juce::PopupMenu::headerTextColourId, p.dim);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, p.accent);
    setColour (juce::PopupMenu::highlightedTextColourId, p.well);
    setColour (juce::TooltipWindow::backgroundColourId, p.well);
    setColour (juce::TooltipWindow::textColourId, p.text);
    setColour (juce::AlertWindow::backgroundColourId, p.panel);
    setColour (juce::AlertWindow::textColourId, p.text);
    setColour (juce::TextEditor::backgroundColourId, p.well);
    setColour (juce::TextEditor::textColourId, p.text);
    setColour (juce::TextEditor::outlineColourId, p.line);
    setColour (juce::TextEditor::focusedOutlineColourId, p.accent);
    setColour (juce::TextButton::buttonColourId, p.field);
    setColour (juce::TextButton::textColourOffId, p.text);
    setColour (juce::BubbleComponent::backgroundColourId, p.well);
    setColour (juce::BubbleComponent::outlineColourId, p.edge);
}

// Heights below 14 are raised to 14, so font (10.5f) and font (12.5f) come out the same size. The
// kerning is a share of the height: 0.06 adds 0.84 at 14.
juce::Font LookAndFeel::font (float h)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), std::max (14.0f, h), juce::Font::plain)
        .withExtraKerningFactor (0.06f);
}

juce::Font LookAndFeel::heading (float h)
{
    if (! getPalette (currentSkin()).dark)
        return font (h);
    // The face is passed directly because the default sans-serif name leads to the other one. The
    // size is 0.72 of h with a floor: 12.5 gives 9, while anything under about 12.03 gives the
    // same 8.658.
    return juce::Font (syncopate()).withHeight (std::max (8.658009f, 0.72f * h)).withExtraKerningFactor (0.18f);
}

juce::Font LookAndFeel::data (float h)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), std::max (10.0f, h), juce::Font::plain)
        .withTypefaceStyle ("Regular")
        .withExtraKerningFactor (0.04f);
}

// The flags are tested from special to general, so a palette that sets dark as well as noche or
// paraiso still gets its own look. Hovering makes fill and outline stronger in the translucent
// skins.
void LookAndFeel::drawField (juce::Graphics& g, juce::Rectangle<float> r, bool hover)
{
    const auto& p = getPalette (currentSkin());
    if (p.noche)
    {
        g.setColour (hover ? p.field.brighter (0.06f) : p.well);
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (hover ? p.text.withAlpha ((juce::uint8) 0x73) : p.edge);
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
    }
    else if (p.paraiso)
    {
        g.setColour (p.ground.withAlpha ((juce::uint8) (hover ? 0xD9 : 0xB2)));
        g.fillRect (r);
        g.setColour (p.text.withAlpha ((juce::uint8) (hover ? 0x8C : 0x47)));
        g.drawRect (r, 0.8f);
    }
    else if (p.dark)
    {
        g.setColour (p.well.withAlpha ((juce::uint8) (hover ? 0xF2 : 0xB2)));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (p.accent.withAlpha ((juce::uint8) (hover ? 0x80 : 0x40)));
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
    }
    else
    {
        // Half the height as the corner gives round ends: a field 24 high gets a radius of 12.
        const float corner = r.getHeight() / 2.0f;
        g.setColour (hover ? p.field.brighter (0.08f) : p.field);
        g.fillRoundedRectangle (r, corner);
        g.setColour (p.edge.brighter (0.1f));
        g.drawRoundedRectangle (r, corner, 1.0f);
    }
}

// corner counts only in the last branch; the other skins have fixed or square corners. Background
// and outline come first, then the title on top.
void LookAndFeel::drawPanel (juce::Graphics& g, juce::Rectangle<float> r, float corner, const juce::String& title)
{
    const auto& p = getPalette (currentSkin());
    if (p.noche)
    {
        // The noche painter draws the title too, so nothing below may run for this skin.
        drawNochePanel (g, r, title, true, 26.0f);
        return;
    }

    // Only the one-unit rounded outlines and the brackets use the shifted box; fills use r itself,
    // so they cover the whole area.
    const auto edge = onPixels (r);
    if (p.paraiso)
    {
        g.setColour (p.ground.withAlpha ((juce::uint8) 0xBD));
        g.fillRect (r);
        g.setColour (p.text.withAlpha ((juce::uint8) 0x29));
        g.drawRect (r, 0.8f);
        vorn::anima::paintCropMarks (g, r, p.text.withAlpha ((juce::uint8) 0x8C), 8.0f, 0.0f);
    }
    else if (p.dark)
    {
        g.setGradientFill (juce::ColourGradient (p.panel.brighter (0.06f).withAlpha ((juce::uint8) 0xEB), r.getX(),
                                                 r.getY(), p.well.withAlpha ((juce::uint8) 0xEB), r.getX(),
                                                 r.getBottom(), false));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (p.accent.withAlpha ((juce::uint8) 0x24));
        g.drawRoundedRectangle (edge, 3.0f, 1.0f);

        const float x0 = edge.getX(), x1 = edge.getRight(), y0 = edge.getY(), y1 = edge.getBottom();
        juce::Path brackets;
        // The middle point is the panel's corner and the outer two end its 12 px arms. For a panel
        // at 0, 0 the first bracket runs from 0.5, 12.5 to 0.5, 0.5 and on to 12.5, 0.5.
        const auto bracket = [&brackets] (float ax, float ay, float bx, float by, float cx, float cy)
        {
            brackets.startNewSubPath (ax, ay);
            brackets.lineTo (bx, by);
            brackets.lineTo (cx, cy);
        };
        bracket (x0, y0 + 12.0f, x0, y0, x0 + 12.0f, y0);
        bracket (x1 - 12.0f, y0, x1, y0, x1, y0 + 12.0f);
        bracket (x0, y1 - 12.0f, x0, y1, x0 + 12.0f, y1);
        bracket (x1 - 12.0f, y1, x1, y1, x1, y1 - 12.0f);
        g.setColour (p.accent.withAlpha ((juce::uint8) 0xA6));
        // The mitred joint keeps the corners sharp, and butt ends stop the arms at exactly 12 px.
        g.strokePath (brackets, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    else
    {
        g.setColour (p.panel);
        g.fillRoundedRectangle (r, corner);
        g.setColour (p.edge);
        g.drawRoundedRectangle (edge, corner, 1.0f);
    }

    if (title.isEmpty())
        return;

    const float tx = r.getX() + 16.0f, ty = r.getY() + 10.0f;
    if (p.dark)
    {
        g.setColour (p.accent);
        g.fillRect (juce::Rectangle<float> (tx, ty + 9.0f, 4.0f, 4.0f));
        g.setColour (p.text.withAlpha ((juce::uint8) 0xBF));
        g.setFont (heading (11.0f));
        // The text starts 11 px in to clear the small square, and 249 is 260 - 11, so it ends
        // where the light skin's title does.
        g.drawText (title, juce::Rectangle<float> (tx + 11.0f, ty, 249.0f, 22.0f), juce::Justification::centredLeft,
                    true);
    }
    else
    {
        g.setColour (vorn::legible::reach (p.dim, p.panel, 5.0f));
        g.setFont (font (13.5f));
        g.drawText (title, juce::Rectangle<float> (tx, ty, 260.0f, 22.0f), juce::Justification::centredLeft, true);
    }
}

// "04 THE FIELD" gives number "04" and heading "THE FIELD". "THE FIELD" first yields "THE" as
// number, which is not all digits, so the whole title becomes the heading. A lone "04" has an
// empty heading.
LookAndFeel::Badge LookAndFeel::splitBadge (const juce::String& title)
{
    const int blank = title.indexOfChar (' ');
    Badge b;
    b.number = blank < 0 ? title : title.substring (0, blank);
    b.heading = blank < 0 ? juce::String() : title.substring (blank + 1).trim();
    if (! b.number.containsOnly ("0123456789"))
    {
        b.number = {};
        b.heading = title;
    }
    return b;
}

// lit false fades the outline, the badge and the heading together. headingOffset is measured from
// the badge's left edge and is ignored when the title has no number.
void LookAndFeel::drawNochePanel (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title, bool lit,
                                  float headingOffset)
{
    const auto& p = getPalette (currentSkin());
    g.setColour (p.panel.withAlpha ((juce::uint8) 0xDB));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (lit ? p.edge : p.edge.withAlpha ((juce::uint8) 0x80));
    g.drawRoundedRectangle (onPixels (r), 4.0f, 1.0f);
    if (title.isEmpty())
        return;

    const auto badge = splitBadge (title);
    const float tx = r.getX() + 12.0f, ty = r.getY() + 10.0f;
    float hx = tx;
    if (badge.number.isNotEmpty())
    {
        const juce::Rectangle<float> box (tx, ty, 20.0f, 13.0f);
        g.setColour (lit ? p.text.withAlpha ((juce::uint8) 0xD1) : p.dim.withAlpha ((juce::uint8) 0x99));
        g.fillRoundedRectangle (box, 2.0f);
        g.setColour (p.well);
        g.setFont (data (10.0f));
        g.drawText (badge.number, box, juce::Justification::centred, true);
        // With the 26 that drawPanel passes, the heading starts 6 px after the 20 px badge.
        hx = tx + headingOffset;
    }

    g.setColour (lit ? p.text.withAlpha ((juce::uint8) 0xD9) : vorn::legible::reach (p.dim, p.panel, 5.0f));
    g.setFont (heading (10.5f));
    // The box is 2 px higher than the badge and starts 1 px above it, so number and heading share
    // one centre line.
    g.drawText (badge.heading, juce::Rectangle<float> (hx, ty - 1.0f, 300.0f, 15.0f), juce::Justification::centredLeft,
                true);
}

} // namespace vorn::sarvel
