/*
 * Checks the MIDI menu of a control in three stages: which items are built for a target, what each
 * picked id does to the map, and what happens when the popup itself is shown. The tests write
 * links straight into the slots of the user and map layers, call buildMidiMenu or midiMenuResult,
 * and read the map back. The ids tie the stages together: 1 starts a learn, 2 forgets the links of
 * the target, 3 cancels a waiting learn and 0 is a dismissal. Status lines are gathered in a
 * vector, so both their wording and their number can be compared.
 */
#include "ControlsRig.h"

#include "catalogue/SarvelParams.h"
#include "ui/kit/MidiMenu.h"

using namespace vorn::sarvel;
using namespace vorn::sarvel::ui;

class MidiMenuTest : public ControlsRig
{
protected:
    vorn::MidiMap& map() { return *processor->midiMap; }

    // Goes through getLinks, so it counts the links of both layers, CC and note alike.
    int linksTo (int target)
    {
        int n = 0;
        for (const auto& link : map().getLinks())
            n += link.target == target ? 1 : 0;
        return n;
    }

    // Channels count from 1 and have 128 entries each in one flat table: channel 3, CC 74 is 2 *
    // 128 + 74 = 330.
    static int slot (int channel, int number) { return (channel - 1) * 128 + number; }

    void addNrpn (vorn::MidiMap::Layer& layer, int entry, int channel, int number, int target)
    {
        auto& e = layer.nrpnSlots[entry];
        // Slots hold the target plus one, while getLinks reports the target itself.
        e.target.store (target + 1);
        e.config.store (0);
        // The channel sits above the 14 bits of the number, and one is added so that 0 can mean a
        // free entry: channel 1, number 1234 gives 16384 + 1234 + 1 = 17619.
        e.key.store ((channel << 14 | number) + 1);
        // The count is kept apart from the slots, so writing a slot by hand must be followed by a
        // recount.
        map().nrpnLinkCount.store (map().countNrpnLinks());
    }

    std::vector<juce::String> statusLines;
    StatusFunction status = [this] (const juce::String& line) { statusLines.push_back (line); };
};

TEST_F (MidiMenuTest, Items)
{
    struct Case
    {
        const char* name;
        std::function<void (vorn::MidiMap&)> setUp;
        std::vector<std::pair<int, juce::String>> items; // after the header
    };
    const juce::String learn = "MIDI LEARN  -  then move a knob or fader on your controller";
    const Case cases[] = {
        { "no link, no learn", [] (vorn::MidiMap&) {}, { { 1, learn } } },
        { "CC 74 on channel 3",
          [] (vorn::MidiMap& m) { m.userLayer.ccTarget[slot (3, 74)].store (a_cutoff + 1); },
          { { 1, learn }, { 2, "FORGET MIDI  (CC 74, channel 3)" } } },
        { "a note link reads as CC",
          [] (vorn::MidiMap& m) { m.mapLayer.noteTarget[slot (2, 60)].store (a_cutoff + 1); },
          { { 1, learn }, { 2, "FORGET MIDI  (CC 60, channel 2)" } } },
        { "a learn waiting elsewhere",
          [] (vorn::MidiMap& m) { m.learnTarget.store (echo_mix); },
          { { 1, learn }, { 3, "CANCEL MIDI LEARN" } } },
        { "a learn waiting here and a link",
          [] (vorn::MidiMap& m)
          {
              m.learnTarget.store (a_cutoff);
              // Two links to one target still give a single FORGET item, and its text names CC 20,
              // the lower of the two.
              m.userLayer.ccTarget[slot (1, 20)].store (a_cutoff + 1);
              m.userLayer.ccTarget[slot (1, 21)].store (a_cutoff + 1);
          },
          { { 1, learn }, { 2, "FORGET MIDI  (CC 20, channel 1)" }, { 3, "CANCEL MIDI LEARN" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh processor for each case, so that links and a waiting learn cannot leak into the
        // next one.
        processor = std::make_unique<VornSarvelProcessor>();
        processor->midiMap->persist = false;
        c.setUp (map());

        const auto list = items (buildMidiMenu (*processor, a_cutoff));
        // The extra one is the header. A wrong size has to stop here, because the lines below
        // index the list.
        ASSERT_EQ (list.size(), c.items.size() + 1);
        EXPECT_TRUE (list[0].header);
        EXPECT_EQ (list[0].text, processor->describeMidiTarget (a_cutoff) + "  |  MIDI");
        for (size_t i = 0; i < c.items.size(); ++i)
        {
            EXPECT_EQ (list[i + 1].id, c.items[i].first);
            EXPECT_EQ (list[i + 1].text, c.items[i].second);
        }
    }

    // An action target is named by its action.
    EXPECT_EQ (items (buildMidiMenu (*processor, 100000))[0].text, "RANDOM  |  MIDI");
}

TEST_F (MidiMenuTest, LearnReplacesAWaitingLearn)
{
    // Leaves a learn for another target half way through, with both warnings given and the
    // counters above zero, so each field that the new learn must restart shows a change.
    map().learnTarget.store (echo_mix);
    map().warnedTimeout = true;
    map().warnedKey = true;
    map().learnStartMs = 0;
    map().midiCount.store (7);
    map().keyCount.store (3);

    const auto name = processor->describeMidiTarget (a_cutoff);
    midiMenuResult (*processor, a_cutoff, name, 1, status);
    EXPECT_EQ (map().learnTarget.load(), (int) a_cutoff);
    EXPECT_FALSE (map().warnedTimeout);
    EXPECT_FALSE (map().warnedKey);
    EXPECT_EQ (map().midiAtStart, 7);
    EXPECT_EQ (map().keysAtStart, 3);
    EXPECT_GT (map().learnStartMs, 0u);
    ASSERT_EQ (statusLines.size(), 1u);
    EXPECT_EQ (statusLines[0], "MIDI LEARN  |  " + name + "  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER");

    // CANCEL is picked from the menu of echo_mix while a_cutoff is learning: it ends whichever
    // learn is waiting, and -1 means none is.
    midiMenuResult (*processor, echo_mix, "ECHO MIX", 3, status);
    EXPECT_EQ (map().learnTarget.load(), -1);
    EXPECT_EQ (statusLines.back(), "MIDI LEARN  |  CANCELLED");

    // A dismissal does nothing and says nothing.
    midiMenuResult (*processor, echo_mix, "ECHO MIX", 0, status);
    EXPECT_EQ (statusLines.size(), 2u);
}

TEST_F (MidiMenuTest, ForgetClearsBothLayersAndTheBackupBringsThemBack)
{
    map().userLayer.ccConfig[slot (1, 74)].store (vorn::MidiMap::learnedConfig);
    map().userLayer.ccTarget[slot (1, 74)].store (a_cutoff + 1);
    map().mapLayer.ccTarget[slot (2, 10)].store (a_cutoff + 1);
    map().mapLayer.noteTarget[slot (1, 60)].store (a_cutoff + 1);
    map().userLayer.ccTarget[slot (1, 75)].store (echo_mix + 1); // another control keeps its link
    ASSERT_EQ (linksTo (a_cutoff), 3);

    const auto name = processor->describeMidiTarget (a_cutoff);
    midiMenuResult (*processor, a_cutoff, name, 2, status);
    EXPECT_EQ (linksTo (a_cutoff), 0);
    EXPECT_EQ (linksTo (echo_mix), 1);
    // The config goes with the target, leaving nothing of the learned link in the slot.
    EXPECT_EQ (map().userLayer.ccConfig[slot (1, 74)].load(), 0u);
    EXPECT_EQ (statusLines.back(), "MIDI  |  " + name + "  |  FORGOTTEN");

    // Forgetting filled backup with the links as they were before, so loading it returns all three
    // from both layers.
    map().fromTree (map().backup, false);
    EXPECT_EQ (linksTo (a_cutoff), 3);
    EXPECT_EQ (linksTo (echo_mix), 1);
}

TEST_F (MidiMenuTest, ForgettingAnNrpnLinkRecountsThem)
{
    // Two of the three entries point at a_cutoff, one in each layer, so forgetting must bring the
    // count from 3 to 1.
    addNrpn (map().userLayer, 0, 1, 1234, a_cutoff);
    addNrpn (map().mapLayer, 5, 2, 99, a_cutoff);
    addNrpn (map().mapLayer, 6, 2, 100, echo_mix);
    ASSERT_EQ (map().nrpnLinkCount.load(), 3);

    midiMenuResult (*processor, a_cutoff, "B CUTOFF", 2, status);
    EXPECT_EQ (map().nrpnLinkCount.load(), 1);
    EXPECT_EQ (map().userLayer.nrpnSlots[0].key.load(), 0);
    EXPECT_EQ (linksTo (a_cutoff), 0);
}

// Opened from the pool there is no status function: every pick still works.
TEST_F (MidiMenuTest, NoStatusFunctionIsSafe)
{
    map().userLayer.ccTarget[slot (1, 74)].store (a_cutoff + 1);
    const StatusFunction none;

    // Learn and cancel come first because they leave the link alone; the forget at the end still
    // has something to clear.
    midiMenuResult (*processor, a_cutoff, "X", 1, none);
    EXPECT_EQ (map().learnTarget.load(), (int) a_cutoff);
    midiMenuResult (*processor, a_cutoff, "X", 3, none);
    EXPECT_EQ (map().learnTarget.load(), -1);
    midiMenuResult (*processor, a_cutoff, "X", 2, none);
    EXPECT_EQ (linksTo (a_cutoff), 0);
}

TEST_F (MidiMenuTest, ShowingTheMenuOutlivesTheControl)
{
    auto control = std::make_unique<juce::Component>();
    control->setBounds (0, 0, 40, 40);
    showMidiMenu (*processor, a_cutoff, control.get(), status);
    showMidiMenu (*processor, a_cutoff, nullptr, {});
    // The control is deleted while its menu is open, so closing the menu afterwards must neither
    // reach for it nor report a status line.
    control.reset();
    EXPECT_TRUE (closeMenus());
    EXPECT_TRUE (statusLines.empty());
}
