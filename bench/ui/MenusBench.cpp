// The credits page's layout and one frame of it, and building the preset and MIDI links menus.
#include "UiBench.h"

#include "ui/credits/Credits.h"
#include "ui/editor/VornSarvelEditor.h"
#include "ui/kit/LookAndFeel.h"

#include <memory>

namespace
{

struct CreditsRig
{
    CreditsRig() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    // This body runs before the members are destroyed, so the default is cleared while lookAndFeel
    // still exists.
    ~CreditsRig() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    vorn::sarvel::LookAndFeel lookAndFeel;
    vorn::thanks::Page page{ "VORN FERROLUMINE" };
    juce::Image image{ juce::Image::ARGB, 1000, 640, true };
};

struct MenusRig
{
    MenusRig()
    {
        // Gives 50 distinct pairs, 25 under each of 1 and 2: t = 30 links the pair 2 and 5 to
        // index 30.
        for (int t = 0; t < 50; ++t)
            processor.midiMap->linkUser (vorn::MidiMap::Source::cc, 1 + t / 25, t % 25, t);
        editor = std::make_unique<VornSarvelEditor> (processor);
        editor->stopTimer();
    }

    VornSarvelProcessor processor;
    // Declared after the processor it refers to, so it is destroyed first.
    std::unique_ptr<VornSarvelEditor> editor;
};

} // namespace

VORN_UI_BENCH (creditsLayout, "credits: layout of the shipped table at 1000 x 640")
{
    auto rig = std::make_shared<CreditsRig>();
    // The size is set here, ahead of the timed step, which then repeats build() alone at that
    // size.
    rig->page.setSize (1000, 640);
    return [rig] { rig->page.build(); };
}

VORN_UI_BENCH (creditsFrame, "credits: one frame, everything revealed, 1x")
{
    auto rig = std::make_shared<CreditsRig>();
    rig->page.setSize (1000, 640);
    // Set once and not advanced by the step, so each run paints the same moment.
    rig->page.elapsed = 4.0f;
    return [rig]
    {
        juce::Graphics g (rig->image);
        rig->page.paint (g);
    };
}

VORN_UI_BENCH (presetMenuBuild, "menus: the preset menu, no user presets")
{
    auto rig = std::make_shared<MenusRig>();
    // The empty argument stands for having no user presets.
    return [rig] { rig->editor->buildPresetMenu ({}); };
}

VORN_UI_BENCH (midiLinksMenuBuild, "menus: the MIDI links menu with 50 links, no controller maps")
{
    auto rig = std::make_shared<MenusRig>();
    return [rig] { rig->editor->buildMidiLinksMenu(); };
}
