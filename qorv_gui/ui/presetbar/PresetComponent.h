#pragma once

namespace juce::qorv_gui
{
/** The preset bar (this is what "preset bar" means wherever the code says it).

    A combo box whose popup menu lists the commands, the factory presets and the user presets,
    and whose text shows the current preset's title with a one-character modified marker (a
    space, or "*" once modified). Choosing an item loads a preset, saves,
    opens a file, starts a preset-pack operation or shows the info panel.

    Owned by the editor's control bar; the catalogue and the loader outlive it. While it exists it
    is the loader's display. Message thread only, except updatedPresetModified, which may arrive
    on any thread and is carried to the message thread. Without a "Presets" folder the items that
    need one are disabled. Failures the user can cause (a preset or pack that cannot be read or
    written) are told in one asynchronous message; success is silent. */
class PresetComponent : public ComboBox,
                        public ComboBox::Listener,
                        public PresetManager::PresetLoader::PresetDisplay
{
public:
    /** `infoComponent` is made visible by "Show Info"; both it and the manager must outlive the bar. */
    PresetComponent (PresetManager& manager, Component& infoComponent, LookAndFeel& lookAndFeel);
    ~PresetComponent() override;

    /** Rebuilds the popup menu from the catalogue. */
    void createSubMenu();
    /** Shows the current preset's text and clears the selection. */
    void resetChoice();
    /** Saves over the current user preset, or asks for a file. */
    void triggerSave();

    void comboBoxChanged (ComboBox*) override;
    /** Any thread: on the message thread the marker changes at once, elsewhere only a flag is set
        (no allocation, no lock) and the marker follows on the message thread. */
    void updatedPresetModified (bool isModified) override;
    void selectNewPreset (NotificationType notification) override;

    /** The catalogue the bar shows. */
    PresetManager& getPresetManager() const { return *manager; }

    //==============================================================================
    /** What the choosers hand over when their dialog closes; an empty file means cancelled. A
        name chosen in a save dialog without an extension gets the preset's or the pack's; when
        a file of that name exists, confirmReplace asks first. */
    void saveAsChosen (const File& file);
    void openChosen (const File& file);
    void packSourceChosen (const File& folder);
    void packTargetChosen (const File& folder, const File& target);
    void packImportChosen (const File& pack);

    //==============================================================================
    /** Shows a failure to the user; by default one asynchronous message box. */
    std::function<void (const String& title, const String& message)> reportFailure;
    /** Asks whether an existing file may be replaced and hands the answer over later; by default
        one asynchronous OK/Cancel box. */
    std::function<void (const File& file, std::function<void (bool replace)>)> confirmReplace;
    /** Opens a chooser's dialog; by default FileChooser::launchAsync. */
    std::function<void (FileChooser&, int browserFlags, std::function<void (const FileChooser&)>)> launchChooser;

    std::unique_ptr<FileChooser> savePresetChooser, loadPresetChooser, packSourceChooser, packTargetChooser, openPackChooser;

    static constexpr int saveChooserFlags = FileBrowserComponent::saveMode | FileBrowserComponent::canSelectFiles
                                          | FileBrowserComponent::warnAboutOverwriting;
    static constexpr int openChooserFlags = FileBrowserComponent::openMode | FileBrowserComponent::canSelectFiles;
    static constexpr int folderChooserFlags = FileBrowserComponent::openMode | FileBrowserComponent::canSelectDirectories;
    /** How often the message thread looks for marker changes made on other threads. */
    static constexpr int markerPollIntervalMs = 30;

private:
    void _applyMarker (bool isModified);
    void _takePendingMarker();
    void _launch (FileChooser& chooser, int browserFlags, std::function<void (PresetComponent&, const File&)> handler);
    void _confirmReplace (const File& file, std::function<void (PresetComponent&, const File&)> handler);
    void _saveAs (const File& file);
    void _writePack (const File& folder, const File& target);
    /** A catalogued preset, or else the file as the external preset, becomes current and unmodified. */
    void _makeCurrent (PresetManager::Preset* preset, const File& file);
    void _report (const String& title, const String& message);
    void _refreshUserPresets();

    PresetManager* manager = nullptr;
    Component* infoComponent = nullptr;
    PresetManager::PresetLoader& loader;

    /** -1: nothing pending; 0 or 1: the marker state asked for off the message thread. */
    std::atomic<int> pendingMarker { -1 };

    struct MarkerPoll : public Timer
    {
        explicit MarkerPoll (PresetComponent& o) : owner (o) {}
        void timerCallback() override { owner._takePendingMarker(); }
        PresetComponent& owner;
    };

    MarkerPoll markerPoll { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetComponent)
};
} // namespace juce::qorv_gui
