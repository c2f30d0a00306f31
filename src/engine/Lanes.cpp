#include "engine/Lanes.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace vorn::lanes
{

namespace
{
// Read once at start: the processor's answer does not change while the program runs.
const bool hasWide = juce::SystemStats::hasAVX2();
std::atomic<bool> wideAllowed{ true };
} // namespace

bool available() noexcept
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    return hasWide;
#else
    return false;
#endif
}

void allowWide (bool allowed) noexcept
{
    wideAllowed.store (allowed, std::memory_order_relaxed);
}

bool wide() noexcept
{
    return available() && wideAllowed.load (std::memory_order_relaxed);
}

} // namespace vorn::lanes
