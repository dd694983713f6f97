/*
 * Turns rows of the preset table into preset-file bytes by going through the plug-in's own
 * parameter tree, built on a processor that never processes audio. getColumns describes each
 * parameter in ModelTree::allParameterIDs order, giving ints and bools their kind and range, and
 * createPresetFile expects row values in that same order. It sets every parameter from the row,
 * copies the state, stamps the product identity, serialises it and applies the preset bit shift;
 * write saves those bytes under the file name FactoryTable derives from the row's title.
 */
#include "PresetFileWriter.h"

#include "FactoryTable.h"
#include "ProductInfo.h"

#include <qorv_gui/qorv_gui.h>

using namespace juce;

// The tree is attached to host, which the header declares first, so host is constructed before the
// tree is built on it.
PresetFileWriter::PresetFileWriter()
    : modelTree (host, nullptr)
{
}

std::vector<PresetTable::Column> PresetFileWriter::getColumns() const
{
    std::vector<PresetTable::Column> columns;

    for (const auto& id : ModelTree::allParameterIDs())
    {
        PresetTable::Column column;
        column.parameterID = id;
        auto* parameter = modelTree.getParameter (id);

        // Int parameters become counts limited to their range and bool parameters become toggles;
        // every other parameter keeps the column's default kind.
        if (auto* count = dynamic_cast<AudioParameterInt*> (parameter))
        {
            column.kind = PresetTable::Column::Kind::count;
            column.minimum = count->getRange().getStart();
            column.maximum = count->getRange().getEnd();
        }
        else if (dynamic_cast<AudioParameterBool*> (parameter) != nullptr)
        {
            column.kind = PresetTable::Column::Kind::toggle;
        }

        columns.push_back (column);
    }

    return columns;
}

MemoryBlock PresetFileWriter::createPresetFile (const PresetTable::Row& row)
{
    const auto ids = ModelTree::allParameterIDs();
    jassert ((size_t) ids.size() == row.values.size());

    // Every value is set, so nothing of the previous row carries over.
    for (int index = 0; index < ids.size(); ++index)
    {
        auto* parameter = modelTree.getParameter (ids[index]);
        const auto& range = modelTree.getParameterRange (ids[index]);
        // Row values are plain values; the parameter's own range maps each one to the 0-1 value
        // the host interface takes.
        parameter->setValueNotifyingHost (range.convertTo0to1 (row.values[(size_t) index]));
    }

    auto state = modelTree.copyState();
    qorv_gui::StateDocument::setIdentity (state, ProductInfo::companyName, ProductInfo::productNameWithoutVersion,
                                          ProductInfo::productVersion);

    MemoryBlock block;
    qorv_gui::StateDocument::write (state, block);
    qorv_gui::applyBitShift (block, ProductInfo::presetBitShift);
    return block;
}

bool PresetFileWriter::write (const PresetTable::Row& row, const File& folder, String& error)
{
    const auto block = createPresetFile (row);
    const auto file = folder.getChildFile (FactoryTable::fileNameOf (row.title));

    // An empty block is treated as a failed write too, and both cases report the full target path.
    if (block.isEmpty() || ! file.replaceWithData (block.getData(), block.getSize()))
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    return true;
}
