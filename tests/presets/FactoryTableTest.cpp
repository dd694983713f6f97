#include <gtest/gtest.h>

#include "FactoryTable.h"

#include <set>

using namespace juce;

TEST (FactoryTable, NamesFollowTheTitle)
{
    struct Case { const char* title; const char* stem; const char* fileName; const char* resourceName; };
    const Case cases[] = {
        { "Cowboy bebop", "cowboy_bebop", "cowboy_bebop.hm10", "cowboy_bebop_hm10" },
        { "3am lab", "3am_lab", "3am_lab.hm10", "_3am_lab_hm10" },
        { "Default", "default", "default.hm10", "default_hm10" },
        { "Monks on line 1", "monks_on_line_1", "monks_on_line_1.hm10", "monks_on_line_1_hm10" },
        { "Loaf Eye", "loaf_eye", "loaf_eye.hm10", "loaf_eye_hm10" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (FactoryTable::stemOf (c.title), c.stem);
        EXPECT_EQ (FactoryTable::fileNameOf (c.title), c.fileName);
        EXPECT_EQ (FactoryTable::resourceNameOf (c.title), c.resourceName);
    }
}

TEST (FactoryTable, TreeIsCompleteAndRegisteredChildrenFirst)
{
    const auto& categories = FactoryTable::categories();
    ASSERT_EQ ((int) categories.size(), FactoryTable::numCategories);
    EXPECT_EQ (categories.back().path, FactoryTable::rootCategoryPath);

    std::set<String> registered;
    std::set<String> referenced;

    for (const auto& category : categories)
    {
        // The catalogue stores a category with pointers to its sub-categories, so they must exist
        // by the time their parent is added; a misspelt path would silently drop a sub-menu.
        for (const auto& sub : category.subCategoryPaths)
        {
            EXPECT_EQ (registered.count (sub), 1u) << sub << " is not registered before " << category.path;
            EXPECT_TRUE (referenced.insert (sub).second) << sub << " has two parents";
        }

        EXPECT_TRUE (registered.insert (category.path).second) << category.path << " is listed twice";
    }

    // Every category except the root hangs somewhere in the tree.
    EXPECT_EQ (referenced.size(), categories.size() - 1);
    EXPECT_EQ (referenced.count (FactoryTable::rootCategoryPath), 0u);
}

TEST (FactoryTable, TitlesAreUniqueAndTheDefaultSitsInTheRoot)
{
    const auto titles = FactoryTable::presetTitles();
    ASSERT_EQ (titles.size(), FactoryTable::numPresets);

    std::set<String> stems;

    for (const auto& title : titles)
        EXPECT_TRUE (stems.insert (FactoryTable::stemOf (title)).second) << title << ": two presets would share a file";

    EXPECT_EQ (FactoryTable::categoryPathOf (FactoryTable::defaultPresetTitle), FactoryTable::rootCategoryPath);
    EXPECT_EQ (FactoryTable::categoryPathOf ("Flight of dragons"), "Guitar//Clean//Time-based");
    EXPECT_EQ (FactoryTable::categoryPathOf ("No such preset"), String());

    // Ids are handed out in this order, so "Default" must be the 101st preset (id 110).
    EXPECT_EQ (titles.indexOf (FactoryTable::defaultPresetTitle), 100);
}
