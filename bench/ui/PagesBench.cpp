// The FIELD, MOVE and SPACE pages at the editor's tick, and one paint of the master EQ's curve.
#include "UiBench.h"

#include "processor/VornSarvelProcessor.h"
#include "ui/editor/pages/FieldPage.h"
#include "ui/editor/pages/MotionPage.h"
#include "ui/editor/pages/SpacePage.h"
#include "ui/kit/EqCurve.h"
#include "ui/kit/LookAndFeel.h"

#include <memory>

namespace
{

// One rig for the three page benchmarks, which differ only in PageType. The page needs a
// constructor taking the processor, and a refresh().
template <typename PageType> struct PageBenchRig
{
    PageBenchRig()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        page.setBounds (24, 64, 952, 552);
        // A first refresh happens here, so that the timed ones find the page already up to date
        // with the processor.
        page.refresh();
    }
    ~PageBenchRig() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    vorn::sarvel::LookAndFeel lookAndFeel;
    VornSarvelProcessor processor;
    // Declared last and therefore destroyed first, while the processor it was given and the look
    // and feel are still there.
    PageType page{ processor };
};

struct CurveRig
{
    CurveRig()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        // The same size as the image below, so the whole curve is painted.
        curve.setSize (238, 136);
        // Every section at work.
        const std::pair<int, float> settings[] = {
            { vorn::sarvel::P::eq_low_cut, 60.0f }, { vorn::sarvel::P::eq_low, 4.0f },
            { vorn::sarvel::P::eq_mid, -6.0f },     { vorn::sarvel::P::eq_mid_freq, 2500.0f },
            { vorn::sarvel::P::eq_high, 3.0f },     { vorn::sarvel::P::eq_high_cut, 12000.0f }
        };
        // The table is in the parameters' own units, but setValueNotifyingHost takes a value from
        // 0 to 1, so convertTo0to1 maps each one through its parameter's range first. Handing over
        // 2500 for eq_mid_freq directly would be far outside that range. The six entries make five
        // sections because eq_mid and eq_mid_freq belong to the same one.
        for (const auto& [index, value] : settings)
        {
            auto* p = processor.params[(size_t) index];
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }
    }
    ~CurveRig() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    vorn::sarvel::LookAndFeel lookAndFeel;
    VornSarvelProcessor processor;
    vorn::sarvel::ui::EqCurve curve{ processor };
    juce::Image image{ juce::Image::ARGB, 238, 136, true };
};

} // namespace

VORN_UI_BENCH (eqCurvePaint, "EQ curve paint, 238 x 136, five sections")
{
    auto rig = std::make_shared<CurveRig>();
    // Parameters were set while the rig was built, so a run only paints, into an image that is
    // reused.
    return [rig]
    {
        juce::Graphics g (rig->image);
        rig->curve.paintEntireComponent (g, false);
    };
}

VORN_UI_BENCH (fieldPageRefresh, "FIELD page refresh, nothing changing")
{
    auto rig = std::make_shared<PageBenchRig<vorn::sarvel::ui::FieldPage>>();
    // No parameter moves between runs, so this is the cost of a refresh that finds nothing new.
    return [rig] { rig->page.refresh(); };
}

VORN_UI_BENCH (motionPageRefresh, "MOVE page refresh, nothing changing")
{
    auto rig = std::make_shared<PageBenchRig<vorn::sarvel::ui::MotionPage>>();
    return [rig] { rig->page.refresh(); };
}

VORN_UI_BENCH (spacePageRefresh, "SPACE page refresh, nothing changing")
{
    auto rig = std::make_shared<PageBenchRig<vorn::sarvel::ui::SpacePage>>();
    return [rig] { rig->page.refresh(); };
}
