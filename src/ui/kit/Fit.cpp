/*
 * Picks the display an editor belongs to and returns its usable area, and prints an editor's place
 * in its window. freeArea collects the live desktop state and passes it to chooseArea, which
 * depends on its arguments alone. freeShape stands apart and remembers the last rectangle it
 * printed between calls.
 */
#include "ui/kit/Fit.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace vorn::fit
{

namespace
{

// Halves go to the even neighbour (the default rounding mode).
int whole (double v)
{
    // So 2.5 gives 2 and 3.5 gives 4.
    return (int) std::nearbyint (v);
}

juce::Rectangle<int> wholeArea (juce::Rectangle<double> r)
{
    return { whole (r.getX()), whole (r.getY()), whole (r.getWidth()), whole (r.getHeight()) };
}

} // namespace

juce::Rectangle<int> chooseArea (const std::vector<Screen>& screens, std::optional<juce::Rectangle<int>> component,
                                 juce::Point<double> mouse, std::optional<juce::Rectangle<double>> primaryUser)
{
    if (component && ! screens.empty())
    {
        const Screen* best = nullptr;
        // Below any real count, so the first screen is taken even with 0 shared pixels and best is
        // set before it is used.
        juce::int64 bestPixels = -1;
        for (const auto& s : screens)
        {
            const auto overlap = component->getIntersection (wholeArea (s.total));
            // Widened before multiplying, so a large overlap cannot overflow int.
            const juce::int64 pixels = (juce::int64) overlap.getWidth() * overlap.getHeight();
            if (pixels >= bestPixels)
            {
                best = &s;
                bestPixels = pixels;
            }
        }
        return wholeArea (best->user);
    }

    // Reached without a component, or with no screens at all.
    const juce::Point<double> at (std::nearbyint (mouse.x), std::nearbyint (mouse.y));
    for (const auto& s : screens)
        if (s.total.contains (at))
            return wholeArea (s.user);

    const Screen* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::max();
    for (const auto& s : screens)
    {
        const double d = s.total.getCentre().getDistanceFrom (at);
        if (d <= nearestDistance)
        {
            nearest = &s;
            nearestDistance = d;
        }
    }
    if (nearest != nullptr)
        return wholeArea (nearest->user);
    // With no screens both loops above do nothing, which leaves this fallback.
    return primaryUser ? wholeArea (*primaryUser) : juce::Rectangle<int>();
}

juce::Rectangle<int> freeArea (const juce::Component* component)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    std::vector<Screen> screens;
    for (const auto& d : displays.displays)
        screens.push_back ({ d.totalArea.toDouble(), d.userArea.toDouble() });

    std::optional<juce::Rectangle<int>> bounds;
    // A hidden component leaves bounds unset, so the mouse decides.
    if (component != nullptr && component->isShowing())
        bounds = component->localAreaToGlobal (component->getLocalBounds());

    std::optional<juce::Rectangle<double>> primary;
    if (const auto* p = displays.getPrimaryDisplay())
        primary = p->userArea.toDouble();

    return chooseArea (screens, bounds,
                       juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().toDouble(), primary);
}

void freeShape (const juce::Component& editor)
{
    const auto* top = editor.getTopLevelComponent();
    // An editor that is its own top level has no window around it to compare with.
    if (top == &editor || ! editor.isShowing())
        return;

    // One value for all editors: two showing at different places and calling in turn would print
    // every time. A window resize that leaves the editor's rectangle alone prints nothing.
    static juce::Rectangle<int> last;
    const auto shape = editor.getScreenBounds();
    if (shape == last)
        return;
    last = shape;

    const auto window = top->getScreenBounds();
    std::printf ("VORN FIT  window %s  editor %s  inside %s\n", window.toString().toRawUTF8(),
                 shape.toString().toRawUTF8(), window.contains (shape) ? "yes" : "NO");
    // Pushes the line out at once even when stdout is buffered, as in a pipe.
    std::fflush (stdout);
}

} // namespace vorn::fit
