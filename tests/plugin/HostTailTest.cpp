#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "support/HostedPlugin.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <vector>

using namespace juce;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr float silence = 1.0e-6f; // -120 dBFS

using hosted_plugin::Format;
using hosted_plugin::parameterNamed;

/** A sound to let ring out: a name and the positions that differ from a fresh instance's (the
    "Default" preset). */
struct TailCase
{
    const char* name;
    std::vector<std::pair<const char*, float>> settings;
};

const std::vector<TailCase>& tailCases()
{
    static const std::vector<TailCase> cases {
        { "DefaultPreset", {} },
        { "DriverFeedbackNearMax", { { "DriverFeedback", 0.95f }, { "DriverDelay", 1.0f }, { "Mix", 1.0f } } },
        { "LaneAFeedbackNearMax", { { "CEnabled_b", 0.0f }, { "CFeedback_a", 0.95f }, { "Mix", 1.0f } } },
        { "LaneBFeedbackNearMax", { { "CEnabled_a", 0.0f }, { "CFeedback_b", 0.95f }, { "Mix", 1.0f } } },
        { "PhaserFeedbackAtMax",
          { { "TFeedback", 1.0f }, { "TFeedbackTexture", 0.5f }, { "PLayers", 1.0f }, { "PFreq", 0.3f }, { "Mix", 1.0f } } },
        { "LongestChorusDelaysHighFeedback",
          { { "CPredelay_a", 1.0f }, { "CDepth_a", 1.0f }, { "CFeedback_a", 0.9f }, { "CPredelay_b", 1.0f },
            { "CDepth_b", 1.0f }, { "CFeedback_b", 0.9f }, { "Mix", 1.0f }, { "OutputGain", 1.0f } } },
        { "EveryStageOff",
          { { "CEnabled_a", 0.0f }, { "CEnabled_b", 0.0f }, { "DriverFeedback", 0.0f }, { "TFeedback", 0.0f },
            { "OscEnabled", 0.0f }, { "Mix", 1.0f } } },
        { "DryOnly", { { "Mix", 0.0f }, { "DriverFeedback", 1.0f } } },
    };

    return cases;
}

void render (AudioPluginInstance& instance, AudioBuffer<float>& buffer)
{
    MidiBuffer midi;
    instance.processBlock (buffer, midi);
}

/** Renders one second of full-scale noise and then silence up to `horizonSeconds`; the result is
    the time after the noise ended at which the output last reached -120 dBFS (0 when it never did
    after the noise). */
double lastAudibleAfterNoise (AudioPluginInstance& instance, double horizonSeconds)
{
    AudioBuffer<float> buffer (2, blockSize);
    Random random (23);

    for (int b = 0; b < (int) sampleRate / blockSize; ++b)
    {
        hosted_plugin::fillNoise (buffer, blockSize, random, 1.0f);
        render (instance, buffer);
    }

    const auto blocks = (int) std::ceil (horizonSeconds * sampleRate / blockSize);
    int64 lastAudible = -1;

    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        render (instance, buffer);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < blockSize; ++i)
                if (std::abs (buffer.getSample (c, i)) >= silence)
                    lastAudible = std::max (lastAudible, (int64) b * blockSize + i);
    }

    return (double) (lastAudible + 1) / sampleRate;
}

class HostTail : public ::testing::TestWithParam<int>
{
};

// The tail the VST3 reports for a sound never ends before its output, after full-scale noise,
// stays below -120 dBFS, and is no longer than twice that time or half a second more, whichever
// is larger. The settings reach the plug-in as a host's automation does.
TEST_P (HostTail, ReportedTailCoversTheMeasuredDecayAndNoMore)
{
    if (! hosted_plugin::isBuilt (Format::vst3))
        GTEST_SKIP() << "the VST3 is not part of this build";

    const auto& tailCase = tailCases()[(size_t) GetParam()];
    String error;
    auto instance = hosted_plugin::Loader (Format::vst3).create (sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    ASSERT_TRUE (hosted_plugin::setFromHost (*instance, tailCase.settings));
    instance->prepareToPlay (sampleRate, blockSize);

    // The host hands the settings over with the first block.
    AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    render (*instance, buffer);

    const auto reported = instance->getTailLengthSeconds();
    ASSERT_TRUE (std::isfinite (reported)) << "reported infinity";
    ASSERT_GE (reported, 0.0);

    const auto horizon = std::max (2.0 * reported, reported + 0.5) + 1.0;
    const auto measured = lastAudibleAfterNoise (*instance, horizon);

    std::cout << "[tail] " << tailCase.name << ": measured " << String (measured, 2) << " s, reported "
              << String (reported, 2) << " s" << std::endl;

    EXPECT_LE (measured, reported);
    EXPECT_LE (reported, std::max (2.0 * measured, measured + 0.5));
}

std::string tailCaseName (const ::testing::TestParamInfo<int>& info) { return tailCases()[(size_t) info.param].name; }

INSTANTIATE_TEST_SUITE_P (Sounds, HostTail, ::testing::Range (0, (int) tailCases().size()), tailCaseName);

// A feedback at 100 % holds its level by design: the VST3 reports an infinite tail (the
// interface's kInfiniteTail, which the host turns back into infinity) and the output keeps ringing.
TEST (HostTailInfinite, FullFeedbackReportsAnInfiniteTailAndRingsOn)
{
    if (! hosted_plugin::isBuilt (Format::vst3))
        GTEST_SKIP() << "the VST3 is not part of this build";

    const std::vector<std::vector<std::pair<const char*, float>>> sustaining {
        { { "DriverFeedback", 1.0f }, { "Mix", 1.0f } },
        { { "CEnabled_b", 0.0f }, { "CFeedback_a", 1.0f }, { "CDepth_a", 0.0f }, { "Mix", 1.0f } },
    };

    for (const auto& settings : sustaining)
    {
        String error;
        auto instance = hosted_plugin::Loader (Format::vst3).create (sampleRate, blockSize, error);
        ASSERT_NE (instance, nullptr) << error;
        ASSERT_TRUE (hosted_plugin::setFromHost (*instance, settings));
        instance->prepareToPlay (sampleRate, blockSize);

        AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        render (*instance, buffer);

        EXPECT_EQ (instance->getTailLengthSeconds(), std::numeric_limits<double>::infinity()) << settings[0].first;
        EXPECT_GE (lastAudibleAfterNoise (*instance, 5.0), 4.9) << settings[0].first;
    }
}

// A host that keeps the tail it read learns when it grows: raising a feedback on the VST3 makes
// the plug-in ask the host to read its latency and tail again, with the longer tail.
TEST (HostTailInfinite, RaisingAFeedbackTellsTheHostToReadTheTailAgain)
{
    if (! hosted_plugin::isBuilt (Format::vst3))
        GTEST_SKIP() << "the VST3 is not part of this build";

    String error;
    auto instance = hosted_plugin::Loader (Format::vst3).create (sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;
    instance->prepareToPlay (sampleRate, blockSize);

    struct Counter : public AudioProcessorListener
    {
        void audioProcessorParameterChanged (AudioProcessor*, int, float) override {}
        void audioProcessorChanged (AudioProcessor*, const ChangeDetails&) override { ++changes; }
        int changes = 0;
    } counter;

    AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    render (*instance, buffer);
    const auto before = instance->getTailLengthSeconds();

    instance->addListener (&counter);
    MessageManager::getInstance()->runDispatchLoopUntil (600);
    EXPECT_EQ (counter.changes, 0) << "told without a change";

    ASSERT_TRUE (hosted_plugin::setFromHost (*instance, std::vector<std::pair<const char*, float>> { { "DriverFeedback", 0.9f } }));

    // Hosts may restart processing when told, which would cut the echoes: nothing is told while
    // blocks keep coming, only once they pause.
    for (int i = 0; i < 20; ++i)
    {
        render (*instance, buffer);
        MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    EXPECT_EQ (counter.changes, 0) << "told while audio was running";

    MessageManager::getInstance()->runDispatchLoopUntil (1000);
    instance->removeListener (&counter);

    EXPECT_GT (instance->getTailLengthSeconds(), before);
    EXPECT_GE (counter.changes, 1) << "the host was not told";
}
} // namespace
