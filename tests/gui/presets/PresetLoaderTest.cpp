/*
 * Tests saving and loading preset files on the processor. savePresetState writes a scrambled state
 * document through a temporary file beside the target and clears the modified flag.
 * loadPresetState rejects bytes that are not a scrambled preset. Failures that need process-wide
 * changes, such as dropping root privileges or lowering the file-size limit, run in a gtest
 * death-test child that reports through its exit code. The parent then checks the file and folder,
 * and the fixture keeps a recording display attached to the processor for its whole lifetime.
 */
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace presets_test;

namespace
{
struct PresetFileTest : public ::testing::Test
{
    PresetFileTest()
    {
        presets.createDirectory();
        processor.display = &display;
    }

    // The display member is destroyed before the processor, so the pointer is cleared first to
    // keep the processor from holding a dangling one.
    ~PresetFileTest() override { processor.display = nullptr; }

    /** The file's content, unscrambled and parsed. */
    static std::unique_ptr<XmlElement> readPresetFile (const File& file)
    {
        MemoryBlock bytes;
        file.loadFileAsData (bytes);
        // Reverses the shift the file was written with; read returns null for anything that is not
        // a document.
        juce::qorv_gui::applyBitShift (bytes, -testShift);
        return StateDocument::read (bytes.getData(), (int) bytes.getSize(), "Hm10");
    }

    /** A user preset file with known content that a failed save must leave alone. */
    File existingPreset (float gain)
    {
        const auto file = presets.getChildFile ("kept.hm10");
        writePresetFile (file, gain);
        // Kept so the file can be compared after a failed save.
        file.loadFileAsData (originalBytes);
        return file;
    }

    /** In a child process: exit code bit 0 = saved, bit 1 = the modified flag is still set. */
    [[noreturn]] void exitWithSaveResult (const File& file)
    {
        const auto saved = processor.savePresetState (file);
        // std::_Exit ends the child at once with a code from 0 to 3; 2 means not saved and still
        // modified, which the failing-save tests expect.
        std::_Exit ((saved ? 1 : 0) | (processor.presetModified ? 2 : 0));
    }

    void expectOnlyTheOriginalFileRemains (const File& file) const
    {
        MemoryBlock now;
        file.loadFileAsData (now);
        EXPECT_TRUE (now == originalBytes) << "the old content is kept";
        // Exactly one file in Presets, which is kept.hm10.
        EXPECT_EQ (presets.findChildFiles (File::findFiles, false).size(), 1) << "no temporary file is left behind";
    }

    TempFolder temp;
    File presets = temp / "Presets";
    FakeProcessor processor { presets };
    RecordingDisplay display;
    MemoryBlock originalBytes;
};
} // namespace

TEST_F (PresetFileTest, SavingWritesTheScrambledDocumentWithoutReferenceAndClearsTheFlag)
{
    const auto file = existingPreset (0.1f);
    processor.edit ("Gain", 0.7f);
    // Cleared so that only the save's own notification is recorded.
    display.modifiedCalls.clear();

    ASSERT_TRUE (processor.savePresetState (file));

    EXPECT_FALSE (processor.presetModified);
    EXPECT_EQ (display.modifiedCalls, std::vector<bool> { false });
    EXPECT_EQ (presets.findChildFiles (File::findFiles, false).size(), 1) << "the temporary file is gone";

    auto xml = readPresetFile (file);
    ASSERT_NE (xml, nullptr);
    // A saved preset file carries no reference to a loaded preset.
    EXPECT_FALSE (xml->hasAttribute ("LoadedPreset"));
    EXPECT_EQ (xml->getStringAttribute ("ProductVersion"), "1.0.2");

    FakeProcessor other;
    MemoryBlock bytes;
    file.loadFileAsData (bytes);
    // The raw file bytes are passed still scrambled, so loadPresetState unscrambles them itself;
    // false asks for a load that cannot be undone.
    ASSERT_TRUE (other.loadPresetState (bytes, false));
    EXPECT_FLOAT_EQ (other.gain(), 0.7f);
    EXPECT_TRUE (other.stateLoaded);
    EXPECT_FALSE (other.undoManager.canUndo()) << "a direct load is not undoable";
}

TEST_F (PresetFileTest, SavingRefusesMissingFilesFoldersAndEmptyPathsWithoutTouchingTheFlag)
{
    processor.edit ("Gain", 0.3f);
    display.modifiedCalls.clear();

    const std::pair<const char*, File> targets[] = {
        { "empty path", File() },
        { "missing file", presets.getChildFile ("missing.hm10") },
        { "folder", presets },
    };

    for (const auto& [what, target] : targets)
    {
        // A missing file is refused as well, because saving only overwrites files that already
        // exist.
        EXPECT_FALSE (processor.savePresetState (target)) << what;
        EXPECT_TRUE (processor.presetModified) << what;
    }

    EXPECT_TRUE (display.modifiedCalls.empty());
    EXPECT_FALSE (presets.getChildFile ("missing.hm10").exists()) << "saving never creates files";
}

// The failing saves run in a child process: dropping privileges (tests may run as root, who can
// write anywhere) and lowering the file-size limit must not affect the rest of the test run.
TEST_F (PresetFileTest, SavingIntoAnUnwritableFolderKeepsTheOldBytesAndTheFlag)
{
    const auto file = existingPreset (0.1f);
    // The edit sets the flag that the failed save must keep. The folder is then made read and
    // execute only (0555), so nothing new can be created in it, and it is set back to 0755 before
    // the checks.
    processor.edit ("Gain", 0.9f);
    ::chmod (presets.getFullPathName().toRawUTF8(), 0555);

    const auto saveAsAnotherUser = [&]
    {
        // Root ignores permission bits, so the child changes to another group id and then user id.
        // The group goes first because a process that has already given up root can no longer
        // change its group, and exit code 10 cannot pass for the expected 2.
        if (::geteuid() == 0 && (::setgid (65534) != 0 || ::setuid (65534) != 0))
            std::_Exit (10);

        exitWithSaveResult (file);
    };

    // Code 2 means bit 0 is clear (not saved) and bit 1 is set (still modified).
    EXPECT_EXIT (saveAsAnotherUser(), ::testing::ExitedWithCode (2), "");

    ::chmod (presets.getFullPathName().toRawUTF8(), 0755);
    expectOnlyTheOriginalFileRemains (file);
}

TEST_F (PresetFileTest, AShortWriteNeverReplacesTheOldFile)
{
    const auto file = existingPreset (0.1f);
    processor.edit ("Gain", 0.9f);

    const auto saveOnAFullDisk = [&]
    {
        // Writes stop after 16 bytes.
        std::signal (SIGXFSZ, SIG_IGN);
        // SIGXFSZ is ignored above, so going past these 16-byte soft and hard limits makes the
        // write fail with an error instead of ending the child by signal; the limits apply to this
        // child only.
        const rlimit limit { 16, 16 };
        ::setrlimit (RLIMIT_FSIZE, &limit);

        exitWithSaveResult (file);
    };

    EXPECT_EXIT (saveOnAFullDisk(), ::testing::ExitedWithCode (2), "");

    expectOnlyTheOriginalFileRemains (file);
}

TEST_F (PresetFileTest, BytesThatAreNotAPresetAreRejectedAndChangeNothing)
{
    processor.edit ("Gain", 0.4f);

    auto unscrambled = presetFileBytes (0.8f);
    // A valid document without the file scrambling is still not a preset file and must be
    // rejected.
    juce::qorv_gui::applyBitShift (unscrambled, -testShift);

    MemoryBlock noise (300);
    Random (7).fillBitsRandomly (noise.getData(), noise.getSize());

    // Both inputs are tried as a direct load and as an undoable load.
    for (const auto* bytes : { &unscrambled, &noise })
    {
        for (const auto undoable : { false, true })
        {
            // Each call gets an unchanged copy of the input.
            auto copy = *bytes;
            EXPECT_FALSE (processor.loadPresetState (copy, undoable));
        }
    }

    EXPECT_FLOAT_EQ (processor.gain(), 0.4f);
    EXPECT_FALSE (processor.stateLoaded);
    // The single transaction is the edit made at the start.
    EXPECT_EQ (undoableTransactions (processor.undoManager), 1) << "the edit is still undoable, nothing was added";
}
