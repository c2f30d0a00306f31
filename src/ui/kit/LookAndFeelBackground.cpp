// The skin backgrounds the canvas paints under everything else.
#include "ui/kit/LookAndFeel.h"

#include "ui/kit/AnimaScene.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vorn::sarvel
{

namespace
{
// The PARAISO still and the canvas area it was made for; both live until the program ends.
juce::Image& stillImage()
{
    static juce::Image still;
    return still;
}

juce::Rectangle<int>& stillArea()
{
    static juce::Rectangle<int> stillFor;
    return stillFor;
}

// The colours the still is painted with.
vorn::anima::Ink stillInk()
{
    vorn::anima::Ink ink;
    ink.paper = juce::Colour (0xFF07090C);
    ink.ink = juce::Colour (0xFFDFE4E8);
    ink.soft = juce::Colour (0xFF3FE0B5).interpolatedWith (juce::Colour (0xFFDFE4E8), 0.3f);
    ink.accent = juce::Colour (0xFF3FE0B5);
    ink.red = juce::Colour (0xFFFF3A4A);
    ink.cyan = juce::Colour (0xFF3AE6FF);
    ink.flag = false;
    ink.warm = juce::Colour (0xFFE8A456);
    return ink;
}

// Paints the landscape once at twice the canvas size; the scene and its buffers go when it is done.
juce::Image makeStill (int W, int H)
{
    juce::Image image (juce::Image::ARGB, 2 * W, 2 * H, true, juce::SoftwareImageType());
    vorn::anima::Scene scene;
    LookAndFeel::setUpStill (scene, (float) W, (float) H);
    scene.build();
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    scene.paint (g, scene.area, stillInk(), 0.75f, nullptr);
    return image;
}
// The device transform of a software renderer's graphics, read from its current state.
struct RendererState : juce::LowLevelGraphicsSoftwareRenderer
{
    static const juce::RenderingHelpers::TranslationOrTransform& transformOf (juce::LowLevelGraphicsSoftwareRenderer& r)
    {
        return (r.*(&RendererState::stack))->transform;
    }
};

// The scale of graphics that only scale, alike on both axes, and move by whole device pixels; nothing for
// any other graphics.
std::optional<float> wholePixelScale (juce::Graphics& g)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (renderer == nullptr)
        return std::nullopt;
    const auto& t = RendererState::transformOf (*renderer);
    if (t.isOnlyTranslated)
        return 1.0f;
    const auto& m = t.complexTransform;
    if (m.mat01 != 0.0f || m.mat10 != 0.0f || ! (m.mat00 > 0.0f) || m.mat00 != m.mat11 ||
        m.mat02 != std::round (m.mat02) || m.mat12 != std::round (m.mat12))
        return std::nullopt;
    return m.mat00;
}

// The kept canvas picture and what it was made for.
struct CanvasPicture
{
    juce::Image image;
    int skin = -1, width = 0, height = 0;
    float scale = 0.0f;
};

CanvasPicture& canvasPicture()
{
    static CanvasPicture picture;
    return picture;
}
} // namespace

bool LookAndFeel::drawCanvas (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto& p = getPalette (currentSkin());
    const auto whole = wholePixelScale (g);
    const float scale = whole.value_or (0.0f);
    const float pw = scale * (float) area.getWidth(), ph = scale * (float) area.getHeight();
    const bool keep = whole.has_value() && (p.noche || (p.dark && ! p.paraiso)) && area.getPosition().isOrigin() &&
                      ! area.isEmpty() && pw == std::round (pw) && ph == std::round (ph) && pw <= 8192.0f &&
                      ph <= 8192.0f;
    if (! keep)
    {
        g.fillAll (p.ground);
        drawBackground (g, area);
        return false;
    }

    auto& picture = canvasPicture();
    if (picture.image.isNull() || picture.skin != (int) currentSkin() || picture.width != area.getWidth() ||
        picture.height != area.getHeight() || picture.scale != scale)
    {
        picture.image = {};
        juce::Image image (juce::Image::ARGB, (int) pw, (int) ph, false, juce::SoftwareImageType());
        {
            juce::Graphics ig (image);
            ig.addTransform (juce::AffineTransform::scale (scale));
            ig.fillAll (p.ground);
            drawBackground (ig, area);
        }
        picture = { image, (int) currentSkin(), area.getWidth(), area.getHeight(), scale };
    }

    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    g.drawImageTransformed (picture.image, juce::AffineTransform::scale (1.0f / scale));
    return true;
}

void LookAndFeel::setUpStill (vorn::anima::Scene& scene, float W, float H)
{
    static constexpr float levels[vorn::anima::Scene::puffCount] = { 0.200529f, 0.444603f, 0.298791f, 0.551036f,
                                                                     0.331023f, 0.312442f, 0.617287f, 0.421988f,
                                                                     0.378547f, 0.578583f, 0.699750f, 0.734653f,
                                                                     0.710514f, 0.307865f, 0.392148f, 0.203842f };
    scene.horizon = 0.46f;
    scene.sunSize = 0.2f;
    scene.faultLevel = 0.5f;
    scene.drawStrands = scene.drawRidges = scene.drawHills = true;
    scene.faults = {};
    std::copy (std::begin (levels), std::end (levels), scene.puffLevel.begin());
    scene.time = 11.0f;
    scene.swell = 0.0f;
    scene.area = { 0.0f, 0.0f, std::max (0.0f, 1.52f * W), H };
    scene.horizonY = std::round (0.46f * H); // halves away from zero
    scene.sunX = 0.76f * W;                  // the middle of the area
    scene.sunY = scene.horizonY - 3.0f;
}

const juce::Image& LookAndFeel::paraisoStill()
{
    return stillImage();
}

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
        // An empty canvas has nothing to paint and keeps the still it has.
        if (area.isEmpty())
            return;
        const juce::Rectangle<int> canvas (0, 0, area.getWidth(), area.getHeight());
        auto& still = stillImage();
        auto& stillFor = stillArea();
        if (still.isNull() || stillFor != canvas)
        {
            stillFor = canvas;
            still = makeStill (canvas.getWidth(), canvas.getHeight());
        }
        // At half its pixel size: the landscape beyond the canvas's right edge is cut off.
        g.drawImageTransformed (
            still, juce::AffineTransform::scale (w / (float) still.getWidth(), h / (float) still.getHeight())
                       .translated ((float) area.getX(), (float) area.getY()));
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
