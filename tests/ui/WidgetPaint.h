#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

// Paint helpers of the widget tests: an opaque picture painted by a function, and colour comparisons
// that name both colours when they fail.
namespace vorn::test
{

// An opaque width x height picture of ground with paint run on it, drawn `zoom` times larger (so thin
// marks cover whole pixels); probe it in the painter's units with at().
struct Picture
{
    Picture (int width, int height, juce::Colour ground, const std::function<void (juce::Graphics&)>& paint,
             float zoom = 1.0f)
        : scale (zoom),
          image (juce::Image::RGB, juce::roundToInt (width * zoom), juce::roundToInt (height * zoom), true)
    {
        juce::Graphics g (image);
        g.fillAll (ground);
        g.addTransform (juce::AffineTransform::scale (zoom));
        paint (g);
    }

    // The pixel that holds the painter's point (x, y).
    juce::Colour at (float x, float y) const
    {
        return image.getPixelAt ((int) std::floor (x * scale), (int) std::floor (y * scale));
    }

    float scale;
    juce::Image image;
};

// Two of each channel's 255 steps apart at most: the software renderer blends with 8-bit shifts
// (x * (256 - a)) >> 8, not overlaidWith's exact division, which a layer or two of alpha carries that far.
inline ::testing::AssertionResult sameColour (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const int d[] = { actual.getRed() - expected.getRed(), actual.getGreen() - expected.getGreen(),
                      actual.getBlue() - expected.getBlue(), actual.getAlpha() - expected.getAlpha() };
    for (int x : d)
        if (std::abs (x) > tolerance)
            return ::testing::AssertionFailure()
                   << "got " << actual.toDisplayString (true) << ", expected " << expected.toDisplayString (true);
    return ::testing::AssertionSuccess();
}

inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

} // namespace vorn::test
