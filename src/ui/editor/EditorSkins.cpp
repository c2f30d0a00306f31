// The skin key's SKIN and SIZE menu, the change of skin and the change of size.
#include "ui/editor/VornSarvelEditor.h"

#include "ui/kit/Fit.h"
#include "ui/kit/Skins.h"

#include <cmath>

using namespace vorn::sarvel;

namespace
{

// Tells every component below c, depth first, to lay itself out again and repaint.
void relayAll (juce::Component& c)
{
    // The calls to resized are made by hand because setting unchanged bounds does not trigger it.
    // The component c itself is left to the caller.
    for (auto* child : c.getChildren())
    {
        child->resized();
        child->repaint();
        relayAll (*child);
    }
}

// The largest size the display's free area holds with room for the window's frame; any size without one.
double largestFit (juce::Rectangle<int> free)
{
    // An empty area means the display is unknown, so the top size is returned and no entry in the
    // menu is refused.
    if (free.getWidth() <= 0 || free.getHeight() <= 0)
        return 1.75;
    // The smaller of the two ratios decides. A free area of 1366 by 728 gives 1.35 across and
    // 1.0375 down, so 100 % fits and 110 % would not.
    return juce::jlimit (0.5, 1.75, std::min ((free.getWidth() - 16) / 1000.0, (free.getHeight() - 64) / 640.0));
}

} // namespace

// The item numbers are a contract with viewMenuResult: 1 to 4 are skins, and 10 to 18 are 10 plus
// an index into sizes.
juce::PopupMenu VornSarvelEditor::buildViewMenu (juce::Rectangle<int> free, int width)
{
    juce::PopupMenu menu;
    const auto skin = currentSkin();
    menu.addSectionHeader ("SKIN");
    menu.addItem (4, "NOCHE", true, skin == Skin::NOCHE);
    menu.addItem (1, "SPACE", true, skin == Skin::SPACE);
    menu.addItem (2, "VORN", true, skin == Skin::VORN);
    menu.addItem (3, juce::CharPointer_UTF8 ("PARA\xc3\x8dSO"), true, skin == Skin::PARAISO);

    menu.addSectionHeader ("SIZE  (or drag the bottom-right corner)");
    const double current = width / 1000.0;
    const double fit = largestFit (free);
    for (int i = 0; i < 9; ++i)
    {
        const double s = sizes[i];
        // The small allowance keeps rounding from refusing a size that fits exactly.
        const bool fits = s <= fit + 0.001;
        auto text = juce::String (juce::roundToInt (s * 100.0)) + " %";
        if (! fits)
            text << "  (BIGGER THAN THIS SCREEN)";
        // The tick forgives 2 %: a width of 1015 still ticks 100 %. A window dragged to a size in
        // between may tick none.
        menu.addItem (10 + i, text, fits, std::abs (current - s) < 0.02);
    }
    return menu;
}

void VornSarvelEditor::showViewMenu()
{
    // The menu answers later, when the editor may be closed or on another display, so the pointer
    // is checked and the free area measured again.
    buildViewMenu (vorn::fit::freeArea (this), getWidth())
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&skinKey),
                        [safe = juce::Component::SafePointer<VornSarvelEditor> (this)] (int result)
                        {
                            if (safe != nullptr)
                                safe->viewMenuResult (result, vorn::fit::freeArea (safe.getComponent()));
                        });
}

void VornSarvelEditor::viewMenuResult (int result, juce::Rectangle<int> free)
{
    switch (result)
    {
        case 1:
            applySkin (Skin::SPACE);
            break;
        case 2:
            applySkin (Skin::VORN);
            break;
        case 3:
            applySkin (Skin::PARAISO);
            break;
        case 4:
            applySkin (Skin::NOCHE);
            break;
        default:
            // The range keeps the index within 0 to 8. A menu dismissed without a choice gives 0
            // and changes nothing.
            if (result >= 10 && result <= 18)
                applySize (sizes[result - 10], free);
            break;
    }
}

// Asked for 1.5 on a free area of 1280 by 720, the height allows 656 / 640 = 1.025, so the window
// becomes 1025 by 656 while 1.5 is what gets stored. It never goes below 0.5, even on a display
// too small for that.
void VornSarvelEditor::applySize (float size, juce::Rectangle<int> free)
{
    const double s = juce::jlimit (0.5, 1.75, (double) size);
    double fitted = s;
    if (free.getWidth() >= 1 && free.getHeight() >= 1)
        fitted = std::max (0.5, std::min ({ s, (free.getWidth() - 16) / 1000.0, (free.getHeight() - 64) / 640.0 }));
    setSize ((int) std::lround (1000.0 * fitted), (int) std::lround (640.0 * fitted));

    // The size chosen, not the one the display allowed: a larger display opens at it.
    if (settingsFile != nullptr)
    {
        settingsFile->setValue ("scale", s);
        settingsFile->saveIfNeeded();
    }
}

void VornSarvelEditor::applySkin (Skin skin)
{
    // The skin is set before anything else because the layout and drawing code below reads it
    // through currentSkin.
    currentSkin() = skin;
    lookAndFeel.applyColours();

    if (settingsFile != nullptr)
    {
        const int n = static_cast<int> (skin);
        // The skins numbered 1 to 3 are stored as they are and every other value as 0.
        settingsFile->setValue ("skin", n >= 1 && n <= 3 ? n : 0);
        settingsFile->saveIfNeeded();
    }

    // The content's resized places the children again, but those whose bounds stay the same would
    // not hear of it. That is why relayAll follows: HistoryPanel, for one, takes up its scroll bar
    // colours in resized.
    content.resized();
    content.repaint();
    relayAll (content);
    repaint();
}
