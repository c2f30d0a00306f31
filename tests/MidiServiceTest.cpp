/*
 * Exercises the pass, runMidi(), in which the processor turns MIDI seen by processBlock into learn
 * hints, link reports, preset loads, undo, redo and random rolls. The fixture drives both halves
 * by hand: play() sends one audio block, then pass() runs the service once and returns just the
 * status lines of that pass. Some tests skip play() and write the shared state in the map
 * directly, above all pendingAction, learnStartMs and the warned flags. The last test goes through
 * the timer callback instead, to fix the order of the service and the push of step locks to the
 * engine.
 */
#include "TempHome.h"
#include "catalogue/FactoryPresets.h"
#include "catalogue/Randomiser.h"
#include "processor/VornPaths.h"
#include "processor/VornSarvelProcessor.h"

#include <gtest/gtest.h>

using vorn::MidiMap;
using namespace vorn::sarvel;

namespace
{

// A processor whose status lines are kept, one entry per onStatus call.
class MidiService : public ::testing::Test
{
protected:
    MidiService()
    {
        // Blocks of 256 samples at 48 kHz, the same size that play() hands to processBlock.
        processor.prepareToPlay (48000.0, 256);
        processor.onStatus = [this] (const juce::String& text) { status.add (text); };
    }

    // Members are built in this order and destroyed in reverse, so home and gui exist before the
    // processor and outlive it. map is a reference into the processor and must stay below it.
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;
    MidiMap& map = *processor.midiMap;
    juce::StringArray status;

    // One pass; its status lines.
    juce::StringArray pass()
    {
        // Clearing first means a returned list never holds lines of an earlier pass, so an empty
        // result proves that this one said nothing.
        status.clear();
        processor.runMidi();
        return status;
    }

    void play (std::initializer_list<juce::MidiMessage> messages)
    {
        // Messages land at samples 10, 20, 30 and so on, which keeps their order inside the block.
        // Up to 25 messages fit below its 256 samples.
        juce::AudioBuffer<float> audio (2, 256);
        juce::MidiBuffer midi;
        int t = 0;
        for (auto& m : messages)
            midi.addEvent (m, t += 10);
        processor.processBlock (audio, midi);
    }

    // A learn that began the given number of milliseconds ago.
    void learnSince (int target, juce::uint32 ms)
    {
        map.startLearn (target);
        // Must follow startLearn, so that the back-dated start is the one that counts. The
        // unsigned subtraction wraps, so an elapsed time taken as now minus start stays right even
        // just after the counter has wrapped.
        map.learnStartMs = juce::Time::getMillisecondCounter() - ms;
    }
};

const juce::String noMidi =
    "MIDI LEARN  |  NO MIDI REACHES FERROLUMINE  |  TURN YOUR CONTROLLER ON IN AUDIO / MIDI SETTINGS";
const juce::String nothingOn5 = "MIDI LEARN  |  NOTHING ON CHANNEL 5  |  MIDI SETTINGS > LISTENS ON > OMNI HEARS ALL";
const juce::String keyHint = "MIDI LEARN  |  THAT WAS A KEY  |  MOVE A KNOB OR FADER  |  ESC LETS GO";
const juce::String busyHint =
    "MIDI LEARN  |  MIDI ARRIVES, NO KNOB YET  |  MOVE A KNOB, FADER OR BUTTON  |  ESC LETS GO";

} // namespace

TEST_F (MidiService, SilentLearnHintsOnceAfterTheTimeout)
{
    struct Case
    {
        int channel;
        juce::String hint;
    };
    // Channel 0 gets the hint that no MIDI arrives, while a chosen channel is named in the text.
    // The replace is sound because the string holds a single 5.
    const Case cases[] = { { 0, noMidi }, { 5, nothingOn5 }, { 16, nothingOn5.replace ("5", "16") } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.channel);
        processor.channel = c.channel;
        // 3900 ms is short of the 4 s limit and leaves 100 ms for a slow run before the first
        // pass. Moving the start back another 100 ms then makes the hint due at once, without
        // sleeping.
        learnSince (spread, 3900);
        EXPECT_TRUE (pass().isEmpty());
        map.learnStartMs -= 100;
        EXPECT_EQ (pass(), juce::StringArray{ c.hint });
        EXPECT_TRUE (pass().isEmpty());
        // The flag is what keeps the second pass quiet. The hint doesn't end the learn: the target
        // stays armed.
        EXPECT_TRUE (map.warnedTimeout);
        EXPECT_EQ (map.learnTarget.load(), (int) spread);
    }
}

TEST_F (MidiService, KeysWhileLearningAKnobHintOnceEachThenTheBusyHint)
{
    learnSince (lineIndex (0, LineParam::cutoff), 0);
    play ({ juce::MidiMessage::noteOn (1, 60, 0.8f) });
    play ({ juce::MidiMessage::noteOn (1, 62, 0.8f) });
    // Two keys before one pass give one hint, and a third key afterwards gives none, so the hint
    // comes once per learn and not once per key.
    EXPECT_EQ (pass(), juce::StringArray{ keyHint });
    play ({ juce::MidiMessage::noteOn (1, 64, 0.8f) });
    EXPECT_TRUE (pass().isEmpty());

    // 4 s after the start, with MIDI arriving all along.
    map.learnStartMs -= 4000;
    EXPECT_EQ (pass(), juce::StringArray{ busyHint });
    EXPECT_TRUE (pass().isEmpty());

    // A key hint and a timeout due in one pass: the key hint first, the timeout at the next pass.
    learnSince (surf_tarnish, 5000);
    // The new learn has armed both hints again, although each was already given for the previous
    // target.
    play ({ juce::MidiMessage::noteOn (1, 60, 0.8f) });
    EXPECT_EQ (pass(), juce::StringArray{ keyHint });
    EXPECT_EQ (pass(), juce::StringArray{ busyHint });

    // No learn pending: no watchdog.
    map.cancelLearn();
    // Both flags are reset and the start is long past, so the silence can only come from there
    // being no learn target.
    map.warnedKey = map.warnedTimeout = false;
    EXPECT_TRUE (pass().isEmpty());
}

TEST_F (MidiService, LearnedLinkIsSavedAndReportedAlone)
{
    const int cutoff = lineIndex (0, LineParam::cutoff);
    // The learn is already past its timeout, yet the report must be the only line: the controller
    // completes the link, and with no target left the watchdog has nothing to warn about.
    learnSince (cutoff, 5000);
    play ({ juce::MidiMessage::controllerEvent (3, 74, 64) });
    EXPECT_EQ (pass(), juce::StringArray{ "MIDI  |  A CUTOFF  <  CC 74  ch 3" });
    EXPECT_EQ (map.learnTarget.load(), -1);
    EXPECT_TRUE (pass().isEmpty());

    // Written to "MIDI Map.xml" and read back by the next processor.
    VornSarvelProcessor next;
    // The link has to be on disk by the end of the pass, since a second processor reads it while
    // the first still lives. ASSERT stops the test before the next line would index an empty list.
    ASSERT_EQ (next.midiMap->getLinks().size(), 1u);
    EXPECT_EQ (next.midiMap->getLinks()[0].target, cutoff);

    struct Case
    {
        const char* name;
        int target;
        juce::MidiMessage message;
        const char* report;
    };
    // Octaves count from C-2 at note 0. Note 61 is 5 * 12 + 1, so it reads C#, octave 5 - 2 = 3.
    const Case cases[] = {
        { "action by a note", MidiMap::actionBase + 1, juce::MidiMessage::noteOn (2, 61, 0.5f),
          "MIDI  |  NEXT PRESET  <  NOTE C#3  ch 2" },
        { "switch by a note", still, juce::MidiMessage::noteOn (16, 0, 0.5f), "MIDI  |  STILL  <  NOTE C-2  ch 16" },
        { "action by a controller", MidiMap::actionBase + 4, juce::MidiMessage::controllerEvent (1, 20, 127),
          "MIDI  |  REDO  <  CC 20  ch 1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        map.startLearn (c.target);
        play ({ c.message });
        // A single line also shows that the message which makes the link doesn't fire it as well:
        // a preset step or a redo would add a line of its own.
        EXPECT_EQ (pass(), juce::StringArray{ c.report });
    }

    // A link forgotten before the pass reports an empty name; a controller never reads ENDLESS here.
    map.startLearn (spread);
    play ({ juce::MidiMessage::controllerEvent (9, 1, 5) });
    map.forget (spread);
    EXPECT_EQ (pass(), juce::StringArray{ "MIDI  |    <  CC 1  ch 9" });
}

TEST_F (MidiService, WithoutAReceiverNothingIsSaidAndTheTimerRunsTheSamePass)
{
    processor.onStatus = nullptr;
    learnSince (spread, 5000);
    processor.runMidi();
    // The flag shows that the watchdog ran its course with onStatus empty, so the work of a pass
    // doesn't hang on someone listening.
    EXPECT_TRUE (map.warnedTimeout);
}

TEST_F (MidiService, RandomSettingText)
{
    struct Case
    {
        const char* text;
        const char* parts;
        float amount;
    };
    // Without a bar the whole text is ignored and the default parts at 60 percent apply. With one,
    // the number before the first bar is held to 0 to 100 and divided by 100, so 250 gives 1.0 and
    // -5 gives 0.0. Text that doesn't start as a number counts as 0, as does "- 7", where the
    // space cuts off the sign. Later bars stay inside a word, and words are neither checked nor
    // changed in case.
    const Case cases[] = {
        { "", "FIELD LINES SHAPE FILTER", 0.6f },
        { "FIELD", "FIELD LINES SHAPE FILTER", 0.6f },
        { "60|FIELD LINES SHAPE FILTER", "FIELD LINES SHAPE FILTER", 0.6f },
        { "35|BOWL SPACE", "BOWL SPACE", 0.35f },
        { "250|FIELD", "FIELD", 1.0f },
        { "99999999999999|FIELD", "FIELD", 1.0f },
        { "-5|FIELD", "FIELD", 0.0f },
        { "abc|FIELD", "FIELD", 0.0f },
        { " 40|FIELD", "FIELD", 0.4f },
        { " +7|TIME", "TIME", 0.07f },
        { "- 7|TIME", "TIME", 0.0f },
        { "40%|FIELD", "FIELD", 0.4f },
        { "0|", "", 0.0f },
        { "50|  BOWL   SPACE  ", "BOWL SPACE", 0.5f },
        { "50|BOWL|SPACE", "BOWL|SPACE", 0.5f },
        { "50|bowl", "bowl", 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto setting = VornSarvelProcessor::parseRandomSetting (c.text);
        // Joining with one space would show an empty word as a double space, so this also checks
        // that runs of blanks are dropped.
        EXPECT_EQ (setting.parts.joinIntoString (" "), c.parts);
        EXPECT_FLOAT_EQ (setting.amount, c.amount);
        EXPECT_EQ (setting.percent, juce::roundToInt (c.amount * 100.0f));
    }
}

//==================================================================================================
TEST_F (MidiService, ProgramChangeLoadsItsFactoryPreset)
{
    const auto& presets = getFactoryPresets();
    // The cases here and in the wrap-around test are worked out for 93 presets, so a change in the
    // list's length must stop the test here.
    ASSERT_EQ (presets.size(), 93u);

    play ({ juce::MidiMessage::programChange (1, 12) });
    // Program numbers count from 0 both in the message and in the text, so program 12 is
    // presets[12].
    EXPECT_EQ (pass(), juce::StringArray{ "MIDI  |  PROGRAM 12  |  " + presets[12].name.toUpperCase() });
    EXPECT_EQ (processor.presetName, presets[12].name);
    EXPECT_EQ (processor.program, 12);
    EXPECT_EQ (processor.factory, 12);
    EXPECT_TRUE (pass().isEmpty());

    // Past the list: no load, no word.
    const auto undoBefore = processor.undoManager.getUndoDescription();
    // 93 is the first index past a list that ends at 92, and 127 is the highest program MIDI can
    // send.
    for (int p : { 93, 100, 127 })
    {
        SCOPED_TRACE (p);
        play ({ juce::MidiMessage::programChange (1, p) });
        EXPECT_TRUE (pass().isEmpty());
        EXPECT_EQ (processor.program, 12);
        EXPECT_EQ (processor.undoManager.getUndoDescription(), undoBefore);
    }

    // Only the last program of a pass counts.
    play ({ juce::MidiMessage::programChange (1, 3), juce::MidiMessage::programChange (1, 0) });
    EXPECT_EQ (pass(), juce::StringArray{ "MIDI  |  PROGRAM 0  |  INIT" });
}

TEST_F (MidiService, NextAndPreviousPresetWrapAround)
{
    const auto& presets = getFactoryPresets();
    struct Case
    {
        int program;
        int action;
        int loaded;
    };
    // Next is (program + 1) modulo 93 and previous is one less, brought back into 0 to 92. From
    // -1, previous gives -2 + 93 = 91. From 1000, next gives 1001 % 93 = 71. The largest int must
    // step without overflowing: 2147483648 % 93 = 2.
    const Case cases[] = {
        { 92, 1, 0 },
        { 0, 2, 92 },
        { 5, 1, 6 },
        { 5, 2, 4 },
        // A restored program outside the list still steps into it.
        { -1, 1, 0 },
        { -1, 2, 91 },
        { 1000, 1, 1001 % 93 },
        { std::numeric_limits<int>::max(), 1, (int) ((2147483647LL + 1) % 93) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.program) + (c.action == 1 ? " next" : " previous"));
        processor.program = c.program;
        map.pendingAction = c.action;
        EXPECT_EQ (pass(), juce::StringArray{ "MIDI  |  " + presets[(size_t) c.loaded].name.toUpperCase() });
        EXPECT_EQ (processor.program, c.loaded);
        EXPECT_EQ (processor.factory, c.loaded);
    }
}

TEST_F (MidiService, UndoAndRedoSayWhatTheyDo)
{
    const auto valuesBefore = processor.currentValues();
    map.pendingAction = 3;
    EXPECT_EQ (pass(), juce::StringArray{ "MIDI  |  NOTHING TO UNDO" });
    EXPECT_EQ (processor.currentValues(), valuesBefore);
    map.pendingAction = 4;
    EXPECT_EQ (pass(), juce::StringArray{ "MIDI  |  NOTHING TO REDO" });

    const auto& preset = getFactoryPresets()[7];
    processor.loadFactoryPreset (7);
    const auto loaded = processor.currentValues();
    const auto label = ("PRESET  " + preset.name).toUpperCase();

    map.pendingAction = 3;
    EXPECT_EQ (pass(), juce::StringArray{ "MIDI  |  UNDO  |  " + label });
    // Undo brings back the preset's name and index along with the values, so the display can't go
    // on naming a sound that is no longer loaded.
    EXPECT_EQ (processor.presetName, "INIT");
    EXPECT_EQ (processor.factory, -1);
    EXPECT_EQ (processor.currentValues(), valuesBefore);

    map.pendingAction = 4;
    EXPECT_EQ (pass(), juce::StringArray{ "MIDI  |  REDO  |  " + label });
    EXPECT_EQ (processor.presetName, preset.name);
    EXPECT_EQ (processor.currentValues(), loaded);

    // A step named without a time, or with an empty label.
    processor.undoManager.beginNewTransaction ("RING");
    processor.setStepLock (0, 0, 2, 1.0f);
    map.pendingAction = 3;
    EXPECT_EQ (pass(), juce::StringArray{ "MIDI  |  UNDO  |  RING" });
    processor.undoManager.beginNewTransaction ("");
    // The undo above took the same lock away, so setting it again is a real change and gives the
    // next undo something to do.
    processor.setStepLock (0, 0, 2, 1.0f);
    map.pendingAction = 3;
    EXPECT_EQ (pass(), juce::StringArray{ "MIDI  |  UNDO  |  CHANGE" });
}

TEST_F (MidiService, OtherActionsDoNothing)
{
    const auto valuesBefore = processor.currentValues();
    // -1 and 5 lie just outside the actions 0 to 4.
    for (int a : { -1, 5, 99, 100000 })
    {
        map.pendingAction = a;
        EXPECT_TRUE (pass().isEmpty());
    }
    EXPECT_EQ (processor.currentValues(), valuesBefore);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (MidiService, RandomWithoutAnEditorRollsFromTheSettingsKey)
{
    struct Case
    {
        const char* setting; // nullptr: no settings file
        juce::StringArray parts;
        float amount;
    };
    const Case cases[] = {
        { nullptr, { "FIELD", "LINES", "SHAPE", "FILTER" }, 0.6f },
        { "", { "FIELD", "LINES", "SHAPE", "FILTER" }, 0.6f },
        { "35|BOWL SPACE", { "BOWL", "SPACE" }, 0.35f },
        { "250|FIELD", { "FIELD" }, 1.0f },
        { "FIELD", { "FIELD", "LINES", "SHAPE", "FILTER" }, 0.6f },
    };

    const auto settingsFile = vorn::paths::editorSettingsFile();
    // The cases share one processor, so each roll starts from the sound the one before left
    // behind.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setting == nullptr ? "no file" : c.setting);
        settingsFile.deleteFile();
        if (c.setting != nullptr)
        {
            juce::PropertiesFile settings (vorn::paths::editorSettingsOptions());
            settings.setValue ("random", c.setting);
            ASSERT_TRUE (settings.save());
        }
        const auto fileBefore = settingsFile.loadFileAsString();

        // The roll the processor must make, from the same sound with a generator in the same state.
        processor.rng.setSeed (4321);
        // Two generators with equal seeds draw equal numbers. The expected roll has to be made
        // before the pass, because the pass changes the values it starts from.
        juce::Random same (4321);
        juce::String expectedLabel;
        const auto expected = randomizeParts (processor.currentValues(), c.parts, c.amount, same, expectedLabel);
        const auto before = processor.currentValues();

        map.pendingAction = 0;
        EXPECT_TRUE (pass().isEmpty());
        EXPECT_FALSE (processor.randomRequested);

        const auto after = processor.currentValues();
        int changed = 0;
        for (int i = 0; i < numParams; ++i)
        {
            const auto* p = processor.params[(size_t) i];
            // A rolled value reaches the parameter through its 0 to 1 form, which may snap it to a
            // step, so the expectation takes the same round trip. hush must keep its old value
            // whatever the roll says.
            const float snapped =
                i == hush ? before[(size_t) i] : p->convertFrom0to1 (p->convertTo0to1 (expected[(size_t) i]));
            // Rounding error grows with the parameter's range, so the tolerance does too: a range
            // of 1 allows 0.000011.
            EXPECT_NEAR (after[(size_t) i], snapped, 1e-5f * (getParamSpec (i).max - getParamSpec (i).min) + 1e-6f)
                << getParamSpec (i).id;
            changed += after[(size_t) i] != before[(size_t) i] ? 1 : 0;
        }
        EXPECT_GT (changed, 0);
        // The transaction's name goes on after a \x1f separator, and only the label before it can
        // be predicted.
        EXPECT_EQ (processor.undoManager.getUndoDescription().upToFirstOccurrenceOf ("\x1f", false, false),
                   "RANDOM  " + expectedLabel);
        // lastRandom keeps the roll as it was made, before any snapping, hence the exact
        // comparison.
        EXPECT_EQ (processor.lastRandom, expected);
        // Read, never written.
        EXPECT_EQ (settingsFile.loadFileAsString(), fileBefore);
    }
}

TEST_F (MidiService, RandomWithAnEditorOnlyAsksTheEditor)
{
    // A local, so the editor is destroyed at the end of the test body, ahead of the fixture's
    // processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (processor.getActiveEditor(), nullptr);
    const auto before = processor.currentValues();
    map.pendingAction = 0;
    EXPECT_TRUE (pass().isEmpty());
    // With an editor open the pass just raises this flag, and neither the sound nor the undo
    // history moves.
    EXPECT_TRUE (processor.randomRequested);
    EXPECT_EQ (processor.currentValues(), before);
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (MidiService, TimerRunsTheServiceThenPushesTheLocks)
{
    processor.setStepLock (1, 3, 5, 0.5f);
    // Setting a lock doesn't reach the engine by itself; it waits for the next timer tick.
    EXPECT_EQ (processor.engine.stepRatio[1][3].load(), 0);
    // The lock and the program change are now both waiting for one tick. Pushing before the
    // service would leave ratio 5 and level 0.5 in the engine.
    play ({ juce::MidiMessage::programChange (1, 2) });

    // timerCallback is public in juce::Timer, so calling through the base works whatever access
    // the processor gives its override.
    static_cast<juce::Timer&> (processor).timerCallback();
    EXPECT_EQ (status, juce::StringArray{ "MIDI  |  PROGRAM 2  |  " + getFactoryPresets()[2].name.toUpperCase() });
    // The preset load cleared the lock; the push carried that to the engine.
    EXPECT_EQ (processor.engine.stepRatio[1][3].load(), 0);
    EXPECT_EQ (processor.engine.stepLevel[1][3].load(), 1.0f);

    processor.setStepLock (2, 4, -3, 0.25f);
    static_cast<juce::Timer&> (processor).timerCallback();
    EXPECT_EQ (processor.engine.stepRatio[2][4].load(), -3);
    EXPECT_EQ (processor.engine.stepLevel[2][4].load(), 0.25f);
}
