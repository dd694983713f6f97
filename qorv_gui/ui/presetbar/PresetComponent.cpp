/*
 * Drives the preset bar, a combo box whose menu is filled from the preset manager's lists.
 * comboBoxChanged turns a chosen id into a load, a save, a file dialog, a pack write or import, or
 * the info panel, and resetChoice then restores the current preset's title, with a trailing '*'
 * while the preset is modified. Dialogs and replace questions answer asynchronously, through
 * handlers that reach the bar only while it still exists. The constructor sets reportFailure,
 * confirmReplace and launchChooser to alert windows and the framework's async chooser. Off the
 * message thread the marker waits in pendingMarker for _takePendingMarker.
 */
namespace juce::qorv_gui
{
namespace
{
    const String newText = "*New ";

    const String loadFailedTitle = "Preset not loaded";
    const String saveFailedTitle = "Preset not saved";
    const String packWriteFailedTitle = "Preset pack not saved";
    const String packImportFailedTitle = "Preset pack not imported";

    void showMessageBox (const String& title, const String& message)
    {
        AlertWindow::showMessageBoxAsync (MessageBoxIconType::WarningIcon, title, message);
    }

    void askToReplace (const File& file, std::function<void (bool)> answer)
    {
        AlertWindow::showOkCancelBox (MessageBoxIconType::QuestionIcon, "Replace the file?",
                                      file.getFileName() + " already exists in " + file.getParentDirectory().getFullPathName()
                                          + ". Do you want to replace it?",
                                      "Replace", "Cancel", nullptr,
                                      ModalCallbackFunction::create ([answer] (int result) { answer (result != 0); }));
    }

    /** The chosen file with `extension` appended when its name has none: the framework's save
        dialogs on Linux hand over the name as typed. A name has an extension when it ends in a
        dot and a word with a letter in it ("notes.txt"), not in a number ("Take 1.5"). */
    File withDefaultExtension (const File& chosen, const String& extension)
    {
        // getFileExtension includes the dot, which substring(1) drops: "notes.txt" yields "txt"
        // and is kept, while "Take 1.5" yields "5", which has no letter, so the extension is
        // appended in the same folder.
        const auto ending = chosen.getFileExtension().substring (1);
        const bool hasOne = ending.isNotEmpty() && ! ending.containsAnyOf (" \t")
                         && ending.containsAnyOf ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");

        return hasOne ? chosen : chosen.getSiblingFile (chosen.getFileName() + extension);
    }
} // namespace

PresetComponent::PresetComponent (PresetManager& m, Component& info, LookAndFeel& laf)
    : reportFailure (showMessageBox),
      confirmReplace (askToReplace),
      launchChooser ([] (FileChooser& chooser, int browserFlags, std::function<void (const FileChooser&)> onResult)
                     { chooser.launchAsync (browserFlags, std::move (onResult)); }),
      manager (&m),
      infoComponent (&info),
      loader (*m.loader)
{
    setName ({});
    setLookAndFeel (&laf);

    // Every chooser opens in the user preset folder, or with no start location when there is none.
    const auto start = m.userRoot != nullptr ? m.userRoot->folder : File();
    const auto presetPattern = "*" + m.extension;
    const auto packPattern = "*" + m.packExtension;
    savePresetChooser = std::make_unique<FileChooser> ("Save Preset", start, presetPattern);
    loadPresetChooser = std::make_unique<FileChooser> ("Load Preset", start, presetPattern);
    packSourceChooser = std::make_unique<FileChooser> ("Create Preset Pack From..", start, packPattern);
    packTargetChooser = std::make_unique<FileChooser> ("Save Pack To...", start, packPattern);
    openPackChooser = std::make_unique<FileChooser> ("Open Preset Pack", start, packPattern);

    addListener (this);
    // The bar registers itself as the loader's display and drops any refresh request queued before
    // it existed; the destructor detaches it only if it is still the registered display.
    loader.displayRefreshPending = false;
    loader.display = this;

    // Scan first, then build the menu, then call resetChoice, which looks up the current preset in
    // the scanned lists.
    m.scanUserPresets();
    createSubMenu();
    resetChoice();

    markerPoll.startTimer (markerPollIntervalMs);
}

PresetComponent::~PresetComponent()
{
    markerPoll.stopTimer();

    if (loader.display == this)
        loader.display = nullptr;

    removeListener (this);
    setLookAndFeel (nullptr);
}

//==============================================================================
void PresetComponent::createSubMenu()
{
    PresetMenu::build (*getRootMenu(), *manager);
}

void PresetComponent::resetChoice()
{
    setSelectedId (PresetManager::noSelectionId, dontSendNotification);

    const auto& m = *manager;
    const auto id = m.currentId;
    auto text = newText;

    // Title order: the current external preset, then a user preset whose file still exists, then a
    // factory preset with the current id, else "*New ". A user entry whose file was deleted falls
    // through to the factory list.
    if (m.currentUserPreset != nullptr && m.currentUserPreset == m.externalPreset.get())
        text = m.externalPreset->title + " ";
    else if (const auto user = m.userPresets.find (id); user != m.userPresets.end() && user->second.file.existsAsFile())
        text = user->second.title + " ";
    else if (const auto factory = m.factoryPresets.find (id); factory != m.factoryPresets.end())
        text = factory->second.title + " ";

    // The text ends in a space, which no item has: nothing is selected, so choosing any item
    // afterwards, the current preset included, is reported.
    setText (text, dontSendNotification);
    // A marker still waiting from another thread is older than this text, so it is dropped and the
    // loader's current flag is applied instead.
    pendingMarker = -1;
    _applyMarker (loader.presetModified);
}

void PresetComponent::updatedPresetModified (bool isModified)
{
    if (MessageManager::existsAndIsCurrentThread())
    {
        // Newer than anything still waiting from another thread.
        pendingMarker = -1;
        _applyMarker (isModified);
    }
    else
    {
        // Off the message thread the component is not touched: 1 or 0 waits in pendingMarker, and
        // -1 means nothing is pending.
        pendingMarker = isModified ? 1 : 0;
    }
}

void PresetComponent::_takePendingMarker()
{
    // exchange reads and clears the value in one step, so each stored marker is applied once; a
    // write that lands after it waits for the next call.
    if (const auto pending = pendingMarker.exchange (-1); pending >= 0)
        _applyMarker (pending == 1);

    // A refresh requested through the loader reapplies the loader's own flag after any pending
    // value, so the loader's flag wins.
    if (loader.displayRefreshPending.exchange (false))
        _applyMarker (loader.presetModified);
}

void PresetComponent::_applyMarker (bool isModified)
{
    auto text = getText();

    // Adding trims trailing spaces before the star, so "Lead " becomes "Lead*"; removing puts a
    // space back in place of the star, so "Lead*" becomes "Lead " and the text still ends in a
    // space, while a lone "*" becomes " ".
    if (isModified && ! text.endsWithChar ('*'))
        text = text.trimEnd() + "*";
    else if (! isModified && text.endsWithChar ('*'))
        text = (text.length() < 2 ? String() : text.dropLastCharacters (1)) + " ";
    else
        return;

    setText (text, dontSendNotification);
}

void PresetComponent::selectNewPreset (NotificationType notification)
{
    setSelectedId (PresetManager::newId, notification);
}

//==============================================================================
void PresetComponent::comboBoxChanged (ComboBox*)
{
    // The id as set, even when the menu has no item for it (yet): stepping can reach presets
    // catalogued after the menu was built.
    const auto id = (int) getSelectedIdAsValue().getValue();
    // The dialog entries act only when a user preset folder exists; without one they fall through
    // to resetChoice and do nothing.
    const bool folder = manager->userPresetsAvailable();

    if (id >= PresetManager::firstPresetId)
    {
        String reason;

        if (! manager->loadPreset (id, &reason))
            _report (loadFailedTitle, reason);
    }
    else if (id == PresetManager::saveId)
    {
        // No resetChoice here, because triggerSave calls it on every path.
        triggerSave();
        return;
    }
    else if (id == PresetManager::saveAsId && folder)
    {
        _launch (*savePresetChooser, saveChooserFlags, [] (PresetComponent& bar, const File& f) { bar.saveAsChosen (f); });
    }
    else if (id == PresetManager::browseId && folder)
    {
        _launch (*loadPresetChooser, openChooserFlags, [] (PresetComponent& bar, const File& f) { bar.openChosen (f); });
    }
    else if (id == PresetManager::newId)
    {
        if (! manager->loadDefaultPreset())
            _report (loadFailedTitle, "The default preset could not be loaded.");
    }
    else if (id == PresetManager::createPackId && folder)
    {
        _launch (*packSourceChooser, folderChooserFlags, [] (PresetComponent& bar, const File& f) { bar.packSourceChosen (f); });
    }
    else if (id == PresetManager::importPackId && folder)
    {
        _launch (*openPackChooser, openChooserFlags, [] (PresetComponent& bar, const File& f) { bar.packImportChosen (f); });
    }
    else if (id == PresetManager::showInfoId)
    {
        infoComponent->setVisible (true);
    }

    // Every other choice ends here, so a command item never stays shown as selected and the
    // current title returns at once, even while a dialog is still open.
    resetChoice();
}

void PresetComponent::triggerSave()
{
    // With a current user preset, Save writes straight to its file; if that fails, or there is no
    // current user preset, the Save As dialog opens when a folder exists. With neither a current
    // preset nor a folder, only the error is shown.
    if (auto* preset = manager->currentUserPreset)
    {
        if (loader.savePresetState (preset->file))
        {
            resetChoice();
            return;
        }

        // The dialog that follows lets the user pick another file; the message says why it came.
        _report (saveFailedTitle, "The preset could not be written to " + preset->file.getFullPathName() + ".");
    }
    else if (! manager->userPresetsAvailable())
    {
        _report (saveFailedTitle, "There is no folder for user presets, so presets cannot be saved.");
        resetChoice();
        return;
    }

    if (manager->userPresetsAvailable())
        _launch (*savePresetChooser, saveChooserFlags, [] (PresetComponent& bar, const File& f) { bar.saveAsChosen (f); });

    resetChoice();
}

//==============================================================================
void PresetComponent::saveAsChosen (const File& chosen)
{
    if (chosen == File())
    {
        resetChoice();
        return;
    }

    const auto file = withDefaultExtension (chosen, manager->extension);

    // The dialog asked about the name as typed, not about the one with the extension.
    if (file != chosen && file.existsAsFile())
    {
        // The replace question answers later, so the text is reset now and _saveAs runs only on
        // Replace.
        _confirmReplace (file, [] (PresetComponent& bar, const File& f) { bar._saveAs (f); });
        resetChoice();
    }
    else
    {
        _saveAs (file);
    }
}

void PresetComponent::_saveAs (const File& file)
{
    const bool inside = manager->isInsidePresetsFolder (file);
    // Records whether this save creates the file, so that only a file made here is removed if
    // writing fails.
    const bool created = ! file.exists();
    PresetManager::Preset* preset = nullptr;

    if (file.existsAsFile())
    {
        // The user confirmed overwriting it in the dialog.
        if (inside)
            preset = manager->addPreset (file);
    }
    else if (! createFile (file))
    {
        _report (saveFailedTitle, "The file " + file.getFullPathName() + " could not be created.");
        resetChoice();
        return;
    }

    // A new file with another extension, or deeper than the scanned levels, is not catalogued
    // and is saved as an external preset.
    if (inside)
    {
        // The rescan rebuilds the menu so that a new file inside the folder gets an entry;
        // getPreset then finds that entry, which stays null for a file the scan does not
        // catalogue.
        _refreshUserPresets();

        if (preset == nullptr)
            preset = manager->getPreset (file);
    }

    // Only a file that was written becomes the current, unmodified preset.
    if (loader.savePresetState (file))
    {
        // A catalogued preset becomes current with its modified flag cleared; an uncatalogued file
        // goes to the manager as the external preset.
        _makeCurrent (preset, file);
    }
    else
    {
        // An empty file made for the save would show up as a preset that cannot be loaded.
        if (created && file.existsAsFile() && file.getSize() == 0)
        {
            file.deleteFile();

            if (inside)
                _refreshUserPresets();
        }

        _report (saveFailedTitle, "The preset could not be written to " + file.getFullPathName() + ".");
    }

    resetChoice();
}

void PresetComponent::openChosen (const File& file)
{
    // A file that no longer exists skips loading; the rescan and the text reset below still run.
    if (file.existsAsFile())
    {
        MemoryBlock bytes;

        if (! file.loadFileAsData (bytes))
        {
            _report (loadFailedTitle, "The file " + file.getFullPathName() + " could not be read.");
            return;
        }

        // The raw bytes are handed to the loader, and a false result is reported as a file that is
        // not a preset of this plug-in.
        if (! loader.loadPresetState (bytes, true))
        {
            _report (loadFailedTitle, "The file " + file.getFullPathName() + " is not a preset of this plug-in.");
            return;
        }

        // Only a file inside the presets folder is catalogued and made current by its entry; any
        // other file becomes the external preset.
        _makeCurrent (manager->isInsidePresetsFolder (file) ? manager->addPreset (file) : nullptr, file);
    }

    _refreshUserPresets();
    resetChoice();
}

void PresetComponent::packSourceChosen (const File& folder)
{
    if (folder == File())
        return;

    // Only a catalogued user category can be packed: anything else ends here without a word.
    if (manager->getCategory (folder) == nullptr)
        return;

    // The folder is captured by the next handler, so the second dialog's result arrives together
    // with the category folder.
    _launch (*packTargetChooser, saveChooserFlags,
             [folder] (PresetComponent& bar, const File& target) { bar.packTargetChosen (folder, target); });
}

void PresetComponent::packTargetChosen (const File& folder, const File& chosen)
{
    if (chosen == File())
        return;

    const auto target = withDefaultExtension (chosen, manager->packExtension);

    if (target != chosen && target.existsAsFile())
        _confirmReplace (target, [folder] (PresetComponent& bar, const File& f) { bar._writePack (folder, f); });
    else
        _writePack (folder, target);
}

void PresetComponent::_writePack (const File& folder, const File& target)
{
    // The category is looked up again, since it may have gone between the dialogs or during the
    // replace question.
    const auto* category = manager->getCategory (folder);
    const auto result = category != nullptr
                          ? PresetPack::write (*category, target)
                          : Result::fail ("The folder " + folder.getFullPathName() + " no longer exists.");

    if (result.failed())
        _report (packWriteFailedTitle, result.getErrorMessage());
}

void PresetComponent::packImportChosen (const File& pack)
{
    if (pack != File())
    {
        // Import unpacks into the manager's presets folder; the rescan below runs whether or not
        // the import succeeded.
        const auto result = manager->userPresetsAvailable()
                              ? PresetPack::import (pack, manager->presetsFolder)
                              : Result::fail ("There is no folder for user presets to unpack into.");

        if (result.failed())
            _report (packImportFailedTitle, result.getErrorMessage());

        _refreshUserPresets();
    }

    resetChoice();
}

//==============================================================================
void PresetComponent::_launch (FileChooser& chooser, int browserFlags, std::function<void (PresetComponent&, const File&)> handler)
{
    // The choosers belong to the bar and close with it; the pointer guards the result all the same.
    launchChooser (chooser, browserFlags, [bar = SafePointer<PresetComponent> (this), handler] (const FileChooser& fc)
                   {
                       // A cancelled dialog still calls the handler with an empty file, and each
                       // handler decides what that means.
                       if (bar != nullptr)
                           handler (*bar, fc.getResult());
                   });
}

void PresetComponent::_confirmReplace (const File& file, std::function<void (PresetComponent&, const File&)> handler)
{
    // With no confirmReplace set, nothing is replaced and the handler never runs.
    if (! confirmReplace)
        return;

    confirmReplace (file, [bar = SafePointer<PresetComponent> (this), handler, file] (bool replace)
                    {
                        // The handler receives the file captured here and runs only on a confirmed
                        // answer while the bar still exists.
                        if (bar != nullptr && replace)
                            handler (*bar, file);
                    });
}

void PresetComponent::_makeCurrent (PresetManager::Preset* preset, const File& file)
{
    if (preset != nullptr)
    {
        // Both the pointer and the id are set: resetChoice compares currentUserPreset with the
        // external preset and looks up user titles by currentId.
        manager->currentUserPreset = preset;
        loader.clearPresetModified();
        manager->currentId = preset->id;
    }
    else
    {
        manager->setExternalPreset (file);
    }
}

void PresetComponent::_report (const String& title, const String& message)
{
    if (reportFailure)
        reportFailure (title, message);
}

void PresetComponent::_refreshUserPresets()
{
    // The menu is built from the manager, so the rescan must come before it.
    manager->scanUserPresets();
    createSubMenu();
}
} // namespace juce::qorv_gui
