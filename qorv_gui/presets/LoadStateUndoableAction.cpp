namespace juce::qorv_gui
{
using LoadAction = PresetManager::PresetLoader::LoadStateUndoableAction;

LoadAction::LoadStateUndoableAction (PresetLoader* loaderToUse, const MemoryBlock& stateToLoad, const MemoryBlock& stateBefore)
    : loader (loaderToUse), newState (stateToLoad), oldState (stateBefore)
{
}

namespace
{
    bool apply (PresetManager::PresetLoader& loader, const MemoryBlock& state)
    {
        if (state.getSize() > (size_t) std::numeric_limits<int>::max())
            return false;

        return loader.setFromStateData (state.getData(), (int) state.getSize());
    }
} // namespace

bool LoadAction::perform()
{
    return loader != nullptr && apply (*loader, newState);
}

bool LoadAction::undo()
{
    if (loader == nullptr)
        return false;

    // Redo returns to the state as it is now: the load's result with the preset reference the
    // catalogue gave it afterwards. The bare preset document names no preset, so redoing with it
    // would leave the selection where the undo put it.
    loader->getStateData (newState, true);

    // The state before the load may not match any preset, so the bar shows "New" until the
    // restored preset reference (or the next reset) says otherwise.
    if (loader->display != nullptr)
        loader->display->selectNewPreset (dontSendNotification);

    return apply (*loader, oldState);
}
} // namespace juce::qorv_gui
