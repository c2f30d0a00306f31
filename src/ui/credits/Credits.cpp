/*
 * Shows a scrolling credits page over a parent component, from a fixed table of entries. showOver
 * sizes the page and starts a timer; a change of size leads through resized to build, which calls
 * layOut at shrinking name sizes until the list fits or the smallest size is reached. layOut turns
 * the table into positioned items, which paint and mouseMove read together with the scroll offset.
 * Each tick advances elapsed, from which paint derives the fade-in and the drifting light. Clicks
 * and closing keys end in close, which stops the timer and calls onClose. NameSpot is a separate
 * component that reports clicks through a callback.
 */
#include "ui/credits/Credits.h"

#include "ui/kit/Keys.h"
#include "ui/kit/Mark.h"

#include <algorithm>
#include <cmath>

namespace vorn::thanks
{

// Everyone here is invented for the instrument's credits; none of them is a real person.
const std::array<Entry, 84> entries{ {
    { Entry::dedication, "Ottilie Varnum",
      "For evenings of long tones at the kitchen table, and for teaching me that a held drone is a kind of patience." },

    { Entry::heading, "FAMILY", "" },
    { Entry::name, "Benedek", "" },
    { Entry::name, "Marguerite", "" },
    { Entry::name, "Idris", "" },
    { Entry::name, "Solveig", "" },
    { Entry::name, "Tobiah", "" },
    { Entry::name, "Rosalind", "" },
    { Entry::name, "Casimir", "" },
    { Entry::name, "Henrike", "" },
    { Entry::name, "Anselm", "" },
    { Entry::name, "Perpetua", "" },
    { Entry::name, "Lorcan", "" },
    { Entry::name, "Wilhelmina", "" },
    { Entry::name, "Evander", "" },
    { Entry::name, "Ysolde", "" },
    { Entry::name, "Barnaby", "" },
    { Entry::name, "Clementine", "" },
    { Entry::name, "Ignatius", "" },
    { Entry::name, "Maud", "" },
    { Entry::name, "Florian", "" },
    { Entry::name, "Agathe", "" },
    { Entry::name, "Cormac", "" },
    { Entry::name, "Lucasta", "" },
    { Entry::name, "Emrys", "" },
    { Entry::name, "Philippa", "" },
    { Entry::name, "Ottokar", "" },
    { Entry::name, "Seraphine", "" },
    { Entry::name, "Hollis", "" },
    { Entry::name, "Bettany", "" },
    { Entry::name, "Radomir", "" },
    { Entry::name, "Winifred", "" },
    { Entry::name, "Auberon", "" },
    { Entry::name, "Ottoline", "" },

    { Entry::heading, "FRIENDS", "" },
    { Entry::name, "Jessamy C.", "" },
    { Entry::name, "Teodor B.", "" },
    { Entry::name, "Niamh F.", "" },
    { Entry::name, "Ulric P.", "" },
    { Entry::name, "Delphine O.", "" },
    { Entry::name, "Hamish T.", "" },
    { Entry::name, "Ingeborg S.", "" },
    { Entry::name, "Fabian M.", "" },
    { Entry::name, "Oriana K.", "" },
    { Entry::name, "Piran H.", "" },
    { Entry::name, "Margit Sz.", "" },
    { Entry::name, "Ambrose P.", "" },
    { Entry::name, "Zinnia F.", "" },
    { Entry::name, "Leopold B.", "" },
    { Entry::name, "Esmé C.", "" },
    { Entry::name, "Torvald N.", "" },
    { Entry::name, "Araminta S.", "" },
    { Entry::name, "Gideon F.", "" },
    { Entry::name, "Ysabel O.", "" },
    { Entry::name, "Crispin L.", "" },
    { Entry::name, "Thessaly M.", "" },
    { Entry::name, "Osric W.", "" },

    { Entry::heading, "COMMUNITY", "" },
    { Entry::name, "Lantern Row Club", "" },
    { Entry::name, "Saltmarsh Nights", "" },
    { Entry::name, "Harrowgate Circle", "" },

    { Entry::heading, "INSPIRATION", "" },
    { Entry::name, "Keverne Sound", "" },
    { Entry::name, "Halloran's Bells", "" },
    { Entry::name, "Merrow Glasshouse", "" },
    { Entry::name, "Lake Ossery", "" },
    { Entry::name, "Quiet Carriage", "" },
    { Entry::name, "A. Vantongeren", "" },
    { Entry::name, "Tolmey Bridge", "" },
    { Entry::name, "Brother Anselmo", "" },
    { Entry::name, "Fenwick Reeds", "" },
    { Entry::name, "Old Caddon", "" },
    { Entry::name, "G. Lindqvist", "" },
    { Entry::name, "Orchard Radio", "" },
    { Entry::name, "Velmar Nights", "" },
    { Entry::name, "Cold Spring Four", "" },
    { Entry::name, "Ishbel Carrick", "" },
    { Entry::name, "Dunmarrow Harps", "" },
    { Entry::name, "Severin Olamide", "" },
    { Entry::name, "Lowland Gamelan", "" },
    { Entry::name, "Skerry Foghorns", "" },
    { Entry::name, "Céleste Marrowby", "" },
    { Entry::name, "Ashgrove Hall", "" },

    { Entry::closing, "Thank you for listening, and for staying so long.",
      "Every sound here was shaped by someone on this list." },
} };

namespace
{

// Ctrl counts on every platform here, whereas the framework's isPopupMenu counts a Ctrl-click only
// on macOS.
bool isPopupClick (const juce::MouseEvent& e)
{
    const int flags = e.mods.getRawFlags();
    return (flags & (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::ctrlModifier)) != 0;
}

// The table holds accented names, and the String constructor for plain char pointers expects
// ASCII.
juce::String fromUtf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// Upper case for display. The framework's upper-casing follows the C library's locale, which nothing in the
// program sets, so accented small letters would stay small ("ESMé"): those of Latin-1 are mapped here.
juce::String shout (const juce::String& text)
{
    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8() + 8);
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // In Latin-1 these small letters lie 0x20 above their capitals: é, 0xE9, becomes É, 0xC9.
        // 0xF7 is the division sign, which has no capital, so it is left out of the mapping.
        out += (c >= 0xE0 && c <= 0xFE && c != 0xF7) ? (juce::juce_wchar) (c - 0x20)
                                                     : juce::CharacterFunctions::toUpperCase (c);
    }
    return out;
}

// The letter the wordmark draws for a character: accented capitals take their base letter.
juce::juce_wchar baseLetter (juce::juce_wchar c)
{
    switch (c)
    {
        case 0xC1:
            return 'A';
        case 0xC9:
            return 'E';
        case 0xCD:
            return 'I';
        case 0xD1:
            return 'N';
        case 0xD3:
        case 0xD8:
            return 'O';
        case 0xDA:
            return 'U';
        default:
            break;
    }
    // Plain small letters also take their capital. Whatever is not listed, such as digits, spaces
    // and accented small letters, passes through unchanged.
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    return c;
}

} // namespace

juce::String titleWord (const juce::String& productName)
{
    // The prefix includes the space, so a name like "Vornado" does not match. "Vorn Abc" gives
    // "VORN Abc", with the rest keeping its case; a bare prefix, a repeated "VORN" or another name
    // gives plain "VORN".
    if (productName.substring (0, 5).equalsIgnoreCase ("VORN "))
    {
        const auto rest = productName.substring (5).trim();
        if (rest.isNotEmpty() && rest != "VORN")
            return "VORN " + rest;
    }
    return "VORN";
}

NameSpot::NameSpot()
{
    // Takes clicks on itself but lets none through to child components.
    setInterceptsMouseClicks (true, false);
}

void NameSpot::mouseUp (const juce::MouseEvent& e)
{
    // The release arrives here even when the pointer has left the component since the press, so
    // dragging off before letting go cancels the click.
    if (isPopupClick (e) || ! getLocalBounds().contains (e.getPosition()))
        return;
    if (onClick)
        onClick();
}

Page::Page (const juce::String& name) : productName (name)
{
    contentHeight = 0;
    hoverIndex = -1;
    // Without this, grabKeyboardFocus in showOver would not give the page the focus, and
    // keyPressed would not see the closing and scrolling keys.
    setWantsKeyboardFocus (true);
}

Page::~Page()
{
    // Stopped while the Page is still whole, so no tick can call timerCallback on a half-destroyed
    // object.
    stopTimer();
}

// The kerning is a proportion of the font height: 0.5 at size 12 adds about 6 pixels after each
// character.
juce::Font Page::engraved (float size, float kerning)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), size, juce::Font::plain)
        .withExtraKerningFactor (kerning);
}

// May be called again on a page that was hidden. The parent does not take ownership, and an
// unchanged size keeps the items already laid out, since resized is then not called.
void Page::showOver (juce::Component& parent)
{
    if (getParentComponent() != &parent)
        parent.addChildComponent (this);
    // A handler set by the owner is kept; the default only hides the page, so it can be shown
    // again.
    if (! onClose)
        onClose = [this]
        {
            stopTimer();
            setVisible (false);
        };
    setBounds (parent.getLocalBounds());
    setVisible (true);
    // Reset after setBounds, because build keeps the old offset where it still fits. Setting
    // elapsed back to 0 replays the fade-in.
    scrollY = 0;
    elapsed = 0;
    // Also restores the fast rate on a page whose timer had already slowed down.
    startTimer (33);
    toFront (true);
    // A component can only take the focus once it is showing, so this follows setVisible and the
    // adding to the parent.
    grabKeyboardFocus();
}

void Page::resized()
{
    if (getWidth() > 0 && getHeight() > 0)
        build();
}

void Page::build()
{
    // Copied once from the fixed array, because the other build takes a vector.
    static const std::vector<Entry> shipped (entries.begin(), entries.end());
    build (shipped);
}

// Tries name sizes from 17 down to 11 in steps of 0.5, at most 13 layouts. If the list is still
// too tall at 11, it stays at that size and the page scrolls.
void Page::build (const std::vector<Entry>& table)
{
    const float width = (float) getWidth(), height = (float) getHeight();
    if (width <= 0 || height <= 0)
        return;

    // The lowest 30 pixels are kept for the footer. scrollTo and paint use the same figure, and
    // the three must agree.
    const float avail = height - 30;
    float nameSize = 17;
    layOut (table, nameSize);
    while (nameSize > 11 && contentHeight > avail)
    {
        nameSize -= 0.5f;
        layOut (table, nameSize);
    }

    // A short list is centred: content of 500 in 700 moves down by 100. contentHeight stays as it
    // was, so there is still nothing to scroll.
    if (contentHeight < avail)
        for (auto& item : items)
            item.y += (avail - contentHeight) / 2;
    // Clamps the old offset to the new height and repaints.
    scrollTo (scrollY);
}

// Works down the page with y as a cursor. Names are collected into rows, while other entries are
// placed at once. k scales the spacing with the name size, but several small fonts and their line
// heights stay fixed.
void Page::layOut (const std::vector<Entry>& table, float nameSize)
{
    const float width = (float) getWidth();
    // A page 1400 wide gets a column of 1100 starting at 150; one 900 wide gets 820 starting at
    // 40.
    const float colW = std::min (1100.0f, width - 80);
    const float left = (width - colW) / 2;
    const float k = nameSize / 17;

    items.clear();
    float y = 34 * k;
    float order = 0;

    // Places one centred item at the cursor and moves the cursor below it. A width of 0, or one
    // wider than the column, means the full column.
    auto add = [&] (const juce::String& text, const juce::Font& font, Style style, float h, float w,
                    const juce::String& note = {})
    {
        Item item;
        item.text = text;
        item.font = font;
        item.style = style;
        item.width = (w > 0 && w <= colW) ? w : colW;
        item.height = h;
        item.x = (width - item.width) / 2;
        item.y = y;
        item.order = order++;
        item.note = note;
        items.push_back (std::move (item));
        y += h;
    };

    // Has neither text nor font: paint recognises the style and hands the item to paintTitle.
    add ({}, {}, Style::title, 76 * k, std::min (620 * k, colW));
    y += 18 * k;
    add ("THANK YOU", engraved (12, 0.5f), Style::heading, 18, 0);
    add (productName + " exists because of these people.", engraved (11.5f, 0.05f), Style::intro, 18, 0);
    y += 22 * k;

    const auto nameFont = engraved (nameSize, 0.1f);
    const float gap = 30 * k;
    const float rowHeight = 1.75f * nameSize;

    // A name waits here with its measured width, because a centred row can only be placed once its
    // total width is known.
    struct Pending
    {
        juce::String text, note;
        float width;
    };
    std::vector<Pending> row;
    float rowWidth = 0;

    auto flush = [&]
    {
        // An empty row must not move y, or entries in succession that are not names would be
        // separated by blank rows.
        if (row.empty())
            return;
        float total = 0;
        for (auto& p : row)
            total += p.width;
        // Three names of 100 with gaps of 30 take 360; in a column of 1100 the row starts 370 in
        // from its left edge.
        float x = left + (colW - (total + (float) (row.size() - 1) * gap)) / 2;
        for (auto& p : row)
        {
            Item item;
            item.text = p.text;
            item.font = nameFont;
            item.style = Style::name;
            // The box gets 2 pixels of slack on each side. x still advances by the bare text
            // width, so the slack comes out of the gap and shifts no neighbour.
            item.x = x - 2;
            item.y = y;
            item.width = p.width + 4;
            item.height = rowHeight;
            item.order = order++;
            item.note = p.note;
            items.push_back (std::move (item));
            x += p.width + gap;
        }
        y += rowHeight;
        row.clear();
    };

    for (const auto& entry : table)
    {
        const auto text = fromUtf8 (entry.text);
        const auto note = fromUtf8 (entry.note);
        if (entry.kind == Entry::name)
        {
            // Measured in upper case because that is the text drawn.
            const auto upper = shout (text);
            const float w = nameFont.getStringWidthFloat (upper);
            // With a column of 1100, a row of 1000 and a gap of 30, a name of 80 would reach 1110
            // and starts a new row. A name wider than the column is still accepted into an empty
            // row, so it stands alone.
            if (! row.empty() && colW < rowWidth + gap + w)
            {
                flush();
                rowWidth = 0;
            }
            // Has to run before the push: the gap counts only when a name already stands in the
            // row.
            rowWidth += row.empty() ? w : w + gap;
            row.push_back ({ upper, note, w });
            continue;
        }

        // Closes the row in progress, so that this entry starts below it.
        flush();
        if (entry.kind == Entry::dedication)
        {
            add (shout (text), engraved (2.1f * nameSize, 0.22f), Style::large, 2.6f * nameSize, 0);
            // A note of 91 characters or more gets a taller box with room for a second line; the
            // dedication's note has 109.
            add (note, engraved (13, 0), Style::intro, note.length() < 91 ? 20.0f : 38.0f, 600);
        }
        else if (entry.kind == Entry::heading)
        {
            y += 18 * k;
            add (text, engraved (10.5f, 0.6f), Style::heading, 20, 0);
            y += 8 * k;
        }
        else
        {
            y += 34 * k;
            add (shout (text), engraved (1.15f * nameSize, 0.16f), Style::large, 1.9f * nameSize, 0);
            add (note, engraved (13, 0), Style::intro, 20, 600);
        }
        // flush leaves rowWidth alone, so it is reset here and at the wrap above; a stale width
        // would break the next row too early.
        rowWidth = 0;
    }
    // Places the last row of a table that ends in names.
    flush();
    contentHeight = y + 24 * k;
}

// Items appear one after another: order 50 starts at 0.25 + 0.9 = 1.15 seconds and is fully shown
// at 1.75.
float Page::revealOf (const Item& item) const
{
    return juce::jlimit (0.0f, 1.0f, (elapsed - 0.25f - 0.018f * item.order) / 0.6f);
}

// Callers pass unchecked offsets and rely on this clamp. Content of 900 on a page 600 high scrolls
// by at most 330; content that fits cannot scroll at all.
void Page::scrollTo (float y)
{
    const float most = std::max (0.0f, contentHeight - ((float) getHeight() - 30));
    scrollY = juce::jlimit (0.0f, most, y);
    repaint();
}

void Page::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xFF161615), 0, juce::Colour (0xFF0C0C0B), h));
    g.fillAll();

    // The light drifts across the page over about a minute and a half.
    const float s = 0.5f + 0.42f * std::sin (0.07f * elapsed);
    const juce::Colour light (0xFFFFF4DC);
    // A radial glow centred at s, a fraction of the width that swings between 0.08 and 0.92,
    // fading out at 0.55 of the width from its centre.
    g.setGradientFill (juce::ColourGradient (light.withAlpha ((juce::uint8) 0x12), s * w, 0.35f * h,
                                             light.withAlpha ((juce::uint8) 0), s * w + 0.55f * w, 0.35f * h, true));
    g.fillAll();

    // A dark line with a faint light one beside it reads as a groove. Rounding keeps each line on
    // a single pixel column.
    for (const float x : { std::round (w / 4), std::round (w / 2), std::round (3 * w / 4) })
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        g.fillRect (x, 0.0f, 1.0f, h);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x06));
        g.fillRect (x + 1, 0.0f, 1.0f, h);
    }

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        const float top = item.y - scrollY;
        const float t = revealOf (item);
        // Skips items outside the view and those whose fade has not begun.
        if (top > h || top + item.height < 0 || t <= 0)
            continue;

        if (item.style == Style::title)
        {
            paintTitle (g, item, t);
            continue;
        }

        const juce::Colour base = item.style == Style::heading ? juce::Colour (0xFF56544E)
                                  : item.style == Style::intro ? juce::Colour (0xFF8A877E)
                                                               : juce::Colour (0xFFDCD8CC);
        // Items keep their content position; the scroll offset is applied only here and, in the
        // same way, in mouseMove, so that hovering matches what is drawn.
        const auto box = item.box().translated (0, -scrollY);
        // 1 right under the light, 0 from half a page width away. On a page 1000 wide with the
        // light at 500, an item centred at 750 gets 0.5 and a brightness factor of 0.96.
        const float glow = 1 - std::min (1.0f, std::abs (box.getCentreX() - s * w) / (0.5f * w));
        const bool hovered = (int) i == hoverIndex;
        const auto colour = base.withMultipliedBrightness (hovered ? 1.25f : std::min (1.0f, 0.86f + 0.2f * glow));
        const auto area = box.toNearestInt();

        g.setFont (item.font);
        // A dark copy one pixel above and a faint light copy one pixel below make the letters look
        // cut into the page. The coloured face has to come last, over both.
        g.setColour (juce::Colours::black.withAlpha (0.75f * t));
        g.drawFittedText (item.text, area.translated (0, -1), juce::Justification::centred, 3, 0.9f);
        g.setColour (juce::Colours::white.withAlpha (0.05f * t));
        g.drawFittedText (item.text, area.translated (0, 1), juce::Justification::centred, 3, 0.9f);
        g.setColour (colour.withAlpha (t));
        g.drawFittedText (item.text, area, juce::Justification::centred, 3, 0.9f);

        if (item.style == Style::heading)
        {
            const float textWidth = item.font.getStringWidthFloat (item.text);
            const float middle = box.getCentreY();
            g.setColour (juce::Colour (0xFF56544E).withAlpha (0.6f * t));
            g.fillRect (box.getCentreX() - textWidth / 2 - 18 - 56, middle, 56.0f, 1.0f);
            g.fillRect (box.getCentreX() + textWidth / 2 + 18, middle, 56.0f, 1.0f);
        }
    }

    // The same test that gives scrollTo a range, so the hint to scroll shows only when there is
    // something to scroll.
    juce::String footer = contentHeight > h - 30 ? "SCROLL = MOVE   CLICK OR ESC = CLOSE" : "CLICK OR ESC = CLOSE";
    g.setFont (juce::Font (10.0f));
    // Fades in from 1.5 seconds and stops at an opacity of 0.8, reached at 2.3.
    g.setColour (juce::Colour (0xFF56544E).withAlpha (juce::jlimit (0.0f, 0.8f, elapsed - 1.5f)));
    g.drawText (footer, juce::Rectangle<float> (0, h - 24, w, 16), juce::Justification::centred, false);

    // The range check is needed because layOut replaces the items without touching hoverIndex,
    // which may then point past the end. A name without a note shows no strip.
    if (hoverIndex >= 0 && hoverIndex < (int) items.size() && items[(size_t) hoverIndex].note.isNotEmpty())
    {
        g.setColour (juce::Colour (0xE0121110));
        g.fillRect (0.0f, h - 62, w, 34.0f);
        g.setFont (engraved (13, 0));
        g.setColour (juce::Colour (0xFF8A877E));
        g.drawFittedText (items[(size_t) hoverIndex].note,
                          juce::Rectangle<int> (24, (int) h - 60, std::max (0, (int) w - 48), 30),
                          juce::Justification::centred, 2, 0.9f);
    }
}

void Page::paintTitle (juce::Graphics& g, const Item& item, float t) const
{
    const auto alpha = (juce::uint8) juce::roundToInt (255 * t);
    const auto main = juce::Colour (0xFFDCD8CC).withAlpha (alpha);
    const auto lit = juce::Colour (0xFF3FD8F0).withAlpha (alpha);
    const auto hand = juce::Colour (0xFF8A877E).withAlpha (alpha);

    const auto word = titleWord (productName);
    const bool vornAlone = word == "VORN";
    const auto box = item.box().translated (0, -scrollY);

    // The lockup is measured in units, with 144 added to the word for the symbol and spacing. u is
    // the largest scale that fits both box sides; a box 76 high allows at most 76 / 110, about
    // 0.69.
    const float lockupWidth = vorn::mark::wordUnits (word) + 144;
    const float u = std::min (box.getWidth() / lockupWidth, box.getHeight() / 110);
    const float x0 = box.getCentreX() - lockupWidth * u / 2;
    const float top = box.getCentreY() - 55 * u;
    const float yr = top + 64 * u;

    vorn::mark::symbol (g, { x0, yr - 61.488f * u, 112 * u, 112 * u }, { main, lit }, { hand }, false);

    const float wordLeft = x0 + 134 * u;
    std::set<int> litLetters;
    if (vornAlone)
        litLetters = { 3 };
    vorn::mark::word (g, word, wordLeft, yr - 5 * u, 48 * u, { main, lit }, { hand }, ! vornAlone, litLetters,
                      vornAlone);

    // The rule: four lead-in dashes fading in, the line to the word, a heavier line under it and the
    // lit segment under the marked letter.
    const float thin = std::max (1.0f, 1.792f * u);
    const float heavy = std::max (1.0f, 2.2f * u);
    const float n = 1.12f * u;
    const juce::Colour rule (0xFFDCD8CC);
    // Here a is on the 0 to 255 scale and already carries the title's fade, so the dashes appear
    // together with the rest.
    auto dash = [&] (float from, float to, float a, float stroke, juce::Colour colour)
    {
        g.setColour (colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (a))));
        g.drawLine (from, yr, to, yr, stroke);
    };
    // The dashes are 1, 1.5, 2.5 and 4 n long with gaps of 2 n, and the line to the word joins on
    // directly at 15 n.
    dash (x0, x0 + n, 0.3f * alpha, thin, rule);
    dash (x0 + 3 * n, x0 + 4.5f * n, 0.5f * alpha, thin, rule);
    dash (x0 + 6.5f * n, x0 + 9 * n, 0.75f * alpha, thin, rule);
    dash (x0 + 11 * n, x0 + 15 * n, alpha, thin, rule);
    g.setColour (main);
    g.drawLine (x0 + 15 * n, yr, wordLeft - 4 * u, yr, thin);
    g.drawLine (wordLeft, yr, x0 + (lockupWidth - 3) * u, yr, heavy);

    // Points into the storage of word, which must stay alive and unchanged during the loop.
    const auto letters = word.toUTF32();
    const int count = (int) word.length();
    // The N of a lone "VORN", otherwise the last letter of the word.
    const int marked = vornAlone ? 3 : count - 1;
    float pen = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto glyph = vorn::mark::glyph ((wchar_t) baseLetter (letters[i]));
        // By now pen holds the advances of the letters before this one, which gives its left edge.
        // The lit segment covers the heavy line, so it has to be drawn after it.
        if (i == marked)
        {
            g.setColour (lit);
            g.drawLine (wordLeft + pen * u, yr, wordLeft + (pen + glyph.inkWidth) * u, yr, heavy);
            break;
        }
        pen += glyph.advance;
    }

    const juce::String maker ("PELLWICK");
    const float c = 7.2727275f * u;
    // Lines up the right end of the maker's name with that of the word. Word units refer to a
    // letter size of 48, hence the division when measuring at size c.
    const float makerLeft = wordLeft + vorn::mark::wordUnits (word) * u - vorn::mark::wordUnits (maker) * c / 48;
    vorn::mark::word (g, maker, makerLeft, yr + 16 * u + c + c / 12, c, { main, lit }, { hand }, false, {}, false);
}

void Page::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    // Only names respond to the pointer. The repaint waits for an actual change, as moves arrive
    // far more often than the hovered name changes.
    int found = -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].style == Style::name && items[i].box().translated (0, -scrollY).contains (p))
            found = (int) i;
    if (found != hoverIndex)
    {
        hoverIndex = found;
        repaint();
    }
}

void Page::mouseExit (const juce::MouseEvent&)
{
    if (hoverIndex != -1)
    {
        hoverIndex = -1;
        repaint();
    }
}

// A release of any mouse button closes the page, also over a name.
void Page::mouseUp (const juce::MouseEvent&)
{
    close();
}

void Page::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A positive deltaY moves towards the top: 0.25 scrolls by 40 pixels.
    scrollTo (scrollY - 160 * wheel.deltaY);
}

bool Page::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets the key travel on to other components.
    if (! sarvel::ui::isPlainKey (key))
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey || code == juce::KeyPress::spaceKey)
    {
        close();
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        // The ends need no test here, since scrollTo clamps the result.
        scrollTo (scrollY + (code == juce::KeyPress::upKey ? -120.0f : 120.0f));
        return true;
    }
    if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey)
    {
        scrollTo (scrollY + (code == juce::KeyPress::pageUpKey ? -500.0f : 500.0f));
        return true;
    }
    return false;
}

void Page::timerCallback()
{
    // Time is counted in timer intervals, not read from a clock, so delayed ticks slow the
    // animation instead of making it jump. The last item of the shipped table has order 88 and is
    // fully shown at about 2.43 seconds, before the rate drops.
    const int interval = getTimerInterval();
    elapsed += (float) interval / 1000.0f;
    // The first seconds of fading in run at about 30 frames a second, the slow breathing after at 15.
    if (elapsed > 3 && interval <= 59)
        startTimer (66);
    repaint();
}

void Page::close()
{
    // Stopped before the handler runs, so one that merely hides the page leaves no ticks going
    // behind it.
    stopTimer();
    if (onClose)
        onClose();
}

} // namespace vorn::thanks
