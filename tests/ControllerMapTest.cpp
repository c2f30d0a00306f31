/*
 * Loads controller maps written as JSON into a MidiMap and checks which links they make, what is
 * reported and what is saved. A MidiMap holds links from the loaded map beside those the user
 * made, told apart by fromMap, and a load may replace only the first kind. Most tests go from JSON
 * text or a file through one of the load calls, then compare the result, the links flattened to
 * text by mapLinks, the map's name and the generation counter. A second MidiMap that reads the
 * saved file shows what would survive a restart.
 */
#include "MidiTestSupport.h"
#include "TempHome.h"
#include "processor/midi/ControllerMaps.h"

#include <gtest/gtest.h>

#include <memory>

using vorn::MidiMap;

namespace
{

// Bad JSON in a test's own text is reported here. It has to be an EXPECT, since ASSERT cannot be
// used in a function that returns a value.
juce::var parse (const juce::String& json)
{
    juce::var parsed;
    EXPECT_TRUE (juce::JSON::parse (json, parsed).wasOk()) << json;
    return parsed;
}

// The controller-map layer's links in getLinks order, as "CC 7  ch 1 > 0" with any range and flags after.
juce::String mapLinks (const MidiMap& map)
{
    juce::StringArray out;
    for (const auto& l : map.getLinks())
    {
        // Links the user made are left out here; userLinks collects those.
        if (! l.fromMap)
            continue;
        // The target is shown as a plain number: for a parameter its catalogue index, so root is 0
        // and glide is 2, and for an action a number far above them, such as 100000 for random.
        auto text = MidiMap::describeControl (l) + " > " + juce::String (l.target);
        // The full range is not printed, which keeps the expected texts short. 0 and 1 are exact
        // as floats, so comparing them directly works.
        if (l.min != 0.0f || l.max != 1.0f)
            text << " " << juce::String (l.min, 3) << ".." << juce::String (l.max, 3);
        if (l.invert)
            text << " inv";
        if (l.pickup)
            text << " pick";
        out.add (text);
    }
    return out.joinIntoString ("; ");
}

// The counterpart of mapLinks: copies of the links that did not come from a controller map, to
// show that loading one leaves them alone.
std::vector<MidiMap::Link> userLinks (const MidiMap& map)
{
    std::vector<MidiMap::Link> links;
    for (const auto& l : map.getLinks())
        if (! l.fromMap)
            links.push_back (l);
    return links;
}

// A map already loaded before each case, so that a refusal can be seen to change nothing.
const char* const oldMap = R"({"vornmap": 1, "name": "OLD",
    "controller": {"controls": [{"id": "k", "cc": 1}]},
    "templates": [{"assign": [{"control": "k", "param": "glide"}]}]})";
// What mapLinks gives for oldMap: its control names no channel and so gets channel 1, and glide is
// parameter 2.
const char* const oldLinks = "CC 1  ch 1 > 2";

// Gives each test its own home folder and parameters, so that files saved by one test are not
// there for the next.
class ControllerMaps : public ::testing::Test
{
protected:
    // Called a second time within a test, it gives an object that knows nothing of the first, so
    // whatever that one finds with loadDefault has come from the disk. The jobs are set here,
    // before a map can name one as its target.
    std::unique_ptr<MidiMap> makeMap()
    {
        auto map = std::make_unique<MidiMap> (catalogue.pointers, "VORN SARVEL");
        map->setJobs (vorn::frontPanelJobs());
        return map;
    }

    // The path may contain folders, as in "maker/deep/knobs.vornmap", so the parents are created
    // first. A failed ASSERT leaves only this helper, not the test that called it.
    void writeMap (const juce::String& relativePath, const juce::String& text)
    {
        const auto file = MidiMap::controllersFolder().getChildFile (relativePath);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // The two false arguments write plain UTF-8 without a byte order mark, and the null
        // pointer keeps the line ends as they are in the text.
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
    }

    // Members are built in this order and destroyed in reverse, so home exists before catalogue
    // and outlives it. The maps are locals of the tests and go before both.
    TempHome home;
    vorn::test::CatalogueParams catalogue;
};

TEST_F (ControllerMaps, LoadingTable)
{
    struct Case
    {
        const char* name;
        const char* json;
        bool ok;
        // Links in place at the end, not assignments read. Where a later assignment replaces an
        // earlier one on the same control, this is 1 and skipped stays 0.
        int linked;
        // Assignments whose control or target could not be resolved. In "dropped controls" six are
        // given and only the one for "f" works, so 5 are skipped.
        int skipped;
        // Empty for a refused map. The loop below relies on this to tell a refusal from a map that
        // applied.
        const char* resultName;
        const char* message;
        const char* links;   // the controller-map layer afterwards
        const char* mapName; // afterwards
    };

    // The three ways to fail: not a map at all, a map in a later format, and a readable map with
    // nothing for this product.
    const char* const refusedText = "NOT A VORN MAP";
    const char* const newerText = "MADE FOR A NEWER VORN: UPDATE THIS PRODUCT";
    const char* const nothingText = "NOTHING IN THIS MAP FOR VORN SARVEL";

    // The row "channels and numbers" shows how limits are handled. A channel is clamped to 1..16,
    // so 99 and 1e300 become 16 and 0 becomes 1. A number out of range drops its control instead:
    // NRPN 16383 is the largest that fits in 14 bits, and 16384 is skipped. A note given as the
    // text "61" counts as a number and wins over the NRPN beside it.
    const Case cases[] = {
        // Refusals: nothing changes.
        { "an array", R"([{"vornmap": 1}])", false, 0, 0, "", refusedText, oldLinks, "OLD" },
        { "no vornmap", R"({"name": "X", "templates": [{}]})", false, 0, 0, "", refusedText, oldLinks, "OLD" },
        { "vornmap 0", R"({"vornmap": 0, "templates": [{}]})", false, 0, 0, "", refusedText, oldLinks, "OLD" },
        { "vornmap -1e300", R"({"vornmap": -1e300, "templates": [{}]})", false, 0, 0, "", refusedText, oldLinks,
          "OLD" },
        { "vornmap 2", R"({"vornmap": 2, "templates": [{}]})", false, 0, 0, "", newerText, oldLinks, "OLD" },
        { "vornmap 1e300", R"({"vornmap": 1e300, "templates": [{}]})", false, 0, 0, "", newerText, oldLinks, "OLD" },
        // 2^32 + 1 must not wrap round to version 1.
        { "vornmap 4294967297", R"({"vornmap": 4294967297, "templates": [{}]})", false, 0, 0, "", newerText, oldLinks,
          "OLD" },
        { "another product", R"({"vornmap": 1, "templates": [{"product": "VORN OTHER", "assign": []}]})", false, 0, 0,
          "", nothingText, oldLinks, "OLD" },
        { "no templates", R"({"vornmap": 1, "templates": []})", false, 0, 0, "", nothingText, oldLinks, "OLD" },

        // This product's template wins over the generic one on the same control, whatever the array order;
        // " sarvel " in an array names this product.
        { "product over generic",
          R"({"vornmap": 1, "name": "Pads", "controller": {"controls": [{"id": "k", "cc": 7}]},
              "templates": [{"product": ["VORN OTHER", " sarvel "], "assign": [{"control": "k", "param": "spread"}]},
                            {"assign": [{"control": "k", "param": "root"}]},
                            {"product": "VORN OTHER", "assign": [{"control": "k", "param": "glide"}]}]})",
          true, 1, 0, "Pads", "PADS  |  1 CONTROLS", "CC 7  ch 1 > 4", "Pads" },
        { "generic products",
          R"({"vornmap": 1, "name": "G", "controller": {"controls": [{"id": "a", "cc": 7}, {"id": "b", "cc": 8}]},
              "templates": [{"product": "vorn all", "assign": [{"control": "a", "param": "root"}]},
                            {"product": "*", "assign": [{"control": "b", "param": "spread"}]}]})",
          true, 2, 0, "G", "G  |  2 CONTROLS", "CC 7  ch 1 > 0; CC 8  ch 1 > 4", "G" },

        // Controls with bad numbers or empty ids are dropped; their assignments count as skipped.
        { "dropped controls",
          R"({"vornmap": 1, "name": "M", "controller": {"controls": [
                {"id": "a", "cc": 128}, {"id": "b"}, {"id": "c", "cc": -1e300}, {"id": "d", "cc": 1e300},
                {"id": "", "cc": 5}, {"id": "f", "cc": 7}]},
              "templates": [{"assign": [{"control": "a", "param": "root"}, {"control": "b", "param": "root"},
                  {"control": "c", "param": "root"}, {"control": "d", "param": "root"},
                  {"control": "", "param": "root"}, {"control": "f", "param": "root"}]}]})",
          true, 1, 5, "M", "M  |  1 CONTROLS  (5 NOT IN VORN SARVEL)", "CC 7  ch 1 > 0", "M" },
        { "note wins over cc",
          R"({"vornmap": 1, "name": "N", "controller": {"controls": [{"id": "p", "note": 60, "cc": 7}]},
              "templates": [{"assign": [{"control": "p", "param": "root"}]}]})",
          true, 1, 0, "N", "N  |  1 CONTROLS", "NOTE C3  ch 1 > 0", "N" },
        { "channels and numbers",
          R"({"vornmap": 1, "name": "C", "controller": {"channel": 99, "controls": [
                {"id": "x", "nrpn": 16383}, {"id": "y", "channel": 0, "cc": 3}, {"id": "z", "channel": 1e300, "cc": 4},
                {"id": "w", "nrpn": 16384}, {"id": "v", "note": "61", "nrpn": 5}]},
              "templates": [{"assign": [{"control": "x", "param": "root"}, {"control": "y", "param": "spread"},
                  {"control": "z", "param": "glide"}, {"control": "w", "param": "fine"},
                  {"control": "v", "param": "ratio_set"}]}]})",
          true, 4, 1, "C", "C  |  4 CONTROLS  (1 NOT IN VORN SARVEL)",
          "CC 3  ch 1 > 4; CC 4  ch 16 > 2; NOTE C#3  ch 16 > 3; NRPN 16383  ch 16 > 0", "C" },
        { "two controls of one id",
          R"({"vornmap": 1, "name": "T", "controller": {"controls": [{"id": "k", "cc": 1}, {"id": "k", "cc": 2}]},
              "templates": [{"assign": [{"control": "k", "param": "root"}]}]})",
          true, 1, 0, "T", "T  |  1 CONTROLS", "CC 2  ch 1 > 0", "T" },
        { "a later assignment replaces",
          R"({"vornmap": 1, "name": "R", "controller": {"controls": [{"id": "k", "cc": 1}]},
              "templates": [{"assign": [{"control": "k", "param": "root"}, {"control": "k", "param": "spread"}]}]})",
          true, 1, 0, "R", "R  |  1 CONTROLS", "CC 1  ch 1 > 4", "R" },

        // Targets: a padded job name resolves; an action given as a number, an unknown job or parameter and
        // an assignment without a target are skipped.
        { "jobs and actions",
          R"({"vornmap": 1, "name": "J", "controller": {"controls": [{"id": "a", "cc": 1}, {"id": "b", "cc": 2},
                {"id": "c", "cc": 3}, {"id": "d", "cc": 4}, {"id": "e", "cc": 5}, {"id": "f", "cc": 6}]},
              "templates": [{"assign": [{"control": "a", "job": " main 3 "}, {"control": "b", "action": "random"},
                  {"control": "c", "action": 0}, {"control": "d", "job": "MAIN 17"},
                  {"control": "e", "param": "nope"}, {"control": "f"}]}]})",
          true, 2, 4, "J", "J  |  2 CONTROLS  (4 NOT IN VORN SARVEL)", "CC 1  ch 1 > 8; CC 2  ch 1 > 100000", "J" },

        // Mode from the control unless the assignment gives one; ranges clamped to 0..1.
        { "modes, ranges and flags",
          R"({"vornmap": 1, "name": "F", "controller": {"controls": [{"id": "k", "cc": 7, "mode": "relative"},
                {"id": "f", "cc": 8, "mode": "relative"}, {"id": "g", "cc": 9}]},
              "templates": [{"assign": [{"control": "k", "param": "root"},
                  {"control": "f", "param": "spread", "mode": " FINE ", "min": -0.5, "max": 7},
                  {"control": "g", "param": "glide", "min": 0.25, "max": 0.75, "invert": true, "pickup": 1}]}]})",
          true, 3, 0, "F", "F  |  3 CONTROLS",
          "CC 7  ch 1  ENDLESS > 0; CC 8  ch 1  14-BIT > 4; CC 9  ch 1 > 2 0.250..0.750 inv pick", "F" },

        // A map that applies but links nothing empties the layer: the old map is gone.
        { "all controls unknown",
          R"({"vornmap": 1, "name": "Gone", "controller": {"controls": [{"id": "k", "cc": 1}]},
              "templates": [{"assign": [{"control": "zz", "param": "root"}, {"control": "yy", "job": "MAIN 1"}]}]})",
          false, 0, 2, "Gone", nothingText, "", "" },

        // The file's name stands in for a missing or empty "name".
        { "no name", R"({"vornmap": 1, "controller": {"controls": [{"id": "k", "cc": 1}]},
              "templates": [{"assign": [{"control": "k", "param": "root"}]}]})",
          true, 1, 0, "pads 2", "PADS 2  |  1 CONTROLS", "CC 1  ch 1 > 0", "pads 2" },
        { "empty name", R"({"vornmap": 1, "name": "", "controller": {"controls": [{"id": "k", "cc": 1}]},
              "templates": [{"assign": [{"control": "k", "param": "root"}]}]})",
          true, 1, 0, "pads 2", "PADS 2  |  1 CONTROLS", "CC 1  ch 1 > 0", "pads 2" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto map = makeMap();
        // Target 3 is also used by the row "channels and numbers", for the same note on channel
        // 16. This link is on channel 1, so both have to exist side by side.
        map->linkUser (MidiMap::Source::note, 1, 61, 3);
        // The second argument is the name to fall back on; oldMap has its own, so the map is
        // called "OLD".
        ASSERT_TRUE (map->loadControllerMap (parse (oldMap), "old").ok);
        ASSERT_EQ (mapLinks (*map), oldLinks);
        // Read only now, because loading the old map has already raised it.
        const int generationBefore = map->generation.load();

        // "pads 2" plays the part of the file's name, which the two rows without a usable name
        // expect back.
        const auto result = map->loadControllerMap (parse (c.json), "pads 2");
        EXPECT_EQ (result.ok, c.ok);
        EXPECT_EQ (result.linked, c.linked);
        EXPECT_EQ (result.skipped, c.skipped);
        EXPECT_EQ (result.name, c.resultName);
        EXPECT_EQ (result.message, c.message);
        EXPECT_EQ (mapLinks (*map), c.links);
        EXPECT_EQ (map->mapName, c.mapName);

        // The user's own link is never touched.
        const auto user = userLinks (*map);
        ASSERT_EQ (user.size(), 1u);
        EXPECT_EQ (user[0].target, 3);

        // Refusals name no map; a map that applied names itself even when it linked nothing.
        const bool applied = juce::String (c.resultName).isNotEmpty();
        // One step for each map that applied and none for a refusal. This differs from ok: "all
        // controls unknown" gives ok false, yet it emptied the layer and so counts as a change.
        EXPECT_EQ (map->generation.load(), generationBefore + (applied ? 1 : 0));
        // The count is kept apart from the links, so it is compared with a fresh count after each
        // load, refused ones included.
        EXPECT_EQ (map->nrpnLinkCount.load(), map->countNrpnLinks());
        if (applied)
        {
            // The backup holds the map as it was, for the menu's undo; "MIDI Map.xml" holds the new one.
            EXPECT_EQ (map->backup.getChildWithName ("CONTROLLER_MAP")["name"].toString(), "OLD");
            // Has to find the same links and name on the disk, even when the new map left the
            // layer empty.
            auto reread = makeMap();
            EXPECT_TRUE (reread->loadDefault());
            EXPECT_EQ (mapLinks (*reread), c.links);
            EXPECT_EQ (reread->mapName, c.mapName);
        }
    }
}

// The score decides which template wins a control: 2 for one that names this product, 1 for a
// generic one, 0 for one to be ignored. That is how spread beats root in "product over generic" in
// the table above.
TEST_F (ControllerMaps, ProductScores)
{
    auto map = makeMap();
    struct Case
    {
        const char* json; // the value of "product", inside an array to parse
        int score;
    };
    // Case and outer spaces are ignored, but the whole name has to match, so "VORN" and "SARVEL X"
    // score 0. An array scores as its best entry, and an empty array gives 0 although an empty
    // string gives 1.
    const Case cases[] = {
        { R"("*")", 1 },
        { R"("")", 1 },
        { R"("all")", 1 },
        { R"(" vorn all ")", 1 },
        { R"("VORN SARVEL")", 2 },
        { R"("vorn sarvel")", 2 },
        { R"(" sarvel ")", 2 },
        { R"("SARVEL X")", 0 },
        { R"("VORN")", 0 },
        { R"([])", 0 },
        { R"(["x", " sarvel "])", 2 },
        { R"(["x", "all"])", 1 },
        { R"(["x", "y"])", 0 },
        { R"(5)", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        // juce::JSON::parse accepts only an object or an array at the top level, so the value is
        // wrapped in an array and taken out again as element 0.
        EXPECT_EQ (map->matchesProduct (parse (juce::String ("[") + c.json + "]")[0]), c.score);
    }
}

TEST_F (ControllerMaps, ListsMapsForThisProductInNaturalOrder)
{
    auto map = makeMap();
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE (map->findControllerMaps().empty()); // no Controllers folder yet

    // A template that fits is enough to be listed; it needs no assignments.
    const juce::String fits = R"({"vornmap": 1, "templates": [{"product": "SARVEL"}]})";
    writeMap ("pads 10.vornmap", fits);
    writeMap ("maker/Pads 2.vornmap", fits);
    writeMap ("maker/deep/knobs.vornmap", R"({"vornmap": 1, "templates": [{}]})");
    // A newer format still fits: loading it tells the user to update.
    writeMap ("newer.vornmap", R"({"vornmap": 2, "templates": [{}]})");
    // This file and the next have the right extension but the wrong content: one is for another
    // product, the other has no "vornmap" version.
    writeMap ("other.vornmap", R"({"vornmap": 1, "templates": [{"product": "VORN OTHER"}]})");
    writeMap ("old.vornmap", R"({"templates": [{}]})");
    // These two have fitting content but the wrong extension. The second has ".vornmap" in its
    // name, but only the end of the name counts.
    writeMap ("notes.json", fits);
    writeMap ("Products/product.vornmap.txt", fits);

    juce::StringArray names;
    for (const auto& f : map->findControllerMaps())
        names.add (f.getFileNameWithoutExtension());
    // Sorted by file name and not by folder, ignoring case and taking digits as numbers: "Pads 2"
    // comes before "pads 10", where plain text order would put the 1 first.
    EXPECT_EQ (names.joinIntoString (", "), "knobs, newer, Pads 2, pads 10");

    // Being listed does not mean that a map will load: the version is refused only here, with a
    // message the user can act on.
    const auto newer = map->loadControllerMapFile (MidiMap::controllersFolder().getChildFile ("newer.vornmap"));
    EXPECT_FALSE (newer.ok);
    EXPECT_EQ (newer.message, "MADE FOR A NEWER VORN: UPDATE THIS PRODUCT");
}

TEST_F (ControllerMaps, LoadsAPickedFileUnderItsName)
{
    auto map = makeMap();
    // The map has no "name", so the file's name without its extension is used. The NRPN control is
    // there to make nrpnLinkCount differ from 0.
    writeMap ("my pads.vornmap", R"({"vornmap": 1, "controller": {"controls": [{"id": "k", "nrpn": 300}]},
        "templates": [{"assign": [{"control": "k", "param": "root"}]}]})");

    const auto result = map->loadControllerMapFile (MidiMap::controllersFolder().getChildFile ("my pads.vornmap"));
    EXPECT_TRUE (result.ok);
    // The message is in capitals, while mapName keeps the spelling of the file.
    EXPECT_EQ (result.message, "MY PADS  |  1 CONTROLS");
    EXPECT_EQ (map->mapName, "my pads");
    EXPECT_EQ (map->nrpnLinkCount.load(), 1);

    // Removing the map keeps a backup for undo and does not raise the generation.
    const int generation = map->generation.load();
    map->removeControllerMap();
    EXPECT_EQ (mapLinks (*map), "");
    EXPECT_EQ (map->mapName, "");
    EXPECT_EQ (map->nrpnLinkCount.load(), 0);
    EXPECT_EQ (map->generation.load(), generation);
    // The backup is taken before the links go, so it holds the map just removed.
    EXPECT_EQ (map->backup.getChildWithName ("CONTROLLER_MAP")["name"].toString(), "my pads");
    // The removal is saved as well. Otherwise the map would be back the next time the defaults are
    // loaded.
    auto reread = makeMap();
    EXPECT_TRUE (reread->loadDefault());
    EXPECT_EQ (reread->mapName, "");
}

TEST_F (ControllerMaps, BrokenFilesListAndLoadNothing)
{
    auto map = makeMap();
    // Gives the broken files something to damage: links, a name and a saved file, all compared at
    // the end.
    ASSERT_TRUE (map->loadControllerMap (parse (oldMap), "old").ok);
    const auto savedFile = map->defaultFile();
    const auto savedText = savedFile.loadFileAsString();
    const int generation = map->generation.load();

    // Generic and well formed, so the cut and the padded file made from it fail for that one
    // reason and not for their content.
    const juce::String valid = R"({"vornmap": 1, "templates": [{"assign": []}]})";

    juce::MemoryBlock binary;
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    juce::Random random (7);
    for (int i = 0; i < 4096; ++i)
    {
        const auto byte = (uint8_t) random.nextInt (256);
        binary.append (&byte, 1);
    }

    struct Case
    {
        const char* file;
        juce::String text;
        const char* messageStart; // empty: exactly "NOT A VORN MAP"
    };
    // The last row shows that brackets are counted as nesting only outside strings. Its 300
    // brackets lie inside one, so the file is parsed, and it fails later because "templates" is 5
    // and not an array. The cut file ends with its brackets still open, and its message goes on
    // after the colon.
    const Case cases[] = {
        { "empty.vornmap", "", "NOT A VORN MAP" },
        { "cut.vornmap", valid.dropLastCharacters (3), "NOT A VORN MAP: " },
        { "binary.vornmap", juce::String(), "NOT A VORN MAP" },
        // Valid, but larger than any real map: refused unread.
        { "huge.vornmap", valid + juce::String::repeatedString (" ", (int) vorn::maxControllerMapBytes), "" },
        // Nested far too deep for the parser's recursion: refused unparsed.
        { "deep.vornmap", juce::String::repeatedString ("[", 1000000), "" },
        { "deep in a string.vornmap",
          "{\"vornmap\": 1, \"x\": [\"" + juce::String::repeatedString ("[", 300) + "\"], \"templates\": 5}",
          "NOTHING IN THIS MAP FOR VORN SARVEL" },
    };
    for (const auto& c : cases)
    {
        const auto file = MidiMap::controllersFolder().getChildFile (c.file);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // Random bytes are not valid text, so this file is written from the memory block and the
        // text in its row is not used.
        if (juce::String (c.file) == "binary.vornmap")
            ASSERT_TRUE (file.replaceWithData (binary.getData(), binary.getSize()));
        else
            ASSERT_TRUE (file.replaceWithText (c.text, false, false, nullptr));
    }

    // All the files exist by now, so one search has to get past every one of them without listing
    // any.
    EXPECT_TRUE (map->findControllerMaps().empty());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto result = map->loadControllerMapFile (MidiMap::controllersFolder().getChildFile (c.file));
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.linked, 0);
        // A refusal gives no name, not even the one the file would have lent it.
        EXPECT_EQ (result.name, "");
        if (juce::String (c.messageStart).isEmpty())
            EXPECT_EQ (result.message, "NOT A VORN MAP");
        else
            EXPECT_TRUE (result.message.startsWith (c.messageStart)) << result.message;
    }

    // A file that is gone gets the same answer as one that cannot be read as a map.
    const auto missing = map->loadControllerMapFile (MidiMap::controllersFolder().getChildFile ("gone.vornmap"));
    EXPECT_EQ (missing.message, "NOT A VORN MAP");

    // Checked once after all the loads, which is enough: nothing in between puts the old state
    // back, so damage by any one file would still show.
    EXPECT_EQ (mapLinks (*map), oldLinks);
    EXPECT_EQ (map->mapName, "OLD");
    EXPECT_EQ (map->generation.load(), generation);
    // The saved file is compared as text, so even a rewrite with other content but the same links
    // would be noticed.
    EXPECT_EQ (savedFile.loadFileAsString(), savedText);
}

} // namespace
