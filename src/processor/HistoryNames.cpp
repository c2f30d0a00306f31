#include "processor/HistoryNames.h"

namespace vorn::sarvel
{

juce::String HistoryNames::name (const juce::String& label)
{
    // Seconds x 1000 + microseconds / 1000 of the time of day: what the framework's millisecond clock
    // reads on this platform. Printed as a plain decimal integer.
    const juce::int64 ms = juce::Time::currentTimeMillis();
    return label + juce::String::charToString (separator) + juce::String (ms);
}

juce::String HistoryNames::labelOf (const juce::String& name)
{
    const auto label = name.upToFirstOccurrenceOf (juce::String::charToString (separator), false, false);
    return label.isEmpty() ? juce::String ("CHANGE") : label;
}

} // namespace vorn::sarvel
