#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <memory>

/** Loading the built plug-ins through the framework's own VST3 and LV2 hosting, the code path a
    host takes. */
namespace hosted_plugin
{
enum class Format
{
    vst3,
    lv2
};

inline const char* nameOf (Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

/** Whether this build made the format's bundle. */
inline bool isBuilt (Format format)
{
    return juce::String (format == Format::vst3 ? HM_VST3_PATH : HM_LV2_PATH).isNotEmpty();
}

/** Points HOME at a folder of this process's own whose .lv2 holds a link to the built bundle,
    because the framework's LV2 host only looks in ~/.lv2 and the system folders. HOME is restored
    and the folder (not the bundle behind the link) removed afterwards. */
class TemporaryLv2Home
{
public:
    TemporaryLv2Home()
    {
        const auto lv2Folder = home / ".lv2";
        lv2Folder.createDirectory();
        const juce::File bundle (HM_LV2_PATH);
        bundle.createSymbolicLink (lv2Folder.getChildFile (bundle.getFileName()), true);

        if (const char* previous = std::getenv ("HOME"))
            previousHome = juce::String (previous);

        ::setenv ("HOME", home.getFile().getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryLv2Home()
    {
        if (previousHome.isNotEmpty())
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");
    }

    TemporaryLv2Home (const TemporaryLv2Home&) = delete;
    TemporaryLv2Home& operator= (const TemporaryLv2Home&) = delete;

private:
    TemporaryFolder home { "hm-lv2-home" };
    juce::String previousHome;
};

/** Finds the built plug-in of one format and makes instances of it. For the LV2, a
    TemporaryLv2Home must be alive while the loader is. */
class Loader
{
public:
    explicit Loader (Format formatToUse) : format (formatToUse)
    {
        if (format == Format::vst3)
        {
            // The module lives in <bundle>.vst3/Contents/<architecture>/.
            const auto bundle = juce::File (HM_VST3_PATH).getParentDirectory().getParentDirectory();
            pluginFormat = std::make_unique<juce::VST3PluginFormat>();
            pluginFormat->findAllTypesForFile (descriptions, bundle.getFullPathName());
        }
        else
        {
            pluginFormat = std::make_unique<juce::LV2PluginFormat>();
            pluginFormat->findAllTypesForFile (descriptions, JucePlugin_LV2URI);
        }
    }

    bool found() const { return ! descriptions.isEmpty(); }

    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate, int blockSize, juce::String& error) const
    {
        if (! found())
        {
            error = juce::String ("the ") + nameOf (format) + " host found no plug-in";
            return nullptr;
        }

        return pluginFormat->createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
    }

    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate = 48000.0, int blockSize = 512) const
    {
        juce::String error;
        return create (sampleRate, blockSize, error);
    }

private:
    Format format;
    std::unique_ptr<juce::AudioPluginFormat> pluginFormat;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};

/** The hosted parameter whose name is the given ID, or nullptr. */
inline juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& id)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == id)
            return parameter;

    return nullptr;
}
} // namespace hosted_plugin
