#include "FuzzSupport.h"

// Arbitrary bytes as the content of a preset file, loaded directly and through the undo history:
// a rejected load changes nothing and leaves no transaction; an accepted one is undone to exactly
// the parameters before it and redone to exactly the parameters it applied.

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using fuzz_support::check;
    using fuzz_support::parameterValues;

    PluginProcessor processor;

    juce::MemoryBlock direct (data, size);
    const auto before = parameterValues (processor);

    if (! processor.loadPresetState (direct, false))
        check (parameterValues (processor) == before);

    fuzz_support::checkParametersInRange (processor);

    // Something to undo that the load must discard.
    processor.undoManager.beginNewTransaction();
    auto* mix = processor.modelTree.getParameter ("Mix");
    mix->setValueNotifyingHost (mix->getValue() > 0.5f ? 0.25f : 0.75f);
    processor.modelTree.copyState();

    const auto beforeUndoable = parameterValues (processor);
    const auto historyBefore = processor.undoManager.getUndoDescriptions();
    juce::MemoryBlock undoable (data, size);

    if (processor.loadPresetState (undoable, true))
    {
        const auto loaded = parameterValues (processor);
        check (processor.undoManager.getUndoDescriptions().size() == 1);

        check (processor.undoManager.undo());
        check (parameterValues (processor) == beforeUndoable);
        check (! processor.undoManager.canUndo());

        check (processor.undoManager.redo());
        check (parameterValues (processor) == loaded);
    }
    else
    {
        check (parameterValues (processor) == beforeUndoable);
        check (processor.undoManager.getUndoDescriptions() == historyBefore);
    }

    fuzz_support::checkParametersInRange (processor);
    fuzz_support::renderBriefly (processor);
    return 0;
}
