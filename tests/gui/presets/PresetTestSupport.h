#pragma once

#include <qorv_gui/qorv_gui.h>

#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace presets_test
{
using namespace juce;
using juce::qorv_gui::FileServerManager;
using juce::qorv_gui::PresetManager;
using juce::qorv_gui::StateDocument;

inline constexpr int testShift = 5;

/** A fresh folder of this test's own under the system's temporary folder, deleted with
    everything in it. */
struct TempFolder
{
    File operator/ (const String& relativePath) const { return folder.getChildFile (relativePath); }

    TemporaryFolder owner { "hm-presets-test" };
    const File folder = owner.getFile();
};

/** Sets or unsets an environment variable for one scope and restores it afterwards. */
struct ScopedEnvironment
{
    ScopedEnvironment (const char* nameToUse, std::optional<String> value) : name (nameToUse)
    {
        if (const char* old = std::getenv (name))
            previous = String (old);

        if (value.has_value())
            ::setenv (name, value->toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

    ~ScopedEnvironment()
    {
        if (previous.has_value())
            ::setenv (name, previous->toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

    const char* name;
    std::optional<String> previous;
};

/** Records what the preset bar would be told. */
struct RecordingDisplay : public PresetManager::PresetLoader::PresetDisplay
{
    void updatedPresetModified (bool isModified) override { modifiedCalls.push_back (isModified); }
    void selectNewPreset (NotificationType) override { ++newSelections; }

    std::vector<bool> modifiedCalls;
    int newSelections = 0;
};

/** The smallest state document a test needs: a "Hm10" root with one PARAM per parameter. */
inline ValueTree makeState (std::initializer_list<std::pair<const char*, float>> params)
{
    ValueTree state ("Hm10");

    for (const auto& [id, value] : params)
        state.appendChild (ValueTree ("PARAM", { { "id", id }, { "value", value } }), nullptr);

    return state;
}

inline MemoryBlock wrap (const ValueTree& state)
{
    MemoryBlock block;
    StateDocument::write (state, block);
    return block;
}

/** Preset-file bytes: the document without a preset reference, scrambled. */
inline MemoryBlock presetFileBytes (float gain)
{
    auto state = makeState ({ { "Gain", gain }, { "Mix", 0.5f } });
    StateDocument::setIdentity (state, "Orvanta", "Hollowmarch", "1.0.2");
    auto block = wrap (state);
    juce::qorv_gui::applyBitShift (block, testShift);
    return block;
}

inline void writePresetFile (const File& file, float gain)
{
    file.getParentDirectory().createDirectory();
    const auto bytes = presetFileBytes (gain);
    file.replaceWithData (bytes.getData(), bytes.getSize());
}

/** Stands in for the processor: a parameter tree of two parameters held as a value tree, the
    undo manager, the catalogue, and the state side written as the processor writes it. */
class FakeProcessor : public FileServerManager::KeyMaker, public PresetManager::PresetLoader
{
public:
    explicit FakeProcessor (const File& presetsFolder = {})
        : PresetLoader (&undoManager, this), manager (presetsFolder, "Hm10", *this)
    {
    }

    int create_BIT_SHIFT() override { return testShift; }

    void getStateData (MemoryBlock& destination, bool includePresetReference) override
    {
        auto copy = state.createCopy();
        StateDocument::setIdentity (copy, "Orvanta", "Hollowmarch", "1.0.2");

        if (includePresetReference)
            StateDocument::setPresetReference (copy, manager.presetReference(), presetModified);

        StateDocument::write (copy, destination);
    }

    bool setFromStateData (const void* data, int sizeInBytes) override
    {
        auto xml = StateDocument::read (data, sizeInBytes, "Hm10");

        if (xml == nullptr)
            return false;

        auto newState = ValueTree::fromXml (*xml);

        // As the parameter listener does for every parameter whose value changes.
        for (const auto* id : { "Gain", "Mix" })
            if (value (state, id) != value (newState, id))
                markPresetModified();

        state = newState;

        if (! undoManager.isPerformingUndoRedo())
            undoManager.clearUndoHistory();

        stateLoaded = true;
        manager.restorePresetReference (StateDocument::getLoadedPreset (newState),
                                        StateDocument::getLoadedPresetModified (newState));
        return true;
    }

    /** A parameter edit: recorded by the undo manager as its own transaction. */
    void edit (const char* id, float newValue)
    {
        undoManager.beginNewTransaction();
        state.getChildWithProperty ("id", id).setProperty ("value", newValue, &undoManager);
        markPresetModified();
    }

    float gain() const { return value (state, "Gain"); }

    static float value (const ValueTree& tree, const char* id)
    {
        return (float) tree.getChildWithProperty ("id", id).getProperty ("value", -1.0f);
    }

    UndoManager undoManager;
    ValueTree state = makeState ({ { "Gain", 0.0f }, { "Mix", 0.0f } });
    bool stateLoaded = false;
    PresetManager manager;
};

inline int undoableTransactions (const UndoManager& undoManager)
{
    return undoManager.getUndoDescriptions().size();
}

/** The menu as lines "Sub/Sub/Label=id", depth first, for comparing with expectations. */
inline StringArray flattenMenu (const PopupMenu& menu, const String& prefix = {})
{
    StringArray lines;

    for (PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.subMenu != nullptr)
        {
            lines.add (prefix + item.text + "/");
            lines.addArray (flattenMenu (*item.subMenu, prefix + item.text + "/"));
        }
        else
        {
            lines.add (prefix + item.text + "=" + String (item.itemID));
        }
    }

    return lines;
}
} // namespace presets_test
