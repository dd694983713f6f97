/*
 * Packs and unpacks preset folders as zip archives. write collects the category's files in a
 * ZipFile::Builder and streams the archive into a temporary file beside the target. It swaps that
 * file in only when both the builder and the stream report success. import creates the folder
 * named after the pack when needed and unpacks into it.
 */
namespace juce::qorv_gui
{
Result PresetPack::write (const PresetManager::PresetCategory& category, const File& target)
{
    // A default File or an existing folder cannot take the archive, so these fail before any work
    // is done.
    if (target == File() || target.isDirectory())
        return Result::fail ("The pack cannot be written to " + target.getFullPathName() + ".");

    ZipFile::Builder builder;
    category._addToPack (builder, category.folder);

    TemporaryFile temporary (target);
    bool complete = false;

    {
        // The stream lives in its own block so that it is closed before the temporary file
        // replaces the target.
        FileOutputStream out (temporary.getFile(), writeBufferSize);

        if (! out.openedOk())
            return Result::fail ("No file could be created in " + target.getParentDirectory().getFullPathName() + ".");

        // The builder stops at the first preset file it cannot read and leaves an archive
        // without its directory behind; such an archive must never replace a good pack.
        complete = builder.writeToStream (out, nullptr);
        out.flush();
        // Errors the stream records while flushing also count as failure.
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
    // Example: "Bass.zip" with presetsFolder /P gives /P/Bass.
    return File (presetsFolder.getFullPathName() + "/" + pack.getFileNameWithoutExtension());
}

Result PresetPack::import (const File& pack, const File& presetsFolder)
{
    ZipFile zip (pack);

    // An empty archive, or a file that cannot be read as a zip, has no entries here.
    if (zip.getNumEntries() == 0)
        return Result::fail ("The file " + pack.getFullPathName() + " is not a preset pack, or it holds no presets.");

    const auto target = importFolderFor (pack, presetsFolder);

    if (! target.isDirectory() && target.createDirectory().failed())
        return Result::fail ("The folder " + target.getFullPathName() + " could not be created.");

    if (const auto result = zip.uncompressTo (target, true); result.failed())
        return Result::fail ("Unpacking stopped: " + result.getErrorMessage() + ".");

    return Result::ok();
}
} // namespace juce::qorv_gui
