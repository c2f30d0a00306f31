// The pool's WATER and SOL pictures: the hidden pool painted at its size on the canvas at scale 1 (500 x 500,
// 480 x 456 on NOCHE) into an offscreen image with the software renderer. A hidden pool's paint runs one model
// step and the view's own work, so one paint is one frame; the WATER picture's render is also timed alone.
// Six lines sound (LEVEL 0.8, peak 0.5, envelope 0.8, 110 Hz to 3.5 kHz), each fires every 15 steps and throws
// 10 grains a step, so the fire and grain rings are full; output peak 0.7. 120 frames warm up first.
#include "UiBench.h"

#include "processor/VornSarvelProcessor.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/pool/Pool.h"

#include <memory>

namespace
{

using vorn::sarvel::Skin;
using View = vorn::sarvel::ui::Pool::View;

struct PictureRig
{
    PictureRig (Skin s, View v) : skin (s)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        vorn::sarvel::currentSkin() = skin;
        if (skin == Skin::NOCHE)
            pool.setBounds (0, 0, 480, 456);
        else
            pool.setBounds (0, 0, 500, 500);
        pool.view = v;
        canvas = juce::Image (juce::Image::ARGB, pool.getWidth(), pool.getHeight(), true, juce::SoftwareImageType());

        auto& meters = processor.engine.meters;
        const float hz[] = { 110.0f, 220.0f, 440.0f, 880.0f, 1760.0f, 3500.0f };
        for (int i = 0; i < vorn::sarvel::numLines; ++i)
        {
            set (vorn::sarvel::lineIndex (i, vorn::sarvel::LineParam::on), 1.0f);
            set (vorn::sarvel::lineIndex (i, vorn::sarvel::LineParam::level), 0.8f);
            meters.lines[i].hz.store (hz[i]);
            meters.lines[i].peak.store (0.5f);
            meters.lines[i].envelope.store (0.8f);
        }
        meters.outputPeak.store (0.7f);

        for (int i = 0; i < 120; ++i)
            frame();
    }

    ~PictureRig() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    void set (int index, float value)
    {
        auto* p = processor.params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // What the engine publishes between two steps: every 15 steps a fire on each line, 10 grains per line.
    void sound()
    {
        auto& meters = processor.engine.meters;
        for (int i = 0; i < vorn::sarvel::numLines; ++i)
        {
            if (count % 15 == 0)
                meters.lines[i].fires.fetch_add (1);
            meters.lines[i].grains.fetch_add (10);
        }
        ++count;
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

    Skin skin;
    vorn::sarvel::LookAndFeel lookAndFeel;
    VornSarvelProcessor processor;
    vorn::sarvel::ui::Pool pool{ processor };
    juce::Image canvas;
    int count = 0;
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
