/*
 * Draws words and an emblem from stroked paths instead of a font. Each letter is a string of path
 * commands on a grid where capitals run from y 6 down to the baseline at y 54. word splits its
 * text into code points, maps each to a plain capital, has glyph parse that letter's strokes, then
 * scales and strokes them with any accent from markOf on top. wordUnits walks the text in the same
 * way to give the width, so measuring and drawing agree. symbol stands apart, with a grid of its
 * own 100 units across.
 */
#include "ui/kit/Mark.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vorn::mark
{
namespace
{

// The strokes of the letters, in path notation on the letter grid: m moves, l draws a line, c a cubic
// through two control points to an end point, z closes the figure.
constexpr const char* strokesO = "m 20,6 l 42,6 c 51,6 56,11 56,20 l 56,40 c 56,49 51,54 42,54 l 20,54 "
                                 "c 11,54 6,49 6,40 l 6,20 c 6,11 11,6 20,6 z";
// Shared by P and R: up the stem from the baseline, round the bowl and back to the stem at y 32.
// It is left open, unlike strokesO.
constexpr const char* strokesP = "m 6,54 l 6,6 l 42,6 c 51,6 56,11 56,19 c 56,27 51,32 42,32 l 6,32";

// One entry of the letter table, in grid units. The strings are literals, so nothing here is owned
// or freed.
struct Letter
{
    const char* strokes;
    const char* moreStrokes; // drawn after strokes (Q's tail, R's leg), or null
    // How far the pen moves to the next letter, spacing included.
    float advance;
    float inkWidth;
};

// Indexed by c - 'A' in glyph, so the entries must stay in alphabetical order with none left out.
const Letter letters[26] = {
    { "m 6,54 l 6,20 c 6,11 11,6 20,6 l 42,6 c 51,6 56,11 56,20 l 56,54 m 6,32 l 56,32", nullptr, 74, 61 }, // A
    { "m 6,54 l 6,6 l 40,6 c 48,6 52,10 52,18 c 52,26 48,30 40,30 l 6,30 m 40,30 l 44,30 c 52,30 56,34 56,42 "
      "c 56,50 52,54 44,54 l 6,54",
      nullptr, 74, 61 },                                                                                     // B
    { "m 56,6 l 20,6 c 11,6 6,11 6,20 l 6,40 c 6,49 11,54 20,54 l 56,54", nullptr, 74, 61 },                 // C
    { "m 6,6 l 40,6 c 50,6 56,12 56,22 l 56,38 c 56,48 50,54 40,54 l 6,54 z", nullptr, 74, 61 },             // D
    { "m 56,6 l 6,6 l 6,54 l 56,54 m 6,30 l 48,30", nullptr, 74, 61 },                                       // E
    { "m 56,6 l 6,6 l 6,54 m 6,30 l 48,30", nullptr, 72, 61 },                                               // F
    { "m 56,6 l 20,6 c 11,6 6,11 6,20 l 6,40 c 6,49 11,54 20,54 l 56,54 l 56,32 l 34,32", nullptr, 74, 61 }, // G
    { "m 6,6 l 6,54 m 56,6 l 56,54 m 6,30 l 56,30", nullptr, 74, 61 },                                       // H
    { "m 6,6 l 6,54", nullptr, 24, 11 },                                                                     // I
    { "m 56,6 l 56,40 c 56,49 51,54 42,54 l 6,54", nullptr, 74, 61 },                                        // J
    { "m 6,6 l 6,54 m 6,30 l 24,30 l 52,6 m 24,30 l 54,54", nullptr, 72, 61 },                               // K
    { "m 6,6 l 6,54 l 56,54", nullptr, 74, 61 },                                                             // L
    { "m 6,54 l 6,6 l 18,6 l 31,38 l 44,6 l 56,6 l 56,54", nullptr, 74, 61 },                                // M
    { "m 6,54 l 6,6 l 20,6 l 42,54 l 56,54 l 56,6", nullptr, 74, 61 },                                       // N
    { strokesO, nullptr, 74, 61 },                                                                           // O
    { strokesP, nullptr, 74, 61 },                                                                           // P
    { strokesO, "m 38,40 l 58,60", 74, 63 },                                                                 // Q
    { strokesP, "m 36,32 l 56,54", 74, 61 },                                                                 // R
    { "m 56,6 l 18,6 c 10,6 6,10 6,18 c 6,26 10,30 18,30 l 44,30 c 52,30 56,34 56,42 c 56,50 52,54 44,54 "
      "l 4,54",
      nullptr, 74, 61 },                                                                       // S
    { "m 2,6 l 58,6 m 30,6 l 30,54", nullptr, 72, 63 },                                        // T
    { "m 6,6 l 6,40 c 6,49 11,54 20,54 l 42,54 c 51,54 56,49 56,40 l 56,6", nullptr, 74, 61 }, // U
    { "m 4,6 l 27,54 l 35,54 l 58,6", nullptr, 74, 61 },                                       // V
    { "m 2,6 l 14,54 l 20,54 l 31,20 l 42,54 l 48,54 l 60,6", nullptr, 76, 65 },               // W
    { "m 4,6 l 58,54 m 58,6 l 4,54", nullptr, 74, 61 },                                        // X
    { "m 4,6 l 31,30 l 58,6 m 31,30 l 31,54", nullptr, 74, 61 },                               // Y
    { "m 6,6 l 56,6 l 6,54 l 56,54", nullptr, 74, 61 },                                        // Z
};

// Accents share the letters' grid and its downward y, so negative values lie above the capitals,
// whose tops are at 6.
constexpr const char* acute = "m 26,-2 l 40,-12";
// For the I, whose stem is at x 6 and whose advance is 24: the ordinary acute, from x 26 to 40,
// would land over the next letter.
constexpr const char* narrowAcute = "m 2,-2 l 14,-12";
constexpr const char* tilde = "m 12,-5 c 20,-13 28,-1 36,-7 c 42,-11 46,-11 50,-6";
// Runs from below the baseline at y 59 to above the letter's top at y 1, so it sticks out of the O
// at both ends.
constexpr const char* slash = "m 5,59 l 57,1";

// Capitals only: an accented lower-case letter matches none of these and is drawn as a blank.
constexpr wchar_t aAcute = 0xC1, eAcute = 0xC9, iAcute = 0xCD, nTilde = 0xD1, oAcute = 0xD3, oSlash = 0xD8,
                  uAcute = 0xDA;

// Reads a stroke string into path, appending to what it holds.
void addStrokes (juce::Path& path, const char* text)
{
    const char* p = text;
    // Reads one "u,v" pair and moves p past it. strtof skips blanks before a number, but nothing
    // checks the text, so the comma has to follow the first number directly and every command
    // needs its full count of pairs.
    auto point = [&p]
    {
        char* end = nullptr;
        const float u = std::strtof (p, &end);
        p = end + 1; // past the comma
        const float v = std::strtof (p, &end);
        p = end;
        return juce::Point<float> (u, v);
    };

    while (*p != 0)
    {
        const char command = *p++;
        switch (command)
        {
            case 'm':
                path.startNewSubPath (point());
                break;
            case 'l':
                path.lineTo (point());
                break;
            case 'c':
            {
                // The control points are read in statements of their own because C++ does not fix
                // the order in which arguments are evaluated, and each call to point moves p on.
                const auto c1 = point();
                const auto c2 = point();
                path.cubicTo (c1, c2, point());
                break;
            }
            // Joins the end to the start with a proper corner, where an open figure would show two
            // separate stroke ends.
            case 'z':
                path.closeSubPath();
                break;
            default:
                break; // blanks between commands
        }
    }
}

juce::Path strokes (const char* text)
{
    juce::Path path;
    addStrokes (path, text);
    return path;
}

// The capital a code point is drawn as: accented capitals as their base letter, ASCII lower case as
// upper case; anything else unchanged (and so blank).
wchar_t letterOf (wchar_t c)
{
    switch (c)
    {
        case aAcute:
            return 'A';
        case eAcute:
            return 'E';
        case iAcute:
            return 'I';
        case nTilde:
            return 'N';
        case oAcute:
        // The O alone; its slash comes from markOf, which looks at the original character.
        case oSlash:
            return 'O';
        case uAcute:
            return 'U';
        default:
            break;
    }
    if (c >= 'a' && c <= 'z')
        return (wchar_t) (c - 'a' + 'A');
    return c;
}

// One entry for each code point, not each byte, so an accented capital counts once. Positions in
// this list are the ones litLetters refers to in word.
std::vector<wchar_t> codePoints (const juce::String& text)
{
    std::vector<wchar_t> points;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        points.push_back ((wchar_t) p.getAndAdvance());
    return points;
}

} // namespace

// Takes plain capitals only, so callers pass text through letterOf first. Other characters get a
// default Glyph, and its default advance decides how far a blank moves the pen.
Glyph glyph (wchar_t c)
{
    // Also guards the table: a character outside this range would index past its ends.
    if (c < 'A' || c > 'Z')
        return {};
    const auto& letter = letters[c - 'A'];
    Glyph g;
    addStrokes (g.path, letter.strokes);
    if (letter.moreStrokes != nullptr)
        addStrokes (g.path, letter.moreStrokes);
    g.advance = letter.advance;
    g.inkWidth = letter.inkWidth;
    return g;
}

// Has to be given the original character, since letterOf drops the accent. An empty path means
// there is no mark, and word tests for that.
juce::Path markOf (wchar_t c)
{
    switch (c)
    {
        case aAcute:
        case eAcute:
        case oAcute:
        case uAcute:
            return strokes (acute);
        case iAcute:
            return strokes (narrowAcute);
        case nTilde:
            return strokes (tilde);
        case oSlash:
            return strokes (slash);
        default:
            return {};
    }
}

// The width of a word in grid units, zero for empty text. Accents add nothing to it.
float wordUnits (const juce::String& text)
{
    const auto points = codePoints (text);
    float units = 0.0f;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto g = glyph (letterOf (points[i]));
        // For "TI" this gives 72 + 11 = 83, and for "IT" 24 + 63 = 87.
        units += i + 1 < points.size() ? g.advance : g.inkWidth;
    }
    return units;
}

// Draws text with its left edge at x, its baseline at y and capitals h high, and returns the width
// in pixels. litLetters holds positions counted from 0 over all characters, blanks included; it is
// passed by value, so adding to it below does not reach the caller.
float word (juce::Graphics& g, const juce::String& text, float x, float y, float h, Colours colours, Hand hand,
            bool markLast, std::set<int> litLetters, bool guides)
{
    const auto points = codePoints (text);
    const int count = (int) points.size();

    // Marks are drawn in the lit colour already, so the last letter is lit only when no character
    // in the word carries one.
    if (markLast && count > 0 &&
        std::all_of (points.begin(), points.end(), [] (wchar_t c) { return markOf (c).isEmpty(); }))
        litLetters.insert (count - 1);

    // Stays -1, which matches no position, when guides are off or the text has no E. Only the
    // first plain capital E counts, as the search looks at the original text and not at letterOf's
    // result.
    int guideLetter = -1;
    if (guides)
    {
        const auto e = std::find (points.begin(), points.end(), (wchar_t) 'E');
        if (e != points.end())
            guideLetter = (int) (e - points.begin());
    }

    // 48 is the height of a capital on the grid, from 6 to 54. For h = 24, s is 0.5.
    const float s = h / 48.0f; // pixels per letter unit
    // The widths carry s themselves because strokePath transforms the path before stroking it. The
    // lower limit keeps small words visible: at h = 6 the letter stroke would be 0.8 and is raised
    // to 1.
    const juce::PathStrokeType letterStroke (std::max (6.4f * s, 1.0f), juce::PathStrokeType::mitered,
                                             juce::PathStrokeType::square);
    const juce::PathStrokeType guideStroke (std::max (0.7f * s, 0.6f), juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::butt);
    const auto guideColour = hand.colour.withAlpha ((juce::uint8) 0xD9);

    float pen = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const auto c = points[(size_t) i];
        const auto letter = glyph (letterOf (c));
        // The order matters: move to the pen and put the baseline at zero, then scale, then place
        // at x, y. With s = 0.5, x = 10, y = 100 and pen = 74, the grid point 6,54 becomes 80,0,
        // then 40,0, then 50,100.
        const auto toPixels = juce::AffineTransform::translation (pen, -54.0f).scaled (s).translated (x, y);

        if (! letter.path.isEmpty())
        {
            g.setColour (litLetters.count (i) > 0 ? colours.lit : colours.normal);
            g.strokePath (letter.path, letterStroke, toPixels);
        }

        const auto mark = markOf (c);
        if (! mark.isEmpty())
        {
            // The slash crosses the letter itself, so it is drawn thinner than the accents that
            // stand above.
            const float width = c == oSlash ? 3.4f : 6.0f;
            g.setColour (colours.lit);
            g.strokePath (mark,
                          juce::PathStrokeType (std::max (width * s, 0.8f), juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded),
                          toPixels);
        }

        if (i == guideLetter)
        {
            // The E's stem carried 14 units below the baseline, its middle bar 10 units to the left.
            juce::Path guide;
            // These points repeat the E's stem end and the left end of its middle bar from the
            // letter table, so a change to that entry has to be made here too.
            guide.startNewSubPath (6.0f, 54.0f);
            guide.lineTo (6.0f, 68.0f);
            guide.startNewSubPath (-4.0f, 30.0f);
            guide.lineTo (6.0f, 30.0f);
            g.setColour (guideColour);
            g.strokePath (guide, guideStroke, toPixels);
        }

        pen += letter.advance;
    }

    // Not pen * s, because pen also includes the spacing after the last letter.
    return wordUnits (text) * s;
}

// Draws the emblem in the largest square that fits the middle of area: a rounded frame, then half
// circles and a half disc split by a vertical slot, then a line down that slot. Details drop out
// as it gets smaller. The two unnamed arguments have no effect.
void symbol (juce::Graphics& g, juce::Rectangle<float> area, Colours colours, Hand, bool)
{
    const float side = std::min (area.getWidth(), area.getHeight());
    const auto box = juce::Rectangle<float> (side, side).withCentre (area.getCentre());
    const float s = side / 100.0f; // pixels per emblem unit
    auto at = [&] (float u, float v) { return box.getPosition() + juce::Point<float> (u, v) * s; };
    // Slightly below the middle of the square; the half circles and the disc all have their flat
    // side at this height.
    const auto centre = at (50.0f, 53.0f);
    const juce::PathStrokeType::JointStyle mitred = juce::PathStrokeType::mitered;
    const juce::PathStrokeType::EndCapStyle butt = juce::PathStrokeType::butt;

    g.setColour (colours.normal);
    g.drawRoundedRectangle (juce::Rectangle<float> (at (15.0f, 14.0f), at (85.0f, 86.0f)), 20.0f * s,
                            std::max (5.0f * s, 1.0f));

    // The clip set up here must be undone before the middle line is drawn, so this pairs with
    // restoreState below.
    g.saveState();
    {
        // The slot runs from 48.8 to 51.2, 2.4 units wide, around the line at 50. The frame is
        // already drawn and stays whole.
        juce::Path open; // the box without the vertical slot the middle line runs through
        open.addRectangle (box.getX(), box.getY(), 48.8f * s, side);
        open.addRectangle (box.getX() + 51.2f * s, box.getY(), 48.8f * s, side);
        g.reduceClipRegion (open);

        // Angles count from the top, so minus to plus a quarter turn is the upper half.
        auto halfCircle = [&] (float radius)
        {
            juce::Path arc;
            arc.addCentredArc (centre.x, centre.y, radius * s, radius * s, 0.0f, -juce::MathConstants<float>::halfPi,
                               juce::MathConstants<float>::halfPi, true);
            return arc;
        };

        const juce::PathStrokeType fine (std::max (0.6f * s, 0.6f), mitred, butt);
        // Dashes appear from a side of 120 pixels up; below that the same half circle is drawn
        // solid.
        if (s >= 1.2f)
        {
            const float dashes[] = { 0.8f * s, 2.2f * s };
            juce::Path dashed;
            // The result is already the outline of the dashes at the stroke's width, which is why
            // it is filled and not stroked.
            fine.createDashedStroke (dashed, halfCircle (30.0f), dashes, 2);
            g.fillPath (dashed);
        }
        else
        {
            g.strokePath (halfCircle (30.0f), fine);
        }
        g.strokePath (halfCircle (23.0f), juce::PathStrokeType (std::max (3.4f * s, 0.6f), mitred, butt));
        // The innermost line is left out when the side is under 60 pixels, as is the middle line
        // further down.
        if (s >= 0.6f)
            g.strokePath (halfCircle (15.0f), fine);

        juce::Path disc;
        // A pie with no inner hole from a quarter turn left to a quarter turn right: the upper
        // half of a disc of radius 9.
        disc.addPieSegment (centre.x - 9.0f * s, centre.y - 9.0f * s, 18.0f * s, 18.0f * s,
                            -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, 0.0f);
        g.setColour (colours.lit);
        g.fillPath (disc);
    }
    // Lifts the slot's clip, which would otherwise hide the line that runs through it. The colour
    // goes back as well, so it is set again below.
    g.restoreState();

    if (s >= 0.6f)
    {
        // Takes 70 % of the colour's own alpha, so a see-through colour stays in proportion: 200
        // becomes 140.
        const auto alpha = (juce::uint8) std::min (255, juce::roundToInt (colours.normal.getAlpha() * 0.7f));
        g.setColour (colours.normal.withAlpha (alpha));
        const auto top = at (50.0f, 26.0f), bottom = at (50.0f, 76.0f);
        g.drawLine (top.x, top.y, bottom.x, bottom.y, std::max (0.6f * s, 0.6f));
    }
}

} // namespace vorn::mark
