#include "StageTestSupport.h"

#include "DemoInput.h"
#include "PluginProcessor.h"
#include "support/ProcessorSupport.h"
#include "reference/ReferencePhaser.h"

#include <cstdio>

// The phaser's fast chain and block-wise coefficients round differently from the plain form they
// replaced (tests/dsp/reference). The two must agree to within float rounding: 110 dB of signal to
// difference over long renders of noise and of music, for the settings where the arithmetic is
// most exposed (deep chains, full feedback, corners at their limits, every rate and layout, every
// parameter moving). Each case prints its figures as a "[reference-agreement]" line.
using namespace stagetest;
using namespace processortest;

namespace
{
constexpr double requiredDb = 110.0;

/** Ten seconds in plain builds; sanitizer builds, many times slower, render two. */
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double renderSeconds = 2.0;
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(realtime_sanitizer)
constexpr double renderSeconds = 2.0;
 #else
constexpr double renderSeconds = 10.0;
 #endif
#else
constexpr double renderSeconds = 10.0;
#endif

enum class Signal
{
    noise,
    music
};

/** Noise, or the demo phrase repeated (played at the given rate as it stands; mono takes its
    left channel). */
AudioBuffer<float> makeInput (Signal signal, int channels, int length)
{
    if (signal == Signal::noise)
        return noise (channels, length, 41);

    static const auto phrase = DemoInput::render();
    AudioBuffer<float> input (channels, length);

    for (int c = 0; c < channels; ++c)
        for (int start = 0; start < length; start += phrase.getNumSamples())
            input.copyFrom (c, start, phrase, std::min (c, phrase.getNumChannels() - 1), 0, std::min (phrase.getNumSamples(), length - start));

    return input;
}

//==============================================================================
/** A parameter position: 0-1 for the knobs and switches, the layer count for "PLayers". */
struct Setting
{
    const char* id;
    float value;
};

const char* const parameterIDs[] = { "OutputGain", "Mix", "DriverFeedback", "DriverDelay", "CEnabled_a", "CPredelay_a",
                                     "CDepth_a", "CFeedback_a", "CPeriod_a", "CEnabled_b", "CPredelay_b", "CDepth_b",
                                     "CFeedback_b", "CPeriod_b", "PRange", "PFreq", "PPeriod", "PLayers",
                                     "OscEnabled", "Stereo", "TFeedback", "TFeedbackTexture" };

std::vector<Setting> everyParameterAt (float position)
{
    std::vector<Setting> settings;

    for (auto* id : parameterIDs)
        settings.push_back ({ id, std::strcmp (id, "PLayers") == 0 ? (position > 0.5f ? 12.0f : 1.0f) : position });

    return settings;
}

const std::vector<Setting> everyFeedbackAtMaximum { { "PLayers", 12.0f }, { "DriverFeedback", 1.0f }, { "TFeedback", 1.0f },
                                                    { "TFeedbackTexture", 1.0f }, { "CFeedback_a", 1.0f }, { "CFeedback_b", 1.0f },
                                                    { "CEnabled_a", 1.0f }, { "CEnabled_b", 1.0f } };

struct ProcessorCase
{
    const char* name;
    std::vector<Setting> settings;
    double sampleRate = 48000.0;
    int channels = 2;
    bool automateEveryParameter = false;
};

std::ostream& operator<< (std::ostream& os, const ProcessorCase& c) { return os << c.name; }

/** Every parameter moves three times during the render, one after the other, to a far position
    and back part of the way; layers and switches included. */
void automate (PluginProcessor& processor, int block, int numBlocks)
{
    const auto numParameters = (int) std::size (parameterIDs);
    const auto slot = block * numParameters * 3 / numBlocks;

    if (slot == (block - 1) * numParameters * 3 / numBlocks || block == 0)
        return;

    const auto* id = parameterIDs[slot % numParameters];
    const float positions[] = { 0.93f, 0.08f, 0.61f };
    const auto position = positions[slot / numParameters];
    setParameter (processor, id, std::strcmp (id, "PLayers") == 0 ? 1.0f + std::round (position * 11.0f) : position);
}

enum class Renderer
{
    product,           // processBlock
    reference,         // the reference copy of the block with the reference phasers
    referenceInDouble, // the same with the reference phasers in double precision
    copy               // the reference copy of the block with the product's phasers
};

/** The output of a fresh processor (the default preset, then the case's settings) for the input,
    in 512-sample blocks. */
AudioBuffer<float> renderProcessor (const ProcessorCase& c, const AudioBuffer<float>& input, Renderer renderer)
{
    PluginProcessor processor;

    if (c.channels == 1)
        useMonoLayout (processor);

    for (const auto& s : c.settings)
        setParameter (processor, s.id, s.value);

    constexpr int blockSize = 512;
    processor.prepareToPlay (c.sampleRate, blockSize);
    using Phasers = reference::ReferenceProcessor::Phasers;
    reference::ReferenceProcessor referenceProcessor (processor, renderer == Renderer::reference           ? Phasers::reference
                                                                 : renderer == Renderer::referenceInDouble ? Phasers::referenceInDouble
                                                                                                           : Phasers::product);

    const auto length = input.getNumSamples();
    const auto numBlocks = (length + blockSize - 1) / blockSize;
    AudioBuffer<float> output (c.channels, length);
    AudioBuffer<float> block (c.channels, blockSize);
    MidiBuffer midi;

    for (int k = 0; k < numBlocks; ++k)
    {
        if (c.automateEveryParameter)
            automate (processor, k, numBlocks);

        const auto start = k * blockSize;
        const auto n = std::min (blockSize, length - start);
        block.setSize (c.channels, n, false, false, true);

        for (int ch = 0; ch < c.channels; ++ch)
            block.copyFrom (ch, 0, input, ch, start, n);

        if (renderer != Renderer::product)
            referenceProcessor.processBlock (block);
        else
            processor.processBlock (block, midi);

        for (int ch = 0; ch < c.channels; ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);
    }

    return output;
}

class ReferenceAgreement : public ::testing::TestWithParam<ProcessorCase>
{
};

const ProcessorCase processorCases[] = {
    { "DefaultPreset", {} },
    { "DefaultPresetMono", {}, 48000.0, 1 },
    { "DefaultPreset44k", {}, 44100.0 },
    { "DefaultPreset96k", {}, 96000.0 },
    { "EveryFeedbackAtMaximum", everyFeedbackAtMaximum },
    { "EveryFeedbackAtMaximumMono44k", everyFeedbackAtMaximum, 44100.0, 1 },
    { "EveryFeedbackAtMaximum96k", everyFeedbackAtMaximum, 96000.0 },
    { "EveryParameterAtMinimum", everyParameterAt (0.0f) },
    { "EveryParameterAtMaximum", everyParameterAt (1.0f) },
    { "PhaserLowCornerWideRange", { { "PFreq", 0.0f }, { "PRange", 1.0f }, { "PPeriod", 0.0f }, { "PLayers", 12.0f },
                                     { "TFeedback", 1.0f }, { "TFeedbackTexture", 0.5f }, { "Mix", 1.0f } } },
    { "PhaserHighCornerCapped", { { "PFreq", 1.0f }, { "PRange", 1.0f }, { "PPeriod", 1.0f }, { "PLayers", 12.0f },
                                   { "TFeedback", 1.0f }, { "TFeedbackTexture", 0.0f }, { "Mix", 1.0f } }, 44100.0 },
    { "PhaserOneLayerNoSweep", { { "PLayers", 1.0f }, { "PRange", 0.0f }, { "TFeedback", 0.0f }, { "Mix", 1.0f } } },
    { "ChorusExtremes", { { "CPredelay_a", 1.0f }, { "CPredelay_b", 0.0f }, { "CDepth_a", 1.0f }, { "CDepth_b", 1.0f },
                          { "CFeedback_a", 1.0f }, { "CFeedback_b", 0.0f }, { "CPeriod_a", 0.0f }, { "CPeriod_b", 1.0f } } },
    { "DriverExtremes", { { "DriverDelay", 0.0f }, { "DriverFeedback", 1.0f }, { "Mix", 1.0f } } },
    { "LfosFrozenStereoOff", { { "OscEnabled", 0.0f }, { "Stereo", 0.0f }, { "PLayers", 12.0f }, { "TFeedback", 1.0f } } },
    { "EveryParameterAutomated", {}, 48000.0, 2, true },
    { "EveryParameterAutomatedMono96k", {}, 96000.0, 1, true },
    { "EveryParameterAutomated44k", everyFeedbackAtMaximum, 44100.0, 2, true },
};

INSTANTIATE_TEST_SUITE_P (Processor, ReferenceAgreement, ::testing::ValuesIn (processorCases),
                          [] (const ::testing::TestParamInfo<ProcessorCase>& info) { return std::string (info.param.name); });
} // namespace

TEST_P (ReferenceAgreement, RendersOfNoiseAndMusicAgreeWithinFloatRounding)
{
    const auto& c = GetParam();
    const auto length = (int) (renderSeconds * c.sampleRate);

    for (auto signal : { Signal::noise, Signal::music })
    {
        const auto input = makeInput (signal, c.channels, length);
        const auto expected = renderProcessor (c, input, Renderer::reference);
        const auto actual = renderProcessor (c, input, Renderer::product);
        const auto db = signalToDifferenceDb (expected, actual);
        const auto* what = signal == Signal::noise ? "noise" : "music";

        // The double-precision render is only needed where the 110 dB are not reached. There the
        // product must also be as close to exact arithmetic as the reference is (3 dB spare).
        auto floorDb = 1000.0, productToExactDb = 1000.0;

        if (db < requiredDb)
        {
            const auto exact = renderProcessor (c, input, Renderer::referenceInDouble);
            floorDb = signalToDifferenceDb (exact, expected);
            productToExactDb = signalToDifferenceDb (exact, actual);
            EXPECT_GE (productToExactDb, floorDb - 3.0) << what;
        }

        std::printf ("[reference-agreement] %s, %s: %.1f dB (to double precision: reference %s dB, product %s dB; peak %.3f)\n",
                     c.name, what, db, floorDb < 1000.0 ? String (floorDb, 1).toRawUTF8() : "-",
                     productToExactDb < 1000.0 ? String (productToExactDb, 1).toRawUTF8() : "-", expected.getMagnitude (0, length));
        EXPECT_GE (db, requiredAgreementDb (floorDb)) << what << ", reference to double precision " << floorDb << " dB";
    }
}

// The reference's copy of the block is the block: with the product's phasers it gives its bits.
TEST (ReferenceAgreement, ReferenceBlockWithTheProductsPhasersIsBitExact)
{
    for (const auto* c : { &processorCases[4], &processorCases[16] })
    {
        const auto input = makeInput (Signal::music, c->channels, (int) (c->sampleRate));
        EXPECT_TRUE (identical (renderProcessor (*c, input, Renderer::copy), renderProcessor (*c, input, Renderer::product)))
            << c->name;
    }
}

//==============================================================================
// The phaser alone, where the processor never takes it: one stage, partial mixes, a third channel.
TEST (ReferenceAgreement, PhaserStageAloneAgreesWithinFloatRounding)
{
    struct Case
    {
        const char* what;
        int stages;
        float mix, feedback, texture, centre, range, period;
        double sampleRate;
        int channels;
    };

    // Feedback up to the processor's maximum of 50 %: at 100 % the loop has unit gain, and
    // rounding of any kind grows without bound.
    const Case cases[] = {
        { "one stage", 1, 50.0f, 50.0f, 0.0f, 300.0f, 3.0f, 0.2f, 48000.0, 2 },
        { "one stage, full texture, 96 kHz", 1, 100.0f, 50.0f, 100.0f, 20.0f, 6.0f, 0.1f, 96000.0, 2 },
        { "24 stages, highest feedback", 24, 70.0f, 50.0f, 40.0f, 800.0f, 6.0f, 0.25f, 44100.0, 2 },
        { "24 stages, corner at the cap, three channels", 24, 100.0f, 50.0f, 0.0f, 20000.0f, 1.0f, 4.0f, 48000.0, 3 },
        { "24 stages, mono, lowest corner", 24, 100.0f, 50.0f, 100.0f, 20.0f, 6.0f, 4.0f, 48000.0, 1 },
    };

    for (const auto& c : cases)
    {
        auto makePhaser = [&c] {
            auto phaser = std::make_unique<Phaser<float>>();
            phaser->mix.setValue (c.mix, false, false);
            phaser->feedback.setValue (c.feedback, false, false);
            phaser->feedbackTexture.setValue (c.texture, false, false);
            phaser->centerFreq.setValue (c.centre, false, false);
            phaser->range.setValue (c.range, false, false);
            phaser->_oscillator._periodArg->setValue (c.period, false, false);
            phaser->prepare (makeSpec (c.sampleRate, 512, c.channels));
            phaser->set_numStages (c.stages);
            return phaser;
        };

        for (auto signal : { Signal::noise, Signal::music })
        {
            const auto input = makeInput (signal, c.channels, (int) (renderSeconds * c.sampleRate));
            auto renderReference = [&] (bool inDouble) {
                auto plain = makePhaser();
                reference::ReferencePhaser reference (*plain, inDouble);
                auto output = input;
                dsp::AudioBlock<float> whole (output);

                for (size_t start = 0; start < whole.getNumSamples(); start += 512)
                {
                    auto block = whole.getSubBlock (start, std::min ((size_t) 512, whole.getNumSamples() - start));
                    reference.process (dsp::ProcessContextReplacing<float> (block));
                }

                return output;
            };

            auto fast = makePhaser();
            auto actual = input;
            render (*fast, actual);
            const auto expected = renderReference (false);
            const auto db = signalToDifferenceDb (expected, actual);
            const auto floorDb = db < requiredDb ? signalToDifferenceDb (renderReference (true), expected) : 1000.0;

            std::printf ("[reference-agreement] phaser %s, %s: %.1f dB (reference to double precision: %.1f dB)\n", c.what,
                         signal == Signal::noise ? "noise" : "music", db, floorDb);
            EXPECT_GE (db, requiredAgreementDb (floorDb)) << c.what << (signal == Signal::noise ? ", noise" : ", music");
        }
    }
}
