#pragma once

namespace juce::qorv_dsp
{
/** Base of every audio stage. The owner prepares it with a process spec, resets it, and hands it
    one replacing context per block; processing, preparation and reset of one stage exclude each
    other through the stage's spin lock. Stages read their parameters from their Args once per
    block, with a non-blocking try on each Arg's lock. */
template <typename SampleType>
class Processor
{
public:
    using InBlock = dsp::AudioBlock<const SampleType>;
    using OutBlock = dsp::AudioBlock<SampleType>;

    Processor() = default;
    virtual ~Processor() = default;

    /** Runs _process under the lock; a bypassed context passes its audio through, and empty
        blocks are skipped. An output holding a NaN or an infinity is silenced, and the stage is
        reset (as by reset) so that it keeps none in its memory. */
    void process (const dsp::ProcessContextReplacing<SampleType>& context);
    /** Stores the sample rate, then _prepare and _reset under the lock, then _afterReset. */
    void prepare (const dsp::ProcessSpec& spec);
    /** _reset under the lock, then _afterReset. */
    void reset();

    virtual void _process (const InBlock& in, OutBlock& out);
    virtual void _prepare (const dsp::ProcessSpec&) {}
    virtual void _reset() {}
    /** The part of a reset that needs no lock of this stage (parts with locks of their own,
        clearing what _reset swapped out), run after the lock is released so that a reset from
        another thread holds up the audio thread as briefly as possible. Base: nothing. */
    virtual void _afterReset() {}

    float _pi = 3.1415927f;
    float _sampleRate = 44100.0f;
    RealtimeSpinLock lock;

protected:
    /** Copies min(channels) x min(samples) from in to out. */
    static void copyBlock (const InBlock& in, OutBlock& out);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Processor)
};

} // namespace juce::qorv_dsp
