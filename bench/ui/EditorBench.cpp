// The editor's own costs: an idle tick, and a repaint of the whole editor at 1x and 2x.
#include "UiBench.h"

#include "ui/editor/VornSarvelEditor.h"

#include <memory>

namespace
{

struct EditorRig
{
    EditorRig()
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        editor = std::make_unique<VornSarvelEditor> (processor);
        editor->stopTimer(); // ticked by the bench alone
        editor->timerCallback();
    }

    ~EditorRig()
    {
        editor.reset();
        processor.releaseResources();
    }

    // Draws the whole editor as a window's repaint does, into an image kept from run to run.
    vorn::uibench::Step repaint (float scale)
    {
        image = juce::Image (juce::Image::ARGB, (int) (1000 * scale), (int) (640 * scale), true);
        return [this, scale]
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            editor->paintEntireComponent (g, true);
        };
    }

    VornSarvelProcessor processor;
    std::unique_ptr<VornSarvelEditor> editor;
    juce::Image image;
};

} // namespace

VORN_UI_BENCH (editorTickIdle, "editor tick, nothing changing")
{
    auto rig = std::make_shared<EditorRig>();
    return [rig] { rig->editor->timerCallback(); };
}

VORN_UI_BENCH (editorRepaint1x, "editor full repaint, 1x")
{
    auto rig = std::make_shared<EditorRig>();
    auto step = rig->repaint (1.0f);
    return [rig, step] { step(); };
}

VORN_UI_BENCH (editorRepaint2x, "editor full repaint, 2x")
{
    auto rig = std::make_shared<EditorRig>();
    auto step = rig->repaint (2.0f);
    return [rig, step] { step(); };
}
