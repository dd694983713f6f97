/*
 * Tests exporting user presets from the preset bar into a zip pack and importing packs back.
 * Export takes two calls: packSourceChosen checks the folder and launches the save chooser, then
 * packTargetChosen writes the archive. Import goes through packImportChosen and unpacks into a
 * folder named after the pack. The fixture writes three presets at three depths and two non-preset
 * files before the bar opens. The helpers read archives and folders back from disk, so each test
 * can check entry names, bytes, leftover files and the number of reports.
 */
#include "PresetBarTestSupport.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace presetbar_test
{
namespace
{
// Names come in archive order, so callers sort before comparing; each call opens the pack afresh
// and sees it as it is on disk at that moment.
StringArray entryNames (const File& pack)
{
    ZipFile zip (pack);
    StringArray names;

    for (int i = 0; i < zip.getNumEntries(); ++i)
        names.add (zip.getEntry (i)->filename);

    return names;
}

MemoryBlock entryBytes (const File& pack, const String& name)
{
    ZipFile zip (pack);
    MemoryBlock bytes;

    // A name that is not in the pack yields no stream, so the block comes back empty and the
    // caller's byte comparison fails.
    if (std::unique_ptr<InputStream> in { zip.createStreamForEntry (zip.getIndexOfFileName (name)) })
        in->readIntoMemoryBlock (bytes);

    return bytes;
}

MemoryBlock bytesOf (const File& file)
{
    MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

/** A file that exists but cannot be opened for reading: without read permission, or, for root,
    who reads anything, a character device without a driver. False when neither can be made. */
bool makeUnreadableFile (const File& file)
{
    // The file must also exist, so a failed mknod below can never pass as unreadable.
    const auto unreadable = [&file] { return file.existsAsFile() && ! FileInputStream (file).openedOk(); };

    file.replaceWithText ("a preset");
    // setReadOnly alone still allows reading; mode 0 takes read permission away too, which is
    // enough for every user except root.
    file.setReadOnly (true);
    ::chmod (file.getFullPathName().toRawUTF8(), 0);

    if (unreadable())
        return true;

    // Root still opens a mode-0 file, so the regular file is swapped for a character device node,
    // whose open fails when no driver serves it.
    file.deleteFile();
    // False here means neither approach worked, and the caller skips its test.
    return ::mknod (file.getFullPathName().toRawUTF8(), S_IFCHR | 0600, makedev (240, 0)) == 0 && unreadable();
}

/** The files in a folder, for checking that nothing else appeared there. */
StringArray filesIn (const File& folder)
{
    StringArray names;

    for (const auto& f : folder.findChildFiles (File::findFilesAndDirectories, false))
        names.add (f.getFileName());

    // A case-sensitive sort, so two listings compare equal only when they hold exactly the same
    // names.
    names.sort (false);
    return names;
}
} // namespace

// Each preset is written with its own gain, so the three files differ and a byte comparison cannot
// match the wrong entry.
class PresetPackTest : public PresetBarTest
{
protected:
    void SetUp() override
    {
        open();
        top = writePreset (preset ("top.hm10"), 0.1f);
        warm = writePreset (preset ("Bass/warm_one.hm10"), 0.2f);
        deep = writePreset (preset ("Bass/Deep/deep.hm10"), 0.3f);
        // The text and markdown files sit inside the folders being exported, so an export that
        // took every file would be caught.
        preset ("notes.txt").replaceWithText ("not a preset");
        preset ("Bass/readme.md").replaceWithText ("not a preset either");
        // The files exist before openBar, so the bar starts with them already catalogued.
        openBar();
    }

    /** A pack made directly with the builder: (stored name, content) pairs. */
    File craftPack (const String& fileName, const std::vector<std::pair<String, String>>& entries)
    {
        ZipFile::Builder builder;

        // Stored names go in unchecked, which is how the import tests put names such as
        // "../escape.hm10" or an absolute path into an archive; compression level 0 stores each
        // entry as it is.
        for (const auto& [name, content] : entries)
            builder.addEntry (new MemoryInputStream (content.toRawUTF8(), content.getNumBytesAsUTF8(), true), 0, name,
                              Time::getCurrentTime());

        return writeBuilder (builder, temp / fileName);
    }

    static File writeBuilder (const ZipFile::Builder& builder, const File& pack)
    {
        // FileOutputStream writes after any existing content, so the old file is deleted first;
        // otherwise the archive would follow stale bytes.
        pack.deleteFile();
        FileOutputStream out (pack);
        EXPECT_TRUE (builder.writeToStream (out, nullptr));
        return pack;
    }

    File top, warm, deep;
};

TEST_F (PresetPackTest, APackHoldsTheCategorysPresetFilesUnderTheirPathsBelowTheChosenFolder)
{
    const struct
    {
        const char* what;
        File folder;
        StringArray names;
    } cases[] = {
        { "the Presets folder", presetsFolder(), { "Bass/Deep/deep.hm10", "Bass/warm_one.hm10", "top.hm10" } },
        { "a sub-folder", presetsFolder().getChildFile ("Bass"), { "Deep/deep.hm10", "warm_one.hm10" } },
    };

    for (const auto& c : cases)
    {
        launches.clear();
        // This call only launches the chooser; the test then makes the second call itself, with
        // the same folder and a pack path in the temporary folder.
        bar->packSourceChosen (c.folder);
        ASSERT_EQ (launches.size(), 1u) << c.what;
        EXPECT_EQ (launches[0].first, bar->packTargetChooser.get());
        EXPECT_EQ (launches[0].second, PresetComponent::saveChooserFlags);

        const auto pack = temp / (String (c.what) + ".hm10_pack");
        bar->packTargetChosen (c.folder, pack);

        auto names = entryNames (pack);
        names.sort (false);
        // In the Bass case the names lose their "Bass/" prefix because they are relative to the
        // chosen folder; notes.txt and readme.md never appear.
        EXPECT_EQ (names, c.names) << c.what << ": only user presets, no factory preset, no other files";

        // Each entry is compared with the file it came from, found in the chosen folder under the
        // same relative name.
        for (const auto& name : c.names)
            EXPECT_EQ (entryBytes (pack, name), bytesOf (c.folder.getChildFile (name))) << name << ": bytes unchanged";
    }

    EXPECT_TRUE (reports.empty());

    // A folder that is not a catalogued category ends quietly.
    launches.clear();
    (temp / "Elsewhere").createDirectory();
    // A folder outside the catalogue and an empty File, which is what a cancelled chooser gives,
    // both end without launching the target chooser or reporting anything.
    bar->packSourceChosen (temp / "Elsewhere");
    bar->packSourceChosen (File());
    EXPECT_TRUE (launches.empty());
    EXPECT_TRUE (reports.empty());
}

TEST_F (PresetPackTest, WritingOverAPackReplacesItOnlyWhenTheWholeArchiveWasWritten)
{
    const auto packs = temp / "Packs";
    const auto pack = packs.getChildFile ("mine.hm10_pack");
    packs.createDirectory();
    // The old pack is plain text, not an archive, so a readable archive afterwards shows that it
    // was replaced.
    pack.replaceWithText ("an old pack");

    bar->packTargetChosen (presetsFolder(), pack);
    // Three entries: top.hm10, Bass/warm_one.hm10 and Bass/Deep/deep.hm10.
    EXPECT_EQ (entryNames (pack).size(), 3) << "replaced by a valid archive";
    // filesIn lists folders as well, so a leftover temporary file or folder beside the pack would
    // fail this check.
    EXPECT_EQ (filesIn (packs), StringArray ("mine.hm10_pack")) << "no temporary file left behind";
    EXPECT_TRUE (reports.empty());

    // A preset file the builder cannot read stops it: the old pack stays as it was, byte for byte.
    if (! makeUnreadableFile (preset ("Bass/stuck.hm10")))
        GTEST_SKIP() << "no unreadable file can be made here";

    // The rescan puts the unreadable stuck.hm10 into the catalogue, so the next export tries to
    // add it.
    catalogue().scanUserPresets();
    const auto oldPack = bytesOf (pack);

    bar->packTargetChosen (presetsFolder(), pack);

    // Compared byte for byte with the snapshot taken just before the failing export.
    EXPECT_EQ (bytesOf (pack), oldPack);
    EXPECT_EQ (filesIn (packs), StringArray ("mine.hm10_pack"));
    EXPECT_EQ (reports.size(), 1u);

    // Without an old pack nothing is left behind either.
    reports.clear();
    // The same failure, this time with a pack name that does not exist yet: no partial
    // new.hm10_pack may appear, and exactly one more report is made.
    bar->packTargetChosen (presetsFolder(), packs.getChildFile ("new.hm10_pack"));
    EXPECT_EQ (filesIn (packs), StringArray ("mine.hm10_pack"));
    EXPECT_EQ (reports.size(), 1u);
}

TEST_F (PresetPackTest, ImportingUnpacksIntoAFolderNamedAfterThePackAndOverwritesOnTheSecondTime)
{
    // One entry at the top and one in a sub-folder, so unpacking must create folders inside the
    // target.
    const auto pack = craftPack ("Night set.hm10_pack", { { "one.hm10", "first" }, { "Sub/two.hm10", "second" } });
    const auto target = preset ("Night set");

    for (int round = 0; round < 2; ++round)
    {
        bar->packImportChosen (pack);

        EXPECT_EQ (target.getChildFile ("one.hm10").loadFileAsString(), "first") << round;
        EXPECT_EQ (target.getChildFile ("Sub/two.hm10").loadFileAsString(), "second") << round;
        // The menu lists the new folder under the title "Night set" and one.hm10 under "One", the
        // title made from its file name.
        EXPECT_TRUE (presets_test::flattenMenu (*bar->getRootMenu()).contains ("Night set/One=" + String (idOf (target.getChildFile ("one.hm10")))))
            << round << ": listed under the folder's title";

        // Changing the file after round 0 lets round 1 prove the overwrite, because its content
        // must read "first" again.
        target.getChildFile ("one.hm10").replaceWithText ("changed since");
    }

    EXPECT_TRUE (reports.empty());

    // An empty File stands for a cancelled chooser and is ignored without a report.
    bar->packImportChosen (File());
    EXPECT_TRUE (reports.empty()) << "cancelled";
}

TEST_F (PresetPackTest, CraftedPacksWriteNothingOutsideTheirFolderAndSayWhy)
{
    const auto outside = temp / "outside";
    outside.createDirectory();

    // An entry stored as a symbolic link to a folder outside, then an entry through that link.
    const auto staging = temp / "staging";
    staging.createDirectory();
    const auto link = staging.getChildFile ("link");
    ASSERT_TRUE (outside.createSymbolicLink (link, true));
    ZipFile::Builder throughLink;
    // The link entry comes before the entry whose path runs through it; an import that recreated
    // the link and then wrote link/evil.hm10 would therefore land in outside.
    throughLink.addFile (link, 0, "link");
    throughLink.addEntry (new MemoryInputStream ("evil", 4, true), 0, "link/evil.hm10", Time::getCurrentTime());

    const struct
    {
        const char* what;
        File pack;
        File mustNotExist;
    } cases[] = {
        { "climbing out", craftPack ("climb.hm10_pack", { { "ok.hm10", "fine" }, { "../escape.hm10", "evil" } }),
          preset ("escape.hm10") },
        { "absolute path", craftPack ("absolute.hm10_pack", { { (outside.getFullPathName() + "/abs.hm10"), "evil" } }),
          outside.getChildFile ("abs.hm10") },
        { "through a symbolic link", writeBuilder (throughLink, temp / "link.hm10_pack"), outside.getChildFile ("evil.hm10") },
    };

    for (const auto& c : cases)
    {
        reports.clear();

        bar->packImportChosen (c.pack);

        // For each case this checks the one file its pack aims at, exactly one report, and that
        // outside is still empty.
        EXPECT_FALSE (c.mustNotExist.exists()) << c.what;
        EXPECT_EQ (reports.size(), 1u) << c.what;
        EXPECT_EQ (filesIn (outside), StringArray()) << c.what;
    }

    // The climb pack unpacks into a folder named climb; its first entry was written before the
    // "../" entry was refused, and the import keeps it.
    EXPECT_EQ (preset ("climb/ok.hm10").loadFileAsString(), "fine") << "entries before the refused one stay";
}
} // namespace presetbar_test
