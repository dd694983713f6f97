// The coefficient pass compares floats (the corner's cap, the exponent's bounds). GCC turns such a
// comparison into a vector select only when it may ignore floating-point exception flags, which
// nothing here reads; the values are the same either way. Contraction stays off.
#if defined(__GNUC__) && ! defined(__clang__)
 #define QORV_VECTORISED_SELECTS __attribute__ ((optimize ("no-trapping-math", "fp-contract=off")))
#else
 #define QORV_VECTORISED_SELECTS
#endif

#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__)
 #define QORV_WIDE_COEFFICIENT_PASS 1
#else
 #define QORV_WIDE_COEFFICIENT_PASS 0
#endif

namespace juce::qorv_dsp
{
namespace
{
    /** What one run of the all-pass chain needs of each channel it processes side by side. */
    template <typename SampleType, size_t numLanes>
    struct PhaserChainLanes
    {
        const SampleType* src[numLanes];
        SampleType* dst[numLanes];
        const SampleType* feedthrough[numLanes];
        const SampleType* stateWeight[numLanes];
        const SampleType* gain[numLanes];
        SampleType* states[numLanes];
        SampleType v[numLanes];
    };

    template <typename SampleType>
    struct PhaserChainControls
    {
        const SampleType* mixes;
        const SampleType* feedbacks;
        const SampleType* textures;
        size_t numSamples;
        size_t numStages;
    };

    /** 2^u for |u| <= 125 (beyond, the bound's power): u = n + r with n the nearest integer,
        2^r from its series to the 7th power (|r| <= 1/2), 2^n written into the exponent bits.
        Within one unit in the last place, and the C library's exp2f gives the same bits for nine
        in ten exponents. Plain float arithmetic (no calls, no branches), so a loop of it
        vectorises, and it gives the same bits on every processor. */
    forcedinline float exp2Fast (float exponent) noexcept
    {
        constexpr float shifter = 12582912.0f; // 1.5 x 2^23: adding it rounds to an integer
        const auto above = exponent > -125.0f ? exponent : -125.0f;
        const auto u = above < 125.0f ? above : 125.0f;
        const auto shifted = u + shifter;
        const auto n = shifted - shifter;
        const auto r = u - n;

        // ln(2)^k / k!
        auto p = 1.5252734e-5f;
        p = p * r + 1.5403530e-4f;
        p = p * r + 1.3333558e-3f;
        p = p * r + 9.6181291e-3f;
        p = p * r + 5.5504109e-2f;
        p = p * r + 2.4022651e-1f;
        p = p * r + 6.9314718e-1f;
        p = p * r + 1.0f;

        // The low bits of the shifted sum hold n; moved up into the exponent field they make 2^n.
        std::uint32_t bits;
        std::memcpy (&bits, &shifted, sizeof (bits));
        const std::uint32_t scaleBits = (bits + 127u) << 23;
        float scale;
        std::memcpy (&scale, &scaleBits, sizeof (scale));
        return p * scale;
    }

    /** The trapezoidal all-pass gain G = g / (g + 1), g = tan w, for 0 <= w < pi / 2. The tangent is
        the framework's Pade approximant (FastMathApproximations::tan, g = N / D), accurate far
        beyond float on 0 - pi / 4; above pi / 4 it is taken of pi / 2 - w (pi / 2 in two parts, so
        that the difference keeps its low bits near the cap), where tan w = D / N. Then
        G = N / (N + D), or D / (D + N): one division. */
    forcedinline float allpassGainFast (float w) noexcept
    {
        constexpr float halfPiHigh = 1.57079637f, halfPiLow = -4.37113883e-8f;
        const auto reflect = w > 0.785398163f;
        const auto reflected = (halfPiHigh - w) + halfPiLow;
        const auto x = reflect ? reflected : w;
        const auto x2 = x * x;
        const auto numerator = x * (-135135.0f + x2 * (17325.0f + x2 * (-378.0f + x2)));
        const auto denominator = -135135.0f + x2 * (62370.0f + x2 * (-3150.0f + 28.0f * x2));
        return (reflect ? denominator : numerator) / (numerator + denominator);
    }

    /** sin x of a float angle near 0 - 2 pi in double precision: x less its nearest quarter turn
        (pi / 2 in two parts), the series of sine and cosine of the rest (|r| <= pi / 4, error
        below 1e-13) and the quarter's sign and swap. Rounded to float, that is the C library's
        sinf but for about one angle in two hundred, most of which the LFO's scaling to 0-1 rounds
        away. Vectorises like exp2Fast. */
    forcedinline double sinePrecise (float angle) noexcept
    {
        constexpr double shifter = 6755399441055744.0; // 1.5 x 2^52: adding it rounds to an integer
        const auto x = (double) angle;
        const auto k = (x * 0.63661977236758134308 + shifter) - shifter;
        const auto r = (x - k * 1.5707963267948966) - k * 6.123233995736766e-17;
        const auto z = r * r;

        auto sine = 1.0 / 6227020800.0;
        sine = sine * z - 1.0 / 39916800.0;
        sine = sine * z + 1.0 / 362880.0;
        sine = sine * z - 1.0 / 5040.0;
        sine = sine * z + 1.0 / 120.0;
        sine = sine * z - 1.0 / 6.0;
        sine = (sine * z + 1.0) * r;

        auto cosine = -1.0 / 87178291200.0;
        cosine = cosine * z + 1.0 / 479001600.0;
        cosine = cosine * z - 1.0 / 3628800.0;
        cosine = cosine * z + 1.0 / 40320.0;
        cosine = cosine * z - 1.0 / 720.0;
        cosine = cosine * z + 1.0 / 24.0;
        cosine = cosine * z - 0.5;
        cosine = cosine * z + 1.0;

        // The quarter k modulo 4: sin, cos, -sin, -cos of the rest.
        const auto quarter = k - 4.0 * (((k - 1.5) * 0.25 + shifter) - shifter);
        const auto even = quarter == 0.0 || quarter == 2.0;
        const auto value = even ? sine : cosine;
        return quarter >= 2.0 ? -value : value;
    }

    /** The all-pass coefficients of one sweep for n samples (see Phaser::_allpassFeedthrough).
        The rows are distinct vectors (restrict: no run-time overlap checks), and the loop
        vectorises: the exponential, the tangent and the division come four samples at a time. */
    template <bool fromPhases, typename SampleType>
    forcedinline void phaserCoefficientLoop (SampleType* __restrict lfo, const SampleType* __restrict freqs,
                                             const SampleType* __restrict ranges, SampleType maxFreq, SampleType piOverSampleRate,
                                             SampleType* __restrict feedthrough, SampleType* __restrict stateWeight,
                                             SampleType* __restrict gain, size_t n) noexcept
    {
        for (size_t j = 0; j < n; ++j)
        {
            // The oscillator's "Sine" waveform from its phase, as Oscillator::sineWave has it.
            if constexpr (fromPhases)
                lfo[j] = ((SampleType) sinePrecise (6.2831855f * lfo[j]) + 1.0f) * 0.5f;

            // The LFO (0-1) sweeps the corner +/- range octaves around the centre.
            const auto swept = freqs[j] * exp2Fast ((2.0f * lfo[j] - 1.0f) * ranges[j]);
            const auto f = swept < maxFreq ? swept : maxFreq;
            const auto G = allpassGainFast (f * piOverSampleRate);

            feedthrough[j] = 2.0f * G - 1.0f;
            stateWeight[j] = 2.0f * (1.0f - G);
            gain[j] = G;
        }
    }

    /** The coefficients of one sweep; fromPhases: lfo holds the oscillator's phases, and the pass
        replaces them with the "Sine" waveform first. */
    QORV_VECTORISED_SELECTS void computePhaserCoefficients (bool fromPhases, float* __restrict lfo, const float* __restrict freqs,
                                                            const float* __restrict ranges, float maxFreq, float piOverSampleRate,
                                                            float* __restrict feedthrough, float* __restrict stateWeight,
                                                            float* __restrict gain, size_t n) noexcept
    {
        if (fromPhases)
            phaserCoefficientLoop<true> (lfo, freqs, ranges, maxFreq, piOverSampleRate, feedthrough, stateWeight, gain, n);
        else
            phaserCoefficientLoop<false> (lfo, freqs, ranges, maxFreq, piOverSampleRate, feedthrough, stateWeight, gain, n);
    }

   #if QORV_WIDE_COEFFICIENT_PASS
    /** The same pass built for the 256-bit vectors of processors with AVX2, eight samples at a
        time. Every lane rounds as a float would and nothing is fused (AVX2 has no multiply-add),
        so it gives the same bits as the pass above; the tests check that. */
    __attribute__ ((target ("avx2"), optimize ("no-trapping-math", "fp-contract=off")))
    void computePhaserCoefficientsWide (bool fromPhases, float* __restrict lfo, const float* __restrict freqs,
                                        const float* __restrict ranges, float maxFreq, float piOverSampleRate,
                                        float* __restrict feedthrough, float* __restrict stateWeight, float* __restrict gain,
                                        size_t n) noexcept
    {
        if (fromPhases)
            phaserCoefficientLoop<true> (lfo, freqs, ranges, maxFreq, piOverSampleRate, feedthrough, stateWeight, gain, n);
        else
            phaserCoefficientLoop<false> (lfo, freqs, ranges, maxFreq, piOverSampleRate, feedthrough, stateWeight, gain, n);
    }
   #endif

    bool processorHasWideVectors()
    {
       #if QORV_WIDE_COEFFICIENT_PASS
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2");
       #else
        return false;
       #endif
    }

    /** States below this magnitude are set to zero after each run of the chain. Once the input
        falls silent, a state s of an all-pass decays through 2G (h - s); when that product falls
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

    /** The channels that run side by side, one to a lane (lanes 2 and 3, and 1 for a single
        channel, carry zeros). Plain vector arithmetic: every lane rounds as a float would, so the
        bits do not depend on how the compiler maps it onto the processor. */
    using LanePack = float __attribute__ ((vector_size (4 * sizeof (float))));

    forcedinline LanePack loadLanes (const float* source) noexcept
    {
        LanePack p;
        std::memcpy (&p, source, sizeof (p));
        return p;
    }

    forcedinline void storeLanes (float* destination, LanePack p) noexcept
    {
        std::memcpy (destination, &p, sizeof (p));
    }

    /** An all-pass state after its stage took the input h: s + 2 (h - s) G, rounded as the plain
        form rounds it. */
    forcedinline LanePack nextState (LanePack s, LanePack h, LanePack G) noexcept
    {
        const auto d = (h - s) * G;
        const auto lp = s + d;
        return lp + d;
    }

    /** The per-sample loop of the phaser. Each channel's chain is serial (every stage waits for the
        one before, every sample for the feedback of the one before), so its speed is the length of
        the dependent arithmetic per stage; the channels run side by side in one vector, where they
        cost what one would.

        Each all-pass is written h' = a h + b s (a = 2G - 1, b = 2 (1 - G)), and two stages in a
        row as h'' = a^2 h + (a b s1 + b s2): the bracket does not wait for the pair's input, so one
        product and one sum stand between a pair's input and its output. The first stage's output
        h' = a h + b s1, needed for the second's state only, is off that path, and so are the states,
        which move as in the plain form, s' = (s + d) + d with d = (h - s) G: a low corner's state
        integrates its rounding over many samples, and this keeps those roundings the plain form's. */
    template <typename SampleType, size_t numLanes>
    void runPhaserChain (PhaserChainLanes<SampleType, numLanes>& lanes, const PhaserChainControls<SampleType>& controls,
                         SampleType* states)
    {
        static_assert (numLanes <= 4);
        const auto numStages = controls.numStages;

        for (size_t j = 0; j < controls.numSamples; ++j)
        {
            const auto t = controls.textures[j];
            LanePack x {}, a {}, b {}, G {};

            for (size_t lane = 0; lane < numLanes; ++lane)
            {
                a[lane] = lanes.feedthrough[lane][j];
                b[lane] = lanes.stateWeight[lane][j];
                G[lane] = lanes.gain[lane][j];

                // Feedback term: a texture above 0 blends in the rectified chain output.
                const auto v = lanes.v[lane];
                const auto fb = t > 0 ? std::abs (v) * t + (t < 1.0f ? (1.0f - t) * v : 0.0f) : v;
                x[lane] = lanes.src[lane][j] - fb;
            }

            const auto aa = a * a;
            const auto ab = a * b;
            auto h = x;
            size_t k = 0;

            // First-order all-passes in trapezoidal (zero-delay-feedback) form, two at a time.
            for (; k + 2 <= numStages; k += 2)
            {
                const auto s1 = loadLanes (states + 4 * k);
                const auto s2 = loadLanes (states + 4 * k + 4);
                const auto h1 = a * h + b * s1;
                const auto h2 = aa * h + (ab * s1 + b * s2);
                storeLanes (states + 4 * k, nextState (s1, h, G));
                storeLanes (states + 4 * k + 4, nextState (s2, h1, G));
                h = h2;
            }

            if (k < numStages)
            {
                const auto s1 = loadLanes (states + 4 * k);
                storeLanes (states + 4 * k, nextState (s1, h, G));
                h = a * h + b * s1;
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
    useWideVectors = processorHasWideVectors();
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

    _laneStates.reserve (4 * std::max (count, (size_t) maxStages));
    _laneStates.assign (4 * count, (SampleType) 0);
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
                     &_lfoValues[0], &_lfoValues[1], &_allpassFeedthrough[0], &_allpassFeedthrough[1],
                     &_allpassStateWeight[0], &_allpassStateWeight[1], &_allpassGain[0], &_allpassGain[1] })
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
                                      _allpassFeedthrough[0].size(), _allpassFeedthrough[1].size(),
                                      _allpassStateWeight[0].size(), _allpassStateWeight[1].size(),
                                      _allpassGain[0].size(), _allpassGain[1].size() });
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

    // The "Sine" waveform, every phaser LFO of the effect, comes as phases, and the coefficient
    // pass works out the sines with everything else.
    bool sinePhases;
    {
        const RealtimeSpinLock::ScopedLockType sl (_oscillator.lock);
        sinePhases = _oscillator._getStereoSinePhases (_lfoValues, (int) n);
    }

    const auto channels = std::min ({ in.getNumChannels(), out.getNumChannels(), (size_t) _numChannels,
                                      _feedbackState.size(), _stageStates.size() });

    if (channels == 0)
        return;

    // Channel 0 follows the left LFO, every other channel the right one. The coefficients of a
    // whole block come first, in a pass that vectorises; sides in phase (stereo off) share one
    // set, since equal sweeps give equal bits.
    const bool sameSweeps = std::memcmp (_lfoValues[0].data(), _lfoValues[1].data(), n * sizeof (SampleType)) == 0;
    computeCoefficients (0, n, sinePhases);

    if (channels >= 2)
    {
        if (sameSweeps)
        {
            std::copy (_lfoValues[0].begin(), _lfoValues[0].begin() + (std::ptrdiff_t) n, _lfoValues[1].begin());

            for (auto* rows : { &_allpassFeedthrough, &_allpassStateWeight, &_allpassGain })
                std::copy ((*rows)[0].begin(), (*rows)[0].begin() + (std::ptrdiff_t) n, (*rows)[1].begin());
        }
        else
        {
            computeCoefficients (1, n, sinePhases);
        }
    }

    // Two channels side by side, so that their independent serial chains overlap.
    size_t c = 0;

    if (channels >= 2)
    {
        const size_t pair[] = { 0, 1 };
        runChain<2> (pair, in, out, n);
        c = 2;
    }

    for (; c < channels; ++c)
        runChain<1> (&c, in, out, n);
}

template <typename SampleType>
void Phaser<SampleType>::computeCoefficients (size_t side, size_t n, bool fromPhases)
{
   #if QORV_WIDE_COEFFICIENT_PASS
    const auto pass = useWideVectors ? computePhaserCoefficientsWide : computePhaserCoefficients;
   #else
    const auto pass = computePhaserCoefficients;
   #endif

    pass (fromPhases, _lfoValues[side].data(), _freqValues.data(), _rangeValues.data(), _maxFreq, _piOverSampleRate,
                               _allpassFeedthrough[side].data(), _allpassStateWeight[side].data(),
                               _allpassGain[side].data(), n);
}

template <typename SampleType>
template <size_t numLanes>
void Phaser<SampleType>::runChain (const size_t* channels, const InBlock& in, OutBlock& out, size_t n)
{
    PhaserChainLanes<SampleType, numLanes> lanes;

    for (size_t lane = 0; lane < numLanes; ++lane)
    {
        const auto c = channels[lane];
        const auto side = c == 0 ? 0 : 1;
        lanes.src[lane] = in.getChannelPointer (c);
        lanes.dst[lane] = out.getChannelPointer (c);
        lanes.feedthrough[lane] = _allpassFeedthrough[(size_t) side].data();
        lanes.stateWeight[lane] = _allpassStateWeight[(size_t) side].data();
        lanes.gain[lane] = _allpassGain[(size_t) side].data();
        lanes.states[lane] = _stageStates[c].data();
        lanes.v[lane] = _feedbackState[c];
    }

    // Every row has the same length (set_numStages and _prepare size them together).
    const PhaserChainControls<SampleType> controls { _mixValues.data(), _feedbackValues.data(), _textureValues.data(),
                                                     n, std::min (_stageStates[channels[0]].size(), _laneStates.size() / 4) };

    // The chain works on the lanes' states side by side, four floats to a stage.
    auto* packed = _laneStates.data();
    std::fill (packed, packed + 4 * controls.numStages, (SampleType) 0);

    for (size_t k = 0; k < controls.numStages; ++k)
        for (size_t lane = 0; lane < numLanes; ++lane)
            packed[4 * k + lane] = lanes.states[lane][k];

    runPhaserChain (lanes, controls, packed);

    for (size_t k = 0; k < controls.numStages; ++k)
        for (size_t lane = 0; lane < numLanes; ++lane)
            lanes.states[lane][k] = packed[4 * k + lane];

    for (size_t lane = 0; lane < numLanes; ++lane)
    {
        flushTinyStates (lanes.states[lane], controls.numStages);
        flushTinyStates (&lanes.v[lane], 1);
        _feedbackState[channels[lane]] = lanes.v[lane];
    }
}

template class Phaser<float>;

} // namespace juce::qorv_dsp
