#include "processor/VornSarvelProcessor.h"

#include "catalogue/FactoryPresets.h"
#include "processor/HistoryNames.h"

#include <cmath>

using namespace vorn::sarvel;
using vorn::sarvel::HistoryNames;

namespace
{

// MIDI actions, target 100000 + n.
constexpr int firstAction = 100000;
const char* const actionNames[] = { "RANDOM", "NEXT PRESET", "PREVIOUS PRESET", "UNDO", "REDO" };
constexpr int numActions = (int) std::size (actionNames);

} // namespace

VornSarvelProcessor::ValueArray VornSarvelProcessor::currentValues() const
{
    ValueArray current{};
    for (int j = 0; j < numParams; ++j)
    {
        const auto* p = params[(size_t) j];
        current[(size_t) j] = p->convertFrom0to1 (p->getValue());
    }
    return current;
}

void VornSarvelProcessor::setValues (const ValueArray& newValues, const juce::String& name)
{
    // Changes made just before (a HUSH click the tree's timer has not written yet) go into the step
    // they belong to, not into this one, where undoing the whole sound would take them back too.
    (void) apvts.copyState();

    undoManager.beginNewTransaction (name);

    const auto current = currentValues();
    for (int j = 0; j < numParams; ++j)
    {
        if (j == hush) // whole sounds never wake or silence the instrument
            continue;
        if (! (std::abs (newValues[(size_t) j] - current[(size_t) j]) > 1.0e-6f))
            continue;

        // The range clamps a value outside it (a stored preset value may lie beyond its range).
        auto* p = params[(size_t) j];
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 (newValues[(size_t) j]));
        p->endChangeGesture();
    }

    // Making a copy writes every changed value into the tree now, so the changes land in this
    // transaction rather than whenever the tree's own timer flushes them.
    (void) apvts.copyState();

    // The parameters jumped: the audio thread forgets every controller's pick-up state.
    if (midiMap != nullptr)
        midiMap->generation.fetch_add (1);
}

void VornSarvelProcessor::applyRandom (const ValueArray& newValues, const juce::String& text)
{
    // A series of rolls keeps the sound from before its first roll; a roll made while the ORIGINAL
    // view is shown takes that sound as the new starting point.
    if (! valuesBeforeRandom.has_value() || comparing)
        valuesBeforeRandom = currentValues();

    setValues (newValues, HistoryNames::name ("RANDOM  " + text));
    lastRandom = newValues;
    comparing = false;
}

void VornSarvelProcessor::loadFactoryPreset (int index)
{
    const auto& presets = getFactoryPresets();
    if (index < 0 || index >= (int) presets.size())
        return;

    const auto& preset = presets[(size_t) index];
    const Material before{ presetName, program, factory };

    const auto start = getPresetValues (preset);
    setValues (start, HistoryNames::name ("PRESET  " + preset.name));
    clearStepLocks (-1);

    presetName = preset.name;
    program = factory = index;
    addMaterialStep (before);

    valuesBeforeRandom.reset();
    comparing = false;
}

void VornSarvelProcessor::addMaterialStep (const Material& before)
{
    // Swaps the preset identity with the parameter values of the same transaction. The first perform
    // is the change the caller has already made; a redo makes it again.
    class NameSwap : public juce::UndoableAction
    {
    public:
        NameSwap (VornSarvelProcessor& p, const Material& b, const Material& a) : processor (p), before (b), after (a)
        {
        }

        bool perform() override
        {
            if (first)
                first = false;
            else
                apply (after);
            return true;
        }

        bool undo() override
        {
            apply (before);
            return true;
        }

    private:
        void apply (const Material& m)
        {
            processor.presetName = m.name;
            processor.program = m.program;
            processor.factory = m.factory;
        }

        VornSarvelProcessor& processor;
        Material before, after;
        bool first = true;
    };

    // No new transaction: the swap joins the one the caller's setValues began.
    undoManager.perform (new NameSwap (*this, before, Material{ presetName, program, factory }));
}

//==============================================================================
int VornSarvelProcessor::getNumPrograms()
{
    return (int) getFactoryPresets().size();
}

int VornSarvelProcessor::getCurrentProgram()
{
    return program;
}

void VornSarvelProcessor::setCurrentProgram (int index)
{
    // Asking for the loaded factory preset again keeps the sound, even when it was edited since.
    if (index != factory)
        loadFactoryPreset (index);
}

const juce::String VornSarvelProcessor::getProgramName (int index)
{
    const auto& presets = getFactoryPresets();
    return index >= 0 && index < (int) presets.size() ? presets[(size_t) index].name : juce::String();
}

void VornSarvelProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
juce::String VornSarvelProcessor::describeMidiTarget (int target) const
{
    if (target >= 0 && target < numParams)
        return getParamSpec (target).name.toUpperCase();
    if (target >= firstAction && target < firstAction + numActions)
        return getMidiActionName (target - firstAction);
    return {};
}

juce::String VornSarvelProcessor::getMidiActionName (int n)
{
    return n >= 0 && n < numActions ? juce::String (actionNames[n]) : juce::String();
}
