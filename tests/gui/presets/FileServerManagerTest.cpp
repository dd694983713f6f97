/*
 * Tests how FileServerManager chooses its data folder and Presets folder, along with the
 * createDirectory and createFile helpers. The manager gets a vendor folder name, a product
 * identifier and an ordered list of candidate locations, and builds the data folder as
 * location/vendor/product. A non-empty environment variable replaces that search entirely. The
 * fixture unsets the variable for every test, so the runner's environment cannot change the
 * result. Blocked locations are plain files, so nothing can be created below them.
 */
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace presets_test;
using juce::qorv_gui::createDirectory;
using juce::qorv_gui::createFile;

namespace
{
// The identifier has no spaces, so the manager uses it unchanged as the folder name, which
// dataFolderUnder relies on.
const char* const product = "Hollowmarch_v1-0";

File dataFolderUnder (const File& location)
{
    return location.getChildFile ("Orvanta").getChildFile (product);
}

/** A location below which nothing can be created: it is a plain file. */
File blockedLocation (const TempFolder& temp, const String& name)
{
    auto file = temp / name;
    file.replaceWithText ("not a folder");
    return file;
}

struct DataFolderTest : public ::testing::Test
{
    TempFolder temp;
    // std::nullopt unsets the variable for the test's lifetime; tests that need a value layer
    // their own ScopedEnvironment on top.
    ScopedEnvironment noOverride { FileServerManager::dataFolderVariable, std::nullopt };
};
} // namespace

TEST_F (DataFolderTest, AnExistingDataFolderWinsOverCreatingOneEarlierInTheList)
{
    const Array<File> candidates { temp / "applications", temp / "library", temp / "documents" };
    // Only the later two candidates hold a data folder. Index 1 wins by list order, and index 0 is
    // never touched even though a folder could be created there.
    dataFolderUnder (candidates[2]).createDirectory();
    dataFolderUnder (candidates[1]).createDirectory();

    FileServerManager manager ("Orvanta", product, candidates);

    EXPECT_TRUE (manager.rootFound);
    EXPECT_EQ (manager.rootFolder, dataFolderUnder (candidates[1]));
    EXPECT_EQ (manager.presetsFolder, dataFolderUnder (candidates[1]).getChildFile ("Presets"));
    EXPECT_TRUE (manager.presetsFolder.isDirectory()) << "a data folder without Presets gets one";
    EXPECT_FALSE (candidates[0].exists()) << "nothing is created when a data folder exists";
}

TEST_F (DataFolderTest, WithoutAnExistingFolderTheFirstCreatableCandidateWins)
{
    // The first candidate is a plain file and fails, the second is created, and the search stops
    // there, so nothing appears under the third.
    const Array<File> candidates { blockedLocation (temp, "readonly"), temp / "shared", temp / "home" };

    FileServerManager manager ("Orvanta", product, candidates);

    EXPECT_TRUE (manager.rootFound);
    EXPECT_EQ (manager.rootFolder, dataFolderUnder (candidates[1]));
    EXPECT_TRUE (manager.presetsFolder.isDirectory());
    EXPECT_FALSE (candidates[2].exists());
}

TEST_F (DataFolderTest, SpacesInTheProductIdentifierBecomeUnderscores)
{
    // "Hollow march" becomes "Hollow_march"; the vendor part is unchanged.
    FileServerManager manager ("Orvanta", "Hollow march", { temp.folder });
    EXPECT_EQ (manager.rootFolder, temp.folder.getChildFile ("Orvanta/Hollow_march"));
}

TEST_F (DataFolderTest, TheEnvironmentOverrideIsTheDataFolderAndNoCandidateIsTouched)
{
    const auto overrideFolder = temp / "portable/data";
    // The override becomes the data folder itself, with no vendor or product folders added, even
    // though candidate 0 already holds a data folder.
    const ScopedEnvironment env (FileServerManager::dataFolderVariable, overrideFolder.getFullPathName());
    const Array<File> candidates { temp / "applications" };
    dataFolderUnder (candidates[0]).createDirectory();

    FileServerManager manager ("Orvanta", product, candidates);

    EXPECT_TRUE (manager.rootFound);
    EXPECT_EQ (manager.rootFolder, overrideFolder);
    EXPECT_TRUE (manager.presetsFolder.isDirectory());
    EXPECT_EQ (manager.presetsFolder, overrideFolder.getChildFile ("Presets"));
}

TEST_F (DataFolderTest, AnEmptyOverrideIsIgnored)
{
    // An empty string counts as unset, so the candidate list is searched as usual.
    const ScopedEnvironment env (FileServerManager::dataFolderVariable, String());
    FileServerManager manager ("Orvanta", product, { temp / "home" });

    EXPECT_EQ (manager.rootFolder, dataFolderUnder (temp / "home"));
}

TEST_F (DataFolderTest, AnUncreatableOverrideLeavesNoDataFolderAndSearchesNothing)
{
    const auto blocked = blockedLocation (temp, "blocked");
    // The override cannot be created because its parent is a file; the manager then gives up
    // rather than falling back to the candidates.
    const ScopedEnvironment env (FileServerManager::dataFolderVariable, blocked.getChildFile ("data").getFullPathName());

    FileServerManager manager ("Orvanta", product, { temp / "home" });

    EXPECT_FALSE (manager.rootFound);
    EXPECT_EQ (manager.presetsFolder, File());
    EXPECT_FALSE ((temp / "home").exists());
}

TEST_F (DataFolderTest, WithNoUsableLocationUserPresetsAreDisabled)
{
    // One blocked location and one empty File leave nowhere to create the data folder.
    FileServerManager files ("Orvanta", product, { blockedLocation (temp, "a"), File() });

    EXPECT_FALSE (files.rootFound);
    EXPECT_EQ (files.rootFolder, File());
    EXPECT_EQ (files.presetsFolder, File());

    FakeProcessor processor (files.presetsFolder);
    auto& catalogue = processor.manager;
    const auto defaultBytes = presetFileBytes (0.5f);
    catalogue._addFactoryPreset ("Default", static_cast<const char*> (defaultBytes.getData()), (int) defaultBytes.getSize(), true);
    // Set beforehand so the test can see that the refused save leaves it alone.
    processor.presetModified = true;

    EXPECT_FALSE (catalogue.userPresetsAvailable());
    EXPECT_EQ (catalogue.userRoot, nullptr);
    EXPECT_FALSE (catalogue.scanUserPresets());
    EXPECT_EQ (catalogue.addPreset (temp / "x.hm10"), nullptr);
    EXPECT_EQ (catalogue.addCategory (temp.folder, 0), nullptr);
    EXPECT_FALSE (catalogue.isInsidePresetsFolder (temp / "x.hm10"));
    EXPECT_FALSE (catalogue.saveUserPreset (temp / "x.hm10"));
    EXPECT_FALSE ((temp / "x.hm10").exists());
    EXPECT_TRUE (processor.presetModified) << "a refused save changes nothing";

    // A user-preset reference cannot be resolved: "New", unmodified.
    catalogue.restorePresetReference ((temp / "x.hm10").getFullPathName(), true);
    // With no user folder the path cannot be resolved, so the selection falls back to New and the
    // document's modified flag is dropped.
    EXPECT_EQ (catalogue.currentId, PresetManager::newId);
    EXPECT_FALSE (processor.presetModified);

    // Factory presets still work.
    EXPECT_TRUE (catalogue.loadDefaultPreset());
    // No user presets took ids, so the only factory preset gets the first id, 10.
    EXPECT_EQ (catalogue.currentId, 10);
}

TEST (FileCreation, CreatorsMakeMissingParentsAndAcceptWhatAlreadyExists)
{
    TempFolder temp;

    EXPECT_TRUE (createDirectory (temp / "a/b/c", 1, 0));
    EXPECT_TRUE ((temp / "a/b/c").isDirectory());
    // A second call on a folder that already exists still succeeds.
    EXPECT_TRUE (createDirectory (temp / "a/b/c", 1, 0));

    EXPECT_TRUE (createFile (temp / "d/e/preset.hm10", 1, 0));
    EXPECT_TRUE ((temp / "d/e/preset.hm10").existsAsFile());
    (temp / "d/e/preset.hm10").replaceWithText ("content");
    EXPECT_TRUE (createFile (temp / "d/e/preset.hm10", 1, 0));
    EXPECT_EQ ((temp / "d/e/preset.hm10").loadFileAsString(), "content") << "an existing file is left alone";
}

TEST (FileCreation, CreatorsRetryThenGiveUp)
{
    TempFolder temp;
    const auto blocker = blockedLocation (temp, "blocker");

    // The parent is a file, so every attempt fails and the call returns false once its attempts
    // run out.
    EXPECT_FALSE (createDirectory (blocker.getChildFile ("sub"), 3, 1));

    EXPECT_FALSE (createFile (blocker.getChildFile ("x.hm10"), 2, 0));
    EXPECT_FALSE (createFile (temp.folder, 1, 0)) << "a folder is not a file";
    // An empty File is refused by both helpers.
    EXPECT_FALSE (createFile (File(), 1, 0));
    EXPECT_FALSE (createDirectory (File(), 1, 0));
}

TEST (FileCreation, AThreadAskedToExitGivesUpWithoutWaiting)
{
    TempFolder temp;
    const auto target = blockedLocation (temp, "blocker").getChildFile ("sub");

    struct Creator : public Thread
    {
        explicit Creator (File f) : Thread ("creator"), folder (std::move (f)) {}

        void run() override
        {
            // The thread idles until stopThread asks it to exit, so createDirectory starts with
            // the exit flag already set; five rounds of 60000 ms make up the five minutes the
            // comment below mentions.
            while (! threadShouldExit())
                Thread::sleep (1);

            // Without giving up, this would wait five minutes.
            result = createDirectory (folder, 5, 60000);
        }

        File folder;
        // Starts as true, so reading false proves that createDirectory returned false; it is
        // atomic because the creator thread writes it and the test thread reads it.
        std::atomic<bool> result { true };
    } creator (target);

    creator.startThread();
    // stopThread waits at most 30 s, which is enough only if createDirectory notices the exit
    // request and skips its waits.
    ASSERT_TRUE (creator.stopThread (30000));
    EXPECT_FALSE (creator.result.load());
}
