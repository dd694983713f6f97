#pragma once

namespace juce::qorv_dsp
{
/** The driver stage: a two-channel delay with negative feedback whose delayed signal an LFO
    panner sweeps between left and right, blended with the input by a mixer. The processor owns one
    as the first stage of its wet chain. Not copyable.

    The delay line is given room for the largest delay the "Delay" Arg allows at the prepared
    sample rate, so turning the delay never enlarges (and so never clears or allocates) it while
    processing; only a delay beyond that room enlarges the line. */
template <typename SampleType>
class StereoDelay : public Processor<SampleType>
{
public:
    using typename Processor<SampleType>::InBlock;
    using typename Processor<SampleType>::OutBlock;
    using DelayLine = InterpolatingDelayLine<SampleType>;

    StereoDelay() = default;

    void _prepare (const dsp::ProcessSpec& spec) override;
    void _reset() override;
    void _afterReset() override { _delayLine.clearSpare(); }
    /** Input and output need two channels; mono blocks pass through untouched. */
    void _process (const InBlock& in, OutBlock& out) override;

    /** Sets the delay line's delay to m milliseconds, enlarging (and so clearing) the line first
        when the delay does not fit in its room. */
    void _applyDelay (float milliseconds);

    DelayLine _delayLine;
    StereoOscPanner<SampleType> _panner;
    Mixer<SampleType> _mixer;
    Arg<SampleType> delay { "Delay", "ms", 5.0f, 500.0f, 200.0f };
    float _lastDelay = 200.0f;
    PercentArg<SampleType> feedback { "Feedback", 50.0f };
    BoolArg<SampleType> stereo { true, "Stereo" };
    AudioBuffer<SampleType> _wetBuffer;
    std::vector<SampleType> _feedbackValues;
    std::vector<SampleType> _delayValues;

private:
    void processChunk (const InBlock& in, OutBlock& out);
    /** The delay-line room, in samples, that holds m milliseconds at the current sample rate. */
    int roomFor (float milliseconds) const noexcept;
    bool stereoIsOn() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoDelay)
};

} // namespace juce::qorv_dsp
