#include <gtest/gtest.h>

#include "FactoryTable.h"
#include "PluginProcessor.h"

using namespace juce;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct RenderResult
{
    float peak = 0.0f;
    double rms = 0.0;
    bool finite = true;
    uint64 hash = 1469598103934665603ull;
};

bool applyFactoryPreset (PluginProcessor& processor, const String& title)
{
    for (auto& [id, preset] : processor.presetManager.factoryPresets)
        if (preset.title == title)
        {
            auto bytes = preset.data;
            return processor.loadPresetState (bytes, false);
        }
    return false;
}

/** Full-scale white noise through the processor for the given time. */
RenderResult renderNoise (PluginProcessor& processor, double seconds)
{
    processor.prepareToPlay (sampleRate, blockSize);
    AudioBuffer<float> buffer (2, blockSize);
    MidiBuffer midi;
    Random random (2024);
    RenderResult result;
    double sumOfSquares = 0.0;
    const auto blocks = (int) (seconds * sampleRate / blockSize);

    for (int b = 0; b < blocks; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

        processor.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto v = buffer.getSample (c, i);
                result.finite = result.finite && std::isfinite (v);
                result.peak = std::max (result.peak, std::abs (v));
                sumOfSquares += (double) v * v;
                uint32 bits;
                std::memcpy (&bits, &v, sizeof (bits));
                result.hash = (result.hash ^ bits) * 1099511628211ull;
            }
    }

    result.rms = std::sqrt (sumOfSquares / (2.0 * blocks * blockSize));
    return result;
}

class FactoryPresetLevel : public ::testing::TestWithParam<String>
{
};

std::string testNameOf (const ::testing::TestParamInfo<String>& info)
{
    return FactoryTable::stemOf (info.param).replaceCharacter ('-', '_').retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789_").toStdString();
}
} // namespace

// Ten seconds of full-scale white noise: no preset runs away, none produces NaN or infinity, and
// none is silent.
//
// The peak bound is set for a runaway, not for the noise this seed happens to make. The loudest
// peak of noise through the presets moves by more than two decibels with the seed: +5.9 dBFS with
// this seed, +7.0 to +7.4 dBFS with seeds 1, 2, 3 and 7 and +8.2 dBFS with seed 99, where 14 to 24
// presets exceed +6 dBFS. A feedback path that runs away grows without bound over ten seconds, far
// past four times full scale (or to infinity, which the finiteness check catches), so +12 dBFS
// leaves noise room for any seed and still catches it.
TEST_P (FactoryPresetLevel, StaysBoundedAndAudible)
{
    PluginProcessor processor;
    ASSERT_TRUE (applyFactoryPreset (processor, GetParam()));

    const auto result = renderNoise (processor, 10.0);
    EXPECT_TRUE (result.finite);
    EXPECT_LT (Decibels::gainToDecibels (result.peak), 12.0f) << "peak " << result.peak;
    EXPECT_GT (Decibels::gainToDecibels ((float) result.rms), -40.0f) << "rms " << result.rms;
}

INSTANTIATE_TEST_SUITE_P (AllFactoryPresets, FactoryPresetLevel,
                          ::testing::ValuesIn ([] { const auto titles = FactoryTable::presetTitles();
                                                    return std::vector<String> (titles.begin(), titles.end()); }()),
                          testNameOf);

TEST (FactoryPresets, AllSoundDifferent)
{
    std::map<uint64, String> seen;

    for (const auto& title : FactoryTable::presetTitles())
    {
        PluginProcessor processor;
        ASSERT_TRUE (applyFactoryPreset (processor, title)) << title;
        const auto hash = renderNoise (processor, 0.5).hash;
        const auto [it, inserted] = seen.emplace (hash, title);
        EXPECT_TRUE (inserted) << title << " renders exactly like " << it->second;
    }

    EXPECT_EQ (seen.size(), 102u);
}

TEST (FactoryPresets, FreshInstanceStartsOnDefault)
{
    PluginProcessor processor;
    ASSERT_NE (processor.presetManager.defaultPreset, nullptr);
    EXPECT_EQ (processor.presetManager.currentId, processor.presetManager.defaultPreset->id);
    EXPECT_FALSE (processor.presetModified.load());
    EXPECT_FALSE (processor.undoManager.canUndo());

    PluginProcessor other;
    ASSERT_TRUE (applyFactoryPreset (other, "Default"));
    EXPECT_EQ (renderNoise (processor, 0.5).hash, renderNoise (other, 0.5).hash)
        << "a fresh instance sounds exactly like the Default preset";
}
