#pragma once

#include "catalogue/SarvelParams.h"
#include "engine/SarvelEngine.h"
#include "processor/midi/MidiMap.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The plug-in processor: the one object the host makes for the instrument and keeps for the whole run.
// It owns the 318 host parameters (one per catalogue entry, host index = catalogue index), the parameter
// tree that records their changes in the undo history, the on-screen keyboard's state, the preset
// bookkeeping and the MIDI settings.
class VornSarvelProcessor : public juce::AudioProcessor, public juce::Timer
{
public:
    VornSarvelProcessor();
    ~VornSarvelProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock; // the double-precision paths stay the framework's
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;

    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // One host parameter per catalogue entry, in index order.
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    // The host parameter of one catalogue entry. A float parameter's text function keeps a reference
    // to the entry, which must outlive the parameter (catalogue entries live until the program exits).
    static std::unique_ptr<juce::RangedAudioParameter> makeParameter (const vorn::sarvel::ParamSpec& spec);

    // The text a float parameter shows for the real value v: Hz, kHz, ms and s with their unit, cents
    // signed, fractions as percentages, anything else with two decimals; "." as decimal point whatever
    // the process locale.
    static juce::String floatValueText (const vorn::sarvel::ParamSpec& spec, float v);

    //==============================================================================
    // Whole sounds, programs and undo steps. Message thread only.

    using ValueArray = std::array<float, vorn::sarvel::numParams>;

    // The preset identity kept in undo steps.
    struct Material
    {
        juce::String name;
        int program = 0;
        int factory = -1; // factory preset index, -1 for a user preset
    };

    // Applies a whole value array (real units, catalogue order) as one undo transaction named `name`.
    // HUSH is never touched; parameters already within 1e-6 of their new value add nothing.
    void setValues (const ValueArray& newValues, const juce::String& name);

    // Applies a randomiser result, keeping the sound from before the first roll of a series so that
    // the RANDOM dock can compare with it.
    void applyRandom (const ValueArray& newValues, const juce::String& text);

    // Loads factory preset `index` as one "PRESET  " transaction: values, step locks and identity. An
    // index outside the list does nothing.
    void loadFactoryPreset (int index);

    // Records in the current transaction that the identity changed from `before` to the present
    // presetName, program and factory. The caller changes the identity first.
    void addMaterialStep (const Material& before);

    // Every parameter's current value in real units, read back through its range (choices, integers
    // and switches as their snapped numbers).
    ValueArray currentValues() const;

    // The name of a MIDI target: a parameter's display name in upper case (0..317), an action name
    // (100000..100004), else empty.
    juce::String describeMidiTarget (int target) const;
    static juce::String getMidiActionName (int n);

    //==============================================================================
    // Step locks: per-step PLACE shifts and strike levels of the EUCLID rings, kept as properties of the
    // parameter tree's "LOCKS" child so they are saved, carried in presets and undone. Message thread
    // only; pushStepLocks copies them into the engine.

    // Sets or removes both locks of one step through the undo manager, inside the caller's transaction.
    // The shift is held to -12..12 (0 removes it), the level to 0..1 (0.999 and above remove it).
    void setStepLock (int line, int step, int ratio, float level);

    // What the tree stores, unclamped: 0 and 1 when there is no lock.
    int getStepRatio (int line, int step) const;
    float getStepLevel (int line, int step) const;

    // Removes both locks of all 32 steps of one line 0..5, or of every line when `line` is negative.
    void clearStepLocks (int line);

    // Copies all 6 x 32 locks into the engine, made safe for its place arithmetic and its gains.
    void pushStepLocks();

    // The property name of one lock: line letter, step number, 'r' (shift) or 'v' (level): "c5r".
    static juce::Identifier lockId (int line, int step, char kind);

    //==============================================================================
    // Saved state and user presets (message thread).

    // A deep copy of the parameter tree (every current value written into its PARAM child first, the step
    // locks in "LOCKS") with the preset name and the version on its root: the body of the saved state and
    // of a user preset file.
    juce::ValueTree makeStateTree();

    // <music>/Pellwick/VORN SARVEL/Presets; not created here.
    static juce::File getUserPresetFolder();

    // The file the SAVE key proposes for a preset name: the name made a legal file name, cut at a character
    // boundary so that it fits in 255 bytes with the extension "vornsarvel", always directly inside the
    // preset folder (a name can never climb out of it or hide the file). Invalid without a home folder.
    static juce::File getUserPresetFile (const juce::String& name);

    // The "*.vornsarvel" files directly in the preset folder (no subfolders), in natural order of their names.
    static juce::Array<juce::File> getUserPresetFiles();

    // Writes the sound to a user preset file (the extension forced to "vornsarvel", the name cut to fit in
    // 255 bytes with it, its folder made when missing), in the framework's default XML text form, under the
    // file's name, through vorn::files::writeAtomically. Only a file written whole renames the current
    // sound; on failure the old file and presetName stay as they were and the result says why.
    juce::Result saveUserPreset (const juce::File& chosen);

    // Loads a user preset file as one undo step named after the file: the catalogue defaults overlaid with
    // its PARAM values, its step locks in place of the current ones, the file name as the preset name
    // (vorn::files::nameWithoutExtension, so a name that is not UTF-8 stays whole). A file that does not
    // parse, has another root, is no regular file or is over 4 MiB changes nothing and gives false.
    bool loadUserPreset (const juce::File& file);

    //==============================================================================
    // The MIDI service, run by the 100 ms timer on the message thread.

    // One pass: the learn watchdog's hints, a freshly learned link saved and reported, a program change, a
    // MIDI action. Every text goes through onStatus.
    void runMidi();

    // The RANDOM dock's state as the editor keeps it under its settings key "random": the amount in percent,
    // "|", then the ticked part names separated by single blanks. Without "|" the defaults: 60 % of FIELD,
    // LINES, SHAPE and FILTER. The amount may start with blanks and a sign; its digits are read up to the
    // first other character (none give 0) and the number is held to 0..100.
    struct RandomSetting
    {
        juce::StringArray parts;
        int percent = 60;    // 0..100
        float amount = 0.6f; // percent / 100
    };
    static RandomSetting parseRandomSetting (const juce::String& text);

    //==============================================================================
    // Members in declaration order, which is also their construction order.

    // Shows one status line. The editor installs it when it opens and clears it when it closes; while it
    // is empty, status lines go nowhere. Called on the message thread only.
    std::function<void (const juce::String&)> onStatus;

    juce::UndoManager undoManager { 30000, 50 };
    juce::AudioProcessorValueTreeState apvts;

    // The host parameters and their real (unnormalised) values as the tree keeps them, in catalogue
    // index order. Filled once in the constructor, before the audio device starts; read without
    // synchronisation afterwards.
    std::array<juce::RangedAudioParameter*, vorn::sarvel::numParams> params {};
    std::array<std::atomic<float>*, vorn::sarvel::numParams> raw {};

    // Every parameter in real units (choices as their index, switches as 0 or 1).
    std::array<float, vorn::sarvel::numParams> values {};

    // The sound engine, a plain member constructed in place; prepared and run by the audio path.
    vorn::sarvel::SarvelEngine engine;

    juce::MidiKeyboardState keyboardState;

    int blockSize = 512; // largest piece handed to the engine, in samples
    bool bypassed = false;

    juce::String presetName { "INIT" };
    std::optional<std::array<float, vorn::sarvel::numParams>> valuesBeforeRandom;
    std::array<float, vorn::sarvel::numParams> lastRandom {};
    bool comparing = false;
    int program = 0;
    int factory = -1; // loaded factory preset, -1 none

    // The MIDI map: made by the constructor and never replaced afterwards, so the audio thread may hold on
    // to it for the processor's whole life.
    std::unique_ptr<vorn::MidiMap> midiMap;

    // MIDI settings. The state restore and the editor's MIDI links menu store them on the message thread;
    // the audio thread loads channel and programChange.
    std::atomic<int> channel { 0 }; // 0 all channels, 1..16 one channel
    std::atomic<int> outChannel { 1 }; // 1..16; kept in the saved state, nothing sends MIDI
    std::atomic<bool> programChange { true }; // MIDI program changes load factory presets
    std::atomic<bool> thru { false }; // kept in the saved state, nothing passes MIDI on

    // A block's MIDI as the engine gets it (filtered, the on-screen keys merged), and one piece of it; both
    // sized in prepareToPlay and used on the audio thread only.
    juce::MidiBuffer midiScratch;
    juce::MidiBuffer pieceMidi;
    // The events handed to the on-screen keyboard's state and the keys it gives back; audio thread only.
    juce::MidiBuffer keyboardMidi;
    juce::MidiBuffer keyboardKeys;

    // A MIDI RANDOM waiting for the open editor to roll it; set and taken on the message thread.
    bool randomRequested = false;

    // Random source of MIDI RANDOM without an editor; seeded randomly when constructed.
    juce::Random rng;

private:
    void timerCallback() override;

    // Before a restore: a parameter without a PARAM child, or whose value is no finite number, and a step lock
    // that is no finite number keep what the processor holds.
    void keepFiniteValues (juce::ValueTree& tree) const;
    // The first factory preset named exactly name, -1 when none.
    static int factoryIndexOf (const juce::String& name);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornSarvelProcessor)
};
