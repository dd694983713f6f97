#pragma once

#include "ModelTree.h"
#include "ParameterHost.h"
#include "PresetTable.h"

/** Turns preset rows into preset files. Holds the plug-in's own parameter tree on a stand-in
    processor, sets a row's values through the parameters, and writes the state document the
    plug-in would save, scrambled like a saved preset file. Owned by the preset generator for one
    run. */
class PresetFileWriter
{
public:
    PresetFileWriter();

    /** The table columns in host order, with the kind each parameter accepts. */
    std::vector<PresetTable::Column> getColumns() const;

    /** The scrambled preset-file bytes for a row whose values match getColumns(). */
    juce::MemoryBlock createPresetFile (const PresetTable::Row& row);

    /** Writes the row's bytes to folder/<file name of its title>. */
    bool write (const PresetTable::Row& row, const juce::File& folder, juce::String& error);

private:
    ParameterHost host;
    ModelTree modelTree;

    JUCE_DECLARE_NON_COPYABLE (PresetFileWriter)
};
