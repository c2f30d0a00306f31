#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace vorn::thanks
{

// One record of the credits: a dedication, a group heading, a name or the closing line of thanks.
struct Entry
{
    enum Kind : juce::int64
    {
        heading = 0,
        name = 1,
        closing = 3,
        dedication = 4
    };

    juce::int64 kind;
    const char* text; // UTF-8
    const char* note; // UTF-8, may be empty
};

// The credits in the order they scroll: the dedication, then FAMILY, FRIENDS, COMMUNITY and INSPIRATION
// with their names, then the closing line.
extern const std::array<Entry, 84> entries;

// The invisible hot spot over the header wordmark that opens the credits.
class NameSpot : public juce::Component, public juce::SettableTooltipClient
{
public:
    NameSpot();

    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onClick;
};

// The credits overlay: a breathing backdrop, the title lockup and the names fading in one after another,
// scrolling when they are taller than the canvas; any click, Return, Esc or Space closes it.
class Page : public juce::Component, public juce::Timer
{
public:
    enum class Style
    {
        large = 1,
        intro = 2,
        heading = 3,
        name = 4,
        title = 5
    };

    struct Item
    {
        juce::String text;
        juce::Font font;
        float x = 0, y = 0, width = 0, height = 0; // y in content coordinates, before scrolling
        Style style = Style::name;
        float order = 0; // reveal order: 0, 1, 2 ... as made
        juce::String note;

        juce::Rectangle<float> box() const { return { x, y, width, height }; }
    };

    explicit Page (const juce::String& productName);
    ~Page() override;

    void showOver (juce::Component& parent);

    // The interface font at exactly this height (no floor), for the credits' engraved look.
    static juce::Font engraved (float size, float kerning);

    // Lays the items out for the page's size from a table of credits (the shipped one by default).
    void build();
    void build (const std::vector<Entry>& table);

    // The reveal level 0..1 of an item at the page's current time.
    float revealOf (const Item&) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void timerCallback() override;

    void scrollTo (float y);

    std::function<void()> onClose;
    juce::String productName;
    std::vector<Item> items;
    float scrollY = 0;
    float elapsed = 0;
    float contentHeight = 0;
    int hoverIndex = -1;

private:
    void layOut (const std::vector<Entry>& table, float nameSize);
    void paintTitle (juce::Graphics&, const Item&, float reveal) const;
    void close();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Page)
};

// The word of the title lockup for a product name: "VORN " and the rest of the name, or "VORN" alone.
juce::String titleWord (const juce::String& productName);

} // namespace vorn::thanks
