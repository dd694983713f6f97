#include "../presetbar/PresetBarTestSupport.h"

#include <cstring>
#include <map>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace presetbar_test
{
namespace
{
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
    const auto unreadable = [&file] { return file.existsAsFile() && ! FileInputStream (file).openedOk(); };

    file.replaceWithText ("a preset");
    file.setReadOnly (true);
    ::chmod (file.getFullPathName().toRawUTF8(), 0);

    if (unreadable())
        return true;

    file.deleteFile();
    return ::mknod (file.getFullPathName().toRawUTF8(), S_IFCHR | 0600, makedev (240, 0)) == 0 && unreadable();
}

/** The files in a folder, for checking that nothing else appeared there. */
StringArray filesIn (const File& folder)
{
    StringArray names;

    for (const auto& f : folder.findChildFiles (File::findFilesAndDirectories, false))
        names.add (f.getFileName());

    names.sort (false);
    return names;
}
} // namespace

class PresetPackTest : public PresetBarTest
{
protected:
    void SetUp() override
    {
        open();
        top = writePreset (preset ("top.hm10"), 0.1f);
        warm = writePreset (preset ("Bass/warm_one.hm10"), 0.2f);
        deep = writePreset (preset ("Bass/Deep/deep.hm10"), 0.3f);
        preset ("notes.txt").replaceWithText ("not a preset");
        preset ("Bass/readme.md").replaceWithText ("not a preset either");
        openBar();
    }

    /** A pack made directly with the builder: (stored name, content) pairs. */
    File craftPack (const String& fileName, const std::vector<std::pair<String, String>>& entries)
    {
        ZipFile::Builder builder;

        for (const auto& [name, content] : entries)
            builder.addEntry (new MemoryInputStream (content.toRawUTF8(), content.getNumBytesAsUTF8(), true), 0, name,
                              Time::getCurrentTime());

        return writeBuilder (builder, temp / fileName);
    }

    static File writeBuilder (const ZipFile::Builder& builder, const File& pack)
    {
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
        bar->packSourceChosen (c.folder);
        ASSERT_EQ (launches.size(), 1u) << c.what;
        EXPECT_EQ (launches[0].first, bar->packTargetChooser.get());
        EXPECT_EQ (launches[0].second, PresetComponent::saveChooserFlags);

        const auto pack = temp / (String (c.what) + ".hm10_pack");
        bar->packTargetChosen (c.folder, pack);

        auto names = entryNames (pack);
        names.sort (false);
        EXPECT_EQ (names, c.names) << c.what << ": only user presets, no factory preset, no other files";

        for (const auto& name : c.names)
            EXPECT_EQ (entryBytes (pack, name), bytesOf (c.folder.getChildFile (name))) << name << ": bytes unchanged";
    }

    EXPECT_TRUE (reports.empty());

    // A folder that is not a catalogued category ends quietly.
    launches.clear();
    (temp / "Elsewhere").createDirectory();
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
    pack.replaceWithText ("an old pack");

    bar->packTargetChosen (presetsFolder(), pack);
    EXPECT_EQ (entryNames (pack).size(), 3) << "replaced by a valid archive";
    EXPECT_EQ (filesIn (packs), StringArray ("mine.hm10_pack")) << "no temporary file left behind";
    EXPECT_TRUE (reports.empty());

    // A preset file the builder cannot read stops it: the old pack stays as it was, byte for byte.
    if (! makeUnreadableFile (preset ("Bass/stuck.hm10")))
        GTEST_SKIP() << "no unreadable file can be made here";

    catalogue().scanUserPresets();
    const auto oldPack = bytesOf (pack);

    bar->packTargetChosen (presetsFolder(), pack);

    EXPECT_EQ (bytesOf (pack), oldPack);
    EXPECT_EQ (filesIn (packs), StringArray ("mine.hm10_pack"));
    EXPECT_EQ (reports.size(), 1u);

    // Without an old pack nothing is left behind either.
    reports.clear();
    bar->packTargetChosen (presetsFolder(), packs.getChildFile ("new.hm10_pack"));
    EXPECT_EQ (filesIn (packs), StringArray ("mine.hm10_pack"));
    EXPECT_EQ (reports.size(), 1u);
}

TEST_F (PresetPackTest, ImportingUnpacksIntoAFolderNamedAfterThePackAndOverwritesOnTheSecondTime)
{
    const auto pack = craftPack ("Night set.hm10_pack", { { "one.hm10", "first" }, { "Sub/two.hm10", "second" } });
    const auto target = preset ("Night set");

    for (int round = 0; round < 2; ++round)
    {
        bar->packImportChosen (pack);

        EXPECT_EQ (target.getChildFile ("one.hm10").loadFileAsString(), "first") << round;
        EXPECT_EQ (target.getChildFile ("Sub/two.hm10").loadFileAsString(), "second") << round;
        EXPECT_TRUE (presets_test::flattenMenu (*bar->getRootMenu()).contains ("Night set/One=" + String (idOf (target.getChildFile ("one.hm10")))))
            << round << ": listed under the folder's title";

        target.getChildFile ("one.hm10").replaceWithText ("changed since");
    }

    EXPECT_TRUE (reports.empty());

    bar->packImportChosen (File());
    EXPECT_TRUE (reports.empty()) << "cancelled";
}

/** Everything below a folder, path -> content ("<folder>" for folders, "<link> target" for
    links), to show that a refused import changed nothing anywhere. */
std::map<String, String> snapshotOf (const File& root)
{
    std::map<String, String> files;

    for (const auto& entry : RangedDirectoryIterator (root, true, "*", File::findFilesAndDirectories, File::FollowSymlinks::no))
    {
        const auto& f = entry.getFile();
        const auto path = f.getRelativePathFrom (root);

        if (f.isSymbolicLink())
            files[path] = "<link> " + f.getLinkedTarget().getFullPathName();
        else if (f.isDirectory())
            files[path] = "<folder>";
        else if (const auto bytes = bytesOf (f); ! bytes.isEmpty())
            files[path] = String::toHexString (bytes.getData(), (int) bytes.getSize(), 0);
        else
            files[path] = {};
    }

    return files;
}

/** How an entry's data is stored: as it is, deflated here, or as given but marked deflated. */
enum Kind
{
    stored,
    deflated,
    deflateStream
};

/** One entry of an archive written byte by byte, so that it can say what a builder never would. */
struct RawEntry
{
    String name;
    MemoryBlock data;
    Kind kind = stored;
    int64 declaredSize = -1;           // what the directory claims; -1: the true size
    uint32 externalAttributes = 0;     // the kind of file in the upper 16 bits
    int64 storedBytes = -1;            // how much of the (compressed) data is really there; -1: all
    int localHeaderOf = -1;            // share an earlier entry's data instead of writing its own
};

MemoryBlock deflate (const MemoryBlock& data)
{
    MemoryOutputStream out;

    {
        GZIPCompressorOutputStream compressor (out, 9, GZIPCompressorOutputStream::windowBitsRaw);
        compressor.write (data.getData(), data.getSize());
    }

    return out.getMemoryBlock();
}

MemoryBlock zeros (size_t size)
{
    MemoryBlock block (size, true);
    return block;
}

/** A zip archive: local headers with their data, the central directory and its end record. */
MemoryBlock rawArchive (const std::vector<RawEntry>& entries)
{
    MemoryOutputStream out;
    std::vector<uint32> offsets;
    std::vector<MemoryBlock> payloads;

    for (const auto& e : entries)
    {
        payloads.push_back (e.kind == deflated ? deflate (e.data) : e.data);

        if (e.localHeaderOf >= 0)
        {
            offsets.push_back (offsets[(size_t) e.localHeaderOf]);
            continue;
        }

        offsets.push_back ((uint32) out.getPosition());
        const auto& payload = payloads.back();
        const auto declared = e.declaredSize >= 0 ? e.declaredSize : (int64) e.data.getSize();
        out.writeInt (0x04034b50);
        out.writeShort (20);
        out.writeShort (0);
        out.writeShort (e.kind == stored ? 0 : 8);
        out.writeInt (0);                                  // time and date
        out.writeInt (0);                                  // checksum: never checked by the reader
        out.writeInt ((int) payload.getSize());
        out.writeInt ((int) declared);
        out.writeShort ((short) std::strlen (e.name.toRawUTF8()));
        out.writeShort (0);
        out.write (e.name.toRawUTF8(), std::strlen (e.name.toRawUTF8()));
        out.write (payload.getData(), e.storedBytes >= 0 ? (size_t) e.storedBytes : payload.getSize());
    }

    const auto directoryStart = (uint32) out.getPosition();

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& e = entries[i];
        const auto& payload = payloads[e.localHeaderOf >= 0 ? (size_t) e.localHeaderOf : i];
        const auto declared = e.declaredSize >= 0 ? e.declaredSize : (int64) e.data.getSize();
        out.writeInt (0x02014b50);
        out.writeShort (0x0314);                           // made on Unix
        out.writeShort (20);
        out.writeShort (0);
        out.writeShort (e.kind == stored ? 0 : 8);
        out.writeInt (0);
        out.writeInt (0);
        out.writeInt ((int) payload.getSize());
        out.writeInt ((int) declared);
        out.writeShort ((short) std::strlen (e.name.toRawUTF8()));
        out.writeShort (0);
        out.writeShort (0);
        out.writeShort (0);
        out.writeShort (0);
        out.writeInt ((int) e.externalAttributes);
        out.writeInt ((int) offsets[i]);
        out.write (e.name.toRawUTF8(), std::strlen (e.name.toRawUTF8()));
    }

    const auto directorySize = (uint32) out.getPosition() - directoryStart;
    out.writeInt (0x06054b50);
    out.writeShort (0);
    out.writeShort (0);
    out.writeShort ((short) entries.size());
    out.writeShort ((short) entries.size());
    out.writeInt ((int) directorySize);
    out.writeInt ((int) directoryStart);
    out.writeShort (0);
    return out.getMemoryBlock();
}

MemoryBlock utf8 (const String& s) { return { s.toRawUTF8(), s.getNumBytesAsUTF8() }; }

File writeFile (const File& file, const MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}

class PresetPackImportTest : public PresetPackTest
{
protected:
    /** Imports the pack through the bar, as "Import..." does, and checks that it was refused
        with one message and that nothing anywhere in the test's folder changed. */
    void expectRefused (const char* what, const File& pack, const char* reasonPart)
    {
        const auto before = snapshotOf (temp.folder);
        reports.clear();

        bar->packImportChosen (pack);

        EXPECT_EQ (snapshotOf (temp.folder), before) << what << ": nothing written, nothing left behind";
        ASSERT_EQ (reports.size(), 1u) << what;
        EXPECT_TRUE (reports[0].contains (reasonPart)) << what << ": " << reports[0];
        EXPECT_TRUE (reports[0].startsWith ("Preset pack not imported: ")) << what;
    }
};

TEST_F (PresetPackImportTest, CraftedPacksAreRefusedBeforeAnythingIsWritten)
{
    // What the target already holds must stay as it is.
    writeFile (preset ("Pack/old.hm10"), utf8 ("old"));
    const auto outside = temp / "outside";
    outside.createDirectory();
    writeFile (outside.getChildFile ("keep.txt"), utf8 ("keep"));

    std::vector<RawEntry> tooMany;

    for (int i = 0; i <= PresetPack::maxEntries; ++i)
        tooMany.push_back ({ "p" + String (i) + ".hm10", utf8 ("x") });

    const auto linkMode = (uint32) 0120777 << 16;
    const struct
    {
        const char* what;
        std::vector<RawEntry> entries;
        const char* reason;
    } cases[] = {
        { "declares more than the limit", { { "ok.hm10", utf8 ("fine") }, { "bomb.hm10", zeros (16), deflated, PresetPack::maxUnpackedBytes } }, "64 MB" },
        { "more entries than the limit", tooMany, "10000" },
        { "an absolute path", { { "ok.hm10", utf8 ("fine") }, { outside.getChildFile ("abs.hm10").getFullPathName(), utf8 ("evil") } }, "absolute" },
        { "a drive path", { { "C:/abs.hm10", utf8 ("evil") } }, "absolute" },
        { "climbing out", { { "ok.hm10", utf8 ("fine") }, { "../escape.hm10", utf8 ("evil") } }, "leads out" },
        { "climbing out from a sub-folder", { { "Sub/../../escape.hm10", utf8 ("evil") } }, "leads out" },
        { "climbing out with backslashes", { { "..\\escape.hm10", utf8 ("evil") } }, "leads out" },
        { "a name made only of dots", { { "ok.hm10", utf8 ("fine") }, { "Sub/...", utf8 ("hidden") } }, "only of dots" },
        // The bytes as found by fuzzing: a four-byte sequence swallows the slash.
        { "a name that is not UTF-8", { { String::fromUTF8 ("Ba\xf3s/warm_one.hm10"), utf8 ("x") } }, "not readable text" },
        { "a name thousands of folders deep", { { String::repeatedString ("a/", 20000) + "deep.hm10", utf8 ("deep") } }, "too long or too deep" },
        { "a symbolic link", { { "ok.hm10", utf8 ("fine") }, { "link", utf8 (outside.getFullPathName()), stored, -1, linkMode } }, "symbolic link" },
    };

    for (const auto& c : cases)
        expectRefused (c.what, writeFile (temp / "Pack.hm10_pack", rawArchive (c.entries)), c.reason);

    // Exactly at both limits the archive is unpacked, and refused only when its last entry
    // comes out short of what it declares.
    std::vector<RawEntry> atTheLimits (tooMany.begin(), tooMany.begin() + PresetPack::maxEntries - 1);
    atTheLimits.push_back ({ "big.hm10", zeros (16), deflated, PresetPack::maxUnpackedBytes - (PresetPack::maxEntries - 1) });
    expectRefused ("at both limits", writeFile (temp / "Pack.hm10_pack", rawArchive (atTheLimits)), "big.hm10 cannot be read whole");
}

TEST_F (PresetPackImportTest, EntriesThatDoNotComeOutWholeLeaveNothingBehind)
{
    writeFile (preset ("Pack/old.hm10"), utf8 ("old"));
    const auto honest = rawArchive ({ { "one.hm10", utf8 ("first") }, { "Sub/two.hm10", utf8 ("second"), deflated } });

    // Empty deflate blocks: data that inflates to nothing however long it is.
    MemoryOutputStream emptyBlocks;

    for (int i = 0; i < 20000; ++i)
        emptyBlocks.write ("\x00\x00\x00\xff\xff", 5);

    emptyBlocks.write ("\x01\x00\x00\xff\xff", 5);
    std::vector<RawEntry> sharing { { "shared.hm10", emptyBlocks.getMemoryBlock(), deflateStream, 0 } };

    for (int i = 1; i < 2000; ++i)
        sharing.push_back ({ "s" + String (i) + ".hm10", {}, deflateStream, 0, 0, -1, 0 });

    MemoryBlock noise (4000);
    Random random (42);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    const struct
    {
        const char* what;
        MemoryBlock bytes;
        const char* reason;
    } cases[] = {
        { "a bomb that claims to be small", rawArchive ({ { "ok.hm10", utf8 ("fine") }, { "bomb.hm10", zeros (4 << 20), deflated, 1000 } }), "more than it declares" },
        { "a stored entry longer than declared", rawArchive ({ { "ok.hm10", utf8 ("fine") }, { "long.hm10", utf8 ("0123456789"), stored, 4 } }), "more than it declares" },
        { "an entry shorter than declared", rawArchive ({ { "ok.hm10", utf8 ("fine") }, { "short.hm10", utf8 ("0123456789"), stored, 5000 } }), "damaged" },
        { "data cut off before the directory", rawArchive ({ { "ok.hm10", utf8 ("fine") }, { "cut.hm10", zeros (3000), stored, -1, 0, 10 } }), "damaged" },
        { "deflated data cut off", rawArchive ({ { "ok.hm10", utf8 ("fine") }, { "cut.hm10", noise, deflated, -1, 0, 20 } }), "damaged" },
        { "entries sharing their data", rawArchive (sharing), "damaged" },
        { "cut in half", MemoryBlock (honest.getData(), honest.getSize() / 2), "not a preset pack" },
        { "its end record cut", MemoryBlock (honest.getData(), honest.getSize() - 10), "not a preset pack" },
        { "not a zip at all", utf8 ("a preset pack, honestly"), "not a preset pack" },
    };

    for (const auto& c : cases)
        expectRefused (c.what, writeFile (temp / "Pack.hm10_pack", c.bytes), c.reason);
}

TEST_F (PresetPackImportTest, WhatTheTargetHoldsInTheWayStopsTheImportAndAFailedMovePutsEverythingBack)
{
    const auto pack = writeFile (temp / "Pack.hm10_pack", rawArchive ({ { "a.hm10", utf8 ("new a") }, { "Sub/b.hm10", utf8 ("new b") } }));

    // A folder where the pack has a file, a file where it has a folder, a link on the way.
    const auto outside = temp / "outside";
    outside.createDirectory();
    preset ("Pack/a.hm10").createDirectory();
    expectRefused ("a folder in the way", pack, "in the way");
    preset ("Pack/a.hm10").deleteRecursively();

    writeFile (preset ("Pack/Sub"), utf8 ("a file"));
    expectRefused ("a file in the way", pack, "in the way");
    preset ("Pack/Sub").deleteFile();

    ASSERT_TRUE (outside.createSymbolicLink (preset ("Pack/Sub"), true));
    expectRefused ("a link on the way", pack, "in the way");
    EXPECT_FALSE (outside.getChildFile ("b.hm10").exists());
    preset ("Pack/Sub").deleteFile();

    // The last file cannot be set aside (the name with the suffix is too long for the file
    // system), after the first was already moved in: it is taken out again.
    const auto longName = String::repeatedString ("n", 250) + ".hm10";
    writeFile (preset ("Pack/a.hm10"), utf8 ("old a"));
    FileOutputStream (preset ("Pack/" + longName)).writeText ("old long", false, false, nullptr); // no temporary file: its name would be too long
    const auto failing = writeFile (temp / "Pack.hm10_pack", rawArchive ({ { "a.hm10", utf8 ("new a") }, { "new.hm10", utf8 ("new") }, { longName, utf8 ("new long") } }));
    expectRefused ("a move that fails", failing, "could not be replaced");
}

TEST_F (PresetPackImportTest, AnImportKeepsTheTargetsOtherFilesAndLeavesNoWorkFolder)
{
    writeFile (preset ("Pack/mine.hm10"), utf8 ("mine"));
    writeFile (preset ("Pack/one.hm10"), utf8 ("old one"));
    const auto pack = writeFile (temp / "Pack.hm10_pack", rawArchive ({ { "one.hm10", utf8 ("new one"), deflated }, { "Empty/", {} }, { "Sub/two.hm10", utf8 ("two") } }));
    const auto before = snapshotOf (temp.folder);

    bar->packImportChosen (pack);

    EXPECT_TRUE (reports.empty());
    auto expected = before;
    expected["Presets/Pack/one.hm10"] = String::toHexString ("new one", 7, 0);
    expected["Presets/Pack/Empty"] = "<folder>";
    expected["Presets/Pack/Sub"] = "<folder>";
    expected["Presets/Pack/Sub/two.hm10"] = String::toHexString ("two", 3, 0);
    EXPECT_EQ (snapshotOf (temp.folder), expected);
}
} // namespace presetbar_test
