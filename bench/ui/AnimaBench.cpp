// The drawing kit's costs: building the landscape's geometry and painting a frame of it.
#include "UiBench.h"

#include "AnimaInk.h"

#include "ui/kit/AnimaScene.h"

#include <memory>

namespace
{
using vorn::anima::Ink;
using vorn::anima::Scene;

// The PARAISO background's still for a 1000 x 640 editor.
void stillValues (Scene& s, float W, float H)
{
    // std::copy writes all 16 of these into puffLevel without a bounds check, so the list must
    // never outgrow that container.
    const float levels[] = { 0.200529f, 0.444603f, 0.298791f, 0.551036f, 0.331023f, 0.312442f, 0.617287f, 0.421988f,
                             0.378547f, 0.578583f, 0.699750f, 0.734653f, 0.710514f, 0.307865f, 0.392148f, 0.203842f };
    s.horizon = 0.46f;
    s.sunSize = 0.2f;
    s.faultLevel = 0.5f;
    std::copy (std::begin (levels), std::end (levels), s.puffLevel.begin());
    s.time = 11;
    // The area is wider than the editor: for W = 1000 it is 1520 across, which puts sunX = 760 at
    // its middle.
    s.area = { 0, 0, 1.52f * W, H };
    // Rounded to a whole unit, and the sun hangs 3 above it: for H = 640, 0.46 * 640 = 294.4 gives
    // a horizon of 294 and sunY of 291.
    s.horizonY = std::round (0.46f * H);
    s.sunX = 0.76f * W;
    s.sunY = s.horizonY - 3;
}

// Holds a scene whose geometry is built once in the constructor, so that paint() can be timed
// without the cost of build().
struct Frame
{
    Scene scene;
    juce::Image image;
    Ink ink = vorn::test::nightInk();
    float scale = 1;

    Frame (float W, float H, float s, bool ridges)
        : image (juce::Image::ARGB, (int) (W * s), (int) (H * s), true), scale (s)
    {
        // Supplies the levels and the time; the lines below then replace its area, horizon line
        // and sun for this frame's size. At 952 x 552 that gives horizonY 259, sunX 476 and sunY
        // 256, all set before build() runs.
        stillValues (scene, 1000, 640);
        scene.area = { 0, 0, W, H };
        scene.horizonY = std::round (0.47f * H);
        scene.sunX = W / 2;
        scene.sunY = scene.horizonY - 3;
        scene.drawRidges = ridges;
        scene.build();
    }

    void paint()
    {
        juce::Graphics g (image);
        // The scene is laid out in unscaled units and only the transform enlarges it: at scale 2
        // the same 952 x 552 area fills an image of 1904 x 1104 pixels.
        g.addTransform (juce::AffineTransform::scale (scale));
        scene.paint (g, scene.area, ink, 1.0f, {});
    }
};
} // namespace

VORN_UI_BENCH (animaBuildStill, "anima scene build, PARAISO still values")
{
    auto scene = std::make_shared<Scene>();
    stillValues (*scene, 1000, 640);
    // The captured shared_ptr keeps the scene alive after this function has returned.
    return [scene] { scene->build(); };
}

VORN_UI_BENCH (animaPaintFrame, "anima scene paint 952 x 552 at scale 1, ridges on")
{
    auto frame = std::make_shared<Frame> (952.0f, 552.0f, 1.0f, true);
    return [frame] { frame->paint(); };
}

VORN_UI_BENCH (animaPaintPool, "anima scene paint 952 x 552 at scale 1, ridges off (the pool's)")
{
    auto frame = std::make_shared<Frame> (952.0f, 552.0f, 1.0f, false);
    return [frame] { frame->paint(); };
}

VORN_UI_BENCH (animaPaintCold, "anima scene paint 952 x 552 at scale 1, sky and hills redrawn")
{
    auto frame = std::make_shared<Frame> (952.0f, 552.0f, 1.0f, true);
    return [frame]
    {
        // With both keys emptied before each paint, the sky and hills kept from the previous run
        // no longer match and are drawn again.
        frame->scene.skyKey.clear();
        frame->scene.hillsKey.clear();
        frame->paint();
    };
}

VORN_UI_BENCH (animaPaintScale2, "anima scene paint 952 x 552 at scale 2, ridges on")
{
    auto frame = std::make_shared<Frame> (952.0f, 552.0f, 2.0f, true);
    return [frame] { frame->paint(); };
}
