/*
 * Pans a stereo block sample by sample. Each chunk reads the depth ramp and a block of the LFO's
 * left output, and LFO times depth sets a 0-1 position that fixes both channel gains.
 */
namespace juce::qorv_dsp
{
template <typename SampleType>
StereoOscPanner<SampleType>::StereoOscPanner()
{
    // A bipolar LFO, the same on both sides: the panner reads the left phase only, and -1..1
    // lies beyond the Args' own bounds, which lockAt allows.
    _oscillator._phaseLArg->lockAt (0.0f);
    _oscillator._phaseRArg->lockAt (0.0f);
    _oscillator._minArg->lockAt (-1.0f);
    _oscillator._maxArg->lockAt (1.0f);
}

template <typename SampleType>
void StereoOscPanner<SampleType>::_prepare (const dsp::ProcessSpec& spec)
{
    _oscillator.prepare (spec);
    _lfoValues.resize (spec.maximumBlockSize);
    _depthValues.resize (spec.maximumBlockSize);
}

template <typename SampleType>
void StereoOscPanner<SampleType>::_reset()
{
    {
        // Calling _reset directly skips the locking in the oscillator's reset, so its lock is
        // taken here.
        const RealtimeSpinLock::ScopedLockType sl (_oscillator.lock);
        _oscillator._reset();
    }

    depth.resetSmoothing (this->_sampleRate);
}

template <typename SampleType>
void StereoOscPanner<SampleType>::_process (const InBlock& in, OutBlock& out)
{
    // Fewer than two channels on either side: copied unpanned.
    if (in.getNumChannels() < 2 || out.getNumChannels() < 2)
    {
        this->copyBlock (in, out);
        return;
    }

    BlockSplitter::process (in, out, std::min (_lfoValues.size(), _depthValues.size()),
                            [this] (const InBlock& i, OutBlock& o) { processChunk (i, o); });
}

template <typename SampleType>
void StereoOscPanner<SampleType>::processChunk (const InBlock& in, OutBlock& out)
{
    const auto n = std::min (in.getNumSamples(), out.getNumSamples());
    const bool constantDepth = depth.readTrackingValues (_depthValues, (int) n, false);

    {
        // Unlike the Args' try-lock, this waits for the oscillator's lock.
        const RealtimeSpinLock::ScopedLockType sl (_oscillator.lock);
        _oscillator._getScaledLeftVector (_lfoValues, (int) n);
    }

    const auto* inL = in.getChannelPointer (0);
    const auto* inR = in.getChannelPointer (1);
    auto* outL = out.getChannelPointer (0);
    auto* outR = out.getChannelPointer (1);
    const auto* lfo = _lfoValues.data();
    const auto* depths = _depthValues.data();
    const auto sqrt2 = _sqrt_2;

    for (size_t j = 0; j < n; ++j)
    {
        // With a constant depth only depths[0] was written.
        const auto d = constantDepth ? depths[0] : depths[j];
        // Kept inside 0-1 so that a shape or depth outside its usual range cannot give NaN.
        const auto position = jlimit (0.0f, 1.0f, (lfo[j] * d + 1.0f) * 0.5f);
        const auto left = inL[j];
        const auto right = inR[j];
        outL[j] = std::sqrt (1.0f - position) * (left * sqrt2);
        outR[j] = std::sqrt (position) * (right * sqrt2);
    }
}

template class StereoOscPanner<float>;

} // namespace juce::qorv_dsp
