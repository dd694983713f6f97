#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ModelTree.h"
#include "support/AllocationCounter.h"
#include "support/HostedPlugin.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wzero-as-null-pointer-constant", "-Wshadow", "-Wsign-conversion", "-Wunused-parameter")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>
#include <map>
#include <string>

using namespace juce;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

using hosted_plugin::Format;
using hosted_plugin::parameterNamed;

void renderBlocks (AudioPluginInstance& instance, int numBlocks)
{
    AudioBuffer<float> buffer (2, blockSize);
    MidiBuffer midi;
    Random random (7);

    for (int block = 0; block < numBlocks; ++block)
    {
        hosted_plugin::fillNoise (buffer, blockSize, random, 0.5f);
        instance.processBlock (buffer, midi);
    }
}

/** The names of the hosted plug-in's programs as its format lists them. The framework's VST3 host
    only lists programs selected through a program-change parameter, which the framework's VST3
    wrapper adds for more than one program, so the VST3's list is read from the plug-in's unit
    information as other VST3 hosts and Steinberg's validator read it. */
StringArray programNames (AudioPluginInstance& instance, Format format)
{
    StringArray names;

    if (format == Format::lv2)
    {
        for (int i = 0; i < instance.getNumPrograms(); ++i)
            names.add (instance.getProgramName (i));

        return names;
    }

    struct ComponentFinder : ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } finder;

    instance.getExtensions (finder);
    Steinberg::Vst::IUnitInfo* units = nullptr;

    if (finder.component == nullptr
        || finder.component->queryInterface (Steinberg::Vst::IUnitInfo_iid, reinterpret_cast<void**> (&units)) != Steinberg::kResultOk)
        return names;

    for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
    {
        Steinberg::Vst::ProgramListInfo info {};
        units->getProgramListInfo (list, info);

        for (Steinberg::int32 program = 0; program < info.programCount; ++program)
        {
            Steinberg::Vst::String128 name {};
            units->getProgramName (info.id, program, name);
            names.add (String (CharPointer_UTF16 (reinterpret_cast<const CharPointer_UTF16::CharType*> (name))));
        }
    }

    units->release();
    return names;
}

class HostedFormat : public hosted_plugin::FormatTest<Format>
{
protected:
    void SetUp() override
    {
        FormatTest::SetUp();

        if (! IsSkipped() && ! HasFatalFailure())
        {
            instance = create (sampleRate, blockSize);
            ASSERT_NE (instance, nullptr);
        }
    }

    std::unique_ptr<AudioPluginInstance> instance;
};
} // namespace

// Loads the built VST3 through the framework's own VST3 hosting, as a host would.
TEST (HostLoad, Vst3ShowsNameBusesAndParametersAndProcesses)
{
    if (! hosted_plugin::isBuilt (Format::vst3))
        GTEST_SKIP() << "the VST3 is not part of this build";

    String error;
    auto instance = hosted_plugin::Loader (Format::vst3).create (sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    EXPECT_EQ (instance->getName(), "Hollowmarch_v1-0");
    EXPECT_EQ (instance->getPluginDescription().manufacturerName, "Orvanta");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_GT (instance->getTailLengthSeconds(), 0.0) << "the default sound's echoes ring on";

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

    instance->prepareToPlay (sampleRate, blockSize);
    AudioBuffer<float> buffer (2, blockSize);
    Random r (5);
    hosted_plugin::fillNoise (buffer, blockSize, r, 0.5f);

    MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
        instance->processBlock (buffer, midi);

    EXPECT_FALSE (std::isnan (buffer.getSample (0, 100)));
    EXPECT_GT (buffer.getMagnitude (0, blockSize), 0.0f);
    instance->releaseResources();
}

// Rendering through the real wrapper allocates nothing once prepared, with the host moving a
// parameter before every block as automation does and switching the bypass on and off.
TEST_P (HostedFormat, RendersFollowsAutomationAndBypassWithoutAllocating)
{
    EXPECT_EQ (instance->getName(), "Hollowmarch_v1-0");
    EXPECT_GE (instance->getParameters().size(), 22);

    auto* mix = parameterNamed (*instance, "Mix");
    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (mix, nullptr);
    ASSERT_NE (bypass, nullptr);

    instance->prepareToPlay (sampleRate, blockSize);
    AudioBuffer<float> buffer (2, blockSize);
    MidiBuffer midi;
    Random random (3);

    hosted_plugin::fillNoise (buffer, blockSize, random, 0.5f);
    instance->processBlock (buffer, midi); // the first block may settle the host's own buffers

    if (AllocationCounter::isAvailable())
    {
        AllocationCounter counter;
        for (int block = 0; block < 20; ++block)
        {
            mix->setValue ((float) (block % 5) / 4.0f);
            bypass->setValue (block % 4 == 3 ? 1.0f : 0.0f);
            hosted_plugin::fillNoise (buffer, blockSize, random, 0.5f);
            instance->processBlock (buffer, midi);
        }
        EXPECT_EQ (counter.allocations(), 0u);
    }

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << c << " " << i;

    instance->releaseResources();
}

// The one program reaches the host with its name: the VST3's program list, the LV2's preset.
TEST_P (HostedFormat, OffersOneProgramNamedDefault)
{
    EXPECT_EQ (programNames (*instance, GetParam()).joinIntoString ("|").toStdString(), "Default");
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedFormat, ::testing::Values (Format::vst3, Format::lv2), hosted_plugin::formatName);

// The bundle's manifest, written by the build, exports the program as a preset with its name.
TEST (HostLoad, Lv2ManifestExportsTheProgramAsAPresetNamedDefault)
{
    if (! hosted_plugin::isBuilt (Format::lv2))
        GTEST_SKIP() << "the LV2 is not part of this build";

    const auto manifest = File (HM_LV2_PATH).getChildFile ("manifest.ttl").loadFileAsString();
    ASSERT_TRUE (manifest.isNotEmpty());

    const auto presetStart = manifest.indexOf ("a pset:Preset");
    ASSERT_GE (presetStart, 0);
    EXPECT_EQ (manifest.indexOf (presetStart + 1, "a pset:Preset"), -1) << "more than one preset";

    const auto preset = manifest.substring (presetStart, manifest.indexOf (presetStart, "] ."));
    EXPECT_TRUE (preset.contains ("rdfs:label \"Default\" ;")) << preset;
}

// The LV2 declares its switches as parameters with an "Off" and an "On" scale point. Through the
// framework's LV2 host, switch and other values set by the host reach the plug-in, are part of the
// state the host saves and come back in a fresh instance; each switch's text reads back as its value.
TEST (HostLoad, Lv2ParameterValuesReachThePluginAndComeBackWithItsState)
{
    if (! hosted_plugin::isBuilt (Format::lv2))
        GTEST_SKIP() << "the LV2 is not part of this build";

    const hosted_plugin::Loader lv2 (Format::lv2);
    String error;
    auto original = lv2.create (sampleRate, blockSize, error);
    ASSERT_NE (original, nullptr) << error;
    original->prepareToPlay (sampleRate, blockSize);

    const StringArray switches { "CEnabled_a", "CEnabled_b", "OscEnabled", "Stereo" };
    std::map<String, float> expected;

    for (const auto& id : switches)
    {
        auto* parameter = parameterNamed (*original, id);
        ASSERT_NE (parameter, nullptr) << id;
        expected[id] = parameter->getValue() < 0.5f ? 1.0f : 0.0f; // the other position
    }

    expected["Mix"] = 0.25f;
    expected["PLayers"] = 8.0f / 11.0f; // 9 layers on 1..12

    ASSERT_TRUE (hosted_plugin::setFromHost (*original, expected));

    renderBlocks (*original, 2);

    for (const auto& id : switches)
    {
        auto* parameter = parameterNamed (*original, id);
        const auto value = parameter->getValue();
        EXPECT_EQ (parameter->getValueForText (parameter->getText (value, 100)), value) << id;
    }

    MemoryBlock state;
    original->getStateInformation (state);
    original->releaseResources();
    original.reset();

    auto restored = lv2.create (sampleRate, blockSize, error);
    ASSERT_NE (restored, nullptr) << error;
    restored->prepareToPlay (sampleRate, blockSize);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    renderBlocks (*restored, 2); // the plug-in reports its values to the host while it renders

    for (const auto& [id, value] : expected)
        EXPECT_NEAR (parameterNamed (*restored, id)->getValue(), value, 1.0e-6f) << id;

    restored->releaseResources();
}
