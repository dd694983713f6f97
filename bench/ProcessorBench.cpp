#include <benchmark/benchmark.h>

#include "PluginProcessor.h"

// Whole-processor cost at 48 kHz, stereo, 512-sample blocks. The counter "realtime_x" is audio
// seconds rendered per CPU second.
static void BM_ProcessorDefaults (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI init;
    PluginProcessor processor;
    constexpr int blockSize = 512;
    constexpr double sampleRate = 48000.0;
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK (BM_ProcessorDefaults)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
