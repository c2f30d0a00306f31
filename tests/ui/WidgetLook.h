#pragma once

#include "ui/kit/LookAndFeel.h"

#include "WidgetPaint.h"

#include <gtest/gtest.h>

// The look and feel installed as the desktop's default, as the editor installs it, with a skin chosen per
// case; the skin goes back to NOCHE afterwards.
class WidgetLook : public ::testing::Test
{
protected:
    WidgetLook() { juce::LookAndFeel::setDefaultLookAndFeel (&lnf); }
    ~WidgetLook() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        vorn::sarvel::currentSkin() = vorn::sarvel::Skin::NOCHE;
    }

    const vorn::sarvel::Palette& use (vorn::sarvel::Skin skin)
    {
        vorn::sarvel::currentSkin() = skin;
        lnf.applyColours();
        return vorn::sarvel::getPalette (skin);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    vorn::sarvel::LookAndFeel lnf;
};

namespace vorn::test
{

inline const vorn::sarvel::Skin allSkins[] = { vorn::sarvel::Skin::VORN, vorn::sarvel::Skin::SPACE,
                                               vorn::sarvel::Skin::PARAISO, vorn::sarvel::Skin::NOCHE };

inline const char* skinName (vorn::sarvel::Skin skin)
{
    switch (skin)
    {
        case vorn::sarvel::Skin::VORN:
            return "VORN";
        case vorn::sarvel::Skin::SPACE:
            return "SPACE";
        case vorn::sarvel::Skin::PARAISO:
            return "PARAISO";
        case vorn::sarvel::Skin::NOCHE:
            return "NOCHE";
    }
    return "?";
}

inline juce::Colour at (juce::Colour c, int alpha)
{
    return c.withAlpha ((juce::uint8) alpha);
}

// The colour a flat area of `over` shows painted on `under`.
inline juce::Colour on (juce::Colour under, juce::Colour over)
{
    return under.overlaidWith (over);
}

} // namespace vorn::test
