#include <benchmark/benchmark.h>

#include <qorv_dsp/qorv_dsp.h>

// Each DSP stage alone at 48 kHz, stereo, 512-sample blocks, LFOs running. The counter "frame" is
// the CPU time per stereo sample frame.
namespace
{
using namespace juce;
using namespace juce::qorv_dsp;

constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

void reportTimePerFrame (benchmark::State& state)
{
    state.counters["frame"] = benchmark::Counter ((double) blockSize,
                                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename Stage>
void runStage (benchmark::State& state, Stage& stage)
{
    stage.prepare ({ sampleRate, (uint32) blockSize, 2 });

    AudioBuffer<float> source (2, blockSize), buffer (2, blockSize);
    Random random (1);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    dsp::AudioBlock<float> block (buffer);
    const ScopedNoDenormals noDenormals; // as the processor's audio callback

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        stage.process (dsp::ProcessContextReplacing<float> (block));
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    reportTimePerFrame (state);
}

void configurePhaser (Phaser<float>& phaser, int stages)
{
    phaser.mix.lockAt (100.0f);
    phaser.feedback.setRange (0.0f, 50.0f);
    phaser.feedback.setValue (50.0f, false, false);
    phaser.feedbackTexture.setValue (50.0f, false, false);
    phaser.set_numStages (stages);
}

void configureChorus (ChorusStage<float>& chorus)
{
    chorus.mix.lockAt (100.0f);
    chorus.predelay.setRange (0.1f, 500.0f);
    chorus.depth.setRange (0.0f, 24.0f);
    chorus.depth.setValue (12.0f, false, false);
    chorus.feedback.setValue (100.0f, false, false);
}
} // namespace

static void BM_Oscillator (benchmark::State& state)
{
    // Argument: the right phase in percent of a cycle (0: in phase with the left, as with stereo
    // off; 50: as with stereo on).
    Oscillator<float> osc (Sine, "Osc Type");
    osc._phaseRArg->setValue ((float) state.range (0) / 100.0f, false, false);
    osc.prepare ({ sampleRate, (uint32) blockSize, 2 });
    std::vector<std::vector<float>> values (2, std::vector<float> (blockSize));

    for (auto _ : state)
    {
        const SpinLock::ScopedLockType sl (osc.lock);
        osc._getStereoVector (values, blockSize);
        benchmark::DoNotOptimize (values[0].data());
    }

    reportTimePerFrame (state);
}
BENCHMARK (BM_Oscillator)->Arg (0)->Arg (50);

static void BM_StereoOscPanner (benchmark::State& state)
{
    StereoOscPanner<float> panner;
    runStage (state, panner);
}
BENCHMARK (BM_StereoOscPanner);

static void BM_StereoDelay (benchmark::State& state)
{
    // As the processor sets up the driver: fully wet, 5-100 ms, panning on.
    StereoDelay<float> driver;
    driver._mixer.mix.lockAt (100.0f);
    driver.delay.setRange (5.0f, 100.0f);
    driver._delayLine.setMaximumDelayInSamples (4414);
    driver.delay.setValue (60.0f, false, false);
    driver.feedback.setValue (100.0f, false, false);
    runStage (state, driver);
}
BENCHMARK (BM_StereoDelay);

static void BM_ChorusStage (benchmark::State& state)
{
    ChorusStage<float> chorus (524.0f);
    configureChorus (chorus);
    runStage (state, chorus);
}
BENCHMARK (BM_ChorusStage);

static void BM_Phaser (benchmark::State& state)
{
    Phaser<float> phaser;
    configurePhaser (phaser, (int) state.range (0));
    runStage (state, phaser);
}
BENCHMARK (BM_Phaser)->Arg (2)->Arg (10)->Arg (24);

static void BM_Phlorus (benchmark::State& state)
{
    // The heaviest setting: 24 stages in the first phaser, both chorus lanes on.
    Phlorus<float> phlorus;
    phlorus._mixer.mix.lockAt (100.0f);
    configurePhaser (phlorus._phaserA, 24);
    phlorus._phaserB.mix.lockAt (100.0f);
    phlorus._phaserB.set_numStages (2);
    configureChorus (phlorus._chorusA);
    configureChorus (phlorus._chorusB);
    runStage (state, phlorus);
}
BENCHMARK (BM_Phlorus);
