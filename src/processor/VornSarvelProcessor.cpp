#include "processor/VornSarvelProcessor.h"

#include "processor/SafeFiles.h"
#include "processor/VornPaths.h"
#include "processor/midi/ControllerMaps.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

using namespace vorn::sarvel;

namespace
{

// v with the given number of decimals in fixed notation, or with 0 in a standard stream's default form
// (at most six significant digits, trailing zeros and point dropped). The stream itself carries the
// classic locale, so "." stays the decimal point and nothing groups digits whatever locale the process
// or the C++ global locale is in.
juce::String print (double v, int decimals)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    if (decimals > 0)
        out << std::fixed << std::setprecision (decimals);
    out << v;
    return out.str();
}

juce::String fixed (float v, int decimals)
{
    return print ((double) v, decimals);
}
juce::String general (float v)
{
    return print ((double) v, 0);
}

// The nearest integer, halves away from zero.
juce::String rounded (float v)
{
    return juce::String ((juce::int64) std::llround ((double) v));
}

juce::String sign (float v)
{
    return v > 0.0f ? "+" : "";
}

// A skewed float range whose way back to 0..1 is exact for every value the range itself gives: the position
// found for such a value gives that same value again. The framework's own pair of power laws misses by an ulp
// or two here and there, and the parameter tree keeps values in real units, so a saved value came back from the
// state a little off (and drifted further at every save and restore). Values no position gives exactly (a
// preset's round 600 Hz) map as the plain power law maps them.
juce::NormalisableRange<float> exactSkewedRange (float min, float max, float skew)
{
    const juce::NormalisableRange<float> plain (min, max, 0.0f, skew, false);
    if (skew == 1.0f)
        return plain;

    // Over the catalogue's ranges the power laws miss by three ulps of the position at most.
    constexpr int searchUlps = 16;

    juce::NormalisableRange<float> range (
        min, max, [plain] (float, float, float position) { return plain.convertFrom0to1 (position); },
        [plain] (float, float, float value)
        {
            const float position = plain.convertTo0to1 (value);
            if (plain.convertFrom0to1 (position) == value)
                return position;
            float below = position, above = position;
            for (int k = 0; k < searchUlps; ++k)
            {
                below = std::nextafter (below, 0.0f);
                above = std::nextafter (above, 1.0f);
                if (plain.convertFrom0to1 (above) == value)
                    return above;
                if (plain.convertFrom0to1 (below) == value)
                    return below;
            }
            return position;
        },
        [plain] (float, float, float value) { return plain.snapToLegalValue (value); });
    range.skew = skew; // the lambdas carry the law; the field still tells a reader its shape
    range.symmetricSkew = false;
    return range;
}

} // namespace

VornSarvelProcessor::VornSarvelProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, &undoManager, "VORN_SARVEL", createLayout())
{
    for (int i = 0; i < numParams; ++i)
    {
        const auto& id = getParamSpec (i).id;
        params[(size_t) i] = apvts.getParameter (id);
        raw[(size_t) i] = apvts.getRawParameterValue (id);
        jassert (params[(size_t) i] != nullptr && raw[(size_t) i] != nullptr);
    }

    for (int i = 0; i < numParams; ++i)
        values[(size_t) i] = getParamSpec (i).defaultValue;

    std::copy (values.begin(), values.end(), engine.values);

    // Temporary files left by a save that was cut off (the program killed half way) go first; a save of
    // another running instance keeps its own.
    for (const auto& folder : { vorn::paths::presetFolder(), vorn::paths::instrumentFolder(),
                                vorn::paths::productsFolder(), vorn::paths::editorSettingsFolder() })
        vorn::files::removeStaleTemporaries (folder);

    // The map takes the user's links and any controller map from "MIDI Map.xml" and writes nothing back;
    // a missing or broken file leaves it empty.
    auto map = std::make_unique<vorn::MidiMap> (std::vector<juce::RangedAudioParameter*> (params.begin(), params.end()),
                                                "VORN SARVEL");
    map->loadDefault();
    midiMap = std::move (map);

    // The front-panel jobs that controller maps name; setting them rewrites the product description file
    // for map authors when its text changed.
    midiMap->setJobs (vorn::frontPanelJobs());

    startTimer (100);
}

VornSarvelProcessor::~VornSarvelProcessor()
{
    stopTimer();
}

const juce::String VornSarvelProcessor::getName() const
{
    return "VORN FERROLUMINE";
}

// prepareToPlay, releaseResources, processBlock, processBlockBypassed and getTailLengthSeconds are the
// audio path, in AudioPath.cpp.

bool VornSarvelProcessor::acceptsMidi() const
{
    return true;
}
bool VornSarvelProcessor::producesMidi() const
{
    return false;
}
bool VornSarvelProcessor::isMidiEffect() const
{
    return false;
}

// createEditor is the editor's, in ui/editor/VornSarvelEditor.cpp: the processor includes nothing of the interface.

bool VornSarvelProcessor::hasEditor() const
{
    return true;
}

// getStateInformation and setStateInformation are the saved state, in SavedState.cpp.

bool VornSarvelProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A layout without output buses reports a disabled set here, which is refused as well.
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

// timerCallback and runMidi are the MIDI service, in MidiService.cpp.

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout VornSarvelProcessor::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < numParams; ++i)
        layout.add (makeParameter (getParamSpec (i)));
    return layout;
}

std::unique_ptr<juce::RangedAudioParameter> VornSarvelProcessor::makeParameter (const ParamSpec& spec)
{
    const juce::ParameterID id{ spec.id, 1 };

    switch (spec.kind)
    {
        case Int:
            return std::make_unique<juce::AudioParameterInt> (
                id, spec.name, (int) spec.min, (int) spec.max, (int) spec.defaultValue,
                juce::AudioParameterIntAttributes().withLabel (spec.unit));
        case Bool:
            return std::make_unique<juce::AudioParameterBool> (id, spec.name, spec.defaultValue >= 0.5f);
        case Choice:
            return std::make_unique<juce::AudioParameterChoice> (id, spec.name, spec.choices, (int) spec.defaultValue);
        case Float:
        default:
            break;
    }

    // The skew puts the entry's centre at the middle of the normalised span; 1 (linear) when the centre
    // is not strictly inside the range.
    const auto range = exactSkewedRange (spec.min, spec.max, getSkew (spec));
    const auto attributes = juce::AudioParameterFloatAttributes().withLabel (spec.unit).withStringFromValueFunction (
        [&spec] (float v, int) { return floatValueText (spec, v); });
    return std::make_unique<juce::AudioParameterFloat> (id, spec.name, range, spec.defaultValue, attributes);
}

juce::String VornSarvelProcessor::floatValueText (const ParamSpec& spec, float v)
{
    if (! std::isfinite (v))
        v = 0.0f;

    // Products and quotients are formed in single precision before they are printed.
    if (spec.unit == "Hz")
    {
        if (v >= 1000.0f)
            return fixed (v / 1000.0f, 2) + " kHz";
        if (v < 10.0f)
            return fixed (v, 2) + " Hz";
        if (v < 100.0f)
            return fixed (v, 1) + " Hz";
        return rounded (v) + " Hz";
    }

    if (spec.unit == "s")
    {
        if (v < 0.01f)
            return fixed (1000.0f * v, 1) + " ms";
        if (v < 1.0f)
            return general (1000.0f * v) + " ms";
        return fixed (v, 2) + " s";
    }

    if (spec.unit == "ms")
        return rounded (v) + " ms";

    if (spec.unit == "ct")
        return sign (v) + fixed (v, 1) + " ct";

    // The host shows the unit beside these on its own.
    if (spec.min < 0.0f && spec.max <= 1.0f)
        return sign (v) + rounded (100.0f * v) + "%";
    if (spec.max <= 1.5f)
        return rounded (100.0f * v) + "%";
    return fixed (v, 2);
}

//==============================================================================
// The host's factory for the one processor it keeps.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VornSarvelProcessor();
}
