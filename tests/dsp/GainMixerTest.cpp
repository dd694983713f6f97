/*
 * Tests the Gain and Mixer stages with seeded noise and the local bitwise helper identical. For
 * Gain it checks exact pass-through at 0 dB, the -24 dB factor, a ramp that settles, and that
 * bypassed or empty blocks leave the ramp countdown alone. For Mixer it checks the linear wet/dry
 * blend with exact copies at 0 % and 100 %, a dry block narrower than the wet one, and empty
 * blocks. It then checks that both allocate nothing while processing in a chain.
 */
#include <gtest/gtest.h>

#include <qorv_dsp/qorv_dsp.h>

#include "support/AllocationCounter.h"

using namespace juce;
using namespace juce::qorv_dsp;

namespace
{
AudioBuffer<float> noise (int channels, int samples, int seed = 7)
{
    // The same seed gives the same buffer, so two calls with one seed give equal inputs.
    AudioBuffer<float> b (channels, samples);
    Random r (seed);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, r.nextFloat() * 2.0f - 1.0f);
    return b;
}

bool identical (const AudioBuffer<float>& a, const AudioBuffer<float>& b)
{
    // Mismatched shapes count as different. Otherwise the buffers must match bit for bit, channel
    // by channel, so -0 and 0 differ.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

// 48 kHz, 512-sample blocks, stereo.
const dsp::ProcessSpec spec48 { 48000.0, 512, 2 };
} // namespace

TEST (Gain, ZeroDecibelsIsBitIdenticalAndMinus24IsTheExpectedFactor)
{
    Gain<float> gain;
    gain.prepare (spec48);

    auto input = noise (2, 512);
    auto buffer = input;
    dsp::AudioBlock<float> block (buffer);
    gain.process (dsp::ProcessContextReplacing<float> (block));
    EXPECT_TRUE (identical (buffer, input));

    gain.gain.setValue (-24.0f, false, false);
    gain.process (dsp::ProcessContextReplacing<float> (block));
    // -24 dB is 10^(-24/20) = 10^(-1.2), about 0.063, and it already applies in full at sample 100
    // of the next block.
    EXPECT_FLOAT_EQ (buffer.getSample (1, 100), input.getSample (1, 100) * std::pow (10.0f, -1.2f));
}

TEST (Gain, RampsPerSampleThenSettles)
{
    Gain<float> gain;
    gain.prepare (spec48);
    gain.gain.setValue (0.0f, true, true); // towards -24 dB over 4800 samples

    AudioBuffer<float> ones (2, 512);
    for (int block = 0; block < 10; ++block)
    {
        for (int c = 0; c < 2; ++c)
            FloatVectorOperations::fill (ones.getWritePointer (c), 1.0f, 512);
        dsp::AudioBlock<float> b (ones);
        gain.process (dsp::ProcessContextReplacing<float> (b));
        if (block == 0)
        {
            EXPECT_LT (ones.getSample (0, 511), ones.getSample (0, 0));
            // At a given sample both channels get the same gain.
            EXPECT_EQ (ones.getSample (0, 10), ones.getSample (1, 10));
        }
    }
    // Ten blocks of 512 make 5120 samples, past the 4800-sample ramp, so the last sample carries
    // the target gain exactly.
    EXPECT_FLOAT_EQ (ones.getSample (0, 511), Decibels::decibelsToGain (-24.0f));
}

TEST (Gain, BypassedContextAndEmptyBlockChangeNothing)
{
    Gain<float> gain;
    gain.prepare (spec48);
    gain.gain.setValue (-12.0f, false, true);

    auto input = noise (2, 64);
    auto buffer = input;
    dsp::AudioBlock<float> block (buffer);
    dsp::ProcessContextReplacing<float> bypassed (block);
    bypassed.isBypassed = true;
    gain.process (bypassed);
    EXPECT_TRUE (identical (buffer, input));
    EXPECT_EQ (gain.gain.smoother.countdown, 4800) << "a bypassed block advances no ramp";

    auto empty = block.getSubBlock (0, 0);
    gain.process (dsp::ProcessContextReplacing<float> (empty));
    EXPECT_EQ (gain.gain.smoother.countdown, 4800) << "a zero-length block advances no ramp";
}

TEST (Mixer, BlendsLinearly)
{
    struct Case { float mixPercent; float wetWeight; };
    const Case cases[] = { { 0.0f, 0.0f }, { 100.0f, 1.0f }, { 50.0f, 0.5f }, { 25.0f, 0.25f } };

    for (const auto& c : cases)
    {
        Mixer<float> mixer;
        mixer.prepare (spec48);
        mixer.mix.setValue (c.mixPercent, false, false);

        auto wet = noise (2, 256, 1);
        auto dry = noise (2, 256, 2);
        AudioBuffer<float> out (2, 256);
        dsp::AudioBlock<float> outBlock (out);
        mixer.process (dsp::AudioBlock<const float> (wet), dsp::AudioBlock<const float> (dry), outBlock);

        // The end points are checked bit for bit. The values in between are checked only to float
        // tolerance at every 17th sample of channel 1.
        if (c.wetWeight == 1.0f)
            EXPECT_TRUE (identical (out, wet)) << "100 % copies the wet block exactly";
        else if (c.wetWeight == 0.0f)
            EXPECT_TRUE (identical (out, dry)) << "0 % copies the dry block exactly";
        else
            for (int i = 0; i < 256; i += 17)
                EXPECT_FLOAT_EQ (out.getSample (1, i), wet.getSample (1, i) * c.wetWeight + dry.getSample (1, i) * (1.0f - c.wetWeight));
    }
}

TEST (Mixer, TwoChannelWetWithOneChannelDryBlendsOnlyChannelZero)
{
    for (const bool ramping : { false, true })
    {
        Mixer<float> mixer;
        mixer.prepare (spec48);
        mixer.mix.setValue (30.0f, false, ramping);

        auto wet = noise (2, 128, 3);
        auto dry = noise (1, 128, 4);
        AudioBuffer<float> out (2, 128);
        // Cleared first, so channel 1 staying at zero shows that the mixer never wrote to it.
        out.clear();
        dsp::AudioBlock<float> outBlock (out);
        mixer.process (dsp::AudioBlock<const float> (wet), dsp::AudioBlock<const float> (dry), outBlock);

        EXPECT_NE (out.getSample (0, 100), 0.0f);
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ (out.getSample (1, i), 0.0f) << "channel 1 is left alone, ramping " << ramping;
    }
}

TEST (Mixer, ZeroLengthBlockAdvancesNothing)
{
    Mixer<float> mixer;
    mixer.prepare (spec48);
    // A pending ramp of 4800 samples, 0.1 s at 48 kHz, is what the empty block must not advance.
    mixer.mix.setValue (100.0f, false, true);
    AudioBuffer<float> b (2, 16);
    dsp::AudioBlock<float> block (b);
    auto empty = block.getSubBlock (0, 0);
    mixer.process (empty, empty, empty);
    EXPECT_EQ (mixer.mix.smoother.countdown, 4800);
}

TEST (GainMixer, ProcessingAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable in sanitizer builds";

    Gain<float> gain;
    Mixer<float> mixer;
    gain.prepare (spec48);
    mixer.prepare (spec48);
    gain.gain.setValue (-3.0f, false, true);
    mixer.mix.setValue (20.0f, false, true);

    auto wet = noise (2, 512);
    auto dry = noise (2, 512);

    // Counts from its construction, so only the loop below is measured.
    AllocationCounter counter;
    // 20 blocks of 512 outlast both 4800-sample ramps, so ramping and settled blocks are both
    // measured.
    for (int i = 0; i < 20; ++i)
    {
        dsp::AudioBlock<float> block (wet);
        gain.process (dsp::ProcessContextReplacing<float> (block));
        // The wet block is both an input and the output.
        mixer.process (block, dsp::AudioBlock<const float> (dry), block);
    }
    EXPECT_EQ (counter.allocations(), 0u);
}
