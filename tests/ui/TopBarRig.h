#pragma once

#include "TempHome.h"
#include "processor/HistoryNames.h"
#include "processor/VornSarvelProcessor.h"
#include "ui/editor/VornSarvelEditor.h"
#include "ui/kit/Skins.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// An open editor over a processor in a temporary home, for the top bar, gesture and view menu tests.
class TopBarRig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.midiMap->persist = false;
        editor = std::make_unique<VornSarvelEditor> (processor);
        editor->stopTimer(); // ticked by the tests alone
        editor->setSize (1000, 640);
    }

    void TearDown() override
    {
        closeMenus();
        if (editor != nullptr && editor->isOnDesktop())
            editor->removeFromDesktop();
        editor.reset();
        vorn::sarvel::currentSkin() = vorn::sarvel::Skin::NOCHE;
    }

    static void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    // Closes every open popup menu and lets the framework delete its windows; true when one was open.
    static bool closeMenus()
    {
        const bool any = juce::PopupMenu::dismissAllActiveMenus();
        for (int i = 0; i < 200 && juce::PopupMenu::dismissAllActiveMenus(); ++i)
            pump (5);
        pump (5);
        return any;
    }

    // Writes pending parameter changes into the tree and forgets every undo step.
    void clearHistory()
    {
        (void) processor.apvts.copyState();
        processor.undoManager.clearUndoHistory();
    }

    // Sets a real value outside any gesture, as a preset or automation would.
    void set (int index, float v)
    {
        auto* p = processor.params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }

    float value (int index) const { return processor.raw[(size_t) index]->load(); }

    // The labels of the undo steps, newest first.
    juce::StringArray labels() const
    {
        juce::StringArray out;
        for (const auto& name : processor.undoManager.getUndoDescriptions())
            out.add (vorn::sarvel::ui::HistoryPanel::labelOf (name));
        return out;
    }

    // The canvas drawn at 1x with everything on it.
    juce::Image canvas() { return editor->content.createComponentSnapshot ({ 0, 0, 1000, 640 }, true, 1.0f); }

    juce::ScopedJuceInitialiser_GUI gui;
    TempHome home;
    VornSarvelProcessor processor;
    std::unique_ptr<VornSarvelEditor> editor;
};

// Counts every paint of the canvas area it covers; it draws nothing and takes no clicks.
struct CanvasPaintCounter : public juce::Component
{
    CanvasPaintCounter() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }

    // Runs the message loop until this area has gone unpainted for 300 ms (5 s at most): a window that
    // was just shown, or one an earlier test closed above it, can bring an expose a while later.
    void settle()
    {
        for (int quiet = 0, i = 0; quiet < 3 && i < 50; ++i)
        {
            const int before = paints;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            quiet = paints == before ? quiet + 1 : 0;
        }
        paints = 0;
    }

    int paints = 0;
};
