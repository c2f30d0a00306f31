/*
 * Turns live parameters, engine meters and pointer state into the text and small marks laid over
 * the pool's picture. paintHud draws the full overlay in a fixed order, ending with the tip, and
 * takes its strings from hudReadout, timeCode and tipLine. The hour table feeds both hourColour
 * and hourLabel, so a sky's colours and its caption follow the same brightness. Meters are read
 * with relaxed atomics, because the drawing needs no ordering between them.
 */
#include "ui/kit/LookAndFeel.h"
#include "ui/pool/Pool.h"

#include <cmath>

namespace vorn::sarvel::ui
{

// The stops rise from 0 to 1 in even steps of 0.25. hourColour needs the rising order and
// hourLabel finds its row as 4 x b, so adding or moving a stop means changing that factor too.
const std::array<Hour, 5> hours{ { { 0.0f, 0xFF070A14, 0xFF131A2E, "NIGHT" },
                                   { 0.25f, 0xFF141029, 0xFF3D2A5C, "DUSK" },
                                   { 0.5f, 0xFF2A2350, 0xFFC8657E, "DAWN" },
                                   { 0.75f, 0xFF3D6A9A, 0xFFF2B45E, "MORNING" },
                                   { 1.0f, 0xFF6FA8D6, 0xFFFFF0C8, "NOON" } } };

// Blends the two stops around b. For b = 0.6 the first stop at or above it is MORNING at 0.75, so
// the result lies (0.6 - 0.5) / 0.25 = 0.4 of the way from DAWN to MORNING. Above 1, or for NaN,
// no stop matches and the NOON colour is returned.
juce::Colour hourColour (float b, bool top)
{
    const auto colour = [top] (const Hour& hour) { return juce::Colour (top ? hour.top : hour.bottom); };
    // Starts at 1 so that hours[i - 1] exists.
    for (size_t i = 1; i < hours.size(); ++i)
        if (b <= hours[i].position)
        {
            const auto& from = hours[i - 1];
            const auto& to = hours[i];
            return colour (from).interpolatedWith (colour (to), (b - from.position) / (to.position - from.position));
        }
    return colour (hours.back());
}

const juce::StringArray& ratioSetNames()
{
    return getParamSpec (ratio_set).choices;
}

namespace
{

// The root below 100 Hz with one decimal, from there in whole hertz.
juce::String rootHzText (float hz)
{
    if (! std::isfinite (hz))
        hz = 0.0f;
    // The form is chosen before rounding, so 99.96 reads "100.0" while 100.2 reads "100".
    return hz < 100.0f ? juce::String (hz, 1) : juce::String (juce::roundToInt (hz));
}

juce::String ratioSetName (float value)
{
    // Out of the list's range, StringArray gives an empty name.
    return ratioSetNames()[readInt (value)];
}

} // namespace

juce::String Pool::hudReadout() const
{
    return ratioSetName (live (ratio_set)) + "   ROOT " +
           rootHzText (processor.engine.meters.rootHz.load (std::memory_order_relaxed)) + " Hz";
}

// Counts whole frames at 25 per second, then splits them: 3661.5 s is 91537 frames, shown as
// 01:01:01:12. Hours wrap to 00 after 23, and a negative time shows as zero.
juce::String Pool::timeCode (double seconds, bool still)
{
    const auto frames = (juce::int64) (25.0 * seconds);
    const auto n = frames > 0 ? frames : (juce::int64) 0;
    return juce::String (still ? "|| " : "> ") + juce::String::formatted ("%02d:%02d:%02d:%02d", (int) (n / 90000 % 24),
                                                                          (int) (n / 1500 % 60), (int) (n / 25 % 60),
                                                                          (int) (n % 25));
}

// Names the stop nearest to b: 0.6 gives 2.4, rounded to row 2, so "DAWN   60% BRIGHT". Only the
// row is clamped, not the percentage.
juce::String Pool::hourLabel (float b)
{
    const int hour = juce::jlimit (0, (int) hours.size() - 1, juce::roundToInt (4.0f * b));
    return juce::String (hours[(size_t) hour].name) + "   " + juce::String (juce::roundToInt (100.0f * b)) + "% BRIGHT";
}

// The first source that has something to say wins: in ESPEJO the touch readout, then the hovered
// item's tip; then the values being stirred; then the mouse hint. The flag asks paintHud for the
// emphasised style.
Pool::Tip Pool::tipLine() const
{
    // The parameter a STIR setting moves, with its value: "SPREAD  0.42".
    const auto stirValue = [this] (int setting)
    {
        const auto* p = stirTarget (setting);
        return p->getName (24).toUpperCase() + "  " + p->getCurrentValueAsText();
    };

    if (view == View::ESPEJO && ! onParaiso() && ! stirring)
    {
        if (touch.readout.isNotEmpty())
            return { touch.readout, true };
        if (touch.hover != nullptr && touch.hover->tip.isNotEmpty())
            return { touch.hover->tip, false };
    }
    if (stirring)
        return { stirValue (stir_x) + "   " + stirValue (stir_y), true };
    // The middle dot is two UTF-8 bytes, so the literal must pass through CharPointer_UTF8 rather
    // than a plain char pointer.
    if (hovering)
        return { juce::String (juce::CharPointer_UTF8 ("CLICK: STRIKE  \xc2\xb7  DRAG: STIR ")) +
                     getParamSpec (stir_x).choices[readInt (live (stir_x))] + " / " +
                     getParamSpec (stir_y).choices[readInt (live (stir_y))],
                 false };
    return {};
}

// Draws three 42-pixel cells ending 12 pixels from the right edge. A cell's index is compared with
// the value of view, so names must keep the order of the View enum.
void Pool::paintChooser (juce::Graphics& g, juce::Colour colour)
{
    if (onParaiso())
        return;

    static constexpr const char* names[] = { "WATER", "ESPEJO", "SOL" };
    const float W = (float) getWidth();
    g.setFont (LookAndFeel::data (9.0f));
    for (int cell = 0; cell < 3; ++cell)
    {
        const float x0 = W - 138.0f + 42.0f * (float) cell;
        const bool current = (int) view == cell;
        g.setColour (juce::Colour (0x59000000));
        g.fillRect (x0 + 1.0f, 8.0f, 40.0f, 15.0f);
        g.setColour (current ? colour : colour.withAlpha ((juce::uint8) 0x73));
        g.drawText (names[cell], juce::Rectangle<float> (x0, 8.0f, 42.0f, 15.0f), juce::Justification::centred, true);
        if (current)
        {
            g.setColour (colour);
            g.fillRect (x0 + 8.0f, 22.0f, 26.0f, 1.0f);
        }
    }
}

// Only the size of area is used; positions count from the origin of g. The method returns early
// when there is no tip, so new marks belong before that step.
void Pool::paintHud (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour ink, juce::Colour plate)
{
    const auto& palette = getPalette (currentSkin());
    const auto& m = processor.engine.meters;
    // Read once, so the STILL label and the time code's prefix agree within one paint.
    const bool still = m.still.load (std::memory_order_relaxed);
    const float W = area.getWidth(), H = area.getHeight();

    // Corner marks: each corner point 6 pixels in from both edges.
    g.setColour (ink.withAlpha ((juce::uint8) 0x8C));
    for (const auto& bar : { juce::Rectangle<float> (6.0f, 5.5f, 10.0f, 1.0f),
                             { 5.5f, 6.0f, 1.0f, 10.0f },
                             { W - 16.0f, 5.5f, 10.0f, 1.0f },
                             { W - 6.5f, 6.0f, 1.0f, 10.0f },
                             { 6.0f, H - 6.5f, 10.0f, 1.0f },
                             { 5.5f, H - 16.0f, 1.0f, 10.0f },
                             { W - 16.0f, H - 6.5f, 10.0f, 1.0f },
                             { W - 6.5f, H - 16.0f, 1.0f, 10.0f } })
        g.fillRect (bar);

    g.setFont (LookAndFeel::data (10.0f));
    g.setColour (ink.withAlpha ((juce::uint8) 0xBF));
    g.drawText (hudReadout(),
                juce::Rectangle<float> (14.0f, 9.0f, std::max (W - 28.0f, 0.0f), std::max (H - 18.0f, 0.0f)),
                juce::Justification::topLeft, true);

    if (still)
    {
        g.setFont (LookAndFeel::heading (13.0f));
        g.setColour (palette.accent);
        g.drawText ("STILL  HELD",
                    juce::Rectangle<float> (14.0f, 29.0f, std::max (W - 28.0f, 0.0f), std::max (H - 38.0f, 0.0f)),
                    juce::Justification::topRight, true);
    }

    paintChooser (g, ink);

    // The lines box: a bar per line, a 2-pixel stub when silent, 22 pixels more when full.
    g.setColour (plate.withAlpha ((juce::uint8) 0xBF));
    g.fillRect (W - 68.0f, H - 50.0f, 60.0f, 42.0f);
    for (int i = 0; i < numLines; ++i)
    {
        float v = 0.0f;
        if (readBool (live (lineIndex (i, LineParam::on))))
        {
            v = juce::jlimit (0.0f, 1.0f,
                              std::max (0.6f * m.lines[i].envelope.load (std::memory_order_relaxed), lineLevels[i]));
            const auto c = lineColour (palette, i);
            g.setColour (ink.interpolatedWith (juce::Colour::fromFloatRGBA (c.r, c.g, c.b, 1.0f), 0.6f * v)
                             .withAlpha (juce::jlimit (0.0f, 1.0f, 0.25f + 0.6f * v)));
        }
        else
            g.setColour (ink.withAlpha ((juce::uint8) 0x1F));
        // The foot of a bar stays at H - 10 and only its top moves: v = 0.5 gives a height of 13
        // from H - 23.
        g.fillRect (W - 64.0f + 9.0f * (float) i, H - 12.0f - 22.0f * v, 4.0f, 2.0f + 22.0f * v);
    }

    g.setFont (LookAndFeel::data (8.0f));
    g.setColour (ink.withAlpha ((juce::uint8) 0x8C));
    g.drawText ("LINES",
                juce::Rectangle<float> ((float) (int) (W - 64.0f), (float) ((int) (H - 10.0f) - 38), 60.0f, 10.0f),
                juce::Justification::centredLeft, true);

    g.setColour (plate.withAlpha ((juce::uint8) 0xBF));
    g.fillRect (10.0f, H - 23.0f, 104.0f, 13.0f);
    g.setFont (LookAndFeel::data (10.0f));
    g.setColour (ink.withAlpha ((juce::uint8) 0x8C));
    g.drawText (timeCode (hudTime, still), juce::Rectangle<float> (12.0f, (float) (int) (H - 22.0f), 160.0f, 12.0f),
                juce::Justification::centredLeft, true);

    const auto tip = tipLine();
    if (tip.text.isEmpty())
        return;
    g.setFont (tip.emphasised ? LookAndFeel::heading (12.0f) : LookAndFeel::data (9.0f));
    g.setColour (plate.withAlpha ((juce::uint8) 0xBF));
    // Ends at W - 76, 8 pixels short of the lines box; the max keeps the width from going negative
    // in a pool narrower than 198.
    g.fillRect (122.0f, H - 24.0f, std::max (W - 198.0f, 0.0f), 15.0f);
    g.setColour (tip.emphasised ? ink : ink.withAlpha ((juce::uint8) 0x8C));
    g.drawFittedText (tip.text,
                      juce::Rectangle<int> (126, juce::roundToInt (H - 24.0f), std::max ((int) (W - 206.0f), 0), 15),
                      juce::Justification::centredLeft, 1, 0.8f);
}

} // namespace vorn::sarvel::ui
