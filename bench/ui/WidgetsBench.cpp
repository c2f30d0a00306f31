// One 80 x 80 knob of each skin painted into an image by the software renderer, at a value with an arc.
#include "UiBench.h"

#include "ui/kit/LookAndFeel.h"

#include <memory>

namespace
{

// Draws a rotary knob straight through the look and feel, with no window or editor around it.
// knobStep puts a rig in a shared_ptr held by the step, and each paint sets the global skin again
// before filling the ground and drawing, so both are part of the time.
struct KnobRig
{
    explicit KnobRig (vorn::sarvel::Skin s) : skin (s)
    {
        slider.setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi,
                                    true);
    }

    void paint()
    {
        vorn::sarvel::currentSkin() = skin;
        juce::Graphics g (image);
        g.fillAll (vorn::sarvel::getPalette (skin).ground);
        const auto rotary = slider.getRotaryParameters();
        // The position is passed in, so the slider's own value does not set it: 0.63 of the way
        // from 1.25 pi to 2.75 pi is 2.195 pi, about 35 degrees clockwise from the top.
        lnf.drawRotarySlider (g, 0, 0, 80, 80, 0.63f, rotary.startAngleRadians, rotary.endAngleRadians, slider);
    }

    vorn::sarvel::Skin skin;
    vorn::sarvel::LookAndFeel lnf;
    juce::Slider slider{ juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    juce::Image image{ juce::Image::ARGB, 80, 80, true, juce::SoftwareImageType() };
};

vorn::uibench::Step knobStep (vorn::sarvel::Skin skin)
{
    auto rig = std::make_shared<KnobRig> (skin);
    return [rig] { rig->paint(); };
}

} // namespace

VORN_UI_BENCH (knobVorn, "knob 80 x 80, VORN")
{
    return knobStep (vorn::sarvel::Skin::VORN);
}

VORN_UI_BENCH (knobSpace, "knob 80 x 80, SPACE")
{
    return knobStep (vorn::sarvel::Skin::SPACE);
}

VORN_UI_BENCH (knobParaiso, "knob 80 x 80, PARAISO")
{
    return knobStep (vorn::sarvel::Skin::PARAISO);
}

VORN_UI_BENCH (knobNoche, "knob 80 x 80, NOCHE")
{
    return knobStep (vorn::sarvel::Skin::NOCHE);
}
