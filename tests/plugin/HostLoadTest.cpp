#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ModelTree.h"
#include "support/AllocationCounter.h"
#include "support/HostedPlugin.h"

#include <cstdlib>

using namespace juce;

namespace
{
std::unique_ptr<AudioPluginInstance> loadVst3 (String& error)
{
    // The binary lives in <bundle>.vst3/Contents/<architecture>/.
    const auto bundle = File (HM_VST3_PATH).getParentDirectory().getParentDirectory();
    if (! bundle.exists())
        return nullptr;

    VST3PluginFormat format;
    OwnedArray<PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, bundle.getFullPathName());
    if (descriptions.isEmpty())
    {
        error = "no plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    return format.createInstanceFromDescription (*descriptions[0], 48000.0, 512, error);
}
} // namespace

// Loads the built VST3 through the framework's own VST3 hosting, as a host would.
TEST (HostLoad, Vst3ShowsNameBusesAndParametersAndProcesses)
{
    if (String (HM_VST3_PATH).isEmpty())
        GTEST_SKIP() << "the VST3 is not part of this build";

    String error;
    auto instance = loadVst3 (error);
    ASSERT_NE (instance, nullptr) << error;

    EXPECT_EQ (instance->getName(), "Hollowmarch_v1-0");
    EXPECT_EQ (instance->getPluginDescription().manufacturerName, "Orvanta");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);

    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);

    const auto ids = ModelTree::allParameterIDs();
    const auto& params = instance->getParameters();
    ASSERT_GE (params.size(), 22); // the wrapper may append its own bypass parameter

    for (int i = 0; i < 22; ++i)
        EXPECT_EQ (params[i]->getName (100), ids[i]) << i;

    instance->prepareToPlay (48000.0, 512);
    AudioBuffer<float> buffer (2, 512);
    Random r (5);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (c, i, r.nextFloat() - 0.5f);

    MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
        instance->processBlock (buffer, midi);

    EXPECT_FALSE (std::isnan (buffer.getSample (0, 100)));
    EXPECT_GT (buffer.getMagnitude (0, 512), 0.0f);
    instance->releaseResources();
}

// Loads the built LV2 through the framework's LV2 hosting and checks that rendering through the
// real wrapper allocates nothing once prepared.
TEST (HostLoad, Lv2LoadsAndProcessesWithoutAllocating)
{
    if (String (HM_LV2_PATH).isEmpty())
        GTEST_SKIP() << "the LV2 is not part of this build";

    hosted_plugin::TemporaryLv2Home home;
    LV2PluginFormat format;
    OwnedArray<PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, JucePlugin_LV2URI);
    ASSERT_FALSE (descriptions.isEmpty()) << "the LV2 host did not find " << JucePlugin_LV2URI;

    String error;
    auto instance = format.createInstanceFromDescription (*descriptions[0], 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;
    EXPECT_EQ (instance->getName(), "Hollowmarch_v1-0");
    EXPECT_GE (instance->getParameters().size(), 22);

    instance->prepareToPlay (48000.0, 512);
    AudioBuffer<float> buffer (2, 512);
    MidiBuffer midi;
    Random r (3);
    const auto fill = [&]
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, r.nextFloat() - 0.5f);
    };

    fill();
    instance->processBlock (buffer, midi); // the first block may settle the host's own buffers

    if (AllocationCounter::isAvailable())
    {
        AllocationCounter counter;
        for (int block = 0; block < 20; ++block)
        {
            fill();
            instance->processBlock (buffer, midi);
        }
        EXPECT_EQ (counter.allocations(), 0u);
    }

    EXPECT_TRUE (std::isfinite (buffer.getSample (1, 511)));
    instance->releaseResources();
}
