#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "ModelTree.h"
#include "support/HostedPlugin.h"

using namespace juce;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

using hosted_plugin::parameterNamed;

/** Fills the buffer with noise that depends only on the block number. */
void fillBlock (AudioBuffer<float>& buffer, int blockNumber)
{
    Random random (1000 + blockNumber);
    hosted_plugin::fillNoise (buffer, buffer.getNumSamples(), random, 0.5f);
}
} // namespace

// The host's project round trip through the real VST3 wrapper: parameters set on one instance,
// its state saved, restored into a fresh instance, which then holds the same values and renders
// the same input to the same samples.
TEST (HostStateRoundTrip, Vst3RestoresEveryParameterAndRendersBitIdentically)
{
    if (! hosted_plugin::isBuilt (hosted_plugin::Format::vst3))
        GTEST_SKIP() << "the VST3 is not part of this build";

    // Through the framework's VST3 hosting, as a host loads it.
    const hosted_plugin::Loader vst3 (hosted_plugin::Format::vst3);
    String error;
    auto original = vst3.create (sampleRate, blockSize, error);
    ASSERT_NE (original, nullptr) << error;

    // Plain values on the parameters' steps, away from the defaults and the default preset.
    const std::pair<const char*, float> settings[] = {
        { "Mix", 0.73f },       { "OutputGain", 0.41f }, { "DriverFeedback", 0.62f }, { "DriverDelay", 0.27f },
        { "CEnabled_b", 0.0f }, { "CDepth_a", 0.88f },   { "CPeriod_b", 0.15f },      { "Stereo", 0.0f },
        { "TFeedback", 0.44f }, { "PPeriod", 0.2f },     { "TFeedbackTexture", 0.35f },
        { "PLayers", 8.0f / 11.0f }, // 9 layers
    };

    ASSERT_TRUE (hosted_plugin::setFromHost (*original, settings));

    // The wrapper hands parameter changes to the plug-in with the next blocks; these also let
    // every value ramp finish.
    original->prepareToPlay (sampleRate, blockSize);
    AudioBuffer<float> buffer (2, blockSize);
    MidiBuffer midi;

    for (int block = 0; block < 16; ++block)
    {
        fillBlock (buffer, block);
        original->processBlock (buffer, midi);
    }

    MemoryBlock state;
    original->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto restored = vst3.create (sampleRate, blockSize, error);
    ASSERT_NE (restored, nullptr) << error;
    restored->setStateInformation (state.getData(), (int) state.getSize());

    for (const auto& id : ModelTree::allParameterIDs())
    {
        auto* before = parameterNamed (*original, id);
        auto* after = parameterNamed (*restored, id);
        ASSERT_NE (after, nullptr) << id;
        EXPECT_FLOAT_EQ (after->getValue(), before->getValue()) << id;
    }

    for (const auto& [id, value] : settings)
        EXPECT_NEAR (parameterNamed (*restored, id)->getValue(), value, 1.0e-6f) << id;

    // Both start from cleared memories: the original prepared again, the restored one for the
    // first time.
    original->releaseResources();
    original->prepareToPlay (sampleRate, blockSize);
    restored->prepareToPlay (sampleRate, blockSize);

    AudioBuffer<float> other (2, blockSize);

    for (int block = 0; block < 24; ++block)
    {
        fillBlock (buffer, block);
        fillBlock (other, block);
        original->processBlock (buffer, midi);
        restored->processBlock (other, midi);

        for (int c = 0; c < 2; ++c)
            ASSERT_EQ (std::memcmp (buffer.getReadPointer (c), other.getReadPointer (c), sizeof (float) * blockSize), 0)
                << "block " << block << ", channel " << c;
    }

    EXPECT_GT (buffer.getMagnitude (0, blockSize), 0.0f);
    original->releaseResources();
    restored->releaseResources();
}
