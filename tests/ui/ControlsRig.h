#pragma once

#include "TempHome.h"
#include "processor/VornSarvelProcessor.h"
#include "ui/kit/Skins.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// A processor in a temporary home with the framework's GUI running, for the bound controls, the Section
// panel and the MIDI menu.
class ControlsRig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSkin = vorn::sarvel::currentSkin();
        processor = std::make_unique<VornSarvelProcessor>();
        processor->midiMap->persist = false;
    }

    void TearDown() override
    {
        closeMenus();
        processor.reset();
        vorn::sarvel::currentSkin() = savedSkin;
    }

    // Closes every open popup menu and lets the framework delete its windows; true when one was open.
    static bool closeMenus()
    {
        const bool any = juce::PopupMenu::dismissAllActiveMenus();
        for (int i = 0; i < 200; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            if (! juce::PopupMenu::dismissAllActiveMenus())
                break;
        }
        return any;
    }

    float value (int index) const { return processor->raw[(size_t) index]->load(); }

    // Sets a real value outside any transaction, as a preset or automation would.
    void set (int index, float v)
    {
        auto* p = processor->params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }

    // Writes pending parameter changes into the tree, so the undo manager sees them now.
    void flush() { (void) processor->apvts.copyState(); }

    // A fresh history: nothing to undo, no transaction open.
    void clearHistory()
    {
        flush();
        processor->undoManager.clearUndoHistory();
    }

    bool anyUndoAction() const
    {
        return processor->undoManager.canUndo() || processor->undoManager.getNumActionsInCurrentTransaction() > 0;
    }

    static juce::MouseEvent event (juce::Component& c, juce::Point<float> position, int flags, juce::Point<float> down,
                                   int clicks = 1, bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 juce::ModifierKeys (flags), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now,
                                 clicks, dragged);
    }

    // Press, drag 40 units right and release at point p with the given modifier flags.
    static void clickAndDrag (juce::Component& c, juce::Point<float> p, int flags)
    {
        const auto end = p + juce::Point<float> (40.0f, -10.0f);
        c.mouseDown (event (c, p, flags, p));
        c.mouseDrag (event (c, p + juce::Point<float> (20.0f, -5.0f), flags, p, 1, true));
        c.mouseDrag (event (c, end, flags, p, 1, true));
        c.mouseUp (event (c, end, flags, p, 1, true));
    }

    struct Item
    {
        int id;
        juce::String text;
        bool header;
        bool ticked;
    };

    static std::vector<Item> items (const juce::PopupMenu& menu)
    {
        std::vector<Item> list;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            list.push_back ({ item.itemID, item.text, item.isSectionHeader, item.isTicked });
        }
        return list;
    }

    static juce::Colour at (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y); }

    // True when some pixel of the area is within tol of colour on every channel.
    static bool holds (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tol = 6)
    {
        area = area.getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                if (std::abs (c.getRed() - colour.getRed()) <= tol &&
                    std::abs (c.getGreen() - colour.getGreen()) <= tol &&
                    std::abs (c.getBlue() - colour.getBlue()) <= tol)
                    return true;
            }
        return false;
    }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<VornSarvelProcessor> processor;
    vorn::sarvel::Skin savedSkin{};
};
