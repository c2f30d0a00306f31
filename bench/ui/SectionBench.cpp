// A Section's refresh with nothing changed: what the editor's tick costs per Section of the visible page.
#include "UiBench.h"

#include "catalogue/SarvelParams.h"
#include "catalogue/SarvelTexts.h"
#include "ui/kit/Section.h"

#include <memory>

namespace
{
struct SectionRig
{
    SectionRig()
    {
        using namespace vorn::sarvel;
        // Twelve knobs of line A, each with label and tooltip providers as the pages set them, and a
        // warning and a note that stay the same.
        for (int i = 0; i < 12; ++i)
        {
            auto& knob = section.addKnob (lineIndex (0, level + i), "KNOB", i < 6);
            knob.labelText = [this, i]
            { return getCharacterName ((int) processor.raw[(size_t) lineIndex (0, source)]->load(), i % 3); };
            knob.helpText = [this, i]
            { return getCharacterHelp ((int) processor.raw[(size_t) lineIndex (0, source)]->load(), i % 3); };
        }
        section.warning = [this]
        { return processor.raw[(size_t) a_level]->load() <= 0.0f ? juce::String ("LEVEL 0") : juce::String(); };
        section.note = [] { return juce::String ("PLAYS ITS STEPS FROM THE RING"); };
        section.columns = 6;
        section.setBounds (0, 0, 460, 260);
        section.refresh();
    }

    VornSarvelProcessor processor;
    vorn::sarvel::ui::Section section{ processor, "LINE A", "LINE A", vorn::sarvel::a_on };
};
} // namespace

VORN_UI_BENCH (sectionRefreshIdle, "Section refresh, 12 knobs, nothing changed")
{
    auto rig = std::make_shared<SectionRig>();
    return [rig] { rig->section.refresh(); };
}
