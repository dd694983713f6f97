namespace juce::qorv_gui
{
using PresetLoader = PresetManager::PresetLoader;

PresetLoader::PresetLoader (UndoManager* undoManagerToUse, FileServerManager::KeyMaker* shiftProviderToUse)
    : undoManager (undoManagerToUse), shiftProvider (shiftProviderToUse)
{
}

int PresetLoader::getBitShift() const
{
    return shiftProvider != nullptr ? shiftProvider->create_BIT_SHIFT() : 0;
}

void PresetLoader::markPresetModified()
{
    if (! presetModified)
        setPresetModified (true);
}

void PresetLoader::clearPresetModified()
{
    if (presetModified)
        setPresetModified (false);
}

void PresetLoader::setPresetModified (bool isModified)
{
    if (presetModified == isModified)
        return;

    presetModified = isModified;

    // Off the message thread (host automation, possibly on the audio thread) the display is not
    // called: it may be closing at this very moment. It picks the flag up on the message thread.
    if (! MessageManager::existsAndIsCurrentThread())
    {
        displayRefreshPending = true;
        return;
    }

    if (display != nullptr)
        display->updatedPresetModified (isModified);
}

bool PresetLoader::savePresetState (File file)
{
    // Only existing files are overwritten: callers create the file first, so a typo or a
    // vanished file never makes a new one in an unexpected place.
    if (file.getFullPathName().isEmpty() || ! file.exists() || file.isDirectory())
        return false;

    const bool wasModified = presetModified;
    clearPresetModified();

    MemoryBlock bytes;
    getStateData (bytes, false);
    applyBitShift (bytes, getBitShift());

    bool saved = false;

    {
        TemporaryFile temporary (file);
        bool written = false;

        {
            FileOutputStream out (temporary.getFile(), 8192);

            if (out.openedOk())
            {
                written = out.write (bytes.getData(), bytes.getSize());
                out.flush();
                written = written && out.getStatus().wasOk();
            }
        }

        // The stream does not report a short write when its buffer is flushed, so check the size.
        written = written && temporary.getFile().getSize() == (int64) bytes.getSize();

        // A short or failed write must never replace the good file (a full disk, a quota).
        if (written)
            saved = temporary.overwriteTargetFileWithTemporary();
    }

    if (! saved && wasModified)
        presetModified = true;

    return saved;
}

bool PresetLoader::loadPresetState (MemoryBlock& presetBytes, bool undoable)
{
    if (! undoable)
    {
        applyBitShift (presetBytes, -getBitShift());

        if (presetBytes.getSize() > (size_t) std::numeric_limits<int>::max())
            return false;

        return setFromStateData (presetBytes.getData(), (int) presetBytes.getSize());
    }

    MemoryBlock oldState;
    getStateData (oldState, true);
    applyBitShift (presetBytes, -getBitShift());

    auto action = std::make_unique<LoadStateUndoableAction> (this, presetBytes, oldState);

    if (undoManager == nullptr)
        return action->perform();

    // The undo manager keeps the action only when its perform() succeeds.
    return undoManager->perform (action.release());
}
} // namespace juce::qorv_gui
