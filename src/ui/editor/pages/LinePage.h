#pragma once

#include "ui/editor/pages/Page.h"
#include "ui/kit/Controls.h"
#include "ui/kit/Keyboard.h"
#include "ui/kit/RingView.h"
#include "ui/kit/Section.h"
#include "ui/kit/ShapeView.h"

#include <array>
#include <memory>

namespace vorn::sarvel::ui
{

// The page on which one of the six lines is edited in full: a strip of six tabs picks the line, and that
// line's SOURCE, PLACE, SHAPE, FILTER, TIME and SENDS panels show below it. All 36 panels are built once; only
// the shown line's are visible and refreshed.
class LinePage : public Page
{
public:
    explicit LinePage (VornSarvelProcessor& processor);
    ~LinePage() override;

    // One line's panels and the views and controls the page works on directly.
    struct Panel
    {
        Section* source = nullptr;
        Section* place = nullptr;
        Section* shape = nullptr;
        Section* filter = nullptr;
        Section* time = nullptr;
        Section* sends = nullptr;
        std::unique_ptr<ShapeView> shapeView;
        std::unique_ptr<RingView> ring;
        Chip* rateChip = nullptr;
        Chip* followChip = nullptr;
        Pill* twinPill = nullptr;
        Pill* splitPill = nullptr;
        std::unique_ptr<Keyboard> keys;
        int mode = -1; // the PLAY last laid out; -1 until the first refresh
    };

    // Shows line 0..5 (clamped) and hides the panels of the others.
    void showLine (int line);
    int getShownLine() const noexcept { return shownLine; }

    // Brings the shown line's panels, dimming and TIME layout up to date; called at every editor tick.
    void refresh() override;

    // Shows the TIME controls of the panel's firing mode and places its keyboard.
    void layoutTime (Panel& panel);

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    std::array<Panel, numLines> panels;
    std::array<std::unique_ptr<Light>, numLines> lamps;

private:
    void build (int line);

    int shownLine = 0;
    juce::Rectangle<int> tabStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinePage)
};

} // namespace vorn::sarvel::ui
