#pragma once

namespace juce::qorv_dsp
{
/** Moves a stereo signal between left and right with its own LFO, by an equal-power law scaled so
    that the centre has unity gain on both sides (left gain sqrt(1 - N) x sqrt 2, right gain
    sqrt(N) x sqrt 2, N = (lfo x depth + 1) / 2 with a bipolar LFO). The driver delay owns one to
    pan its echoes. Not copyable. */
template <typename SampleType>
class StereoOscPanner : public Processor<SampleType>
{
public:
    using typename Processor<SampleType>::InBlock;
    using typename Processor<SampleType>::OutBlock;

    StereoOscPanner();

    void _prepare (const dsp::ProcessSpec& spec) override;
    void _reset() override;
    /** Both blocks need two channels; anything else passes through unpanned. */
    void _process (const InBlock& in, OutBlock& out) override;

    Oscillator<SampleType> _oscillator { Sine, "Osc Type" };
    PercentArg<SampleType> depth { "Depth", 100.0f };
    std::vector<SampleType> _lfoValues;
    std::vector<SampleType> _depthValues;
    static constexpr float _sqrt_2 = 1.4142135f;

private:
    void processChunk (const InBlock& in, OutBlock& out);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoOscPanner)
};

} // namespace juce::qorv_dsp
