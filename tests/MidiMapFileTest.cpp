/*
 * Checks how the MIDI map is written as XML and read back, and which input leaves it as it was.
 * Some tests fill the raw slots of the user and map layers and compare the saved text; others send
 * XML through fromTree and look at getLinks, mapName and the counters. The fixture sets up a
 * temporary home in which the default file lies, so saveDefault and loadDefault work on a real
 * file. A slot number carries the channel, as (channel - 1) * 128 + number, and targets and keys
 * are stored one higher than their value.
 */
#include "MidiTestSupport.h"
#include "TempHome.h"
#include "processor/midi/MidiMap.h"

#include <gtest/gtest.h>

using vorn::MidiMap;
using namespace vorn::sarvel;

namespace
{

using Source = MidiMap::Source;

// Saved files are compared character for character, so the CR LF line ends and the blank line
// after the declaration are part of the expected format.
const juce::String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

class MidiMapFileTest : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse: the temporary home has to stand
    // before a map asks for its file, and the catalogue must exist before its pointers go to the
    // map.
    TempHome home;
    vorn::test::CatalogueParams catalogue;
    std::unique_ptr<MidiMap> map = std::make_unique<MidiMap> (catalogue.pointers, "VORN SARVEL");

    // A second map over the same parameters but with no links, for reading back what the first one
    // wrote or for starting a table case from nothing.
    std::unique_ptr<MidiMap> freshMap() { return std::make_unique<MidiMap> (catalogue.pointers, "VORN SARVEL"); }

    // Replaces the whole content of the map without saving, as the false says. The ASSERT needs a
    // void function and leaves only this helper, so after XML that does not parse the calling test
    // runs on with the map unchanged.
    static void read (MidiMap& m, const juce::String& xml)
    {
        auto element = juce::XmlDocument::parse (xml);
        ASSERT_NE (element, nullptr) << xml;
        m.fromTree (juce::ValueTree::fromXml (*element), false);
    }

    // The complete map as one string, so that a single comparison covers both layers and the map's
    // name.
    static juce::String text (const MidiMap& m) { return m.toTree().createXml()->toString(); }
};

TEST_F (MidiMapFileTest, EmptyMapWritesTheBareRoot)
{
    const auto file = map->defaultFile();
    EXPECT_EQ (file, home.folder.getChildFile ("Music/Pellwick/VORN SARVEL/MIDI Map.xml"));
    map->saveDefault();
    EXPECT_EQ (file.loadFileAsString(), header + "<MIDI_MAP version=\"2\"/>\r\n");
}

// Attributes beyond channel, number and target appear only when a link departs from the plain one.
// Controller 20 holds learnedConfig while 21 and 22 keep an untouched configuration word, and none
// of the three writes a mode or a range.
TEST_F (MidiMapFileTest, PlainLinksWriteOnlyChannelNumberAndTarget)
{
    map->userLayer.ccConfig[20] = MidiMap::learnedConfig;
    map->userLayer.ccTarget[20] = surf_distance + 1;
    // Slot 128 + 21 is controller 21 on channel 2, so this link is written after both links of
    // channel 1. The 3 is the action number, the final 1 the offset of a stored target.
    map->userLayer.ccTarget[128 + 21] = MidiMap::actionBase + 3 + 1;
    map->userLayer.ccTarget[22] = 5000 + 1; // no such parameter: neither "param" nor "action"
    map->saveDefault();
    EXPECT_EQ (map->defaultFile().loadFileAsString(),
               header + "<MIDI_MAP version=\"2\">\r\n"
                        "  <LINK channel=\"1\" cc=\"20\" param=\"surf_distance\"/>\r\n"
                        "  <LINK channel=\"1\" cc=\"22\"/>\r\n"
                        "  <LINK channel=\"2\" cc=\"21\" action=\"3\"/>\r\n"
                        "</MIDI_MAP>\r\n");
}

// Fills each kind of slot in both layers, then checks the order of the attributes and the element
// in which each link ends up.
TEST_F (MidiMapFileTest, LinkAttributesInOrderAndPlaces)
{
    MidiMap::Config c;
    c.mode = MidiMap::relativeOffset;
    c.min = 0.25f;
    c.max = 0.75f;
    c.invert = c.pickup = true;
    map->userLayer.ccConfig[5] = MidiMap::encodeConfig (c);
    map->userLayer.ccTarget[5] = spread + 1;
    map->userLayer.noteTarget[60] = still + 1;
    auto& user = map->userLayer.nrpnSlots[0];
    user.target = surf_beat + 1;
    // Channel 3 sits above the 14 bits of the number 1000, and one is added to the whole. Unlike
    // in a controller slot, the channel is not reduced by one first.
    user.key = ((3 << 14) | 1000) + 1;
    map->mapLayer.noteTarget[61] = a_on + 1;
    map->mapLayer.ccTarget[7] = surf_tarnish + 1;
    auto& mapped = map->mapLayer.nrpnSlots[4];
    mapped.target = MidiMap::actionBase + 1 + 1;
    mapped.key = ((1 << 14) | 2) + 1;
    map->mapName = "NANO";

    const auto tree = map->toTree();
    // The user's controller link stands directly under the root; notes, NRPNs and the controller
    // map each have an element of their own after it.
    ASSERT_EQ (tree.getNumChildren(), 4);
    const auto link = tree.getChild (0);
    juce::StringArray names;
    for (int i = 0; i < link.getNumProperties(); ++i)
        names.add (link.getPropertyName (i).toString());
    EXPECT_EQ (names.joinIntoString (" "), "channel cc param mode min max invert pickup");
    EXPECT_EQ (link["mode"].toString(), "relative-offset");
    EXPECT_EQ (link["param"].toString(), "spread");

    const auto notes = tree.getChild (1), nrpns = tree.getChild (2), controllerMap = tree.getChild (3);
    EXPECT_TRUE (notes.hasType ("NOTES") && nrpns.hasType ("NRPNS") && controllerMap.hasType ("CONTROLLER_MAP"));
    // The enclosing element already says what kind of link this is, so a source attribute would be
    // redundant here.
    EXPECT_FALSE (notes.getChild (0).hasProperty ("source"));
    EXPECT_FALSE (nrpns.getChild (0).hasProperty ("source"));
    EXPECT_EQ ((int) nrpns.getChild (0)["cc"], 1000);
    EXPECT_EQ ((int) nrpns.getChild (0)["channel"], 3);
    EXPECT_EQ (controllerMap["name"].toString(), "NANO");
    // The controller map holds its three kinds in one flat list, controllers first, then notes,
    // then NRPNs. A controller is the default there; the other two need the source attribute to be
    // read back as what they are.
    ASSERT_EQ (controllerMap.getNumChildren(), 3);
    EXPECT_FALSE (controllerMap.getChild (0).hasProperty ("source"));
    EXPECT_EQ (controllerMap.getChild (1)["source"].toString(), "note");
    EXPECT_EQ (controllerMap.getChild (2)["source"].toString(), "nrpn");
    EXPECT_EQ ((int) controllerMap.getChild (2)["action"], 1);
}

//==================================================================================================
struct ReadCase
{
    const char* name;
    const char* xml; // the children of "MIDI_MAP"
    // With 0 the remaining fields are not looked at, which is why those rows leave them at their
    // defaults.
    int count;       // links read
    int channel = 1, number = 0, target = -1;
    Source source = Source::cc;
    int mode = 0;
    float min = 0.0f, max = 1.0f;
    bool invert = false, pickup = false, fromMap = false;
};

const ReadCase readCases[] = {
    { "channel 0 reads as 1", "<LINK channel=\"0\" cc=\"5\" param=\"spread\"/>", 1, 1, 5, spread },
    { "channel 17 reads as 16", "<LINK channel=\"17\" cc=\"5\" param=\"spread\"/>", 1, 16, 5, spread },
    { "missing channel and number", "<LINK param=\"spread\"/>", 1, 1, 0, spread },
    { "unreadable channel", "<LINK channel=\"abc\" cc=\"5\" param=\"spread\"/>", 1, 1, 5, spread },
    { "cc 200 clamps for a controller", "<LINK channel=\"2\" cc=\"200\" param=\"spread\"/>", 1, 2, 127, spread },
    { "cc -5 reads as 0", "<LINK cc=\"-5\" param=\"spread\"/>", 1, 1, 0, spread },
    { "a huge number saturates", "<LINK cc=\"99999999999999999999999999\" param=\"spread\"/>", 1, 1, 127, spread },
    { "cc 200 stays for an NRPN", "<NRPNS><LINK cc=\"200\" param=\"spread\"/></NRPNS>", 1, 1, 200, spread,
      Source::nrpn },
    { "NRPN numbers clamp to 14 bits", "<NRPNS><LINK cc=\"99999\" param=\"spread\"/></NRPNS>", 1, 1, 16383, spread,
      Source::nrpn },
    { "unknown parameter is dropped", "<LINK cc=\"5\" param=\"nothing\"/>", 0 },
    { "no target is dropped", "<LINK cc=\"5\"/>", 0 },
    { "parameter ids match exactly", "<LINK cc=\"5\" param=\"SPREAD\"/>", 0 },
    { "action wins over param", "<LINK cc=\"5\" action=\"1\" param=\"spread\"/>", 1, 1, 5, MidiMap::actionBase + 1 },
    { "a negative target is dropped", "<LINK cc=\"5\" action=\"-100001\"/>", 0 },
    { "mode word trimmed and lower-cased", "<LINK cc=\"5\" param=\"spread\" mode=\" Relative \"/>", 1, 1, 5, spread,
      Source::cc, 1 },
    { "mode FINE", "<LINK cc=\"5\" param=\"spread\" mode=\"FINE\"/>", 1, 1, 5, spread, Source::cc, 4 },
    { "unknown mode word", "<LINK cc=\"5\" param=\"spread\" mode=\"abs\"/>", 1, 1, 5, spread, Source::cc, 0 },
    { "an inverted range is kept", "<LINK cc=\"5\" param=\"spread\" min=\"0.5\" max=\"0.25\"/>", 1, 1, 5, spread,
      Source::cc, 0, 2048.0f / 4095.0f, 1024.0f / 4095.0f },
    { "range ends clamp", "<LINK cc=\"5\" param=\"spread\" min=\"-1\" max=\"3\"/>", 1, 1, 5, spread, Source::cc, 0,
      0.0f, 1.0f },
    { "non-finite range ends take their defaults",
      "<LINK cc=\"5\" param=\"spread\" min=\"nan\" max=\"-inf\"/><LINK cc=\"6\" param=\"spread\" min=\"inf\"/>", 2,
      1, 5, spread, Source::cc, 0, 0.0f, 1.0f },
    // Absolute, no flags and both ends at 0 would make the word that stands for the full range.
    { "a range pinned at 0 is kept", "<LINK cc=\"5\" param=\"spread\" max=\"0\"/>", 1, 1, 5, spread, Source::cc, 0,
      0.0f, 0.0f },
    { "invert and pick-up", "<LINK cc=\"5\" param=\"spread\" invert=\"1\" pickup=\"1\"/>", 1, 1, 5, spread, Source::cc,
      0, 0.0f, 1.0f, true, true },
    { "note links keep only their target",
      "<NOTES><LINK channel=\"4\" cc=\"60\" param=\"still\" mode=\"twos\" min=\"0.5\" invert=\"1\"/></NOTES>", 1, 4,
      60, still, Source::note },
    { "source note in the controller map",
      "<CONTROLLER_MAP name=\"X\"><LINK cc=\"60\" param=\"still\" source=\"note\"/></CONTROLLER_MAP>", 1, 1, 60,
      still, Source::note, 0, 0.0f, 1.0f, false, false, true },
    { "source nrpn in the user layer", "<LINK cc=\"300\" param=\"still\" source=\"nrpn\"/>", 1, 1, 300, still,
      Source::nrpn },
    { "unknown source keeps the place's source",
      "<CONTROLLER_MAP name=\"X\"><LINK cc=\"7\" param=\"still\" source=\"pad\"/></CONTROLLER_MAP>", 1, 1, 7, still,
      Source::cc, 0, 0.0f, 1.0f, false, false, true },
    { "the second link for a slot wins",
      "<LINK cc=\"5\" param=\"spread\"/><LINK cc=\"5\" param=\"still\" mode=\"14bit\"/>", 1, 1, 5, still, Source::cc,
      4 },
    { "elements that are not links are ignored",
      "<KNOB cc=\"5\" param=\"spread\"/><NOTES><KNOB cc=\"5\" param=\"spread\"/></NOTES>", 0 },
};

// Runs each row through a new map, so that no link of an earlier row can be counted in a later
// one.
TEST_F (MidiMapFileTest, ReadingIsForgiving)
{
    for (const auto& c : readCases)
    {
        SCOPED_TRACE (c.name);
        auto m = freshMap();
        read (*m, juce::String ("<MIDI_MAP version=\"2\">") + c.xml + "</MIDI_MAP>");
        const auto links = m->getLinks();
        ASSERT_EQ ((int) links.size(), c.count);
        // There is no first link to look at when none was expected.
        if (c.count == 0)
            continue;
        const auto& l = links[0];
        EXPECT_EQ (l.channel, c.channel);
        EXPECT_EQ (l.number, c.number);
        EXPECT_EQ (l.target, c.target);
        EXPECT_EQ (l.source, c.source);
        EXPECT_EQ (l.mode, c.mode);
        // Compared with a tolerance, because the value has been through the 12-bit field and a
        // division by 4095.
        EXPECT_FLOAT_EQ (l.min, c.min);
        EXPECT_FLOAT_EQ (l.max, c.max);
        EXPECT_EQ (l.invert, c.invert);
        EXPECT_EQ (l.pickup, c.pickup);
        EXPECT_EQ (l.fromMap, c.fromMap);
        // The details above cover the first link alone. The row with non-finite ends reads two
        // links, and this loop checks that the second one's infinite min became 0 as well.
        for (const auto& other : links)
        {
            EXPECT_FLOAT_EQ (other.min, c.min);
            EXPECT_FLOAT_EQ (other.max, c.max);
        }
    }
}

// The word is trimmed and its case ignored before it is matched as a whole: "relative twos" with a
// space matches nothing and falls back to 0, the absolute mode, as an empty word does. Plain
// "relative" means the same as "twos".
TEST (MidiMapModes, ParseModeSpellings)
{
    struct Case
    {
        const char* word;
        int mode;
    };
    const Case cases[] = {
        { "relative", 1 },        { "relative-twos", 1 }, { "twos", 1 },      { "  Relative\t", 1 },
        { "relative-offset", 2 }, { "offset", 2 },        { "binoffset", 2 }, { "relative-signbit", 3 },
        { "signbit", 3 },         { "SIGNED", 3 },        { "14bit", 4 },     { "14-bit", 4 },
        { "FINE", 4 },            { "absolute", 0 },      { "", 0 },          { "abs", 0 },
        { "relative twos", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MidiMap::parseMode (c.word), c.mode) << '"' << c.word << '"';
}

// The limit counts distinct keys in one layer. Numbers 0 to 127 fill the user layer, so number 128
// finds no room, while the second link for number 5 still takes effect because its key already has
// an entry.
TEST_F (MidiMapFileTest, NrpnEntriesAreLimitedTo128PerLayer)
{
    juce::String xml = "<MIDI_MAP><NRPNS>";
    for (int i = 0; i < 129; ++i)
        xml << "<LINK cc=\"" << i << "\" param=\"spread\"/>";
    xml << "<LINK cc=\"5\" param=\"still\"/>"; // an existing key is replaced, not added
    // The map layer has its own 128 entries, so this link is accepted although the user layer is
    // full.
    xml << "</NRPNS><CONTROLLER_MAP name=\"M\"><LINK cc=\"5\" source=\"nrpn\" param=\"still\"/></CONTROLLER_MAP>";
    xml << "</MIDI_MAP>";
    read (*map, xml);

    const auto links = map->getLinks();
    // 128 links from the user layer and one from the map layer. The replaced link for number 5
    // keeps its old place in the list.
    ASSERT_EQ (links.size(), 129u);
    EXPECT_EQ (links[127].number, 127);
    EXPECT_EQ (links[5].target, still);
    EXPECT_TRUE (links[128].fromMap);
    EXPECT_EQ (map->nrpnLinkCount.load(), 129);
}

// A name is taken over only from a controller map that gave at least one valid link. In the second
// text "A" has none, so "B" names the map.
TEST_F (MidiMapFileTest, ControllerMapNameNeedsALink)
{
    read (*map, "<MIDI_MAP><CONTROLLER_MAP name=\"EMPTY\"><LINK cc=\"1\" param=\"nothing\"/></CONTROLLER_MAP></MIDI_MAP>");
    EXPECT_TRUE (map->mapName.isEmpty());
    read (*map, "<MIDI_MAP><CONTROLLER_MAP name=\"A\"/><CONTROLLER_MAP name=\"B\"><LINK cc=\"1\" param=\"spread\"/>"
                "</CONTROLLER_MAP></MIDI_MAP>");
    EXPECT_EQ (map->mapName, "B");
}

// A missing name must not cost the links their place: after writing and reading again, the link
// still has to belong to the map layer.
TEST_F (MidiMapFileTest, NamelessControllerMapKeepsItsLinksWhenSaved)
{
    read (*map, "<MIDI_MAP><CONTROLLER_MAP><LINK cc=\"1\" param=\"spread\"/></CONTROLLER_MAP></MIDI_MAP>");
    ASSERT_EQ (map->getLinks().size(), 1u);
    EXPECT_TRUE (map->mapName.isEmpty());

    auto copy = freshMap();
    copy->fromTree (map->toTree(), false);
    const auto links = copy->getLinks();
    ASSERT_EQ (links.size(), 1u);
    EXPECT_TRUE (links[0].fromMap);
    EXPECT_EQ (links[0].target, spread);
}

// A tree with another root, or an invalid one, is refused before anything is touched. Both calls
// ask for a save, so the missing file at the end shows that the refusal also skips writing.
TEST_F (MidiMapFileTest, ForeignTreeChangesNothing)
{
    read (*map, "<MIDI_MAP><CONTROLLER_MAP name=\"PAD\"><LINK cc=\"1\" param=\"spread\"/></CONTROLLER_MAP>"
                "<NRPNS><LINK cc=\"9\" param=\"spread\"/></NRPNS></MIDI_MAP>");
    // The generation is compared as well, because a raise would reset the pick-up state of the
    // links.
    const int generation = map->generation.load();
    const auto before = text (*map);

    map->fromTree (juce::ValueTree ("VORN_SARVEL"), true);
    map->fromTree (juce::ValueTree(), true);
    EXPECT_EQ (text (*map), before);
    EXPECT_EQ (map->mapName, "PAD");
    EXPECT_EQ (map->generation.load(), generation);
    EXPECT_EQ (map->nrpnLinkCount.load(), 1);
    EXPECT_FALSE (map->defaultFile().exists());
}

// Follows the side effects of a successful fromTree: the NRPN count, the generation, and the file
// when asked for.
TEST_F (MidiMapFileTest, FromTreeRecountsRaisesGenerationAndSavesOnRequest)
{
    // A deliberately wrong count. The text holds no NRPN link, so it has to come out as 0, which
    // shows that the links are counted anew rather than added to the old figure.
    map->nrpnLinkCount = 5;
    read (*map, "<MIDI_MAP><LINK cc=\"1\" param=\"spread\"/></MIDI_MAP>");
    EXPECT_EQ (map->nrpnLinkCount.load(), 0);
    EXPECT_EQ (map->generation.load(), 1);
    EXPECT_FALSE (map->defaultFile().exists());

    map->fromTree (map->toTree(), true);
    EXPECT_EQ (map->generation.load(), 2);
    EXPECT_TRUE (map->defaultFile().existsAsFile());

    // With persist off, a requested save writes no file. The old one is deleted first, since it
    // would otherwise hide the difference.
    map->persist = false;
    map->defaultFile().deleteFile();
    map->fromTree (map->toTree(), true);
    EXPECT_FALSE (map->defaultFile().exists());
}

// Picks slots and words at the edges of their ranges, saves them, loads them into a second map and
// expects equality in each field. Slot 130 is controller 2 on channel 2, slot 2047 controller 127
// on channel 16, and note slot 1900 is note 108 on channel 15.
TEST_F (MidiMapFileTest, RoundTripIsExact)
{
    auto setCc = [] (MidiMap::Layer& layer, int slot, int target, uint32_t config)
    {
        layer.ccConfig[slot] = config;
        layer.ccTarget[slot] = target + 1;
    };
    auto setNrpn = [] (MidiMap::Layer& layer, int entry, int channel, int number, int target, uint32_t config)
    {
        layer.nrpnSlots[entry].target = target + 1;
        layer.nrpnSlots[entry].config = config;
        layer.nrpnSlots[entry].key = ((channel << 14) | number) + 1;
    };
    setCc (map->userLayer, 0, spread, MidiMap::learnedConfig);
    setCc (map->userLayer, 130, surf_beat, 4u | 8u | (1u << 8) | (4094u << 20));
    // Bits 0 to 2 hold the mode, 8 is invert, 16 is pick-up, then come 12 bits each for min and
    // max. This word is mode 1 with pick-up and a min of 2000 above its max of 17, an order that
    // must survive.
    setCc (map->userLayer, 2047, MidiMap::actionBase + 4, 1u | 16u | (2000u << 8) | (17u << 20));
    setCc (map->userLayer, 300, lineIndex (5, LineParam::cutoff), 3u | (4095u << 8));
    map->userLayer.noteTarget[64] = still + 1;
    map->userLayer.noteTarget[1900] = MidiMap::actionBase + 1;
    setNrpn (map->userLayer, 0, 16, 16383, surf_tarnish, 2u | (3333u << 8) | (1234u << 20));
    setNrpn (map->userLayer, 7, 1, 0, a_on, MidiMap::learnedConfig);
    setCc (map->mapLayer, 0, bowl_level, 2u | 8u | (4095u << 20));
    map->mapLayer.noteTarget[5] = MidiMap::actionBase + 1;
    setNrpn (map->mapLayer, 3, 2, 400, echo_mix, 4u | (100u << 8) | (3000u << 20));
    // The brackets, ampersand and quotes have to be escaped in the XML and come back unchanged.
    map->mapName = "NANOKONTROL <2> & \"friends\"";
    map->saveDefault();

    auto copy = freshMap();
    ASSERT_TRUE (copy->loadDefault());
    EXPECT_EQ (copy->mapName, map->mapName);
    EXPECT_EQ (text (*copy), text (*map));

    const auto a = map->getLinks(), b = copy->getLinks();
    // Eight links in the user layer (four controllers, two notes, two NRPNs) and three in the map
    // layer.
    ASSERT_EQ (a.size(), 11u);
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (a[i].channel, b[i].channel);
        EXPECT_EQ (a[i].number, b[i].number);
        EXPECT_EQ (a[i].target, b[i].target);
        EXPECT_EQ (a[i].source, b[i].source);
        EXPECT_EQ (a[i].mode, b[i].mode);
        // Exact equality on purpose: a range end has to land on the same 12-bit number after its
        // trip through decimal text.
        EXPECT_EQ (a[i].min, b[i].min);
        EXPECT_EQ (a[i].max, b[i].max);
        EXPECT_EQ (a[i].invert, b[i].invert);
        EXPECT_EQ (a[i].pickup, b[i].pickup);
        EXPECT_EQ (a[i].fromMap, b[i].fromMap);
    }
    EXPECT_EQ (copy->nrpnLinkCount.load(), 3);
}

// Covers an empty file, plain text, a file cut in half, a missing end tag, a malformed tag and a
// foreign root. For each one loadDefault reports false, the generation stays at 0, and the file
// keeps its content.
TEST_F (MidiMapFileTest, BrokenFileAtStartupChangesNothing)
{
    const juce::String valid = header + "<MIDI_MAP version=\"2\">\r\n  <LINK channel=\"1\" cc=\"20\" param=\"spread\"/>\r\n"
                                        "</MIDI_MAP>\r\n";
    const juce::String broken[] = {
        "",
        "not xml at all",
        valid.substring (0, valid.length() / 2),
        header + "<MIDI_MAP version=\"2\">\r\n  <LINK channel=\"1\" cc=\"20\" param=\"spread\"/>\r\n",
        header + "<MIDI_MAP version=\"2\"><LINK channel=\"1\" cc=\"20\" param=\"spread\"</MIDI_MAP>",
        header + "<VORN_SARVEL><LINK channel=\"1\" cc=\"20\" param=\"spread\"/></VORN_SARVEL>",
    };
    const auto file = map->defaultFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    for (const auto& content : broken)
    {
        SCOPED_TRACE (content.toStdString());
        // The nullptr makes JUCE keep the line ends of the text as they are. By default it would
        // turn them into CR LF, and the comparison with the original text would fail.
        ASSERT_TRUE (file.replaceWithText (content, false, false, nullptr));
        auto m = freshMap();
        EXPECT_FALSE (m->loadDefault());
        EXPECT_TRUE (m->getLinks().empty());
        EXPECT_EQ (m->generation.load(), 0);
        EXPECT_EQ (file.loadFileAsString(), content);
    }

    // A good file with its own line ends is read and left as it is.
    const juce::String good = "<MIDI_MAP>\n<LINK cc=\"20\" param=\"spread\"/>\n</MIDI_MAP>";
    ASSERT_TRUE (file.replaceWithText (good, false, false, nullptr));
    auto m = freshMap();
    EXPECT_TRUE (m->loadDefault());
    EXPECT_EQ (m->getLinks().size(), 1u);
    EXPECT_EQ (file.loadFileAsString(), good);
}

} // namespace
