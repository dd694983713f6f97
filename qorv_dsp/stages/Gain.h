#pragma once

namespace juce::qorv_dsp
{
/** A smoothed decibel gain stage: "Output Gain", -24 to 24 dB. The processor owns one as its
    output gain. Outside a ramp a whole block is multiplied by one factor (0 dB is exact). */
template <typename SampleType>
class Gain : public Processor<SampleType>
{
public:
    Gain() = default;

    void _prepare (const dsp::ProcessSpec& spec) override
    {
        gainValues.resize (spec.maximumBlockSize);
        gainValues.shrink_to_fit();
    }

    void _reset() override { gain.resetSmoothing (this->_sampleRate); }

    void _process (const typename Processor<SampleType>::InBlock& in,
                   typename Processor<SampleType>::OutBlock& out) override
    {
        const auto n = out.getNumSamples();

        if (gainValues.size() < n)
        {
            this->copyBlock (in, out);
            return;
        }

        const bool constant = gain.readTrackingValues (gainValues, (int) n, false);

        if (constant)
        {
            this->copyBlock (in, out);
            out.multiplyBy (gainValues[0]);
            return;
        }

        for (size_t c = 0; c < out.getNumChannels(); ++c)
        {
            const auto* src = in.getChannelPointer (std::min (c, in.getNumChannels() - 1));
            auto* dst = out.getChannelPointer (c);

            for (size_t j = 0; j < n; ++j)
                dst[j] = src[j] * gainValues[j];
        }
    }

    GainArg_dB<SampleType> gain { "Output Gain", "dB", -24.0f, 24.0f, 0.0f };
    std::vector<SampleType> gainValues;
};

} // namespace juce::qorv_dsp
