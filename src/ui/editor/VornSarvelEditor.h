#pragma once

#include "processor/VornSarvelProcessor.h"
#include "ui/editor/pages/FieldPage.h"
#include "ui/editor/pages/LinePage.h"
#include "ui/editor/pages/MotionPage.h"
#include "ui/editor/pages/PoolPage.h"
#include "ui/editor/pages/SpacePage.h"
#include "ui/kit/LookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// The instrument's editor. Everything it shows lives on one fixed 1000 x 640 canvas, `content`, which is
// scaled uniformly into whatever size the window has, so every rectangle of the interface is a constant.
class VornSarvelEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit VornSarvelEditor (VornSarvelProcessor& p);
    ~VornSarvelEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The 83 ms tick: window fitting when standalone, the preset name, the visible page, a MIDI RANDOM
    // waiting to be rolled, the STILL key, the links badge and the status line's time-out.
    void timerCallback() override;

    // Shows page 0 POOL, 1 LINE, 2 FIELD, 3 MOVE or 4 SPACE and lights its tab.
    void showPage (int page);
    // Places everything on the canvas.
    void layoutContent();
    // The status line; it clears itself 4001 ms later unless a MIDI learn waits.
    void showStatus (const juce::String& text);

    // The scale the editor opens at: the stored one (1 when missing or not a number) held to 0.5..1.75,
    // then shrunk to fit a free area of at least 1 x 1 with room for the window's frame, never below 0.5.
    static double openingScale (double stored, juce::Rectangle<int> free);

    // The canvas.
    class Content : public juce::Component
    {
    public:
        explicit Content (VornSarvelEditor& e) : editor (&e) {}

        void paint (juce::Graphics& g) override;
        void resized() override;

        VornSarvelEditor* editor;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
    };

    // Members in construction order.
    VornSarvelProcessor& processorRef;
    vorn::sarvel::LookAndFeel lookAndFeel;
    Content content;
    juce::TextButton presetKey;
    juce::TextButton saveKey{ "SAVE" };
    juce::TooltipWindow tooltipWindow{ nullptr, 650 };
    float gestureStart[vorn::sarvel::numParams]{};
    int gestureCount = 0;
    juce::Random random;
    std::unique_ptr<juce::PropertiesFile> settingsFile;
    std::array<juce::TextButton, 5> tabs;
    juce::TextButton stillKey{ "STILL" };
    vorn::sarvel::ui::PoolPage poolPage;
    vorn::sarvel::ui::LinePage linePage;
    vorn::sarvel::ui::FieldPage fieldPage;
    vorn::sarvel::ui::MotionPage motionPage;
    vorn::sarvel::ui::SpacePage spacePage;
    int currentPage = 0;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::String statusText;
    juce::uint32 statusTime = 0;
    juce::int64 linksHash = -1;

private:
    std::array<vorn::sarvel::ui::Page*, 5> pages();
    void fitStandaloneWindow();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornSarvelEditor)
};
