/*
 * Times the whole PluginProcessor on stereo noise in two setups: its defaults, and a heavy one
 * with both chorus lanes, the oscillator and stereo on, the most layers and every feedback at 1.
 * Each benchmark builds its own processor and hands it to runProcessor, which prepares it, renders
 * 64 noise blocks ahead and then processes one copied block per iteration. main points the data
 * folder at a temporary one before any benchmark runs.
 */
#include <benchmark/benchmark.h>

#include "PluginProcessor.h"
#include "../tests/support/TemporaryFolder.h"

#include <cstdlib>

// Whole-processor cost at 48 kHz, stereo, 512-sample blocks. The counter "realtime_x" is audio
// seconds rendered per CPU second; "ns_per_frame" the cost of one stereo sample frame.
namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

void setParameter (PluginProcessor& p, const char* id, float plainValue)
{
    // Callers pass plain values in the parameter's own units, such as a layer count of 12, and
    // this converts them to the 0-1 position the host setter expects.
    auto* parameter = p.modelTree.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void runProcessor (benchmark::State& state, PluginProcessor& processor)
{
    processor.prepareToPlay (sampleRate, blockSize);

    // A few seconds of noise prepared ahead, so the loop measures the processor alone.
    constexpr int numBlocks = 64;
    std::vector<juce::AudioBuffer<float>> inputs;
    juce::Random random (1);
    for (int b = 0; b < numBlocks; ++b)
    {
        inputs.emplace_back (2, blockSize);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                inputs.back().setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int next = 0;

    for (auto _ : state)
    {
        // The buffer is processed in place, so each iteration starts from a fresh copy of the next
        // prepared block, cycling through all 64; the copy's cost is part of the measured time.
        buffer.makeCopyOf (inputs[(size_t) next], true);
        next = (next + 1) % numBlocks;
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    // kIsRate divides each counter by the measured seconds: 1,000 iterations are 512,000 frames,
    // about 10.67 s of audio, so rendering them in 1 s reports realtime_x 10.67 and frames_per_us
    // 0.512.
    const auto frames = (double) state.iterations() * blockSize;
    state.counters["realtime_x"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
    state.counters["frames_per_us"] = benchmark::Counter (frames * 1.0e-6, benchmark::Counter::kIsRate);
}
} // namespace

static void BM_ProcessorHostDefaults (benchmark::State& state)
{
    // Created before the processor, so the framework is up while the processor is built and is
    // shut down only after the processor is destroyed.
    juce::ScopedJuceInitialiser_GUI init;
    PluginProcessor processor;
    runProcessor (state, processor);
}
BENCHMARK (BM_ProcessorHostDefaults)->Unit (benchmark::kMicrosecond);

static void BM_ProcessorHeaviest (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI init;
    PluginProcessor processor;
    setParameter (processor, "PLayers", 12.0f);
    setParameter (processor, "CEnabled_a", 1.0f);
    setParameter (processor, "CEnabled_b", 1.0f);
    setParameter (processor, "OscEnabled", 1.0f);
    setParameter (processor, "Stereo", 1.0f);
    for (auto* id : { "DriverFeedback", "TFeedback", "TFeedbackTexture", "CFeedback_a", "CFeedback_b" })
        setParameter (processor, id, 1.0f);
    runProcessor (state, processor);
}
BENCHMARK (BM_ProcessorHeaviest)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // Benchmarked processors keep their data folder in a temporary folder.
    const TemporaryFolder dataFolder ("hollowmarch-bench-data");
    // A data folder already named in the environment is kept; otherwise the temporary one is used,
    // and it lives until main returns, past every benchmark.
    if (juce::SystemStats::getEnvironmentVariable ("HOLLOWMARCH_DATA_DIR", {}).isEmpty())
        setenv ("HOLLOWMARCH_DATA_DIR", dataFolder.getFile().getFullPathName().toRawUTF8(), 1);

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
