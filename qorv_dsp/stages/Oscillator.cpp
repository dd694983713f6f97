namespace juce::qorv_dsp
{
namespace
{
    constexpr float oscTwoPi = 6.2831855f;
    constexpr float oscPi = 3.1415927f;

    /** The shape argument each waveform takes. "Const" reads its level; the other shaped waveforms
        get bounds that keep their formula defined: "SineTri" needs s in (0, 1], "SineSqr" s > 0,
        "Epicycloid" s >= 0 keeps the curve inside 0-1. */
    struct ShapeArgDefaults
    {
        const char* name;
        float minimum, maximum, initial;
    };

    constexpr ShapeArgDefaults shapeArgDefaults[] = {
        { "Value", 0.0f, 0.999f, 0.5f },  // Const
        { nullptr, 0.0f, 0.0f, 0.0f },    // Sine: no shape
        { "Shape", 0.01f, 1.0f, 0.5f },   // SineTri: 0 would divide by asin(0), 1 is a triangle
        { "Shape", 0.01f, 10.0f, 2.0f },  // SineSqr: larger is squarer
        { "Shape", 0.0f, 1.0f, 0.0f },    // Teardrop: below 0.5 the curve is turned upside down
        { "Shape", 0.0f, 8.0f, 1.0f },    // Epicycloid: the rolling circle's ratio minus 1
    };

    bool oscHasShape (int type) noexcept
    {
        return isPositiveAndBelow (type, (int) std::size (shapeArgDefaults)) && shapeArgDefaults[type].name != nullptr;
    }

    /** How many samples a stereo block function writes: n, within every vector it touches. */
    template <typename StereoVector>
    size_t stereoCount (int n, size_t periodSize, size_t fitArgsSize, const StereoVector& out) noexcept
    {
        return (size_t) std::max (0, std::min ({ n, (int) periodSize, (int) fitArgsSize, (int) out[0].size(), (int) out[1].size() }));
    }
} // namespace

template <typename SampleType>
const StringArray Oscillator<SampleType>::OscTypeNames { "Const", "Sine", "SineTri", "SineSqr", "Teardrop", "Epicycloid" };

template <typename SampleType>
Oscillator<SampleType>::Oscillator (OscType type, const String& name)
    : _phaseLArg (std::make_unique<ArgType> ("Phase (L)", String(), 0.0f, 1.0f, 0.0f)),
      _phaseRArg (std::make_unique<ArgType> ("Phase (R)", String(), 0.0f, 1.0f, 0.0f)),
      _minArg (std::make_unique<ArgType> ("Min", String(), 0.0f, 1.0f, 0.0f)),
      _maxArg (std::make_unique<ArgType> ("Max", String(), 0.0f, 1.0f, 1.0f)),
      _periodArg (std::make_unique<PeriodArg_s<SampleType>> (0.01f, 2.0f, 0.1f, "Period")),
      _oscType (type),
      _oscTypeArg (name, &OscTypeNames, 0.0f, (float) (OscTypeNames.size() - 1), (float) type)
{
    for (int t = 0; t < numOscTypes; ++t)
        if (oscHasShape (t))
        {
            const auto& shape = shapeArgDefaults[t];
            _shapeArgs[(size_t) t] = std::make_unique<ArgType> (shape.name, String(), shape.minimum, shape.maximum, shape.initial);
        }

    _fitArgs.ensureStorageAllocated ((int) maxFitArgs);

    // A shaped waveform chosen at construction ("Const" included) reads its shape argument at
    // its starting value.
    selectFitArgs (type);
}

template <typename SampleType>
void Oscillator<SampleType>::prepare (const dsp::ProcessSpec& spec)
{
    const RealtimeSpinLock::ScopedLockType sl (lock);
    _sampleRate = (float) spec.sampleRate;

    for (auto* v : { &_periodVector, &_phaseLVector, &_phaseRVector, &_minVector, &_maxVector, &_cycleVector })
    {
        v->resize (spec.maximumBlockSize);
        v->shrink_to_fit();
    }

    _fitArgsVector.resize (_periodVector.size());
    _fitArgsVector.shrink_to_fit();
    _resizeFitArgsVector();
    _reset();
}

template <typename SampleType>
void Oscillator<SampleType>::_reset()
{
    _phase = 0.0f;

    for (auto* arg : { _periodArg.get(), _phaseLArg.get(), _phaseRArg.get(), _minArg.get(), _maxArg.get() })
        arg->resetSmoothing (_sampleRate);

    for (auto* arg : _fitArgs)
        arg->resetSmoothing (_sampleRate);
}

template <typename SampleType>
void Oscillator<SampleType>::_resizeFitArgsVector()
{
    // Not shrunk: the rows keep room for maxFitArgs so that set_oscType can resize them on the
    // audio thread.
    _fitArgsVector.resize (_periodVector.size());

    for (auto& row : _fitArgsVector)
    {
        row.reserve (maxFitArgs);
        row.resize ((size_t) _fitArgs.size());
    }
}

template <typename SampleType>
void Oscillator<SampleType>::selectFitArgs (OscType type)
{
    // "Const" freezes at the normalised position of the previous first shape value, so it is read
    // before the shape arguments are restarted (the previous one may be the same object).
    const bool keepsPreviousPosition = type == Const && ! _fitArgs.isEmpty();
    float previousPosition = 0.0f;

    if (keepsPreviousPosition)
    {
        auto* previous = _fitArgs.getFirst();
        const RealtimeSpinLock::ScopedLockType sl (previous->lock);
        previousPosition = previous->_to_normalized (previous->smoother.target);
    }

    const auto previousCount = _fitArgs.size();
    _fitArgs.clearQuick();

    if (oscHasShape (type))
    {
        auto* shapeArg = _shapeArgs[(size_t) type].get();
        const auto& shape = shapeArgDefaults[type];

        // Restarted as if newly built: unlocked, its own bounds, its starting value.
        {
            const RealtimeSpinLock::ScopedLockType sl (shapeArg->lock);
            shapeArg->locked = false;
        }

        shapeArg->setRange (shape.minimum, shape.maximum);
        shapeArg->setValue (shape.initial, false, false);

        if (keepsPreviousPosition)
            shapeArg->setValue (previousPosition, true, false);

        shapeArg->resetSmoothing (_sampleRate);
        _fitArgs.add (shapeArg);
    }

    if (_fitArgs.size() != previousCount)
        _resizeFitArgsVector();
}

template <typename SampleType>
void Oscillator<SampleType>::set_oscType (OscType type)
{
    _oscTypeArg.setValue ((float) type, false, false);

    const RealtimeSpinLock::ScopedLockType sl (lock);
    _oscType = type;
    selectFitArgs (type);
}

template <typename SampleType>
OscType Oscillator<SampleType>::_getOscTypeAndAdvanceVectorValues (int n)
{
    _periodArg->readValues (_periodVector, n, false, true);
    _phaseLArg->readValues (_phaseLVector, n, true, true);
    _phaseRArg->readValues (_phaseRVector, n, true, true);
    _minArg->readValues (_minVector, n, false, true);
    _maxArg->readValues (_maxVector, n, false, true);

    const auto count = std::min (n, (int) _fitArgsVector.size());

    for (int i = 0; i < _fitArgs.size(); ++i)
    {
        auto* arg = _fitArgs.getUnchecked (i);

        for (int j = 0; j < count; ++j)
        {
            // Per sample, so that a shape value ramps smoothly; a setter holding the lock at
            // that moment only delays this sample's ramp step.
            {
                const RealtimeSpinLock::ScopedTryLockType tryLock (arg->lock);

                if (tryLock.isLocked() && ! arg->locked && arg->smoother.isRamping())
                {
                    const auto p = arg->smoother.next();
                    arg->value.store (p);
                    arg->trackingValue.store (arg->_convertTracking (p));
                }
            }

            _fitArgsVector[(size_t) j][(size_t) i] = (SampleType) arg->value.load();
        }
    }

    return _oscType;
}

template <typename SampleType>
float Oscillator<SampleType>::_oscValue (OscType type, float phase, const std::vector<SampleType>& fitValues, int channel)
{
    // A shaped waveform whose shape argument went missing reads the middle of its range.
    const float s = fitValues.empty() ? 0.5f : (float) fitValues[0];

    switch (type)
    {
        case Const:
            return s;

        case Sine:
            return sineWave (phase);

        case SineTri:
            return std::asin (std::sin (oscTwoPi * phase) * s) / (2.0f * std::asin (s)) + 0.5f;

        case SineSqr:
        {
            const auto k = (float) std::pow ((double) s, 1.4);
            return std::tanh (std::sin (oscTwoPi * phase) * k) / (2.0f * std::tanh (k)) + 0.5f;
        }

        case Teardrop:
        {
            const auto a = 2.0f * std::abs (std::asin (2.0f * phase - 1.0f)) / oscPi;
            return s < 0.5f ? 1.0f - a : a;
        }

        case Epicycloid:
        {
            const auto k = s + 1.0f;
            const auto c1 = channel == 1 ? std::sin (oscTwoPi * phase) : std::cos (oscTwoPi * phase);
            const auto c2 = channel == 1 ? std::sin (oscTwoPi * k * phase) : std::cos (oscTwoPi * k * phase);
            return (k * c1 - c2) * (1.0f / (2.0f * s + 4.0f)) + 0.5f;
        }

        default:
            return 1.0f;
    }
}

template <typename SampleType>
template <typename SampleFunction>
void Oscillator<SampleType>::advancePhase (size_t count, SampleFunction&& atPhase)
{
    const auto* period = _periodVector.data();
    const auto sampleRate = _sampleRate;
    auto* cycle = _cycleVector.data();
    count = std::min (count, _cycleVector.size());

    // Three passes, so that the waveform's calls do not hold up the running phase: the phase
    // increments (independent, so they vectorise), the running phase itself, then the waveform.
    for (size_t j = 0; j < count; ++j)
        cycle[j] = 1.0f / (period[j] * sampleRate);

    auto phase = _phase;

    for (size_t j = 0; j < count; ++j)
    {
        // Sample j uses the phase before its own increment.
        const auto c = wrappedPhase (phase);
        phase = wrappedPhase (phase + cycle[j]);
        cycle[j] = c;
    }

    _phase = phase;

    for (size_t j = 0; j < count; ++j)
        atPhase (j, cycle[j]);
}

template <typename SampleType>
void Oscillator<SampleType>::_getStereoVector (StereoVector& out, int n)
{
    const auto type = _getOscTypeAndAdvanceVectorValues (n);

    if (out.size() < 2)
        return;

    const auto count = stereoCount (n, _periodVector.size(), _fitArgsVector.size(), out);
    const auto* phaseL = _phaseLVector.data();
    const auto* phaseR = _phaseRVector.data();
    auto* left = out[0].data();
    auto* right = out[1].data();

    // "Sine", the waveform every LFO of the effect runs, gets a loop of its own without the
    // per-sample waveform dispatch; the values are the same.
    if (type == Sine)
        advancePhase (count, [&] (size_t j, float c) {
            // Sides in phase (stereo off) share one value: equal phases give equal bits.
            const auto l = offsetPhase (phaseL[j], c);
            const auto r = offsetPhase (phaseR[j], c);
            left[j] = (SampleType) sineWave (l);
            right[j] = r == l ? left[j] : (SampleType) sineWave (r);
        });
    else
        advancePhase (count, [&] (size_t j, float c) {
            left[j] = (SampleType) _oscValue (type, offsetPhase (phaseL[j], c), _fitArgsVector[j], 0);
            right[j] = (SampleType) _oscValue (type, offsetPhase (phaseR[j], c), _fitArgsVector[j], 1);
        });
}

template <typename SampleType>
bool Oscillator<SampleType>::_getStereoSinePhases (StereoVector& out, int n)
{
    if (_oscType != Sine || out.size() < 2)
    {
        _getStereoVector (out, n);
        return false;
    }

    _getOscTypeAndAdvanceVectorValues (n);
    const auto count = stereoCount (n, _periodVector.size(), _fitArgsVector.size(), out);
    const auto* phaseL = _phaseLVector.data();
    const auto* phaseR = _phaseRVector.data();
    auto* left = out[0].data();
    auto* right = out[1].data();

    advancePhase (count, [&] (size_t j, float c) {
        left[j] = (SampleType) offsetPhase (phaseL[j], c);
        right[j] = (SampleType) offsetPhase (phaseR[j], c);
    });

    return true;
}

template <typename SampleType>
void Oscillator<SampleType>::_getScaledLeftVector (std::vector<SampleType>& out, int n)
{
    const auto type = _getOscTypeAndAdvanceVectorValues (n);
    const auto count = (size_t) std::max (0, std::min ({ n, (int) _periodVector.size(), (int) _fitArgsVector.size(), (int) out.size() }));
    const auto* phaseL = _phaseLVector.data();
    const auto* minimum = _minVector.data();
    const auto* maximum = _maxVector.data();
    auto* dest = out.data();

    if (type == Sine)
        advancePhase (count, [&] (size_t j, float c) {
            dest[j] = (SampleType) (sineWave (offsetPhase (phaseL[j], c)) * (maximum[j] - minimum[j]) + minimum[j]);
        });
    else
        advancePhase (count, [&] (size_t j, float c) {
            dest[j] = (SampleType) (_oscValue (type, offsetPhase (phaseL[j], c), _fitArgsVector[j], 0) * (maximum[j] - minimum[j]) + minimum[j]);
        });
}

template class Oscillator<float>;

} // namespace juce::qorv_dsp
