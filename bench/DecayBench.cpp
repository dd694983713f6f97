#include <benchmark/benchmark.h>

#include "PluginProcessor.h"

// Cost of a silent block at successive points of a tail decaying after loud noise: the first
// blocks after the noise against blocks seconds later, when the feedback paths hold tiny values
// (which, left as subnormal numbers, would cost many times the work per sample). The argument is
// the time since the noise stopped, in milliseconds; each repetition measures the next 32 blocks
// (about a third of a second) from there. The counter "zero_blocks" is the fraction of the
// measured blocks that came out as exact zeros.
namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;
constexpr int measuredBlocks = 32;

void setParameter (PluginProcessor& p, const char* id, float normalisedValue)
{
    p.modelTree.getParameter (id)->setValueNotifyingHost (normalisedValue);
}

void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
}
} // namespace

static void BM_DecayingTailBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI init;
    PluginProcessor processor;

    // Every feedback path high and textured, all wet, 24 all-pass stages: the tail of a second of
    // full-scale noise takes about 24 s to reach exact zeros (the host suite's high-feedback sound).
    setParameter (processor, "Mix", 1.0f);
    setParameter (processor, "DriverFeedback", 0.8f);
    setParameter (processor, "TFeedback", 1.0f);
    setParameter (processor, "TFeedbackTexture", 1.0f);
    setParameter (processor, "CFeedback_a", 0.8f);
    setParameter (processor, "CFeedback_b", 0.8f);
    setParameter (processor, "PLayers", 1.0f);

    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (3);

    for (int b = 0; b < (int) sampleRate / blockSize; ++b) // one second of full-scale noise
    {
        fillNoise (buffer, random);
        processor.processBlock (buffer, midi);
    }

    const auto silentBlocksBefore = (int) (state.range (0) * sampleRate / 1000.0) / blockSize;

    for (int b = 0; b < silentBlocksBefore; ++b)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    int zeroBlocks = 0;

    for (auto _ : state)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));

        if (buffer.getMagnitude (0, blockSize) == 0.0f)
            ++zeroBlocks;
    }

    state.counters["zero_blocks"] = (double) zeroBlocks / (double) state.iterations();
}
BENCHMARK (BM_DecayingTailBlock)
    ->Arg (0)
    ->Arg (1000)
    ->Arg (5000)
    ->Arg (10000)
    ->Arg (20000)
    ->Arg (30000)
    ->Iterations (measuredBlocks)
    ->Repetitions (5)
    ->ReportAggregatesOnly (true)
    ->Unit (benchmark::kMicrosecond);
