#pragma once

#include "ui/kit/AnimaLight.h"

#include <array>
#include <functional>
#include <vector>

namespace vorn::anima
{

// The procedural landscape: a sky with a banded half sun, noise hills on the horizon, clouds of flowing light
// strands (16 puffs whose size follows the sound) and the ridge lines of a receding terrain, drawn as additive
// light over flat colour, then glitched and covered with scan lines. Every random choice is hashed from the
// inputs, so equal inputs always give the same picture. The owner sets the inputs, calls build when its
// faults ask for new geometry (or none exists yet) and paint at every frame.
struct Scene
{
    struct Strand
    {
        int start = 0;  // index of its first point in points
        int length = 0; // number of points
        float alpha = 0.0f;
        bool torn = false; // shifted sideways by a fault by more than 4 pixels
    };

    struct Puff
    {
        float x, y, size; // offsets from the sky's centre in units of 0.42 W and 0.3 H
    };

    static constexpr int puffCount = 16;
    static constexpr int ridgeCount = 24;
    static constexpr int ridgePoints = 64;

    static const Puff& puff (int i);

    // Inputs.
    float horizon = 0.58f; // fraction of the area height; the owner turns it into horizonY
    float sunSize = 0.24f; // sun radius as a fraction of the area height
    float faultLevel = 0.5f;
    bool drawStrands = true, drawRidges = true, drawHills = true;
    Faults faults;
    std::array<float, puffCount> puffLevel{};
    float time = 0.0f;           // seconds
    float swell = 0.0f;          // glow 0..1
    juce::Rectangle<float> area; // (0, 0, W, H): the size the geometry is built for
    float horizonY = 0.0f;
    float sunX = 0.0f, sunY = 0.0f;

    // Geometry of the last build.
    std::vector<Strand> strands;
    std::vector<juce::Point<float>> points;
    std::vector<std::vector<juce::Point<float>>> ridges; // far (0) to near

    // Per light column: the highest ridge point of all ridges, and of the ridges drawn so far.
    std::vector<float> skyline, cover;
    Light light;
    juce::Image skyImage, hillsImage;
    juce::String skyKey, hillsKey;

    // Makes strands, points and ridges from the inputs; nothing when the area is below 4 x 4.
    void build();

    // Paints into area of g; alpha scales the strands and ridges; the foreground painter, when set, gets g
    // and (0, 0, width, height) between the light and the glitch overlay.
    void paint (juce::Graphics& g, juce::Rectangle<float> area, const Ink& ink, float alpha,
                const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& foregroundPainter);

private:
    float tearShift (float y, float H) const;
    void buildStrands (float W, float H);
    void buildRidges (float W, float H);
    void paintSky (juce::Graphics& g, float W, float H, float scale, juce::Colour A, juce::Colour B);
    void paintHills (juce::Graphics& g, float W, float H, float scale, juce::Colour A, juce::Colour B);
    void paintLight (juce::Graphics& g, float W, float H, const Ink& ink, float alpha, juce::Colour A, juce::Colour B,
                     bool negative);
};

} // namespace vorn::anima
