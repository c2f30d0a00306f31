#include "ui/editor/VornSarvelEditor.h"

#include "MenuRows.h"
#include "TempHome.h"
#include "processor/VornPaths.h"

#include <gtest/gtest.h>

using namespace vorn::sarvel;
using Source = vorn::MidiMap::Source;

namespace
{

// A controller map for any product linking CC 20 on channel 1 to SPREAD.
juce::String mapText (const juce::String& name)
{
    // The name goes into the JSON unescaped, so it must hold no quotes or backslashes. The id "k"
    // joins the control to its assignment.
    return R"({"vornmap": 1, "name": ")" + name + R"(", "controller": {"controls": [{"id": "k", "cc": 20}]},
              "templates": [{"product": "*", "assign": [{"control": "k", "param": "spread"}]}]})";
}

class MidiLinks : public ::testing::Test
{
protected:
    MidiLinks()
    {
        // Whatever a test asks to open is only written down.
        VornSarvelEditor::launch = [this] (const juce::StringArray& arguments)
        {
            launched.push_back (arguments);
            return true;
        };
    }
    // The launcher is shared by all editors and the replacement captures this fixture, so it is
    // put back here, before the members it writes to are destroyed.
    ~MidiLinks() override { VornSarvelEditor::launch = kept; }

    juce::File controllers() const { return vorn::MidiMap::controllersFolder(); }
    void writeMap (const juce::String& fileName, const juce::String& text)
    {
        // The name may include a subfolder, which is created first. A failed ASSERT leaves only
        // this helper, and the calling test carries on.
        const auto file = controllers().getChildFile (fileName);
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithText (text));
    }

    // The rows of a freshly built menu, kept alive until the next one (rows point into its submenus).
    std::vector<MenuRow> rows()
    {
        menu = editor.buildMidiLinksMenu();
        return rowsOf (menu);
    }
    // Returns the first row with exactly this text, or null. The pointer leads into the vector
    // passed in, so that vector must outlive its use.
    const MenuRow* find (const std::vector<MenuRow>& all, const juce::String& text)
    {
        for (const auto& r : all)
            if (r.text == text)
                return &r;
        return nullptr;
    }

    // Members are initialised before the constructor body runs, so this copies the real launcher
    // before it is replaced. The order below matters too: JUCE and the temporary home are set up
    // before the processor and editor, and are destroyed after them.
    std::function<bool (const juce::StringArray&)> kept = VornSarvelEditor::launch;
    std::vector<juce::StringArray> launched;
    juce::ScopedJuceInitialiser_GUI gui;
    TempHome home;
    VornSarvelProcessor processor;
    VornSarvelEditor editor{ processor };
    vorn::MidiMap& map = *processor.midiMap;
    juce::PopupMenu menu;
};

} // namespace

TEST_F (MidiLinks, WithNothingLinkedTheMenuReadsInFull)
{
    // Lines that only inform carry id -1 and are disabled. Actions keep their own id even while
    // disabled, as NONE, UNDO and Forget do here with nothing to act on.
    const std::vector<MenuRow> expected{
        { MenuRow::header, 0, "Right-click any knob, switch or button > MIDI LEARN", false, false },
        { MenuRow::item, -1, "Nothing learned yet", false, false },
        { MenuRow::header, 0, "CONTROLLER", false, false },
        { MenuRow::item, -1, "No controller maps yet (Music / Pellwick / Controllers)", false, false },
        { MenuRow::item, 2000, "NONE  -  unload the controller map", false, false },
        { MenuRow::item, 2001, "UNDO the last MIDI map change", false, false },
        { MenuRow::item, 2002, "Show the Controllers folder", true, false },
        { MenuRow::separator, 0, {}, false, false },
        { MenuRow::item, -1, "PROGRAM CHANGE picks a factory preset", false, false },
        { MenuRow::item, 1, "Forget all MIDI learn", false, false },
        { MenuRow::separator, 0, {}, false, false },
        { MenuRow::header, 0, "MIDI SETTINGS  (kept with the project)", false, false },
        { MenuRow::submenu, 0, "LISTENS ON:  OMNI", true, false },
        { MenuRow::item, 1020, "PROGRAM CHANGE PICKS PRESETS", true, true },
        // Not the standalone application here.
        { MenuRow::item, -1, "PORTS: the host's (in a DAW or any host, the host routes MIDI)", false, false },
    };
    const auto all = rows();
    EXPECT_EQ (all, expected);

    // A channel's id is 1000 plus its number, with 0 for OMNI, which is ticked at the start.
    std::vector<MenuRow> channels{ { MenuRow::item, 1000, "OMNI  (every channel)", true, true } };
    for (int c = 1; c <= 16; ++c)
        channels.push_back ({ MenuRow::item, 1000 + c, "CHANNEL " + juce::String (c), true, false });
    // Stops the test if the menu has another length, since row 12, the LISTENS ON submenu, is
    // picked by index next.
    ASSERT_EQ (all.size(), expected.size());
    EXPECT_EQ (rowsOf (*all[12].sub), channels);
}

TEST_F (MidiLinks, FiftyLinksShowFortyEightLinesAndTheRest)
{
    // Each link gets its own pair of channel and controller, so none replaces another: t = 30
    // becomes channel 2, CC 5, target 30.
    for (int t = 0; t < 50; ++t)
        map.linkUser (Source::cc, 1 + t / 25, t % 25, t);
    const auto links = map.getLinks();
    ASSERT_EQ (links.size(), 50u);

    const auto all = rows();
    ASSERT_GT (all.size(), 50u);
    // Row 0 is the header, so link i stands in row i + 1 and the last of the 48 in row 48. The
    // count of the remaining two follows in row 49.
    for (size_t i = 0; i < 48; ++i)
    {
        SCOPED_TRACE (i);
        const auto text =
            vorn::MidiMap::describeControl (links[i]) + "   >   " + processor.describeMidiTarget (links[i].target);
        EXPECT_EQ (all[i + 1], (MenuRow{ MenuRow::item, -1, text, false, false }));
    }
    EXPECT_EQ (all[49], (MenuRow{ MenuRow::item, -1, "... and 2 more", false, false }));
    EXPECT_EQ (all[50], (MenuRow{ MenuRow::header, 0, "CONTROLLER", false, false }));
    EXPECT_TRUE (find (all, "Forget all MIDI learn")->enabled);
}

TEST_F (MidiLinks, ForgetAllKeepsTheMapAndNoneUnloadsItAndUndoReachesBackOnce)
{
    // Two links of the user's own and one from a map, so the steps below can show which kind each
    // action removes.
    map.linkUser (Source::cc, 3, 7, 4);
    map.linkUser (Source::note, 1, 60, 100000);
    writeMap ("Pads.vornmap", mapText ("Pads"));
    ASSERT_TRUE (map.loadControllerMapFile (controllers().getChildFile ("Pads.vornmap")).ok);

    auto all = rows();
    const auto mapLine = "CC 20  ch 1   >   " + processor.describeMidiTarget (spread) + "   (MAP)";
    EXPECT_NE (find (all, mapLine), nullptr);
    // A link's line is for reading only, so it is disabled.
    EXPECT_EQ (find (all, "CC 7  ch 3   >   " + processor.describeMidiTarget (4))->enabled, false);
    EXPECT_NE (find (all, "CONTROLLER  |  PADS"), nullptr);
    EXPECT_TRUE (find (all, "Pads")->ticked);
    EXPECT_TRUE (find (all, "NONE  -  unload the controller map")->enabled);

    // Id 1 drops the user's two links and leaves the map's link and name alone.
    editor.midiLinksResult (1);
    EXPECT_EQ (editor.statusText, "MIDI LEARN  |  ALL LINKS FORGOTTEN  |  UNDO IS IN THIS MENU");
    auto links = map.getLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_TRUE (links[0].fromMap);
    EXPECT_EQ (map.mapName, "Pads");
    // What the file keeps is the forgotten state.
    ASSERT_TRUE (vorn::paths::midiMapFile().existsAsFile());
    EXPECT_FALSE (vorn::paths::midiMapFile().loadFileAsString().contains ("<NOTES"));

    // Unloading takes away the map's link and name. It is now the last change, so it replaces the
    // forgetting as the one that UNDO can take back.
    editor.midiLinksResult (2000);
    EXPECT_EQ (editor.statusText, "CONTROLLER  |  NONE  |  YOUR OWN LINKS STAY  |  UNDO IS IN THE MIDI MENU");
    EXPECT_TRUE (map.getLinks().empty());
    EXPECT_TRUE (map.mapName.isEmpty());
    all = rows();
    EXPECT_FALSE (find (all, "NONE  -  unload the controller map")->enabled);
    EXPECT_TRUE (find (all, "UNDO the last MIDI map change")->enabled);
    EXPECT_FALSE (find (all, "Pads")->ticked);

    // Only the unloading is undone: the map's link returns, but the two user links forgotten
    // before it do not, which leaves one link.
    editor.midiLinksResult (2001);
    EXPECT_EQ (editor.statusText, "MIDI  |  UNDONE  |  PADS");
    links = map.getLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_TRUE (links[0].fromMap);
    EXPECT_EQ (map.mapName, "Pads");
    // The menu offers no second step back. The temporary vector lives to the end of the full
    // expression, so the row is still there when it is read.
    EXPECT_FALSE (find (rows(), "UNDO the last MIDI map change")->enabled);

    // With nothing to undo, UNDO only reports.
    editor.midiLinksResult (2001);
    // The handler is called directly, so it runs even though the menu shows this line disabled.
    // The text is the same as before and the links stay as they are.
    EXPECT_EQ (editor.statusText, "MIDI  |  UNDONE  |  PADS");
    EXPECT_EQ (map.getLinks().size(), 1u);
}

TEST_F (MidiLinks, ForgetAllRecountsTheNrpnLinks)
{
    juce::ValueTree tree ("MIDI_MAP");
    juce::ValueTree nrpns ("NRPNS");
    // The NRPN number is kept under "cc" and may go beyond the 127 of a plain controller, as 300
    // does. The target is given by parameter id here, not by index.
    nrpns.appendChild (juce::ValueTree ("LINK", { { "channel", 1 }, { "cc", 300 }, { "param", "glide" } }), nullptr);
    tree.appendChild (nrpns, nullptr);
    map.fromTree (tree, false);
    ASSERT_EQ (map.nrpnLinkCount.load(), 1);

    editor.midiLinksResult (1);
    // The count is held apart from the list of links, so clearing the list must bring it back to 0
    // as well.
    EXPECT_EQ (map.nrpnLinkCount.load(), 0);
    EXPECT_TRUE (map.getLinks().empty());
}

TEST_F (MidiLinks, ControllerMapsGoByTheirNames)
{
    // The names are chosen to tell sort orders apart. The expected order follows the file names
    // with numbers read as numbers, so 2 comes before 10; by shown name "Keys Ten" would come
    // before "Keys Two". The subfolder does not affect the place.
    writeMap ("b/Keys 10.vornmap", mapText ("Keys Ten"));
    writeMap ("Keys 2.vornmap", mapText ("Keys Two"));
    writeMap ("Plain.vornmap", mapText (""));
    writeMap ("Other.vornmap", R"({"vornmap": 1, "templates": [{"product": "VORN OTHER", "assign": []}]})");
    writeMap ("Broken.vornmap", "{ not json");

    auto all = rows();
    const std::vector<juce::String> names{ "Keys Two", "Keys Ten", "Plain" };
    // Five files are written but three are listed: the map for another product and the unreadable
    // one are left out. An entry's id is 2010 plus its index in mapFiles.
    ASSERT_EQ (map.mapFiles.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        SCOPED_TRACE (names[i]);
        const auto* r = find (all, names[i]);
        ASSERT_NE (r, nullptr);
        EXPECT_EQ (*r, (MenuRow{ MenuRow::item, 2010 + (int) i, names[i], true, false }));
    }
    EXPECT_EQ (find (all, "No controller maps yet (Music / Pellwick / Controllers)"), nullptr);

    // An empty "name": listed and loaded under the file's name, then ticked.
    editor.midiLinksResult (2012);
    // Id 2012 is index 2, the third file in the list.
    EXPECT_EQ (editor.statusText, "CONTROLLER  |  PLAIN  |  1 CONTROLS");
    EXPECT_EQ (map.mapName, "Plain");
    all = rows();
    EXPECT_TRUE (find (all, "Plain")->ticked);
    EXPECT_FALSE (find (all, "Keys Two")->ticked);

    // Broken between listing and choosing: the parser says why.
    const juce::String broken = "{\"vornmap\": 1,";
    writeMap ("Keys 2.vornmap", broken);
    juce::var ignored;
    // The expected reason comes from the same JSON parser, so the test does not depend on the
    // wording of its messages.
    const auto why = juce::JSON::parse (broken, ignored).getErrorMessage();
    ASSERT_TRUE (why.isNotEmpty());
    editor.midiLinksResult (2010);
    EXPECT_EQ (editor.statusText, "CONTROLLER  |  NOT A VORN MAP: " + why);
    // A failed load leaves the map loaded before in place.
    EXPECT_EQ (map.mapName, "Plain");

    // A pick past the list clears the status line.
    editor.midiLinksResult (2010 + (int) map.mapFiles.size());
    EXPECT_TRUE (editor.statusText.isEmpty());
}

TEST_F (MidiLinks, ChannelAndProgramChange)
{
    struct Case
    {
        int result, channel;
        bool programChange;
        const char* status;
    };
    // The cases run in order on one processor and build on each other: 1020 flips program change
    // and keeps channel 5, and the channel picks after it keep program change off. Program change
    // is on at the start, so the first case expects it on.
    const Case cases[] = {
        { 1005, 5, true, "MIDI  |  CHANNEL 5  |  PROGRAM CHANGE ON" },
        { 1020, 5, false, "MIDI  |  CHANNEL 5  |  PROGRAM CHANGE OFF" },
        { 1016, 16, false, "MIDI  |  CHANNEL 16  |  PROGRAM CHANGE OFF" },
        { 1000, 0, false, "MIDI  |  CHANNEL OMNI  |  PROGRAM CHANGE OFF" },
        { 1020, 0, true, "MIDI  |  CHANNEL OMNI  |  PROGRAM CHANGE ON" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        editor.midiLinksResult (c.result);
        EXPECT_EQ (processor.channel.load(), c.channel);
        EXPECT_EQ (processor.programChange.load(), c.programChange);
        EXPECT_EQ (editor.statusText, c.status);
    }

    editor.midiLinksResult (1005);
    const auto all = rows();
    const auto* listens = find (all, "LISTENS ON:  5");
    ASSERT_NE (listens, nullptr);
    // Exactly the row of the chosen channel is ticked, so OMNI must have lost its tick.
    for (const auto& r : rowsOf (*listens->sub))
        EXPECT_EQ (r.ticked, r.id == 1005) << r.text;
}

TEST_F (MidiLinks, TheControllersFolderOpensFromAnArgumentList)
{
    // A music folder whose path would run a command if a shell read it.
    const auto odd = home.folder.getChildFile ("a \"$(touch hit)\" `touch hit` b");
    ASSERT_TRUE (odd.createDirectory().wasOk());
    vorn::paths::setHomeOverride (odd);
    ASSERT_TRUE (controllers().getFullPathName().startsWith (odd.getFullPathName()));

    editor.midiLinksResult (2002);
    EXPECT_TRUE (controllers().isDirectory());
    ASSERT_EQ (launched.size(), 1u);
    // The path arrives as one argument of its own, with its spaces, quotes and backticks
    // unchanged, because no command line is put together from it.
    EXPECT_EQ (launched[0], juce::StringArray (juce::String ("xdg-open"), controllers().getFullPathName()));
    EXPECT_EQ (editor.statusText, "CONTROLLER  |  THE CONTROLLERS FOLDER");

    // Without a home there is no folder to open, and the line says so.
    launched.clear();
    // Both the override and the HOME variable are cleared, so neither can supply a folder.
    vorn::paths::setHomeOverride ({});
    unsetenv ("HOME");
    editor.midiLinksResult (2002);
    EXPECT_TRUE (launched.empty());
    EXPECT_EQ (editor.statusText, "CONTROLLER  |  THE CONTROLLERS FOLDER  |  NOT OPENED");
}

TEST_F (MidiLinks, PortsOutsideTheStandaloneOnlyReport)
{
    // Outside the standalone the menu shows the ports as an information line, so this id has to be
    // passed in by hand.
    editor.midiLinksResult (1041);
    EXPECT_EQ (editor.statusText, "MIDI  |  PORTS");
}

TEST_F (MidiLinks, TheKeyCancelsAPendingLearnAndOpensNothing)
{
    // The first press is spent on cancelling: learnTarget goes from 12 to -1, its value when no
    // learn is pending.
    map.startLearn (12);
    editor.showMidiLinks();
    EXPECT_EQ (map.learnTarget.load(), -1);
    EXPECT_EQ (editor.statusText, "MIDI LEARN  |  CANCELLED");
    // dismissAllActiveMenus returns whether it found an open menu, so false proves that none was
    // shown.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    // With no learn pending the key opens the menu.
    editor.showMidiLinks();
    // The call checks that the menu opened and also closes it, so it is not left open when the
    // editor is destroyed.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (MidiLinks, DismissingChangesNothing)
{
    map.linkUser (Source::cc, 1, 1, 1);
    editor.showStatus ("BEFORE");
    // A JUCE popup menu gives 0 when it is closed without a choice. The status text and the link
    // are set first, so any change to them would show.
    editor.midiLinksResult (0);
    EXPECT_EQ (editor.statusText, "BEFORE");
    EXPECT_EQ (map.getLinks().size(), 1u);
    EXPECT_EQ (processor.channel.load(), 0);
}
