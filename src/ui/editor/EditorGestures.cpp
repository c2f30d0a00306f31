// Every mouse gesture in the editor becomes one undo step with a readable name: the editor listens to
// every press and release in itself and its children, begins the step at the press and names it at the
// release (and once more 300 ms later) after the values that changed.
#include "ui/editor/VornSarvelEditor.h"

#include "catalogue/SarvelParams.h"
#include "processor/HistoryNames.h"
#include "ui/kit/MidiMenu.h"
#include "ui/kit/Section.h"

#include <cmath>
#include <vector>

using namespace vorn::sarvel;

namespace
{

// The values the parameter tree last recorded, in real units and index order; a parameter the tree holds
// no number for gives its present value. The framework runs the pressed control's own handler before the
// editor sees the press, and some controls move their parameter right there (a segment pick, an alt-click
// back to the default); the tree has not recorded that yet, so it still holds what the press started from,
// which is also exactly what undoing the step brings back.
void recordedValues (VornSarvelProcessor& processor, float* out)
{
    juce::HashMap<juce::String, int> indexOf;
    for (int i = 0; i < numParams; ++i)
    {
        out[i] = processor.params[(size_t) i]->convertFrom0to1 (processor.params[(size_t) i]->getValue());
        indexOf.set (processor.params[(size_t) i]->paramID, i);
    }

    static const juce::Identifier id ("id"), value ("value");
    for (const auto& child : processor.apvts.state)
    {
        const auto* v = child.getPropertyPointer (value);
        if (v == nullptr || ! (v->isDouble() || v->isInt() || v->isInt64()))
            continue;
        const auto name = child.getProperty (id).toString();
        if (! indexOf.contains (name))
            continue;
        const double real = *v;
        if (std::isfinite (real))
            out[indexOf[name]] = (float) real;
    }
}

} // namespace

void VornSarvelEditor::mouseDown (const juce::MouseEvent& e)
{
    auto* pressed = e.eventComponent;

    if (ui::isPopupClick (e.mods))
    {
        // The nearest MIDI target up the tree; a negative one, or a press on a Section's own surface (which
        // shows its own menu), makes this an ordinary press.
        for (auto* c = pressed; c != nullptr; c = c->getParentComponent())
        {
            const auto* target = c->getProperties().getVarPointer ("midiTarget");
            if (target == nullptr)
                continue;
            if ((int) *target >= 0 && dynamic_cast<ui::Section*> (pressed) == nullptr)
            {
                ui::showMidiMenu (processorRef, (int) *target, pressed,
                                  [safe = juce::Component::SafePointer<VornSarvelEditor> (this)] (const juce::String& t)
                                  {
                                      if (safe != nullptr)
                                          safe->showStatus (t);
                                  });
                return;
            }
            break;
        }
    }

    recordedValues (processorRef, gestureStart);
    ++gestureCount;
    // A view that named this press began its own transaction while handling it; beginning another would
    // drop that name.
    const bool namedByView = pressed != nullptr && (bool) pressed->getProperties().getWithDefault ("namedPress", false);
    if (! namedByView)
        processorRef.undoManager.beginNewTransaction();
}

void VornSarvelEditor::mouseUp (const juce::MouseEvent&)
{
    nameGesture();

    // Some changes reach the undo manager only after the release: name them once more, unless a new press
    // came first or the editor is gone.
    juce::Timer::callAfterDelay (300,
                                 [safe = juce::Component::SafePointer<VornSarvelEditor> (this), count = gestureCount]
                                 {
                                     if (safe != nullptr && safe->gestureCount == count)
                                         safe->nameGesture();
                                 });
}

void VornSarvelEditor::nameGesture()
{
    auto& undo = processorRef.undoManager;

    // The tree records parameter changes on its own timer; written now, they land in this step.
    (void) processorRef.apvts.copyState();

    // Pending (nothing recorded since the last begin), nothing at all, or named by whoever made it.
    if (undo.getNumActionsInCurrentTransaction() == 0 || undo.getCurrentTransactionName().isNotEmpty())
        return;

    std::vector<int> changed;
    for (int i = 0; i < numParams; ++i)
    {
        const auto* p = processorRef.params[(size_t) i];
        if (std::abs (p->convertFrom0to1 (p->getValue()) - gestureStart[i]) > 1e-6f)
            changed.push_back (i);
    }

    juce::String label = "CHANGE";
    if (changed.size() == 1)
    {
        const int i = changed.front();
        const auto* p = processorRef.params[(size_t) i];
        const auto was = p->getText (p->convertTo0to1 (gestureStart[i]), 24).trim();
        const auto now = p->getText (p->getValue(), 24).trim();
        label = getParamSpec (i).name.toUpperCase() + "  " + was + " > " + now;
    }
    else if (changed.size() > 1)
        label = getParamSpec (changed.front()).name.toUpperCase() + " + " + juce::String ((int) changed.size() - 1) +
                " MORE";

    undo.setCurrentTransactionName (ui::HistoryPanel::name (label));
}
