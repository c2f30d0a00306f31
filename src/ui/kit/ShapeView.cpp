/*
 * Draws one line's envelope as a stroked, lightly filled curve, with a dot for the live level and
 * a caption for the play mode. Each paint reads the parameters and the meter afresh and keeps
 * nothing between calls, so the picture is as current as the last repaint.
 */
#include "ui/kit/ShapeView.h"

#include "processor/VornSarvelProcessor.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include <cmath>

namespace vorn::sarvel::ui
{

// Clamped once here because paint indexes both the parameters and the meters with it.
ShapeView::ShapeView (VornSarvelProcessor& p, int lineIndex)
    : processor (p), line (juce::jlimit (0, numLines - 1, lineIndex))
{
}

ShapeView::~ShapeView() = default;

void ShapeView::paint (juce::Graphics& g)
{
    const auto& palette = getPalette (currentSkin());
    const auto value = [this] (int offset) { return processor.raw[(size_t) lineIndex (line, offset)]->load(); };

    const juce::Rectangle<float> box (2.0f, 6.0f, (float) juce::jmax (getWidth() - 4, 0),
                                      (float) juce::jmax (getHeight() - 12, 0));
    LookAndFeel::drawField (g, box, false);
    // Leaves 8 pixels of padding inside the field: the curve spans x from 10 to pw + 10 and y from
    // 14 down to y0.
    const float pw = juce::jmax (box.getWidth() - 16.0f, 0.0f);
    const float ph = juce::jmax (box.getHeight() - 16.0f, 0.0f);
    const float y0 = 14.0f + ph;

    // Seconds seen through ln (1 + 8 t), so a 20 s attack and a 5 ms decay both stay readable; the sustain
    // holds for a fixed ln 4.2.
    const float a = std::log (1.0f + 8.0f * value (LineParam::attack));
    const float d = std::log (1.0f + 8.0f * value (LineParam::decay));
    const float r = std::log (1.0f + 8.0f * value (LineParam::release));
    const float hold = std::log (4.2f);
    // Cannot be 0 with times of 0 or more, since hold alone is about 1.44; x divides by it.
    const float total = a + d + hold + r;
    const auto x = [pw, total] (float t) { return t * pw / total + 10.0f; };
    const float s = value (LineParam::sustain);

    juce::Path shape;
    shape.startNewSubPath (10.0f, y0);
    shape.lineTo (x (a), y0 - ph);
    // The control point sits a fifth of the way up from sustain to peak, which bends the decay: a
    // sustain of 0.5 puts it at 0.6.
    shape.quadraticTo (x (a + 0.25f * d), y0 - ((1.0f - s) * 0.2f + s) * ph, x (a + d), y0 - s * ph);
    shape.lineTo (x (a + d + hold), y0 - s * ph);
    shape.quadraticTo (x (a + d + hold + 0.2f * r), y0 - 0.2f * s * ph, pw + 10.0f, y0);

    // Only the copy is closed along the baseline, so the stroke leaves the baseline undrawn.
    auto filled = shape;
    filled.lineTo (10.0f, y0);
    filled.closeSubPath();
    g.setColour (palette.accent.withAlpha ((juce::uint8) 0x1F));
    g.fillPath (filled);
    g.setColour (palette.accent);
    g.strokePath (shape, juce::PathStrokeType (1.6f));

    // The dot stands in the right-hand padding, beyond the curve's end, with its centre at the
    // level's height.
    const float e = juce::jlimit (0.0f, 1.0f, processor.engine.meters.lines[line].envelope.load());
    g.setColour (palette.text);
    g.fillEllipse (pw + 10.0f, y0 - e * ph - 3.0f, 6.0f, 6.0f);

    g.setColour (vorn::legible::reach (palette.dim, palette.panel, 5.0f));
    g.setFont (LookAndFeel::font (10.5f));
    g.drawText (readInt (value (LineParam::play)) == playDrone ? "DRONE: HELD" : "STRUCK",
                juce::Rectangle<float> (10.0f, 14.0f, std::round (pw), juce::jmin (std::round (ph), 12.0f)),
                juce::Justification::topRight, true);
}

} // namespace vorn::sarvel::ui
