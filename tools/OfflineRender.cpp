/*
 * Plays the processor block by block without a host, and turns command-line text into numbers and
 * parameter settings. The constructor loads the preset, applies the sets over it and only then
 * prepares the processor. Each render call carries on from the state the previous one left, and
 * the destructor releases the processor's resources. parseSet gets its index from findParameter
 * and its value from parseDouble.
 */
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
    : processor (std::make_unique<VornSarvelProcessor>())
{
    // The preset as the host's program change loads it; the sets follow on top.
    processor->loadFactoryPreset (settings.preset);
    for (const auto& [index, value] : settings.sets)
    {
        // The index is used unchecked, so it must be a valid one. When two sets name the same
        // parameter, the later one wins.
        auto* p = processor->params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    processor->setRateAndBufferSizeDetails (settings.rate, settings.block);
    processor->prepareToPlay (settings.rate, settings.block);
    midi.ensureSize (4096);
}

OfflineInstrument::~OfflineInstrument()
{
    processor->releaseResources();
}

void OfflineInstrument::render (juce::AudioBuffer<float>& buffer)
{
    midi.clear();
    processor->processBlock (buffer, midi);
}

bool parseInt (const char* text, int& result)
{
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol (text, &end, 10);
    // No digits, trailing text such as "12x" and overflow all fail. Where long has 64 bits,
    // 3000000000 passes strtol and only the range test stops it.
    if (end == text || *end != 0 || errno != 0 || v < INT32_MIN || v > INT32_MAX)
        return false;
    result = (int) v;
    return true;
}

bool parseSet (const char* text, int& index, double& value, juce::String& error)
{
    const juce::String pair (text);
    const juce::String id = pair.upToFirstOccurrenceOf ("=", false, false).trim();
    const juce::String number = pair.fromFirstOccurrenceOf ("=", false, false).trim();
    if (! pair.contains ("="))
        error = "--set wants id=value, not " + pair;
    else if ((index = findParameter (id)) < 0)
        error = "no parameter with the id \"" + id + "\"";
    else if (! parseDouble (number.toRawUTF8(), value))
        error = "--set " + id + " wants a number, not \"" + number + "\"";
    else
        return true;
    return false;
}

bool parseDouble (const char* text, double& result)
{
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod (text, &end);
    // strtod accepts "inf" and "nan", so isfinite has to refuse them.
    if (end == text || *end != 0 || errno != 0 || ! std::isfinite (v))
        return false;
    result = v;
    return true;
}

} // namespace vorn::tools
