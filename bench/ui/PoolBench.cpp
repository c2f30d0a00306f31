// The pool's model step, with the water at rest and with every line sounding, striking and throwing grains;
// and the POOL page's refresh with nothing changing. No display is needed for the model.
#include "UiBench.h"

#include "processor/VornSarvelProcessor.h"
#include "ui/editor/pages/PoolPage.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/pool/Pool.h"

#include <memory>

namespace
{

struct PoolRig
{
    PoolRig() { pool.setBounds (0, 0, 500, 500); }

    // Six lines an octave and fifths apart, each at a steady level; every step one line fires and one
    // PARTICLE line starts three grains.
    void sound()
    {
        auto& meters = processor.engine.meters;
        const float hz[] = { 110.0f, 165.0f, 220.0f, 330.0f, 440.0f, 660.0f };
        for (int i = 0; i < vorn::sarvel::numLines; ++i)
        {
            meters.lines[i].hz.store (hz[i]);
            meters.lines[i].peak.store (0.2f);
            meters.lines[i].envelope.store (0.8f);
        }
        meters.outputPeak.store (0.5f);
    }

    void busyStep()
    {
        auto& meters = processor.engine.meters;
        meters.lines[count % vorn::sarvel::numLines].fires.fetch_add (1);
        meters.lines[5].grains.fetch_add (3);
        ++count;
        pool.step();
    }

    VornSarvelProcessor processor;
    vorn::sarvel::ui::Pool pool{ processor };
    int count = 0;
};

struct PageRig
{
    PageRig()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        page.setBounds (24, 64, 952, 552);
        page.refresh();
    }
    ~PageRig() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    vorn::sarvel::LookAndFeel lookAndFeel;
    VornSarvelProcessor processor;
    vorn::sarvel::ui::PoolPage page{ processor };
};

} // namespace

VORN_UI_BENCH (poolStepQuiet, "pool step, nothing sounding")
{
    auto rig = std::make_shared<PoolRig>();
    return [rig] { rig->pool.step(); };
}

VORN_UI_BENCH (poolStepBusy, "pool step, six lines sounding, a fire and three grains a step")
{
    auto rig = std::make_shared<PoolRig>();
    rig->sound();
    return [rig] { rig->busyStep(); };
}

VORN_UI_BENCH (poolPageRefresh, "POOL page refresh, nothing changing")
{
    auto rig = std::make_shared<PageRig>();
    return [rig] { rig->page.refresh(); };
}
