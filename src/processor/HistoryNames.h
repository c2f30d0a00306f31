#pragma once

#include <juce_core/juce_core.h>

namespace vorn::sarvel
{

// How undo transactions are named and shown. A name is the visible label, the unit separator U+001F and
// the wall-clock time in milliseconds since 1970, so two steps with the same label stay apart and the
// HISTORY list can show when each was made. Needs no interface code: the processor names its
// transactions through it, and the interface's HISTORY panel forwards to it.
class HistoryNames
{
public:
    // The undo-step name for a label, stamped with the clock at the call.
    static juce::String name (const juce::String& label);

    // The label of a name: its text before the first U+001F (all of it when there is none), or "CHANGE"
    // when that is empty. Names without a time (the pool, the EUCLID ring, the EQ curve) show as they are.
    static juce::String labelOf (const juce::String& name);

    static constexpr juce::juce_wchar separator = 0x1f;
};

} // namespace vorn::sarvel
