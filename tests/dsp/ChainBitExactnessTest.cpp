#include "StageTestSupport.h"

#include "PluginProcessor.h"
#include "support/ProcessorSupport.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

// Recorded renders of the whole processor and of the stages alone, reduced to a 64-bit FNV-1a
// hash of the output samples' bits. The stages' inner loops are tuned for speed; a tuning must
// never change a single output bit, and these renders pin the bits down over the settings and
// code paths that matter: every lane combination, mono, the frozen LFOs, odd block lengths,
// automation in the middle of a render and sweeping delays.
//
// The hashes were recorded on x86-64 with the platform's float maths library (sinf fixes the LFO
// values; the phaser's sweep gains are the stage's own arithmetic). Update one only for a
// deliberate change of the sound or of the rounding, and say so in the commit.
using namespace stagetest;
using namespace processortest;

namespace
{
/** The hash of a render, with its peak level: a render that went silent or diverged would pin
    down nothing worth keeping. */
struct Fnv1a64
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    float peak = 0.0f;
    bool finite = true;

    void add (const float* samples, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            finite = finite && std::isfinite (samples[i]);
            peak = std::max (peak, std::abs (samples[i]));

            std::uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));

            for (int byte = 0; byte < 4; ++byte)
            {
                hash ^= (bits >> (8 * byte)) & 0xffu;
                hash *= 0x100000001b3ull;
            }
        }
    }

    void add (const AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            add (buffer.getReadPointer (c), buffer.getNumSamples());
    }

    /** The hash as recorded below, or why the render is unusable. */
    std::string text() const
    {
        if (! finite)
            return "not finite";

        if (peak < 1.0e-3f || peak > 100.0f)
            return "peak " + std::to_string (peak);

        char s[24];
        std::snprintf (s, sizeof (s), "0x%016" PRIx64, hash);
        return s;
    }
};

//==============================================================================
/** One parameter position: 0-1 for the knobs and switches, the layer count for "PLayers". */
struct Setting
{
    const char* id;
    float value;
};

/** A setting applied at the first block boundary at or after the given sample. */
struct Automation
{
    int atSample;
    const char* id;
    float value;
};

/** Every parameter, in host order, at the values of the shipped default sound. Each case starts
    from these, so the renders do not depend on which preset a fresh instance loads. */
const Setting baseSettings[] = {
    { "OutputGain", 0.50f }, { "Mix", 0.30f }, { "DriverFeedback", 0.30f }, { "DriverDelay", 0.60f },
    { "CEnabled_a", 1.0f }, { "CPredelay_a", 0.15f }, { "CDepth_a", 0.25f }, { "CFeedback_a", 0.20f }, { "CPeriod_a", 0.45f },
    { "CEnabled_b", 1.0f }, { "CPredelay_b", 0.20f }, { "CDepth_b", 0.22f }, { "CFeedback_b", 0.15f }, { "CPeriod_b", 0.55f },
    { "PRange", 0.30f }, { "PFreq", 0.50f }, { "PPeriod", 0.55f }, { "PLayers", 3.0f },
    { "OscEnabled", 1.0f }, { "Stereo", 1.0f }, { "TFeedback", 0.25f }, { "TFeedbackTexture", 0.0f },
};

const std::vector<Setting> heaviest { { "PLayers", 12.0f }, { "CEnabled_a", 1.0f }, { "CEnabled_b", 1.0f },
                                      { "OscEnabled", 1.0f }, { "Stereo", 1.0f }, { "DriverFeedback", 1.0f },
                                      { "TFeedback", 1.0f }, { "TFeedbackTexture", 1.0f }, { "CFeedback_a", 1.0f },
                                      { "CFeedback_b", 1.0f } };

struct ProcessorCase
{
    const char* what;
    std::vector<Setting> settings;
    std::vector<Automation> automation;
    std::vector<int> blockSizes;
    double sampleRate;
    int channels;
    const char* expectedHash;
};

/** Two seconds of noise through a fresh processor; the hash of everything it wrote. */
std::string renderProcessor (const ProcessorCase& c)
{
    PluginProcessor processor;

    if (c.channels == 1)
        useMonoLayout (processor);

    for (const auto& s : baseSettings)
        setParameter (processor, s.id, s.value);

    for (const auto& s : c.settings)
        setParameter (processor, s.id, s.value);

    const auto maxBlock = *std::max_element (c.blockSizes.begin(), c.blockSizes.end());
    processor.prepareToPlay (c.sampleRate, maxBlock);

    const auto length = (int) (2.0 * c.sampleRate);
    const auto input = noise (c.channels, length, 17);
    AudioBuffer<float> output (c.channels, length);
    AudioBuffer<float> block (c.channels, maxBlock);
    MidiBuffer midi;
    auto nextEvent = c.automation.begin();

    for (int start = 0, k = 0; start < length; ++k)
    {
        for (; nextEvent != c.automation.end() && nextEvent->atSample <= start; ++nextEvent)
            setParameter (processor, nextEvent->id, nextEvent->value);

        const auto n = std::min (c.blockSizes[(size_t) k % c.blockSizes.size()], length - start);
        block.setSize (c.channels, n, false, false, true);

        for (int ch = 0; ch < c.channels; ++ch)
            block.copyFrom (ch, 0, input, ch, start, n);

        processor.processBlock (block, midi);

        for (int ch = 0; ch < c.channels; ++ch)
            output.copyFrom (ch, start, block, ch, 0, n);

        start += n;
    }

    Fnv1a64 hash;
    hash.add (output);
    return hash.text();
}

//==============================================================================
/** Hashes the output of one stage set up by `configure`, over 1.5 s of noise in the given block
    lengths (the stage is prepared for 512, so longer blocks are processed in pieces). */
template <typename Stage, typename Configure>
std::string renderStage (std::unique_ptr<Stage> owned, Configure configure, int channels, std::vector<int> blockSizes,
                         std::vector<Automation> automation = {})
{
    auto& stage = *owned;
    configure (stage);
    stage.prepare (makeSpec (48000.0, 512, channels));

    const auto length = 72000;
    auto buffer = noise (channels, length, 29);
    dsp::AudioBlock<float> whole (buffer);
    auto nextEvent = automation.begin();

    for (size_t start = 0, k = 0; start < (size_t) length; ++k)
    {
        for (; nextEvent != automation.end() && nextEvent->atSample <= (int) start; ++nextEvent)
            configure.automate (stage, *nextEvent);

        const auto n = std::min ((size_t) blockSizes[k % blockSizes.size()], (size_t) length - start);
        auto block = whole.getSubBlock (start, n);
        stage.process (dsp::ProcessContextReplacing<float> (block));
        start += n;
    }

    Fnv1a64 hash;
    hash.add (buffer);
    return hash.text();
}

/** Stage set-ups with values the processor never uses (partial mixes, more channels), so that
    the stages' own arithmetic is pinned down and not only the processor's fixed configuration. */
struct ChorusSetup
{
    void operator() (ChorusStage<float>& chorus) const
    {
        chorus.mix.setValue (60.0f, false, false);
        chorus.feedback.setValue (70.0f, false, false);
        chorus.predelay.setRange (0.1f, 500.0f);
        chorus.depth.setRange (0.0f, 24.0f);
        chorus.predelay.setValue (3.0f, false, false);
        chorus.depth.setValue (5.0f, false, false);
        chorus._oscillator._periodArg->setValue (0.05f, false, false);
    }

    void automate (ChorusStage<float>& chorus, const Automation& a) const
    {
        Arg<float>* args[] = { &chorus.mix, &chorus.feedback, &chorus.predelay, &chorus.depth, chorus._oscillator._periodArg.get() };
        const char* names[] = { "mix", "feedback", "predelay", "depth", "period" };

        for (size_t i = 0; i < std::size (names); ++i)
            if (std::strcmp (a.id, names[i]) == 0)
                args[i]->setValue (a.value, false, true);
    }
};

struct PhaserSetup
{
    int stageCount = 7;

    void operator() (Phaser<float>& phaser) const
    {
        phaser.mix.setValue (45.0f, false, false);
        phaser.feedback.setValue (80.0f, false, false);
        phaser.feedbackTexture.setValue (35.0f, false, false);
        phaser.range.setValue (3.0f, false, false);
        phaser.centerFreq.setValue (900.0f, false, false);
        phaser._oscillator._periodArg->setValue (0.3f, false, false);
        phaser.set_numStages (stageCount);
    }

    void automate (Phaser<float>& phaser, const Automation& a) const
    {
        if (std::strcmp (a.id, "stages") == 0)
            phaser.set_numStages ((int) a.value);
        else if (std::strcmp (a.id, "texture") == 0)
            phaser.feedbackTexture.setValue (a.value, false, true);
        else if (std::strcmp (a.id, "freq") == 0)
            phaser.centerFreq.setValue (a.value, false, true);
        else if (std::strcmp (a.id, "mix") == 0)
            phaser.mix.setValue (a.value, false, true);
    }
};

struct DelaySetup
{
    void operator() (StereoDelay<float>& delay) const
    {
        delay._mixer.mix.setValue (65.0f, false, false);
        delay.feedback.setValue (85.0f, false, false);
        delay.delay.setValue (12.5f, false, false);
    }

    void automate (StereoDelay<float>& delay, const Automation& a) const
    {
        if (std::strcmp (a.id, "delay") == 0)
            delay.delay.setValue (a.value, false, true);
        else if (std::strcmp (a.id, "stereo") == 0)
            delay.stereo.setValue (a.value, false, false);
    }
};

struct PhlorusSetup
{
    void operator() (Phlorus<float>& phlorus) const
    {
        phlorus._mixer.mix.setValue (70.0f, false, false);
        ChorusSetup{}(phlorus._chorusA);
        phlorus._chorusB.feedback.setValue (100.0f, false, false);
        phlorus._chorusB.predelay.setValue (1.0f, false, false);
        PhaserSetup { 4 }(phlorus._phaserA);
    }

    void automate (Phlorus<float>& phlorus, const Automation& a) const
    {
        if (std::strcmp (a.id, "laneA") == 0)
            phlorus.enabledA.setValue (a.value, false, false);
        else if (std::strcmp (a.id, "laneB") == 0)
            phlorus.enabledB.setValue (a.value, false, false);
    }
};

/** The recorded hashes come from x86-64 processors with fused multiply-add, where the C library
    picks its FMA version of sinf; elsewhere that returns other (equally valid) last bits, so the
    recorded outputs do not apply. */
bool recordedOutputsApply()
{
   #if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    return __builtin_cpu_supports ("fma");
   #else
    return false;
   #endif
}
} // namespace

TEST (ChainBitExactness, ProcessorRendersMatchTheRecordedOutput)
{
    if (! recordedOutputsApply())
        GTEST_SKIP() << "the recorded outputs were made with the C library's fused multiply-add maths";
    const std::vector<int> full { 512 };
    const std::vector<int> odd { 1, 37, 512, 300, 129, 2, 511 };
    // Odd block lengths give the very samples of whole blocks.
    const char* const heaviestHash = "0x12fa14a3f80b9cfb";

    const ProcessorCase cases[] = {
        { "host defaults", {}, {}, full, 48000.0, 2, "0x7b2ad8c56cfefa3b" },
        { "heaviest", heaviest, {}, full, 48000.0, 2, heaviestHash },
        { "lanes off", { { "CEnabled_a", 0.0f }, { "CEnabled_b", 0.0f } }, {}, full, 48000.0, 2, "0x5d146165b3d29923" },
        { "lane a only", { { "CEnabled_b", 0.0f } }, {}, full, 48000.0, 2, "0xe681807045c84819" },
        { "lane b only", { { "CEnabled_a", 0.0f } }, {}, full, 48000.0, 2, "0x183adbc791979893" },
        { "mono", {}, {}, full, 48000.0, 1, "0xfe0550828f975a01" },
        { "mono heaviest, odd blocks", heaviest, {}, odd, 48000.0, 1, "0x4b5f12ec378f7fb8" },
        { "LFOs frozen, stereo off", { { "OscEnabled", 0.0f }, { "Stereo", 0.0f } }, {}, full, 48000.0, 2, "0x28dded54bb7b8638" },
        { "odd blocks", heaviest, {}, odd, 48000.0, 2, heaviestHash },
        { "44.1 kHz, fully wet, one layer", { { "Mix", 1.0f }, { "PLayers", 1.0f }, { "TFeedbackTexture", 0.4f } }, {},
          { 256 }, 44100.0, 2, "0x5f7711c35348f620" },
        { "96 kHz, short blocks", heaviest, {}, { 64, 128 }, 96000.0, 2, "0xec4ca816c5a1c159" },
        { "corner at its cap, fastest LFOs", { { "PFreq", 1.0f }, { "PRange", 1.0f }, { "PPeriod", 0.0f },
                                               { "CPeriod_a", 0.0f }, { "CPeriod_b", 0.0f }, { "CDepth_a", 1.0f },
                                               { "CDepth_b", 1.0f }, { "Mix", 1.0f } },
          {}, full, 48000.0, 2, "0xf5ca68385a6a5477" },
        { "automation mid-render",
          {},
          { { 9000, "DriverDelay", 0.05f }, { 12000, "Mix", 0.9f }, { 15000, "PLayers", 12.0f }, { 20000, "TFeedbackTexture", 1.0f },
            { 24000, "CEnabled_a", 0.0f }, { 30000, "Stereo", 0.0f }, { 33000, "OscEnabled", 0.0f }, { 40000, "CEnabled_a", 1.0f },
            { 45000, "OscEnabled", 1.0f }, { 50000, "Stereo", 1.0f }, { 52000, "CEnabled_b", 0.0f }, { 56000, "PLayers", 1.0f },
            { 60000, "OutputGain", 0.8f }, { 64000, "CEnabled_b", 1.0f }, { 70000, "CFeedback_a", 1.0f }, { 75000, "PFreq", 0.95f },
            { 80000, "PRange", 0.0f }, { 85000, "PPeriod", 0.1f }, { 90000, "TFeedback", 1.0f } },
          odd, 48000.0, 2, "0xaa177e2e8f1faf62" },
        { "delay sweeps",
          { { "CDepth_a", 1.0f }, { "CDepth_b", 0.0f }, { "Mix", 1.0f } },
          { { 4000, "DriverDelay", 1.0f }, { 8000, "DriverDelay", 0.0f }, { 14000, "DriverDelay", 0.5f },
            { 6000, "CPredelay_a", 1.0f }, { 6000, "CPredelay_b", 0.0f }, { 20000, "CPredelay_a", 0.0f },
            { 20000, "CPredelay_b", 1.0f }, { 30000, "CPredelay_a", 0.98f }, { 30000, "CDepth_b", 1.0f },
            { 41000, "DriverDelay", 0.93f }, { 41000, "CPredelay_b", 0.31f }, { 50000, "CPeriod_a", 0.0f },
            { 60000, "DriverDelay", 0.02f }, { 60000, "CDepth_a", 0.0f } },
          { 480, 17, 512 }, 48000.0, 2, "0x8d995e9c5cea4b46" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (renderProcessor (c), std::string (c.expectedHash)) << c.what;
}

TEST (ChainBitExactness, StageRendersMatchTheRecordedOutput)
{
    if (! recordedOutputsApply())
        GTEST_SKIP() << "the recorded outputs were made with the C library's fused multiply-add maths";
    const std::vector<int> odd { 1, 37, 512, 300, 700, 129, 2 };

    struct StageCase
    {
        const char* what;
        std::string actual;
        const char* expectedHash;
    };

    const StageCase cases[] = {
        { "chorus, partial mix, three channels",
          renderStage (std::make_unique<ChorusStage<float>> (524.0f), ChorusSetup{}, 3, odd,
                       { { 10000, "predelay", 40.0f }, { 20000, "depth", 24.0f }, { 30000, "mix", 0.0f },
                         { 40000, "feedback", 0.0f }, { 50000, "period", 2.0f }, { 60000, "predelay", 500.0f } }),
          "0x5c2d365c1132208f" },
        { "phaser, partial mix, texture, three channels",
          renderStage (std::make_unique<Phaser<float>>(), PhaserSetup{}, 3, odd,
                       { { 9000, "texture", 100.0f }, { 18000, "stages", 24.0f }, { 27000, "freq", 20000.0f },
                         { 36000, "mix", 0.0f }, { 45000, "stages", 0.0f }, { 54000, "texture", 0.0f } }),
          "0xe35e62be45093d91" },
        { "phaser, mono",
          renderStage (std::make_unique<Phaser<float>>(), PhaserSetup{}, 1, { 512 }), "0x947e856e2fd6b6a5" },
        { "driver delay, partial mix",
          renderStage (std::make_unique<StereoDelay<float>>(), DelaySetup{}, 2, odd,
                       { { 7000, "delay", 300.0f }, { 20000, "stereo", 0.0f }, { 30000, "delay", 5.0f },
                         { 40000, "stereo", 1.0f }, { 50000, "delay", 500.0f } }),
          "0x6f1465ff0b8ffc2b" },
        { "combined stage, lanes switching",
          renderStage (std::make_unique<Phlorus<float>>(), PhlorusSetup{}, 2, odd,
                       { { 15000, "laneA", 0.0f }, { 30000, "laneB", 0.0f }, { 45000, "laneA", 1.0f },
                         { 60000, "laneB", 1.0f } }),
          "0x621ac451e0870255" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.actual, std::string (c.expectedHash)) << c.what;
}
