/*
 * Tests the MIDI map without a processor, by writing links straight into its layers and calling
 * dispatch with small buffers. A message first serves a pending learn, otherwise it acts through
 * the user layer or, failing that, the map layer, and ends up as a parameter change or a posted
 * action. A raised generation makes the next dispatch reset the pick-up state. Later tests cover
 * learning, forgetting, the order of getLinks, the texts for controls and the absence of heap
 * allocation in dispatch.
 */
#include "AllocationCounter.h"
#include "MidiTestSupport.h"
#include "TempHome.h"
#include "processor/midi/MidiMap.h"

#include <gtest/gtest.h>

using vorn::MidiMap;
using namespace vorn::sarvel;

namespace
{

using Source = MidiMap::Source;

// A configuration word from its fields; min and max as 12-bit numbers (x / 4095).
constexpr uint32_t word (int mode, uint32_t minField = 0, uint32_t maxField = 4095, bool invert = false,
                         bool pickup = false)
{
    // The mode has the lowest three bits, so a value above 7 would run into the invert flag. For
    // example, fields 1024 and 3072 stand for a range of about 0.25 to 0.75.
    return (uint32_t) mode | (invert ? 8u : 0u) | (pickup ? 16u : 0u) | (minField << 8) | (maxField << 20);
}

juce::MidiMessage cc (int channel, int number, int value) { return juce::MidiMessage::controllerEvent (channel, number, value); }
// The cast picks JUCE's overload with an integer velocity; a plain int would fit the float one
// equally well and not compile.
juce::MidiMessage noteOn (int channel, int note) { return juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100); }

class MidiMapTest : public ::testing::Test
{
protected:
    // Declared before the map, whose initialiser takes the catalogue's pointers.
    vorn::test::CatalogueParams catalogue;
    std::unique_ptr<MidiMap> map = std::make_unique<MidiMap> (catalogue.pointers, "VORN SARVEL");

    juce::RangedAudioParameter& param (int index) { return *catalogue.pointers[(size_t) index]; }
    float value (int index) { return param (index).getValue(); }
    void set (int index, float v) { param (index).setValueNotifyingHost (v); }

    // Delivers the messages as one block, in the given order. Where a test needs to see the effect
    // of each message, it sends them one by one.
    void send (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer buffer;
        int t = 0;
        for (auto& m : messages)
            buffer.addEvent (m, t++);
        map->dispatch (buffer);
    }

    // Writes a link the way the map stores it. Channel 3, controller 74 becomes slot 330. The one
    // added to the target keeps parameter 0 apart from an empty slot.
    static void linkCc (MidiMap::Layer& layer, int channel, int number, int target, uint32_t config)
    {
        const int s = (channel - 1) * 128 + number;
        layer.ccConfig[s] = config;
        layer.ccTarget[s] = target + 1;
    }

    // Notes use the same slot numbers as controllers but a separate array, and they carry no
    // configuration word.
    static void linkNote (MidiMap::Layer& layer, int channel, int note, int target)
    {
        layer.noteTarget[(channel - 1) * 128 + note] = target + 1;
    }

    // The entry is just a place in the table; a message finds it by its key. Channel 1, number 130
    // gives 16384 + 130 + 1 = 16515. This does not raise nrpnLinkCount, so a test that dispatches
    // NRPN data has to set it itself.
    static void linkNrpn (MidiMap::Layer& layer, int entry, int channel, int number, int target, uint32_t config)
    {
        auto& e = layer.nrpnSlots[entry];
        e.target = target + 1;
        e.config = config;
        e.key = ((channel << 14) | number) + 1;
    }

    // Takes the posted action and leaves -1, so a second call shows whether a new one has come
    // since.
    int takeAction() { return map->pendingAction.exchange (-1); }
};

//==================================================================================================
struct Step
{
    int number; // controller on channel 1
    int value;
    float expected; // the target's normalised value afterwards
};

// One link, a starting value and the messages that follow. State carries over from step to step,
// so the order of the steps is part of the case.
struct DispatchCase
{
    const char* name;
    int target;
    int linkedCc;
    uint32_t config;
    float start;
    std::vector<Step> steps;
    // With this set, TARNISH has to end at 1; without it, TARNISH must not move at all.
    int otherCc = -1; // a second, absolute link from this controller to TARNISH
};

// One relative step over the full range is 1/128, here taken from the middle.
constexpr float up = 0.5f + 1.0f / 128.0f;
constexpr float down = 0.5f - 1.0f / 128.0f;

// A switch toggles when the value rises past the middle: 63/127 is just below it, 64/127 just
// above. Relative modes differ in how they code a step down: twos sends 127 for -1, offset counts
// from 64, so 63 is -1, and sign bit sends 64 + 1. Steps scale with the link's range and stop at
// its ends. In 14-bit mode controller 39, which is 7 + 32, adds the low seven bits: 64 * 128 + 127
// = 8319. A new coarse value clears them, so 127 gives 16256.
const DispatchCase dispatchCases[] = {
    { "absolute switch toggles on presses passing the middle", a_on, 20, word (MidiMap::absolute), 1.0f,
      { { 20, 0, 1 }, { 20, 127, 0 }, { 20, 127, 0 }, { 20, 0, 0 }, { 20, 100, 1 }, { 20, 0, 1 }, { 20, 63, 1 },
        { 20, 64, 0 }, { 20, 127, 0 } } },
    { "two-choice parameter is a switch", sub_octave, 20, word (MidiMap::absolute), 0.0f,
      { { 20, 127, 1 }, { 20, 0, 1 }, { 20, 64, 0 } } },
    { "relative twos", surf_distance, 20, word (MidiMap::relativeTwos), 0.5f,
      { { 20, 1, up }, { 20, 127, 0.5f }, { 20, 64, 0.0f } } },
    { "relative twos inverted", surf_distance, 20, word (MidiMap::relativeTwos, 0, 4095, true), 0.5f,
      { { 20, 1, down }, { 20, 127, 0.5f }, { 20, 0, 0.5f } } },
    { "relative offset", surf_distance, 20, word (MidiMap::relativeOffset), 0.5f,
      { { 20, 65, up }, { 20, 63, 0.5f }, { 20, 64, 0.5f }, { 20, 0, 0.0f } } },
    { "relative sign bit", surf_distance, 20, word (MidiMap::relativeSignbit), 0.5f,
      { { 20, 65, down }, { 20, 1, 0.5f }, { 20, 64, 0.5f }, { 20, 66, 0.5f - 2.0f / 128.0f } } },
    { "relative steps stay inside the range", surf_distance, 20, word (MidiMap::relativeTwos, 1024, 3072), 0.74f,
      { { 20, 10, 3072.0f / 4095.0f }, { 20, 127, 3072.0f / 4095.0f - 2048.0f / 4095.0f / 128.0f } } },
    { "relative link on a switch toggles per message", a_on, 20, word (MidiMap::relativeTwos), 1.0f,
      { { 20, 1, 0 }, { 20, 127, 1 }, { 20, 0, 1 } } },
    { "absolute over an inverted range", surf_distance, 20, word (MidiMap::absolute, 819, 2457, true), 0.5f,
      { { 20, 127, 819.0f / 4095.0f }, { 20, 0, 2457.0f / 4095.0f } } },
    { "min above max reverses the direction", surf_distance, 20, word (MidiMap::absolute, 4095, 0), 0.5f,
      { { 20, 127, 0.0f }, { 20, 0, 1.0f } } },
    { "pick-up waits until the control passes the parameter", surf_distance, 20,
      word (MidiMap::absolute, 0, 4095, false, true), 0.8f,
      { { 20, 10, 0.8f }, { 20, 50, 0.8f }, { 20, 110, 110.0f / 127.0f }, { 20, 20, 20.0f / 127.0f } } },
    { "pick-up catches within 0.03", surf_distance, 20, word (MidiMap::absolute, 0, 4095, false, true), 0.8f,
      { { 20, 99, 99.0f / 127.0f } } },
    { "pick-up ignores a far first value", surf_distance, 20, word (MidiMap::absolute, 0, 4095, false, true), 0.8f,
      { { 20, 64, 0.8f }, { 20, 64, 0.8f } } },
    { "14-bit coarse then fine", surf_distance, 7, word (MidiMap::fourteenBit), 0.0f,
      { { 7, 64, 8192.0f / 16383.0f }, { 39, 0, 8192.0f / 16383.0f }, { 39, 127, 8319.0f / 16383.0f },
        { 7, 127, 16256.0f / 16383.0f }, { 39, 127, 1.0f } } },
    { "fine controller without a 14-bit coarse link is its own controller", surf_distance, 39,
      word (MidiMap::absolute), 0.25f, { { 7, 127, 0.25f }, { 39, 127, 1.0f }, { 39, 0, 0.0f } }, 7 },
    { "a 14-bit switch toggles on the coarse part and ignores the fine part", a_on, 7, word (MidiMap::fourteenBit),
      0.0f, { { 7, 127, 1 }, { 39, 0, 1 }, { 7, 0, 1 }, { 7, 127, 0 }, { 39, 127, 0 } } },
};

// Sends each step as its own block and checks the target after it.
TEST_F (MidiMapTest, DispatchCases)
{
    for (const auto& c : dispatchCases)
    {
        SCOPED_TRACE (c.name);
        // A new map drops the links and remembered values of the previous case. The parameters
        // live in the catalogue and outlast it, so the starting value has to be set again below.
        map = std::make_unique<MidiMap> (catalogue.pointers, "VORN SARVEL");
        linkCc (map->userLayer, 1, c.linkedCc, c.target, c.config);
        if (c.otherCc >= 0)
            linkCc (map->userLayer, 1, c.otherCc, surf_tarnish, word (MidiMap::absolute));
        set (c.target, c.start);
        const float tarnish = value (surf_tarnish);

        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            SCOPED_TRACE ("step " + std::to_string (i));
            send ({ cc (1, c.steps[i].number, c.steps[i].value) });
            EXPECT_NEAR (value (c.target), c.steps[i].expected, 1.0e-5f);
        }
        // The one case with a second link sends 127 to it, which shows that a coarse controller in
        // absolute mode works by itself and does not claim its fine partner.
        if (c.otherCc >= 0)
            EXPECT_FLOAT_EQ (value (surf_tarnish), 1.0f);
        else
            EXPECT_EQ (value (surf_tarnish), tarnish);
    }
}

// Pick-up follows the control only once it has passed the parameter, or come close to it. From
// 50/127 = 0.39 to 110/127 = 0.87 it passes 0.8 and is caught.
TEST_F (MidiMapTest, PickupCatchesAgainAfterGenerationChange)
{
    linkCc (map->userLayer, 1, 20, surf_distance, word (MidiMap::absolute, 0, 4095, false, true));
    set (surf_distance, 0.8f);
    send ({ cc (1, 20, 50) });
    send ({ cc (1, 20, 110) });
    EXPECT_NEAR (value (surf_distance), 110.0f / 127.0f, 1e-6f);
    send ({ cc (1, 20, 20) }); // caught: follows at once
    EXPECT_NEAR (value (surf_distance), 20.0f / 127.0f, 1e-6f);

    // A preset load moves the parameter and raises the generation.
    set (surf_distance, 0.8f);
    map->generation.fetch_add (1);
    // 30/127 = 0.24 is the first value since the reset, so there is nothing it could have passed.
    // Without the reset the link would still count as caught and the parameter would jump here.
    send ({ cc (1, 20, 30) });
    EXPECT_FLOAT_EQ (value (surf_distance), 0.8f);
    send ({ cc (1, 20, 120) }); // passes 0.8 since the previous message
    EXPECT_NEAR (value (surf_distance), 120.0f / 127.0f, 1e-6f);
}

// A new map has handled no generation yet, so even an empty first block does the reset. The last
// controller values are left alone, as lastCc shows.
TEST_F (MidiMapTest, FirstBlockResetsPickupStateWithoutMidi)
{
    map->lastOut[5] = 0.3f;
    map->caught[5] = true;
    map->nrpnLastOut[200] = 0.7f;
    map->lastCc[5] = 99;
    map->dispatch (juce::MidiBuffer());
    EXPECT_EQ (map->lastOut[5], -1.0f);
    EXPECT_FALSE (map->caught[5]);
    EXPECT_EQ (map->nrpnLastOut[200], -1.0f);
    EXPECT_EQ (map->lastCc[5], 99);
    EXPECT_EQ (map->lastGeneration, 0);
    EXPECT_EQ (map->midiCount.load(), 0);

    // Two messages in one block raise the count by one, because it counts blocks and not messages.
    send ({ cc (1, 1, 1), cc (1, 1, 2) });
    EXPECT_EQ (map->midiCount.load(), 1);
}

// An absolute controller fires when it rises past the middle, a relative one on each message with
// a step in it, a note when it is pressed.
TEST_F (MidiMapTest, ActionsFireOnPresses)
{
    linkCc (map->userLayer, 1, 20, MidiMap::actionBase + 3, word (MidiMap::absolute));
    linkCc (map->userLayer, 1, 21, MidiMap::actionBase + 1, word (MidiMap::relativeOffset));
    linkNote (map->mapLayer, 2, 60, MidiMap::actionBase + 4);

    send ({ cc (1, 20, 0) });
    EXPECT_EQ (takeAction(), -1);
    send ({ cc (1, 20, 127) });
    EXPECT_EQ (takeAction(), 3);
    // Still above the middle, so this is no new press.
    send ({ cc (1, 20, 127) });
    EXPECT_EQ (takeAction(), -1);

    // In offset mode 64 is a step of zero and fires nothing.
    send ({ cc (1, 21, 64) });
    EXPECT_EQ (takeAction(), -1);
    send ({ cc (1, 21, 65) });
    EXPECT_EQ (takeAction(), 1);

    send ({ noteOn (2, 60) });
    EXPECT_EQ (takeAction(), 4);
    // Neither form of a note's release may fire: a real note-off, or a note-on with velocity 0.
    send ({ juce::MidiMessage::noteOff (2, 60), juce::MidiMessage::noteOn (2, 60, (juce::uint8) 0) });
    EXPECT_EQ (takeAction(), -1);
}

// The same key is linked in both layers. The user's link toggles its switch, and the map's link
// must not act as well.
TEST_F (MidiMapTest, NoteLinksToggleAndUserLinkWins)
{
    linkNote (map->mapLayer, 1, 40, a_on);
    linkNote (map->userLayer, 1, 40, still);
    set (a_on, 1.0f);
    set (still, 0.0f);
    send ({ noteOn (1, 40) });
    EXPECT_EQ (value (still), 1.0f);
    EXPECT_EQ (value (a_on), 1.0f);
}

// An index beyond the catalogue, as an absolute, a relative and a note link. dispatch has to get
// past each of them without looking the parameter up and without posting an action.
TEST_F (MidiMapTest, UnknownParameterTargetsDoNothing)
{
    linkCc (map->userLayer, 1, 20, 5000, word (MidiMap::absolute));
    linkCc (map->userLayer, 1, 21, 5000, word (MidiMap::relativeTwos));
    linkNote (map->userLayer, 1, 60, 5000);
    send ({ cc (1, 20, 127), cc (1, 21, 1), noteOn (1, 60) });
    EXPECT_EQ (takeAction(), -1);
}

// One slot for all channels: the later program change of a block overwrites the earlier one.
TEST_F (MidiMapTest, ProgramChangesPostTheLastOne)
{
    send ({ juce::MidiMessage::programChange (1, 5) });
    EXPECT_EQ (map->pendingProgram.exchange (-1), 5);
    send ({ juce::MidiMessage::programChange (1, 5), juce::MidiMessage::programChange (3, 9) });
    EXPECT_EQ (map->pendingProgram.exchange (-1), 9);
}

//==================================================================================================
TEST_F (MidiMapTest, NrpnDataEntry)
{
    linkNrpn (map->userLayer, 3, 1, 130, surf_distance, word (MidiMap::absolute));
    // The same channel also has an ordinary link on controller 6, the one that carries NRPN data,
    // to show which of the two gets the message.
    linkCc (map->userLayer, 1, 6, surf_tarnish, word (MidiMap::absolute));
    map->nrpnLinkCount = 1;
    const float tarnish = value (surf_tarnish);

    send ({ cc (1, 99, 1), cc (1, 98, 2) });
    // 1 * 128 + 2 = 130. The array is indexed by channel - 1.
    EXPECT_EQ (map->nrpnNumber[0], 130);
    // The coarse part alone sets the value, as 100 * 128 = 12800; the fine part below then adds
    // its 5.
    send ({ cc (1, 6, 100) });
    EXPECT_NEAR (value (surf_distance), 12800.0f / 16383.0f, 1e-6f);
    send ({ cc (1, 38, 5) });
    EXPECT_NEAR (value (surf_distance), 12805.0f / 16383.0f, 1e-6f);
    EXPECT_EQ (value (surf_tarnish), tarnish); // the data entry did not also act as controller 6

    // Another NRPN number has no link: controller 6 is an ordinary controller again.
    send ({ cc (1, 98, 3), cc (1, 6, 127) });
    // The selected number is now 1 * 128 + 3 = 131, which nothing is linked to.
    EXPECT_EQ (value (surf_tarnish), 1.0f);

    // With no NRPN link counted, data entry is never parsed.
    map->nrpnLinkCount = 0;
    send ({ cc (1, 98, 2), cc (1, 6, 0) });
    EXPECT_EQ (value (surf_tarnish), 0.0f);
    EXPECT_NEAR (value (surf_distance), 12805.0f / 16383.0f, 1e-6f);
}

// An NRPN link on a switch toggles on the combined 14-bit value, so the fine part can decide
// whether the middle is reached.
TEST_F (MidiMapTest, NrpnSwitchFiresWhenCrossingTheMiddle)
{
    // A map-layer entry: its state lives at index 128 + entry.
    linkNrpn (map->mapLayer, 0, 2, 5, a_on, 0);
    map->nrpnLinkCount = 1;
    set (a_on, 1.0f);

    // Data entry: controller 6 sets the upper seven bits (the lower ones 0), controller 38 the lower seven.
    // The middle is 8192 of 16383; 8191 is below it.
    struct Case
    {
        int controller, value;
        float expected;
    };
    // 63 gives 63 * 128 = 8064, and the fine 127 lifts it to 8191, still one short. 64 gives 8192
    // and toggles.
    const Case cases[] = {
        { 6, 127, 0 }, { 6, 127, 0 }, { 6, 0, 0 },  { 6, 100, 1 }, { 6, 0, 1 },
        { 6, 63, 1 },  { 38, 127, 1 }, { 6, 64, 0 }, { 38, 127, 0 }, { 6, 0, 0 },
    };
    send ({ cc (2, 99, 0), cc (2, 98, 5) });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.controller) + " " + juce::String (c.value));
        send ({ cc (2, c.controller, c.value) });
        EXPECT_EQ (value (a_on), c.expected);
    }
    // 0 is the last value sent; an untouched entry would still hold -1.
    EXPECT_EQ (map->nrpnLastOut[128], 0.0f);
}

//==================================================================================================
TEST_F (MidiMapTest, LearnControllerReplacesEveryOtherLink)
{
    const int cutoff = lineIndex (0, LineParam::cutoff);
    // Links to the same parameter of each kind and in both layers, plus, in the last line, another
    // target on the very controller about to be learned. All of them must be gone afterwards.
    linkCc (map->userLayer, 1, 10, cutoff, word (MidiMap::relativeTwos));
    linkCc (map->mapLayer, 2, 11, cutoff, word (MidiMap::absolute));
    linkNote (map->mapLayer, 1, 60, cutoff);
    linkNrpn (map->mapLayer, 0, 1, 7, cutoff, 0);
    linkCc (map->mapLayer, 3, 74, surf_tarnish, word (MidiMap::absolute));
    set (cutoff, 0.25f);

    map->startLearn (cutoff);
    send ({ cc (3, 74, 90) });

    EXPECT_EQ (map->learned.exchange (0), 2 * 128 + 74 + 1);
    EXPECT_EQ (map->learnTarget.load(), -1);
    EXPECT_NEAR (value (cutoff), 0.25f, 1e-5f); // the learning message does not also move it

    const auto links = map->getLinks();
    ASSERT_EQ (links.size(), 1u);
    const auto& l = links[0];
    EXPECT_EQ (l.target, cutoff);
    EXPECT_EQ (l.source, Source::cc);
    EXPECT_FALSE (l.fromMap);
    // A learned link starts plain; the relative mode of the old link on controller 10 is not
    // carried over.
    EXPECT_EQ (l.mode, 0);
    EXPECT_EQ (l.min, 0.0f);
    EXPECT_EQ (l.max, 1.0f);
    EXPECT_FALSE (l.invert || l.pickup);
    EXPECT_EQ (MidiMap::describeControl (l), "CC 74  ch 3");

    send ({ cc (3, 74, 127) });
    EXPECT_NEAR (value (cutoff), 1.0f, 1e-5f);
}

// A note can only press, so it is accepted for actions and switches but not for a continuous
// parameter such as the cutoff.
TEST_F (MidiMapTest, LearnNoteOnlyForActionsAndSwitches)
{
    const int cutoff = lineIndex (0, LineParam::cutoff);
    map->startLearn (cutoff);
    send ({ noteOn (1, 60) });
    // A refused key is counted and the learn stays open, so the controller that follows can still
    // complete it.
    EXPECT_EQ (map->keyCount.load(), 1);
    EXPECT_EQ (map->learnTarget.load(), cutoff);
    EXPECT_TRUE (map->getLinks().empty());
    send ({ cc (1, 1, 5) });
    EXPECT_EQ (map->learned.exchange (0), 1 + 1);

    map->startLearn (MidiMap::actionBase);
    send ({ noteOn (2, 61) });
    // Notes are reported 65536 above controllers: note 61 on channel 2 is 65536 + 189 + 1 = 65726.
    EXPECT_EQ (map->learned.exchange (0), 65536 + 128 + 61 + 1);
    EXPECT_EQ (map->learnTarget.load(), -1);
    EXPECT_EQ (takeAction(), -1); // the learning press does not fire
    send ({ noteOn (2, 61) });
    EXPECT_EQ (takeAction(), 0);
    send ({ juce::MidiMessage::noteOff (2, 61) });
    EXPECT_EQ (takeAction(), -1);

    set (a_on, 1.0f);
    map->startLearn (a_on);
    send ({ noteOn (1, 36), noteOn (1, 36) }); // the first links, the second toggles
    EXPECT_EQ (map->learned.exchange (0), 65536 + 36 + 1);
    EXPECT_EQ (value (a_on), 0.0f);
    // The keys accepted since then have not raised the count, which still holds the one refused
    // key.
    EXPECT_EQ (map->keyCount.load(), 1);
}

// A user link on a controller removes the map layer's link from that controller. For notes the
// map's link stays in its slot, although the user's link wins when the note is played.
TEST_F (MidiMapTest, LinkUserClearsMapControllerButKeepsMapNote)
{
    linkCc (map->mapLayer, 1, 20, surf_tarnish, word (MidiMap::relativeTwos));
    linkNote (map->mapLayer, 1, 20, surf_beat);
    map->linkUser (Source::cc, 1, 20, surf_distance);
    map->linkUser (Source::note, 1, 20, still);

    const auto links = map->getLinks();
    ASSERT_EQ (links.size(), 3u);
    EXPECT_EQ (links[0].target, surf_distance);
    EXPECT_EQ (links[1].target, still);
    EXPECT_EQ (links[2].target, surf_beat);
    EXPECT_TRUE (links[2].fromMap);
    EXPECT_EQ (map->userLayer.ccConfig[20].load(), MidiMap::learnedConfig);
}

TEST_F (MidiMapTest, LearnStartCancelAndForget)
{
    // forget writes the default file, so this test needs the temporary home that the fixture does
    // not provide.
    TempHome home;
    map->midiCount = 7;
    map->keyCount = 3;
    map->warnedKey = map->warnedTimeout = true;
    map->startLearn (surf_distance);
    EXPECT_EQ (map->learnTarget.load(), surf_distance);
    // The counters are noted at the start, so that whatever arrives during this learn can be told
    // from what came before.
    EXPECT_EQ (map->midiAtStart, 7);
    EXPECT_EQ (map->keysAtStart, 3);
    EXPECT_FALSE (map->warnedKey || map->warnedTimeout);
    map->startLearn (surf_tarnish); // replaces the pending learn
    EXPECT_EQ (map->learnTarget.load(), surf_tarnish);
    map->cancelLearn();
    EXPECT_EQ (map->learnTarget.load(), -1);

    linkCc (map->userLayer, 1, 20, surf_distance, word (MidiMap::absolute));
    linkNote (map->mapLayer, 1, 20, surf_distance);
    linkNrpn (map->mapLayer, 4, 1, 300, surf_distance, 0);
    linkNrpn (map->mapLayer, 5, 1, 301, surf_tarnish, 0);
    map->mapName = "PAD";
    map->nrpnLinkCount = 2;
    const int generation = map->generation.load();
    EXPECT_TRUE (map->hasLink (surf_distance));

    // Clears every link to this target in both layers and leaves the one to TARNISH, so one NRPN
    // link remains in the count.
    map->forget (surf_distance);
    EXPECT_FALSE (map->hasLink (surf_distance));
    EXPECT_EQ (map->nrpnLinkCount.load(), 1);
    // The generation stays the same, so forgetting one target does not reset the pick-up state of
    // the other links.
    EXPECT_EQ (map->generation.load(), generation);
    EXPECT_EQ (map->getLinks().size(), 1u);
    EXPECT_TRUE (map->defaultFile().existsAsFile());

    // The backup holds the map from before, so undo brings both layers back.
    map->fromTree (map->backup, false);
    EXPECT_EQ (map->getLinks().size(), 4u);
    EXPECT_EQ (map->nrpnLinkCount.load(), 2);
}

//==================================================================================================
TEST_F (MidiMapTest, GetLinksOrder)
{
    linkNrpn (map->mapLayer, 2, 1, 9, 9, 0);
    linkCc (map->mapLayer, 1, 3, 8, 0);
    linkNrpn (map->userLayer, 5, 16, 1234, 7, 0);
    linkNrpn (map->userLayer, 1, 1, 55, 6, 0);
    linkNote (map->userLayer, 2, 5, 5);
    linkNote (map->userLayer, 1, 0, 4);
    linkCc (map->userLayer, 2, 0, 3, 0);
    linkCc (map->userLayer, 1, 127, 2, 0);
    linkCc (map->userLayer, 1, 3, 1, word (MidiMap::fourteenBit, 100, 200, true, true));

    const auto links = map->getLinks();
    ASSERT_EQ (links.size(), 9u);
    // Expected order: the user layer first, then the map layer, and in each one controllers by
    // slot, notes by slot and NRPNs by entry. Entry 1 with number 55 therefore comes before entry
    // 5 with number 1234.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (links[(size_t) i].target, i + 1) << i;
    EXPECT_EQ (links[4].channel, 2);
    EXPECT_EQ (links[4].number, 5);
    EXPECT_EQ (links[5].number, 55);
    EXPECT_EQ (links[6].channel, 16);
    EXPECT_EQ (links[6].number, 1234);
    EXPECT_EQ (links[0].mode, MidiMap::fourteenBit);
    EXPECT_FLOAT_EQ (links[0].min, 100.0f / 4095.0f);
    EXPECT_FLOAT_EQ (links[0].max, 200.0f / 4095.0f);
    EXPECT_TRUE (links[0].invert && links[0].pickup);
    EXPECT_EQ (links[1].max, 1.0f); // a word of 0 reads as the full range
    EXPECT_FALSE (links[6].fromMap);
    EXPECT_TRUE (links[7].fromMap && links[8].fromMap);
    EXPECT_EQ (links[8].source, Source::nrpn);
}

// The three relative modes share one word, the mode of an NRPN is not mentioned, and a source
// outside the known kinds is described as a controller.
TEST (MidiMapDescribe, ControlTexts)
{
    struct Case
    {
        Source source;
        int channel, number, mode;
        const char* text;
    };
    const Case cases[] = {
        { Source::cc, 3, 74, 0, "CC 74  ch 3" },
        { Source::cc, 2, 20, 1, "CC 20  ch 2  ENDLESS" },
        { Source::cc, 2, 20, 2, "CC 20  ch 2  ENDLESS" },
        { Source::cc, 2, 20, 3, "CC 20  ch 2  ENDLESS" },
        { Source::cc, 1, 7, 4, "CC 7  ch 1  14-BIT" },
        { Source::note, 1, 60, 0, "NOTE C3  ch 1" },
        { Source::note, 1, 61, 0, "NOTE C#3  ch 1" },
        { Source::nrpn, 16, 1234, 1, "NRPN 1234  ch 16" },
        { (Source) 7, 1, 5, 0, "CC 5  ch 1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        MidiMap::Link link;
        link.source = c.source;
        link.channel = c.channel;
        link.number = c.number;
        link.mode = c.mode;
        EXPECT_EQ (MidiMap::describeControl (link), c.text);
    }
}

//==================================================================================================
TEST_F (MidiMapTest, DispatchAllocatesNothing)
{
    linkCc (map->userLayer, 1, 7, surf_distance, word (MidiMap::fourteenBit, 0, 4095, false, true));
    linkCc (map->userLayer, 1, 20, surf_tarnish, word (MidiMap::relativeSignbit));
    linkCc (map->mapLayer, 1, 21, a_on, 0);
    linkCc (map->mapLayer, 1, 22, MidiMap::actionBase + 2, 0);
    linkNote (map->userLayer, 1, 60, still);
    linkNrpn (map->mapLayer, 9, 1, 130, spread, word (MidiMap::absolute, 0, 4095, true, true));
    map->nrpnLinkCount = 1;

    juce::MidiBuffer buffer;
    buffer.ensureSize (4096);
    const juce::MidiMessage messages[] = {
        cc (1, 7, 64),   cc (1, 39, 3),   cc (1, 20, 65),  cc (1, 21, 127), cc (1, 22, 127),
        noteOn (1, 60),  cc (1, 99, 1),   cc (1, 98, 2),   cc (1, 6, 90),   cc (1, 38, 9),
        cc (1, 7, 0),    cc (1, 7, 127),  juce::MidiMessage::programChange (1, 3),
        juce::MidiMessage::pitchWheel (1, 9000), juce::MidiMessage::noteOff (1, 60), cc (5, 74, 10),
        noteOn (5, 30),
    };
    int t = 0;
    for (auto& m : messages)
        buffer.addEvent (m, t++);
    map->startLearn (surf_beat);

    std::size_t allocations = 0;
    {
        vorn::test::AllocationCounter counter;
        for (int block = 0; block < 8; ++block)
        {
            // The target is set directly instead of through startLearn, so that only dispatch does
            // real work under the counter.
            if (block == 4)
                map->learnTarget.exchange (MidiMap::actionBase);
            // Raised before blocks 0, 3 and 6, so the reset of the pick-up state is counted as
            // well.
            map->generation.fetch_add (block % 3 == 0 ? 1 : 0);
            map->dispatch (buffer);
        }
        // Read while the counter is alive; the checks come after the scope, since a failing one
        // would allocate its message.
        allocations = counter.count();
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (map->learned.load(), 0);
}

// Shows that the counter does see allocations, without which the zeros expected elsewhere would
// prove nothing. One is the int, the other the buffer's storage; the MidiBuffer object itself is
// on the stack.
TEST (AllocationCounter, SeesHeapBlocks)
{
    std::size_t counted = 0;
    {
        vorn::test::AllocationCounter counter;
        auto p = std::make_unique<int> (3);
        juce::MidiBuffer grown;
        grown.ensureSize (1000);
        counted = counter.count();
    }
    EXPECT_EQ (counted, 2u);
}

} // namespace
