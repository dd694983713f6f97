#pragma once

namespace juce::qorv_dsp
{
/** The combined stage after the driver delay: a phaser, then two chorus lanes that can each be
    switched on, then a second phaser, then a dry/wet mixer. Two lanes on run in parallel on copies
    of the first phaser's output and are averaged; one lane on runs in line; none on skips the
    choruses. The processor owns one and configures its parts. Not copyable. */
template <typename SampleType>
class Phlorus : public Processor<SampleType>
{
public:
    using typename Processor<SampleType>::InBlock;
    using typename Processor<SampleType>::OutBlock;

    /** Chorus room in ms: the largest predelay (500) plus the largest depth (24). */
    static constexpr float chorusMaxDelay = 524.0f;

    Phlorus() = default;

    void _prepare (const dsp::ProcessSpec& spec) override;
    /** The lane switches' ramps. */
    void _reset() override;
    /** The phasers, the lanes and the mixer, each under its own lock, one after the other. */
    void _afterReset() override;
    void _process (const InBlock& in, OutBlock& out) override;

    Phaser<SampleType> _phaserA;
    Phaser<SampleType> _phaserB;
    ChorusStage<SampleType> _chorusA { chorusMaxDelay };
    ChorusStage<SampleType> _chorusB { chorusMaxDelay };
    Mixer<SampleType> _mixer;
    BoolArg<SampleType> enabledA { true, "Enabled" };
    BoolArg<SampleType> enabledB { true, "Enabled" };
    AudioBuffer<SampleType> _bufferA;
    AudioBuffer<SampleType> _bufferB;

private:
    void processChunk (const InBlock& in, OutBlock& out);
    /** A lane switch as the audio thread sees it: its target when its lock is free, else the last
        published value. */
    static bool isOn (const BoolArg<SampleType>& laneSwitch);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Phlorus)
};

} // namespace juce::qorv_dsp
