/*
 * Checks the short text that tells why a line makes no sound, and the text form of a frequency.
 * The reason depends on the line's parameters, on those of the line it follows and on live meter
 * values, so each case sets up all three before asking. An empty answer means there is nothing to
 * explain, either because the line can play or because it is switched off. When several reasons
 * hold at once, a fixed order decides which is shown, and some cases exist to pin that order.
 */
#include "ui/kit/LineStrip.h"

#include "processor/VornSarvelProcessor.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vorn::sarvel;

namespace
{

class LineWhy : public ::testing::Test
{
protected:
    // The host call goes first and the exact value is stored after it, so the rounded one can't
    // remain. The other way round, a cutoff of 40 could end up just below 40 and read as closed.
    void set (int index, float value)
    {
        auto* p = processor.params[(size_t) index];
        p->setValueNotifyingHost (p->convertTo0to1 (value));
        // The skewed range's round trip moves 40 Hz by a few millionths; the boundaries are tested exactly.
        processor.raw[(size_t) index]->store (value);
    }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
};

} // namespace

TEST_F (LineWhy, FirstReasonThatHoldsWins)
{
    constexpr int line = 1; // B; A (0) leads it where it follows
    // line is constexpr, so the lambda can use it without a capture.
    const auto b = [] (int offset) { return lineIndex (line, offset); };
    const auto a = [] (int offset) { return lineIndex (0, offset); };

    struct Setting
    {
        int index;
        float value;
    };
    struct Case
    {
        const char* what;
        std::vector<Setting> settings; // over a DRONE SINE line B, on, level 0.8, sustain 0.7, no filter
        bool aboveHearing;
        int heldKeys;
        // A KEYS line with no key held still gives no reason while its envelope is above 0, as its
        // last note is still sounding: 0.01 is enough.
        float envelope;
        const char* expected;
    };
    // Play is 0 for drone, 1 for keys, 2 for euclid and 3 for follow. Rows that meet two
    // conditions fix the order: off beats level 0, level 0 beats above hearing, above hearing
    // beats a drone's sustain 0, keys switched off beats no key held, and following itself beats a
    // closed filter. A follower needs a leader that is on and in euclid; a leader that follows
    // another line doesn't count. Zero pulses are a reason only while the surf density is 0 as
    // well.
    const Case cases[] = {
        { "off", { { b (LineParam::on), 0.0f }, { b (LineParam::level), 0.0f } }, true, 0, 0.0f, "" },
        { "plays", {}, false, 0, 0.0f, "" },
        { "level 0", { { b (LineParam::level), 0.0f } }, true, 0, 0.0f, "LEVEL 0" },
        { "above hearing",
          { { b (LineParam::sustain), 0.0f } },
          true,
          0,
          0.0f,
          "ABOVE HEARING: LOWER ITS PLACE OR OCTAVE" },
        { "keys off before play a key",
          { { b (LineParam::play), 1.0f }, { P::keys_mode, 3.0f } },
          false,
          0,
          0.0f,
          "PLAYS FROM THE KEYS, BUT THE KEYS ARE OFF (FIELD)" },
        { "keys, none held", { { b (LineParam::play), 1.0f } }, false, 0, 0.0f, "PLAY A KEY" },
        { "keys releasing", { { b (LineParam::play), 1.0f } }, false, 0, 0.01f, "" },
        { "keys held", { { b (LineParam::play), 1.0f } }, false, 1, 0.0f, "" },
        { "drone sustain 0",
          { { b (LineParam::sustain), 0.0f } },
          false,
          0,
          0.0f,
          "SUSTAIN 0: A DRONE THAT FADES AFTER ITS DECAY" },
        { "follows itself before the filter",
          { { b (LineParam::play), 3.0f },
            { b (LineParam::follow), 1.0f },
            { b (LineParam::filter), 1.0f },
            { b (LineParam::cutoff), 20.0f } },
          false,
          0,
          0.0f,
          "IT FOLLOWS ITSELF" },
        { "leader off",
          { { b (LineParam::play), 3.0f }, { b (LineParam::follow), 0.0f }, { a (LineParam::on), 0.0f } },
          false,
          0,
          0.0f,
          "FOLLOWS LINE A, WHICH IS OFF" },
        { "leader drone",
          { { b (LineParam::play), 3.0f },
            { b (LineParam::follow), 0.0f },
            { a (LineParam::on), 1.0f },
            { a (LineParam::play), 0.0f } },
          false,
          0,
          0.0f,
          "LINE A NEVER FIRES (MAKE IT EUCLID)" },
        { "leader keys",
          { { b (LineParam::play), 3.0f },
            { b (LineParam::follow), 0.0f },
            { a (LineParam::on), 1.0f },
            { a (LineParam::play), 1.0f } },
          false,
          0,
          0.0f,
          "LINE A NEVER FIRES (MAKE IT EUCLID)" },
        { "leader follows too",
          { { b (LineParam::play), 3.0f },
            { b (LineParam::follow), 0.0f },
            { a (LineParam::on), 1.0f },
            { a (LineParam::play), 3.0f } },
          false,
          0,
          0.0f,
          "LINE A NEVER FIRES (MAKE IT EUCLID)" },
        { "leader euclid",
          { { b (LineParam::play), 3.0f },
            { b (LineParam::follow), 0.0f },
            { a (LineParam::on), 1.0f },
            { a (LineParam::play), 2.0f } },
          false,
          0,
          0.0f,
          "" },
        { "euclid 0 pulses, density 0",
          { { b (LineParam::play), 2.0f }, { b (LineParam::pulses), 0.0f }, { P::surf_density, 0.0f } },
          false,
          0,
          0.0f,
          "NO PULSES IN ITS RING" },
        { "euclid 0 pulses, density 0.1",
          { { b (LineParam::play), 2.0f }, { b (LineParam::pulses), 0.0f }, { P::surf_density, 0.1f } },
          false,
          0,
          0.0f,
          "" },
        { "LP 24 at 39 Hz",
          { { b (LineParam::filter), 1.0f }, { b (LineParam::cutoff), 39.0f } },
          false,
          0,
          0.0f,
          "FILTER CLOSED" },
        { "LP 12 at 39 Hz",
          { { b (LineParam::filter), 2.0f }, { b (LineParam::cutoff), 39.0f } },
          false,
          0,
          0.0f,
          "FILTER CLOSED" },
        { "LP 24 at 40 Hz", { { b (LineParam::filter), 1.0f }, { b (LineParam::cutoff), 40.0f } }, false, 0, 0.0f, "" },
        { "HP 24 above 15000",
          { { b (LineParam::filter), 5.0f }, { b (LineParam::cutoff), 15100.0f } },
          false,
          0,
          0.0f,
          "FILTER CUTS IT ALL" },
        { "HP 12 at 20000",
          { { b (LineParam::filter), 4.0f }, { b (LineParam::cutoff), 20000.0f } },
          false,
          0,
          0.0f,
          "" },
        { "mask 0.999",
          { { b (LineParam::source), 1.0f }, { b (LineParam::char_c), 0.999f } },
          false,
          0,
          0.0f,
          "MASK DROPS EVERY DROP" },
        { "mask 0.99", { { b (LineParam::source), 1.0f }, { b (LineParam::char_c), 0.99f } }, false, 0, 0.0f, "" },
        { "mask of a sine", { { b (LineParam::char_c), 1.0f } }, false, 0, 0.0f, "" },
    };

    // Holds a default for the settings the cases change, so nothing carries over from one row to
    // the next. A case that touches a new setting needs it added here. Follow is left out: it has
    // no effect once play is back at 0, and each row with play 3 sets it itself.
    const std::vector<Setting> base{
        { b (LineParam::on), 1.0f },        { b (LineParam::level), 0.8f },  { b (LineParam::sustain), 0.7f },
        { b (LineParam::play), 0.0f },      { b (LineParam::source), 0.0f }, { b (LineParam::filter), 0.0f },
        { b (LineParam::cutoff), 4000.0f }, { b (LineParam::char_c), 0.0f }, { b (LineParam::pulses), 3.0f },
        { a (LineParam::on), 1.0f },        { a (LineParam::play), 2.0f },   { P::keys_mode, 0.0f },
        { P::surf_density, 0.0f },
    };

    auto& meter = processor.engine.meters.lines[line];
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Base first, then the case's own settings, which overwrite it.
        for (const auto& s : base)
            set (s.index, s.value);
        for (const auto& s : c.settings)
            set (s.index, s.value);
        // No audio is run here, so the meters keep these values. Above hearing and envelope belong
        // to line B, while held keys are counted once for the whole engine.
        meter.aboveHearing.store (c.aboveHearing);
        meter.envelope.store (c.envelope);
        processor.engine.meters.heldKeys.store (c.heldKeys);

        EXPECT_EQ (ui::lineWhy (processor, line), juce::String (c.expected));
    }
}

TEST (HzText, FixedBelowAHundredAndFromAThousand)
{
    struct Case
    {
        float hz;
        const char* expected;
    };
    // Below 100 there is one decimal, and from 1000 the value is in kHz with two. In between, up
    // to three decimals are kept and trailing zeros dropped: 261.6256 gives 261.626 and 440 stays
    // 440. The range is chosen before rounding, so 99.96 keeps its decimal and reads 100.0 Hz.
    const Case cases[] = {
        { 5.0f, "5.0 Hz" },     { 55.0f, "55.0 Hz" },    { 99.96f, "100.0 Hz" },
        { 100.0f, "100 Hz" },   { 440.0f, "440 Hz" },    { 261.6256f, "261.626 Hz" },
        { 999.6f, "999.6 Hz" }, { 1000.0f, "1.00 kHz" }, { 1234.5f, "1.23 kHz" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hz);
        EXPECT_EQ (ui::hzText (c.hz), juce::String (c.expected));
    }
}
