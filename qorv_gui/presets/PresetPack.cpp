namespace juce::qorv_gui
{
Result PresetPack::write (const PresetManager::PresetCategory& category, const File& target)
{
    if (target == File() || target.isDirectory())
        return Result::fail ("The pack cannot be written to " + target.getFullPathName() + ".");

    ZipFile::Builder builder;
    category._addToPack (builder, category.folder);

    TemporaryFile temporary (target);
    bool complete = false;

    {
        FileOutputStream out (temporary.getFile(), writeBufferSize);

        if (! out.openedOk())
            return Result::fail ("No file could be created in " + target.getParentDirectory().getFullPathName() + ".");

        // The builder stops at the first preset file it cannot read and leaves an archive
        // without its directory behind; such an archive must never replace a good pack.
        complete = builder.writeToStream (out, nullptr);
        out.flush();
        complete = complete && out.getStatus().wasOk();
    }

    if (! complete)
        return Result::fail ("A preset file in " + category.folder.getFullPathName()
                             + " could not be read, or the pack could not be written completely. "
                               "The pack was not saved.");

    if (! temporary.overwriteTargetFileWithTemporary())
        return Result::fail ("The pack could not replace " + target.getFullPathName() + ".");

    return Result::ok();
}

File PresetPack::importFolderFor (const File& pack, const File& presetsFolder)
{
    return File (presetsFolder.getFullPathName() + "/" + pack.getFileNameWithoutExtension());
}

Result PresetPack::import (const File& pack, const File& presetsFolder)
{
    FileInputStream in (pack);

    if (! in.openedOk())
        return Result::fail ("The file " + pack.getFullPathName() + " could not be read.");

    // The work folder is the "Presets" folder's parent: a folder inside "Presets" would be
    // catalogued as a category if it were ever left behind.
    return unpack (in, pack.getFullPathName(), importFolderFor (pack, presetsFolder), presetsFolder.getParentDirectory());
}

//==============================================================================
namespace
{
/** Passes an archive's bytes through and counts them once counting has begun: past the budget
    it reads nothing more and remembers that it was overrun. */
class BudgetedInputStream final : public InputStream
{
public:
    explicit BudgetedInputStream (InputStream& s) : source (s) {}

    void startCounting (int64 budget) { remaining = budget; }
    bool wasOverrun() const { return overrun; }

    int64 getTotalLength() override { return source.getTotalLength(); }
    bool isExhausted() override { return overrun || source.isExhausted(); }
    int64 getPosition() override { return source.getPosition(); }
    bool setPosition (int64 newPosition) override { return source.setPosition (newPosition); }

    int read (void* destBuffer, int maxBytesToRead) override
    {
        if (remaining >= 0 && maxBytesToRead > remaining)
        {
            overrun = true;
            maxBytesToRead = (int) remaining;
        }

        const auto numRead = maxBytesToRead > 0 ? source.read (destBuffer, maxBytesToRead) : 0;

        if (remaining >= 0 && numRead > 0)
            remaining -= numRead;

        return numRead;
    }

private:
    InputStream& source;
    int64 remaining = -1;
    bool overrun = false;
};

/** A new, empty folder inside `parent`, made atomically so that two imports never share one;
    deleted with everything in it when the object goes. */
class WorkFolder
{
public:
    explicit WorkFolder (const File& parent)
    {
        auto path = parent.getChildFile (".hollowmarch-import-XXXXXX").getFullPathName().toStdString();

        if (parent.isDirectory() && ::mkdtemp (path.data()) != nullptr)
            folder = File (String (path));
    }

    ~WorkFolder()
    {
        if (folder != File())
            folder.deleteRecursively (false);
    }

    File folder;

    JUCE_DECLARE_NON_COPYABLE (WorkFolder)
};

/** What has been changed in the target while moving files into it, so that a failure can put
    it back: folders made, files set aside (renamed beside themselves) and files moved in. */
struct MoveJournal
{
    ~MoveJournal()
    {
        if (committed)
        {
            for (const auto& aside : setAside)
                aside.second.deleteFile();

            return;
        }

        for (int i = (int) placed.size(); --i >= 0;)
            placed[(size_t) i].deleteFile();

        for (int i = (int) setAside.size(); --i >= 0;)
            std::rename (setAside[(size_t) i].second.getFullPathName().toRawUTF8(),
                         setAside[(size_t) i].first.getFullPathName().toRawUTF8());

        for (int i = (int) madeFolders.size(); --i >= 0;)
            madeFolders[(size_t) i].deleteFile(); // only ever removes a folder that is empty again
    }

    bool makeFolder (const File& folder)
    {
        std::vector<File> missing;

        for (auto f = folder; ! f.exists() && ! f.isSymbolicLink() && f != f.getParentDirectory(); f = f.getParentDirectory())
            missing.push_back (f);

        for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        {
            if (! it->createDirectory())
                return false;

            madeFolders.push_back (*it);
        }

        return folder.isDirectory();
    }

    bool place (const File& unpacked, const File& destination)
    {
        if (destination.exists() || destination.isSymbolicLink())
        {
            const auto unique = destination.getSiblingFile ("." + destination.getFileName() + ".replaced")
                                    .getNonexistentSibling (false);

            if (std::rename (destination.getFullPathName().toRawUTF8(), unique.getFullPathName().toRawUTF8()) != 0)
                return false;

            setAside.emplace_back (destination, unique);
        }

        if (! unpacked.moveFileTo (destination))
            return false;

        placed.push_back (destination);
        return true;
    }

    std::vector<File> madeFolders, placed;
    std::vector<std::pair<File, File>> setAside;
    bool committed = false;
};

/** True when a folder on the way from `root` down to `f` (both included) is a symbolic link. */
bool leadsThroughLink (const File& root, const File& f)
{
    for (auto p = f; p != root && p.isAChildOf (root); p = p.getParentDirectory())
        if (p.isSymbolicLink())
            return true;

    return root.isSymbolicLink();
}

String withNothingImported (const String& sentence) { return sentence + " Nothing was imported."; }

/** An entry name as a message shows it: crafted names can be very long. */
String shown (const String& path) { return path.length() > 80 ? path.substring (0, 77) + "..." : path; }

/** Real packs hold a folder three levels deep at most; anything far beyond is crafted, and the
    framework's path checks recurse once per level. */
constexpr int maxEntryNameLength = 1024;
constexpr int maxEntryLevels = 16;
} // namespace

Result PresetPack::unpack (InputStream& archive, const String& packName, const File& targetFolder, const File& workFolder)
{
    const auto fail = [] (const String& sentence) { return Result::fail (withNothingImported (sentence)); };
    const auto archiveSize = jmax ((int64) 0, archive.getTotalLength());

    BudgetedInputStream counted (archive);
    ZipFile zip (counted);
    const auto numEntries = zip.getNumEntries();

    if (numEntries == 0)
        return Result::fail ("The file " + packName + " is not a preset pack, or it holds no presets.");

    if (numEntries > maxEntries)
        return fail ("The pack " + packName + " holds " + String (numEntries) + " entries, more than the "
                     + String (maxEntries) + " a preset pack may hold.");

    //==============================================================================
    // Checked before anything is written: the names, the kinds and the declared sizes.
    int64 declaredTotal = 0;
    StringArray paths;

    for (int i = 0; i < numEntries; ++i)
    {
        const auto& entry = *zip.getEntry (i);
        const auto path = entry.filename.replaceCharacter ('\\', '/');
        paths.add (path);

        if (entry.isSymbolicLink)
            return fail ("The pack " + packName + " holds a symbolic link (" + shown (path) + "), which a preset pack never does.");

        if (path.startsWithChar ('/') || (path.length() > 1 && path[1] == ':'))
            return fail ("The pack " + packName + " holds an entry with an absolute path (" + shown (path) + ").");

        // The framework keeps a name's bytes as they are; its path functions cannot walk names
        // that are not UTF-8 (a parent that never shortens), so such names stop here.
        if (! CharPointer_UTF8::isValidString (path.toRawUTF8(), (int) std::strlen (path.toRawUTF8())))
            return fail ("The pack " + packName + " holds an entry whose name is not readable text.");

        const auto levels = StringArray::fromTokens (path, "/", {});

        if (levels.contains (".."))
            return fail ("The pack " + packName + " holds an entry that leads out of its folder (" + shown (path) + ").");

        // The framework's folder listings skip every name made only of dots, so such a file could
        // be neither moved into place nor cleared away.
        for (const auto& level : levels)
            if (level.length() > 1 && level.containsOnly ("."))
                return fail ("The pack " + packName + " holds an entry whose name is made only of dots (" + shown (path) + ").");

        if (path.length() > maxEntryNameLength || levels.size() > maxEntryLevels)
            return fail ("The pack " + packName + " holds an entry whose name is too long or too deep (" + shown (path) + ").");

        declaredTotal += jmax ((int64) 0, entry.uncompressedSize);
    }

    const auto limitText = String (maxUnpackedBytes / (1024 * 1024)) + " MB";

    if (declaredTotal > maxUnpackedBytes)
        return fail ("The pack " + packName + " would unpack to more than " + limitText + ".");

    if (targetFolder.isSymbolicLink() || (targetFolder.exists() && ! targetFolder.isDirectory()))
        return fail ("The folder " + targetFolder.getFullPathName() + " cannot take the pack: it is a file or a link.");

    WorkFolder work (workFolder);

    if (work.folder == File())
        return fail ("No work folder could be made in " + workFolder.getFullPathName() + ".");

    //==============================================================================
    // Every entry into the work folder, counting what really comes out. An honest archive is read
    // about once; entries that share their data would have it read over and over.
    counted.startCounting (2 * archiveSize + 64 * (int64) numEntries + 65536);

    const auto damaged = [&] (const String& path) { return fail ("The pack " + packName + " is damaged: its entry " + shown (path) + " cannot be read whole."); };
    HeapBlock<char> buffer ((size_t) writeBufferSize);
    int64 total = 0;

    for (int i = 0; i < numEntries; ++i)
    {
        const auto& entry = *zip.getEntry (i);
        const auto& path = paths[i];

        if (path.isEmpty())
            continue;

        const auto file = work.folder.getChildFile (path);

        if (! file.isAChildOf (work.folder))
            return fail ("The pack " + packName + " holds an entry that leads out of its folder (" + shown (path) + ").");

        if (path.endsWithChar ('/'))
        {
            if (! file.createDirectory())
                return fail ("The pack " + packName + " cannot be unpacked: its folder " + shown (path) + " clashes with a file of the same name.");

            continue;
        }

        if (file.isDirectory() || ! file.getParentDirectory().createDirectory())
            return fail ("The pack " + packName + " cannot be unpacked: its file " + shown (path) + " clashes with a folder of the same name.");

        const std::unique_ptr<InputStream> in (zip.createStreamForEntry (i));

        if (in == nullptr)
            return damaged (path);

        {
            file.deleteFile(); // an earlier entry of the same name: the later one wins

            // Unbuffered, so that every write reports its own failure without the disk sync of
            // a flush: the data is written in large pieces anyway.
            FileOutputStream out (file, 0);

            if (out.failedToOpen())
                return fail ("The file " + file.getFileName() + " could not be written in " + workFolder.getFullPathName() + ".");

            // One byte more than declared is asked for, so an entry that lies about its size is caught.
            const auto declared = jmax ((int64) 0, entry.uncompressedSize);
            int64 written = 0;

            for (;;)
            {
                const auto wanted = jmin ((int64) writeBufferSize, declared - written + 1, maxUnpackedBytes - total + 1);
                const auto numRead = in->read (buffer.get(), (int) wanted);

                if (numRead <= 0)
                    break;

                written += numRead;
                total += numRead;

                if (total > maxUnpackedBytes)
                    return fail ("The pack " + packName + " unpacks to more than " + limitText + ".");

                if (written > declared)
                    return fail ("The pack " + packName + " is damaged: its entry " + shown (path) + " holds more than it declares.");

                if (! out.write (buffer.get(), (size_t) numRead))
                    return fail ("The file " + file.getFileName() + " could not be written in " + workFolder.getFullPathName() + ".");
            }

            if (written != declared || counted.wasOverrun())
                return damaged (path);
        }

        file.setLastModificationTime (entry.fileTime);
        file.setLastAccessTime (entry.fileTime);
    }

    //==============================================================================
    // Everything came out whole. What the target already holds must be able to take it: no folder
    // where a file goes, no file where a folder goes, no symbolic link on the way.
    const auto folders = work.folder.findChildFiles (File::findDirectories, true);
    auto files = work.folder.findChildFiles (File::findFiles, true);
    files.sort(); // moved in the same order on every machine
    const auto destinationOf = [&] (const File& f) { return targetFolder.getChildFile (f.getRelativePathFrom (work.folder)); };
    const auto clash = [&] (const File& f)
    { return fail ("The pack " + packName + " cannot be unpacked: " + f.getFullPathName() + " is in the way."); };

    for (const auto& folder : folders)
        if (const auto destination = destinationOf (folder); destination.isSymbolicLink() || (destination.exists() && ! destination.isDirectory()))
            return clash (destination);

    for (const auto& file : files)
        if (const auto destination = destinationOf (file); destination.isDirectory() || leadsThroughLink (targetFolder, destination.getParentDirectory()))
            return clash (destination);

    MoveJournal journal;

    if (! journal.makeFolder (targetFolder))
        return fail ("The folder " + targetFolder.getFullPathName() + " could not be created.");

    for (const auto& folder : folders)
        if (! journal.makeFolder (destinationOf (folder)))
            return fail ("The folder " + destinationOf (folder).getFullPathName() + " could not be created.");

    for (const auto& file : files)
        if (! journal.place (file, destinationOf (file)))
            return fail ("The file " + destinationOf (file).getFullPathName() + " could not be replaced.");

    journal.committed = true;
    return Result::ok();
}
} // namespace juce::qorv_gui
