#pragma once

#include "processor/VornSarvelProcessor.h"
#include "ui/kit/LookAndFeel.h"
#include "ui/kit/Section.h"
#include "ui/kit/Skins.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// A processor in a temporary home with one page of the editor at its place on the canvas, on the VORN skin.
template <typename PageType> class PageRig : public ::testing::Test
{
protected:
    PageRig()
    {
        savedSkin = vorn::sarvel::currentSkin();
        vorn::sarvel::currentSkin() = vorn::sarvel::Skin::VORN;
        page.setBounds (24, 64, 952, 552);
        page.setVisible (true);
    }
    ~PageRig() override { vorn::sarvel::currentSkin() = savedSkin; }

    void set (int index, float value)
    {
        auto* p = processor.params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    float value (int index) const { return processor.raw[(size_t) index]->load(); }

    // Every "vornParam" on the page, sorted.
    std::vector<int> paramsOnPage() const
    {
        std::vector<int> found;
        vorn::sarvel::ui::collectParams (page, found);
        std::sort (found.begin(), found.end());
        return found;
    }

    static std::vector<int> range (int first, int last)
    {
        std::vector<int> r;
        for (int i = first; i <= last; ++i)
            r.push_back (i);
        return r;
    }

    vorn::sarvel::Skin savedSkin{};
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    vorn::sarvel::LookAndFeel lookAndFeel;
    VornSarvelProcessor processor;
    PageType page{ processor };
};

namespace pagerig
{

// Records what a component is asked to repaint, without painting anything.
struct RepaintProbe : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.push_back ({ 0, 0, 1 << 20, 1 << 20 });
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return true;
    }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> areas;
};

// Puts a probe on each component (which then owns it) and empties them all.
inline std::vector<RepaintProbe*> probe (const std::vector<juce::Component*>& components)
{
    std::vector<RepaintProbe*> probes;
    for (auto* c : components)
    {
        probes.push_back (new RepaintProbe());
        c->setCachedComponentImage (probes.back());
    }
    for (auto* p : probes)
        p->areas.clear();
    return probes;
}

} // namespace pagerig
