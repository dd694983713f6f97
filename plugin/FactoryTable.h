#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The fixed tree of factory presets: which categories exist, in which order the processor
    registers them, which presets each one lists and what each preset's embedded resource is
    called. Data only; the processor turns it into catalogue entries and the preset generator
    checks its table against it, so the two can never disagree about a title. */
struct FactoryTable
{
    /** One category of the tree, identified by its full path (levels joined by "//"). */
    struct Category
    {
        juce::String path;
        juce::StringArray presetTitles;
        juce::StringArray subCategoryPaths;
    };

    static constexpr int numCategories = 32;
    static constexpr int numPresets = 102;

    /** Title of the preset applied at start-up and by "reset to default". */
    static constexpr const char* defaultPresetTitle = "Default";
    /** Path of the category whose presets and sub-categories form a menu's top level. */
    static constexpr const char* rootCategoryPath = "Root";

    /** The categories in registration order: each category's presets come just before it and
        each category after all of its sub-categories. */
    static const std::vector<Category>& categories();

    /** Every preset title in registration order (the order in which they receive their ids). */
    static juce::StringArray presetTitles();

    /** Path of the category that lists the title, or an empty string for an unknown title. */
    static juce::String categoryPathOf (const juce::String& title);

    /** The title in lower case with spaces turned into underscores ("3am lab" -> "3am_lab"). */
    static juce::String stemOf (const juce::String& title);

    /** Name of the source file embedded for the title ("3am lab" -> "3am_lab.hm10"). */
    static juce::String fileNameOf (const juce::String& title);

    /** Name under which the resource table holds the title's bytes: the stem, with a leading
        underscore when it starts with a digit, then "_hm10" ("3am lab" -> "_3am_lab_hm10"). */
    static juce::String resourceNameOf (const juce::String& title);
};
