namespace juce::qorv_dsp
{
#if defined(__GNUC__) && ! defined(__clang__) && (defined(__x86_64__) || defined(__i386__))
 #define QORV_PHASER_FUSED_CHAIN 1
#else
 #define QORV_PHASER_FUSED_CHAIN 0
#endif

namespace
{
    /** What one run of the all-pass chain needs of each channel it processes side by side. A
        lane either works out its sweep's all-pass gains as it goes (lfo set; they are also
        stored in gains for other channels on the same sweep) or reads them from gains. */
    template <typename SampleType, size_t numLanes>
    struct PhaserChainLanes
    {
        const SampleType* src[numLanes];
        SampleType* dst[numLanes];
        const SampleType* lfo[numLanes];
        SampleType* gains[numLanes];
        SampleType* states[numLanes];
        SampleType v[numLanes];
    };

    template <typename SampleType>
    struct PhaserChainControls
    {
        const SampleType* mixes;
        const SampleType* feedbacks;
        const SampleType* textures;
        const SampleType* freqs;
        const SampleType* ranges;
        SampleType maxFreq;
        SampleType piOverSampleRate;
        size_t numSamples;
        size_t numStages;
    };

    template <typename SampleType>
    forcedinline bool sameBits (SampleType a, SampleType b) noexcept
    {
        return std::memcmp (&a, &b, sizeof (SampleType)) == 0;
    }

    /** The all-pass gain G = g / (g + 1), g = tan (f pi / rate), of one sweep, remembering its
        last inputs: a frozen LFO asks for the same value again, and the tangent is then not
        worked out a second time (the same inputs give the same bits). */
    template <typename SampleType>
    struct PhaserSweepGain
    {
        SampleType freq = 0, range = 0, lfo = 0, gain = 0;
        bool known = false;

        forcedinline SampleType operator() (SampleType centre, SampleType octaves, SampleType sweep,
                                            const PhaserChainControls<SampleType>& controls) noexcept
        {
            if (known && sameBits (centre, freq) && sameBits (octaves, range) && sameBits (sweep, lfo))
                return gain;

            known = true;
            freq = centre;
            range = octaves;
            lfo = sweep;

            // The LFO (0-1) sweeps the corner +/- range octaves around the centre.
            const auto f = std::min (controls.maxFreq, centre * std::exp2 ((2.0f * sweep - 1.0f) * octaves));
            const auto g = std::tan (f * controls.piOverSampleRate);
            gain = g / (g + 1.0f);
            return gain;
        }
    };

    /** Works out sample j's gains of the lanes that compute their own. A lane whose sweep is at
        the same point as the lane before it (left and right in phase) takes that lane's gain. */
    template <typename SampleType, size_t numLanes>
    forcedinline void computePhaserGains (PhaserChainLanes<SampleType, numLanes>& lanes, const PhaserChainControls<SampleType>& controls,
                                          PhaserSweepGain<SampleType>* sweepGains, size_t j) noexcept
    {
        for (size_t lane = 0; lane < numLanes; ++lane)
        {
            if (lanes.lfo[lane] == nullptr)
                continue;

            const auto sweep = lanes.lfo[lane][j];

            if (lane > 0 && lanes.lfo[lane - 1] != nullptr && sameBits (sweep, lanes.lfo[lane - 1][j]))
                lanes.gains[lane][j] = lanes.gains[lane - 1][j];
            else
                lanes.gains[lane][j] = sweepGains[lane] (controls.freqs[j], controls.ranges[j], sweep, controls);
        }
    }

    /** States below this magnitude are set to zero after each run of the chain. Once the input
        falls silent, a state s of an all-pass decays through (h - s) G; when that product falls
        below the smallest normal number, the processor's flush-to-zero makes it 0 and the state
        stops decaying, a few hundred times above that number for low corners (G down to about
        5e-6 at 192 kHz), and the chain would put out that constant for ever instead of exact
        zeros. 1e-30 is more than a hundred times above the highest such level and 600 dB below
        full scale: no signal carries states that small, so the output of any sound is unchanged. */
    constexpr float tinyState = 1.0e-30f;

    template <typename SampleType>
    void flushTinyStates (SampleType* states, size_t numStates) noexcept
    {
        for (size_t k = 0; k < numStates; ++k)
            if (std::abs (states[k]) < (SampleType) tinyState)
                states[k] = 0;
    }

    /** How many samples ahead of the chain the gains are worked out. */
    constexpr size_t phaserGainLookahead = 2;

    /** The per-sample loop of the phaser. Each channel's chain is serial (every stage waits for the
        one before, every sample for the feedback of the one before), so the channels run side by
        side for their chains to overlap, and the gains of a sample a little ahead (exponential,
        tangent, division: independent of the chain) are worked out in the same pass, where they
        fill the time the chain spends waiting on itself.

        fusedDoubling computes 2 lp - h as one fused multiply-subtract: 2 lp is exact, so the
        single rounding gives the same bits as the separate doubling and subtraction, two cycles
        sooner on the chain's critical path. */
    template <bool fusedDoubling, typename SampleType, size_t numLanes>
    forcedinline void phaserChainBody (PhaserChainLanes<SampleType, numLanes>& lanes, const PhaserChainControls<SampleType>& controls)
    {
        const auto n = controls.numSamples;
        PhaserSweepGain<SampleType> sweepGains[numLanes];

        for (size_t j = 0; j < std::min (phaserGainLookahead, n); ++j)
            computePhaserGains (lanes, controls, sweepGains, j);

        for (size_t j = 0; j < n; ++j)
        {
            if (j + phaserGainLookahead < n)
                computePhaserGains (lanes, controls, sweepGains, j + phaserGainLookahead);

            const auto t = controls.textures[j];
            SampleType x[numLanes], h[numLanes], G[numLanes];

            for (size_t lane = 0; lane < numLanes; ++lane)
            {
                G[lane] = lanes.gains[lane][j];

                // Feedback term: a texture above 0 blends in the rectified chain output.
                const auto v = lanes.v[lane];
                const auto b = t > 0 ? std::abs (v) * t + (t < 1.0f ? (1.0f - t) * v : 0.0f) : v;
                x[lane] = lanes.src[lane][j] - b;
                h[lane] = x[lane];
            }

            for (size_t k = 0; k < controls.numStages; ++k)
            {
                for (size_t lane = 0; lane < numLanes; ++lane)
                {
                    // First-order all-pass in trapezoidal (zero-delay-feedback) form.
                    auto& s = lanes.states[lane][k];
                    const auto d = (h[lane] - s) * G[lane];
                    const auto lp = s + d;
                    s = lp + d;

                    if constexpr (fusedDoubling)
                        h[lane] = std::fma ((SampleType) 2, lp, -h[lane]);
                    else
                        h[lane] = 2.0f * lp - h[lane];
                }
            }

            const auto m = controls.mixes[j];
            const auto fb = controls.feedbacks[j];

            for (size_t lane = 0; lane < numLanes; ++lane)
            {
                // The dry part is the input after the feedback subtraction.
                lanes.dst[lane][j] = x[lane] * (1.0f - m) + m * h[lane];
                lanes.v[lane] = h[lane] * fb;
            }
        }
    }

    template <typename SampleType, size_t numLanes>
    void runPhaserChain (PhaserChainLanes<SampleType, numLanes>& lanes, const PhaserChainControls<SampleType>& controls)
    {
        phaserChainBody<false> (lanes, controls);
    }

   #if QORV_PHASER_FUSED_CHAIN
    /** The same loop for processors with fused multiply-add. Contraction is switched off so that
        no other product is fused with its sum, which would round differently. */
    template <typename SampleType, size_t numLanes>
    __attribute__ ((target ("fma"), optimize ("fp-contract=off")))
    void runFusedPhaserChain (PhaserChainLanes<SampleType, numLanes>& lanes, const PhaserChainControls<SampleType>& controls)
    {
        phaserChainBody<true> (lanes, controls);
    }
   #endif

    bool processorHasFusedMultiplyAdd()
    {
       #if QORV_PHASER_FUSED_CHAIN
        __builtin_cpu_init();
        return __builtin_cpu_supports ("fma");
       #else
        return false;
       #endif
    }
} // namespace
template <typename SampleType>
Phaser<SampleType>::Phaser()
{
    // Phases in percent of a cycle, read normalised; the LFO's range stays the raw 0-1 waveform.
    _oscillator._phaseLArg = std::make_unique<Arg<SampleType>> ("Phase (L)", "%", 0.0f, 100.0f, 0.0f);
    _oscillator._phaseRArg = std::make_unique<Arg<SampleType>> ("Phase (R)", "%", 0.0f, 100.0f, 50.0f);
    _oscillator._minArg = std::make_unique<FreqArg<SampleType>> (0.0f, "Freq", "Hz");
    _oscillator._maxArg = std::make_unique<FreqArg<SampleType>> (1.0f, "Freq", "Hz");
    _oscillator._periodArg = std::make_unique<PeriodArg_s<SampleType>> (0.1f, 4.0f, 1.0f, "Period");

    _lfoValues.resize (2);
    _allpassGains.resize (2);
    useFusedChain = processorHasFusedMultiplyAdd();
    set_numStages (10);
}

template <typename SampleType>
void Phaser<SampleType>::resizeStageStates (int n)
{
    const auto count = (size_t) std::max (0, n);
    _stageStates.resize ((size_t) _numChannels);

    for (auto& row : _stageStates)
    {
        // Never shrunk: the room for maxStages is what lets a later count change skip allocating.
        row.reserve (std::max (count, (size_t) maxStages));
        row.assign (count, (SampleType) 0);
    }
}

template <typename SampleType>
void Phaser<SampleType>::set_numStages (int n)
{
    {
        const RealtimeSpinLock::ScopedLockType sl (this->lock);
        resizeStageStates (n);
    }

    stages.setValue ((float) jlimit (1, maxStages, n), false, false);
}

template <typename SampleType>
void Phaser<SampleType>::_prepare (const dsp::ProcessSpec& spec)
{
    _oscillator.prepare (spec);

    this->_sampleRate = (float) spec.sampleRate;
    _maxFreq = 0.5f * this->_sampleRate - 12.0f;
    _piOverSampleRate = this->_pi / this->_sampleRate;
    _numChannels = (int) spec.numChannels;
    _blockSize = (int) spec.maximumBlockSize;

    for (auto* v : { &_mixValues, &_freqValues, &_rangeValues, &_feedbackValues, &_textureValues,
                     &_lfoValues[0], &_lfoValues[1], &_allpassGains[0], &_allpassGains[1] })
        v->resize ((size_t) _blockSize);

    _feedbackState.resize ((size_t) _numChannels);

    resizeStageStates ((int) stages.getTargetValue());
}

template <typename SampleType>
void Phaser<SampleType>::_reset()
{
    {
        const RealtimeSpinLock::ScopedLockType sl (_oscillator.lock);
        _oscillator._reset();
    }

    for (auto* arg : { static_cast<Arg<SampleType>*> (&mix), static_cast<Arg<SampleType>*> (&feedbackTexture),
                       static_cast<Arg<SampleType>*> (&centerFreq), static_cast<Arg<SampleType>*> (&range),
                       static_cast<Arg<SampleType>*> (&feedback) })
        arg->resetSmoothing (this->_sampleRate);

    std::fill (_feedbackState.begin(), _feedbackState.end(), (SampleType) 0);

    for (size_t c = 0; c < std::min ((size_t) _numChannels, _stageStates.size()); ++c)
        std::fill (_stageStates[c].begin(), _stageStates[c].end(), (SampleType) 0);
}

template <typename SampleType>
void Phaser<SampleType>::_process (const InBlock& in, OutBlock& out)
{
    const auto capacity = std::min ({ _mixValues.size(), _freqValues.size(), _rangeValues.size(), _feedbackValues.size(),
                                      _textureValues.size(), _lfoValues[0].size(), _lfoValues[1].size(),
                                      _allpassGains[0].size(), _allpassGains[1].size() });
    BlockSplitter::process (in, out, capacity, [this] (const InBlock& i, OutBlock& o) { processChunk (i, o); });
}

template <typename SampleType>
void Phaser<SampleType>::processChunk (const InBlock& in, OutBlock& out)
{
    const auto n = std::min (in.getNumSamples(), out.getNumSamples());

    mix.readTrackingValues (_mixValues, (int) n, true);
    feedback.readTrackingValues (_feedbackValues, (int) n, true);
    feedbackTexture.readTrackingValues (_textureValues, (int) n, true);
    centerFreq.readValues (_freqValues, (int) n, false, true);
    range.readValues (_rangeValues, (int) n, false, true);

    {
        const RealtimeSpinLock::ScopedLockType sl (_oscillator.lock);
        _oscillator._getStereoVector (_lfoValues, (int) n);
    }

    const auto channels = std::min ({ in.getNumChannels(), out.getNumChannels(), (size_t) _numChannels,
                                      _feedbackState.size(), _stageStates.size() });

    if (channels == 0)
        return;

    // Two channels side by side, so that their independent serial chains overlap. Channel 0
    // follows the left LFO, every other channel the right one; the right sweep's gains, worked
    // out with channel 1, are read back by the channels after it.
    size_t c = 0;

    if (channels >= 2)
    {
        const size_t pair[] = { 0, 1 };
        runChain<2> (pair, in, out, n, true);
        c = 2;
    }

    for (; c < channels; ++c)
        runChain<1> (&c, in, out, n, c < 2);
}

template <typename SampleType>
template <size_t numLanes>
void Phaser<SampleType>::runChain (const size_t* channels, const InBlock& in, OutBlock& out, size_t n, bool computeGains)
{
    PhaserChainLanes<SampleType, numLanes> lanes;

    for (size_t lane = 0; lane < numLanes; ++lane)
    {
        const auto c = channels[lane];
        const auto side = c == 0 ? 0 : 1;
        lanes.src[lane] = in.getChannelPointer (c);
        lanes.dst[lane] = out.getChannelPointer (c);
        lanes.lfo[lane] = computeGains ? _lfoValues[(size_t) side].data() : nullptr;
        lanes.gains[lane] = _allpassGains[(size_t) side].data();
        lanes.states[lane] = _stageStates[c].data();
        lanes.v[lane] = _feedbackState[c];
    }

    // Every row has the same length (set_numStages and _prepare size them together).
    const PhaserChainControls<SampleType> controls { _mixValues.data(), _feedbackValues.data(), _textureValues.data(),
                                                     _freqValues.data(), _rangeValues.data(), _maxFreq, _piOverSampleRate,
                                                     n, _stageStates[channels[0]].size() };

   #if QORV_PHASER_FUSED_CHAIN
    if (useFusedChain)
        runFusedPhaserChain (lanes, controls);
    else
   #endif
        runPhaserChain (lanes, controls);

    for (size_t lane = 0; lane < numLanes; ++lane)
    {
        flushTinyStates (lanes.states[lane], controls.numStages);
        flushTinyStates (&lanes.v[lane], 1);
        _feedbackState[channels[lane]] = lanes.v[lane];
    }
}

template class Phaser<float>;

} // namespace juce::qorv_dsp
