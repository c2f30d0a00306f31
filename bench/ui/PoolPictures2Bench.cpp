// The pool's ESPEJO view and PARAISO painting, in the same frame as the WATER and SOL benchmarks: the hidden
// pool painted at its size on the canvas at scale 1 (500 x 500, 480 x 456 on NOCHE) into an offscreen image
// with the software renderer, one model step and the view's own tick per paint. Six lines sound (LEVEL 0.8,
// peak 0.5, envelope 0.8, 110 Hz to 3.5 kHz), each fires every 15 steps and throws 10 grains a step; output
// peak 0.7; TARNISH at its top, so all 60 motes fall. 120 frames warm up first. An ESPEJO frame also reports
// the mean and worst of the view's own paintCost when it ends. Then the PARAISO background's still: made
// for a new canvas size, and drawn when it is already made.
#include "PoolFixture.h"
#include "UiBench.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace
{

using vorn::sarvel::Skin;
using View = vorn::sarvel::ui::Pool::View;

struct PictureRig : vorn::uibench::SoundingPool
{
    PictureRig (Skin s, View v, float scale, std::string title) : SoundingPool (s, v), name (std::move (title))
    {
        canvas = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) pool.getWidth() * scale),
                              juce::roundToInt ((float) pool.getHeight() * scale), true, juce::SoftwareImageType());
        transform = juce::AffineTransform::scale (scale);
        set (vorn::sarvel::surf_tarnish, 1.0f);

        for (int i = 0; i < 120; ++i)
            frame();
        costs = 0;
        total = worst = 0.0;
    }

    ~PictureRig()
    {
        if (costs > 0)
            std::printf ("%s: paintCost mean %.4f ms, worst %.4f ms over %d paints\n", name.c_str(), total / costs,
                         worst, costs);
    }

    void frame()
    {
        vorn::sarvel::currentSkin() = skin;
        sound();
        juce::Graphics g (canvas);
        g.addTransform (transform);
        g.fillAll (vorn::sarvel::getPalette (skin).ground);
        pool.paintEntireComponent (g, false);
        if (pool.view == View::ESPEJO && skin != Skin::PARAISO)
        {
            ++costs;
            total += pool.paintCost;
            worst = std::max (worst, (double) pool.paintCost);
        }
    }

    std::string name;
    juce::Image canvas;
    juce::AffineTransform transform;
    int costs = 0;
    double total = 0.0, worst = 0.0;
};

vorn::uibench::Step paintFrames (Skin skin, View view, float scale, const char* name)
{
    auto rig = std::make_shared<PictureRig> (skin, view, scale, name);
    return [rig] { rig->frame(); };
}

// The canvas background alone on PARAISO, at 1000 x 640 (or one row taller, so that the still is made anew).
struct StillRig
{
    StillRig() : canvas (juce::Image::ARGB, 1000, 641, true, juce::SoftwareImageType()) {}

    void paint (int height)
    {
        vorn::sarvel::currentSkin() = Skin::PARAISO;
        juce::Graphics g (canvas);
        vorn::sarvel::LookAndFeel::drawBackground (g, { 0, 0, 1000, height });
    }

    juce::Image canvas;
    int n = 0;
};

} // namespace

VORN_UI_BENCH (poolEspejoVorn, "pool ESPEJO frame, VORN 500 x 500")
{
    return paintFrames (Skin::VORN, View::ESPEJO, 1.0f, "pool ESPEJO frame, VORN 500 x 500");
}
VORN_UI_BENCH (poolEspejoSpace, "pool ESPEJO frame, SPACE 500 x 500")
{
    return paintFrames (Skin::SPACE, View::ESPEJO, 1.0f, "pool ESPEJO frame, SPACE 500 x 500");
}
VORN_UI_BENCH (poolEspejoNoche, "pool ESPEJO frame, NOCHE 480 x 456")
{
    return paintFrames (Skin::NOCHE, View::ESPEJO, 1.0f, "pool ESPEJO frame, NOCHE 480 x 456");
}
VORN_UI_BENCH (poolEspejoVorn2, "pool ESPEJO frame at scale 2, VORN 500 x 500")
{
    return paintFrames (Skin::VORN, View::ESPEJO, 2.0f, "pool ESPEJO frame at scale 2, VORN 500 x 500");
}
VORN_UI_BENCH (poolParaisoLake, "pool PARAISO painting with its lake, ESPEJO view, 500 x 500")
{
    return paintFrames (Skin::PARAISO, View::ESPEJO, 1.0f, "");
}
VORN_UI_BENCH (poolParaisoLake2, "pool PARAISO painting at scale 2, with its lake, ESPEJO view, 500 x 500")
{
    return paintFrames (Skin::PARAISO, View::ESPEJO, 2.0f, "");
}
VORN_UI_BENCH (paraisoStillMade, "PARAISO background, still made for a new canvas size (1000 x 640 / 641)")
{
    auto rig = std::make_shared<StillRig>();
    return [rig] { rig->paint (640 + (rig->n++ & 1)); };
}
VORN_UI_BENCH (paraisoStillDrawn, "PARAISO background, still already made, 1000 x 640")
{
    auto rig = std::make_shared<StillRig>();
    rig->paint (640);
    return [rig] { rig->paint (640); };
}
