/*
 * Checks which display's free area is chosen to fit something into, and how that area becomes
 * whole pixels. A component's bounds decide by their overlap with each display; without a
 * component the mouse decides, and without a display list the primary area, if there is one. The
 * screens are made up, so the real displays play no part.
 */
#include "ui/kit/Fit.h"

#include <gtest/gtest.h>

using vorn::fit::chooseArea;
using vorn::fit::Screen;

namespace
{

// A display whose free area leaves 25 units of menu bar at the top and 60 of dock at the bottom.
Screen screen (double x, double y, double w, double h)
{
    return { { x, y, w, h }, { x, y + 25, w, h - 85 } };
}

juce::Rectangle<int> userOf (const Screen& s)
{
    return s.user.toNearestInt();
}

} // namespace

TEST (Fit, TheDisplayOfTheComponentOrOfTheMouse)
{
    const auto one = screen (0, 0, 1000, 800), two = screen (1000, 0, 1000, 800), apart = screen (1200, 0, 1000, 800);
    using R = juce::Rectangle<int>;
    struct Case
    {
        const char* what;
        std::vector<Screen> screens;
        std::optional<R> component;
        juce::Point<double> mouse;
        R expected;
    };
    // Of the 1000 px in the first case 300 lie on the first display and 700 on the second. In the
    // gap case the mouse at x 1150 is 650 from the centre at 500 but 550 from the one at 1700.
    const Case cases[] = {
        { "70 % on the second", { one, two }, R (700, 100, 1000, 500), { 10, 10 }, userOf (two) },
        { "half on each: the later display", { two, one }, R (500, 100, 1000, 500), { 10, 10 }, userOf (one) },
        { "off every display: the last one", { two, one }, R (5000, 5000, 100, 100), { 1500, 10 }, userOf (one) },
        { "no component, mouse on the first", { one, two }, std::nullopt, { 10, 10 }, userOf (one) },
        { "no component, mouse on the second's left edge", { one, two }, std::nullopt, { 1000, 10 }, userOf (two) },
        { "no component, mouse in a gap: nearest centre", { one, apart }, std::nullopt, { 1150, 400 }, userOf (apart) },
        { "no display, no primary", {}, R (0, 0, 100, 100), { -1, -1 }, R() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (chooseArea (c.screens, c.component, c.mouse, std::nullopt), c.expected);
    }
}

TEST (Fit, NoDisplayListFallsBackToThePrimary)
{
    const juce::Rectangle<double> primary (0, 25, 1440, 815);
    EXPECT_EQ (chooseArea ({}, std::nullopt, { -1, -1 }, primary), juce::Rectangle<int> (0, 25, 1440, 815));
}

TEST (Fit, AreasRoundHalvesToEven)
{
    // 0.5 and 24.5 go down to 0 and 24, while 999.5 and 775.5 go up to 1000 and 776.
    const Screen s{ { 0, 0, 1000, 800 }, { 0.5, 24.5, 999.5, 775.5 } };
    EXPECT_EQ (chooseArea ({ s }, std::nullopt, { 10, 10 }, std::nullopt), juce::Rectangle<int> (0, 24, 1000, 776));
}
