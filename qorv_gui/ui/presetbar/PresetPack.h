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

    /** Unpacks every entry of the pack into importFolderFor (pack, presetsFolder), creating it
        when needed and overwriting files already there. Entries leading outside that folder, or
        through a symbolic link below it, are refused by the framework's reader, which stops at
        the first entry it refuses; entries unpacked before it stay. */
    static Result import (const File& pack, const File& presetsFolder);

    static constexpr int compressionLevel = 5;
    static constexpr size_t writeBufferSize = 16384;
};
} // namespace juce::qorv_gui
