/*
 * Runs the combined stage one chunk at a time. The input is copied into a working buffer sized in
 * _prepare, then passes through the first phaser, the chorus lanes picked for that chunk from the
 * lane switches, and the second phaser. The mixer then blends this wet result against the
 * untouched input. _prepare must run first so the buffers exist; _afterReset resets each part
 * after the stage's own lock is released.
 */
namespace juce::qorv_dsp
{
template <typename SampleType>
void Phlorus<SampleType>::_prepare (const dsp::ProcessSpec& spec)
{
    _phaserA.prepare (spec);
    _phaserB.prepare (spec);
    _chorusA.prepare (spec);
    _chorusB.prepare (spec);
    _mixer.prepare (spec);
    // Buffers take the largest block size so processChunk can use views of them and never
    // reallocate during playback.
    _bufferA.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
    _bufferB.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
}

template <typename SampleType>
void Phlorus<SampleType>::_reset()
{
    enabledA.resetSmoothing (this->_sampleRate);
    enabledB.resetSmoothing (this->_sampleRate);
}

template <typename SampleType>
void Phlorus<SampleType>::_afterReset()
{
    _phaserA.reset();
    _phaserB.reset();
    _chorusA.reset();
    _chorusB.reset();
    _mixer.reset();
}

template <typename SampleType>
bool Phlorus<SampleType>::isOn (const BoolArg<SampleType>& laneSwitch)
{
    // A try-lock keeps the audio thread from spinning while a writer holds the switch; it then
    // reads the last stored value instead.
    const RealtimeSpinLock::ScopedTryLockType tryLock (laneSwitch.lock);
    return (tryLock.isLocked() ? laneSwitch.smoother.target : laneSwitch.value.load()) != 0.0f;
}

template <typename SampleType>
void Phlorus<SampleType>::_process (const InBlock& in, OutBlock& out)
{
    // capacity is the shorter buffer length, the most samples one view in processChunk can cover.
    const auto capacity = (size_t) std::min (_bufferA.getNumSamples(), _bufferB.getNumSamples());
    BlockSplitter::process (in, out, capacity, [this] (const InBlock& i, OutBlock& o) { processChunk (i, o); });
}

template <typename SampleType>
void Phlorus<SampleType>::processChunk (const InBlock& in, OutBlock& out)
{
    // The working signal is a view of the first n samples of the buffers sized in _prepare:
    // resizing the buffers per block would reallocate them after any short block.
    const auto n = std::min (in.getNumSamples(), out.getNumSamples());
    const auto channels = std::min (out.getNumChannels(), (size_t) _bufferA.getNumChannels());
    auto blockA = dsp::AudioBlock<SampleType> (_bufferA).getSubsetChannelBlock (0, channels).getSubBlock (0, n);

    const auto inChannels = std::min (channels, in.getNumChannels());
    blockA.copyFrom (in.getSubsetChannelBlock (0, inChannels));

    // Output channels with no input channel are zeroed so earlier contents don't reach the phaser.
    // For example, mono in and stereo out clears channel 1.
    if (inChannels < channels)
        blockA.getSubsetChannelBlock (inChannels, channels - inChannels).clear();

    _phaserA.process (dsp::ProcessContextReplacing<SampleType> (blockA));

    const bool laneA = isOn (enabledA);
    const bool laneB = isOn (enabledB);

    if (laneA && laneB)
    {
        auto blockB = dsp::AudioBlock<SampleType> (_bufferB).getSubsetChannelBlock (0, channels).getSubBlock (0, n);
        // Lane B starts from a copy of the first phaser's output, so both choruses get the same
        // signal.
        blockB.copyFrom (blockA);

        _chorusA.process (dsp::ProcessContextReplacing<SampleType> (blockA));
        _chorusB.process (dsp::ProcessContextReplacing<SampleType> (blockB));

        // Parallel lanes are averaged.
        blockA.add (blockB).multiplyBy ((SampleType) 0.5);
    }
    else if (laneA)
    {
        _chorusA.process (dsp::ProcessContextReplacing<SampleType> (blockA));
    }
    else if (laneB)
    {
        // With only lane B on, it works in place on blockA, so the second phaser reads the same
        // buffer in every case.
        _chorusB.process (dsp::ProcessContextReplacing<SampleType> (blockA));
    }

    _phaserB.process (dsp::ProcessContextReplacing<SampleType> (blockA));
    // in is still the unprocessed signal and serves as the dry side; blockA is the wet side.
    _mixer.process (blockA, in, out);
}

template class Phlorus<float>;

} // namespace juce::qorv_dsp
