/*
 * Runs a two-channel negative-feedback delay. Each chunk that BlockSplitter passes back reads the
 * feedback and delay ramps, feeds the line while writing its delayed output to _wetBuffer,
 * optionally pans that, and mixes it with the input into out. _lastDelay is the delay last given
 * to the line, so the line is re-set only when the delay read changes. _prepare sizes the line and
 * the scratch space off the audio thread.
 */
namespace juce::qorv_dsp
{
template <typename SampleType>
int StereoDelay<SampleType>::roomFor (float milliseconds) const noexcept
{
    // Truncates and adds four samples of margin: 500 ms at 48000 Hz gives 24000 + 4 = 24004.
    const auto samples = (double) milliseconds / 1000.0 * (double) this->_sampleRate;
    return (int) samples + 4;
}

template <typename SampleType>
void StereoDelay<SampleType>::_applyDelay (float milliseconds)
{
    const auto samples = (double) milliseconds / 1000.0 * (double) this->_sampleRate;
    const auto room = roomFor (milliseconds);

    // The maximum only grows; the exact fractional count is then clamped into 0..maximum for
    // setDelay.
    if (room > _delayLine.getMaximumDelayInSamples())
        _delayLine.setMaximumDelayInSamples (room);

    const auto maximum = (SampleType) _delayLine.getMaximumDelayInSamples();
    _delayLine.setDelay (jlimit ((SampleType) 0, maximum, (SampleType) samples));
}

template <typename SampleType>
bool StereoDelay<SampleType>::stereoIsOn() const
{
    // The audio thread only tries the switch's lock: while a setter holds it, the last published
    // value counts for this block.
    const RealtimeSpinLock::ScopedTryLockType tryLock (stereo.lock);
    return (tryLock.isLocked() ? stereo.smoother.target : stereo.value.load()) != 0.0f;
}

template <typename SampleType>
void StereoDelay<SampleType>::_prepare (const dsp::ProcessSpec& spec)
{
    // Room for the longest delay the "Delay" Arg allows at this rate, made here rather than on the
    // audio thread, where enlarging would allocate and clear the echoes being heard.
    float longestDelay = 0.0f;

    {
        // Blocking here is acceptable since prepare runs off the audio thread.
        const RealtimeSpinLock::ScopedLockType sl (delay.lock);
        longestDelay = delay.maximum;
    }

    const auto room = roomFor (longestDelay);

    if (room > _delayLine.getMaximumDelayInSamples())
        _delayLine.setMaximumDelayInSamples (room);

    // Records the delay set now, so the first chunk re-sets the line only if its value differs.
    _lastDelay = delay.getTargetValue();
    _applyDelay (_lastDelay);

    _delayLine.prepare (spec);
    _mixer.prepare (spec);
    _panner.prepare (spec);

    for (auto* v : { &_feedbackValues, &_delayValues })
    {
        v->resize (spec.maximumBlockSize);
        // Releases capacity left from an earlier, larger preparation.
        v->shrink_to_fit();
    }

    _wetBuffer.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
}

template <typename SampleType>
void StereoDelay<SampleType>::_reset()
{
    _delayLine.reset();
    _mixer.reset();
    _panner.reset();
    feedback.resetSmoothing (this->_sampleRate);
    delay.resetSmoothing (this->_sampleRate);
    stereo.resetSmoothing (this->_sampleRate);
}

template <typename SampleType>
void StereoDelay<SampleType>::_process (const InBlock& in, OutBlock& out)
{
    // The smallest scratch size bounds how many samples one chunk may write.
    const auto capacity = std::min ({ _feedbackValues.size(), _delayValues.size(), (size_t) _wetBuffer.getNumSamples() });
    BlockSplitter::process (in, out, capacity, [this] (const InBlock& i, OutBlock& o) { processChunk (i, o); });
}

template <typename SampleType>
void StereoDelay<SampleType>::processChunk (const InBlock& in, OutBlock& out)
{
    const auto n = std::min (in.getNumSamples(), out.getNumSamples());

    feedback.readTrackingValues (_feedbackValues, (int) n, true);
    // With fill false only _delayValues[0] is written when the result is constant, so later code
    // reads index 0 in that case.
    const bool constantDelay = delay.readValues (_delayValues, (int) n, false, false);

    const auto wetChannels = (size_t) _wetBuffer.getNumChannels();

    for (size_t c = 0; c < std::min (in.getNumChannels(), wetChannels); ++c)
        FloatVectorOperations::copy (_wetBuffer.getWritePointer ((int) c), in.getChannelPointer (c), (int) n);

    // Returns before the delay and mixer, so out is not written for a mono input, wet buffer or
    // line.
    if (in.getNumChannels() < 2 || wetChannels < 2 || _delayLine.getNumChannels() < 2)
        return;

    if (constantDelay && _delayValues[0] != _lastDelay)
    {
        _lastDelay = _delayValues[0];
        _applyDelay (_lastDelay);
    }

    const auto* inL = in.getChannelPointer (0);
    const auto* inR = in.getChannelPointer (1);
    auto* wetL = _wetBuffer.getWritePointer (0);
    auto* wetR = _wetBuffer.getWritePointer (1);
    const auto* feedbacks = _feedbackValues.data();
    const auto* delays = _delayValues.data();

    // Runs of samples at one delay; while the delay ramps it is re-applied before every sample
    // (which may enlarge the line), so each run takes the line's positions afresh.
    for (size_t start = 0; start < n;)
    {
        // Only a ramping delay is compared per run; a ramp usually changes every sample, so its
        // runs are mostly one sample long.
        if (! constantDelay && delays[start] != _lastDelay)
        {
            _lastDelay = delays[start];
            _applyDelay (_lastDelay);
        }

        auto end = start + 1;

        if (constantDelay)
            end = n;
        else
            while (end < n && delays[end] == _lastDelay)
                ++end;

        const auto lineDelay = _delayLine.getSplitDelay();
        auto left = _delayLine.channel (0);
        auto right = _delayLine.channel (1);

        for (auto i = start; i < end; ++i)
        {
            const auto f = feedbacks[i];
            const auto l = left.pop (lineDelay);
            const auto r = right.pop (lineDelay);
            // Input 1.0, delayed 0.4 and feedback 0.5 push 1.0 - 0.2 = 0.8; the wet output gets
            // 0.4 alone.
            left.push (inL[i] - f * l);
            right.push (inR[i] - f * r);
            wetL[i] = l;
            wetR[i] = r;
        }

        _delayLine.restore (0, left);
        _delayLine.restore (1, right);
        start = end;
    }

    // Only the chunk's n samples are panned and mixed.
    auto wet = dsp::AudioBlock<SampleType> (_wetBuffer).getSubBlock (0, n);

    if (stereoIsOn())
        _panner.process (dsp::ProcessContextReplacing<SampleType> (wet));

    _mixer.process (wet, in, out);
}

template class StereoDelay<float>;

} // namespace juce::qorv_dsp
