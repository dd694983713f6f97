/*
 * Blends a wet and a dry block into out by a mix fraction read per sample from a smoothed
 * percentage argument. prepare sizes the per-sample buffer to the largest block and must come
 * before process, and reset snaps the ramp to its target. process takes a shortcut when the ramp
 * is steady and blends sample by sample while it moves.
 */
#pragma once

namespace juce::qorv_dsp
{
/** Linear dry/wet blend by a smoothed percentage: out = wet x m + dry x (1 - m). Not a stage:
    the processor uses one for its main mix, and the delay and combined stages hold one each.
    `out` may alias `wet` or `dry`. */
template <typename SampleType>
class Mixer
{
public:
    using ConstBlock = dsp::AudioBlock<const SampleType>;
    using Block = dsp::AudioBlock<SampleType>;

    Mixer() = default;

    void prepare (const dsp::ProcessSpec& spec)
    {
        const RealtimeSpinLock::ScopedLockType sl (lock);
        _sampleRate = (float) spec.sampleRate;
        mixValues.resize (spec.maximumBlockSize);
        mixValues.shrink_to_fit();
        mix.resetSmoothing (_sampleRate);
    }

    void reset()
    {
        const RealtimeSpinLock::ScopedLockType sl (lock);
        mix.resetSmoothing (_sampleRate);
    }

    void process (const ConstBlock& wet, const ConstBlock& dry, Block& out)
    {
        const auto n = std::min (wet.getNumSamples(), dry.getNumSamples());
        const auto channels = std::min (wet.getNumChannels(), dry.getNumChannels());

        // A block longer than the prepared size, or an empty one, leaves out untouched.
        if (n == 0 || channels == 0 || mixValues.size() < n)
            return;

        // True when the mix is not ramping over these n samples, so mixValues[0] stands for every
        // sample.
        const bool constant = mix.readTrackingValues (mixValues, (int) n, false);

        if (constant)
        {
            const auto g = mixValues[0];

            // At the ends the blend becomes a copy of one input, so g = 1 gives wet exactly;
            // between them, g = 0.25 with wet 1 and dry 0 gives 0.25.
            if (g >= 1.0f)
                copy (wet, out);
            else if (g <= 0.0f)
                copy (dry, out);
            else
                for (size_t c = 0; c < std::min (channels, out.getNumChannels()); ++c)
                {
                    const auto* w = wet.getChannelPointer (c);
                    const auto* d = dry.getChannelPointer (c);
                    auto* o = out.getChannelPointer (c);

                    // Only samples and channels present in all three blocks are written.
                    for (size_t j = 0; j < std::min (n, out.getNumSamples()); ++j)
                        o[j] = w[j] * g + d[j] * (1.0f - g);
                }

            return;
        }

        for (size_t c = 0; c < std::min (channels, out.getNumChannels()); ++c)
        {
            const auto* w = wet.getChannelPointer (c);
            const auto* d = dry.getChannelPointer (c);
            auto* o = out.getChannelPointer (c);

            for (size_t j = 0; j < std::min (n, out.getNumSamples()); ++j)
                o[j] = w[j] * mixValues[j] + (1.0f - mixValues[j]) * d[j];
        }
    }

    PercentArg<SampleType> mix { "Mix", 50.0f, 0.0f, 100.0f };
    // Used until prepare supplies the host rate.
    float _sampleRate = 44100.0f;
    std::vector<SampleType> mixValues;
    RealtimeSpinLock lock;

private:
    static void copy (const ConstBlock& src, Block& dst)
    {
        const auto channels = std::min (src.getNumChannels(), dst.getNumChannels());
        const auto n = std::min (src.getNumSamples(), dst.getNumSamples());

        // A channel that already aliases its destination needs no copy.
        for (size_t c = 0; c < channels; ++c)
            if (src.getChannelPointer (c) != dst.getChannelPointer (c))
                FloatVectorOperations::copy (dst.getChannelPointer (c), src.getChannelPointer (c), (int) n);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mixer)
};

} // namespace juce::qorv_dsp
