/*
 * Draws the set's ratio marks, the root, the sub and the lit lines on one logarithmic frequency
 * axis. At each paint the current parameter values and engine meters are loaded, and every
 * frequency goes through xOf, so the grid, marks and bars share one scale. ratioMarks works out
 * places and labels without drawing, and paint then lays the grid, marks, root, sub and lines over
 * each other in that order. The vertical layout hangs on the baseline yb, and bars or rules that
 * would start at or below it are left out.
 */
#include "ui/kit/Lattice.h"

#include "processor/VornSarvelProcessor.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include <cmath>

namespace vorn::sarvel::ui
{

namespace
{

// log2 (16) is 4, so the span is about 14.288 - 4 = 10.288 octaves; xOf subtracts the same 4.
const double axisSpan = std::log2 (20000.0) - 4.0; // 16 Hz .. 20 kHz in octaves

// Each label is 13 px high, so the rows fill 60..73 and 73..86 and end above the mark lines, which
// start at 90.
constexpr float labelRows[2] = { 73.0f, 60.0f }; // odd places, even places

} // namespace

// The processor is held by reference and read in every paint, so it must outlive the view.
Lattice::Lattice (VornSarvelProcessor& p) : processor (p) {}

Lattice::~Lattice() = default;

// Frequencies outside the axis land on its ends, and NaN or infinity counts as 16 Hz. With width
// 648 the axis is 600 px long: 512 Hz is 5 octaves up, 5 * 600 / 10.288 + 24, about x 315.6. Below
// a width of 48 every frequency falls on x 24.
float Lattice::xOf (double hz, int width) noexcept
{
    const double pw = juce::jmax (width - 48, 0);
    const double f = juce::jlimit (16.0, 20000.0, std::isfinite (hz) ? hz : 16.0);
    return (float) ((std::log2 (f) - 4.0) * pw / axisSpan + 24.0);
}

// A root that is zero, negative or not finite gives no marks, so callers can loop over count
// without a check of their own.
Lattice::Marks Lattice::ratioMarks (int ratioSet, float spread, float rootHz, int width) noexcept
{
    Marks result;
    if (! std::isfinite (rootHz) || rootHz <= 0.0f)
        return result;

    // The exponent runs from 0.5 to 1.5, and a spread of 0 leaves the ratios as they are. A ratio
    // of 4 over 100 Hz lands at 200 Hz for spread -1, 400 Hz for 0 and 800 Hz for 1.
    const double power = juce::jlimit (-1.0f, 1.0f, std::isfinite (spread) ? spread : 0.0f) * 0.5 + 1.0;
    // Far enough left that the first label of each row passes the 30 px test, since xOf never
    // returns less than 24.
    float lastLabel[2] = { -100.0f, -100.0f };
    for (int n = 1; n <= 16; ++n)
    {
        const double f = std::pow (getRatio (ratioSet, n), power) * rootHz;
        if (f > 20000.0)
            break;
        // At most 16 places are tried, so count cannot run past the array.
        auto& mark = result.marks[(size_t) result.count++];
        const int row = (n % 2 == 1) ? 0 : 1;
        mark.x = xOf (f, width);
        // The place is kept because paint needs it to fetch the label text from getRatioText.
        mark.place = n;
        mark.rowY = labelRows[row];
        mark.labelled = mark.x >= lastLabel[row] + 30.0f;
        if (mark.labelled)
            lastLabel[row] = mark.x;
    }
    return result;
}

juce::Colour Lattice::gridTextColour (const Palette& palette)
{
    // A step quieter than the other secondary texts, but never illegible.
    const auto c = palette.dim.withAlpha (1.0f).interpolatedWith (palette.panel, 0.35f);
    // The 3:1 floor is measured against the panel colour, the same one the mix moves toward.
    return vorn::legible::contrast (c, palette.panel) < 3.0f ? vorn::legible::reach (c, palette.panel, 3.0f) : c;
}

// The numbers are the ratio_set parameter's values, which also go to getRatio and getRatioText, so
// a change in their order must be made in all three.
juce::String Lattice::describe (int ratioSet)
{
    switch (ratioSet)
    {
        case 0:
            return "HARMONIC: 1, 2, 3, 4 ... the tones fuse into one, calm and organ-like.";
        case 1:
            return "UNDERTONE: 1, 1/2, 1/3, 1/4 ... the mirror of HARMONIC: dark, falling, ritual.";
        case 2:
            return "JUST: the pure intervals (9/8, 5/4, 3/2 ...). Two tones that never beat.";
        case 3:
            return "SEPTIMAL: intervals built on 7 (7/6, 7/5, 7/4): blue, uneasy, beautiful.";
        case 4:
            return "TRITAVE: the 3:1 scale in 13 steps, no octave anywhere. Strange but consonant.";
        case 5:
            return "BELL: a tuned bell's partials (hum, prime, tierce, quint, nominal ...).";
        case 6:
            return "BOWL: a singing bowl's wide modes (1, 2.71, 5.15 ...).";
        case 7:
            return "BAR: a free metal bar's modes (1, 2.756, 5.404 ...), a vibraphone before it is tuned.";
        case 8:
            return "MEMBRANE: a struck skin's modes (1, 1.594, 2.136 ...), dense and dark.";
        case 9:
            return "PRIME: 2, 3, 5, 7, 11, 13 over 2. Sparse and glassy: it never fuses.";
        case 10:
            return "GOLDEN: steps of the golden ratio. Endlessly inharmonic, never repeats.";
        default:
            return {};
    }
}

void Lattice::paint (juce::Graphics& g)
{
    const auto& palette = getPalette (currentSkin());
    const int w = getWidth(), h = getHeight();
    const auto value = [this] (int index) { return processor.raw[(size_t) index]->load(); };
    const auto& meters = processor.engine.meters;
    const int ratioSet = readInt (value (P::ratio_set));
    // The secondary texts are held to a contrast of 5 against the panel, higher than the 3 asked
    // of the grid labels.
    const auto quiet = vorn::legible::reach (palette.dim, palette.panel, 5.0f);

    // The leading number is split off by the noche panel and drawn as a badge; the other skins
    // would print it as part of the title.
    LookAndFeel::drawPanel (g, { 0.0f, 0.0f, (float) w, (float) h }, 10.0f,
                            palette.noche ? "04 THE FIELD" : "THE FIELD");

    g.setColour (quiet);
    g.setFont (LookAndFeel::font (12.5f));
    g.drawFittedText (describe (ratioSet), { 24, 34, juce::jmax (w - 48, 0), 18 }, juce::Justification::centredLeft, 1,
                      0.8f);

    // The plot starts at y 60 and leaves 34 px under the baseline for the frequency labels. A
    // height of 300 gives ph 206 and yb 266; at 94 or less ph is 0 and the baseline stays at 60.
    const float ph = (float) juce::jmax (h - 94, 0);
    const float yb = 60.0f + ph;
    const auto x = [w] (double hz) { return xOf (hz, w); };
    g.setFont (LookAndFeel::font (10.5f));

    // The frequency grid.
    const auto gridText = gridTextColour (palette);
    const double grid[] = { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 };
    for (double f : grid)
    {
        const float gx = x (f);
        if (ph > 0.0f)
        {
            g.setColour (palette.line);
            // Cutting x to a whole number keeps the one-pixel line sharp instead of spread over
            // two columns.
            g.fillRect ((float) (int) gx, 60.0f, 1.0f, ph);
        }
        g.setColour (gridText);
        g.drawText (f >= 1000.0 ? juce::String ((int) (f / 1000.0)) + "k" : juce::String ((int) f),
                    juce::Rectangle<float> (gx - 20.0f, (float) (int) yb + 4.0f, 40.0f, 12.0f),
                    juce::Justification::centred, false);
    }

    // The set's places over the ROOT.
    const float rootHz = meters.rootHz.load();
    // The root is loaded once and used for both the marks and the root line, so the two cannot
    // disagree within a paint.
    const auto marks = ratioMarks (ratioSet, value (P::spread), rootHz, w);
    for (int i = 0; i < marks.count; ++i)
    {
        const auto& mark = marks.marks[(size_t) i];
        if (yb > 90.0f)
        {
            g.setColour (palette.accent.withAlpha ((juce::uint8) 0x2E));
            g.fillRect ((float) (int) mark.x, 90.0f, 1.0f, yb - 90.0f);
        }
        if (mark.labelled)
        {
            g.setColour (quiet);
            g.drawText (getRatioText (ratioSet, mark.place),
                        juce::Rectangle<float> ((float) (int) mark.x - 22.0f, mark.rowY, 44.0f, 13.0f),
                        juce::Justification::centred, false);
        }
    }

    if (yb > 78.0f)
    {
        g.setColour (palette.text.withAlpha ((juce::uint8) 0x80));
        g.fillRect ((float) (int) x (rootHz), 78.0f, 1.0f, yb - 78.0f);
    }

    if (readBool (value (P::sub_on)))
    {
        const float sx = x (meters.subHz.load());
        g.setColour (palette.dim);
        // The SUB bar takes the lowest quarter of the plot: with ph 206 it is 51.5 px high, its
        // label starting 14 px above it.
        g.fillRect (sx - 1.5f, yb - ph / 4.0f, 3.0f, ph / 4.0f);
        g.drawText (
            "SUB",
            juce::Rectangle<float> ((float) (int) sx - 20.0f, (float) (int) (yb - ph / 4.0f - 14.0f), 40.0f, 12.0f),
            juce::Justification::centred, false);
    }

    // The lit lines, each lower than the one before.
    for (int line = 0; line < numLines; ++line)
    {
        if (! readBool (value (lineIndex (line, LineParam::on))))
            continue;
        const auto& meter = meters.lines[line];
        // Tops step down 14 px a line from 94, so lines sounding at the same frequency keep their
        // letters apart.
        const float yt = 94.0f + 14.0f * (float) line;
        const float envelope = meter.envelope.load();
        // A silent line still shows at 0.3, and an envelope of 0.7 or more is fully opaque. A
        // value that is not finite is drawn at full strength.
        const float alpha = juce::jlimit (0.0f, 1.0f, std::isfinite (envelope) ? envelope + 0.3f : 1.0f);
        const float hz = meter.hz.load();
        const float beatHz = meter.beatHz.load();
        const float lx = x (hz);

        // A line whose top lies below the baseline has no bar, but its letter still says where it sounds.
        if (yt < yb)
        {
            g.setColour (palette.accent.withAlpha (alpha));
            g.fillRect (lx - 1.5f, yt, 3.0f, yb - yt);
        }
        if (beatHz > 0.0f && yb - yt > 10.0f)
        {
            g.setColour (palette.accent.withAlpha (alpha / 2.0f));
            // The thin line marks hz + beatHz. The 3 px shift keeps it clear of the main bar,
            // which reaches 1.5 px right of lx, even when the beat is too small to move x.
            g.fillRect ((float) ((int) x (hz + beatHz) + 3), yt + 10.0f, 1.0f, yb - yt - 10.0f);
        }
        g.setColour (palette.text);
        g.setFont (LookAndFeel::heading (10.0f));
        g.drawText (juce::String::charToString ((juce::juce_wchar) ('A' + line)),
                    juce::Rectangle<float> ((float) (int) lx + 4.0f, (float) (int) yt - 2.0f, 30.0f, 12.0f),
                    juce::Justification::centredLeft, true);
    }
}

} // namespace vorn::sarvel::ui
