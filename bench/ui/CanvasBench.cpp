/*
 * Times the repaint of one region of the editor's background, either drawn afresh over the skin's
 * ground colour or through drawCanvas. One helper builds the step for both ways, and each
 * benchmark only picks a skin and a way. The skin is global state, so each step sets it, draws,
 * and puts the earlier one back.
 */
#include "UiBench.h"

#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Skins.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{

// A pool-sized part of the 1000 x 640 canvas repainted, as a pool frame repaints it, on one skin.
vorn::uibench::Step canvasPart (vorn::sarvel::Skin skin, bool kept)
{
    // Allocated once and shared with the step, so the timing covers drawing alone.
    auto image = std::make_shared<juce::Image> (juce::Image::RGB, 480, 456, true, juce::SoftwareImageType());
    return [image, skin, kept]
    {
        const auto before = vorn::sarvel::currentSkin();
        vorn::sarvel::currentSkin() = skin;
        {
            // The origin shifts the canvas so that its point (34, 98) lands on the image's top
            // left corner. The 480 x 456 image thus shows x from 34 to 514 and y from 98 to 554,
            // and the clip drops the rest.
            juce::LowLevelGraphicsSoftwareRenderer renderer (*image, { -34, -98 }, { image->getBounds() });
            juce::Graphics g (renderer);
            if (kept)
                vorn::sarvel::LookAndFeel::drawCanvas (g, { 0, 0, 1000, 640 });
            else
            {
                g.fillAll (vorn::sarvel::getPalette (skin).ground);
                vorn::sarvel::LookAndFeel::drawBackground (g, { 0, 0, 1000, 640 });
            }
        }
        vorn::sarvel::currentSkin() = before;
    };
}

} // namespace

VORN_UI_BENCH (canvasNocheDrawn, "canvas under a pool frame, NOCHE, drawn")
{
    return canvasPart (vorn::sarvel::Skin::NOCHE, false);
}

VORN_UI_BENCH (canvasNocheKept, "canvas under a pool frame, NOCHE, kept picture")
{
    return canvasPart (vorn::sarvel::Skin::NOCHE, true);
}

VORN_UI_BENCH (canvasSpaceDrawn, "canvas under a pool frame, SPACE, drawn")
{
    return canvasPart (vorn::sarvel::Skin::SPACE, false);
}

VORN_UI_BENCH (canvasSpaceKept, "canvas under a pool frame, SPACE, kept picture")
{
    return canvasPart (vorn::sarvel::Skin::SPACE, true);
}
