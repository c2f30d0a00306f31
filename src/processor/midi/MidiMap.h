#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace vorn
{

// Connects MIDI controls (controllers, notes and NRPN numbers on 16 channels) to MIDI targets: a parameter
// index 0..317 or a MIDI action 100000 + n. Two layers of links: the user's own learned links, looked up
// first, and the links of the loaded controller map.
//
// No lock anywhere: every link word is an atomic word. Writers keep one publication order so that a reader
// on the other thread never acts on a half-written link: a controller link writes its configuration word
// before its target; an NRPN entry is written key 0, target, configuration, then its new key. Removing a
// link clears the word a reader looks at first (the target, or the NRPN key).
//
// Threads: `dispatch` and `linkUser` run on the audio thread; everything else on the message thread.
class MidiMap
{
public:
    static constexpr int numSlots = 2048;    // (channel - 1) x 128 + number
    static constexpr int numNrpnSlots = 128; // per layer
    static constexpr int actionBase = 100000;
    // A freshly learned controller: absolute over the full range, no invert, no pick-up.
    static constexpr uint32_t learnedConfig = 0xFFF00000u;
    // An absolute link over the range 0..0: a word of 0 would read as the full range, so the encoder sets
    // bit 5, which decoding ignores.
    static constexpr uint32_t pinnedAtZero = 0x20u;

    // Link mode, bits 0..2 of a configuration word. Only fourteenBit sets bit 2.
    enum Mode : int
    {
        absolute = 0,
        relativeTwos = 1,
        relativeOffset = 2,
        relativeSignbit = 3,
        fourteenBit = 4
    };

    enum class Source : int
    {
        cc = 0,
        note = 1,
        nrpn = 2
    };

    // Configuration word: bits 0..2 mode, 3 invert, 4 pick-up, 5 set only by pinnedAtZero, 8..19 min, 20..31
    // max (both x / 4095, as positions in the parameter's normalised 0..1 range). A word of 0 reads as
    // absolute over 0..1.
    struct Config
    {
        int mode = absolute;
        float min = 0.0f;
        float max = 1.0f;
        bool invert = false;
        bool pickup = false;
    };

    static Config decodeConfig (uint32_t word) noexcept;
    static uint32_t encodeConfig (const Config& config) noexcept;

    struct NrpnSlot
    {
        std::atomic<int> key { 0 };         // (channel << 14 | number) + 1, 0 = free entry
        std::atomic<int> target { 0 };      // target + 1
        std::atomic<uint32_t> config { 0 }; // configuration word
    };

    struct Layer
    {
        std::atomic<int> ccTarget[numSlots] {};   // target + 1, 0 = none
        std::atomic<int> noteTarget[numSlots] {}; // target + 1; notes are always absolute over 0..1
        std::atomic<uint32_t> ccConfig[numSlots] {};
        NrpnSlot nrpnSlots[numNrpnSlots];

        void clear() noexcept;
        bool isEmpty() const noexcept;
        int countNrpnLinks() const noexcept;
        // Removes every controller, note and NRPN link to target (message or audio thread).
        void removeTarget (int target) noexcept;
        // The entry holding key, else the first free one, else -1.
        int findNrpnEntry (int key) const noexcept;
    };

    struct Link
    {
        int channel = 1; // 1..16
        int number = 0;  // controller or note 0..127, NRPN 0..16383
        int target = -1;
        Source source = Source::cc;
        int mode = absolute;
        float min = 0.0f;
        float max = 1.0f;
        bool invert = false;
        bool pickup = false;
        bool fromMap = false;
    };

    struct Job
    {
        juce::String name;
        int target = 0;
    };

    // What loading a controller map did; message is the status line's text after "CONTROLLER  |  ".
    struct LoadResult
    {
        bool ok = false; // at least one link was made
        int linked = 0;  // links in the controller-map layer after loading
        int skipped = 0; // assignments of the applied templates that could not be linked
        juce::String name;
        juce::String message;
    };

    MidiMap (std::vector<juce::RangedAudioParameter*> parameters, juce::String productName);
    ~MidiMap() = default;

    //==============================================================================================
    // Message thread.

    std::vector<Link> getLinks() const;
    static juce::String describeControl (const Link& link);

    // The per-control MIDI menu. Learn: the watchdog's snapshot first, the target last, so the audio thread
    // never sees a target without its snapshot. Forget: takes `backup`, removes every link to target from
    // both layers, recounts the NRPN links and saves the file. None of them raises `generation`.
    void startLearn (int target);
    void cancelLearn() noexcept;
    void forget (int target);
    bool hasLink (int target) const noexcept;

    int countNrpnLinks() const noexcept;

    // The "MIDI_MAP" tree: the user layer's controller links, then "NOTES", "NRPNS" and "CONTROLLER_MAP".
    juce::ValueTree toTree() const;
    juce::ValueTree linkTree (const Link& link) const;
    // Replaces both layers and `mapName` from a "MIDI_MAP" tree (any other tree changes nothing), recounts the
    // NRPN links and raises `generation`; with save set, writes "MIDI Map.xml" afterwards.
    void fromTree (const juce::ValueTree& tree, bool save);
    void readLink (const juce::ValueTree& link, Layer& layer, Source source);
    static int parseMode (const juce::String& word);

    juce::File defaultFile() const;
    // Writes "MIDI Map.xml" (when `persist` is set) through the safe writer; a failure is returned and kept
    // in unsavedNotice, a success empties it.
    juce::Result saveDefault() const;
    // Reads "MIDI Map.xml" into the map without writing it back; a missing or broken file changes nothing,
    // as does anything that is no regular file or is over 4 MiB.
    // True when a "MIDI_MAP" tree was read.
    bool loadDefault();

    // Front-panel jobs and the product description file (ProductFile.cpp). setJobs stores the names trimmed
    // and in upper case, then writes the file; the file is rewritten only when its text changes, and never
    // while `persist` is off. findJob gives the target of the first job of that (trimmed, upper-cased) name, or -1.
    void setJobs (std::vector<Job> newJobs);
    // Ok when the file already held the text or was written; a failure leaves the old file as it was.
    juce::Result writeProductFile() const;
    juce::File productFile() const;
    int findJob (const juce::String& name) const;

    // Controller maps (ControllerMaps.cpp): JSON files "*.vornmap" anywhere below controllersFolder().
    static juce::File controllersFolder();
    std::vector<juce::File> findControllerMaps() const;
    bool fitsProduct (const juce::var& map) const;
    int matchesProduct (const juce::var& productNames) const; // 0 not for us, 1 for any product, 2 for this one
    // Replaces the controller-map layer from a parsed map; refusals change nothing.
    LoadResult loadControllerMap (const juce::var& map, const juce::String& fileName);
    // The MIDI links menu's pick: reads, parses and loads one file, refusing files too large or too deeply
    // nested to parse safely.
    LoadResult loadControllerMapFile (const juce::File& file);
    // The MIDI links menu's removal: takes `backup`, empties the controller-map layer and its name, recounts
    // the NRPN links (without raising `generation`) and saves "MIDI Map.xml".
    void removeControllerMap();
    // The name a listed controller map goes by in the MIDI links menu: its "name", read through the same
    // bounded reader, or the file's name without extension when that is empty or the file no longer reads.
    juce::String controllerMapName (const juce::File& file) const;
    // The MIDI links menu's FORGET ALL: takes `backup`, empties the user layer (the controller map's links
    // stay), recounts the NRPN links and saves "MIDI Map.xml".
    void forgetAll();

    //==============================================================================================
    // Audio thread.

    // One block of filtered MIDI. Never changes the buffer; allocates nothing; takes no lock.
    void dispatch (const juce::MidiBuffer& midi) noexcept;

    // Makes the control the target's only link, in the user layer (source cc or note; nrpn does nothing,
    // NRPN links come only from files).
    void linkUser (Source source, int channel, int number, int target) noexcept;

    //==============================================================================================
    std::vector<juce::RangedAudioParameter*> params;
    juce::String product;
    juce::String mapName;
    std::vector<Job> jobs;
    std::vector<juce::File> mapFiles;

    Layer userLayer;
    Layer mapLayer;

    juce::ValueTree backup;
    bool persist = true;
    // Why the last write of "MIDI Map.xml" failed, empty after one that succeeded. The processor's MIDI
    // service shows it on the status line once and empties it.
    mutable juce::String unsavedNotice;

    // Audio thread only.
    uint8_t lastCc[numSlots] {};
    bool caught[numSlots] {};
    float lastOut[numSlots] {}; // last output position per controller slot, -1 = none
    bool nrpnCaught[2 * numNrpnSlots] {};     // user entries 0..127, map entries 128..255
    float nrpnLastOut[2 * numNrpnSlots] {};   // -1 = none
    int nrpnNumber[16] {};                    // NRPN number selected per channel, 14 bits
    uint8_t nrpnMsb[16] {};                   // last data-entry MSB per channel
    int lastGeneration = -1;

    // Learn watchdog: counts raised by the audio thread, snapshots kept by the message thread.
    std::atomic<int> midiCount { 0 }; // blocks that carried MIDI
    std::atomic<int> keyCount { 0 };  // note-ons met while learning a target a note cannot drive
    uint32_t learnStartMs = 0;
    int midiAtStart = 0;
    int keysAtStart = 0;
    int learnTimeout = 4000; // ms before the no-control hint
    bool warnedTimeout = false;
    bool warnedKey = false;

    std::atomic<int> learnTarget { -1 };
    // Mailboxes, one word each; the last value posted before a take wins.
    std::atomic<int> learned { 0 };         // source x 65536 + slot + 1, 0 = empty
    std::atomic<int> pendingAction { -1 };  // action number, -1 = empty
    std::atomic<int> pendingProgram { -1 }; // program number, -1 = empty
    std::atomic<int> nrpnLinkCount { 0 };
    std::atomic<int> generation { 0 };

private:
    juce::RangedAudioParameter* parameterFor (int target) const noexcept;
    static bool isSwitchLike (const juce::RangedAudioParameter& parameter) noexcept;
    static void toggle (juce::RangedAudioParameter& parameter) noexcept;
    static void mapValue (juce::RangedAudioParameter& parameter, float value, const Config& config, bool& caughtFlag,
                          float& lastOutput) noexcept;
    void fire (int target) noexcept;

    void resetPickup() noexcept;
    void handleNote (int channel, int note) noexcept;
    void handleController (int channel, int number, int value) noexcept;
    bool handleNrpnData (int channel, int number, int value) noexcept;
    bool handleFinePart (int slot, int value) noexcept;
    void finishLearn (int target, int word) noexcept;

    JUCE_DECLARE_NON_COPYABLE (MidiMap)
};

} // namespace vorn
