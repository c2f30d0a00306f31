#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace vorn::sarvel::ui
{

// The tick-and-roll panel: one toggle chip per part of the sound, quick-set pills that tick a group of
// chips at once, an AMOUNT slider, a roll button, a close button and ORIGINAL / BACK TO RANDOM. It knows
// nothing of parameters: it hands the ticked keys and the amount to its owner, shows the report line the
// owner writes, and keeps its ticks and amount as a short state text ("60|FIELD LINES"). The editor builds
// it as the RANDOM dock and, with other parts and words, as the RESET panel.
class RandomDock : public juce::Component
{
public:
    struct Chip
    {
        juce::String key; // the chip's text, what is reported and stored
        juce::String tip;
    };

    struct Quick
    {
        juce::String label;
        juce::StringArray keys; // the chips the pill ticks
    };

    // The RANDOM dock's words unless changed.
    struct Words
    {
        juce::String title{ "RANDOM" };
        juce::String roll{ "ROLL" };
        juce::String close{ "CLOSE" };
        juce::String rollTip{ "ROLL (RETURN): roll again. Every roll is one undo step" };
        juce::String closeTip{ "Close RANDOM (ESC; the RANDOM key opens it again)" };
        juce::String hint{ "TICK WHAT CHANGES, THEN ROLL" };
        bool showAmount = true;
    };

    // At least one chip; `ticked` are the keys ticked at the start. Without words, the RANDOM dock's.
    RandomDock (const std::vector<Chip>& chipList, const std::vector<Quick>& quickList, const juce::StringArray& ticked,
                Words dockWords);
    RandomDock (const std::vector<Chip>& chipList, const std::vector<Quick>& quickList,
                const juce::StringArray& ticked);
    ~RandomDock() override;

    void paint (juce::Graphics& g) override;
    // Esc closes, Return rolls (each only without modifiers); both are consumed.
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    // Hands the ticked keys, in chip order, and the amount 0..1 to onRoll; nothing when none is ticked.
    void roll();
    // Shows or hides ORIGINAL, lit as BACK TO RANDOM when back is true. Unchanged arguments do nothing.
    void setOriginal (bool visible, bool back);
    // Ticks exactly the chips whose keys are given (case-sensitive); other keys are ignored.
    void pick (const juce::StringArray& keys);

    // The amount as a whole number, "|", the ticked keys in chip order joined by single blanks.
    juce::String getState() const;
    // Reads such a text back; one without "|" changes nothing.
    void setState (const juce::String& text);

    // SUBTLE, MILD, BOLD or WILD for an amount in percent.
    static juce::String amountWord (int percent);

    std::function<void (const juce::StringArray& keys, float amount)> onRoll;
    std::function<void()> onClose;
    std::function<void()> onOriginal;

    struct ChipButton
    {
        std::unique_ptr<juce::TextButton> button;
        juce::String key;
    };
    struct QuickButton
    {
        std::unique_ptr<juce::TextButton> button;
        juce::StringArray keys;
    };

    std::vector<ChipButton> chips;
    std::vector<QuickButton> quickSets;
    juce::TextButton rollButton;
    juce::TextButton closeButton;
    juce::TextButton originalButton;
    juce::Slider amount;
    juce::String report; // written by the owner; the hint shows while it is empty
    Words words;
    bool wide = true;       // at least 540 wide at the last layout
    int originalState = -1; // back + 2 x visible at the last setOriginal

private:
    juce::StringArray tickedKeys() const;
    void updateRollButton();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RandomDock)
};

} // namespace vorn::sarvel::ui
