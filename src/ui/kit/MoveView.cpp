/*
 * Draws a scrolling trace of a control value from a fixed-length ring buffer. push() overwrites
 * the oldest slot and advances the write position, and paint() reads the same array from that
 * position on, so the trace moves left by one sample per push. push() requests no repaint, and
 * neither method takes a lock.
 */
#include "ui/kit/MoveView.h"

#include "processor/VornSarvelProcessor.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include <cmath>

namespace vorn::sarvel::ui
{

MoveView::MoveView (VornSarvelProcessor& p, int whichMove) : processor (p), which (juce::jlimit (0, 1, whichMove)) {}

MoveView::~MoveView() = default;

void MoveView::push (float value) noexcept
{
    // A NaN or infinity becomes 0 here, because it would otherwise reach the coordinates of the
    // path.
    history[(size_t) position] = std::isfinite (value) ? juce::jlimit (-1.0f, 1.0f, value) : 0.0f;
    position = (position + 1) % length;
}

void MoveView::paint (juce::Graphics& g)
{
    const auto& palette = getPalette (currentSkin());
    const juce::Rectangle<float> box (2.0f, 4.0f, (float) juce::jmax (getWidth() - 4, 0),
                                      (float) juce::jmax (getHeight() - 8, 0));
    LookAndFeel::drawField (g, box, false);
    const float pw = juce::jmax (box.getWidth() - 12.0f, 0.0f);
    const float ph = juce::jmax (box.getHeight() - 12.0f, 0.0f);
    const float yc = ph / 2.0f + 10.0f;

    juce::Path trace;
    for (int i = 0; i < length; ++i)
    {
        const float v = history[(size_t) ((position + i) % length)];
        // The factor 0.45 keeps a full swing inside the field: with ph = 100 and yc = 60, a value
        // of 1 lands at y = 15 and -1 at y = 105.
        const juce::Point<float> p ((float) i * pw / (float) (length - 1) + 8.0f, yc - 0.45f * v * ph);
        if (i == 0)
            trace.startNewSubPath (p);
        else
            trace.lineTo (p);
    }
    g.setColour (palette.accent);
    g.strokePath (trace, juce::PathStrokeType (1.4f));

    if (pw > 0.0f)
    {
        g.setColour (palette.line);
        g.fillRect (8.0f, std::round (yc), pw, 1.0f);
    }
}

} // namespace vorn::sarvel::ui
