#include "ui/kit/MidiMenu.h"

namespace vorn::sarvel::ui
{

juce::PopupMenu buildMidiMenu (VornSarvelProcessor& processor, int target)
{
    auto& map = *processor.midiMap;

    juce::PopupMenu menu;
    menu.addSectionHeader (processor.describeMidiTarget (target) + "  |  MIDI");
    menu.addItem (1, "MIDI LEARN  -  then move a knob or fader on your controller");

    // Whatever the link's source, the menu names it as a controller.
    for (const auto& link : map.getLinks())
    {
        if (link.target == target)
        {
            menu.addItem (2, "FORGET MIDI  (CC " + juce::String (link.number) + ", channel " +
                                 juce::String (link.channel) + ")");
            break;
        }
    }

    if (map.learnTarget.load() >= 0)
        menu.addItem (3, "CANCEL MIDI LEARN");
    return menu;
}

void midiMenuResult (VornSarvelProcessor& processor, int target, const juce::String& name, int id,
                     const StatusFunction& status)
{
    auto& map = *processor.midiMap;
    juce::String line;

    switch (id)
    {
        case 1:
            // Replaces a learn pending for another control.
            map.startLearn (target);
            line = "MIDI LEARN  |  " + name + "  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER";
            break;
        case 2:
            map.forget (target);
            line = "MIDI  |  " + name + "  |  FORGOTTEN";
            break;
        case 3:
            map.cancelLearn();
            line = "MIDI LEARN  |  CANCELLED";
            break;
        default:
            return;
    }

    if (status)
        status (line);
}

void showMidiMenu (VornSarvelProcessor& processor, int target, juce::Component* component, StatusFunction status)
{
    if (processor.midiMap == nullptr)
        return;

    auto options = juce::PopupMenu::Options();
    if (component != nullptr)
        options = options.withTargetComponent (component);

    // The callback keeps its own copies: the clicked control may be gone when the pick arrives. The
    // processor outlives every editor and menu.
    buildMidiMenu (processor, target)
        .showMenuAsync (options, [&processor, target, name = processor.describeMidiTarget (target),
                                  status = std::move (status)] (int id)
                        { midiMenuResult (processor, target, name, id, status); });
}

} // namespace vorn::sarvel::ui
