// The pool's WATER and SOL pictures: the hidden pool painted at its size on the canvas at scale 1 (500 x 500,
// 480 x 456 on NOCHE) into an offscreen image with the software renderer. A hidden pool's paint runs one model
// step and the view's own work, so one paint is one frame; the WATER picture's render is also timed alone.
// Six lines sound (LEVEL 0.8, peak 0.5, envelope 0.8, 110 Hz to 3.5 kHz), each fires every 15 steps and throws
// 10 grains a step, so the fire and grain rings are full; output peak 0.7. 120 frames warm up first.
#include "PoolFixture.h"
#include "UiBench.h"

#include <memory>

namespace
{

using vorn::sarvel::Skin;
using View = vorn::sarvel::ui::Pool::View;

struct PictureRig : vorn::uibench::SoundingPool
{
    PictureRig (Skin s, View v) : SoundingPool (s, v)
    {
        canvas = juce::Image (juce::Image::ARGB, pool.getWidth(), pool.getHeight(), true, juce::SoftwareImageType());
        for (int i = 0; i < 120; ++i)
            frame();
    }

    void frame()
    {
        vorn::sarvel::currentSkin() = skin;
        sound();
        juce::Graphics g (canvas);
        g.fillAll (vorn::sarvel::getPalette (skin).ground);
        pool.paintEntireComponent (g, false);
    }

    void render()
    {
        vorn::sarvel::currentSkin() = skin;
        pool.render();
    }

    juce::Image canvas;
};

vorn::uibench::Step paintFrames (Skin skin, View view)
{
    auto rig = std::make_shared<PictureRig> (skin, view);
    return [rig] { rig->frame(); };
}

vorn::uibench::Step renderOnly (Skin skin)
{
    auto rig = std::make_shared<PictureRig> (skin, View::WATER);
    return [rig] { rig->render(); };
}

} // namespace

VORN_UI_BENCH (poolWaterVorn, "pool WATER frame, VORN 500 x 500")
{
    return paintFrames (Skin::VORN, View::WATER);
}
VORN_UI_BENCH (poolWaterSpace, "pool WATER frame, SPACE 500 x 500")
{
    return paintFrames (Skin::SPACE, View::WATER);
}
VORN_UI_BENCH (poolWaterNoche, "pool WATER frame, NOCHE 480 x 456")
{
    return paintFrames (Skin::NOCHE, View::WATER);
}
VORN_UI_BENCH (poolRenderVorn, "pool WATER render alone, VORN")
{
    return renderOnly (Skin::VORN);
}
VORN_UI_BENCH (poolRenderSpace, "pool WATER render alone, SPACE")
{
    return renderOnly (Skin::SPACE);
}
VORN_UI_BENCH (poolRenderNoche, "pool WATER render alone, NOCHE")
{
    return renderOnly (Skin::NOCHE);
}
VORN_UI_BENCH (poolSolVorn, "pool SOL frame, VORN 500 x 500")
{
    return paintFrames (Skin::VORN, View::SOL);
}
VORN_UI_BENCH (poolSolSpace, "pool SOL frame, SPACE 500 x 500")
{
    return paintFrames (Skin::SPACE, View::SOL);
}
VORN_UI_BENCH (poolSolNoche, "pool SOL frame, NOCHE 480 x 456")
{
    return paintFrames (Skin::NOCHE, View::SOL);
}
VORN_UI_BENCH (poolParaiso, "pool on PARAISO (its painting in every view) 500 x 500")
{
    return paintFrames (Skin::PARAISO, View::WATER);
}
