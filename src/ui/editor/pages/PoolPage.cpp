/*
 * Builds and lays out the page that holds the pool, the surface knobs with STILL, the line strips
 * and the keyboard. The constructor hands two Sections to keep(), which owns them, and then puts
 * the pill and the strips inside those Sections as children. A click on a strip travels through
 * onPick to onOpenLine, so the page itself opens nothing. resized() works from the bottom up: the
 * keys first, then the pool, then the two panels in the width that is left.
 */
#include "ui/editor/pages/PoolPage.h"

#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

namespace vorn::sarvel::ui
{

PoolPage::PoolPage (VornSarvelProcessor& p)
    : Page (p), pool (p), stillPill (p, still, "STILL"), keyboard (p.keyboardState)
{
    addAndMakeVisible (pool);

    {
        auto section = std::make_unique<Section> (p, "SURFACE", "SURFACE", -1);
        section->addKnob (root, "ROOT", true);
        section->addKnob (spread, "SPREAD", true);
        section->addKnob (surf_beat, "BEAT", true);
        section->addKnob (surf_density, "DENSITY", true);
        section->addKnob (surf_tarnish, "TARNISH", true);
        section->addKnob (surf_distance, "DISTANCE", true);
        section->columns = 3;
        section->panelNumber = 2;
        // The Section lives on the heap behind a unique_ptr, so this pointer stays good when
        // keep() grows its vectors.
        surfaceSection = &keep (std::move (section));
        surfaceSection->addAndMakeVisible (stillPill);
        surfaceSection->note = [&p]
        {
            return readBool (p.raw[(size_t) still]->load())
                       ? juce::String ("STILL: THE ROOM IS HELD. CLICK STILL OR ESC TO LET GO")
                       : juce::String();
        };
    }

    {
        auto section = std::make_unique<Section> (p, "LINES", "", -1);
        section->panelNumber = 3;
        linesSection = &keep (std::move (section));
    }

    for (int line = 0; line < numLines; ++line)
    {
        // The strip makes its own lamp on the line's on switch and shows it.
        auto strip = std::make_unique<LineStrip> (p, line);
        strip->setTooltip ("LINE " + juce::String::charToString ((juce::juce_wchar) ('A' + line)) +
                           ": click to open it on the LINE page. The lamp turns it on or off (every setting stays).");
        strip->onPick = [this] (int picked)
        {
            // Tested at the click, so the owner may set onOpenLine after construction or leave it
            // empty.
            if (onOpenLine)
                onOpenLine (picked);
        };
        linesSection->addAndMakeVisible (*strip);
        lineStrips.push_back (std::move (strip));
    }

    keyboard.setUp (16.0f, 24, 108, 36);
    addAndMakeVisible (keyboard);
}

PoolPage::~PoolPage() = default;

void PoolPage::resized()
{
    const int W = getWidth(), H = getHeight();
    const int k = std::min (H, 44);
    // A page lower than 44 pixels goes to the keys whole and leaves d at 0.
    keyboard.setBounds (0, H - k, W, k);

    // An 8-pixel gap above the keys.
    const int d = H - k - std::min (H - k, 8);
    // With a page of 1000 by 652, d is 600, the pool is 600 wide and the panels start at 608 with
    // 392 pixels.
    const int side = std::min (W, d);
    poolArea = { 0, 0, side, d };
    // The inset leaves 34 pixels above for the panel's title and 10 on the other sides.
    if (getPalette (currentSkin()).noche)
        pool.setBounds (10, 34, std::max (side - 20, 0), std::max (d - 44, 0));
    else
        pool.setBounds (poolArea);

    const int r = W - side;
    const int g = std::min (r, 8);
    const int s = std::min (d, 242);
    surfaceSection->setBounds (side + g, 0, r - g, s);
    // In the Section's own coordinates, 12 pixels short of its right edge, so the Section must
    // have its new width first.
    stillPill.setBounds (surfaceSection->getWidth() - 82, 10, 70, 22);

    const int g2 = std::min (d - s, 8);
    linesSection->setBounds (side + g, s + g2, r - g, d - s - g2);

    const int w2 = std::max (linesSection->getWidth() - 24, 0);
    const int h2 = std::max (linesSection->getHeight() - 46, 0);
    // Whole pixels: a height of 200 gives six strips of 33 and leaves 2 pixels below the last.
    const int q = h2 / numLines;
    for (int i = 0; i < numLines; ++i)
        lineStrips[(size_t) i]->setBounds (12, 40 + i * q, w2, std::min (q, h2 - i * q));
}

void PoolPage::paint (juce::Graphics& g)
{
    if (getPalette (currentSkin()).noche)
    {
        // The panel is not drawn where the pool paints over it whole.
        juce::Graphics::ScopedSaveState saved (g);
        // coveredArea() is shifted by the pool's position to reach page coordinates.
        g.excludeClipRegion (pool.coveredArea() + pool.getPosition());
        LookAndFeel::drawPanel (g, poolArea.toFloat(), 10.0f, "01 THE POOL");
    }
}

void PoolPage::refresh()
{
    Page::refresh();
    // The strips are not kept Sections, so Page::refresh() does not call them.
    for (auto& strip : lineStrips)
        strip->repaint();
}

} // namespace vorn::sarvel::ui
