namespace juce::qorv_dsp
{
template <typename SampleType>
void Processor<SampleType>::process (const dsp::ProcessContextReplacing<SampleType>& context)
{
    const auto& in = context.getInputBlock();
    auto& out = context.getOutputBlock();

    if (context.isBypassed)
    {
        if (in.getChannelPointer (0) != out.getChannelPointer (0))
            copyBlock (in, out);
        return;
    }

    if (in.getNumSamples() == 0 || in.getNumChannels() == 0 || out.getNumSamples() == 0 || out.getNumChannels() == 0)
        return;

    bool cleared = false;

    {
        const RealtimeSpinLock::ScopedLockType sl (lock);
        _process (in, out);

        // A NaN or an infinity in the output means the stage's memory may hold one, and it would
        // come back in every later block: the block is silenced and the stage starts afresh, as
        // after a reset.
        if (NonFinite::any (out))
        {
            out.clear();
            _reset();
            cleared = true;
        }
    }

    if (cleared)
        _afterReset();
}

template <typename SampleType>
void Processor<SampleType>::prepare (const dsp::ProcessSpec& spec)
{
    {
        const RealtimeSpinLock::ScopedLockType sl (lock);
        _sampleRate = (float) spec.sampleRate;
        _prepare (spec);
        _reset();
    }

    _afterReset();
}

template <typename SampleType>
void Processor<SampleType>::reset()
{
    {
        const RealtimeSpinLock::ScopedLockType sl (lock);
        _reset();
    }

    _afterReset();
}

template <typename SampleType>
void Processor<SampleType>::_process (const InBlock& in, OutBlock& out)
{
    copyBlock (in, out);
}

template <typename SampleType>
void Processor<SampleType>::copyBlock (const InBlock& in, OutBlock& out)
{
    const auto channels = std::min (in.getNumChannels(), out.getNumChannels());
    const auto n = std::min (in.getNumSamples(), out.getNumSamples());

    for (size_t c = 0; c < channels; ++c)
        if (in.getChannelPointer (c) != out.getChannelPointer (c))
            FloatVectorOperations::copy (out.getChannelPointer (c), in.getChannelPointer (c), (int) n);
}

template class Processor<float>;

} // namespace juce::qorv_dsp
