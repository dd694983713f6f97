/*
 * Tests PresetManager, the catalogue that numbers factory presets registered from embedded data
 * and user presets scanned from the Presets folder. It builds their menus, steps between them,
 * loads them with undo, and writes and restores the preset reference kept in state documents. Ids
 * start at 10: user files present at construction come first, factory presets follow in
 * registration order, and files found by later scans continue from nextId. CatalogueTest defers
 * construction to build(), so a test can place files first. Each build makes a new FakeProcessor,
 * whose manager scans at once, and can register a five-preset factory tree.
 */
#include "PresetTestSupport.h"

#include "FactoryTable.h"

#include <gtest/gtest.h>

using namespace presets_test;

namespace
{
using FactoryPreset = PresetManager::FactoryPreset;
using FactoryPresetCategory = PresetManager::FactoryPresetCategory;

// The preset's data is a preset file with the given gain, so a load can be recognised by the gain
// it sets.
FactoryPreset* addFactory (PresetManager& manager, const String& title, float gain, bool isDefault = false)
{
    const auto bytes = presetFileBytes (gain);
    return manager._addFactoryPreset (title, static_cast<const char*> (bytes.getData()), (int) bytes.getSize(), isDefault);
}

/** A small factory tree registered as the processor registers the real one: each category's
    presets just before it, each category after its sub-categories, the root last. */
void addSmallFactoryTree (PresetManager& manager)
{
    // With no user files these take ids 10, 11 and 12, then Default 13 and Low 14; three user
    // files shift every id up by three.
    auto* flight = addFactory (manager, "Flight of dragons", 0.11f);
    auto* fountain = addFactory (manager, "Fountain of youth", 0.12f);
    auto* flying = addFactory (manager, "Flying partner", 0.13f);
    auto* clean = manager._addFactoryCategory ("Guitar//Clean", Array<FactoryPreset*> { flight, fountain, flying });
    auto* guitar = manager._addFactoryCategory ("Guitar", Array<FactoryPresetCategory*> { clean });
    auto* byDefault = addFactory (manager, "Default", 0.5f, true);
    auto* low = addFactory (manager, "Low", 0.2f);
    // The last argument marks this category as the root, which later becomes rootFactoryCategory.
    manager._addFactoryCategory ("Root", { byDefault, low }, { guitar }, true);
}

/** The product's factory table, registered in its order as the processor registers it. */
void addFactoryTable (PresetManager& manager)
{
    // Rows come in registration order, so every sub-category path a row lists was stored by an
    // earlier row; at() throws if it was not.
    std::map<String, FactoryPresetCategory*> categories;
    // Each preset gets a gain 0.001 above the previous one, so all the presets carry different
    // data.
    float gain = 0.0f;

    for (const auto& row : FactoryTable::categories())
    {
        Array<FactoryPreset*> presets;
        Array<FactoryPresetCategory*> subCategories;

        for (const auto& title : row.presetTitles)
            presets.add (addFactory (manager, title, gain += 0.001f, title == FactoryTable::defaultPresetTitle));

        for (const auto& path : row.subCategoryPaths)
            subCategories.add (categories.at (path));

        // The root is picked by path here and the default by title above, both taken from the
        // table.
        categories[row.path] = manager._addFactoryCategory (row.path, presets, subCategories, row.path == FactoryTable::rootCategoryPath);
    }
}

int idOf (const PresetManager& manager, const String& title)
{
    int id = -1;

    // Ids are visited in ascending order, so with duplicate titles the last match, which is the
    // highest id, is returned; -1 means no title matched.
    for (const auto& [presetId, preset] : manager.factoryPresets)
        if (preset.title == title)
            id = presetId;

    return id;
}

/** A data folder in a temporary folder, with a catalogue built over it on demand, so that tests
    can place files before the catalogue's first scan. */
struct CatalogueTest : public ::testing::Test
{
    CatalogueTest() { presets.createDirectory(); }
    ~CatalogueTest() override
    {
        // Null when the test never called build.
        if (processor != nullptr)
            processor->display = nullptr;
    }

    PresetManager& build (bool withFactoryTree = true)
    {
        // A second build replaces the processor and with it the whole catalogue, so each round of
        // a loop starts afresh.
        processor = std::make_unique<FakeProcessor> (presets);
        processor->display = &display;

        if (withFactoryTree)
            addSmallFactoryTree (processor->manager);

        return processor->manager;
    }

    File userFile (const String& relativePath, float gain = 0.9f) const
    {
        const auto file = presets.getChildFile (relativePath);
        writePresetFile (file, gain);
        return file;
    }

    TempFolder temp;
    File presets = temp / "Presets";
    RecordingDisplay display;
    std::unique_ptr<FakeProcessor> processor;
};
} // namespace

TEST_F (CatalogueTest, UserFilesFoundAtConstructionTakeTheIdsBeforeTheFactoryPresets)
{
    for (auto* name : { "one.hm10", "two.hm10", "three.hm10" })
        userFile (name);

    // Three user files take ids 10 to 12 and the five factory presets take 13 to 17. Flight of
    // dragons, registered first, is therefore 13, Default, registered fourth, is 16, and nextId is
    // 18.
    auto& catalogue = build();

    // The identifier is lowercased and keeps its dot; the pack extension appends "_pack".
    EXPECT_EQ (catalogue.extension, ".hm10");
    EXPECT_EQ (catalogue.packExtension, ".hm10_pack");
    EXPECT_EQ (catalogue.userPresets.size(), 3u);
    EXPECT_EQ (catalogue.userPresets.begin()->first, 10);
    EXPECT_EQ (idOf (catalogue, "Flight of dragons"), 13);
    EXPECT_EQ (catalogue.defaultPreset->id, 16);
    EXPECT_EQ (catalogue.rootFactoryCategory->name, "Root");
    EXPECT_EQ (catalogue.nextId, 18);

    // Files found later continue the count.
    const auto later = userFile ("four.hm10");
    // The rescan gives the new file the next free id, 18.
    ASSERT_TRUE (catalogue.scanUserPresets());
    EXPECT_EQ (catalogue.getPreset (later)->id, 18);
}

TEST (PresetManager, AnIdentifierWithALeadingDotKeepsIt)
{
    FakeProcessor owner;
    // An empty folder and an owner are enough to check the extensions; ".Abc" is lowercased and
    // its dot is not doubled.
    PresetManager manager ({}, ".Abc", owner);
    EXPECT_EQ (manager.extension, ".abc");
    EXPECT_EQ (manager.packExtension, ".abc_pack");
}

TEST (Preset, TitleComesFromTheFileName)
{
    // A title drops only the last extension, turns underscores into spaces and uppercases the
    // first character. So "_leading" keeps a leading space, "3am" has no case to change,
    // "two.dots" keeps its inner dot, and "Presets" has no extension to drop.
    const std::pair<const char*, const char*> cases[] = {
        { "/p/my_first_preset.hm10", "My first preset" },
        { "/p/Presets", "Presets" },
        { "/p/already Upper_case.hm10", "Already Upper case" },
        { "/p/_leading.hm10", " leading" },
        { "/p/3am_lab.hm10", "3am lab" },
        { "/p/two.dots.hm10", "Two.dots" },
    };

    for (const auto& [path, title] : cases)
        EXPECT_EQ (PresetManager::Preset::titleFromFilename (File (path)), title) << path;
}

TEST_F (CatalogueTest, ScanningCataloguesThreeFolderLevelsBelowPresets)
{
    const auto level0 = userFile ("zero.hm10");
    // Bass/Deep/Deeper is the third folder level below Presets and the deepest one scanned;
    // Deepest is a fourth level and is skipped.
    const auto level3 = userFile ("Bass/Deep/Deeper/three.hm10");
    const auto level4 = userFile ("Bass/Deep/Deeper/Deepest/four.hm10");
    presets.getChildFile ("notes.txt").replaceWithText ("not a preset");
    // An empty folder still becomes a category.
    presets.getChildFile ("Empty").createDirectory();

    auto& catalogue = build (false);

    EXPECT_NE (catalogue.getPreset (level0), nullptr);
    EXPECT_NE (catalogue.getPreset (level3), nullptr);
    EXPECT_EQ (catalogue.getPreset (level4), nullptr);
    EXPECT_EQ (catalogue.getPreset (presets.getChildFile ("notes.txt")), nullptr);
    // Only the two .hm10 files within three levels are catalogued; notes.txt is ignored.
    EXPECT_EQ (catalogue.userPresets.size(), 2u);

    ASSERT_NE (catalogue.userRoot, nullptr);
    EXPECT_EQ (catalogue.userRoot->name, "Presets");
    auto* deeper = catalogue.getCategory (presets.getChildFile ("Bass/Deep/Deeper"));
    ASSERT_NE (deeper, nullptr);
    EXPECT_TRUE (deeper->subCategories.isEmpty()) << "the deepest level lists only its files";
    EXPECT_EQ (deeper->presets.size(), 1);
    EXPECT_EQ (catalogue.getCategory (presets.getChildFile ("Bass/Deep/Deeper/Deepest")), nullptr);

    PopupMenu menu;
    StringArray used;
    catalogue.userRoot->addToMenu (menu, used);
    // flattenMenu gives "path/" for each sub-menu and "path/Title=id" for each item; sorting
    // removes the file-system order.
    auto lines = flattenMenu (menu);
    lines.sort (false);
    EXPECT_EQ (lines.joinIntoString ("|"),
               "Bass/|Bass/Deep/|Bass/Deep/Deeper/|Bass/Deep/Deeper/Three=" + String (catalogue.getPreset (level3)->id)
                   + "|Empty/|Zero=" + String (catalogue.getPreset (level0)->id));
}

TEST_F (CatalogueTest, ScanningTwiceAddsNothingAndRemovedFilesKeepTheirRecords)
{
    const auto kept = userFile ("kept.hm10");
    const auto removed = userFile ("Sub/removed.hm10");
    auto& catalogue = build (false);
    const auto removedId = catalogue.getPreset (removed)->id;

    // The record stays in userPresets, but getPreset and the category's list both skip a file that
    // no longer exists.
    removed.deleteFile();
    ASSERT_TRUE (catalogue.scanUserPresets());

    EXPECT_EQ (catalogue.userPresets.size(), 2u);
    EXPECT_EQ (catalogue.getPreset (removed), nullptr);
    EXPECT_EQ (catalogue.getCategory (presets.getChildFile ("Sub"))->presets.size(), 0);

    // A file that comes back is the same preset again, not a second one with a new id.
    writePresetFile (removed, 0.1f);
    // The returning file keeps its old id instead of taking nextId.
    ASSERT_TRUE (catalogue.scanUserPresets());
    EXPECT_EQ (catalogue.userPresets.size(), 2u);
    EXPECT_EQ (catalogue.getPreset (removed)->id, removedId);
    EXPECT_NE (catalogue.getPreset (kept), nullptr);
}

TEST_F (CatalogueTest, SteppingFollowsIdOrderSkipsVanishedFilesAndWrapsBothWays)
{
    userFile ("a.hm10");
    userFile ("b.hm10");
    userFile ("c.hm10");
    auto& catalogue = build(); // users 10..12, factory 13..17
    ASSERT_EQ (catalogue.nextId, 18);
    // Whichever file holds id 11 is deleted, so stepping between 10 and 12 jumps over it in both
    // directions.
    catalogue.userPresets.at (11).file.deleteFile();

    struct Case
    {
        int current, step, expected;
    };

    // A step moves by that many ids, so 13 plus 2 is 15; a zero step selects nothing and gives -1.
    const Case cases[] = {
        { 17, 1, 10 },  // forward from the highest id wraps to the first
        { 10, -1, 17 }, // backward from the first wraps to the highest
        { 10, 1, 12 },  // a vanished file is skipped
        { 12, -1, 10 },
        { 4, 1, 10 },   // from "New"
        { -1, 1, 10 },  // from nothing
        { -1, -1, 17 },
        { 13, 2, 15 },
        { 13, 0, -1 },
    };

    for (const auto& c : cases)
    {
        catalogue.currentId = c.current;
        EXPECT_EQ (catalogue.selectionIdAfterInc (c.step), c.expected) << c.current << " by " << c.step;
    }
}

TEST_F (CatalogueTest, SteppingWithNothingToSelectEnds)
{
    const auto only = userFile ("only.hm10");
    auto& catalogue = build (false);
    // The only preset is gone and there is no factory tree, so every starting point and direction
    // gives -1.
    only.deleteFile();

    for (const auto current : { -1, 4, 10 })
    {
        catalogue.currentId = current;
        EXPECT_EQ (catalogue.selectionIdAfterInc (1), -1);
        EXPECT_EQ (catalogue.selectionIdAfterInc (-1), -1);
    }
}

TEST_F (CatalogueTest, MenuListsFactoryThenUserPresetsWithUniqueLabels)
{
    // Factory and user presets share one used list, so a user label that clashes with a factory
    // title gets a number.
    userFile ("flight_of_dragons.hm10");
    userFile ("Sub/FLIGHT_OF_DRAGONS.hm10");
    userFile ("Sub/Flight of dragons (2).hm10");
    const auto gone = userFile ("gone.hm10");
    auto& catalogue = build();
    gone.deleteFile();

    PopupMenu menu;
    StringArray used;
    // Factory presets are added first, so they keep their plain titles.
    catalogue.rootFactoryCategory->addToMenu (menu, used);
    catalogue.userRoot->addToMenu (menu, used);

    const auto id = [&] (const char* relativePath) { return String (catalogue.getPreset (presets.getChildFile (relativePath))->id); };
    const auto lines = flattenMenu (menu);

    StringArray expected {
        "Default=" + String (idOf (catalogue, "Default")),
        "Low=" + String (idOf (catalogue, "Low")),
        "Guitar/",
        "Guitar/Clean/",
        "Guitar/Clean/Flight of dragons=" + String (idOf (catalogue, "Flight of dragons")),
        "Guitar/Clean/Fountain of youth=" + String (idOf (catalogue, "Fountain of youth")),
        "Guitar/Clean/Flying partner=" + String (idOf (catalogue, "Flying partner")),
        "Flight of dragons (2)=" + id ("flight_of_dragons.hm10"),
        "Sub/",
    };

    // Seven factory lines come first, then the root user file, "Sub/" and Sub's two files;
    // gone.hm10 vanished after build and is left out.
    ASSERT_EQ (lines.size(), 11) << lines.joinIntoString ("\n");
    EXPECT_EQ (StringArray (lines.begin(), 9), expected);

    // The sub-folder lists in file-system order; the labels come out the same either way.
    StringArray subEntries { lines[9], lines[10] };
    // The root file already took "Flight of dragons (2)". Whichever Sub file comes first, the one
    // titled "Flight of dragons (2)" becomes "(2) (2)". FLIGHT_OF_DRAGONS finds both its plain
    // label and its "(2)" label taken, ignoring case, and becomes "(3)".
    subEntries.sort (false);
    EXPECT_EQ (subEntries, (StringArray { "Sub/FLIGHT OF DRAGONS (3)=" + id ("Sub/FLIGHT_OF_DRAGONS.hm10"),
                                          "Sub/Flight of dragons (2) (2)=" + id ("Sub/Flight of dragons (2).hm10") }));
}

TEST_F (CatalogueTest, FilesWhoseNamesDifferOnlyInCaseAreTwoPresetsWhereTheFileSystemSaysSo)
{
    // Skipped where the file system would keep only one file for both names.
    if (! File::areFileNamesCaseSensitive())
        GTEST_SKIP() << "one file on this platform";

    const auto lower = userFile ("warm.hm10", 0.1f);
    const auto upper = userFile ("Warm.hm10", 0.2f);
    auto& catalogue = build (false);

    ASSERT_NE (catalogue.getPreset (lower), nullptr);
    ASSERT_NE (catalogue.getPreset (upper), nullptr);
    EXPECT_NE (catalogue.getPreset (lower), catalogue.getPreset (upper));
    EXPECT_EQ (catalogue.getPreset (upper)->file, upper);
    // Both files sit at the top of Presets and remain separate presets.
    EXPECT_EQ (catalogue.userRoot->presets.size(), 2);
}

TEST_F (CatalogueTest, TheDefaultPresetIsAppliedAtStartUpUnlessAStateWasLoaded)
{
    // Each round builds a new catalogue, so the edit and the cleared history belong to that round
    // only.
    for (const auto stateLoaded : { false, true })
    {
        auto& catalogue = build();
        processor->edit ("Gain", 0.3f);
        display.modifiedCalls.clear();

        catalogue.applyDefaultPresetAtStartup (stateLoaded);

        EXPECT_FALSE (processor->undoManager.canUndo()) << "the history is cleared in every case";

        if (stateLoaded)
        {
            EXPECT_FLOAT_EQ (processor->gain(), 0.3f);
            // A loaded state keeps its own gain and leaves the selection at -1, meaning nothing is
            // selected.
            EXPECT_EQ (catalogue.currentId, -1);
        }
        else
        {
            EXPECT_FLOAT_EQ (processor->gain(), 0.5f);
            EXPECT_EQ (catalogue.currentId, catalogue.defaultPreset->id);
            EXPECT_EQ (catalogue.currentUserPreset, nullptr);
            EXPECT_FALSE (processor->presetModified);
            EXPECT_EQ (display.modifiedCalls, std::vector<bool> { false });
        }
    }
}

TEST_F (CatalogueTest, UndoingALoadRestoresTheStateAndSelectionBeforeItAndRedoReappliesIt)
{
    auto& catalogue = build();
    // Starts from Default, selected and unmodified, so the undo below has a selection to return
    // to.
    catalogue.applyDefaultPresetAtStartup (false);
    processor->edit ("Gain", 0.3f);
    processor->edit ("Gain", 0.35f);
    ASSERT_TRUE (processor->presetModified);

    // The load is one undoable transaction and clears the modified flag.
    ASSERT_TRUE (catalogue.loadPreset (idOf (catalogue, "Low")));
    EXPECT_FLOAT_EQ (processor->gain(), 0.2f);
    EXPECT_EQ (catalogue.currentId, idOf (catalogue, "Low"));
    EXPECT_FALSE (processor->presetModified);

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_FLOAT_EQ (processor->gain(), 0.35f);
    // The flag and selection come from the state saved before the load, which still referred to
    // Default even though it had been edited.
    EXPECT_EQ (catalogue.currentId, catalogue.defaultPreset->id) << "restored from the snapshot's reference";
    EXPECT_TRUE (processor->presetModified);
    EXPECT_EQ (display.newSelections, 1);
    // The load transaction takes the place of the earlier history, so once it is undone nothing
    // further can be undone.
    EXPECT_FALSE (processor->undoManager.canUndo()) << "edits before the load can no longer be undone";
    ASSERT_TRUE (processor->undoManager.canRedo());

    ASSERT_TRUE (processor->undoManager.redo());
    EXPECT_FLOAT_EQ (processor->gain(), 0.2f);
    EXPECT_TRUE (processor->undoManager.canUndo());
    EXPECT_FALSE (processor->undoManager.canRedo());

    // An edit after the load is undone on its own, then the load.
    processor->edit ("Gain", 0.6f);
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_FLOAT_EQ (processor->gain(), 0.2f);
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_FLOAT_EQ (processor->gain(), 0.35f);
}

TEST_F (CatalogueTest, UndoWithoutADisplayOnlyReappliesTheOldState)
{
    auto& catalogue = build();
    // Without a display, the undo must still work.
    processor->display = nullptr;
    processor->edit ("Gain", 0.3f);

    ASSERT_TRUE (catalogue.loadDefaultPreset());
    EXPECT_EQ (catalogue.currentId, catalogue.defaultPreset->id);
    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_FLOAT_EQ (processor->gain(), 0.3f);
    // The display was detached, so it records no new selection.
    EXPECT_EQ (display.newSelections, 0);
}

TEST_F (CatalogueTest, APresetThatCannotBeLoadedChangesNothingAndSaysWhy)
{
    const auto vanished = userFile ("vanished.hm10");
    const auto garbage = presets.getChildFile ("garbage.hm10");
    garbage.replaceWithText ("not a preset");
    auto& catalogue = build (false);
    const char junk[] = "junk";
    // Factory data that is not a preset file; no default is registered, so loadDefaultPreset fails
    // at the end.
    auto* broken = catalogue._addFactoryPreset ("Broken", junk, 4, false);
    const auto vanishedId = catalogue.getPreset (vanished)->id;
    const auto garbageId = catalogue.getPreset (garbage)->id;
    vanished.deleteFile();

    // Four ways to fail: a vanished file, a text file, junk factory data, and an id that no preset
    // holds.
    for (const auto id : { vanishedId, garbageId, broken->id, 999 })
    {
        // A gain of id / 1000, for example 0.999 for id 999, differs each round and must survive
        // the failed load.
        processor->edit ("Gain", (float) id / 1000.0f);
        // Arbitrary selection values that a failed load must leave unchanged.
        catalogue.currentId = 12;
        catalogue.currentUserPreset = catalogue.getPreset (garbage);
        const auto transactions = undoableTransactions (processor->undoManager);
        String reason;

        // The reason out-parameter is filled even though nothing else changes.
        EXPECT_FALSE (catalogue.loadPreset (id, &reason)) << id;

        EXPECT_TRUE (reason.isNotEmpty()) << id;
        EXPECT_EQ (catalogue.currentId, 12) << id;
        EXPECT_EQ (catalogue.currentUserPreset, catalogue.getPreset (garbage)) << id;
        EXPECT_TRUE (processor->presetModified) << id;
        EXPECT_FLOAT_EQ (processor->gain(), (float) id / 1000.0f);
        EXPECT_EQ (undoableTransactions (processor->undoManager), transactions) << "no load transaction";
    }

    EXPECT_FALSE (catalogue.loadDefaultPreset()) << "no default preset";
}

TEST_F (CatalogueTest, LoadingAUserPresetMakesItTheCurrentUserPreset)
{
    const auto file = userFile ("mine.hm10", 0.77f);
    auto& catalogue = build();
    auto* preset = catalogue.getPreset (file);

    ASSERT_TRUE (catalogue.loadPreset (preset->id));
    EXPECT_FLOAT_EQ (processor->gain(), 0.77f);
    EXPECT_EQ (catalogue.currentUserPreset, preset);
    // A user preset's reference is its full path.
    EXPECT_EQ (catalogue.presetReference(), file.getFullPathName());
}

TEST_F (CatalogueTest, TheReferenceNamesFactoryPresetsByTitleAndUserPresetsByExistingFile)
{
    const auto kept = userFile ("kept.hm10");
    const auto gone = userFile ("gone.hm10");
    auto& catalogue = build();
    const auto goneId = catalogue.getPreset (gone)->id;
    gone.deleteFile();

    // A factory preset is referenced as "FactoryPreset:" plus its title, and a user preset by its
    // full path only while the file exists; New, no selection and unknown ids all give an empty
    // reference.
    const std::pair<int, String> cases[] = {
        { idOf (catalogue, "Fountain of youth"), "FactoryPreset:Fountain of youth" },
        { catalogue.getPreset (kept)->id, kept.getFullPathName() },
        { goneId, {} },
        { PresetManager::newId, {} },
        { -1, {} },
        { 999, {} },
    };

    for (const auto& [id, expected] : cases)
    {
        catalogue.currentId = id;
        EXPECT_EQ (catalogue.presetReference(), expected) << id;
    }

    // The document written by the state side: an empty reference is never "modified".
    processor->presetModified = true;
    catalogue.currentId = PresetManager::newId;
    MemoryBlock block;
    processor->getStateData (block, true);
    auto xml = StateDocument::read (block.getData(), (int) block.getSize(), "Hm10");
    ASSERT_NE (xml, nullptr);
    // "absent" is returned only when the attribute is missing, so this checks that it is written
    // and empty.
    EXPECT_EQ (xml->getStringAttribute ("LoadedPreset", "absent"), "");
    // Even though presetModified is true, an empty reference is stored as unmodified.
    EXPECT_EQ (xml->getStringAttribute ("LoadedPresetModified"), "0");
}

TEST_F (CatalogueTest, AFactoryReferenceSelectsThePresetWithExactlyThatTitle)
{
    auto& catalogue = build();
    // A second "Low", registered after the tree, takes a higher id than the first.
    auto* duplicate = addFactory (catalogue, "Low", 0.3f);
    const auto userPreset = userFile ("mine.hm10");
    // Picks up mine.hm10 so that a current user preset exists for the restore to leave alone.
    ASSERT_TRUE (catalogue.scanUserPresets());

    struct Case
    {
        String reference;
        int expectedId;
    };

    const Case cases[] = {
        { "FactoryPreset:Flight of dragons", idOf (catalogue, "Flight of dragons") },
        { "FactoryPreset:Fountain of youth", idOf (catalogue, "Fountain of youth") },
        { "FactoryPreset:Flying partner", idOf (catalogue, "Flying partner") },
        { "FactoryPreset:Low", duplicate->id },          // the highest id among equal titles
        { "FactoryPreset:low", PresetManager::noSelectionId }, // titles match exactly
        { "FactoryPreset:Unknown", PresetManager::noSelectionId },
    };

    for (const auto& c : cases)
    {
        catalogue.currentId = PresetManager::noSelectionId;
        catalogue.currentUserPreset = catalogue.getPreset (userPreset);
        // Set to true so that a found preset visibly takes the document's false flag.
        processor->presetModified = true;

        catalogue.restorePresetReference (c.reference, false);

        // A found preset takes the document's flag; an unknown title changes nothing.
        const bool found = c.expectedId != PresetManager::noSelectionId;
        EXPECT_EQ (catalogue.currentId, c.expectedId) << c.reference;
        EXPECT_EQ (catalogue.currentUserPreset, catalogue.getPreset (userPreset)) << "untouched";
        EXPECT_EQ (processor->presetModified, ! found) << c.reference;
    }
}

TEST_F (CatalogueTest, AUserReferenceSelectsItsFileOrFallsBackToNew)
{
    const auto known = userFile ("known.hm10");
    const auto gone = userFile ("gone.hm10");
    auto& catalogue = build();
    gone.deleteFile();
    // Created after build, so only a rescan can find it.
    const auto addedLater = userFile ("Later/added.hm10");

    struct Case
    {
        const char* what;
        String reference;
        bool modifiedInDocument;
        File expectedFile; // none: "New"
        bool expectedModified;
    };

    const Case cases[] = {
        { "known file, modified", known.getFullPathName(), true, known, true },
        { "known file, unmodified", known.getFullPathName(), false, known, false },
        { "file found by the rescan", addedLater.getFullPathName(), true, addedLater, true },
        { "deleted file", gone.getFullPathName(), true, {}, false },
        { "path outside the catalogue", (temp / "elsewhere.hm10").getFullPathName(), true, {}, false },
        { "not a path", "factorypreset:Default", true, {}, false },
    };

    for (const auto& c : cases)
    {
        catalogue.currentId = idOf (catalogue, "Low");
        // Set to the opposite of the expected result, so every case changes the flag and exactly
        // one notification must follow.
        processor->presetModified = ! c.expectedModified;
        display.modifiedCalls.clear();

        // A found file becomes both the current user preset and the selection, with the document's
        // flag. Anything else, including a lowercase "factorypreset:" prefix, falls back to New
        // and unmodified, whatever the document says.
        catalogue.restorePresetReference (c.reference, c.modifiedInDocument);

        if (c.expectedFile == File())
        {
            EXPECT_EQ (catalogue.currentId, PresetManager::newId) << c.what;
            EXPECT_EQ (catalogue.currentUserPreset, nullptr) << c.what;
        }
        else
        {
            ASSERT_NE (catalogue.currentUserPreset, nullptr) << c.what;
            EXPECT_EQ (catalogue.currentUserPreset->file, c.expectedFile) << c.what;
            EXPECT_EQ (catalogue.currentId, catalogue.currentUserPreset->id) << c.what;
        }

        EXPECT_EQ (processor->presetModified, c.expectedModified) << c.what;
        EXPECT_EQ (display.modifiedCalls, std::vector<bool> { c.expectedModified }) << c.what << ": told once, on the change";
    }

    // An empty reference changes nothing.
    catalogue.currentId = 12;
    catalogue.restorePresetReference ({}, true);
    EXPECT_EQ (catalogue.currentId, 12);
}

TEST_F (CatalogueTest, AHostDocumentRestoresTheUserPresetAndItsModifiedFlag)
{
    const auto file = userFile ("mine.hm10", 0.6f);
    auto& catalogue = build();
    // After loading mine.hm10 and editing, the host document holds gain 0.65 and a modified
    // reference to that file.
    ASSERT_TRUE (catalogue.loadPreset (catalogue.getPreset (file)->id));
    processor->edit ("Gain", 0.65f);

    MemoryBlock hostState;
    processor->getStateData (hostState, true);

    // Loads a different preset, so the restore must bring back both the state and the selection.
    ASSERT_TRUE (catalogue.loadDefaultPreset());
    ASSERT_TRUE (processor->setFromStateData (hostState.getData(), (int) hostState.getSize()));

    EXPECT_FLOAT_EQ (processor->gain(), 0.65f);
    EXPECT_EQ (catalogue.currentUserPreset, catalogue.getPreset (file));
    EXPECT_TRUE (processor->presetModified);
    EXPECT_FALSE (processor->undoManager.canUndo()) << "applying a document clears the history";
}

TEST_F (CatalogueTest, AnExternalPresetBecomesTheCurrentUserPresetButNotTheSelection)
{
    auto& catalogue = build();
    catalogue.currentId = 12;
    processor->presetModified = true;

    // The file lies outside Presets and is never read here.
    catalogue.setExternalPreset (temp / "outside/my_sound.hm10");

    ASSERT_NE (catalogue.externalPreset, nullptr);
    EXPECT_EQ (catalogue.currentUserPreset, catalogue.externalPreset.get());
    EXPECT_EQ (catalogue.externalPreset->title, "My sound");
    // The external preset has no id and the selection stays at 12; only the current user preset
    // and the flag change.
    EXPECT_EQ (catalogue.externalPreset->id, -1);
    EXPECT_EQ (catalogue.currentId, 12);
    EXPECT_FALSE (processor->presetModified);

    // A second call replaces the external preset.
    catalogue.setExternalPreset (temp / "outside/other.hm10");
    EXPECT_EQ (catalogue.currentUserPreset->title, "Other");
}

TEST_F (CatalogueTest, SavingAUserPresetCataloguesItAndMakesItCurrent)
{
    auto& catalogue = build();
    processor->edit ("Gain", 0.42f);
    // Sub does not exist yet; the save creates it.
    const auto file = presets.getChildFile ("Sub/new_sound.hm10");

    // A successful save catalogues the file at once, without a rescan.
    ASSERT_TRUE (catalogue.saveUserPreset (file));

    auto* preset = catalogue.getPreset (file);
    ASSERT_NE (preset, nullptr);
    EXPECT_EQ (preset->title, "New sound");
    EXPECT_EQ (catalogue.currentUserPreset, preset);
    EXPECT_EQ (catalogue.currentId, preset->id);
    EXPECT_FALSE (processor->presetModified);

    processor->edit ("Gain", 0.1f);
    // Loading it back after another edit shows that the file holds the saved gain of 0.42.
    ASSERT_TRUE (catalogue.loadPreset (preset->id));
    EXPECT_FLOAT_EQ (processor->gain(), 0.42f);

    // Refused: a file outside Presets, a wrong extension, and a file four folder levels down,
    // deeper than the three the scan reads.
    const File refused[] = { temp / "outside.hm10",
                             presets.getChildFile ("wrong.txt"),
                             presets.getChildFile ("a/b/c/d/too_deep.hm10") };

    for (const auto& target : refused)
    {
        EXPECT_FALSE (catalogue.saveUserPreset (target)) << target.getFullPathName();
        EXPECT_FALSE (target.exists()) << "nothing is created";
    }
}

TEST_F (CatalogueTest, APackHoldsTheCategorysPresetFilesUnderRelativeNames)
{
    userFile ("top.hm10");
    userFile ("Bass/Warm one.hm10");
    userFile ("Bass/Sub/deep.hm10");
    const auto gone = userFile ("Bass/gone.hm10");
    presets.getChildFile ("Bass/readme.txt").replaceWithText ("not a preset");
    auto& catalogue = build (false);
    // Deleted after build, so the catalogue still holds its record and packing must skip the
    // missing file.
    gone.deleteFile();

    const auto packEntries = [] (const PresetManager::PresetCategory& category)
    {
        ZipFile::Builder builder;
        // Passing the category's own folder as the base gives names relative to it, so the root's
        // names keep the "Bass/" prefix and Bass's names do not.
        category._addToPack (builder, category.folder);
        MemoryOutputStream out;
        // Written to memory and read back, so the names are the ones a real archive stores.
        builder.writeToStream (out, nullptr);

        MemoryInputStream in (out.getData(), out.getDataSize(), false);
        ZipFile zip (in);
        StringArray names;

        for (int i = 0; i < zip.getNumEntries(); ++i)
            names.add (zip.getEntry (i)->filename);

        names.sort (false);
        return names;
    };

    EXPECT_EQ (packEntries (*catalogue.getCategory (presets.getChildFile ("Bass"))),
               (StringArray { "Sub/deep.hm10", "Warm one.hm10" }));
    EXPECT_EQ (packEntries (*catalogue.userRoot),
               (StringArray { "Bass/Sub/deep.hm10", "Bass/Warm one.hm10", "top.hm10" }));
}

TEST_F (CatalogueTest, TheFactoryTableTakesIdsTenToOneHundredElevenWithDefaultAtOneHundredTen)
{
    // Runs once with no user files, where the ids match the test name, and once with three, which
    // shift every factory id up by three.
    for (const auto userFiles : { 0, 3 })
    {
        for (int i = 0; i < userFiles; ++i)
            userFile ("user_" + String (i) + ".hm10");

        auto& catalogue = build (false);
        addFactoryTable (catalogue);
        // User files take ids from 10 onward, so factory presets start at 10 plus the number of
        // user files, which is 13 in the second round.
        const auto first = 10 + userFiles;

        // The 102 presets take ids first to first + 101; Default, the 101st registered, is at
        // first + 100, and Low comes last.
        EXPECT_EQ (catalogue.factoryPresets.size(), 102u);
        EXPECT_EQ (catalogue.factoryPresets.begin()->first, first);
        EXPECT_EQ (catalogue.factoryPresets.rbegin()->first, first + 101);
        EXPECT_EQ (catalogue.factoryPresets.at (first).title, "Cowboy bebop");
        EXPECT_EQ (catalogue.defaultPreset->title, "Default");
        EXPECT_EQ (catalogue.defaultPreset->id, first + 100);
        EXPECT_EQ (catalogue.factoryPresets.at (first + 101).title, "Low");
        // 32 categories from the table, with Root among them as the root.
        EXPECT_EQ (catalogue.factoryCategories.size(), 32u);
        EXPECT_EQ (catalogue.rootFactoryCategory, &catalogue.factoryCategories.at ("Root"));
    }
}

TEST_F (CatalogueTest, TheFactoryMenuShowsTheRootsPresetsAndCategoriesAtTopLevel)
{
    auto& catalogue = build (false);
    addFactoryTable (catalogue);

    PopupMenu menu;
    StringArray used;
    catalogue.rootFactoryCategory->addToMenu (menu, used);

    StringArray topLevel;

    // The iterator walks the top level only, so nested items do not appear here.
    for (PopupMenu::MenuItemIterator it (menu); it.next();)
        topLevel.add (it.getItem().text);

    // The root's own presets come first, followed by its sub-categories.
    EXPECT_EQ (topLevel, (StringArray { "Default", "Low", "Guitar", "Drums", "Reverb", "Delay", "Synth", "Vocals", "Bass", "Misc" }));
    // Every factory preset adds one label to used, 102 in all.
    EXPECT_EQ (used.size(), 102);

    const auto lines = flattenMenu (menu);
    EXPECT_TRUE (lines.contains ("Guitar/Clean/Time-based/Flight of dragons=" + String (idOf (catalogue, "Flight of dragons"))));
    EXPECT_TRUE (lines.contains ("Drums/Full Kit/Modulation/Loaf Eye=" + String (idOf (catalogue, "Loaf Eye"))));
    EXPECT_TRUE (lines.contains ("Reverb/Horror/"));
}
