#pragma once

// The sounding pool both pool-picture benchmarks paint: the hidden pool at its size on the canvas at scale 1
// (500 x 500, 480 x 456 on NOCHE), six lines on at LEVEL 0.8 with peak 0.5 and envelope 0.8 from 110 Hz to
// 3.5 kHz, output peak 0.7; between two steps each line fires every 15 steps and throws 10 grains.
#include "processor/VornSarvelProcessor.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/pool/Pool.h"

namespace vorn::uibench
{

struct SoundingPool
{
    using Skin = vorn::sarvel::Skin;
    using View = vorn::sarvel::ui::Pool::View;

    SoundingPool (Skin s, View v) : skin (s)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        vorn::sarvel::currentSkin() = skin;
        if (skin == Skin::NOCHE)
            pool.setBounds (0, 0, 480, 456);
        else
            pool.setBounds (0, 0, 500, 500);
        pool.view = v;

        auto& meters = processor.engine.meters;
        const float hz[] = { 110.0f, 220.0f, 440.0f, 880.0f, 1760.0f, 3500.0f };
        for (int i = 0; i < vorn::sarvel::numLines; ++i)
        {
            set (vorn::sarvel::lineIndex (i, vorn::sarvel::LineParam::on), 1.0f);
            set (vorn::sarvel::lineIndex (i, vorn::sarvel::LineParam::level), 0.8f);
            meters.lines[i].hz.store (hz[i]);
            meters.lines[i].peak.store (0.5f);
            meters.lines[i].envelope.store (0.8f);
        }
        meters.outputPeak.store (0.7f);
    }

    ~SoundingPool() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    void set (int index, float value)
    {
        auto* p = processor.params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // What the engine publishes between two steps.
    void sound()
    {
        auto& meters = processor.engine.meters;
        for (int i = 0; i < vorn::sarvel::numLines; ++i)
        {
            if (count % 15 == 0)
                meters.lines[i].fires.fetch_add (1);
            meters.lines[i].grains.fetch_add (10);
        }
        ++count;
    }

    Skin skin;
    vorn::sarvel::LookAndFeel lookAndFeel;
    VornSarvelProcessor processor;
    vorn::sarvel::ui::Pool pool{ processor };
    int count = 0;
};

} // namespace vorn::uibench
