#pragma once

namespace juce::qorv_dsp
{
/** A chain of first-order all-pass filters per channel whose common corner an LFO sweeps around a
    centre frequency over a range in octaves; the chain output is mixed with its input, and a
    feedback path subtracts the previous chain output, optionally rectified by the feedback texture.
    The combined stage owns two: the user's phaser and a fixed two-stage one. Not copyable.

    set_numStages is allocation-free for up to maxStages stages (the state rows keep that room), so
    a host may automate the layer count from the audio thread. */
template <typename SampleType>
class Phaser : public Processor<SampleType>
{
public:
    using typename Processor<SampleType>::InBlock;
    using typename Processor<SampleType>::OutBlock;

    static constexpr int maxStages = 24;

    Phaser();

    /** n all-pass stages per channel, their states cleared; "Stages" shows n clamped to 1-24.
        Waits for a block in progress to end. */
    void set_numStages (int n);

    void _prepare (const dsp::ProcessSpec& spec) override;
    void _reset() override;
    void _process (const InBlock& in, OutBlock& out) override;

    Arg<SampleType> range { "Range", " octs", 0.0f, 6.0f, 2.0f };
    PercentArg<SampleType> mix { "Mix", 50.0f };
    PercentArg<SampleType> feedback { "Feedback", 0.0f };
    PercentArg<SampleType> feedbackTexture { "Fbk Texture", 0.0f };
    FreqArg<SampleType> centerFreq { 20.0f, 20000.0f, 200.0f, "Center Freq.", "Hz" };
    Oscillator<SampleType> _oscillator { Sine, "Osc Type" };
    int _numChannels = 2;
    int _blockSize = 1;
    float _maxFreq = 0.5f * 44100.0f - 12.0f;
    float _piOverSampleRate = 3.1415927f / 44100.0f;
    IntArg<SampleType> stages { "Stages", 1.0f, (float) maxStages, 10.0f };
    std::vector<SampleType> _mixValues, _freqValues, _rangeValues, _feedbackValues, _textureValues;
    std::vector<SampleType> _feedbackState;
    std::vector<std::vector<SampleType>> _stageStates;
    std::vector<std::vector<SampleType>> _lfoValues;
    /** Per-sample all-pass coefficients of the left and right sweeps, worked out for a whole
        block ahead of the chain: the trapezoidal gain G (_allpassGain), _allpassFeedthrough
        a = 2G - 1 and _allpassStateWeight b = 2 (1 - G). Channels after the second read the right
        rows. */
    std::array<std::vector<SampleType>, 2> _allpassFeedthrough, _allpassStateWeight, _allpassGain;
    /** The states of the channels the chain runs side by side during a block, four to a stage
        (_stageStates keeps them between blocks). */
    std::vector<SampleType> _laneStates;
    /** Works out the coefficients with 256-bit vectors where the processor has them (same bits,
        twice the samples per instruction); chosen at construction. */
    bool useWideVectors = false;

private:
    void processChunk (const InBlock& in, OutBlock& out);
    /** Gives _stageStates _numChannels rows of n zeroed states, keeping room for maxStages. */
    void resizeStageStates (int n);
    /** Fills the coefficient rows of one side from its LFO row for n samples; fromPhases: the row
        holds the oscillator's phases, turned into the "Sine" waveform first. */
    void computeCoefficients (size_t side, size_t n, bool fromPhases);
    /** Runs the chain of the given channels side by side. */
    template <size_t numLanes>
    void runChain (const size_t* channels, const InBlock& in, OutBlock& out, size_t n);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Phaser)
};

} // namespace juce::qorv_dsp
