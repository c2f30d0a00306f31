// The skin backgrounds the canvas paints under everything else.
#include "ui/kit/LookAndFeel.h"

namespace vorn::sarvel
{

void LookAndFeel::drawBackground (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto& p = getPalette (currentSkin());
    const auto w = (float) area.getWidth(), h = (float) area.getHeight();

    if (p.noche)
    {
        g.setGradientFill (
            juce::ColourGradient (p.ground.brighter (0.06f), 0.0f, 0.0f, p.ground.darker (0.25f), 0.0f, h, false));
        g.fillRect (area);

        // Seeded afresh at every paint, so the dots never move.
        juce::Random dots (2026);
        for (int i = 0; i < 140; ++i)
        {
            const float x = dots.nextFloat(), y = dots.nextFloat(), size = dots.nextFloat(), alpha = dots.nextFloat();
            const float side = size * 1.3f + 0.6f;
            g.setColour (p.text.withAlpha ((juce::uint8) juce::roundToInt ((alpha * 0.05f + 0.03f) * 255.0f)));
            g.fillEllipse (x * w, y * h, side, side);
        }
    }
    else if (p.paraiso)
    {
        // The painted still belongs here; until it is painted the ground shows.
    }
    else if (p.dark)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x990C2420), 0.27f * w, 0.52f * h,
                                                 p.ground.withAlpha ((juce::uint8) 0), 0.9f * w, h, true));
        g.fillRect (area);

        g.setColour (p.text.withAlpha ((juce::uint8) 0x05));
        if (area.getWidth() > 0)
            for (int y = 0; y < area.getHeight(); y += 3)
                g.fillRect (0, y, area.getWidth(), 1);
    }
}

} // namespace vorn::sarvel
