/*
 * Saves, lists and loads presets as real files below a temporary home, and checks what that does
 * to the processor and to the disk. The saving tests look at the file's text, its name and the
 * failure paths; the loading tests either read back a saved file or write XML by hand to reach
 * cases that saving would not produce. After a load they compare parameter values, step locks, the
 * preset's name and the undo history, since a whole preset has to arrive, and be undone, as one
 * change.
 */
#include "TempHome.h"
#include "processor/VornSarvelProcessor.h"

#include <gtest/gtest.h>

using namespace vorn::sarvel;

namespace
{

class UserPreset : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse. The home has to be in place before
    // the processor is built, because the processor looks for its files there.
    TempHome home;
    // This starts JUCE's message manager and shuts it down when destroyed, so it has to be built
    // before the processor and outlive it.
    juce::ScopedJuceInitialiser_GUI gui;
    VornSarvelProcessor processor;

    // The path is spelled out instead of asked from the processor, so a change of location there
    // shows up as a failure.
    juce::File folder() const { return home.folder.getChildFile ("Music/Pellwick/VORN SARVEL/Presets"); }
};

} // namespace

TEST_F (UserPreset, FolderHangsFromTheMusicFolderAndIsNotMade)
{
    EXPECT_EQ (VornSarvelProcessor::getUserPresetFolder(), folder());
    // This comes after the path was asked for, and after the fixture built a processor: neither
    // may create the folder.
    EXPECT_FALSE (folder().exists());
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE (VornSarvelProcessor::getUserPresetFiles().isEmpty());
}

TEST_F (UserPreset, SavedInTheDefaultTextFormUnderTheFilesName)
{
    processor.params[spread]->setValueNotifyingHost (0.75f);
    processor.apvts.state.getOrCreateChildWithName ("LOCKS", nullptr).setProperty ("a0r", 3, nullptr);
    processor.presetName = "OLD NAME";
    // These are set so the checks below can show two things: saving leaves them as they are in the
    // processor, and neither is written to the file.
    processor.program = 6;
    processor.factory = 6;

    // The extension is forced; the folder is made.
    const auto chosen = folder().getChildFile ("Night Glass.xml");
    // The preset takes its name from the chosen file, so OLD NAME is replaced by Night Glass both
    // in the processor and in the XML.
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
    // One child for each parameter plus LOCKS. The MIDI map and settings are left out, so loading
    // a sound cannot bring someone else's controller setup along.
    EXPECT_EQ (tree.getNumChildren(), numParams + 1);
    EXPECT_FALSE (tree.getChildWithName ("MIDI_MAP").isValid());
    EXPECT_FALSE (tree.getChildWithName ("MIDI_SETTINGS").isValid());
    EXPECT_FALSE (tree.hasProperty ("program"));
    EXPECT_FALSE (tree.hasProperty ("factory"));
    // The file holds the parameter's own value, as raw does, not the 0 to 1 position that was set
    // above. The tight tolerance shows that no digits are lost in the text.
    EXPECT_NEAR ((double) tree.getChildWithProperty ("id", "spread")["value"], processor.raw[spread]->load(), 1e-9);

    EXPECT_EQ (VornSarvelProcessor::getUserPresetFiles(), juce::Array<juce::File>{ file });
}

TEST_F (UserPreset, FailedWriteIsReportedAndKeepsTheName)
{
    processor.presetName = "KEEP";
    // A file where the folder should be: neither the folder nor the preset can be made.
    ASSERT_TRUE (home.folder.getChildFile ("blocked").replaceWithText ("x"));
    // The parent of this path is a plain file, so creating the folder fails before anything can be
    // written.
    const auto result = processor.saveUserPreset (home.folder.getChildFile ("blocked/Sound.vornsarvel"));
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    EXPECT_EQ (processor.presetName, "KEEP");

    // A folder, not empty, in the file's place.
    ASSERT_TRUE (folder().getChildFile ("Taken.vornsarvel").createDirectory());
    // The file inside keeps the folder from being empty, so it cannot simply be removed or
    // replaced by the preset.
    ASSERT_TRUE (folder().getChildFile ("Taken.vornsarvel/inside").replaceWithText ("x"));
    // The name is given without its extension, which is added on saving, so the write runs into
    // the folder made above.
    EXPECT_TRUE (processor.saveUserPreset (folder().getChildFile ("Taken")).failed());
    EXPECT_EQ (processor.presetName, "KEEP");

    // An empty File has no name or folder to write to, and has to come back as a failure like the
    // others.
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
    // Characters that mean something in a path are dropped, not replaced, and so are leading dots.
    // This matters because getChildFile takes a name starting with / or ~ as an absolute path and
    // follows .. upwards, either of which would leave the preset folder. When nothing usable
    // remains, as with "..", blanks or "~", the name becomes PRESET.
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
        // The file name alone could be right in the wrong place, so the parent is compared as
        // well.
        EXPECT_EQ (file.getParentDirectory(), folder());
        EXPECT_EQ (file.getFileName(), c.fileName);
    }
}

TEST_F (UserPreset, ListsOnlyPresetFilesDirectlyInTheFolder)
{
    // Creating the subfolder also creates the preset folder above it, which the files below need.
    ASSERT_TRUE (folder().getChildFile ("sub").createDirectory());
    for (const char* name : { "b 10.vornsarvel", "b 9.vornsarvel", "A.vornsarvel", "notes.txt", "sub/deep.vornsarvel" })
        ASSERT_TRUE (folder().getChildFile (name).replaceWithText ("x"));

    juce::StringArray names;
    for (const auto& f : VornSarvelProcessor::getUserPresetFiles())
        names.add (f.getFileName());
    // Numbers in names are compared as numbers, so 9 comes before 10; compared character by
    // character, "b 10" would come first.
    EXPECT_EQ (names.joinIntoString ("|"), "A.vornsarvel|b 9.vornsarvel|b 10.vornsarvel");
}

//==================================================================================================
namespace
{

// Writes the text as given, without going through saveUserPreset, so that broken or incomplete
// files can be tested. The parent is made first because the preset folder does not exist until
// something creates it.
juce::File writePreset (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
    return file;
}

// Turns the state a host would store into one string, so "nothing changed" can be checked with a
// single comparison.
juce::String stateText (VornSarvelProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block.toBase64Encoding();
}

} // namespace

TEST_F (UserPreset, LoadsWhatWasSavedAsOneUndoStep)
{
    processor.params[spread]->setValueNotifyingHost (0.8f);
    processor.params[a_filter]->setValueNotifyingHost (1.0f);
    processor.params[b_on]->setValueNotifyingHost (0.0f);
    processor.setStepLock (1, 3, -4, 0.25f);
    ASSERT_TRUE (processor.saveUserPreset (folder().getChildFile ("Glass")).wasOk());
    const auto saved = processor.currentValues();

    // A second processor shares nothing with the first, so whatever matches afterwards must have
    // come from the file.
    VornSarvelProcessor other;
    other.loadFactoryPreset (5);
    other.setStepLock (4, 0, 2, 1.0f);
    // Both are set by hand so that the load can be seen to clear them: they belong to the sound
    // being replaced.
    other.valuesBeforeRandom = other.currentValues();
    other.comparing = true;
    const auto factoryName = other.presetName;

    ASSERT_TRUE (other.loadUserPreset (folder().getChildFile ("Glass.vornsarvel")));
    for (int i = 0; i < numParams; ++i)
        EXPECT_EQ (other.currentValues()[(size_t) i], saved[(size_t) i]) << getParamSpec (i).id;
    EXPECT_EQ (other.getStepRatio (1, 3), -4);
    EXPECT_EQ (other.getStepLevel (1, 3), 0.25f);
    // This lock was set on the old sound and is not in the file, so it has to go instead of being
    // merged with the new ones.
    EXPECT_EQ (other.getStepRatio (4, 0), 0);
    EXPECT_EQ (other.presetName, "Glass");
    // A user preset is no factory sound, hence -1, while the program number stays at the 5 that
    // was loaded before.
    EXPECT_EQ (other.factory, -1);
    EXPECT_EQ (other.program, 5);
    EXPECT_FALSE (other.valuesBeforeRandom.has_value());
    EXPECT_FALSE (other.comparing);

    // One step, named after the file; undoing it brings back the factory sound, its locks and identity.
    EXPECT_TRUE (other.undoManager.getUndoDescription().startsWith ("PRESET  Glass\x1f"));
    ASSERT_TRUE (other.undoManager.undo());
    EXPECT_EQ (other.presetName, factoryName);
    EXPECT_EQ (other.factory, 5);
    EXPECT_EQ (other.getStepRatio (4, 0), 2);
    EXPECT_EQ (other.getStepRatio (1, 3), 0);
    // The next step to undo is the factory load, which shows that the lock set after it opened no
    // step of its own.
    EXPECT_TRUE (other.undoManager.getUndoDescription().startsWith ("PRESET  " + factoryName));
    ASSERT_TRUE (other.undoManager.redo());
    EXPECT_EQ (other.presetName, "Glass");
    EXPECT_EQ (other.getStepRatio (1, 3), -4);
}

TEST_F (UserPreset, ARenamedFileLoadsUnderItsNewName)
{
    ASSERT_TRUE (processor.saveUserPreset (folder().getChildFile ("First Name")).wasOk());
    ASSERT_TRUE (
        folder().getChildFile ("First Name.vornsarvel").moveFileTo (folder().getChildFile ("Second.vornsarvel")));
    processor.presetName = "SOMETHING ELSE";
    ASSERT_TRUE (processor.loadUserPreset (folder().getChildFile ("Second.vornsarvel")));
    // The XML inside still says First Name, so this shows that the file's name wins over the
    // presetName attribute.
    EXPECT_EQ (processor.presetName, "Second");
}

TEST_F (UserPreset, WhatTheFileLeavesOutIsTheDefault)
{
    // Every parameter away from its default first: what the file leaves out must not keep these.
    for (auto* p : processor.params)
        p->setValueNotifyingHost (p->getValue() < 0.5f ? 0.9f : 0.1f);
    // Taken after the sweep above, so it is the moved value that has to survive the load, not the
    // default.
    const auto hushBefore = processor.currentValues()[hush];

    // Each entry tests one rule. An unknown id is ignored; nan, inf and 1e999, which overflows to
    // infinity, count as absent, as does an entry without a value; of two entries with the same id
    // the last wins, so a_level ends at 0.4; an element with another tag still counts if its id
    // matches; and 99 is clamped to the parameter's maximum.
    const auto file = writePreset (folder().getChildFile ("Sparse.vornsarvel"),
                                   "<VORN_SARVEL presetName=\"ignored\">"
                                   "<PARAM id=\"spread\" value=\"0.25\"/>"
                                   "<PARAM id=\"no_such_param\" value=\"0.5\"/>"
                                   "<PARAM id=\"root\" value=\"nan\"/>"
                                   "<PARAM id=\"fine\" value=\"inf\"/>"
                                   "<PARAM id=\"glide\" value=\"1e999\"/>"
                                   "<PARAM id=\"a_level\" value=\"0.2\"/><PARAM id=\"a_level\" value=\"0.4\"/>"
                                   "<OTHER id=\"b_level\" value=\"0.3\"/>"
                                   "<PARAM id=\"c_level\"/>"
                                   "<PARAM id=\"out_level\" value=\"99\"/>"
                                   "</VORN_SARVEL>");
    ASSERT_TRUE (processor.loadUserPreset (file));
    EXPECT_EQ (processor.presetName, "Sparse");

    const auto values = processor.currentValues();
    struct Case
    {
        int index;
        float expected;
    };
    const Case cases[] = {
        { spread, 0.25f },
        { root, getParamSpec (root).defaultValue },
        { fine, getParamSpec (fine).defaultValue },
        { glide, getParamSpec (glide).defaultValue },
        { a_level, 0.4f },
        { b_level, 0.3f },
        { c_level, getParamSpec (c_level).defaultValue },
        { out_level, getParamSpec (out_level).max },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (values[(size_t) c.index], c.expected, 1e-5f) << getParamSpec (c.index).id;

    // Everything else is back at its default, except HUSH, which whole sounds never touch.
    for (int i = 0; i < numParams; ++i)
    {
        const auto& spec = getParamSpec (i);
        if (i == spread || i == a_level || i == b_level || i == out_level)
            continue;
        // The tolerance in the other branch grows with the parameter's range, since a float loses
        // more in absolute terms on a wide range than on a narrow one.
        if (i == hush)
            EXPECT_EQ (values[(size_t) i], hushBefore);
        else
            EXPECT_NEAR (values[(size_t) i], spec.defaultValue, 1e-5f * (spec.max - spec.min)) << spec.id;
    }
}

TEST_F (UserPreset, FilesThatAreNoPresetChangeNothing)
{
    processor.params[spread]->setValueNotifyingHost (0.8f);
    processor.setStepLock (0, 1, 2, 0.5f);
    processor.presetName = "KEEP";
    processor.factory = 3;
    const auto before = stateText (processor);
    // With the history emptied, canUndo stays false only if a refused file opens no undo step at
    // all.
    processor.undoManager.clearUndoHistory();

    struct Case
    {
        const char* name;
        const char* text; // nullptr: no such file
    };
    // Several of these carry a readable spread of 0, while the processor was moved to 0.8, so a
    // file accepted by mistake would show in the state.
    const Case cases[] = {
        { "missing", nullptr },
        { "empty", "" },
        { "another root", "<VORN_OTHER><PARAM id=\"spread\" value=\"0\"/></VORN_OTHER>" },
        { "the root in lower case", "<vorn_sarvel><PARAM id=\"spread\" value=\"0\"/></vorn_sarvel>" },
        { "broken", "<?xml version=\"1.0\"?>\r\n<VORN_SARVEL><PARAM id=\"spread\" value=\"0\"" },
        { "no XML", "spread=0" },
        { "a MIDI map", "<MIDI_MAP version=\"2\"/>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto file = folder().getChildFile (juce::String (c.name) + ".vornsarvel");
        if (c.text != nullptr)
            writePreset (file, c.text);
        EXPECT_FALSE (processor.loadUserPreset (file));
        EXPECT_EQ (stateText (processor), before);
        EXPECT_FALSE (processor.undoManager.canUndo());
        EXPECT_EQ (processor.presetName, "KEEP");
    }
}

TEST_F (UserPreset, LocksComeThroughInPlaceOfTheCurrentOnes)
{
    // These two locks are absent from the file: one has a ratio and the other a level, so both
    // kinds are seen to be cleared.
    processor.setStepLock (0, 0, 5, 1.0f);
    processor.setStepLock (3, 7, 0, 0.5f);
    const auto file = writePreset (folder().getChildFile ("Locks.vornsarvel"),
                                   "<VORN_SARVEL><LOCKS b2r=\"-3\" b2v=\"0.75\" f31r=\"12\" c1v=\"nan\" d1v=\"-inf\" "
                                   "e4r=\"30\"/></VORN_SARVEL>");
    ASSERT_TRUE (processor.loadUserPreset (file));
    EXPECT_EQ (processor.getStepRatio (0, 0), 0);
    EXPECT_EQ (processor.getStepLevel (3, 7), 1.0f);
    EXPECT_EQ (processor.getStepRatio (1, 2), -3);
    EXPECT_EQ (processor.getStepLevel (1, 2), 0.75f);
    EXPECT_EQ (processor.getStepRatio (5, 31), 12);
    EXPECT_EQ (processor.getStepRatio (4, 4), 30); // stored as the file has it
    EXPECT_EQ (processor.getStepLevel (2, 1), 1.0f);
    EXPECT_EQ (processor.getStepLevel (3, 1), 1.0f);
    const auto locks = processor.apvts.state.getChildWithName ("LOCKS");
    // Reading the level gives 1 whether the bad value was dropped or merely hidden by the getter,
    // so the tree itself is checked too.
    EXPECT_FALSE (locks.hasProperty ("c1v"));
    EXPECT_FALSE (locks.hasProperty ("d1v"));

    // A file without locks leaves none; the first one on a fresh processor makes the child.
    writePreset (file, "<VORN_SARVEL/>");
    ASSERT_TRUE (processor.loadUserPreset (file));
    EXPECT_EQ (processor.apvts.state.getChildWithName ("LOCKS").getNumProperties(), 0);

    VornSarvelProcessor fresh;
    writePreset (file, "<VORN_SARVEL><LOCKS a0r=\"2\"/></VORN_SARVEL>");
    ASSERT_TRUE (fresh.loadUserPreset (file));
    EXPECT_EQ (fresh.getStepRatio (0, 0), 2);
    ASSERT_TRUE (fresh.undoManager.undo());
    // The load had to create the LOCKS child first, and undoing still has to take the lock away
    // again.
    EXPECT_EQ (fresh.getStepRatio (0, 0), 0);
}
