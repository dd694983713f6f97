#include <gtest/gtest.h>

#include "PluginProcessor.h"

#include <limits>
#include <utility>
#include <vector>

// Bad audio in, good audio out: an upstream NaN or infinity is heard as silence, and nothing of it
// stays in the chain's delay lines, filters or feedback paths.
using namespace juce;

namespace
{
constexpr int rate = 48000;
constexpr int blockSize = 512;

struct Scenario
{
    const char* name;
    std::vector<std::pair<const char*, float>> settings; // plain values: 0-1 positions, PLayers 1-12
    int channels = 2;
};

const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> list = {
        { "Default preset", {} },
        { "every feedback at maximum",
          { { "PLayers", 12.0f }, { "CEnabled_a", 1.0f }, { "CEnabled_b", 1.0f }, { "Mix", 1.0f }, { "DriverFeedback", 1.0f },
            { "TFeedback", 1.0f }, { "TFeedbackTexture", 1.0f }, { "CFeedback_a", 1.0f }, { "CFeedback_b", 1.0f } } },
        { "long echoes without texture", { { "DriverDelay", 1.0f }, { "DriverFeedback", 0.9f }, { "TFeedbackTexture", 0.0f }, { "Mix", 1.0f } } },
        { "dry only at +24 dB", { { "Mix", 0.0f }, { "OutputGain", 1.0f } } },
        { "mono with the LFOs off", { { "OscEnabled", 0.0f }, { "CFeedback_b", 0.9f } }, 1 },
    };
    return list;
}

/** A 220 Hz tone at half scale; the right channel a quarter cycle behind the left. */
AudioBuffer<float> tone (int channels, int samples)
{
    AudioBuffer<float> b (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, 0.5f * std::sin (MathConstants<float>::twoPi * 220.0f * ((float) i / rate - (float) c / 880.0f)));

    return b;
}

/** Renders the input through a fresh processor with the scenario's settings, in host-sized blocks. */
AudioBuffer<float> render (const Scenario& scenario, const AudioBuffer<float>& input)
{
    PluginProcessor processor;

    if (scenario.channels == 1)
    {
        AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (AudioChannelSet::mono());
        mono.outputBuses.add (AudioChannelSet::mono());
        EXPECT_TRUE (processor.setBusesLayout (mono));
    }

    for (const auto& [id, value] : scenario.settings)
    {
        auto* parameter = processor.modelTree.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    processor.prepareToPlay (rate, blockSize);

    AudioBuffer<float> output (input);
    MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start,
                                  jmin (blockSize, output.getNumSamples() - start));
        processor.processBlock (block, midi);
    }

    return output;
}

bool allFinite (const AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                return false;

    return true;
}

float peakDifference (const AudioBuffer<float>& a, const AudioBuffer<float>& b, int from, int to)
{
    float peak = 0.0f;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = from; i < to; ++i)
            peak = jmax (peak, std::abs (a.getSample (c, i) - b.getSample (c, i)));

    return peak;
}
} // namespace

// Three NaN or infinite samples at 0.5 s, in the middle of a block, at a block's start and across
// two blocks, in one channel or both. The render is compared with the render of the clean tone.
//
// The burst's samples are heard as silence, so the input differs from the clean one by exactly
// the three tone samples there (a click); until the burst the two renders are the same bits. What
// the chain does with that click is all the difference there may be a second later: the chain is
// linear in its signal except for the phaser's texture (a rectified share of its feedback, which
// can change the click's tail by no more than the rectified share itself), so the tolerance is
// twice the peak that the click alone, rendered with the same settings, still carries a second
// after it. To that comes the rounding: from the burst on, the two renders round differently, and
// the feedback paths carry those differences on; 1e-4 of the clean render's peak (-80 dB) covers
// them. A stage that kept the burst would put out NaN; a stage that was cleared would lose its
// whole tail and LFO phase, far beyond this.
TEST (NonFiniteAudio, BurstsAreHeardAsSilenceAndForgottenWithinTheTails)
{
    struct Burst
    {
        const char* where;
        int at;
        std::vector<int> channels;
    };

    const std::vector<Burst> bursts = {
        { "mid-block, both channels", rate / 2, { 0, 1 } },
        { "at a block's start, left", 48 * blockSize, { 0 } },
        { "across two blocks, right", 48 * blockSize - 2, { 1 } },
    };

    const float quietNaN = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const int length = rate * 7 / 4;

    for (const auto& scenario : scenarios())
    {
        const auto clean = tone (scenario.channels, length);
        const auto cleanOut = render (scenario, clean);
        ASSERT_TRUE (allFinite (cleanOut)) << scenario.name;

        for (const auto& burst : bursts)
        {
            AudioBuffer<float> click (scenario.channels, length);
            click.clear();

            for (const auto c : burst.channels)
                for (int i = burst.at; i < burst.at + 3 && c < scenario.channels; ++i)
                    click.setSample (c, i, clean.getSample (c, i));

            const auto clickOut = render (scenario, click);
            const auto checkedFrom = burst.at + rate;
            AudioBuffer<float> silence (scenario.channels, length);
            silence.clear();
            const auto tolerance = 2.0f * peakDifference (clickOut, silence, checkedFrom, length)
                                   + 1.0e-4f * cleanOut.getMagnitude (0, length);

            for (const float bad : { quietNaN, infinity, -infinity })
            {
                auto input = clean;

                for (const auto c : burst.channels)
                    for (int i = burst.at; i < burst.at + 3 && c < scenario.channels; ++i)
                        input.setSample (c, i, bad);

                const auto out = render (scenario, input);
                const auto what = String (scenario.name) + ", " + burst.where + ", " + String (bad);

                EXPECT_TRUE (allFinite (out)) << what;
                EXPECT_EQ (peakDifference (out, cleanOut, 0, burst.at), 0.0f) << what << ": the same bits until the burst";
                const auto difference = peakDifference (out, cleanOut, checkedFrom, length);
                EXPECT_LE (difference, tolerance) << what << ": a second after the burst";
            }
        }
    }
}

// Samples near the largest float are finite but overflow in the feedback paths and the output
// gain: each stage that overflows is cleared, so the output stays finite and the chain plays on.
TEST (NonFiniteAudio, OverflowingInputLeavesTheOutputFiniteAndTheChainPlaying)
{
    const Scenario loudest { "Default preset at +24 dB", { { "OutputGain", 1.0f } } };

    const int length = rate * 2;
    auto input = tone (2, length);

    for (int c = 0; c < 2; ++c)
        for (int i = rate / 2; i < rate / 2 + 1000; ++i)
            input.setSample (c, i, (i % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::max());

    const auto out = render (loudest, input);
    const auto cleanOut = render (loudest, tone (2, length));
    EXPECT_TRUE (allFinite (out));

    const auto lastHalfSecond = length - rate / 2;
    const auto level = out.getRMSLevel (0, lastHalfSecond, rate / 2);
    const auto cleanLevel = cleanOut.getRMSLevel (0, lastHalfSecond, rate / 2);
    EXPECT_GT (level, 0.5f * cleanLevel) << "neither silent";
    EXPECT_LT (level, 2.0f * cleanLevel) << "nor still carrying the overflow";
}
