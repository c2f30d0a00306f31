/*
 * Paints buttons, popup menus and tooltips from the current skin's palette, looked up afresh at
 * each paint. The background helpers test the palette flags in the order noche, paraiso, dark, and
 * what is left is the plain design. A button is painted in two calls, background and text, which
 * share nothing but the button: each reads its style and toggle state again. A tooltip is first
 * measured by getTooltipBounds and then drawn by drawTooltip; both go through tooltipLayout with
 * the same margins, so that the lines come out alike.
 */
#include "ui/kit/LookAndFeel.h"

namespace vorn::sarvel
{
namespace
{

enum class Style
{
    tab,
    preset,
    icon,
    pill
};

// The button's "style" property; absent or unknown is a pill.
Style styleOf (const juce::Button& button)
{
    const auto style = button.getProperties()["style"].toString();
    if (style == "tab")
        return Style::tab;
    if (style == "preset")
        return Style::preset;
    if (style == "icon")
        return Style::icon;
    return Style::pill;
}

// Replaces the colour's alpha instead of scaling it, so 0x80 is half opaque whatever alpha the
// palette gave. The cast keeps the low eight bits, so alpha has to lie between 0 and 255.
juce::Colour at (juce::Colour c, int alpha)
{
    return c.withAlpha ((juce::uint8) alpha);
}

// The bounds moved half a unit in and one unit smaller, so one-unit outlines lie on whole pixels.
juce::Rectangle<float> inset (juce::Rectangle<float> r)
{
    // The size is held at zero, as a button less than one unit wide or high would otherwise give a
    // negative rectangle.
    return { r.getX() + 0.5f, r.getY() + 0.5f, std::max (0.0f, r.getWidth() - 1.0f),
             std::max (0.0f, r.getHeight() - 1.0f) };
}

// Marks a tab with a strip along its bottom edge. b comes from inset, so it starts at 0.5 and ends
// at w + 0.5 and h + 0.5. A tab 30 high has h = 29, and the noche strip runs from 27.5 to 29.5,
// the bottom of b.
void drawTabBackground (juce::Graphics& g, const Palette& p, juce::Rectangle<float> b, bool toggled, bool hover)
{
    const float w = b.getWidth(), h = b.getHeight();
    if (p.noche)
    {
        if (toggled)
        {
            g.setColour (p.text);
            g.fillRect (0.5f + w / 2.0f - 10.0f, h - 1.5f, 20.0f, 2.0f);
        }
    }
    else if (p.paraiso)
    {
        // This skin underlines untoggled tabs too, only thinner, and is the one skin whose tab
        // background answers to hover.
        const float t = toggled ? 2.0f : 0.8f;
        g.setColour (toggled ? p.accent : at (p.text, hover ? 0x80 : 0x33));
        g.fillRect (4.5f, h + 0.5f - t, w - 8.0f, t);
    }
    else if (p.dark)
    {
        if (toggled)
        {
            // The wide faint strip goes down first as a glow, with the narrower solid one on top.
            g.setColour (at (p.accent, 0x40));
            g.fillRoundedRectangle (w / 2.0f + 0.5f - 16.0f, h - 4.5f, 32.0f, 5.0f, 2.5f);
            g.setColour (p.accent);
            g.fillRoundedRectangle (w / 2.0f + 0.5f - 12.0f, h - 2.5f, 24.0f, 1.5f, 1.0f);
        }
    }
    else if (toggled)
    {
        g.setColour (p.accent);
        g.fillRoundedRectangle (w / 2.0f + 0.5f - 9.0f, h - 2.5f, 18.0f, 2.5f, 1.0f);
    }
}

// lit means hovered or pressed. The toggle state is not passed in, so a toggled icon button gets
// the same background as an untoggled one.
void drawIconBackground (juce::Graphics& g, const Palette& p, juce::Rectangle<float> b, bool lit)
{
    if (! lit)
        return;
    if (p.noche)
    {
        g.setColour (at (p.text, 0x14));
        g.fillRect (b);
    }
    else if (p.paraiso)
    {
        g.setColour (at (p.text, 0x59));
        g.drawRect (b, 0.8f);
    }
    else
    {
        g.setColour (p.dark ? at (p.accent, 0x1F) : p.field);
        g.fillRoundedRectangle (b, b.getHeight() / 2.0f);
    }
}

// Untoggled pills take their box from drawField except under paraiso, which layers its own: a veil
// of the ground colour, an accent tint when toggled, then the outline on top.
void drawPillBackground (juce::Graphics& g, const Palette& p, juce::Rectangle<float> b, bool toggled, bool hover,
                         bool down)
{
    const float w = b.getWidth(), h = b.getHeight();
    if (p.noche)
    {
        if (toggled)
        {
            g.setColour (at (p.accent, down ? 0xB2 : 0xD9));
            g.fillRoundedRectangle (b, 3.0f);
        }
        else
        {
            LookAndFeel::drawField (g, b, hover);
        }
        if (w > 40.0f)
        {
            // A toggled pill is filled with the accent, so the dot changes to the well colour, the
            // one buttonTextColour gives the label there.
            g.setColour (toggled ? p.well : at (p.accent, 0x73));
            g.fillEllipse (5.5f, 0.5f + h / 2.0f - 2.0f, 4.0f, 4.0f);
        }
    }
    else if (p.paraiso)
    {
        g.setColour (at (p.ground, down ? 0x8C : 0xC7));
        g.fillRect (b);
        juce::Colour outline = at (p.text, hover ? 0x8C : 0x47);
        if (toggled)
        {
            g.setColour (at (p.accent, down ? 0x52 : 0x24));
            // One unit inside b on each side, which leaves the rim to the outline drawn
            // afterwards.
            g.fillRect (1.5f, 1.5f, std::max (0.0f, w - 2.0f), std::max (0.0f, h - 2.0f));
            outline = at (p.accent, 0xE6);
        }
        g.setColour (outline);
        g.drawRect (b, 0.8f);
        if (toggled && w >= 14.0f && h >= 12.0f)
        {
            // A lamp in the upper right corner, with a halo.
            const float s = juce::jlimit (3.0f, 4.0f, 0.14f * h);
            // s is 14 % of the height held between 3 and 4, so h = 25 gives 3.5. The lamp ends 3
            // in from the right edge of b and starts 3 below its top; the halo adds 1.5 all round.
            const float x = w + 0.5f - s - 3.0f;
            g.setColour (at (p.accent, 0x59));
            g.fillRect (x - 1.5f, 2.0f, 3.0f + s, 3.0f + s);
            g.setColour (p.accent.brighter (0.4f));
            g.fillRect (x, 3.5f, s, s);
        }
    }
    else if (toggled)
    {
        if (p.dark)
        {
            g.setColour (at (p.accent, 0x2E));
            g.fillRoundedRectangle (b, 3.0f);
            g.setColour (p.accent);
            g.drawRoundedRectangle (b, 3.0f, 1.2f);
        }
        else
        {
            g.setColour (p.accent);
            g.fillRoundedRectangle (b, h / 2.0f);
        }
    }
    else
    {
        LookAndFeel::drawField (g, b, hover);
    }
}

// Picks the label colour to suit what drawButtonBackground put beneath it. Disabled is settled
// first, so style, toggle and hover make no difference to a disabled label.
juce::Colour buttonTextColour (const Palette& p, Style style, bool toggled, bool hover, bool enabled)
{
    if (! enabled)
    {
        // The dim colour moved 35 % of the way to the panel. It is made opaque so that the colour
        // compared is the colour seen; reach steps in only when the contrast falls under 3.
        const auto c = p.dim.interpolatedWith (p.panel, 0.35f).withAlpha ((juce::uint8) 0xFF);
        return legible::contrast (c, p.panel) < 3.0f ? legible::reach (c, p.panel, 3.0f) : c;
    }

    // A lambda, so that reach is called only in the branches that use its result.
    const auto secondary = [&p] { return legible::reach (p.dim, p.panel, 5.0f); };
    switch (style)
    {
        case Style::tab:
            return toggled ? p.text : hover ? at (p.text, 0xCC) : secondary();
        case Style::icon:
            return hover ? p.text : secondary();
        case Style::preset:
            return hover ? p.accent : p.text;
        case Style::pill:
            break;
    }
    // Noche and the plain design fill a toggled pill with the accent, so the label takes the well
    // colour; dark only tints the fill and can keep the accent for the label.
    if (toggled)
        return p.noche ? p.well : p.paraiso ? p.text : p.dark ? p.accent : p.well;
    return hover ? p.text : secondary();
}

} // namespace

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool hover,
                                        bool down)
{
    const auto& p = getPalette (currentSkin());
    const auto b = inset (button.getLocalBounds().toFloat());
    const bool toggled = button.getToggleState();

    switch (styleOf (button))
    {
        case Style::tab:
            drawTabBackground (g, p, b, toggled, hover);
            break;
        // No background at all: hover on a preset button shows only as its label turning to the
        // accent.
        case Style::preset:
            break;
        case Style::icon:
            drawIconBackground (g, p, b, hover || down);
            break;
        case Style::pill:
            drawPillBackground (g, p, b, toggled, hover, down);
            break;
    }
}

// The unnamed last flag is the pressed state, which has no effect on the label.
void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool hover, bool)
{
    const auto& p = getPalette (currentSkin());
    const auto style = styleOf (button);
    const auto text = button.getButtonText();
    const int width = button.getWidth(), height = button.getHeight();

    g.setColour (buttonTextColour (p, style, button.getToggleState(), hover, button.isEnabled()));

    if (style == Style::tab)
    {
        g.setFont (heading (p.noche ? 11.0f : p.dark ? 12.5f : 15.0f));
        g.drawText (text, 0, 0, width, height, juce::Justification::centred, true);
    }
    else if (style == Style::pill && p.noche)
    {
        // Room on the left for the lamp dot.
        g.setFont (font (12.0f));
        const auto area =
            width >= 41 ? juce::Rectangle<int> (6, 0, width - 6, height) : juce::Rectangle<int> (0, 0, width, height);
        // Stays on one line and may squeeze the letters to 75 % of their width before the text is
        // cut short.
        g.drawFittedText (text, area, juce::Justification::centred, 1, 0.75f);
    }
    else
    {
        // With the floor of 14 that the header gives for font, a pill's 12.5 comes out at 14,
        // while 16.5 and 16 stand.
        g.setFont (font (style == Style::preset ? 16.5f : style == Style::icon ? 16.0f : 12.5f));
        g.drawText (text, 0, 0, width, height, juce::Justification::centred, true);
    }
}

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto& p = getPalette (currentSkin());
    g.fillAll (p.well);
    g.setColour (p.paraiso || p.noche ? at (p.text, 0x4C) : p.dark ? at (p.accent, 0x4C) : p.edge);
    g.drawRect (0, 0, width, height, 1);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return font (15.0f);
}

// Keeps the items clear of the one-unit outline that drawPopupMenuBackground draws along the
// menu's edge.
int LookAndFeel::getPopupMenuBorderSize()
{
    return 4;
}

juce::TextLayout LookAndFeel::tooltipLayout (const juce::String& text, float maxWidth)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::topLeft);
    s.setWordWrap (juce::AttributedString::byWord);
    s.append (text, font (13.5f), getPalette (currentSkin()).text);

    juce::TextLayout layout;
    // Balancing may wrap earlier than maxWidth to even out the lines, so callers have to ask the
    // layout for its real width.
    layout.createLayoutWithBalancedLineLengths (s, maxWidth);
    return layout;
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tip, juce::Point<int> p,
                                                    juce::Rectangle<int> area)
{
    const auto layout = tooltipLayout (tip, 300.0f);
    // Rounded up so the text still fits when drawTooltip lays it out again: a layout 120.3 wide
    // gives w = 121 and a box of 143, and drawTooltip takes off 22 and has 121 to wrap in.
    const int w = (int) std::ceil (layout.getWidth()), h = (int) std::ceil (layout.getHeight());
    const int boxWidth = w + 22, boxHeight = h + 16;

    // Below and right of the pointer in the upper left of the area; past its middle, to the other side.
    int x = p.x <= area.getX() + area.getWidth() / 2 ? p.x + 16 : p.x - w - 34;
    // On the far side the box ends short of the pointer: p.y - h - 24 is boxHeight plus 8 above
    // it, and p.x - w - 34 is boxWidth plus 12 to its left.
    int y = p.y <= area.getY() + area.getHeight() / 2 ? p.y + 20 : p.y - h - 24;
    // Pushed back inside the area. The max keeps the upper limit from dropping below the lower one
    // when the box is larger than the area; the box then starts at the area's edge and its size is
    // cut in the return.
    x = juce::jlimit (area.getX(), area.getX() + std::max (0, area.getWidth() - boxWidth), x);
    y = juce::jlimit (area.getY(), area.getY() + std::max (0, area.getHeight() - boxHeight), y);
    return { x, y, std::min (boxWidth, area.getWidth()), std::min (boxHeight, area.getHeight()) };
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& tip, int width, int height)
{
    const auto& p = getPalette (currentSkin());
    const juce::Rectangle<float> box (0.0f, 0.0f, (float) width, (float) height);

    if (p.noche)
    {
        g.setColour (p.well);
        g.fillRect (box);
        g.setColour (at (p.text, 0x66));
        g.drawRect (box, 1.0f);
        g.fillRect (0.0f, 0.0f, 3.0f, (float) height);
    }
    else
    {
        const float corner = p.paraiso ? 0.0f : p.dark ? 3.0f : 6.0f;
        g.setColour (at (p.well, 0xF7));
        g.fillRoundedRectangle (box, corner);
        g.setColour (p.paraiso ? at (p.text, 0x66) : p.dark ? at (p.accent, 0x80) : p.edge.brighter (0.2f));
        // Inset because a stroke straddles its path, and half of it would otherwise fall outside
        // the tooltip.
        g.drawRoundedRectangle (inset (box), corner, p.paraiso ? 0.8f : 1.0f);
    }

    // The margins are 11 at the sides and 8 above and below, matching the 22 and 16 in
    // getTooltipBounds. If the box was cut to fit the area, the text wraps narrower here than it
    // was measured.
    tooltipLayout (tip, (float) width - 22.0f)
        .draw (g, { 11.0f, 8.0f, std::max (0.0f, (float) width - 22.0f), std::max (0.0f, (float) height - 16.0f) });
}

} // namespace vorn::sarvel
