#pragma once

namespace juce::qorv_gui
{
/** The processor's state side as the preset code sees it: capture and apply a state document,
    save the state as a preset file, turn preset-file bytes back into a state (optionally through
    the undo history), and the loaded preset's modified flag with the display that shows it.

    Implemented by the processor, which owns the undo manager and the shift provider; the
    catalogue and the preset bar call it on the message thread. markPresetModified may be called
    from whatever thread changes a parameter: the display is told only on the message thread, and
    a change made elsewhere only raises displayRefreshPending, which the display polls. Non-copyable. */
class PresetManager::PresetLoader
{
public:
    /** What shows the loaded preset and its modified marker: the preset bar, while the editor is
        open. */
    class PresetDisplay
    {
    public:
        virtual ~PresetDisplay() = default;
        virtual void updatedPresetModified (bool isModified) = 0;
        virtual void selectNewPreset (NotificationType) = 0;
    };

    class LoadStateUndoableAction;

    PresetLoader (UndoManager* undoManager, FileServerManager::KeyMaker* shiftProvider);
    virtual ~PresetLoader() = default;

    /** Replaces the destination's content with a state document, with the preset reference when
        includePresetReference is true (host state and undo snapshots) or without it (preset files). */
    virtual void getStateData (MemoryBlock& destination, bool includePresetReference) = 0;
    /** Applies a state document; false when it was rejected, and nothing changed then. */
    virtual bool setFromStateData (const void* data, int sizeInBytes) = 0;

    /** Writes the current state as a preset file over an existing file, through a temporary file
        so that a failed write leaves the old content. Clears the modified flag, and restores it
        when the save fails. False for an empty path, a missing file or a folder. */
    bool savePresetState (File file);
    /** Unscrambles preset-file bytes in place and applies them, through the undo history when
        `undoable` (a single new transaction that undo reverts to the state just before). */
    bool loadPresetState (MemoryBlock& presetBytes, bool undoable);

    /** false -> true, and the display is told once. */
    void markPresetModified();
    /** true -> false, and the display is told. */
    void clearPresetModified();
    /** Sets the flag to the value and tells the display when it changed. */
    void setPresetModified (bool isModified);

    /** The shift amount S of the preset scrambler, 0 without a shift provider. */
    int getBitShift() const;

    std::atomic<bool> presetModified { false };
    /** Set when the flag changed on a thread other than the message thread; the display was not
        told then and refreshes its marker from the flag when it takes this. */
    std::atomic<bool> displayRefreshPending { false };
    PresetDisplay* display = nullptr;
    UndoManager* undoManager = nullptr;
    FileServerManager::KeyMaker* shiftProvider = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE (PresetLoader)
};
} // namespace juce::qorv_gui
