/*
 * Implements the preset catalogue. Factory presets and categories are registered into maps keyed
 * by id and by path. User preset files are catalogued by scanning the "Presets" folder into
 * records kept by id in userPresets and indexed by file in userPresetsByFile, with folders in
 * userCategories. Every id comes from the one nextId counter, and nothing here erases a record, so
 * pointers into these std::maps stay valid; vanished files are filtered out at lookup by existence
 * checks. Loads and saves go through the loader and, only on success, update currentId,
 * currentUserPreset and the modified flag, which presetReference and restorePresetReference turn
 * into a document string and back.
 */
namespace juce::qorv_gui
{
namespace
{
    // Lower-cases the identifier and makes sure it starts with a dot, so "Abc" and ".ABC" both
    // give ".abc".
    String extensionFor (const String& shortIdentifier)
    {
        const auto lower = shortIdentifier.toLowerCase();
        return lower.startsWithChar ('.') ? lower : "." + lower;
    }
} // namespace

// Members initialise in declaration order, so extension is ready before packExtension uses it and
// presetsFolder before addCategory checks it. The user root is scanned here, before any factory
// preset exists, so its files take the first ids.
PresetManager::PresetManager (const File& presetsFolderToUse, const String& shortIdentifier, PresetLoader& loaderToUse)
    : extension (extensionFor (shortIdentifier)),
      packExtension (extension + "_pack"),
      loader (&loaderToUse),
      presetsFolder (presetsFolderToUse)
{
    if (presetsFolder.isDirectory())
        userRoot = addCategory (presetsFolder, 0);
}

PresetManager::~PresetManager() = default;

//==============================================================================
String PresetManager::Preset::titleFromFilename (const File& file)
{
    const auto title = file.getFileNameWithoutExtension().replaceCharacter ('_', ' ');

    if (title.isEmpty())
        return title;

    // Only the first character is upper-cased; the rest keeps its case, so "my_first" becomes "My
    // first".
    return String::charToString (CharacterFunctions::toUpperCase (title[0])) + title.substring (1);
}

//==============================================================================
PresetManager::FactoryPreset* PresetManager::_addFactoryPreset (const String& title, const char* data, int size, bool isDefault)
{
    // Factory and user presets share this counter, so ids never collide between the two maps.
    const auto id = nextId++;
    auto& preset = factoryPresets[id];
    preset.id = id;
    preset.title = title;

    // A null pointer or a size of zero or less leaves the preset with empty data.
    if (data != nullptr && size > 0)
        preset.data.replaceAll (data, (size_t) size);

    // When several presets are flagged as default, the last one registered wins.
    if (isDefault)
        defaultPreset = &preset;

    return &preset;
}

PresetManager::FactoryPresetCategory* PresetManager::storeFactoryCategory (FactoryPresetCategory category, bool isRoot)
{
    category.manager = this;
    // emplace keeps an existing entry, so a second category with the same path returns the first
    // record and its own lists are dropped.
    auto* stored = &factoryCategories.emplace (category.name, std::move (category)).first->second;

    if (isRoot)
        rootFactoryCategory = stored;

    return stored;
}

PresetManager::FactoryPresetCategory* PresetManager::_addFactoryCategory (const String& path, const Array<FactoryPreset*>& presets, bool)
{
    return storeFactoryCategory ({ path, presets, {}, this }, false);
}

PresetManager::FactoryPresetCategory* PresetManager::_addFactoryCategory (const String& path, const Array<FactoryPresetCategory*>& subCategories, bool)
{
    return storeFactoryCategory ({ path, {}, subCategories, this }, false);
}

PresetManager::FactoryPresetCategory* PresetManager::_addFactoryCategory (const String& path,
                                                                          const Array<FactoryPreset*>& presets,
                                                                          const Array<FactoryPresetCategory*>& subCategories,
                                                                          bool isRoot)
{
    return storeFactoryCategory ({ path, presets, subCategories, this }, isRoot);
}

//==============================================================================
bool PresetManager::userPresetsAvailable() const
{
    // The folder may have been removed since construction, so existence is checked again on every
    // call.
    return userRoot != nullptr && presetsFolder.isDirectory();
}

bool PresetManager::scanUserPresets()
{
    if (! userPresetsAvailable())
        return false;

    // Rescans the whole tree, which catalogues new files with fresh ids.
    userRoot->scan (0);
    return true;
}

bool PresetManager::isInsidePresetsFolder (const File& file) const
{
    return userPresetsAvailable() && file.isAChildOf (presetsFolder);
}

PresetManager::PresetCategory* PresetManager::addCategory (const File& folder, int depth)
{
    // Without a "Presets" folder there is no user tree to add to.
    if (presetsFolder == File() || folder == File())
        return nullptr;

    if (auto* existing = getCategory (folder))
        return existing;

    // The category is scanned before it is stored; sub-folders found by the scan are stored first,
    // and pointers to them stay valid because map nodes never move.
    PresetCategory category { folder, Preset::titleFromFilename (folder), {}, {}, this };
    category.scan (depth);

    // A folder that vanished and came back keeps its first record.
    return &userCategories.emplace (folder, std::move (category)).first->second;
}

PresetManager::PresetCategory* PresetManager::getCategory (const File& folder) const
{
    const auto found = userCategories.find (folder);

    // A known folder that no longer exists reports none, so scan goes through addCategory, whose
    // emplace then hands back the old record.
    if (found == userCategories.end() || ! folder.isDirectory())
        return nullptr;

    // The const method returns a mutable pointer into the map.
    return const_cast<PresetCategory*> (&found->second);
}

PresetManager::Preset* PresetManager::addPreset (const File& file)
{
    if (presetsFolder == File() || file == File())
        return nullptr;

    if (auto* existing = getPreset (file))
        return existing;

    // A record whose file vanished and came back is reused, so its id stays the same.
    if (const auto known = userPresetsByFile.find (file); known != userPresetsByFile.end())
        return known->second;

    // The new record takes the next id from the shared counter and is indexed by file, so a later
    // scan finds it again.
    const auto id = nextId++;
    auto& preset = userPresets[id];
    preset.file = file;
    preset.title = Preset::titleFromFilename (file);
    preset.id = id;
    userPresetsByFile[file] = &preset;
    return &preset;
}

PresetManager::Preset* PresetManager::getPreset (const File& file) const
{
    const auto found = userPresetsByFile.find (file);

    // A known file that has been deleted reports none, even though its record stays.
    if (found == userPresetsByFile.end() || ! file.existsAsFile())
        return nullptr;

    return found->second;
}

void PresetManager::setExternalPreset (const File& file)
{
    auto preset = std::make_unique<Preset>();
    preset->file = file;
    preset->title = Preset::titleFromFilename (file);
    // Id -1 matches no map entry, so the external preset is never a selection step or a reference;
    // currentId is left as it was.
    preset->id = -1;

    // Replacing the unique_ptr destroys the previous external record; currentUserPreset is
    // repointed on the next line, so it never dangles.
    externalPreset = std::move (preset);
    currentUserPreset = externalPreset.get();
    loader->clearPresetModified();
}

//==============================================================================
void PresetManager::PresetCategory::scan (int depth)
{
    // Only the lists are rebuilt; the records themselves stay catalogued.
    presets.clearQuick();
    subCategories.clearQuick();

    // Lists only this folder's files whose names match "*" plus the extension, for example
    // "*.abc".
    for (const auto& file : folder.findChildFiles (File::findFiles, false, "*" + manager->extension))
        if (auto* preset = manager->addPreset (file))
            presets.add (preset);

    // The root is depth 0; folders at depths 1 to 3 are reached, and a depth-3 folder lists its
    // files but no sub-folders, so the tree goes three levels below the root.
    if (depth > 2)
        return;

    for (const auto& subFolder : folder.findChildFiles (File::findDirectories, false))
    {
        // A new category is scanned as it is added; a known one is rescanned here.
        auto* sub = manager->getCategory (subFolder);

        if (sub == nullptr)
            sub = manager->addCategory (subFolder, depth + 1);
        else
            sub->scan (depth + 1);

        // Only a disabled user tree yields none here.
        if (sub != nullptr)
            subCategories.add (sub);
    }
}

void PresetManager::PresetCategory::addToMenu (PopupMenu& menu, StringArray& usedTitles) const
{
    PresetMenu::addUserCategory (menu, *this, usedTitles);
}

void PresetManager::PresetCategory::_addToPack (ZipFile::Builder& builder, const File& baseFolder) const
{
    for (const auto* preset : presets)
    {
        // The builder stops at the first file it cannot read and leaves an archive without its
        // directory, so a file deleted since the last scan is left out instead.
        if (! preset->file.existsAsFile())
            continue;

        // Backslashes become "/" so that Windows paths are stored as, for example,
        // "Bass/Deep.abc".
        const auto storedName = preset->file.getRelativePathFrom (baseFolder).replaceCharacter ('\\', '/');
        builder.addFile (preset->file, 5, storedName);
    }

    // Each sub-category gets the same baseFolder, so nested files keep their folder prefix in the
    // archive.
    for (const auto* sub : subCategories)
        sub->_addToPack (builder, baseFolder);
}

void PresetManager::FactoryPresetCategory::addToMenu (PopupMenu& menu, StringArray& usedTitles) const
{
    PresetMenu::addFactoryCategory (menu, *this, usedTitles);
}

//==============================================================================
bool PresetManager::isValidSelection (int id) const
{
    if (factoryPresets.count (id) > 0)
        return true;

    const auto found = userPresets.find (id);
    // User ids count only while their file exists.
    return found != userPresets.end() && found->second.file.existsAsFile();
}

int PresetManager::selectionIdAfterInc (int step) const
{
    if (step == 0)
        return -1;

    // Every id is visited at most once per direction; the bound only matters for a catalogue
    // without any valid preset, where the walk would otherwise never end.
    const auto maxSteps = (int64) nextId + 2 + std::abs ((int64) currentId) + std::abs ((int64) step);
    auto n = (int64) currentId + step;

    for (int64 i = 0; i < maxSteps; ++i)
    {
        // current plus step can leave the int range, so such values are never passed on.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() && isValidSelection ((int) n))
            return (int) n;

        if (step > 0)
        {
            // After the first jump the walk moves one id at a time. With valid ids 10 to 14 and
            // current 14, n = 15 fails, becomes 16, wraps to 10 and returns 10.
            if (++n >= nextId)
                n = firstPresetId;
        }
        else
        {
            // Backwards from current 10: n = 9 (a command id) fails, jumps to nextId 15 and
            // decrements to 14.
            if (n <= firstPresetId)
                n = nextId;

            --n;
        }

        // Coming back to the current id means no other valid preset exists.
        if (n == currentId)
            return -1;
    }

    return -1;
}

//==============================================================================
bool PresetManager::loadPreset (int id, String* failureReason)
{
    // The lambda returns false so each failure is a single return fail (...).
    const auto fail = [failureReason] (const String& reason)
    {
        if (failureReason != nullptr)
            *failureReason = reason;

        return false;
    };

    // A preset that cannot be loaded leaves the selection, the current user preset and the
    // modified flag as they were, so the bar keeps showing what is really loaded.
    if (const auto user = userPresets.find (id); user != userPresets.end())
    {
        auto& preset = user->second;

        if (! preset.file.existsAsFile())
            return fail ("The file " + preset.file.getFullPathName() + " no longer exists.");

        MemoryBlock bytes;

        if (! preset.file.loadFileAsData (bytes))
            return fail ("The file " + preset.file.getFullPathName() + " could not be read.");

        // true makes the load undoable.
        if (! loader->loadPresetState (bytes, true))
            return fail ("The file " + preset.file.getFullPathName() + " is not a preset of this plug-in.");

        currentUserPreset = &preset;
    }
    else if (const auto factory = factoryPresets.find (id); factory != factoryPresets.end())
    {
        // A copy is handed to the loader, so the stored factory bytes stay as registered.
        auto bytes = factory->second.data;

        if (! loader->loadPresetState (bytes, true))
            return fail ("The factory preset \"" + factory->second.title + "\" is damaged.");

        // A factory preset has no file, so no user preset is current.
        currentUserPreset = nullptr;
    }
    else
    {
        return fail ("There is no preset with the id " + String (id) + ".");
    }

    loader->clearPresetModified();
    currentId = id;
    return true;
}

bool PresetManager::loadDefaultPreset()
{
    // Without a default preset nothing is loaded.
    if (defaultPreset == nullptr)
        return false;

    auto bytes = defaultPreset->data;

    if (! loader->loadPresetState (bytes, true))
        return false;

    currentUserPreset = nullptr;
    loader->clearPresetModified();
    currentId = defaultPreset->id;
    return true;
}

void PresetManager::applyDefaultPresetAtStartup (bool stateLoaded)
{
    if (! stateLoaded && defaultPreset != nullptr)
    {
        auto bytes = defaultPreset->data;

        // false loads without an undo step, since this happens at start-up.
        if (loader->loadPresetState (bytes, false))
        {
            currentUserPreset = nullptr;
            loader->clearPresetModified();
            currentId = defaultPreset->id;
        }
    }

    // Start-up leaves nothing to undo, whether or not a default was applied.
    if (loader->undoManager != nullptr)
        loader->undoManager->clearUndoHistory();
}

bool PresetManager::saveUserPreset (const File& file)
{
    // Only files that a scan will catalogue; anything else is the caller's external preset, and
    // nothing is created for it here.
    if (! isInsidePresetsFolder (file)
        || ! file.getFileName().matchesWildcard ("*" + extension, ! File::areFileNamesCaseSensitive()))
        return false;

    // Counts folders between the file and the "Presets" folder: a file directly inside gives 0,
    // and one in Presets/A/B/C gives 3. The loop ends because the file is known to lie below
    // presetsFolder, and at 4 it stops early.
    int levelsBelow = 0;

    for (auto folder = file.getParentDirectory(); folder != presetsFolder && levelsBelow <= 3; folder = folder.getParentDirectory())
        ++levelsBelow;

    if (levelsBelow > 3)
        return false;

    if (! file.existsAsFile() && ! createFile (file))
        return false;

    // The rescan catalogues a new file so that getPreset can find its record.
    scanUserPresets();
    auto* preset = getPreset (file);

    if (preset == nullptr)
        return false;

    // Only a file that was written becomes the current, unmodified preset.
    if (! loader->savePresetState (file))
        return false;

    currentUserPreset = preset;
    loader->clearPresetModified();
    currentId = preset->id;
    return true;
}

//==============================================================================
String PresetManager::presetReference() const
{
    // Covers the initial -1; command ids such as newId fall through to the lookups and give empty.
    if (currentId < 1)
        return {};

    // For example "FactoryPreset:Warm Pad".
    if (const auto factory = factoryPresets.find (currentId); factory != factoryPresets.end())
        return factoryReferencePrefix + factory->second.title;

    if (const auto user = userPresets.find (currentId); user != userPresets.end() && user->second.file.existsAsFile())
        return user->second.file.getFullPathName();

    return {};
}

void PresetManager::restorePresetReference (const String& loadedPreset, bool loadedPresetModified)
{
    if (loadedPreset.isEmpty())
        return;

    if (loadedPreset.startsWith (factoryReferencePrefix))
    {
        // Strips the prefix, leaving only the title.
        const auto title = loadedPreset.substring (String (factoryReferencePrefix).length());

        bool found = false;

        // There is no break, and the map iterates in ascending id order, so the last matching
        // title wins.
        for (const auto& [id, preset] : factoryPresets)
        {
            if (preset.title == title)
            {
                currentId = id;
                found = true;
            }
        }

        // Applying the document's parameters has set the flag; the document knows better.
        if (found)
            loader->setPresetModified (loadedPresetModified);

        return;
    }

    Preset* preset = nullptr;

    // A reference from a foreign or damaged document may be no path at all.
    if (File::isAbsolutePath (loadedPreset))
    {
        const File file (loadedPreset);
        preset = getPreset (file);

        // A file created since the last scan is found only after rescanning; a disabled user tree
        // skips the second look.
        if (preset == nullptr && scanUserPresets())
            preset = getPreset (file);
    }

    if (preset != nullptr)
    {
        currentUserPreset = preset;
        currentId = preset->id;
        loader->setPresetModified (loadedPresetModified);
    }
    else
    {
        currentUserPreset = nullptr;
        loader->setPresetModified (false);
        // An unresolved path falls back to the "New" command id with a cleared flag.
        currentId = newId;
    }
}
} // namespace juce::qorv_gui
