/*
 * Checks the preset menu from both ends: the rows buildPresetMenu puts into the popup, and what
 * presetMenuResult and savePresetTo then do to the processor's name, factory index, program and
 * undo history. The tests flatten the popup into plain rows and hand result ids straight to the
 * editor, so no menu has to be opened. The ids tie the two ends together: a factory preset is its
 * index plus one, a user file is 1000 plus its position in the file list. The list given with a
 * result must therefore be the one the menu was built from.
 */
#include "ui/editor/VornSarvelEditor.h"

#include "MenuRows.h"
#include "TempHome.h"
#include "catalogue/FactoryPresets.h"
#include "processor/HistoryNames.h"

#include <gtest/gtest.h>

using namespace vorn::sarvel;

namespace
{

// The order of the members matters: JUCE is started and the home folder set up before the
// processor exists, and the editor, built on the processor, comes last and so is destroyed first.
class PresetMenu : public ::testing::Test
{
protected:
    // Nothing here creates the folder, so a test that needs files has to make it or save into it
    // first.
    juce::File folder() const { return home.folder.getChildFile ("Music/Pellwick/VORN SARVEL/Presets"); }

    // The items of every submenu of the factory part, with the submenu's name.
    struct Pick
    {
        // Empty for an item at the top level of the menu, which the first test reads as INIT.
        juce::String category;
        MenuRow row;
    };
    std::vector<Pick> factoryItems (const juce::PopupMenu& menu)
    {
        std::vector<Pick> picks;
        for (const auto& r : rowsOf (menu))
        {
            // Keeps ids 1 to 999. From 1000 on an id means a user file, and 0 is what a popup
            // returns when it is dismissed.
            if (r.kind == MenuRow::item && r.id > 0 && r.id < 1000)
                picks.push_back ({ {}, r });
            if (r.kind == MenuRow::submenu && r.text != "MY PRESETS")
                for (const auto& s : rowsOf (*r.sub))
                    picks.push_back ({ r.text, s });
        }
        return picks;
    }

    // JUCE lists one description for each transaction that undo() can still take back, so the size
    // is the number of steps.
    int undoSteps() { return processor.undoManager.getUndoDescriptions().size(); }

    juce::ScopedJuceInitialiser_GUI gui;
    TempHome home;
    VornSarvelProcessor processor;
    VornSarvelEditor editor{ processor };
};

} // namespace

TEST_F (PresetMenu, InitThenTheCategoriesThenMyPresets)
{
    const auto rows = rowsOf (editor.buildPresetMenu ({}));
    const char* const categories[] = { "SINE",  "INTERFERENCE", "CLICK", "GLITCH", "DIRT",     "BOWL",
                                       "BELLS", "METAL",        "HUM",   "NOISE",  "PARTICLE", "FLOOR",
                                       "FIELD", "KEYS",         "BODY",  "SLEEP",  "BRIGHT" };
    // INIT, 17 categories, the separator and MY PRESETS make 20. It is an ASSERT because the
    // checks below index up to row 19.
    ASSERT_EQ (rows.size(), 20u);
    EXPECT_EQ (rows[0], (MenuRow{ MenuRow::item, 1, "INIT", true, false }));
    for (size_t c = 0; c < 17; ++c)
        EXPECT_EQ (rows[c + 1], (MenuRow{ MenuRow::submenu, 0, categories[c], true, false }));
    EXPECT_EQ (rows[18].kind, MenuRow::separator);
    // No preset folder at all: nothing to list.
    EXPECT_EQ (rows[19], (MenuRow{ MenuRow::submenu, 0, "MY PRESETS", false, false }));

    // Every factory preset once, under its own category, at its index + 1.
    const auto& presets = getFactoryPresets();
    const auto picks = factoryItems (editor.buildPresetMenu ({}));
    ASSERT_EQ (picks.size(), presets.size());
    for (const auto& p : picks)
    {
        SCOPED_TRACE (p.row.text);
        // Ids start at 1, so id 93 is presets[92].
        const auto& preset = presets[(size_t) p.row.id - 1];
        EXPECT_EQ (p.row.text, preset.name);
        EXPECT_EQ (p.category.isEmpty() ? juce::String ("INIT") : p.category, preset.category);
        EXPECT_TRUE (p.row.enabled);
    }
}

TEST_F (PresetMenu, TicksFollowTheNameExactlyAndNeverInit)
{
    const auto& presets = getFactoryPresets();
    struct Case
    {
        juce::String name;
        int ticked; // id, 0 for none
    };
    // An expected id is the index plus one. 0 matches no item, so such a case wants every row
    // unticked; a change of case or one trailing blank is enough for that.
    const Case cases[] = {
        { "INIT", 0 },
        { presets[5].name, 6 },
        { presets[92].name, 93 },
        { presets[5].name.toLowerCase(), 0 },
        { presets[5].name + " ", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Only the name is set and nothing is loaded, which shows that the tick depends on the
        // name alone.
        processor.presetName = c.name;
        for (const auto& p : factoryItems (editor.buildPresetMenu ({})))
            EXPECT_EQ (p.row.ticked, p.row.id == c.ticked) << p.row.text;
    }

    // Just after loading INIT, still no tick.
    editor.presetMenuResult (1, {});
    EXPECT_EQ (processor.presetName, "INIT");
    for (const auto& p : factoryItems (editor.buildPresetMenu ({})))
        EXPECT_FALSE (p.row.ticked) << p.row.text;
}

TEST_F (PresetMenu, MyPresetsListsTheFolderInNaturalOrder)
{
    ASSERT_TRUE (folder().createDirectory().wasOk());
    // Plain text order would put Pad 10 before Pad 2. The xml file must be left out by its
    // extension.
    for (const auto* name : { "Pad 10.vornsarvel", "Pad 2.vornsarvel", "Dusk.vornsarvel", "notes.xml" })
        ASSERT_TRUE (folder().getChildFile (name).replaceWithText ("<VORN_SARVEL/>"));
    // create() also makes the missing parent folder. The file has the right extension but lies one
    // level down, so it shows that subfolders are not searched.
    ASSERT_TRUE (folder().getChildFile ("deeper/Hidden.vornsarvel").create().wasOk());

    const auto files = VornSarvelProcessor::getUserPresetFiles();
    const auto built = editor.buildPresetMenu (files);
    const auto rows = rowsOf (built);
    ASSERT_EQ (rows.back().text, "MY PRESETS");
    EXPECT_TRUE (rows.back().enabled);
    // The id is 1000 plus the position after sorting, and the text is the file name without its
    // extension.
    const std::vector<MenuRow> expected{ { MenuRow::item, 1000, "Dusk", true, false },
                                         { MenuRow::item, 1001, "Pad 2", true, false },
                                         { MenuRow::item, 1002, "Pad 10", true, false } };
    EXPECT_EQ (rowsOf (*rows.back().sub), expected);

    // A user preset named like a factory one ticks the factory item; its own item stays unticked.
    const auto& presets = getFactoryPresets();
    // Saving also makes this the current preset name, so the factory item at index 20, id 21, gets
    // the tick.
    editor.savePresetTo (folder().getChildFile (presets[20].name));
    const auto again = VornSarvelProcessor::getUserPresetFiles();
    const auto menu = editor.buildPresetMenu (again);
    for (const auto& p : factoryItems (menu))
        EXPECT_EQ (p.row.ticked, p.row.id == 21) << p.row.text;
    for (const auto& r : rowsOf (*rowsOf (menu).back().sub))
        EXPECT_FALSE (r.ticked) << r.text;
}

TEST_F (PresetMenu, ResultsLoadFactoryPresetsAndFiles)
{
    const auto& presets = getFactoryPresets();

    // A dismissal, and a file position past the list's end, do nothing at all.
    processor.presetName = "MINE";
    // With an empty list even 1000 is past the end, as it asks for position 0 of no files.
    for (int result : { 0, -1, 1000, 1500 })
    {
        SCOPED_TRACE (result);
        editor.presetMenuResult (result, {});
        EXPECT_EQ (undoSteps(), 0);
        EXPECT_EQ (processor.presetName, "MINE");
    }

    editor.presetMenuResult (93, {});
    EXPECT_EQ (processor.presetName, presets[92].name);
    EXPECT_EQ (processor.factory, 92);
    EXPECT_EQ (processor.program, 92);
    EXPECT_EQ (undoSteps(), 1);

    editor.presetMenuResult (1, {});
    EXPECT_EQ (processor.presetName, "INIT");
    EXPECT_EQ (processor.factory, 0);

    // Saved as Dusk, then picked from MY PRESETS: one step named after the file, undone as one.
    processor.params[spread]->setValueNotifyingHost (0.9f);
    // 0.9 is the normalised value; the raw one is in the parameter's own range, so it is read back
    // here for the comparison after loading.
    const float saved = processor.raw[spread]->load();
    editor.savePresetTo (folder().getChildFile ("Dusk"));
    // Moves away from the saved sound and gives undo a distinct state to return to: the name OTHER
    // with factory index 92.
    editor.presetMenuResult (93, {});
    processor.presetName = "OTHER";
    const int before = undoSteps();

    const auto files = VornSarvelProcessor::getUserPresetFiles();
    ASSERT_EQ (files.size(), 1);
    editor.presetMenuResult (1000, files);
    EXPECT_EQ (undoSteps(), before + 1);
    EXPECT_EQ (ui::HistoryPanel::labelOf (processor.undoManager.getUndoDescription()), "PRESET  Dusk");
    EXPECT_EQ (processor.presetName, "Dusk");
    // -1 means that the sound comes from no factory preset, while the program number stays at the
    // last factory one, 92.
    EXPECT_EQ (processor.factory, -1);
    EXPECT_EQ (processor.program, 92);
    EXPECT_FLOAT_EQ (processor.raw[spread]->load(), saved);

    // One undo has to bring back the name and the factory index together, not the parameters
    // alone.
    processor.undoManager.undo();
    EXPECT_EQ (processor.presetName, "OTHER");
    EXPECT_EQ (processor.factory, 92);
}

TEST_F (PresetMenu, SavingWritesTheChosenFileOrSaysItCouldNot)
{
    processor.presetName = "MINE";

    // A cancelled dialog.
    editor.savePresetTo ({});
    // An empty file must stop the save before the folder is made.
    EXPECT_FALSE (folder().exists());
    EXPECT_EQ (processor.presetName, "MINE");
    EXPECT_TRUE (editor.statusText.isEmpty());

    // The folder does not exist yet at this point, so saving has to create it, and it adds the
    // extension to the bare name.
    editor.savePresetTo (folder().getChildFile ("Dusk"));
    EXPECT_TRUE (folder().getChildFile ("Dusk.vornsarvel").existsAsFile());
    EXPECT_EQ (processor.presetName, "Dusk");
    EXPECT_TRUE (editor.statusText.isEmpty());

    // A file where the folder should be: nothing is written, the name stays and the user is told.
    const auto blocked = home.folder.getChildFile ("Blocked");
    ASSERT_TRUE (blocked.replaceWithText ("not a folder"));
    // The typed xml extension is replaced by the preset one, as the status text shows. The save
    // fails because its parent is a file, so no folder can be made there.
    editor.savePresetTo (blocked.getChildFile ("Night Glass.xml"));
    EXPECT_EQ (processor.presetName, "Dusk");
    EXPECT_EQ (editor.statusText, "SAVE  |  NOT WRITTEN  |  NIGHT GLASS.VORNSARVEL");
    EXPECT_EQ (blocked.loadFileAsString(), "not a folder");
}
