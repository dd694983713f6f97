#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ModelTree.h"
#include "support/HostedPlugin.h"

#include <cmath>

using namespace juce;

// The Debian package's plug-ins, loaded through the framework's VST3 and LV2 hosting from a root
// the package was extracted into, where a host finds them once the package is installed.
// scripts/package-test.sh builds the package, extracts it and names the root in
// HOLLOWMARCH_PACKAGE_ROOT; without it these cases are skipped.
namespace
{
using hosted_plugin::Format;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

class InstalledPackage : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        const auto root = SystemStats::getEnvironmentVariable ("HOLLOWMARCH_PACKAGE_ROOT", {});

        if (root.isEmpty())
            GTEST_SKIP() << "HOLLOWMARCH_PACKAGE_ROOT is not set (scripts/package-test.sh sets it to an extracted package)";

        bundle = GetParam() == Format::vst3 ? File (root).getChildFile ("usr/lib/vst3/Hollowmarch_v1-0.vst3")
                                            : File (root).getChildFile ("usr/lib/lv2/Hollowmarch_v1-0.lv2");
        ASSERT_TRUE (bundle.isDirectory()) << "the package has no " << bundle.getFullPathName();
    }

    File bundle;
};
} // namespace

TEST_P (InstalledPackage, PluginLoadsFromTheExtractedPackageAndProcesses)
{
    const hosted_plugin::Loader loader (GetParam(), bundle);
    ASSERT_TRUE (loader.found()) << loader.whyNotFound();

    String error;
    auto instance = loader.create (sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    if (GetParam() == Format::vst3)
    {
        EXPECT_TRUE (File (instance->getPluginDescription().fileOrIdentifier) == bundle)
            << "loaded from " << instance->getPluginDescription().fileOrIdentifier;
    }

    EXPECT_EQ (instance->getName(), "Hollowmarch_v1-0");

    // Every parameter, in whichever order the format lists them (the LV2 host sorts them by
    // symbol); a wrapper may add its own, such as a bypass.
    StringArray hosted;

    for (auto* parameter : instance->getParameters())
        hosted.add (parameter->getName (100));

    for (const auto& id : ModelTree::allParameterIDs())
        EXPECT_TRUE (hosted.contains (id)) << "the host sees no parameter " << id.toStdString();

    // Noise in, a sound out: the stripped binary runs its whole chain.
    instance->prepareToPlay (sampleRate, blockSize);
    AudioBuffer<float> buffer (2, blockSize);
    MidiBuffer midi;
    Random random (11);
    double energy = 0.0;

    for (int block = 0; block < 16; ++block)
    {
        hosted_plugin::fillNoise (buffer, blockSize, random, 0.5f);
        instance->processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = buffer.getSample (c, i);
                ASSERT_TRUE (std::isfinite (sample)) << "block " << block << ", channel " << c << ", sample " << i;
                energy += double (sample) * sample;
            }
    }

    EXPECT_GT (energy, 1.0);
    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, InstalledPackage, ::testing::Values (Format::vst3, Format::lv2), hosted_plugin::formatName);
