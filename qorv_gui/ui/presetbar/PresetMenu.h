#pragma once

namespace juce::qorv_gui
{
/** The preset bar's popup menu, built from the catalogue: the commands, then the factory tree,
    then the user presets. The catalogue's categories add their entries through here. */
struct PresetMenu
{
    /** Clears `menu` and fills it with everything the bar offers; items that need the "Presets"
        folder are disabled without one. */
    static void build (PopupMenu& menu, const PresetManager& manager);

    /** An item per preset (its id and title) and a sub-menu per sub-category, labelled with the
        path's last level; every title used goes into usedTitles. */
    static void addFactoryCategory (PopupMenu& menu, const PresetManager::FactoryPresetCategory& category, StringArray& usedTitles);

    /** An item per preset whose file exists, its title made unique against usedTitles (ignoring
        case) with " (2)", " (3)", ..., then a sub-menu per sub-category. */
    static void addUserCategory (PopupMenu& menu, const PresetManager::PresetCategory& category, StringArray& usedTitles);
};
} // namespace juce::qorv_gui
