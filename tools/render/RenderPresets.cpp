/*
 * Lists and applies factory presets through the processor's preset manager. list walks the
 * category tree from its root. At each level it prints the category's presets before its
 * subcategories, with two spaces of indent per level. load searches the flat factoryPresets map
 * for an exact title match, applies that preset's data, and on success records it as the current
 * preset with the modified flag cleared.
 */
#include "RenderPresets.h"

using namespace juce;

namespace RenderPresets
{
namespace
{
using Category = qorv_gui::PresetManager::FactoryPresetCategory;

void printCategory (const Category& category, int depth, std::ostream& out)
{
    const String indent (String::repeatedString ("  ", depth));

    for (auto* preset : category.presets)
        out << indent << preset->title << "\n";

    for (auto* sub : category.subCategories)
    {
        // A subcategory is printed by the part of its name after the last "//", with a trailing
        // "/" to set it apart from preset titles.
        out << indent << sub->name.fromLastOccurrenceOf ("//", false, false) << "/\n";
        printCategory (*sub, depth + 1, out);
    }
}
} // namespace

bool list (PluginProcessor& processor, std::ostream& out, String& error)
{
    const auto* root = processor.presetManager.rootFactoryCategory;

    // A build without factory presets leaves the root null, which is reported as an error rather
    // than printing nothing.
    if (root == nullptr)
    {
        error = "this build has no factory presets";
        return false;
    }

    printCategory (*root, 0, out);
    return true;
}

bool load (PluginProcessor& processor, const String& title, String& error)
{
    for (auto& [id, preset] : processor.presetManager.factoryPresets)
        if (preset.title == title)
        {
            auto bytes = preset.data;

            if (! processor.loadPresetState (bytes, false))
            {
                error = "factory preset \"" + title + "\" could not be applied";
                return false;
            }

            // Reached only after the state was applied, so a failed load leaves the current id and
            // the modified flag as they were.
            processor.presetManager.currentId = id;
            processor.clearPresetModified();
            return true;
        }

    // Reached when no title matches exactly; matching is case-sensitive and whole-string.
    error = "unknown factory preset \"" + title + "\" (see --list-presets)";
    return false;
}
} // namespace RenderPresets
