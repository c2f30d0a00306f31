// The top bar's costs: the idle tick on the LINE page, the canvas's own paint (background and header) on
// each skin, a press with its naming, and the view menu.
#include "UiBench.h"

#include "ui/editor/VornSarvelEditor.h"
#include "ui/kit/Skins.h"

#include <memory>

namespace
{

// Builds a prepared processor with its editor and returns steps that each run one piece of the
// editor's work. A set-up that needs an editor makes the rig in a shared_ptr and captures it in
// its step, so construction stays outside the timing and the rig lives until the step is dropped.
// The current skin is global, so the destructor sets it to NOCHE for whichever set-up runs next.
struct TopBarRig
{
    explicit TopBarRig (vorn::sarvel::Skin skin)
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        editor = std::make_unique<VornSarvelEditor> (processor);
        editor->stopTimer(); // ticked by the bench alone
        editor->applySkin (skin);
        // One tick by hand, so that first-tick work falls in the set-up.
        editor->timerCallback();
    }

    ~TopBarRig()
    {
        // The editor works on the processor, so it goes before the processor's resources are
        // released.
        editor.reset();
        processor.releaseResources();
        vorn::sarvel::currentSkin() = vorn::sarvel::Skin::NOCHE;
    }

    VornSarvelProcessor processor;
    std::unique_ptr<VornSarvelEditor> editor;
    juce::Image image{ juce::Image::ARGB, 1000, 640, true };
};

vorn::uibench::Step canvasPaint (vorn::sarvel::Skin skin)
{
    auto rig = std::make_shared<TopBarRig> (skin);
    return [rig]
    {
        juce::Graphics g (rig->image);
        // Calling paint directly draws content alone; its child components are left out of the
        // time.
        rig->editor->content.paint (g);
    };
}

} // namespace

VORN_UI_BENCH (topBarTickLine, "top bar: editor tick, nothing changing, LINE page")
{
    auto rig = std::make_shared<TopBarRig> (vorn::sarvel::Skin::NOCHE);
    rig->editor->showPage (1);
    return [rig] { rig->editor->timerCallback(); };
}

VORN_UI_BENCH (topBarCanvasNoche, "top bar: canvas background and header, NOCHE")
{
    return canvasPaint (vorn::sarvel::Skin::NOCHE);
}

VORN_UI_BENCH (topBarCanvasSpace, "top bar: canvas background and header, SPACE")
{
    return canvasPaint (vorn::sarvel::Skin::SPACE);
}

VORN_UI_BENCH (topBarCanvasVorn, "top bar: canvas background and header, VORN")
{
    return canvasPaint (vorn::sarvel::Skin::VORN);
}

VORN_UI_BENCH (topBarPressAndName, "top bar: a press (318 values read) and its naming")
{
    auto rig = std::make_shared<TopBarRig> (vorn::sarvel::Skin::NOCHE);
    return [rig]
    {
        auto& content = rig->editor->content;
        const auto now = juce::Time::getCurrentTime();
        // A single left click that has not moved. Building the event is timed along with the two
        // calls below.
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), { 990.0f, 600.0f },
                                      juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &content, &content, now, { 990.0f, 600.0f }, now, 1, false);
        rig->editor->mouseDown (press);
        rig->editor->nameGesture();
    };
}

VORN_UI_BENCH (topBarViewMenu, "top bar: the view menu built")
{
    // A static call, so the step needs no rig; the finished menu is thrown away.
    return [] { (void) VornSarvelEditor::buildViewMenu ({ 0, 0, 1300, 900 }, 1000); };
}
