namespace juce::qorv_dsp
{
template <typename SampleType>
ChorusStage<SampleType>::ChorusStage (float maxDelay)
    : _maxDelay (maxDelay)
{
    // Phases in percent of a cycle, read normalised; the LFO's range stays the raw 0-1 waveform.
    _oscillator._phaseLArg = std::make_unique<Arg<SampleType>> ("Phase (L)", "%", 0.0f, 100.0f, 0.0f);
    _oscillator._phaseRArg = std::make_unique<Arg<SampleType>> ("Phase (R)", "%", 0.0f, 100.0f, 50.0f);
    _oscillator._periodArg = std::make_unique<PeriodArg_s<SampleType>> (0.01f, 4.0f, 0.25f, "Period");
    _oscillator._minArg = std::make_unique<FreqArg<SampleType>> (0.0f, "Freq", "Hz");
    _oscillator._maxArg = std::make_unique<FreqArg<SampleType>> (1.0f, "Freq", "Hz");

    _lfoValues.resize (2);
}

template <typename SampleType>
void ChorusStage<SampleType>::_prepare (const dsp::ProcessSpec& spec)
{
    this->_sampleRate = (float) spec.sampleRate;
    _samplesPerMs = this->_sampleRate / 1000.0f;
    _oscillator.prepare (spec);

    // Room for the longest sweep (predelay plus depth never exceed _maxDelay).
    _delayLine.setMaximumDelayInSamples ((int) ((double) this->_sampleRate * ((double) _maxDelay / 1000.0)) + 4);
    _delayLine.prepare (spec);

    _feedbackState.resize (spec.numChannels);

    for (auto* v : { &_mixValues, &_feedbackValues, &_depthValues, &_predelayValues, &_lfoValues[0], &_lfoValues[1],
                     &_delayFractions[0], &_delayFractions[1], &_wetValues })
    {
        v->resize (spec.maximumBlockSize);
        v->shrink_to_fit();
    }

    for (auto& v : _wholeDelays)
    {
        v.resize (spec.maximumBlockSize);
        v.shrink_to_fit();
    }
}

template <typename SampleType>
void ChorusStage<SampleType>::_reset()
{
    {
        const RealtimeSpinLock::ScopedLockType sl (_oscillator.lock);
        _oscillator._reset();
    }

    _delayLine.reset();

    for (auto* arg : { static_cast<Arg<SampleType>*> (&mix), static_cast<Arg<SampleType>*> (&feedback),
                       static_cast<Arg<SampleType>*> (&depth), static_cast<Arg<SampleType>*> (&predelay) })
        arg->resetSmoothing (this->_sampleRate);

    std::fill (_feedbackState.begin(), _feedbackState.end(), (SampleType) 0);
}

template <typename SampleType>
void ChorusStage<SampleType>::_process (const InBlock& in, OutBlock& out)
{
    const auto capacity = std::min ({ _mixValues.size(), _feedbackValues.size(), _depthValues.size(),
                                      _predelayValues.size(), _lfoValues[0].size(), _lfoValues[1].size(),
                                      _wholeDelays[0].size(), _wholeDelays[1].size(), _delayFractions[0].size(),
                                      _delayFractions[1].size(), _wetValues.size() });
    BlockSplitter::process (in, out, capacity, [this] (const InBlock& i, OutBlock& o) { processChunk (i, o); });
}

template <typename SampleType>
void ChorusStage<SampleType>::processChunk (const InBlock& in, OutBlock& out)
{
    const auto n = std::min (in.getNumSamples(), out.getNumSamples());

    mix.readTrackingValues (_mixValues, (int) n, true);
    feedback.readTrackingValues (_feedbackValues, (int) n, true);
    depth.readValues (_depthValues, (int) n, false, true);
    predelay.readValues (_predelayValues, (int) n, false, true);

    {
        const RealtimeSpinLock::ScopedLockType sl (_oscillator.lock);
        _oscillator._getStereoVector (_lfoValues, (int) n);
    }

    const auto channels = std::min ({ in.getNumChannels(), out.getNumChannels(), _feedbackState.size(),
                                      (size_t) _delayLine.getNumChannels() });

    if (channels == 0)
        return;

    // Channel 0 follows the left LFO, every other channel the right one.
    bool everyDelaySet = true;

    for (size_t side = 0; side < std::min ((size_t) 2, channels); ++side)
        everyDelaySet = sweepDelays (side, n) && everyDelaySet;

    if (everyDelaySet)
        processWithSweptDelays (in, out, channels, n);
    else
        processKeepingNegativeDelays (in, out, channels, n);
}

template <typename SampleType>
SampleType ChorusStage<SampleType>::delayInSamples (size_t side, size_t j) const noexcept
{
    // The depth is limited so that predelay plus depth never exceed the room.
    const auto predelayMs = _predelayValues[j];
    return (std::min (_maxDelay - predelayMs, _depthValues[j]) * _lfoValues[side][j] + predelayMs) * _samplesPerMs;
}

template <typename SampleType>
bool ChorusStage<SampleType>::sweepDelays (size_t side, size_t n)
{
    const auto maxDelay = _maxDelay;
    const auto samplesPerMs = _samplesPerMs;
    const auto room = (SampleType) _delayLine.getMaximumDelayInSamples();
    const auto* lfo = _lfoValues[side].data();
    const auto* depths = _depthValues.data();
    const auto* predelays = _predelayValues.data();
    auto* wholes = _wholeDelays[side].data();
    auto* fractions = _delayFractions[side].data();
    int unset = 0;

    // Independent per sample, so the compiler can work on several at once; the arithmetic is
    // delayInSamples and DelayLine::split, sample by sample.
    for (size_t j = 0; j < n; ++j)
    {
        const auto d = (std::min (maxDelay - predelays[j], depths[j]) * lfo[j] + predelays[j]) * samplesPerMs;
        unset += d >= 0 ? 0 : 1;
        const auto clamped = std::min (d, room);
        const auto whole = (int) clamped;
        wholes[j] = whole;
        fractions[j] = clamped - (SampleType) whole;
    }

    return unset == 0;
}

template <typename SampleType>
void ChorusStage<SampleType>::processWithSweptDelays (const InBlock& in, OutBlock& out, size_t channels, size_t n)
{
    const auto* mixes = _mixValues.data();
    const auto* feedbacks = _feedbackValues.data();
    auto* wet = _wetValues.data();

    for (size_t c = 0; c < channels; ++c)
    {
        const size_t side = c == 0 ? 0 : 1;
        const auto* wholes = _wholeDelays[side].data();
        const auto* fractions = _delayFractions[side].data();
        const auto* src = in.getChannelPointer (c);
        auto line = _delayLine.channel ((int) c);
        auto g = _feedbackState[c];

        // The recirculation alone, one sample after the other.
        for (size_t j = 0; j < n; ++j)
        {
            // Pushed before the pop: a delay of d samples returns the input of d samples ago, and
            // the feedback taken now enters with the next input, one sample later.
            line.push (src[j] - g);
            const auto y = line.pop ({ wholes[j], fractions[j] });
            wet[j] = y;
            g = y * feedbacks[j];
        }

        _delayLine.restore ((int) c, line);
        _feedbackState[c] = g;

        // The blend does not feed back, so it runs over the block afterwards. in and out may be
        // the same memory: each sample is read before it is written.
        auto* dst = out.getChannelPointer (c);

        for (size_t j = 0; j < n; ++j)
        {
            const auto m = mixes[j];
            dst[j] = (m * wet[j] + src[j] * (1.0f - m)) / (std::abs (feedbacks[j]) + 1.0f);
        }
    }

    // The line keeps the delay of the last sample it was read at.
    const size_t lastSide = channels == 1 ? 0 : 1;
    _delayLine.setDelay (std::min (delayInSamples (lastSide, n - 1), (SampleType) _delayLine.getMaximumDelayInSamples()));
}

template <typename SampleType>
void ChorusStage<SampleType>::processKeepingNegativeDelays (const InBlock& in, OutBlock& out, size_t channels, size_t n)
{
    const auto room = (SampleType) _delayLine.getMaximumDelayInSamples();
    const auto* mixes = _mixValues.data();
    const auto* feedbacks = _feedbackValues.data();

    // The line's one delay carries over from sample to sample, channel to channel and block to
    // block: a sample whose computed delay is negative keeps it.
    auto lineDelay = _delayLine.getDelay();
    auto delay = _delayLine.getSplitDelay();

    for (size_t c = 0; c < channels; ++c)
    {
        const size_t side = c == 0 ? 0 : 1;
        const auto* src = in.getChannelPointer (c);
        auto* dst = out.getChannelPointer (c);
        auto line = _delayLine.channel ((int) c);
        auto g = _feedbackState[c];

        for (size_t j = 0; j < n; ++j)
        {
            const auto x = src[j];
            line.push (x - g);

            const auto d = delayInSamples (side, j);

            if (d >= 0)
            {
                lineDelay = std::min (d, room);
                delay = DelayLine::split (lineDelay);
            }

            const auto y = line.pop (delay);
            const auto m = mixes[j];
            const auto f = feedbacks[j];
            dst[j] = (m * y + x * (1.0f - m)) / (std::abs (f) + 1.0f);
            g = y * f;
        }

        _delayLine.restore ((int) c, line);
        _feedbackState[c] = g;
    }

    _delayLine.setDelay (lineDelay);
}

template class ChorusStage<float>;

} // namespace juce::qorv_dsp
