#pragma once

namespace juce::qorv_dsp
{
/** One chorus lane: a delay swept by an LFO between a predelay and the predelay plus a depth (both
    in ms), with inverted feedback; the output is divided by 1 + |feedback| so that feedback does
    not raise the level. Left and right read the LFO at their own phases, by default half a cycle
    apart. The combined stage owns two (lanes a and b). Not copyable. */
template <typename SampleType>
class ChorusStage : public Processor<SampleType>
{
public:
    using typename Processor<SampleType>::InBlock;
    using typename Processor<SampleType>::OutBlock;
    using DelayLine = InterpolatingDelayLine<SampleType>;

    /** maxDelay: the longest delay in ms, predelay and depth together. */
    explicit ChorusStage (float maxDelay);

    void _prepare (const dsp::ProcessSpec& spec) override;
    void _reset() override;
    void _afterReset() override { _delayLine.clearSpare(); }
    void _process (const InBlock& in, OutBlock& out) override;

    float _maxDelay;
    PercentArg<SampleType> mix { "Mix", 50.0f };
    PercentArg<SampleType> feedback { "Feedback", 0.0f };
    ExpScalingArg<SampleType> depth { 1.35f, 0.5f, 100.0f, 20.0f, "Depth", "ms" };
    ExpScalingArg<SampleType> predelay { 2.0f, 0.5f, 100.0f, 6.0f, "Predelay", "ms" };
    Oscillator<SampleType> _oscillator { Sine, "Osc Type" };
    float _samplesPerMs = 44.1f;
    DelayLine _delayLine;
    std::vector<SampleType> _feedbackState;
    std::vector<SampleType> _mixValues, _feedbackValues, _depthValues, _predelayValues;
    std::vector<std::vector<SampleType>> _lfoValues;
    /** Per-sample delays of the left and right sweeps in whole samples and fraction, and one
        channel's delayed signal: worked out over the block around the recirculation loop. */
    std::array<std::vector<int>, 2> _wholeDelays;
    std::array<std::vector<SampleType>, 2> _delayFractions;
    std::vector<SampleType> _wetValues;

private:
    void processChunk (const InBlock& in, OutBlock& out);
    /** Sample j's delay in samples on the given sweep (0 left, 1 right), before clamping. */
    SampleType delayInSamples (size_t side, size_t j) const noexcept;
    /** Fills the sweep's delay vectors; false when a sample's delay is negative (it then keeps
        the line's previous delay, which the vectors cannot show). */
    bool sweepDelays (size_t side, size_t n);
    /** The usual case: every sample sets the line's delay. */
    void processWithSweptDelays (const InBlock& in, OutBlock& out, size_t channels, size_t n);
    /** One sample after the other, a negative delay keeping the previous one. */
    void processKeepingNegativeDelays (const InBlock& in, OutBlock& out, size_t channels, size_t n);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChorusStage)
};

} // namespace juce::qorv_dsp
