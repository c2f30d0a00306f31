#pragma once

#include "processor/VornSarvelProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace vorn::sarvel::ui
{

// A popup click is the right button or ctrl on any button. Read from the raw flags: on Linux the
// framework's own popup test means the right button alone.
inline bool isPopupClick (const juce::ModifierKeys& mods) noexcept
{
    return (mods.getRawFlags() & (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::ctrlModifier)) != 0;
}

// Makes a framework button or slider (or an icon key) leave popup clicks alone, so that the editor's
// mouse listener can open the MIDI menu of the control instead: such a click neither presses nor drags.
template <typename T> class Learnable : public T
{
public:
    using T::T;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! isPopupClick (e.mods))
            T::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! isPopupClick (e.mods))
            T::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! isPopupClick (e.mods))
            T::mouseUp (e);
    }
};

// Gives a control its MIDI target and parameter properties and the parameter's help as its tooltip.
void markLearnable (juce::Component& control, int index);

//==================================================================================================
// The rotary knob of one parameter, with its label underneath (or its value while hovered) and the
// number of its MIDI controller in the corner.
class Knob : public juce::Component
{
public:
    Knob (VornSarvelProcessor& processor, int index, const juce::String& label, bool big);
    ~Knob() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void resized() override;
    void paint (juce::Graphics&) override;

    // Hovered: the slider is under the mouse or being dragged. What paint draws under the knob for
    // that hover state, and the controller badge ("CC 74"; empty without a link).
    bool isHovered() const;
    juce::String currentText (bool hovered) const;
    juce::Colour currentTextColour (bool hovered) const;
    juce::String badgeText() const;

    std::function<juce::String()> labelText;
    std::function<juce::String()> valueText;
    std::function<juce::String()> helpText;

    VornSarvelProcessor& processor;
    const int paramIndex;
    Learnable<juce::Slider> slider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    juce::RangedAudioParameter* parameter = nullptr;
    const juce::String baseLabel;
    juce::String shownLabel;
    const bool big;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

//==================================================================================================
// The STOP key on HUSH: holds the lines silent, or lets a stopped instrument play again. The editor's
// tick sets its toggle state from the engine; a click shows the new state at once.
class HushKey : public Learnable<juce::Button>
{
public:
    explicit HushKey (VornSarvelProcessor& processor);

    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    VornSarvelProcessor& processor;
    bool droneLine = true; // some line plays DRONE

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HushKey)
};

//==================================================================================================
// The on/off lamp of a switch parameter.
class Light : public Learnable<juce::Button>
{
public:
    Light (VornSarvelProcessor& processor, int index);
    ~Light() override;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Light)
};

// A switch parameter as a text toggle, drawn in the look and feel's "pill" style.
class Pill : public Learnable<juce::TextButton>
{
public:
    Pill (VornSarvelProcessor& processor, int index, const juce::String& buttonText);
    ~Pill() override;

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pill)
};

//==================================================================================================
// What a Chip and a Segmented share: a choice parameter, attached so that every change of it sets the
// selected choice and repaints, its choice names, and the MIDI target and help of the parameter.
class ChoiceControl : public juce::Component, public juce::SettableTooltipClient
{
public:
    ~ChoiceControl() override;

    juce::RangedAudioParameter* parameter;
    juce::ParameterAttachment attachment;
    int selected = 0;
    juce::StringArray choiceNames;

protected:
    ChoiceControl (VornSarvelProcessor& processor, int index);

private:
    JUCE_DECLARE_NON_COPYABLE (ChoiceControl)
};

// A choice parameter as a field that opens the list of its choices.
class Chip : public ChoiceControl
{
public:
    Chip (VornSarvelProcessor& processor, int index);
    ~Chip() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The list the chip opens, and what a pick from it does (ids are choice + 1; 0 is a dismissal).
    juce::PopupMenu buildMenu() const;
    void menuResult (int id);

    // The text of choice i: the page's provider, else the choice name, else empty.
    juce::String textOf (int i) const;

    std::function<juce::String (int)> itemText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Chip)
};

// A choice parameter as a row of segments, one per choice; a click picks the segment under it.
class Segmented : public ChoiceControl
{
public:
    Segmented (VornSarvelProcessor& processor, int index);
    ~Segmented() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The segment a click at x picks, for the current width and choices.
    int segmentAt (int x) const noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Segmented)
};

} // namespace vorn::sarvel::ui
