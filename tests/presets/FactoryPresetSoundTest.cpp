#include <gtest/gtest.h>

#include "FactoryTable.h"
#include "PresetAnalysis.h"

using namespace juce;

namespace
{
constexpr double sampleRate = 48000.0;

/** Three seconds of the plucked arpeggio, pad and drums, then a second of silence. */
const AudioBuffer<float>& musicalInput()
{
    static const auto input = PresetAnalysis::makeMusicalInput (sampleRate, 4.0, PresetAnalysis::allParts);
    return input;
}

double dryLoudness()
{
    static const double loudness = PresetAnalysis::integratedLoudness (musicalInput(), musicalInput().getNumSamples(), sampleRate);
    return loudness;
}

AudioBuffer<float> sine (int channels, float peak, double seconds)
{
    AudioBuffer<float> audio (channels, (int) (seconds * sampleRate));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (c, i, peak * (float) std::sin (MathConstants<double>::twoPi * 1000.0 * i / sampleRate));
    return audio;
}

class FactoryPresetLoudness : public ::testing::TestWithParam<String>
{
};

std::string testNameOf (const ::testing::TestParamInfo<String>& info)
{
    return FactoryTable::stemOf (info.param).retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789_").toStdString();
}
} // namespace

// Switching a preset in neither drops nor lifts a mix: on a musical phrase every preset's integrated
// loudness stays within 1.5 LU of the dry phrase.
TEST_P (FactoryPresetLoudness, StaysWithinOneAndAHalfLUOfTheDryInput)
{
    const auto render = PresetAnalysis::renderPreset (GetParam(), musicalInput(), sampleRate, 0.0f, 0.0);
    ASSERT_EQ (render.getNumSamples(), musicalInput().getNumSamples());

    const auto loudness = PresetAnalysis::integratedLoudness (render, render.getNumSamples(), sampleRate);
    EXPECT_NEAR (loudness, dryLoudness(), 1.5) << "dry " << dryLoudness() << " LUFS";
}

INSTANTIATE_TEST_SUITE_P (AllFactoryPresets, FactoryPresetLoudness,
                          ::testing::ValuesIn ([] { const auto titles = FactoryTable::presetTitles();
                                                    return std::vector<String> (titles.begin(), titles.end()); }()),
                          testNameOf);

// Every pair of presets differs by more than one small turn of one knob.
TEST (FactoryPresetSound, NoTwoPresetsAreOneSmallTweakApart)
{
    const auto titles = FactoryTable::presetTitles();
    std::vector<std::vector<float>> positions;
    for (const auto& title : titles)
    {
        positions.push_back (PresetAnalysis::positionsOf (title));
        ASSERT_EQ (positions.back().size(), 22u) << title;
    }

    for (size_t i = 0; i < positions.size(); ++i)
        for (size_t j = i + 1; j < positions.size(); ++j)
            EXPECT_GE (PresetAnalysis::tweakDistance (positions[i], positions[j]), 1.0)
                << titles[(int) i] << " and " << titles[(int) j] << " are one small tweak apart";
}

// The distance counts what can be heard: gain trims, the knobs of a lane that is off and LFO
// periods with the LFOs off do not make two presets different.
TEST (FactoryPresetSound, TweakDistanceCountsAudibleDifferences)
{
    // gain mix fbk dly | a pre dep fbk per | b pre dep fbk per | rng frq per lay | o s | tfb tex
    const std::vector<float> base { 0.5f, 0.4f, 0.3f, 0.5f, 1, 0.2f, 0.2f, 0.2f, 0.5f, 0, 0.2f, 0.2f, 0.2f, 0.5f,
                                    0.3f, 0.5f, 0.5f, 2.0f / 11.0f, 1, 1, 0.2f, 0.0f };
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> changes;
        bool apart;
    };
    const Case cases[] = {
        { "the same", {}, false },
        { "mix +0.10", { { 1, 0.1f } }, false },
        { "mix +0.15", { { 1, 0.15f } }, true },
        { "mix and delay +0.05", { { 1, 0.05f }, { 3, 0.05f } }, true },
        { "mix +0.05 and delay +0.04", { { 1, 0.05f }, { 3, 0.04f } }, false },
        { "gain +0.30", { { 0, 0.3f } }, false },
        { "the knobs of lane b, which is off", { { 10, 0.3f }, { 11, 0.3f } }, false },
        { "lane b switched on", { { 9, 1.0f } }, true },
        { "one more layer and texture +0.05", { { 17, 1.0f / 11.0f }, { 21, 0.05f } }, true },
    };

    for (const auto& c : cases)
    {
        auto other = base;
        for (const auto& [index, delta] : c.changes)
            other[(size_t) index] += delta;
        EXPECT_EQ (PresetAnalysis::tweakDistance (base, other) >= 1.0, c.apart) << c.what;
    }

    auto lfosOff = base;
    lfosOff[18] = 0;
    auto slower = lfosOff;
    slower[8] += 0.3f;
    slower[16] += 0.3f;
    EXPECT_LT (PresetAnalysis::tweakDistance (lfosOff, slower), 1.0) << "LFO periods with the LFOs off";
}

// The meter reads the reference signal of the loudness standard's test set: a 1 kHz sine at
// -23 dBFS in both channels is -23 LUFS; a mono file counts as heard from both speakers.
TEST (FactoryPresetSound, LoudnessMeterReadsTheReferenceSine)
{
    const auto peak = Decibels::decibelsToGain (-23.0f);
    EXPECT_NEAR (PresetAnalysis::integratedLoudness (sine (2, peak, 5.0), (int) (5.0 * sampleRate), sampleRate), -23.0, 0.1);
    EXPECT_NEAR (PresetAnalysis::integratedLoudness (sine (1, peak, 5.0), (int) (5.0 * sampleRate), sampleRate), -23.0, 0.1);
    EXPECT_EQ (PresetAnalysis::integratedLoudness (sine (2, 0.0f, 1.0), (int) sampleRate, sampleRate), -70.0);
}

// The echo and tail figures of the report: a plain 100 ms driver echo with strong feedback shows
// as an echo near 100 ms and outlasts the input; the dry phrase itself has neither.
TEST (FactoryPresetSound, ReportFindsAPlainEchoAndItsTail)
{
    const PresetAnalysis::Settings plainEcho { { "DriverDelay", 1.0f }, { "DriverFeedback", 0.7f }, { "Mix", 0.5f },
                                               { "CEnabled_a", 0.0f }, { "CEnabled_b", 0.0f }, { "PLayers", 1.0f },
                                               { "PRange", 0.0f }, { "TFeedback", 0.0f } };
    PresetAnalysis::Measures echo;
    PresetAnalysis::measureEcho ("Default", sampleRate, echo, plainEcho);
    EXPECT_NEAR (echo.echoDelayMs, 100.0, 3.0);
    EXPECT_GT (echo.echoLevelDb, -8.0);

    const PresetAnalysis::DryInput dry (musicalInput(), sampleRate);
    const auto render = PresetAnalysis::renderPreset ("Default", musicalInput(), sampleRate, dry.getAudibleLevel(), 5.0, plainEcho);
    const auto measures = dry.measure (render);
    EXPECT_GT (measures.tailSeconds, 0.3);
    EXPECT_LT (measures.tailSeconds, 5.0);

    const auto itself = dry.measureItself();
    EXPECT_EQ (itself.tailSeconds, 0.0);
    EXPECT_NEAR (itself.loudnessLU, 0.0, 1.0e-9);
}

// The spectral motion figure counts modulation only: frozen LFOs score nothing whatever the
// filters and delays do, a deep phaser sweep scores clearly, and a sweep centred high up moves the
// top bands more than one centred low down.
TEST (FactoryPresetSound, MotionFollowsTheSweeps)
{
    const PresetAnalysis::Settings sweep { { "Mix", 0.5f }, { "PRange", 0.5f }, { "PPeriod", 0.3f }, { "PLayers", 6.0f },
                                           { "CEnabled_a", 0.0f }, { "CEnabled_b", 0.0f }, { "TFeedback", 0.6f } };
    auto frozen = sweep, low = sweep, high = sweep;
    frozen.emplace_back ("OscEnabled", 0.0f);
    low.emplace_back ("PFreq", 0.2f);
    high.emplace_back ("PFreq", 0.85f);

    PresetAnalysis::Measures still, lowSweep, highSweep;
    PresetAnalysis::measureMotion ("Default", sampleRate, still, frozen);
    PresetAnalysis::measureMotion ("Default", sampleRate, lowSweep, low);
    PresetAnalysis::measureMotion ("Default", sampleRate, highSweep, high);

    EXPECT_LT (still.spectralMotion, 0.05);
    EXPECT_GT (lowSweep.spectralMotion, 0.5);
    EXPECT_GT (highSweep.spectralMotion, 0.5);
    EXPECT_GT (highSweep.motionHighDb, 1.5 * lowSweep.motionHighDb);
}
