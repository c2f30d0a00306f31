// The LINE page at the editor's tick: a refresh with nothing changing, and one whole paint of the page.
#include "UiBench.h"

#include "processor/VornSarvelProcessor.h"
#include "ui/editor/pages/LinePage.h"
#include "ui/kit/LookAndFeel.h"

#include <memory>

namespace
{

struct LineRig
{
    LineRig()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        page.setBounds (24, 64, 952, 552);
        page.refresh();
    }
    ~LineRig() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    vorn::sarvel::LookAndFeel lookAndFeel;
    VornSarvelProcessor processor;
    vorn::sarvel::ui::LinePage page{ processor };
    juce::Image image{ juce::Image::ARGB, 952, 552, true };
};

} // namespace

VORN_UI_BENCH (linePageRefresh, "LINE page refresh, nothing changing")
{
    auto rig = std::make_shared<LineRig>();
    return [rig] { rig->page.refresh(); };
}

VORN_UI_BENCH (linePagePaint, "LINE page paint, 952 x 552")
{
    auto rig = std::make_shared<LineRig>();
    return [rig]
    {
        juce::Graphics g (rig->image);
        rig->page.paintEntireComponent (g, false);
    };
}
