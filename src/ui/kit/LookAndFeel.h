#pragma once

#include "ui/kit/Skins.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vorn::sarvel
{

// The editor's one look and feel. It holds no data of its own: everything it draws comes from the current
// skin's palette at the moment of drawing, so a change of skin needs only applyColours and a repaint.
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Installs Saira Condensed SemiBold as the default sans-serif typeface and the current skin's colours.
    LookAndFeel();
    ~LookAndFeel() override;

    // Buttons, popup menus and tooltips (LookAndFeelButtons.cpp). A button's "style" property picks
    // "tab", "preset", "icon" or "pill" (absent or anything else); the colour argument is not used.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool hover, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool hover, bool down) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    int getPopupMenuBorderSize() override;
    // Knobs and linear sliders (LookAndFeelKnobs.cpp): one design per skin; a slider's "bipolar" property
    // starts a knob's arc from the middle; every linear slider is drawn across.
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float position, float minPosition,
                           float maxPosition, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tip, juce::Point<int> screenPosition,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& tip, int width, int height) override;

    // A tooltip's text in font (13.5) and the text colour, wrapped by word with balanced line lengths.
    static juce::TextLayout tooltipLayout (const juce::String& text, float maxWidth);

    // Copies the current skin's palette into the colour ids the framework's own components read.
    void applyColours();

    // The interface font: the default sans-serif (Saira), at least 14 high.
    static juce::Font font (float h);
    // Headings: Syncopate Bold on the dark skins (0.72 h, at least 8.658009 high), font (h) on VORN.
    static juce::Font heading (float h);
    // Numbers: the platform's monospaced face, at least 10 high.
    static juce::Font data (float h);

    // The box of a button, chip, choice, view or readout in the current skin.
    static void drawField (juce::Graphics& g, juce::Rectangle<float> r, bool hover);
    // The current skin's background over the canvas area, drawn on its ground: NOCHE's gradient and dots,
    // SPACE's glow and scan lines; VORN keeps the plain ground.
    static void drawBackground (juce::Graphics& g, juce::Rectangle<int> area);
    // A titled panel in the current skin; corner is used on VORN only.
    static void drawPanel (juce::Graphics& g, juce::Rectangle<float> r, float corner, const juce::String& title);
    // NOCHE's panel: a numbered badge when the title starts with a word of digits, the heading after it
    // headingOffset further right; dimmed when not lit.
    static void drawNochePanel (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& title, bool lit,
                                float headingOffset);

    // How a NOCHE panel title splits into badge number and heading: "04 THE FIELD" gives "04" and "THE FIELD";
    // a first word that is not all digits gives no number and the whole title.
    struct Badge
    {
        juce::String number, heading;
    };
    static Badge splitBadge (const juce::String& title);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

} // namespace vorn::sarvel
