#pragma once

#include "PluginProcessor.h"
#include "gui/presets/PresetTestSupport.h"
#include "gui/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// Shared by the preset bar and preset pack tests: a processor whose data folder is a folder of
// the test's own, the bar on it with its dialogs and message boxes replaced by recorders.
namespace presetbar_test
{
using namespace juce;
using juce::qorv_gui::PresetComponent;
using juce::qorv_gui::PresetManager;
using juce::qorv_gui::PresetPack;
using juce::qorv_gui::PresetScroller;

/** A folder made atomically for one test (mkdtemp), deleted with everything in it. */
struct UniqueFolder
{
    UniqueFolder()
    {
        char pattern[] = "/tmp/hm-presetbar-XXXXXX";
        const auto* made = ::mkdtemp (pattern);
        EXPECT_NE (made, nullptr);
        folder = File (String (made != nullptr ? made : ""));
    }

    ~UniqueFolder()
    {
        if (folder.getFullPathName().startsWith ("/tmp/hm-presetbar-"))
            folder.deleteRecursively (false);
    }

    File operator/ (const String& relativePath) const { return folder.getChildFile (relativePath); }

    File folder;
};

class PresetBarTest : public ::testing::Test
{
protected:
    PresetBarTest() { UiTestSupport::tolerateMissingWindowManager(); }

    ~PresetBarTest() override
    {
        bar.reset();
        processor.reset();
    }

    /** The processor with its data folder in the test's folder (no "Presets" folder at all when
        withDataFolder is false), then the bar on it. Files written before are catalogued first. */
    void open (bool withDataFolder = true)
    {
        const auto dataFolder = withDataFolder ? temp.folder.getFullPathName()
                                               : (temp / "blocker").getFullPathName() + "/data";

        if (! withDataFolder)
            (temp / "blocker").replaceWithText ("a file where a folder would have to be");

        presets_test::ScopedEnvironment env (qorv_gui::FileServerManager::dataFolderVariable, dataFolder);
        processor = std::make_unique<PluginProcessor>();
        openBar();
    }

    void openBar()
    {
        bar = std::make_unique<PresetComponent> (processor->presetManager, info, *lookAndFeel);
        bar->reportFailure = [this] (const String& title, const String& message) { reports.push_back (title + ": " + message); };
        bar->launchChooser = [this] (FileChooser& chooser, int flags, std::function<void (const FileChooser&)>)
        { launches.push_back ({ &chooser, flags }); };
    }

    PresetManager& catalogue() { return processor->presetManager; }
    File presetsFolder() const { return temp / "Presets"; }
    File preset (const String& relativePath) const { return presetsFolder().getChildFile (relativePath); }

    int idOf (const String& factoryTitle)
    {
        for (const auto& [id, p] : catalogue().factoryPresets)
            if (p.title == factoryTitle)
                return id;

        ADD_FAILURE() << "no factory preset " << factoryTitle;
        return -1;
    }

    int idOf (const File& userFile)
    {
        auto* p = catalogue().getPreset (userFile);
        return p != nullptr ? p->id : -1;
    }

    /** Chooses a menu item as a click does, with the notification delivered at once. */
    void choose (int id) { bar->setSelectedId (id, sendNotificationSync); }

    String text() const { return bar->getText(); }

    /** The menu holds an item with this id. */
    bool listed (int id) const
    {
        for (const auto& line : presets_test::flattenMenu (*bar->getRootMenu()))
            if (line.endsWith ("=" + String (id)))
                return true;

        return false;
    }
    bool modified() const { return processor->presetModified; }

    float mix() const { return processor->modelTree.getRawParameterValue ("Mix")->load(); }

    /** A parameter change as host automation makes it, on the calling thread. */
    void setMix (float normalised)
    {
        processor->modelTree.getParameter ("Mix")->setValueNotifyingHost (normalised);
    }

    float plainMix (float normalised) const
    {
        return processor->modelTree.getParameter ("Mix")->convertFrom0to1 (normalised);
    }

    /** Preset-file bytes: the processor's current document with Mix at the given position. */
    MemoryBlock presetBytes (float normalisedMix)
    {
        MemoryBlock document;
        processor->getStateData (document, false);
        auto xml = AudioProcessor::getXmlFromBinary (document.getData(), (int) document.getSize());

        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == "Mix")
                param->setAttribute ("value", plainMix (normalisedMix));

        MemoryBlock bytes;
        AudioProcessor::copyXmlToBinary (*xml, bytes);
        qorv_gui::applyBitShift (bytes, processor->create_BIT_SHIFT());
        return bytes;
    }

    /** Writes a preset file (folders included); needs the processor, so after open(). */
    File writePreset (const File& file, float normalisedMix = 0.3f)
    {
        file.getParentDirectory().createDirectory();
        const auto bytes = presetBytes (normalisedMix);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << file.getFullPathName();
        return file;
    }

    /** What a bar shows for a selection, taken as a whole so failures print it. */
    struct Shown
    {
        int currentId;
        PresetManager::Preset* userPreset;
        String text;
        bool modified;

        bool operator== (const Shown& o) const
        {
            return currentId == o.currentId && userPreset == o.userPreset && text == o.text && modified == o.modified;
        }

        friend std::ostream& operator<< (std::ostream& os, const Shown& s)
        {
            return os << "{ id " << s.currentId << ", user " << (s.userPreset != nullptr ? s.userPreset->title : String ("none"))
                      << ", \"" << s.text << "\", " << (s.modified ? "modified" : "unmodified") << " }";
        }
    };

    Shown shown() { return { catalogue().currentId, catalogue().currentUserPreset, text(), modified() }; }

    UniqueFolder temp;
    std::unique_ptr<qorv_gui::LookAndFeel> lookAndFeel = UiTestSupport::makeLookAndFeel();
    Component info;
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<PresetComponent> bar;
    std::vector<String> reports;
    std::vector<std::pair<FileChooser*, int>> launches;
};
} // namespace presetbar_test
