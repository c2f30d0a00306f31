/*
 * Strokes eight thin bars, two per corner of a shrunken rectangle, as plain fills in one colour.
 */
#include "ui/kit/CropMarks.h"

#include <algorithm>
#include <cmath>

namespace vorn::anima
{

void paintCropMarks (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float armLength, float inset)
{
    g.setColour (colour);
    const float left = area.getX() + inset, top = area.getY() + inset;
    // Floored at zero: an inset of 8 in a width of 10 gives 0, not -6, so right never falls left
    // of left.
    const float width = std::max (area.getWidth() - 2.0f * inset, 0.0f);
    const float height = std::max (area.getHeight() - 2.0f * inset, 0.0f);
    const float right = left + width, bottom = top + height;
    const float cx = left + width / 2.0f, cy = top + height / 2.0f;

    const juce::Point<float> corners[] = { { left, top }, { right, top }, { left, bottom }, { right, bottom } };
    for (auto p : corners)
    {
        const float hx = p.x < cx ? armLength : -armLength;
        const float vy = p.y < cy ? armLength : -armLength;
        // min and abs turn a signed arm into a positive width: a corner at 100 with hx -8 fills 92
        // to 100.
        g.fillRect (juce::Rectangle<float> (std::min (p.x, p.x + hx), p.y - 0.5f, std::abs (hx), 1.0f));
        g.fillRect (juce::Rectangle<float> (p.x - 0.5f, std::min (p.y, p.y + vy), 1.0f, std::abs (vy)));
    }
}

} // namespace vorn::anima
