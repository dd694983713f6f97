#pragma once

namespace juce::qorv_gui
{
/** The catalogue of everything that can be loaded as a preset: the factory presets compiled into
    the plug-in, in their fixed category tree, and the user preset files under the "Presets"
    folder, arranged by sub-folder (three levels deep). It hands every preset an id from one
    counter (10 upward, in order of addition; lower ids are the preset bar's commands), keeps the
    current id, steps to the previous or next preset, remembers a preset file opened from outside
    the "Presets" folder, adds its entries to the preset bar's menu (built by PresetMenu) and
    carries out preset loads through the loader. Documents refer to presets by title or path,
    never by id.

    The processor owns one, constructed right after the data folder is established; the preset
    bar holds a pointer to it. Message thread only, no lock. Without a "Presets" folder every
    user-preset operation is disabled and reports false or none. Non-copyable. */
class PresetManager
{
public:
    class PresetLoader;

    /** A factory preset: its id, title and a copy of its embedded (scrambled) preset-file bytes. */
    struct FactoryPreset
    {
        int id = -1;
        String title;
        MemoryBlock data;
    };

    /** A node of the fixed factory tree, keyed by its full path (levels joined by "//"). */
    struct FactoryPresetCategory
    {
        String name;
        Array<FactoryPreset*> presets;
        Array<FactoryPresetCategory*> subCategories;
        PresetManager* manager = nullptr;

        /** Adds an item per preset (its id and title) and a sub-menu per sub-category, labelled
            with the path's last level; every title used goes into usedTitles. */
        void addToMenu (PopupMenu& menu, StringArray& usedTitles) const;
    };

    /** A user preset file (or the external preset, id -1). */
    struct Preset
    {
        File file;
        String title;
        int id = -1;

        /** The file name without extension, "_" read as a space, first character upper case:
            my_first_preset.hm10 is titled "My first preset". */
        static String titleFromFilename (const File& file);
    };

    /** A user-preset folder with the preset files and sub-folders found by its last scan. */
    struct PresetCategory
    {
        File folder;
        String name;
        Array<Preset*> presets;
        Array<PresetCategory*> subCategories;
        PresetManager* manager = nullptr;

        /** Lists this folder's preset files and, above depth 2, its sub-folders (recursively),
            in file-system order. Records of vanished files stay in the catalogue. */
        void scan (int depth);

        /** Adds an item per preset whose file exists, its title made unique against usedTitles
            (ignoring case) with " (2)", " (3)", ..., then a sub-menu per sub-category. */
        void addToMenu (PopupMenu& menu, StringArray& usedTitles) const;

        /** Adds this folder's preset files and those of all sub-categories to a pack, named by
            their paths relative to baseFolder with "/" between levels. */
        void _addToPack (ZipFile::Builder& builder, const File& baseFolder) const;
    };

    //==============================================================================
    /** The menu command ids of the preset bar; presets start at firstPresetId. */
    enum CommandId
    {
        saveId = 1,
        saveAsId = 2,
        browseId = 3,
        newId = 4,
        createPackId = 5,
        importPackId = 6,
        showInfoId = 7,
        noSelectionId = 9,
        firstPresetId = 10
    };

    static constexpr const char* factoryReferencePrefix = "FactoryPreset:";

    /** Sets the extensions from the short identifier and, when presetsFolder exists as a folder,
        catalogues it as the user root (which scans it and hands its files the first ids). */
    PresetManager (const File& presetsFolder, const String& shortIdentifier, PresetLoader& loader);
    ~PresetManager();

    //==============================================================================
    /** Factory presets and categories; called only while the processor is constructed, in the
        order of the factory table. The bool of the first two category overloads is unused. */
    FactoryPreset* _addFactoryPreset (const String& title, const char* data, int size, bool isDefault);
    FactoryPresetCategory* _addFactoryCategory (const String& path, const Array<FactoryPreset*>& presets, bool = false);
    FactoryPresetCategory* _addFactoryCategory (const String& path, const Array<FactoryPresetCategory*>& subCategories, bool = false);
    FactoryPresetCategory* _addFactoryCategory (const String& path,
                                                const Array<FactoryPreset*>& presets,
                                                const Array<FactoryPresetCategory*>& subCategories,
                                                bool isRoot);

    //==============================================================================
    /** The stored category of the folder, scanning it at `depth` when it is new; none when user
        presets are disabled. */
    PresetCategory* addCategory (const File& folder, int depth);
    /** The stored category when the folder is known and exists as a folder; otherwise none. */
    PresetCategory* getCategory (const File& folder) const;
    /** The record of the file, made with the next id when new; none when user presets are disabled. */
    Preset* addPreset (const File& file);
    /** The record when the file is known and exists as a file; otherwise none. */
    Preset* getPreset (const File& file) const;
    /** Replaces the external preset with one for the file, makes it the current user preset and
        clears the modified flag. The current id stays. */
    void setExternalPreset (const File& file);

    /** True when the "Presets" folder exists and is catalogued. */
    bool userPresetsAvailable() const;
    /** Rescans the user root (depth 0); false when user presets are disabled. */
    bool scanUserPresets();
    /** True when user presets are available and the file lies anywhere below the "Presets" folder. */
    bool isInsidePresetsFolder (const File& file) const;

    //==============================================================================
    /** The id that stepping by `step` from the current id selects, or -1. Follows id order,
        skips command ids and vanished user files, and wraps in both directions. */
    int selectionIdAfterInc (int step) const;

    //==============================================================================
    /** Loads the preset with this id undoably, as when it is chosen in the menu: a user preset
        from its file, else a factory preset from its bytes. On success it becomes the current
        preset (the current user preset follows) and the modified flag is cleared. A preset that
        cannot be loaded (a vanished, unreadable or rejected file, an unknown id) changes nothing;
        the reason, a sentence for the user, goes into failureReason when given. */
    bool loadPreset (int id, String* failureReason = nullptr);
    /** Loads the default factory preset undoably ("New"); only when that succeeds does it become
        the current preset, unmodified. */
    bool loadDefaultPreset();
    /** Start-up: applies the default preset (not undoably) unless a state has already been
        loaded, then clears the undo history in every case. */
    void applyDefaultPresetAtStartup (bool stateLoaded);
    /** Saves the current state into a file below the "Presets" folder (creating it when needed),
        catalogues it and makes it the current, unmodified preset. False when user presets are
        disabled, the file lies elsewhere or is not catalogued (another extension, too deep), or
        it cannot be created or written. */
    bool saveUserPreset (const File& file);

    //==============================================================================
    /** The reference a state document records for the current preset: "FactoryPreset:" + title
        for a factory preset, the full path for a user preset whose file exists, else empty. */
    String presetReference() const;
    /** Restores the current preset from a state document's reference. Empty: nothing changes.
        "FactoryPreset:" + title: the factory preset with that exact title (the highest id among
        equal titles) becomes current with the given flag; the user preset stays (an unknown
        title changes nothing). A path: its
        user preset (looked up, then once more after a rescan) becomes current with the given
        flag; when none is found the selection becomes "New" with no user preset, unmodified. */
    void restorePresetReference (const String& loadedPreset, bool loadedPresetModified);

    //==============================================================================
    String extension, packExtension;
    PresetLoader* loader = nullptr;
    int currentId = -1;
    int nextId = firstPresetId;

    /** Files are ordered and compared as the platform's file system compares names. */
    struct FileOrder
    {
        bool operator() (const File& a, const File& b) const { return a < b; }
    };

    std::map<int, FactoryPreset> factoryPresets;
    FactoryPreset* defaultPreset = nullptr;
    std::map<String, FactoryPresetCategory> factoryCategories;
    FactoryPresetCategory* rootFactoryCategory = nullptr;
    std::map<int, Preset> userPresets;
    std::map<File, Preset*, FileOrder> userPresetsByFile;
    Preset* currentUserPreset = nullptr;
    std::map<File, PresetCategory, FileOrder> userCategories;
    PresetCategory* userRoot = nullptr;
    std::unique_ptr<Preset> externalPreset;

    /** The "Presets" folder given at construction (empty when there is no data folder). */
    const File presetsFolder;

private:
    bool isValidSelection (int id) const;
    FactoryPresetCategory* storeFactoryCategory (FactoryPresetCategory category, bool isRoot);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace juce::qorv_gui
