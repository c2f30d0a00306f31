#pragma once

#include "processor/SafeFiles.h"
#include "processor/VornSarvelProcessor.h"
#include "ui/credits/Credits.h"
#include "ui/editor/HistoryPanel.h"
#include "ui/editor/RandomDock.h"
#include "ui/editor/pages/FieldPage.h"
#include "ui/editor/pages/LinePage.h"
#include "ui/editor/pages/MotionPage.h"
#include "ui/editor/pages/PoolPage.h"
#include "ui/editor/pages/SpacePage.h"
#include "ui/kit/Controls.h"
#include "ui/kit/IconKey.h"
#include "ui/kit/LookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// The instrument's editor. Everything it shows lives on one fixed 1000 x 640 canvas, `content`, which is
// scaled uniformly into whatever size the window has, so every rectangle of the interface is a constant.
class VornSarvelEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit VornSarvelEditor (VornSarvelProcessor& p);
    ~VornSarvelEditor() override;

    // Every press and release anywhere in the editor, after the pressed component's own handling: a popup
    // click on a learnable control opens its MIDI menu, any other press begins the gesture's undo step.
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    // Esc closes or lets go of one thing; ctrl-Z undoes, ctrl-shift-Z and ctrl-Y redo.
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    // The 83 ms tick: window fitting when standalone, the preset name, the visible page, a MIDI RANDOM
    // waiting to be rolled, the STILL key, the links badge and the status line's time-out.
    void timerCallback() override;

    // Shows page 0 POOL, 1 LINE, 2 FIELD, 3 MOVE or 4 SPACE and lights its tab.
    void showPage (int page);
    // Places everything on the canvas.
    void layoutContent();
    // Names the undo step of the last gesture after what it changed, unless the step is still pending
    // or already has a name.
    void nameGesture();
    // Sets STILL off as one undo step, hides the STILL key and says so.
    void releaseStill();
    // The RANDOM dock, the RESET panel and the HISTORY panel: each click opens its own or closes it.
    void toggleRandomDock();
    void toggleResetPanel();
    void toggleHistory();
    // Makes a skin current, remembers it and recolours everything.
    void applySkin (vorn::sarvel::Skin skin);
    // The SKIN and SIZE menu at the skin key.
    void showViewMenu();
    // The preset list, SAVE and the MIDI links menu.
    void showPresetMenu();
    void savePreset();
    void showMidiLinks();
    // The preset menu for the current preset name and the user preset files it lists (ids: 1 INIT, factory
    // preset i at i + 1, file k at 1000 + k); a pick from it, against the list the menu was built with.
    juce::PopupMenu buildPresetMenu (const juce::Array<juce::File>& files) const;
    void presetMenuResult (int result, const juce::Array<juce::File>& files);
    // The save dialog's answer: an empty file is a cancel; a file that could not be written says so.
    void savePresetTo (const juce::File& file);
    // The MIDI links menu as the links, maps and settings stand (the maps it lists go into the map's
    // mapFiles), and a pick from it.
    juce::PopupMenu buildMidiLinksMenu();
    void midiLinksResult (int result);
    // Starts a program from its argument list, never through a shell, so no path is read as a command;
    // tests put their own in its place so nothing is launched.
    static std::function<bool (const juce::StringArray&)> launch;
    // The status line; it clears itself 4001 ms later unless a MIDI learn waits.
    void showStatus (const juce::String& text);

    // The scale the editor opens at: the stored one (1 when missing or not a number) held to 0.5..1.75,
    // then shrunk to fit a free area of at least 1 x 1 with room for the window's frame, never below 0.5.
    static double openingScale (double stored, juce::Rectangle<int> free);

    // The factory preset `step` away from `program` in a list of n, wrapped into 0..n - 1 whatever the
    // program holds; -1 when the list is empty.
    static int stepPreset (juce::int64 program, int step, int n);

    // The sizes of the view menu (its items 10 to 18), as fractions of the canvas.
    static constexpr float sizes[9] = { 0.5f, 0.6f, 0.7f, 0.85f, 1.0f, 1.15f, 1.3f, 1.5f, 1.75f };
    // The view menu for the current skin, a display whose free area is `free` and an editor `width` wide.
    static juce::PopupMenu buildViewMenu (juce::Rectangle<int> free, int width);
    // A pick from the view menu (0 or less is a dismissal); sizes are fitted to `free`.
    void viewMenuResult (int result, juce::Rectangle<int> free);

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
    vorn::sarvel::ui::Learnable<juce::TextButton> previousKey{ "<" };
    vorn::sarvel::ui::Learnable<juce::TextButton> nextKey{ ">" };
    juce::TextButton presetKey;
    juce::TextButton saveKey{ "SAVE" };
    vorn::sarvel::ui::IconKey midiKey{ "MIDI" };
    SkinButton skinKey{ "skin" };
    vorn::sarvel::ui::HushKey stopKey;
    vorn::sarvel::ui::Learnable<vorn::sarvel::ui::IconKey> randomKey;
    vorn::sarvel::ui::Learnable<vorn::sarvel::ui::IconKey> undoKey;
    vorn::sarvel::ui::Learnable<vorn::sarvel::ui::IconKey> redoKey;
    vorn::sarvel::ui::Learnable<vorn::sarvel::ui::IconKey> historyKey;
    vorn::sarvel::ui::Learnable<vorn::sarvel::ui::IconKey> resetKey;
    // The open RANDOM dock, RESET panel and HISTORY panel, null while closed.
    std::unique_ptr<vorn::sarvel::ui::RandomDock> randomDock;
    std::unique_ptr<vorn::sarvel::ui::RandomDock> resetPanel;
    std::unique_ptr<vorn::sarvel::ui::HistoryPanel> historyPanel;
    juce::TooltipWindow tooltipWindow{ nullptr, 650 };
    vorn::thanks::NameSpot nameSpot;
    vorn::thanks::Page thanksPage{ "VORN FERROLUMINE" };
    float gestureStart[vorn::sarvel::numParams]{};
    int gestureCount = 0;
    juce::Random random;
    // Saved only through the safe writer; a file that does not read is kept as "... .settings.broken".
    std::unique_ptr<vorn::files::SettingsFile> settingsFile;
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
    // The top bar's keys: texts, styles, MIDI targets, tooltips and clicks; then the tabs.
    void setUpTopBar();
    void setUpTabs();
    // Loads the factory preset `step` (+1 or -1) away from the current one.
    void stepFactoryPreset (int step);
    // Closes any open panel and shows the credits over the canvas.
    void openCredits();
    // Resizes the window to a size of the view menu fitted to `free` and remembers the size chosen.
    void applySize (float size, juce::Rectangle<int> free);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornSarvelEditor)
};
