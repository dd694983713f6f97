/*
 * Fills the preset bar's popup menu with the command items, then the factory tree, then the user
 * tree. build passes one usedTitles list through both trees, so user labels are made unique
 * against factory titles and against each other. Each category adds its presets as items under
 * their ids and its sub-categories as nested sub-menus.
 */
namespace juce::qorv_gui
{
void PresetMenu::build (PopupMenu& menu, const PresetManager& manager)
{
    // Clearing first lets the menu be rebuilt without duplicating items.
    menu.clear();

    // Items that need the "Presets" folder are disabled without one.
    const bool folder = manager.userPresetsAvailable();

    menu.addSectionHeader ("Options:");
    menu.addItem (PresetManager::newId, "New", true, false);
    menu.addItem (PresetManager::browseId, "Browse/Open...", folder, false);
    menu.addItem (PresetManager::saveId, "Save", true, false);
    menu.addItem (PresetManager::saveAsId, "Save as...", folder, false);

    menu.addSeparator();
    PopupMenu packMenu;
    packMenu.addItem (PresetManager::importPackId, "Import...", folder, false);
    packMenu.addItem (PresetManager::createPackId, "Create...", folder, false);
    menu.addSubMenu ("Preset Pack Options", packMenu);
    menu.addItem (PresetManager::showInfoId, "Show Info", true, false);

    // One list for both trees, so a user preset titled like a factory preset gets a suffix.
    StringArray usedTitles;

    menu.addSeparator();
    menu.addSectionHeader ("Factory Presets:");

    // Either root may be null; its section header then stands with no items under it.
    if (manager.rootFactoryCategory != nullptr)
        manager.rootFactoryCategory->addToMenu (menu, usedTitles);

    menu.addSectionHeader ("User Presets:");

    if (manager.userRoot != nullptr)
        manager.userRoot->addToMenu (menu, usedTitles);
}

void PresetMenu::addFactoryCategory (PopupMenu& menu, const PresetManager::FactoryPresetCategory& category, StringArray& usedTitles)
{
    for (const auto* preset : category.presets)
    {
        menu.addItem (preset->id, preset->title, true, false);
        usedTitles.add (preset->title);
    }

    for (const auto* sub : category.subCategories)
    {
        PopupMenu subMenu;
        sub->addToMenu (subMenu, usedTitles);
        // Only the part after the last "//" is shown; a name without "//" is shown whole.
        menu.addSubMenu (sub->name.fromLastOccurrenceOf ("//", false, false), subMenu);
    }
}

void PresetMenu::addUserCategory (PopupMenu& menu, const PresetManager::PresetCategory& category, StringArray& usedTitles)
{
    for (const auto* preset : category.presets)
    {
        // A preset whose file no longer exists gets no item and reserves no title.
        if (! preset->file.existsAsFile())
            continue;

        auto label = preset->title;

        // Example: with "Warm" already used, the label becomes "Warm (2)", or "Warm (3)" if that
        // is taken too; "warm" clashes as well, since case is ignored.
        for (int n = 2; usedTitles.contains (label, true); ++n)
            label = preset->title + " (" + String (n) + ")";

        menu.addItem (preset->id, label, true, false);
        usedTitles.add (label);
    }

    for (const auto* sub : category.subCategories)
    {
        PopupMenu subMenu;
        sub->addToMenu (subMenu, usedTitles);
        menu.addSubMenu (sub->name, subMenu);
    }
}
} // namespace juce::qorv_gui
