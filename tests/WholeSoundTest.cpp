#include "processor/VornSarvelProcessor.h"

#include "processor/HistoryNames.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace vorn::sarvel;
using vorn::sarvel::HistoryNames;

namespace
{

// What the host hears of a whole-sound change, in order: 'b' gesture begins, 'v' value, 'e' gesture ends.
struct HostLog : juce::AudioProcessorListener
{
    struct Event
    {
        char what;
        int index;
        float value;
    };
    std::vector<Event> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ({ 'v', index, value });
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ 'b', index, 0.0f });
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ 'e', index, 0.0f });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

} // namespace

// Each parameter that moves is set inside a gesture of its own and the host is told its normalised,
// range-clamped value; HUSH and parameters within 1e-6 of their new value are never touched.
TEST (WholeSound, SetValuesTellsTheHostOfEveryMoveInAGestureAndNothingElse)
{
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;

    auto values = processor.currentValues();
    struct Case
    {
        int index;
        float value;
        bool moves;
        float normalised; // what the host is told when it moves
    };
    const Case cases[] = {
        { root, 9000.0f, true, 1.0f },                              // beyond the range: clamped
        { a_level, values[(size_t) a_level] + 0.25f, true, -1.0f }, // -1: the parameter's own mapping
        { b_on, 0.0f, true, 0.0f },
        { ratio_set, 4.0f, true, -1.0f },
        { hush, 1.0f, false, 0.0f },                                  // never by a whole sound
        { c_level, values[(size_t) c_level] + 5.0e-7f, false, 0.0f }, // within 1e-6
        { d_level, std::numeric_limits<float>::quiet_NaN(), false, 0.0f },
    };
    for (const auto& c : cases)
        values[(size_t) c.index] = c.value;

    HostLog log;
    processor.addListener (&log);
    processor.setValues (values, HistoryNames::name ("RESET  ALL"));
    processor.removeListener (&log);

    std::vector<HostLog::Event> expected;
    for (int j = 0; j < numParams; ++j)
        for (const auto& c : cases)
            if (c.index == j && c.moves)
            {
                const float n =
                    c.normalised >= 0.0f ? c.normalised : processor.params[(size_t) j]->convertTo0to1 (c.value);
                expected.push_back ({ 'b', j, 0.0f });
                expected.push_back ({ 'v', j, n });
                expected.push_back ({ 'e', j, 0.0f });
            }

    ASSERT_EQ (log.events.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k)
    {
        SCOPED_TRACE (getParamSpec (expected[k].index).id + " " + juce::String::charToString (expected[k].what));
        EXPECT_EQ (log.events[k].what, expected[k].what);
        EXPECT_EQ (log.events[k].index, expected[k].index);
        EXPECT_FLOAT_EQ (log.events[k].value, expected[k].value);
    }

    EXPECT_EQ (processor.raw[(size_t) hush]->load(), 0.0f);
    EXPECT_EQ (processor.raw[(size_t) root]->load(), 8000.0f);
    EXPECT_EQ (HistoryNames::labelOf (processor.undoManager.getUndoDescription()), "RESET  ALL");
}
