#pragma once

#include <gtest/gtest.h>

#include <qorv_dsp/qorv_dsp.h>

#include "support/AllocationCounter.h"

#include <cstring>
#include <initializer_list>
#include <vector>

// Signals and block drivers shared by the stage tests.
namespace stagetest
{
using namespace juce;
using namespace juce::qorv_dsp;

inline dsp::ProcessSpec makeSpec (double sampleRate, int blockSize = 512, int channels = 2)
{
    return { sampleRate, (uint32) blockSize, (uint32) channels };
}

inline AudioBuffer<float> noise (int channels, int samples, int seed = 3)
{
    AudioBuffer<float> b (channels, samples);
    Random r (seed);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, r.nextFloat() * 2.0f - 1.0f);

    return b;
}

inline AudioBuffer<float> impulse (int channels, int samples, int at = 0)
{
    AudioBuffer<float> b (channels, samples);
    b.clear();

    for (int c = 0; c < channels; ++c)
        b.setSample (c, at, 1.0f);

    return b;
}

/** A linear ramp 1, 2, 3, ...: a delay of d samples, interpolated linearly, reads i + 1 - d. */
inline AudioBuffer<float> ramp (int channels, int samples)
{
    AudioBuffer<float> b (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, (float) (i + 1));

    return b;
}

/** Processes the buffer in place, cycling through the given block lengths. */
inline void render (Processor<float>& stage, AudioBuffer<float>& buffer, std::initializer_list<int> blockSizes = { 512 })
{
    dsp::AudioBlock<float> whole (buffer);
    size_t start = 0;

    for (size_t k = 0; start < whole.getNumSamples(); ++k)
    {
        const auto length = std::min ((size_t) blockSizes.begin()[k % blockSizes.size()], whole.getNumSamples() - start);
        auto block = whole.getSubBlock (start, length);
        stage.process (dsp::ProcessContextReplacing<float> (block));
        start += length;
    }
}

inline bool identical (const AudioBuffer<float>& a, const AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

/** Signal-to-difference ratio in dB of test against reference, over every channel (1000 when
    they are identical, -1000 when test is not finite). */
inline double signalToDifferenceDb (const AudioBuffer<float>& reference, const AudioBuffer<float>& test)
{
    double signal = 0.0, difference = 0.0;

    for (int c = 0; c < reference.getNumChannels(); ++c)
        for (int i = 0; i < reference.getNumSamples(); ++i)
        {
            const double r = reference.getSample (c, i), t = test.getSample (c, i);
            signal += r * r;
            difference += (t - r) * (t - r);
        }

    if (! std::isfinite (difference))
        return -1000.0;

    return difference == 0.0 ? 1000.0 : 10.0 * std::log10 (signal / difference);
}

/** What "within float rounding" asks of a render held to a float reference whose evaluation in
    double precision is referenceToExactDb away from it: 110 dB, or, where float rounding alone
    moves the reference farther than that from exact arithmetic (near-unstable feedback, a corner
    at the cap, where 1 - G keeps few bits), as close as the reference is to exact arithmetic,
    less 6 dB (two independent roundings of that size). */
inline double requiredAgreementDb (double referenceToExactDb)
{
    return std::min (110.0, referenceToExactDb - 6.0);
}

inline float rms (const float* data, int from, int to)
{
    double sum = 0.0;

    for (int i = from; i < to; ++i)
        sum += (double) data[i] * data[i];

    return (float) std::sqrt (sum / (double) (to - from));
}

/** Renders the same noise through two fresh stages, one in 512-sample blocks and one in odd
    lengths; a stage whose state or ramps depend on where blocks start gives different bits.
    afterPrepare (stage) runs once each stage is prepared, to start ramps. */
template <typename MakeStage, typename AfterPrepare>
void expectSameOutputForAnyBlockSplit (MakeStage makeStage, AfterPrepare afterPrepare, double sampleRate = 48000.0)
{
    auto whole = makeStage();
    auto split = makeStage();

    for (auto* stage : { whole.get(), split.get() })
    {
        stage->prepare (makeSpec (sampleRate));
        afterPrepare (*stage);
    }

    auto a = noise (2, 6000);
    auto b = a;
    render (*whole, a, { 512 });
    render (*split, b, { 37, 512, 1, 300, 129 });

    EXPECT_TRUE (identical (a, b));
}

/** Allocations made by processing blocks of varying lengths up to 512 (the prepared maximum),
    short blocks followed by full ones. */
inline std::size_t allocationsWhileProcessing (Processor<float>& stage, int blocks = 24)
{
    auto buffer = noise (2, 512);
    dsp::AudioBlock<float> whole (buffer);

    AllocationCounter counter;

    for (int k = 0; k < blocks; ++k)
    {
        auto block = whole.getSubBlock (0, k % 2 == 0 ? 512 : (size_t) (1 + (k * 97) % 511));
        stage.process (dsp::ProcessContextReplacing<float> (block));
    }

    return counter.allocations();
}

} // namespace stagetest
