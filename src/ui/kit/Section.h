#pragma once

#include "ui/kit/Controls.h"

#include <functional>
#include <memory>
#include <vector>

namespace vorn::sarvel::ui
{

// The titled panel pages are built from: an optional on/off lamp, header controls at the top right, an
// optional view at the left, a grid of knobs and one line of warning or note under the title. Its own
// popup menu turns its switch on or off and resets its parameters, each as one named undo step.
class Section : public juce::Component
{
public:
    Section (VornSarvelProcessor& processor, const juce::String& title, const juce::String& resetPart, int onIndex);
    ~Section() override;

    Knob& addKnob (int index, const juce::String& label, bool big);

    // A Chip, a Segmented or a Pill (with its text) in the header; the page sets its width.
    template <typename T, typename... Args> T& addHeader (int index, Args&&... args)
    {
        auto control = std::make_unique<T> (processor, index, std::forward<Args> (args)...);
        auto& added = *control;
        addAndMakeVisible (added);
        headerControls.push_back (std::move (control));
        return added;
    }

    // Re-reads the providers and the switch; repaints only what changed. Called at every tick of the
    // visible page.
    virtual void refresh();

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    // The menu a popup click on the panel opens, and what a pick from it does. wasOn is the switch as the
    // menu found it when it opened.
    bool switchIsOn() const;
    juce::PopupMenu buildMenu() const;
    void menuResult (int id, bool wasOn);

    // What the panel's title reads on NOCHE: the two-digit panel number and the title, or the title.
    juce::String nocheLabel() const;

    std::function<juce::String()> warning;
    std::function<juce::String()> note;
    std::vector<std::unique_ptr<Knob>> knobs;
    VornSarvelProcessor& processor;
    const juce::String title;
    const juce::String resetPart;
    juce::String warningText, noteText;
    const int onIndex;
    std::unique_ptr<Light> lamp;
    std::vector<std::unique_ptr<juce::Component>> headerControls;
    juce::Component* sideView = nullptr;
    int sideWidth = 0;
    int columns = 0;
    int panelNumber = 0;
    bool isOn = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Section)
};

// Appends the "vornParam" of the component and of everything below it, depth first in child order, each
// index once.
void collectParams (const juce::Component& component, std::vector<int>& list);

} // namespace vorn::sarvel::ui
