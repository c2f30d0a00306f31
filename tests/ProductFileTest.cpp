/*
 * Follows the JSON product description that a starting VornSarvelProcessor leaves on disk through
 * its MidiMap. The processor tests construct one or more processors in a temporary home and then
 * read the file back: a missing or altered file must be written, and one that already matches must
 * not be touched. Two tests drive a MidiMap directly with catalogue parameters, to reach job names
 * and the persist switch without a processor. Reading goes through the disk each time, so the
 * checks see what another program would see.
 */
#include "MidiTestSupport.h"
#include "TempHome.h"
#include "processor/VornSarvelProcessor.h"
#include "processor/midi/ControllerMaps.h"

#include <gtest/gtest.h>

#include <functional>

using vorn::MidiMap;

namespace
{

juce::File productFile()
{
    return vorn::paths::productDescriptionFile();
}

// EXPECT is used because a fatal assertion cannot stand in a function that returns a value; a
// parse error is reported and the test goes on.
juce::var readProductFile()
{
    juce::var parsed;
    EXPECT_TRUE (juce::JSON::parse (productFile().loadFileAsString(), parsed).wasOk());
    return parsed;
}

// Raw bytes, so that a change in line ends or encoding counts as a difference.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

// The "frontPanel" or "params" entry whose key has the given value.
juce::var entryWith (const juce::var& list, const char* key, const juce::String& value)
{
    // The list must be an array, since getArray returns null for other kinds of var. The first
    // match wins, and no match gives a void var.
    for (const auto& e : *list.getArray())
        if (e[key].toString() == value)
            return e;
    return {};
}

// Holds no processor, unlike the other fixtures, so each test decides when the first start happens
// and how many follow.
class ProductFile : public ::testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
};

TEST_F (ProductFile, FirstStartCreatesItWithItsFolders)
{
    // Without this the checks below could pass on a file left by something else.
    ASSERT_FALSE (vorn::paths::makerFolder().exists());
    VornSarvelProcessor processor;

    ASSERT_TRUE (productFile().existsAsFile());
    EXPECT_EQ (productFile(), processor.midiMap->productFile());
    EXPECT_EQ (productFile().getParentDirectory().getFileName(), "Products");

    // CR LF line ends only.
    const auto text = productFile().loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // With each CR LF pair taken out, a stray CR or LF would be left to find.
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n"));

    const auto top = readProductFile();
    ASSERT_NE (top.getDynamicObject(), nullptr);
    // The property set keeps the order of the file, so the position of a member can be checked as
    // well as its name.
    const auto& members = top.getDynamicObject()->getProperties();
    ASSERT_EQ (members.size(), 4);
    EXPECT_EQ (members.getName (0).toString(), "vornproduct");
    EXPECT_EQ (members.getName (1).toString(), "product");
    EXPECT_EQ (members.getName (2).toString(), "params");
    EXPECT_EQ (members.getName (3).toString(), "frontPanel");
    // The type is checked first because the cast below would also turn the text "1" into 1.
    EXPECT_TRUE (top["vornproduct"].isInt());
    EXPECT_EQ ((int) top["vornproduct"], 1);
    EXPECT_EQ (top["product"].toString(), "VORN SARVEL");

    ASSERT_EQ (top["params"].size(), 318);
    EXPECT_EQ (top["params"][0]["id"].toString(), "root");
    EXPECT_EQ (top["params"][317]["id"].toString(), "f_bowl_send");

    // Every job, in order, with what it drives; actions as integers, never as names.
    const auto frontPanel = top["frontPanel"];
    ASSERT_EQ (frontPanel.size(), 33);
    juce::StringArray jobs;
    for (const auto& e : *frontPanel.getArray())
    {
        const auto& members = e.getDynamicObject()->getProperties();
        ASSERT_EQ (members.size(), 2);
        EXPECT_EQ (members.getName (0).toString(), "job");
        // An entry holds its job and one target, either an action number or a parameter id. Each
        // is flattened to a form such as RANDOM=0 or LEVEL=out_level, so one comparison covers
        // names, targets and order. Targets may repeat: HIELO, FREEZE and STILL all drive still.
        if (e.hasProperty ("action"))
        {
            EXPECT_TRUE (e["action"].isInt());
            jobs.add (e["job"].toString() + "=" + juce::String ((int) e["action"]));
        }
        else
            jobs.add (e["job"].toString() + "=" + e["param"].toString());
    }
    EXPECT_EQ (jobs.joinIntoString (", "),
               "MAIN 1=root, MAIN 2=spread, MAIN 3=surf_beat, MAIN 4=surf_density, MAIN 5=surf_tarnish, "
               "MAIN 6=surf_distance, MAIN 7=space_mix, MAIN 8=echo_mix, MAIN 9=air_level, MAIN 10=sub_level, "
               "MAIN 11=glide, MAIN 12=bowl_level, MAIN 13=space_decay, MAIN 14=out_tilt, MAIN 15=out_width, "
               "MAIN 16=out_level, SWITCH 1=space_on, SWITCH 2=echo_on, SWITCH 3=break_on, SWITCH 4=bowl_on, "
               "SWITCH 5=air_on, SWITCH 6=sub_on, SWITCH 7=eq_on, LEVEL=out_level, RANDOM=0, NEXT PRESET=1, "
               "PREVIOUS PRESET=2, HIELO=still, FREEZE=still, STILL=still, HUSH=hush, UNDO=3, REDO=4");
}

TEST_F (ProductFile, SecondStartLeavesItUntouched)
{
    {
        VornSarvelProcessor first;
    }
    // Months count from 0 in juce::Time, so this is January. A date long past makes a rewrite
    // visible even when it stores the same bytes.
    const auto old = juce::Time (2001, 0, 1, 12, 0);
    ASSERT_TRUE (productFile().setLastModificationTime (old));
    const auto before = bytesOf (productFile());

    VornSarvelProcessor second;
    EXPECT_EQ (bytesOf (productFile()), before);
    EXPECT_EQ (productFile().getLastModificationTime(), old);
}

TEST_F (ProductFile, AnEditedFileIsRewritten)
{
    {
        VornSarvelProcessor first;
    }
    const auto original = productFile().loadFileAsString();

    struct Case
    {
        const char* name;
        std::function<juce::String (const juce::String&)> edit;
    };
    const Case cases[] = {
        { "one character", [] (const juce::String& t) { return t.replace ("\"knob\"", "\"knoB\""); } },
        { "LF line ends", [] (const juce::String& t) { return t.replace ("\r\n", "\n"); } },
        { "empty", [] (const juce::String&) { return juce::String(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto edited = c.edit (original);
        // Guards the case itself: if the replaced text were not in the file, the edit would do
        // nothing and the rewrite would go untested.
        ASSERT_NE (edited, original);
        // The null line-end argument keeps the text as given. The default would turn each LF back
        // into CR LF and undo the second case.
        ASSERT_TRUE (productFile().replaceWithText (edited, false, false, nullptr));
        ASSERT_EQ (productFile().loadFileAsString(), edited);

        VornSarvelProcessor next;
        // The file is whole again here, so the next case starts from the original too.
        EXPECT_EQ (productFile().loadFileAsString(), original);
    }
}

TEST_F (ProductFile, ParameterKinds)
{
    VornSarvelProcessor processor;
    const auto params = readProductFile()["params"];

    struct Case
    {
        const char* id;
        const char* kind;
    };
    const Case cases[] = {
        { "root", "knob" },         { "bend_range", "knob" },   { "a_steps", "knob" },    { "out_level", "knob" },
        { "space_on", "switch" },   { "keys_latch", "switch" }, { "a_curve", "switch" },  { "f_curve", "switch" },
        { "sub_octave", "switch" }, { "sub_follow", "switch" }, { "ratio_set", "steps" }, { "keys_mode", "steps" },
        { "echo_type", "steps" },   { "a_source", "steps" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto e = entryWith (params, "id", c.id);
        EXPECT_EQ (e["kind"].toString(), c.kind);
        EXPECT_EQ (e.getDynamicObject()->getProperties().getName (1).toString(), "name");
    }
}

TEST_F (ProductFile, JobNamesAreTrimmedAndUpperCased)
{
    vorn::test::CatalogueParams catalogue;
    MidiMap map (catalogue.pointers, "VORN SARVEL");
    // The targets are a parameter index, the first action, and a number that is neither. setJobs
    // also writes the file, which is read back below.
    map.setJobs ({ { "  main 1 ", 0 }, { "Random", MidiMap::actionBase }, { "nowhere", 5000 } });

    ASSERT_EQ (map.jobs.size(), 3u);
    EXPECT_EQ (map.jobs[0].name, "MAIN 1");
    EXPECT_EQ (map.findJob (" Main 1"), 0);
    EXPECT_EQ (map.findJob ("random"), MidiMap::actionBase);
    // Names must match in full: MAIN does not find MAIN 1, and -1 means no such job.
    EXPECT_EQ (map.findJob ("MAIN"), -1);

    // A job that drives nothing the map knows is listed by name only.
    const auto frontPanel = readProductFile()["frontPanel"];
    ASSERT_EQ (frontPanel.size(), 3);
    EXPECT_EQ (frontPanel[2]["job"].toString(), "NOWHERE");
    EXPECT_EQ (frontPanel[2].getDynamicObject()->getProperties().size(), 1);
}

TEST_F (ProductFile, NothingIsWrittenWithoutPersist)
{
    vorn::test::CatalogueParams catalogue;
    MidiMap map (catalogue.pointers, "VORN SARVEL");
    // Must come before setJobs, which would otherwise write the file. The jobs are still kept in
    // memory.
    map.persist = false;
    map.setJobs (vorn::frontPanelJobs());
    EXPECT_EQ (map.jobs.size(), 33u);
    map.writeProductFile();
    EXPECT_FALSE (productFile().exists());
}

} // namespace
