// The panels' idle costs: the editor's tick with the RANDOM dock open, and the HISTORY panel's reload of an
// unchanged history of up to 100 preset loads.
#include "UiBench.h"

#include "ui/editor/VornSarvelEditor.h"

#include <memory>

namespace
{

struct PanelsRig
{
    PanelsRig()
    {
        editor = std::make_unique<VornSarvelEditor> (processor);
        editor->stopTimer(); // ticked by the bench alone
        for (int i = 0; i < 100; ++i)
            processor.loadFactoryPreset (i % 10);
        editor->timerCallback();
    }

    VornSarvelProcessor processor;
    std::unique_ptr<VornSarvelEditor> editor;
};

} // namespace

VORN_UI_BENCH (panelsTickRandomOpen, "editor tick with the RANDOM dock open, nothing changing")
{
    auto rig = std::make_shared<PanelsRig>();
    rig->editor->toggleRandomDock();
    return [rig] { rig->editor->timerCallback(); };
}

VORN_UI_BENCH (panelsHistoryReload, "HISTORY reload, an unchanged history of preset loads")
{
    auto rig = std::make_shared<PanelsRig>();
    rig->editor->toggleHistory();
    rig->editor->historyPanel->stopTimer();
    return [rig] { rig->editor->historyPanel->reload(); };
}
