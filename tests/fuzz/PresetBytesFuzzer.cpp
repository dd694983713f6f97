#include "FuzzSupport.h"
#include "ProductInfo.h"

// Arbitrary bytes as the content of a preset file, loaded directly and through the undo history,
// by the preset code's own loader over a bare state tree (the processor's side of it is fuzzed
// by the state-information target): a rejected load changes nothing and leaves no transaction;
// an accepted one is undone to exactly the state before it and redone to exactly the state it
// applied.

namespace
{
using namespace juce;

/** The state side reduced to a value tree: documents are written and applied as they are. */
class TreeLoader : public qorv_gui::FileServerManager::KeyMaker, public qorv_gui::PresetManager::PresetLoader
{
public:
    TreeLoader() : PresetLoader (&history, this) {}

    int create_BIT_SHIFT() override { return ProductInfo::presetBitShift; }

    void getStateData (MemoryBlock& destination, bool) override { qorv_gui::StateDocument::write (state, destination); }

    bool setFromStateData (const void* data, int sizeInBytes) override
    {
        auto xml = qorv_gui::StateDocument::read (data, sizeInBytes, ModelTree::stateType);

        if (xml == nullptr)
            return false;

        state = ValueTree::fromXml (*xml);

        if (! history.isPerformingUndoRedo())
            history.clearUndoHistory();

        return true;
    }

    UndoManager history;
    ValueTree state { ValueTree (ModelTree::stateType, {}, { ValueTree ("PARAM", { { "id", "Mix" }, { "value", "0.5" } }) }) };
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using fuzz_support::check;

    TreeLoader loader;

    MemoryBlock direct (data, size);
    const auto before = loader.state.createCopy();

    if (! loader.loadPresetState (direct, false))
        check (loader.state.isEquivalentTo (before));

    // Something to undo that the load must discard.
    loader.history.beginNewTransaction();
    loader.state.getChild (0).setProperty ("extra", "edit", &loader.history);

    const auto beforeUndoable = loader.state.createCopy();
    const auto historyBefore = loader.history.getUndoDescriptions();
    MemoryBlock undoable (data, size);

    if (loader.loadPresetState (undoable, true))
    {
        const auto loaded = loader.state.createCopy();
        check (loader.history.getUndoDescriptions().size() == 1);

        check (loader.history.undo());
        check (loader.state.isEquivalentTo (beforeUndoable));
        check (! loader.history.canUndo());

        check (loader.history.redo());
        check (loader.state.isEquivalentTo (loaded));
    }
    else
    {
        check (loader.state.isEquivalentTo (beforeUndoable));
        check (loader.history.getUndoDescriptions() == historyBefore);
    }

    return 0;
}
