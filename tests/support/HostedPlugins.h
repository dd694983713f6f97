#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>

// The built plug-ins loaded through the framework's own hosting, as a host loads them.
namespace HostedPlugins
{
using namespace juce;

inline bool vst3Built() { return String (HM_VST3_PATH).isNotEmpty(); }
inline bool lv2Built() { return String (HM_LV2_PATH).isNotEmpty(); }

/** The built VST3, or none with `error` set. */
inline std::unique_ptr<AudioPluginInstance> loadVst3 (String& error, double sampleRate = 48000.0, int blockSize = 512)
{
    // The binary lives in <bundle>.vst3/Contents/<architecture>/.
    const auto bundle = File (HM_VST3_PATH).getParentDirectory().getParentDirectory();

    if (! bundle.exists())
    {
        error = "no bundle at " + bundle.getFullPathName();
        return nullptr;
    }

    VST3PluginFormat format;
    OwnedArray<PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundle.getFullPathName());

    if (descriptions.isEmpty())
    {
        error = "no plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    return format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
}

/** Points HOME at a fresh temporary folder whose .lv2 holds a link to the built bundle, because
    the framework's LV2 host only looks in ~/.lv2 and the system folders. */
struct TemporaryLv2Home
{
    TemporaryLv2Home()
    {
        auto pattern = File::getSpecialLocation (File::tempDirectory).getChildFile ("hm-lv2-home-XXXXXX").getFullPathName().toStdString();

        if (mkdtemp (pattern.data()) != nullptr)
            home = File (String (pattern));

        home.getChildFile (".lv2").createDirectory();
        const File bundle (HM_LV2_PATH);
        bundle.createSymbolicLink (home.getChildFile (".lv2").getChildFile (bundle.getFileName()), true);
        previousHome = SystemStats::getEnvironmentVariable ("HOME", {});
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryLv2Home()
    {
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        home.deleteRecursively (false);
    }

    File home;
    String previousHome;
};

/** The built LV2 (found by its URI under the temporary HOME), or none with `error` set. */
inline std::unique_ptr<AudioPluginInstance> loadLv2 (String& error, double sampleRate = 48000.0, int blockSize = 512)
{
    LV2PluginFormat format;
    OwnedArray<PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, JucePlugin_LV2URI);

    if (descriptions.isEmpty())
    {
        error = String ("the LV2 host did not find ") + JucePlugin_LV2URI;
        return nullptr;
    }

    return format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
}
} // namespace HostedPlugins
