/*
 * Exercises the operations that replace a whole sound: loading a factory preset, applying a random
 * roll, setting a full array of values, and undoing or redoing them. Each works on the processor's
 * parameters, its undo history and its identity, made of presetName, program and factory. Rolls
 * also share valuesBeforeRandom, lastRandom and comparing, which tie a series of rolls to the
 * sound it began from. History steps are named through HistoryNames, which joins a label and a
 * time that labelOf takes off again.
 */
#include "processor/VornSarvelProcessor.h"

#include "catalogue/FactoryPresets.h"
#include "catalogue/Randomiser.h"
#include "processor/HistoryNames.h"

#include "TempHome.h"

#include <gtest/gtest.h>

using namespace vorn::sarvel;
using vorn::sarvel::HistoryNames;

namespace
{

using Values = VornSarvelProcessor::ValueArray;

// expectedAfterLoading works out a preset's result from the catalogue and the preset table alone,
// so a mistake in the processor's own loading cannot hide in the expectation. The other helpers
// read the history or prepare an edit on the one processor of the test.
class Programs : public ::testing::Test
{
protected:
    // The sound a preset load must leave: defaults, the eight switches off (not for INIT), the pairs in
    // order, every value held to its range.
    static Values expectedAfterLoading (int index)
    {
        const auto& preset = getFactoryPresets()[(size_t) index];
        Values v{};
        for (int j = 0; j < numParams; ++j)
            v[(size_t) j] = getParamSpec (j).defaultValue;
        if (preset.category != "INIT")
            for (int j : { a_on, b_on, c_on, d_on, e_on, f_on, sub_on, echo_on })
                v[(size_t) j] = 0.0f;
        // Comes after the switches are cleared, so a preset that sounds a line has to list its
        // switch. Where an index appears twice, the later pair overwrites the earlier one.
        for (const auto& [j, value] : preset.values)
            v[(size_t) j] = juce::jlimit (getParamSpec (j).min, getParamSpec (j).max, value);
        return v;
    }

    static void expectValues (const Values& actual, const Values& expected)
    {
        for (int j = 0; j < numParams; ++j)
        {
            const auto& spec = getParamSpec (j);
            // Skewed ranges round-trip through the normalised form within rounding.
            EXPECT_NEAR (actual[(size_t) j], expected[(size_t) j], 2.0e-6f * (spec.max - spec.min)) << spec.id;
        }
    }

    int historySize() const { return processor.undoManager.getUndoDescriptions().size(); }
    // The stored description also holds the time, so the label has to be cut out before it is
    // compared.
    juce::String lastLabel() const { return HistoryNames::labelOf (processor.undoManager.getUndoDescription()); }

    Values roll (juce::Random& random, juce::String& text)
    {
        // Starts from the current values and rolls the four named parts. text receives the
        // description that applyRandom later puts into the step's label.
        return randomizeParts (processor.currentValues(), { "FIELD", "LINES", "SHAPE", "FILTER" }, 0.6f, random, text);
    }

    // A click on HUSH: a gesture of its own that the tree has not written down yet.
    void setHush (bool on)
    {
        processor.undoManager.beginNewTransaction ("HUSH");
        auto* p = processor.params[(size_t) hush];
        p->beginChangeGesture();
        // The parameter changes at once, but the tree state copies it later, on its own timer or
        // when asked for its state. The next operation therefore meets a pending change.
        p->setValueNotifyingHost (on ? 1.0f : 0.0f);
        p->endChangeGesture();
    }

    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
};

} // namespace

// A name is the label, the character 0x1f, and the time in milliseconds as plain digits. The clock
// is read before and after, so the time can be bounded without knowing its exact value.
TEST (HistoryNames, NameCarriesTheLabelAndTheTime)
{
    const auto before = juce::Time::currentTimeMillis();
    const auto name = HistoryNames::name ("PRESET  Drops");
    const auto after = juce::Time::currentTimeMillis();

    ASSERT_TRUE (name.startsWith ("PRESET  Drops"));
    const auto rest = name.fromFirstOccurrenceOf ("PRESET  Drops", false, false);
    ASSERT_EQ (rest[0], (juce::juce_wchar) 0x1f);
    const auto digits = rest.substring (1);
    EXPECT_TRUE (digits.containsOnly ("0123456789"));
    EXPECT_NE (digits[0], '0');
    EXPECT_GE (digits.getLargeIntValue(), before);
    EXPECT_LE (digits.getLargeIntValue(), after);

    EXPECT_EQ (HistoryNames::labelOf (name), "PRESET  Drops");
}

TEST (HistoryNames, LabelOf)
{
    const juce::String sep = juce::String::charToString (0x1f);
    struct Case
    {
        juce::String name, label;
    };
    // The label ends at the first separator, so a second one and what follows it are dropped. An
    // empty label becomes CHANGE, whether or not a time follows.
    const Case cases[] = {
        { "EUCLID C", "EUCLID C" }, // bare labels show as they are
        { "", "CHANGE" },
        { sep + "1700000000000", "CHANGE" },
        { "RANDOM  FIELD" + sep + "12" + sep + "x", "RANDOM  FIELD" },
        { "change", "change" }, // compared case-sensitively, not replaced
    };
    for (const auto& c : cases)
        EXPECT_EQ (HistoryNames::labelOf (c.name), c.label) << c.name;
}

TEST_F (Programs, MidiTargetNames)
{
    struct Case
    {
        int target;
        const char* text;
    };
    // Targets 0 to 317 are parameter indices, and 100000 plus n is action n. 100004 is therefore
    // action 4, REDO, while 100005 has no action behind it. Numbers outside both ranges give an
    // empty text.
    const Case cases[] = {
        { 0, "ROOT" },
        { lineIndex (1, cutoff), "B CUTOFF" },
        { 317, "F BOWL SEND" },
        { -1, "" },
        { 318, "" },
        { 99999, "" },
        { 100000, "RANDOM" },
        { 100001, "NEXT PRESET" },
        { 100002, "PREVIOUS PRESET" },
        { 100003, "UNDO" },
        { 100004, "REDO" },
        { 100005, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (processor.describeMidiTarget (c.target), c.text) << c.target;

    EXPECT_EQ (VornSarvelProcessor::getMidiActionName (4), "REDO");
    EXPECT_EQ (VornSarvelProcessor::getMidiActionName (5), "");
    EXPECT_EQ (VornSarvelProcessor::getMidiActionName (-1), "");
}

TEST_F (Programs, EveryPresetLoadsItsValuesAsOneNamedStep)
{
    const auto& presets = getFactoryPresets();
    for (int i = 0; i < (int) presets.size(); ++i)
    {
        SCOPED_TRACE (presets[(size_t) i].name);
        processor.undoManager.clearUndoHistory(); // the history keeps at least 50 steps, not 93
        processor.loadFactoryPreset (i);

        // However many parameters a preset moves, one undo must take the whole load back.
        EXPECT_EQ (historySize(), 1);
        EXPECT_EQ (lastLabel(), "PRESET  " + presets[(size_t) i].name);
        EXPECT_TRUE (processor.undoManager.getUndoDescription().containsChar (0x1f));
        EXPECT_EQ (processor.presetName, presets[(size_t) i].name);
        EXPECT_EQ (processor.program, i);
        EXPECT_EQ (processor.factory, i);
        expectValues (processor.currentValues(), expectedAfterLoading (i));
    }
}

TEST_F (Programs, PresetsStartFromSilenceExceptInit)
{
    processor.loadFactoryPreset (78); // White Noise: line A alone
    const auto v = processor.currentValues();
    for (int j : { b_on, c_on, d_on, e_on, f_on, sub_on, echo_on })
        EXPECT_EQ (v[(size_t) j], 0.0f) << getParamSpec (j).id;
    EXPECT_EQ (v[(size_t) a_on], 1.0f);
    // space_on is not among the eight switches a load clears, and its default is 1, as INIT shows
    // below. The 0 therefore comes from the preset's own pairs.
    EXPECT_EQ (v[(size_t) space_on], 0.0f);
    EXPECT_EQ (v[(size_t) eq_on], 1.0f); // untouched sections keep their defaults
    EXPECT_EQ (v[(size_t) surf_distance], 0.15f);

    // INIT is loaded over a preset that switched most lines off, so the defaults checked below had
    // to be restored.
    processor.loadFactoryPreset (0);
    Values defaults{};
    for (int j = 0; j < numParams; ++j)
        defaults[(size_t) j] = getParamSpec (j).defaultValue;
    expectValues (processor.currentValues(), defaults);
    for (int j : { a_on, b_on, c_on, echo_on, space_on, eq_on })
        EXPECT_EQ (processor.currentValues()[(size_t) j], 1.0f) << getParamSpec (j).id;
}

TEST_F (Programs, LaterPairsWinAndRangesClamp)
{
    processor.loadFactoryPreset (40); // Gong Slow writes d_attack 0 and then 0.02
    EXPECT_FLOAT_EQ (processor.currentValues()[(size_t) d_attack], 0.02f);
    EXPECT_FLOAT_EQ (processor.currentValues()[(size_t) e_attack], 0.3f);

    processor.loadFactoryPreset (55); // Static Grain stores 1.0242275 for e_char_a
    // Held to the top of the range, 1, in the processor's array and in the atomic alike.
    EXPECT_EQ (processor.currentValues()[(size_t) e_char_a], 1.0f);
    EXPECT_EQ (processor.raw[(size_t) e_char_a]->load(), 1.0f);
}

TEST_F (Programs, UndoAndRedoRestoreValuesLocksAndIdentity)
{
    // A user's sound: edited values, a lock, an identity that is no factory preset.
    processor.undoManager.beginNewTransaction ("EDIT");
    processor.params[(size_t) root]->setValueNotifyingHost (processor.params[(size_t) root]->convertTo0to1 (300.0f));
    processor.setStepLock (2, 3, 4, 0.5f);
    (void) processor.apvts.copyState();
    // Set directly, with no undo step, so the load itself has to record the old identity for undo
    // to bring it back.
    processor.presetName = "Mine";
    processor.program = 4;
    processor.factory = -1;
    const auto before = processor.currentValues();

    processor.loadFactoryPreset (12);
    const auto loaded = processor.currentValues();
    // Loading clears step locks too: the ratio 4 set above reads 0 until undo returns it, and redo
    // clears it again.
    EXPECT_EQ (processor.getStepRatio (2, 3), 0);

    ASSERT_TRUE (processor.undoManager.undo());
    expectValues (processor.currentValues(), before);
    EXPECT_EQ (processor.presetName, "Mine");
    EXPECT_EQ (processor.program, 4);
    EXPECT_EQ (processor.factory, -1);
    EXPECT_EQ (processor.getStepRatio (2, 3), 4);
    EXPECT_EQ (processor.getStepLevel (2, 3), 0.5f);

    ASSERT_TRUE (processor.undoManager.redo());
    expectValues (processor.currentValues(), loaded);
    EXPECT_EQ (processor.presetName, "Drops");
    EXPECT_EQ (processor.program, 12);
    EXPECT_EQ (processor.factory, 12);
    EXPECT_EQ (processor.getStepRatio (2, 3), 0);
}

// The second load finds each value in place already, so its step holds a single action, the
// identity. It still counts as a step and carries the preset's label.
TEST_F (Programs, LoadingTheSamePresetTwiceRecordsOnlyTheIdentityTheSecondTime)
{
    processor.loadFactoryPreset (3);
    const int steps = historySize();
    processor.loadFactoryPreset (3);
    EXPECT_EQ (historySize(), steps + 1);
    EXPECT_EQ (processor.undoManager.getNumActionsInCurrentTransaction(), 1);
    EXPECT_EQ (lastLabel(), "PRESET  Cold Pair");
}

TEST_F (Programs, OutOfRangeLoadsAndProgramCallsDoNothing)
{
    processor.loadFactoryPreset (5);
    const int steps = historySize();
    const auto values = processor.currentValues();

    // 93 is the first index past the end, as the presets run from 0 to 92.
    for (int index : { -1, 93, 1000 })
    {
        processor.loadFactoryPreset (index);
        processor.setCurrentProgram (index);
    }
    EXPECT_EQ (historySize(), steps);
    EXPECT_EQ (processor.presetName, "Undertone Ritual");
    EXPECT_EQ (processor.factory, 5);
    expectValues (processor.currentValues(), values);
}

TEST_F (Programs, HostPrograms)
{
    EXPECT_EQ (processor.getNumPrograms(), 93);
    EXPECT_EQ (processor.getProgramName (0), "INIT");
    EXPECT_EQ (processor.getProgramName (92), "First Light");
    EXPECT_EQ (processor.getProgramName (-1), "");
    EXPECT_EQ (processor.getProgramName (93), "");

    processor.setCurrentProgram (10);
    EXPECT_EQ (processor.getCurrentProgram(), 10);
    EXPECT_EQ (processor.presetName, "Two Ripples");

    // Asking again for the loaded preset keeps an edited sound.
    auto* level = processor.params[(size_t) a_level];
    level->setValueNotifyingHost (0.1f);
    const int steps = historySize();
    // setCurrentProgram returns early for the program already loaded, and loadFactoryPreset does
    // not: a second load there adds a step.
    processor.setCurrentProgram (10);
    EXPECT_EQ (level->getValue(), 0.1f);
    EXPECT_EQ (historySize(), steps);

    // Factory names are fixed, so a rename by the host is ignored.
    processor.changeProgramName (10, "Mine");
    EXPECT_EQ (processor.getProgramName (10), "Two Ripples");

    processor.program = 500; // as a restored state may hold it
    // The stored number comes back as it is, not clamped to the 93 programs.
    EXPECT_EQ (processor.getCurrentProgram(), 500);
}

// hush stands outside the sound: presets, rolls, setValues and undo must each leave it on. The
// history grows by the click, the preset, the roll and the reset, and the undo calls below walk
// back over the last three.
TEST_F (Programs, HushSurvivesPresetsRollsAndUndo)
{
    setHush (true);
    juce::Random random (7);
    juce::String text;

    processor.loadFactoryPreset (28);
    EXPECT_EQ (processor.raw[(size_t) hush]->load(), 1.0f);

    auto rolled = roll (random, text);
    rolled[(size_t) hush] = 0.0f; // even an array that says otherwise
    processor.applyRandom (rolled, text);
    EXPECT_EQ (processor.raw[(size_t) hush]->load(), 1.0f);

    Values quiet = processor.currentValues();
    quiet[(size_t) hush] = 0.0f;
    // Moves one more value, so the reset has something to record besides the hush it must ignore.
    quiet[(size_t) root] = 100.0f;
    processor.setValues (quiet, HistoryNames::name ("RESET  ALL"));
    EXPECT_EQ (processor.raw[(size_t) hush]->load(), 1.0f);

    // Takes back the reset and then the roll, which leaves the preset's identity standing. The
    // third undo reverses the load itself and returns INIT.
    ASSERT_TRUE (processor.undoManager.undo());
    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (processor.raw[(size_t) hush]->load(), 1.0f);
    EXPECT_EQ (processor.presetName, "Singing Bowl");

    ASSERT_TRUE (processor.undoManager.undo());
    EXPECT_EQ (processor.raw[(size_t) hush]->load(), 1.0f);
    EXPECT_EQ (processor.presetName, "INIT");
}

TEST_F (Programs, RollsKeepTheSoundBeforeTheSeriesAndTheOriginalViewStartsANewOne)
{
    juce::Random random (42);
    juce::String text;
    processor.loadFactoryPreset (12);
    const auto original = processor.currentValues();

    Values last{};
    for (int n = 0; n < 3; ++n)
    {
        last = roll (random, text);
        processor.applyRandom (last, text);
        EXPECT_EQ (lastLabel(), "RANDOM  " + text);
    }
    ASSERT_TRUE (processor.valuesBeforeRandom.has_value());
    // The first roll stores the sound it started from and the next two leave it alone, so the
    // whole series can be compared with the preset.
    expectValues (*processor.valuesBeforeRandom, original);
    EXPECT_EQ (processor.lastRandom, last);
    EXPECT_FALSE (processor.comparing);

    // The RANDOM dock's ORIGINAL switch, then an edit of the sound it shows.
    processor.lastRandom = processor.currentValues();
    processor.setValues (*processor.valuesBeforeRandom, HistoryNames::name ("ORIGINAL"));
    processor.comparing = true;
    EXPECT_EQ (lastLabel(), "ORIGINAL");
    expectValues (processor.currentValues(), original);
    // The enumerator needs its namespace here, because the new variable of the same name already
    // hides it inside its own initialiser.
    auto* fine = processor.params[(size_t) vorn::sarvel::fine];
    fine->setValueNotifyingHost (fine->convertTo0to1 (25.0f));
    const auto shown = processor.currentValues();

    processor.applyRandom (roll (random, text), text);
    // A roll made while comparing starts from what is heard. The stored sound becomes the original
    // with fine at 25, not the untouched original.
    expectValues (*processor.valuesBeforeRandom, shown);
    EXPECT_FALSE (processor.comparing);

    processor.loadFactoryPreset (1); // a preset ends the comparison
    EXPECT_FALSE (processor.valuesBeforeRandom.has_value());
    EXPECT_FALSE (processor.comparing);
}

TEST_F (Programs, EveryWholeSoundMakesControllersPickUpAfresh)
{
    ASSERT_NE (processor.midiMap, nullptr);
    const int before = processor.midiMap->generation.load();
    processor.loadFactoryPreset (7);
    processor.setValues (processor.currentValues(), HistoryNames::name ("RESET  ALL")); // even when nothing moves
    // The counter rises by one for each whole sound: one for the preset and one for setValues,
    // though the second call hands back the current values.
    EXPECT_EQ (processor.midiMap->generation.load(), before + 2);
}

TEST_F (Programs, ARollThatChangesNothingLeavesNoStep)
{
    processor.loadFactoryPreset (2);
    // Set by hand to show that a roll ends the comparison even when it moves nothing.
    processor.comparing = true;
    const int steps = historySize();
    const auto same = processor.currentValues();

    processor.applyRandom (same, "FIELD");
    EXPECT_EQ (historySize(), steps);
    EXPECT_EQ (processor.lastRandom, same);
    EXPECT_FALSE (processor.comparing);
    // The history stays as it was, but the roll's own state is updated: the current sound is
    // stored as the start of a new series.
    ASSERT_TRUE (processor.valuesBeforeRandom.has_value());
    expectValues (*processor.valuesBeforeRandom, same);
}
