#include "TempHome.h"
#include "processor/VornSarvelProcessor.h"

#include <gtest/gtest.h>

using namespace vorn::sarvel;

namespace
{

class UserPreset : public ::testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;

    juce::File folder() const { return home.folder.getChildFile ("Music/Pellwick/VORN SARVEL/Presets"); }
};

} // namespace

TEST_F (UserPreset, FolderHangsFromTheMusicFolderAndIsNotMade)
{
    EXPECT_EQ (VornSarvelProcessor::getUserPresetFolder(), folder());
    EXPECT_FALSE (folder().exists());
    EXPECT_TRUE (VornSarvelProcessor::getUserPresetFiles().isEmpty());
}

TEST_F (UserPreset, SavedInTheDefaultTextFormUnderTheFilesName)
{
    processor.params[spread]->setValueNotifyingHost (0.75f);
    processor.apvts.state.getOrCreateChildWithName ("LOCKS", nullptr).setProperty ("a0r", 3, nullptr);
    processor.presetName = "OLD NAME";
    processor.program = 6;
    processor.factory = 6;

    // The extension is forced; the folder is made.
    const auto chosen = folder().getChildFile ("Night Glass.xml");
    ASSERT_TRUE (processor.saveUserPreset (chosen).wasOk());
    const auto file = folder().getChildFile ("Night Glass.vornsarvel");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (chosen.exists());
    EXPECT_EQ (processor.presetName, "Night Glass");
    EXPECT_EQ (processor.program, 6);
    EXPECT_EQ (processor.factory, 6);

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                  "<VORN_SARVEL presetName=\"Night Glass\" version=\"1.2.8\">\r\n  <PARAM id="));
    EXPECT_TRUE (text.endsWith ("  <LOCKS a0r=\"3\"/>\r\n</VORN_SARVEL>\r\n"));
    // Every line ends CR LF.
    EXPECT_EQ (text.removeCharacters ("\r").length() + juce::StringArray::fromLines (text).size() - 1, text.length());

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    const auto tree = juce::ValueTree::fromXml (*xml);
    EXPECT_EQ (tree.getNumChildren(), numParams + 1);
    EXPECT_FALSE (tree.getChildWithName ("MIDI_MAP").isValid());
    EXPECT_FALSE (tree.getChildWithName ("MIDI_SETTINGS").isValid());
    EXPECT_FALSE (tree.hasProperty ("program"));
    EXPECT_FALSE (tree.hasProperty ("factory"));
    EXPECT_NEAR ((double) tree.getChildWithProperty ("id", "spread")["value"], processor.raw[spread]->load(), 1e-9);

    EXPECT_EQ (VornSarvelProcessor::getUserPresetFiles(), juce::Array<juce::File>{ file });
}

TEST_F (UserPreset, FailedWriteIsReportedAndKeepsTheName)
{
    processor.presetName = "KEEP";
    // A file where the folder should be: neither the folder nor the preset can be made.
    ASSERT_TRUE (home.folder.getChildFile ("blocked").replaceWithText ("x"));
    const auto result = processor.saveUserPreset (home.folder.getChildFile ("blocked/Sound.vornsarvel"));
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    EXPECT_EQ (processor.presetName, "KEEP");

    // A folder, not empty, in the file's place.
    ASSERT_TRUE (folder().getChildFile ("Taken.vornsarvel").createDirectory());
    ASSERT_TRUE (folder().getChildFile ("Taken.vornsarvel/inside").replaceWithText ("x"));
    EXPECT_TRUE (processor.saveUserPreset (folder().getChildFile ("Taken")).failed());
    EXPECT_EQ (processor.presetName, "KEEP");

    EXPECT_TRUE (processor.saveUserPreset ({}).failed());
    EXPECT_EQ (processor.presetName, "KEEP");
}

TEST_F (UserPreset, ProposedFileStaysInsideThePresetFolder)
{
    struct Case
    {
        const char* name;
        const char* fileName;
    };
    const Case cases[] = {
        { "INIT", "INIT.vornsarvel" },
        { "Night Glass", "Night Glass.vornsarvel" },
        { "../../../.bashrc", "bashrc.vornsarvel" },
        { "..", "PRESET.vornsarvel" },
        { "", "PRESET.vornsarvel" },
        { "  ", "PRESET.vornsarvel" },
        { "/etc/passwd", "etcpasswd.vornsarvel" },
        { "a\\b:c*d?e\"f<g>h|i", "abcdefghi.vornsarvel" },
        { "~/x", "x.vornsarvel" },
        { "~", "PRESET.vornsarvel" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = VornSarvelProcessor::getUserPresetFile (c.name);
        EXPECT_EQ (file.getParentDirectory(), folder());
        EXPECT_EQ (file.getFileName(), c.fileName);
    }
}

TEST_F (UserPreset, ListsOnlyPresetFilesDirectlyInTheFolder)
{
    ASSERT_TRUE (folder().getChildFile ("sub").createDirectory());
    for (const char* name : { "b 10.vornsarvel", "b 9.vornsarvel", "A.vornsarvel", "notes.txt", "sub/deep.vornsarvel" })
        ASSERT_TRUE (folder().getChildFile (name).replaceWithText ("x"));

    juce::StringArray names;
    for (const auto& f : VornSarvelProcessor::getUserPresetFiles())
        names.add (f.getFileName());
    EXPECT_EQ (names.joinIntoString ("|"), "A.vornsarvel|b 9.vornsarvel|b 10.vornsarvel");
}
