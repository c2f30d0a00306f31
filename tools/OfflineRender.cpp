#include "OfflineRender.h"

#include "catalogue/FactoryPresets.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace vorn::tools
{

int findParameter (const juce::String& id)
{
    for (int i = 0; i < sarvel::numParams; ++i)
        if (sarvel::getParamSpec (i).id == id)
            return i;
    return -1;
}

juce::StringArray presetNames()
{
    juce::StringArray names;
    for (const auto& preset : sarvel::getFactoryPresets())
        names.add (preset.name);
    return names;
}

OfflineInstrument::OfflineInstrument (const RenderSettings& settings)
    : engine (std::make_unique<sarvel::SarvelEngine>())
{
    // The preset as a load applies it: its whole value array, each value held to its range.
    const auto& presets = sarvel::getFactoryPresets();
    const auto start = sarvel::getPresetValues (presets[(size_t) juce::jlimit (0, (int) presets.size() - 1, settings.preset)]);
    for (int i = 0; i < sarvel::numParams; ++i)
    {
        const auto& spec = sarvel::getParamSpec (i);
        engine->values[i] = juce::jlimit (spec.min, spec.max, start[(size_t) i]);
    }
    for (const auto& [index, value] : settings.sets)
        engine->values[index] = value;

    engine->prepare (settings.rate, settings.block);
}

void OfflineInstrument::render (juce::AudioBuffer<float>& buffer)
{
    engine->process (buffer, noMidi, transport);
}

bool parseInt (const char* text, int& result)
{
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol (text, &end, 10);
    if (end == text || *end != 0 || errno != 0 || v < INT32_MIN || v > INT32_MAX)
        return false;
    result = (int) v;
    return true;
}

bool parseDouble (const char* text, double& result)
{
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod (text, &end);
    if (end == text || *end != 0 || errno != 0 || ! std::isfinite (v))
        return false;
    result = v;
    return true;
}

} // namespace vorn::tools
