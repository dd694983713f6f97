#pragma once

namespace juce::qorv_gui
{
/** Preset packs: zip archives of a user-preset folder, for sharing presets. Writing packs the
    preset files of a catalogued category and its sub-categories under their paths relative to
    the category's folder; importing unpacks a pack into a folder of the "Presets" folder named
    after the pack. Both report failures as a sentence for the user. Message thread. */
struct PresetPack
{
    /** Writes the category's presets into `target`. The archive goes into a temporary file next
        to the target, which replaces the target only when the whole archive was written, so a
        failed write leaves an existing pack as it was. */
    static Result write (const PresetManager::PresetCategory& category, const File& target);

    /** The folder a pack unpacks into: the "Presets" folder's child named like the pack file
        without its extension. */
    static File importFolderFor (const File& pack, const File& presetsFolder);

    /** Unpacks the pack file into importFolderFor (pack, presetsFolder), working in the
        "Presets" folder's parent; see unpack. */
    static Result import (const File& pack, const File& presetsFolder);

    /** Unpacks an archive into `targetFolder` (created when missing) all or nothing. Packs come
        from strangers, so before anything is written the whole archive is refused when it holds
        more than maxEntries entries, declares more than maxUnpackedBytes, or has an entry that is
        a symbolic link or whose name is absolute or climbs with "..". Then every entry is
        unpacked into a new folder inside `workFolder` (which must not lie inside the target and
        should be on its file system), counting the bytes really written: an entry that gives
        more or fewer bytes than it declares, or a total beyond the limit, stops the import. Only
        when every entry came out whole are the files moved into the target, overwriting files of
        the same names; a move that fails puts back what was moved. On failure the target is left
        exactly as it was, and the work folder is removed in every case. Reading stops once it
        has read the archive's bytes twice over, so crafted entries sharing their data cannot make
        it work longer than the archive's size allows. */
    static Result unpack (InputStream& archive, const String& packName, const File& targetFolder, const File& workFolder);

    static constexpr int compressionLevel = 5;
    static constexpr size_t writeBufferSize = 16384;

    /** A preset is a few kilobytes: these leave room for any real pack. */
    static constexpr int maxEntries = 10000;
    static constexpr int64 maxUnpackedBytes = 64 * 1024 * 1024;
};
} // namespace juce::qorv_gui
