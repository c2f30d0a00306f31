// The MIDI work the audio thread may not do, run every 100 ms on the message thread: the learn watchdog and
// its hints, a learned link saved and reported, program changes and the MIDI actions. Everything from the
// audio thread arrives through the MIDI map's mailboxes; everything for the user goes through onStatus.

#include "catalogue/FactoryPresets.h"
#include "catalogue/Randomiser.h"
#include "processor/HistoryNames.h"
#include "processor/SafeFiles.h"
#include "processor/VornPaths.h"
#include "processor/VornSarvelProcessor.h"

using vorn::MidiMap;
using namespace vorn::sarvel;
using vorn::sarvel::HistoryNames;

namespace
{

enum class Hint
{
    none,
    key,
    busy,
    silent
};

constexpr int actionRandom = 0;
constexpr int actionNextPreset = 1;
constexpr int actionPreviousPreset = 2;
constexpr int actionUndo = 3;
constexpr int actionRedo = 4;

// The application name without a leading "VORN ", in upper case: FERROLUMINE.
juce::String shortName (const juce::String& applicationName)
{
    auto name = applicationName;
    if (name.startsWithIgnoreCase ("VORN "))
        name = name.substring (5);
    return name.toUpperCase();
}

// A whole percent 0..100: leading blanks, a sign, then decimal digits up to the first other character
// (none read 0).
int leadingPercent (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (*p == ' ')
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Saturating, so a long run of digits stays above 100 instead of wrapping.
    int n = 0;
    while (p.isDigit())
        n = juce::jmin (1000, n * 10 + (int) (p.getAndAdvance() - '0'));
    return juce::jlimit (0, 100, negative ? -n : n);
}

} // namespace

void VornSarvelProcessor::timerCallback()
{
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return;

    runMidi();
    // An edit, undo or redo of a lock is heard within one tick.
    pushStepLocks();
}

VornSarvelProcessor::RandomSetting VornSarvelProcessor::parseRandomSetting (const juce::String& text)
{
    RandomSetting setting;
    if (! text.containsChar ('|'))
    {
        setting.parts = { "FIELD", "LINES", "SHAPE", "FILTER" };
        return setting;
    }

    setting.percent = leadingPercent (text.upToFirstOccurrenceOf ("|", false, false));
    setting.amount = (float) setting.percent / 100.0f;
    setting.parts.addTokens (text.fromFirstOccurrenceOf ("|", false, false), " ", "");
    setting.parts.removeEmptyStrings (true);
    return setting;
}

void VornSarvelProcessor::runMidi()
{
    auto& map = *midiMap;

    const auto report = [this] (const juce::String& text)
    {
        if (onStatus)
            onStatus (text);
    };

    // The watchdog: at most one key hint and one timeout hint per learn, in separate passes.
    auto hint = Hint::none;
    if (map.learnTarget.load() >= 0)
    {
        if (! map.warnedKey && map.keyCount.load() != map.keysAtStart)
        {
            map.warnedKey = true;
            hint = Hint::key;
        }
        else if (! map.warnedTimeout &&
                 juce::Time::getMillisecondCounter() - map.learnStartMs >= (juce::uint32) map.learnTimeout)
        {
            map.warnedTimeout = true;
            hint = map.midiCount.load() != map.midiAtStart ? Hint::busy : Hint::silent;
        }
    }

    // learned: source x 65536 + slot + 1; the target is looked up now, so one forgotten meanwhile reads -1.
    std::optional<MidiMap::Link> learnedLink;
    if (const int word = map.learned.exchange (0); word > 0)
    {
        MidiMap::Link link;
        const int slot = word % 65536 - 1;
        link.source = word / 65536 == 1 ? MidiMap::Source::note : MidiMap::Source::cc;
        link.channel = slot / 128 + 1;
        link.number = slot % 128;
        link.mode = MidiMap::absolute;
        if (slot >= 0 && slot < MidiMap::numSlots)
        {
            const auto& table =
                link.source == MidiMap::Source::note ? map.userLayer.noteTarget : map.userLayer.ccTarget;
            link.target = table[slot].load() - 1;
        }
        learnedLink = link;
        map.saveDefault();
    }

    const int action = map.pendingAction.exchange (-1);
    const int programNumber = map.pendingProgram.exchange (-1);

    if (learnedLink)
        report ("MIDI  |  " + describeMidiTarget (learnedLink->target) + "  <  " +
                MidiMap::describeControl (*learnedLink));

    switch (hint)
    {
        case Hint::key:
            report ("MIDI LEARN  |  THAT WAS A KEY  |  MOVE A KNOB OR FADER  |  ESC LETS GO");
            break;
        case Hint::busy:
            report ("MIDI LEARN  |  MIDI ARRIVES, NO KNOB YET  |  MOVE A KNOB, FADER OR BUTTON  |  ESC LETS GO");
            break;
        case Hint::silent:
            if (const int listening = channel.load(); listening >= 1 && listening <= 16)
                report ("MIDI LEARN  |  NOTHING ON CHANNEL " + juce::String (listening) +
                        "  |  MIDI SETTINGS > LISTENS ON > OMNI HEARS ALL");
            else
                report ("MIDI LEARN  |  NO MIDI REACHES " + shortName (getName()) +
                        "  |  TURN YOUR CONTROLLER ON IN AUDIO / MIDI SETTINGS");
            break;
        case Hint::none:
            break;
    }

    // A failed write of "MIDI Map.xml" (here, from a menu or from a restore) is shown once an editor
    // listens; the links stay live meanwhile.
    if (onStatus && map.unsavedNotice.isNotEmpty())
    {
        report ("MIDI MAP  |  NOT SAVED  |  " + map.unsavedNotice);
        map.unsavedNotice = {};
    }

    const int presetCount = (int) getFactoryPresets().size();

    if (programNumber >= 0 && programNumber < presetCount)
    {
        loadFactoryPreset (programNumber);
        report ("MIDI  |  PROGRAM " + juce::String (programNumber) + "  |  " + presetName.toUpperCase());
    }

    switch (action)
    {
        case actionRandom:
        {
            if (getActiveEditor() != nullptr)
            {
                // The editor's timer rolls it, with its RANDOM dock's own settings.
                randomRequested = true;
                break;
            }

            // Only read: the editor owns the file. Without a home folder, or a file that does not read, the
            // defaults hold.
            juce::StringPairArray settings;
            vorn::files::readProperties (vorn::paths::editorSettingsFile(), settings);
            const auto setting = parseRandomSetting (settings["random"]);

            juce::String label;
            const auto rolled = randomizeParts (currentValues(), setting.parts, setting.amount, rng, label);
            applyRandom (rolled, label);
            break;
        }

        case actionNextPreset:
        case actionPreviousPreset:
        {
            if (presetCount <= 0)
                break;
            // In 64 bits and wrapped into the list, so a restored program outside it still steps to a preset.
            const juce::int64 step = action == actionNextPreset ? 1 : presetCount - 1;
            const auto index = (int) ((((juce::int64) program + step) % presetCount + presetCount) % presetCount);
            loadFactoryPreset (index);
            report ("MIDI  |  " + presetName.toUpperCase());
            break;
        }

        case actionUndo:
            if (undoManager.canUndo())
                report ("MIDI  |  UNDO  |  " + HistoryNames::labelOf (undoManager.getUndoDescription()).toUpperCase());
            else
                report ("MIDI  |  NOTHING TO UNDO");
            undoManager.undo();
            break;

        case actionRedo:
            if (undoManager.canRedo())
                report ("MIDI  |  REDO  |  " + HistoryNames::labelOf (undoManager.getRedoDescription()).toUpperCase());
            else
                report ("MIDI  |  NOTHING TO REDO");
            undoManager.redo();
            break;

        default:
            break;
    }
}
