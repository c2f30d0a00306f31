#include "processor/VornSarvelProcessor.h"

#include <array>
#include <cmath>
#include <limits>

using namespace vorn::sarvel;

namespace
{

const juce::Identifier locksType{ "LOCKS" };

constexpr int stepsPerLine = 32;
constexpr int maxShift = 12; // places, either way, as the ring view sets them

// The engine adds a shift to a PLACE of 1..16 and the ratio sets clamp every place to 1..64, so a
// shift beyond +-64 sounds the same as +-64; holding it there keeps the sum far from overflowing
// whatever a file stored.
constexpr int pushedShiftLimit = 64;

// A stored shift read as an int with the tree value's own conversion. Numbers a 32-bit int cannot hold
// (or that are not numbers at all) would make that conversion undefined: they saturate, and 0 stands
// for not-a-number.
int readShift (const juce::var& v)
{
    if (v.isDouble())
    {
        const double d = (double) v;
        if (! std::isfinite (d))
            return 0;
        if (d >= (double) std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (d <= (double) std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
    }
    return (int) v;
}

} // namespace

juce::Identifier VornSarvelProcessor::lockId (int line, int step, char kind)
{
    const auto make = [] (int l, int s, char k)
    {
        return juce::Identifier (juce::String::charToString ((juce::juce_wchar) ('A' + l)).toLowerCase()
                                 + juce::String (s) + juce::String::charToString ((juce::juce_wchar) k));
    };

    // The timer reads every lock ten times a second: the 384 names are made once, not at every push.
    static const auto names = [make]
    {
        std::array<juce::Identifier, numLines * stepsPerLine * 2> ids;
        for (int l = 0; l < numLines; ++l)
            for (int s = 0; s < stepsPerLine; ++s)
            {
                ids[(size_t) ((l * stepsPerLine + s) * 2)] = make (l, s, 'r');
                ids[(size_t) ((l * stepsPerLine + s) * 2 + 1)] = make (l, s, 'v');
            }
        return ids;
    }();

    if (line >= 0 && line < numLines && step >= 0 && step < stepsPerLine && (kind == 'r' || kind == 'v'))
        return names[(size_t) ((line * stepsPerLine + step) * 2 + (kind == 'v' ? 1 : 0))];
    return make (line, step, kind);
}

void VornSarvelProcessor::setStepLock (int line, int step, int ratio, float level)
{
    auto locks = apvts.state.getChildWithName (locksType);
    if (! locks.isValid())
    {
        // Made the first time a lock is set; making it is not an undoable step of its own.
        locks = juce::ValueTree (locksType);
        apvts.state.appendChild (locks, nullptr);
    }

    const int shift = juce::jlimit (-maxShift, maxShift, ratio);
    if (shift == 0)
        locks.removeProperty (lockId (line, step, 'r'), &undoManager);
    else
        locks.setProperty (lockId (line, step, 'r'), shift, &undoManager);

    // A level that is not a number is no level: the step keeps full strength.
    const float held = std::isfinite (level) ? juce::jlimit (0.0f, 1.0f, level) : 1.0f;
    if (held >= 0.999f)
        locks.removeProperty (lockId (line, step, 'v'), &undoManager);
    else
        locks.setProperty (lockId (line, step, 'v'), (double) held, &undoManager);
}

int VornSarvelProcessor::getStepRatio (int line, int step) const
{
    const auto locks = apvts.state.getChildWithName (locksType);
    return locks.isValid() ? readShift (locks.getProperty (lockId (line, step, 'r'), 0)) : 0;
}

float VornSarvelProcessor::getStepLevel (int line, int step) const
{
    const auto locks = apvts.state.getChildWithName (locksType);
    return locks.isValid() ? (float) (double) locks.getProperty (lockId (line, step, 'v'), 1.0) : 1.0f;
}

void VornSarvelProcessor::clearStepLocks (int line)
{
    auto locks = apvts.state.getChildWithName (locksType);
    if (! locks.isValid())
        return;

    const int first = line < 0 ? 0 : line;
    const int last = line < 0 ? numLines - 1 : juce::jmin (line, numLines - 1);
    for (int l = first; l <= last; ++l)
    {
        for (int step = 0; step < stepsPerLine; ++step)
        {
            locks.removeProperty (lockId (l, step, 'r'), &undoManager);
            locks.removeProperty (lockId (l, step, 'v'), &undoManager);
        }
    }
}

void VornSarvelProcessor::pushStepLocks()
{
    // Locks restored from a file reach the audio thread only in a form it can use: shifts within
    // +-64 places, levels within 0..1, and a level that is not a number as no lock at all.
    for (int line = 0; line < numLines; ++line)
    {
        for (int step = 0; step < stepsPerLine; ++step)
        {
            const int shift = juce::jlimit (-pushedShiftLimit, pushedShiftLimit, getStepRatio (line, step));
            const float level = getStepLevel (line, step);
            engine.stepRatio[line][step].store (shift, std::memory_order_relaxed);
            engine.stepLevel[line][step].store (std::isfinite (level) ? juce::jlimit (0.0f, 1.0f, level) : 1.0f,
                                                std::memory_order_relaxed);
        }
    }
}
