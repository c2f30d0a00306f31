/*
 * Gives pool tests a real processor and pool, and drives both by hand. A test writes meters or
 * parameters, then reads the pool's state or picture, or hands mouse events straight to its
 * handlers. Those events come from one builder, with positions that can be worked out from the
 * current disc. GestureCount attaches to a parameter to see whether an interaction opens and
 * closes its change gestures.
 */
#pragma once

#include "TempHome.h"
#include "processor/VornSarvelProcessor.h"
#include "ui/kit/Skins.h"
#include "ui/pool/Pool.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A processor and a 500 x 500 pool fed through the engine's meter atomics; no audio runs.
class PoolRig : public ::testing::Test
{
protected:
    using View = vorn::sarvel::ui::Pool::View;

    // The skin is set before the pool is built so that a skin left by another test cannot reach
    // its constructor. Persistence of the MIDI map is switched off so that a test's changes are
    // not kept.
    PoolRig()
    {
        vorn::sarvel::currentSkin() = vorn::sarvel::Skin::NOCHE;
        processor.midiMap->persist = false;
        pool = std::make_unique<vorn::sarvel::ui::Pool> (processor);
        pool->setBounds (0, 0, 500, 500);
    }

    // Dismissed menus finish asynchronously, so the message loop runs for 20 ms while the pool is
    // still there for any callback.
    ~PoolRig() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        pool.reset();
        vorn::sarvel::currentSkin() = vorn::sarvel::Skin::NOCHE;
    }

    auto& meters() { return processor.engine.meters; }
    auto& meter (int line) { return processor.engine.meters.lines[line]; }

    float value (int index) const { return processor.raw[(size_t) index]->load(); }
    float normalised (int index) const { return processor.params[(size_t) index]->getValue(); }

    // Sets a real value outside any gesture, as a preset would.
    void set (int index, float v)
    {
        // The value arrives in the parameter's own units, but the host call takes 0 to 1, hence
        // the conversion.
        auto* p = processor.params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }
    void setNormalised (int index, float v) { processor.params[(size_t) index]->setValueNotifyingHost (v); }

    // A point of the pool from pool units, against the disc of the current view.
    juce::Point<float> at (float u, float v) const
    {
        // (0, 0) is the disc's centre and 1 reaches its edge: with a disc of 476 at 12, at (1, 0)
        // is (488, 250). Flat discs scale u and v differently.
        const auto disc = pool->circle();
        return { disc.getCentreX() + u * disc.getWidth() * 0.5f, disc.getCentreY() + v * disc.getHeight() * 0.5f };
    }

    juce::MouseEvent event (juce::Point<float> position, int flags = juce::ModifierKeys::leftButtonModifier,
                            juce::Point<float> down = { -1.0e9f, 0.0f }, int clicks = 1)
    {
        // The far-off default for down means no separate press point was given. The event then
        // starts where it is, and position != down marks it as not dragged.
        if (down.x < -1.0e8f)
            down = position;
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 juce::ModifierKeys (flags), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, pool.get(), pool.get(), now,
                                 down, now, clicks, position != down);
    }

    void press (juce::Point<float> p, int flags = juce::ModifierKeys::leftButtonModifier)
    {
        pool->mouseDown (event (p, flags));
    }
    void drag (juce::Point<float> from, juce::Point<float> to, int flags = juce::ModifierKeys::leftButtonModifier)
    {
        pool->mouseDrag (event (to, flags, from));
    }
    void release (juce::Point<float> from, juce::Point<float> to) { pool->mouseUp (event (to, 0, from)); }

    // The engine's strike request as the pool left it; -1 when none.
    float takeStrike() { return processor.engine.strikeRequest.exchange (-1.0f); }

    // Order matters: members are destroyed in reverse, so the pool goes before the processor it
    // refers to, and both go before JUCE shuts down.
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
    std::unique_ptr<vorn::sarvel::ui::Pool> pool;
};

// Counts the change gestures of one parameter.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    // The parameter is held by reference and must outlive this object, whose destructor
    // unregisters from it.
    explicit GestureCount (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCount() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }

    juce::AudioProcessorParameter& parameter;
    int begun = 0, ended = 0;
};
