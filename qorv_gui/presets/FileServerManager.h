#pragma once

namespace juce::qorv_gui
{
/** Finds the data folder (the "Presets" folder's parent); despite its name it serves no files.

    Owner of the data folder: chooses it once, when the processor is constructed, and keeps the
    folder and its "Presets" sub-folder for the processor's lifetime. The processor holds one.

    The data folder is "<location>/<company>/<product identifier>" under the first of the
    candidate locations where that folder already exists; when none has it, under the first
    candidate where it can be created. When the environment variable HOLLOWMARCH_DATA_DIR is set
    and not empty, that folder is the data folder (created when missing) and no candidate is
    looked at, so portable set-ups and automated runs never touch system folders. When no folder
    can be established, rootFound stays false and both files stay empty: the catalogue then
    disables user presets. Non-copyable. */
class FileServerManager
{
public:
    /** The processor's side that supplies the preset scrambler's shift amount. */
    class KeyMaker
    {
    public:
        virtual ~KeyMaker() = default;
        virtual int create_BIT_SHIFT() = 0;
    };

    /** The special locations searched for the data folder, in order. */
    static const Array<File::SpecialLocationType> possibleRootLocations;

    /** The environment variable that overrides the search. */
    static constexpr const char* dataFolderVariable = "HOLLOWMARCH_DATA_DIR";

    /** Establishes the data folder among possibleRootLocations (or the override). */
    FileServerManager (const String& companyName, const String& productIdentifier);

    /** Establishes the data folder among the given candidate locations (or the override). */
    FileServerManager (const String& companyName, const String& productIdentifier, const Array<File>& candidateLocations);

    /** Sets presetsFolder to rootPath + "/Presets". */
    void _specifyFilesFromRootDir (const String& rootPath);

    File rootFolder, presetsFolder;
    bool rootFound = false;

private:
    void establishDataFolder (const String& companyName, const String& productIdentifier, const Array<File>& candidateLocations);
    void adoptRootFolder (const File& folder);

    static Array<File> resolve (const Array<File::SpecialLocationType>& locations);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileServerManager)
};
} // namespace juce::qorv_gui
