/*
 * Exercises the audio processor through its host-facing interface: the parameter list with ranges,
 * defaults and display text, its name, buses and program handling, the channel layouts it accepts,
 * and the behaviour of processBlock and processBlockBypassed. Three helpers build seeded noise
 * buffers, set a parameter by its plain value the way host automation does, and apply a one-in,
 * one-out bus layout. Each test builds its own processor. The audio tests call prepareToPlay
 * before any block because wetBuffer and the per-sample value arrays are sized there. The last
 * test wraps many blocks in an allocation counter to show that processing after preparation
 * allocates nothing.
 */
#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)
 #include <xmmintrin.h>
#endif

#include "PluginProcessor.h"
#include "support/AllocationCounter.h"

using namespace juce;

namespace
{
// Fills every channel with values in [-1, 1) from a seeded generator, so each run sees the same
// signal and a failure can be reproduced.
AudioBuffer<float> noise (int channels, int samples, int seed = 11)
{
    AudioBuffer<float> b (channels, samples);
    Random r (seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, r.nextFloat() * 2.0f - 1.0f);
    return b;
}

// Converts the plain value to the parameter's normalised 0..1 position and sets it with host
// notification. The ASSERT_NE returns only from this helper, so the calling test goes on after an
// unknown ID, but the failure is still recorded.
void setParameter (PluginProcessor& p, const String& id, float plainValue)
{
    auto* parameter = p.modelTree.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Asks the processor to adopt a layout of one input bus and one output bus. It returns false on
// rejection, and the mono test shows that the previous layout stays in force in that case.
bool setLayout (PluginProcessor& p, const AudioChannelSet& in, const AudioChannelSet& out)
{
    AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return p.setBusesLayout (layout);
}
} // namespace

// Walks the host's parameter array against a table in the expected order, checking the ID, the
// parameter class, the normalisable range, the default as a plain value, and the text shown for
// that default. Every range is linear (skew 1). Float parameters step by 0.01 over 0..1, boolean
// ones step by 1, and PLayers is an integer from 1 to 12 with default 5.
TEST (ModelTree, HostSeesTheParametersInOrderWithRangesAndDefaults)
{
    PluginProcessor processor;
    const auto& params = processor.getParameters();

    // kind selects which AudioParameter subclass the switch below must find by dynamic_cast: 'f'
    // float, 'b' bool, 'i' int.
    struct Expected { const char* id; char kind; float min; float max; float step; float def; const char* defaultText; };
    const Expected expected[] = {
        { "OutputGain", 'f', 0, 1, 0.01f, 0.5f, "0.0dB" }, { "Mix", 'f', 0, 1, 0.01f, 0.5f, "50%" },
        { "DriverFeedback", 'f', 0, 1, 0.01f, 0.5f, "50.0%" }, { "DriverDelay", 'f', 0, 1, 0.01f, 0.5f, "52.5ms" },
        { "CEnabled_a", 'b', 0, 1, 1, 1, "On" }, { "CPredelay_a", 'f', 0, 1, 0.01f, 0.5f, "125.1ms" },
        { "CDepth_a", 'f', 0, 1, 0.01f, 0.5f, "9.42ms" }, { "CFeedback_a", 'f', 0, 1, 0.01f, 0.5f, "50.0%" },
        { "CPeriod_a", 'f', 0, 1, 0.01f, 0.5f, "1.16s" }, { "CEnabled_b", 'b', 0, 1, 1, 1, "On" },
        { "CPredelay_b", 'f', 0, 1, 0.01f, 0.5f, "125.1ms" }, { "CDepth_b", 'f', 0, 1, 0.01f, 0.5f, "9.42ms" },
        { "CFeedback_b", 'f', 0, 1, 0.01f, 0.5f, "50.0%" }, { "CPeriod_b", 'f', 0, 1, 0.01f, 0.5f, "1.16s" },
        { "PRange", 'f', 0, 1, 0.01f, 0.5f, "3.0 octs" }, { "PFreq", 'f', 0, 1, 0.01f, 0.5f, "632Hz" },
        { "PPeriod", 'f', 0, 1, 0.01f, 0.5f, "1.22s" }, { "PLayers", 'i', 1, 12, 1, 5, "5" },
        { "OscEnabled", 'b', 0, 1, 1, 1, "On" }, { "Stereo", 'b', 0, 1, 1, 1, "On" },
        { "TFeedback", 'f', 0, 1, 0.01f, 0.5f, "25.0%" }, { "TFeedbackTexture", 'f', 0, 1, 0.01f, 0.5f, "50.0%" },
    };

    // This is an ASSERT because the loop below uses a fixed bound of 22, and a shorter array would
    // be indexed out of range.
    ASSERT_EQ (params.size(), 22);
    EXPECT_EQ (ModelTree::allParameterIDs().size(), 22);

    for (int i = 0; i < 22; ++i)
    {
        const auto& e = expected[i];
        auto* ranged = dynamic_cast<RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), String (e.id)) << i;
        EXPECT_EQ (ranged->getName (100), String (e.id)) << "the display name equals the ID";
        EXPECT_EQ (ModelTree::allParameterIDs()[i], String (e.id));
        EXPECT_EQ (ranged->getVersionHint(), 0);

        const auto& range = ranged->getNormalisableRange();
        EXPECT_EQ (range.start, e.min) << e.id;
        EXPECT_EQ (range.end, e.max) << e.id;
        EXPECT_EQ (range.skew, 1.0f) << e.id;
        EXPECT_EQ (range.interval, e.step) << e.id;
        // getDefaultValue is normalised, so it is mapped back to a plain value before the
        // comparison. For PLayers a default of 4/11 gives 1 + 4 = 5.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (ranged->getDefaultValue()), e.def) << e.id;
        // The display text differs in format between parameters that share the same range, e.g.
        // Mix shows "50%" while the feedback parameters show "50.0%".
        EXPECT_EQ (ranged->getText (ranged->getDefaultValue(), 100), String (e.defaultText)) << e.id;

        switch (e.kind)
        {
            case 'f': EXPECT_NE (dynamic_cast<AudioParameterFloat*> (ranged), nullptr) << e.id; break;
            case 'b': EXPECT_NE (dynamic_cast<AudioParameterBool*> (ranged), nullptr) << e.id; break;
            case 'i': EXPECT_NE (dynamic_cast<AudioParameterInt*> (ranged), nullptr) << e.id; break;
            // Catches a mistyped kind letter in the table.
            default: FAIL();
        }
    }

    // The same type name appears as the root tag of the state document in the state tests.
    EXPECT_EQ (processor.modelTree.state.getType().toString(), "Hm10");
}

// Covers identity, tail length, MIDI flags, the single program and the two buses.
TEST (PluginProcessor, IdentityBusesProgramsAndMidi)
{
    PluginProcessor processor;
    EXPECT_EQ (processor.getName(), "Hollowmarch_v1-0");
    // The tail must be positive and also finite, because a host may use it to decide how long to
    // keep processing after input stops.
    EXPECT_GT (processor.getTailLengthSeconds(), 0.0) << "the default sound's echoes ring on";
    EXPECT_TRUE (std::isfinite (processor.getTailLengthSeconds()));
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // With only one program, an out-of-range index leaves the current program at 0.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), AudioChannelSet::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
}

// A layout is accepted only when input and output are the same set and that set is mono or stereo.
// A disabled input is refused even with a stereo output.
TEST (PluginProcessor, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    struct Case { AudioChannelSet in, out; bool accepted; };
    const Case cases[] = {
        { AudioChannelSet::stereo(), AudioChannelSet::stereo(), true },
        { AudioChannelSet::mono(), AudioChannelSet::mono(), true },
        { AudioChannelSet::mono(), AudioChannelSet::stereo(), false },
        { AudioChannelSet::stereo(), AudioChannelSet::mono(), false },
        { AudioChannelSet::create5point1(), AudioChannelSet::create5point1(), false },
        { AudioChannelSet::quadraphonic(), AudioChannelSet::quadraphonic(), false },
        { AudioChannelSet::disabled(), AudioChannelSet::stereo(), false },
        { AudioChannelSet::disabled(), AudioChannelSet::disabled(), false },
    };

    for (const auto& c : cases)
    {
        PluginProcessor processor;
        AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

// Runs one block at each Mix extreme with OutputGain set to 0.25 and compares the output against
// the input scaled by the gain.
TEST (PluginProcessor, MixExtremesThroughTheProcessor)
{
    // Mix 0 %: the output is the input times the output gain, nothing of the wet chain.
    // Mix 100 %: the wet chain only, times the output gain.
    for (const float mix : { 0.0f, 1.0f })
    {
        PluginProcessor processor;
        setParameter (processor, "Mix", mix);
        setParameter (processor, "OutputGain", 0.25f); // -12 dB
        // prepareToPlay comes after the parameter changes, so the block starts from those values.
        processor.prepareToPlay (48000.0, 512);

        MidiBuffer midi;
        const auto input = noise (2, 512);
        auto buffer = input;
        processor.processBlock (buffer, midi);

        const auto gain = Decibels::decibelsToGain (-12.0f);
        // Only the dry case is compared sample by sample, because the wet chain delays and
        // reshapes the signal. Every 31st sample of channel 1 is checked: i = 0, 31, …, 496, which
        // is 17 samples.
        if (mix == 0.0f)
        {
            for (int i = 0; i < 512; i += 31)
                EXPECT_FLOAT_EQ (buffer.getSample (1, i), input.getSample (1, i) * gain) << i;
        }

        // The bound is four times the gain. With decibelsToGain(-12) ≈ 0.251 that allows about
        // 1.005 times the input's channel-0 peak.
        EXPECT_FALSE (buffer.getMagnitude (0, 512) > input.getMagnitude (0, 512) * gain * 4.0f)
            << "the output stays scaled by the output gain, mix " << mix;
    }
}

// The first bypassed block after normal processing resets the chain, so smoothers jump to their
// targets. Further bypassed blocks in the same period do not reset again. A processBlock call in
// between starts a new bypass period. Audio passes through bit for bit throughout.
TEST (PluginProcessor, BypassResetsOnceAndPassesAudioUnchanged)
{
    PluginProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    MidiBuffer midi;

    auto buffer = noise (2, 256);
    processor.processBlock (buffer, midi);

    setParameter (processor, "Mix", 0.9f);
    // Setting the parameter starts the smoother ramping at once, before any further block is
    // processed.
    EXPECT_TRUE (processor.mixer.mix.smoother.isRamping());

    const auto input = noise (2, 256, 3);
    auto bypassed = input;
    processor.processBlockBypassed (bypassed, midi);
    EXPECT_FALSE (processor.mixer.mix.smoother.isRamping()) << "the first bypassed block resets the chain";
    // The mixer holds Mix as a percentage, so the normalised 0.9 reads back as 90.
    EXPECT_FLOAT_EQ (processor.mixer.mix.value.load(), 90.0f);

    setParameter (processor, "Mix", 0.2f);
    // The same buffer is bypassed a second time. Because bypass leaves samples untouched, it still
    // equals input at the memcmp below.
    processor.processBlockBypassed (bypassed, midi);
    EXPECT_TRUE (processor.mixer.mix.smoother.isRamping()) << "later bypassed blocks do not reset again";

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (std::memcmp (bypassed.getReadPointer (c), input.getReadPointer (c), sizeof (float) * 256), 0);

    // A normal block ends the bypass period, so the next bypassed block counts as the first again.
    processor.processBlock (buffer, midi);
    setParameter (processor, "Mix", 0.7f);
    processor.processBlockBypassed (bypassed, midi);
    EXPECT_FALSE (processor.mixer.mix.smoother.isRamping()) << "a new bypass period resets again";
}

TEST (PluginProcessor, MonoLayoutProcessesOneChannel)
{
    PluginProcessor processor;
    ASSERT_TRUE (setLayout (processor, AudioChannelSet::mono(), AudioChannelSet::mono()));
    // The rejected mono-to-stereo layout leaves the mono layout in force, which is why the input
    // count below is still 1.
    EXPECT_FALSE (setLayout (processor, AudioChannelSet::mono(), AudioChannelSet::stereo()));
    EXPECT_EQ (processor.getTotalNumInputChannels(), 1);

    setParameter (processor, "Mix", 0.0f);
    // A normalised 0.5 is the 0 dB default, whose text the parameter test checks as "0.0dB".
    setParameter (processor, "OutputGain", 0.5f);
    processor.prepareToPlay (44100.0, 128);
    // wetBuffer is sized in prepareToPlay from the current layout, one channel here.
    EXPECT_EQ (processor.wetBuffer.getNumChannels(), 1);

    MidiBuffer midi;
    const auto input = noise (1, 128);
    auto buffer = input;
    processor.processBlock (buffer, midi);
    // memcmp demands exact equality, so at 0 dB the gain must be exactly 1 and the dry path must
    // add nothing, not even rounding.
    EXPECT_EQ (std::memcmp (buffer.getReadPointer (0), input.getReadPointer (0), sizeof (float) * 128), 0)
        << "mix 0 % at 0 dB passes the input bit for bit";
}

TEST (PluginProcessor, EmptyBlocksAndSilentBuffers)
{
    PluginProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    MidiBuffer midi;

    // A zero-sample block must pass through without touching anything or changing the buffer's
    // size.
    AudioBuffer<float> empty (2, 0);
    processor.processBlock (empty, midi);
    EXPECT_EQ (empty.getNumSamples(), 0);

    AudioBuffer<float> silent (2, 512);
    silent.clear();
    ASSERT_TRUE (silent.hasBeenCleared());
    // Silence in gives silence out, with nothing from earlier state leaking in, since this is the
    // processor's first non-empty block.
    processor.processBlock (silent, midi);
    EXPECT_EQ (silent.getMagnitude (0, 512), 0.0f);
    // Processing does not resize wetBuffer away from the prepared block size.
    EXPECT_TRUE (processor.wetBuffer.getNumSamples() == 512);
}

// Preparing again must resize the per-sample arrays to the new block size and recompute the ramp
// lengths at the new rate. The smoothers take 0.1 s, e.g. 44100 → 4410 steps, 96000 → 9600 and
// 48000 → 4800.
TEST (PluginProcessor, PrepareAgainWithNewRateAndBlockSize)
{
    PluginProcessor processor;
    MidiBuffer midi;

    for (const auto& [rate, block] : { std::pair { 44100.0, 512 }, { 96000.0, 64 }, { 48000.0, 1024 } })
    {
        processor.prepareToPlay (rate, block);
        EXPECT_EQ (processor.mixer._sampleRate, (float) rate);
        EXPECT_EQ (processor.mixer.mixValues.size(), (size_t) block);
        EXPECT_EQ (processor.outputGain.gainValues.size(), (size_t) block);
        EXPECT_EQ (processor.mixer.mix.smoother.stepsToTarget, (int) std::floor (0.1 * rate));
        EXPECT_EQ (processor.masterLfo.smoother.stepsToTarget, (int) std::floor (0.1 * rate));

        auto buffer = noise (2, block);
        processor.processBlock (buffer, midi);
        // The block's last sample is checked for NaN after the preparation changes.
        EXPECT_FALSE (std::isnan (buffer.getSample (0, block - 1)));
    }
}

// On Intel builds the control/status register is read before and after a block, so processBlock
// must leave the floating-point mode exactly as it found it. Other platforms only run the block.
TEST (PluginProcessor, DenormalFlushingOnlyDuringProcessBlock)
{
    PluginProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    MidiBuffer midi;
    auto buffer = noise (2, 64);

   #if JUCE_INTEL
    const auto before = _mm_getcsr();
    // The masked bits must be clear at the start; otherwise a mode set inside the block and then
    // restored could not be told apart from one never set.
    ASSERT_EQ (before & 0x8040u, 0u) << "the test starts with denormals enabled";
    processor.processBlock (buffer, midi);
    EXPECT_EQ (_mm_getcsr(), before) << "the previous mode is restored";
   #else
    processor.processBlock (buffer, midi);
   #endif
}

// Runs four configurations, stereo and mono at block sizes 512 and 64. Each runs 50 blocks that
// mix full-size blocks, shorter blocks and bypassed blocks. i % 7 == 3 picks i = 3, 10, 17, 24,
// 31, 38 and 45 for the shorter buffer. i % 10 == 5 adds bypassed blocks at 5, 15, 25, 35 and 45.
TEST (PluginProcessor, ProcessBlockAllocatesNothingAfterPrepare)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable in sanitizer builds";

    for (const bool mono : { false, true })
        for (const int blockSize : { 512, 64 })
        {
            PluginProcessor processor;
            if (mono)
            {
                ASSERT_TRUE (setLayout (processor, AudioChannelSet::mono(), AudioChannelSet::mono()));
            }

            processor.prepareToPlay (48000.0, blockSize);
            const int channels = mono ? 1 : 2;
            auto buffer = noise (channels, blockSize);
            // This is shorter than the prepared size, e.g. 512 / 2 + 1 = 257 or 64 / 2 + 1 = 33
            // samples, so the code path for blocks under the prepared size is measured too.
            AudioBuffer<float> shorter (channels, blockSize / 2 + 1);
            MidiBuffer midi;

            setParameter (processor, "Mix", 0.8f);
            setParameter (processor, "OutputGain", 0.3f);

            AllocationCounter counter;
            for (int i = 0; i < 50; ++i)
            {
                processor.processBlock (i % 7 == 3 ? shorter : buffer, midi);
                if (i % 10 == 5)
                    processor.processBlockBypassed (buffer, midi);
            }
            EXPECT_EQ (counter.allocations(), 0u) << (mono ? "mono " : "stereo ") << blockSize;
        }
}
