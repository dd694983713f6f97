#pragma once

namespace juce::qorv_gui
{
/** An undoable preset load: perform applies the loaded document, undo re-applies the state
    captured just before the load (whose preset reference restores the selection) after telling
    the display to show "New". Undo first captures the state it leaves, reference included, as
    the document a redo applies, so that redo restores the selection too. Created by
    PresetLoader::loadPresetState and owned by the undo manager. Non-copyable. */
class PresetManager::PresetLoader::LoadStateUndoableAction : public UndoableAction
{
public:
    LoadStateUndoableAction (PresetLoader* loader, const MemoryBlock& newState, const MemoryBlock& oldState);
    ~LoadStateUndoableAction() override = default;

    bool perform() override;
    bool undo() override;

    PresetLoader* loader = nullptr;
    MemoryBlock newState;
    MemoryBlock oldState;

private:
    JUCE_DECLARE_NON_COPYABLE (LoadStateUndoableAction)
};
} // namespace juce::qorv_gui
