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

    for (auto* v : { &_mixValues, &_feedbackValues, &_depthValues, &_predelayValues, &_lfoValues[0], &_lfoValues[1] })
    {
        v->resize (spec.maximumBlockSize);
        v->shrink_to_fit();
    }
}

template <typename SampleType>
void ChorusStage<SampleType>::_reset()
{
    {
        const SpinLock::ScopedLockType sl (_oscillator.lock);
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
                                      _predelayValues.size(), _lfoValues[0].size(), _lfoValues[1].size() });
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
        const SpinLock::ScopedLockType sl (_oscillator.lock);
        _oscillator._getStereoVector (_lfoValues, (int) n);
    }

    const auto channels = std::min ({ in.getNumChannels(), out.getNumChannels(), _feedbackState.size() });
    const auto maxDelay = _maxDelay;
    const auto samplesPerMs = _samplesPerMs;
    const auto room = (SampleType) _delayLine.getMaximumDelayInSamples();
    const auto* mixes = _mixValues.data();
    const auto* feedbacks = _feedbackValues.data();
    const auto* depths = _depthValues.data();
    const auto* predelays = _predelayValues.data();

    for (size_t c = 0; c < channels; ++c)
    {
        const auto channel = (int) c;
        const auto* lfo = _lfoValues[c == 0 ? 0 : 1].data();
        const auto* src = in.getChannelPointer (c);
        auto* dst = out.getChannelPointer (c);
        auto g = _feedbackState[c];

        for (size_t j = 0; j < n; ++j)
        {
            const auto x = src[j];
            // Pushed before the pop: a delay of d samples returns the input of d samples ago, and
            // the feedback taken now enters with the next input, one sample later.
            _delayLine.pushSample (channel, x - g);

            // The depth is limited so that predelay plus depth never exceed the room.
            const auto d = (std::min (maxDelay - predelays[j], depths[j]) * lfo[j] + predelays[j]) * samplesPerMs;

            if (d >= 0)
                _delayLine.setDelay (std::min (d, room));

            const auto y = _delayLine.popSample (channel);
            const auto m = mixes[j];
            const auto f = feedbacks[j];
            dst[j] = (m * y + x * (1.0f - m)) / (std::abs (f) + 1.0f);
            g = y * f;
        }

        _feedbackState[c] = g;
    }
}

template class ChorusStage<float>;

} // namespace juce::qorv_dsp
