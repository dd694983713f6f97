/*
 * Implements the value kinds. Construction seeds the ramp and both published atomics, and setters
 * change the ramp under a blocking lock. The audio-thread readers step the ramp once per block and
 * republish value and trackingValue, so that a reader whose try-lock fails can fall back to them.
 * valueText formats a plain value and plainFromText parses one, with splitNumberAndUnit shared by
 * the parsers. Each subclass overrides the mapping, conversion or text it changes, plus
 * _copyConfiguration, so detachedCopy yields the most derived kind.
 */
namespace juce::qorv_dsp
{
template <typename SampleType>
Arg<SampleType>::Arg (const String& n, const String& u, float mn, float mx, float initial)
    : minimum (mn), maximum (mx), name (n), unit (u)
{
    // The ramp takes 4410 steps until resetSmoothing sets it from the real sample rate; the
    // initial value is not clamped to the bounds.
    smoother.stepsToTarget = 4410;
    smoother.setCurrentAndTarget (initial);
    value.store (initial);
    // Inside this constructor _convertTracking resolves to the identity, so subclasses that
    // convert call refreshTracking afterwards.
    trackingValue.store (initial);
}

template <typename SampleType>
String Arg<SampleType>::getLabelText (int decimals) const
{
    const RealtimeSpinLock::ScopedLockType sl (lock);
    // Labels show the target, so a ramp in progress already reads as its destination.
    return labelPrefix() + valueText ((double) smoother.target, decimals);
}

template <typename SampleType>
String Arg<SampleType>::valueText (double t, int decimals) const
{
    return number (t, decimals) + unit;
}

template <typename SampleType>
bool Arg<SampleType>::splitNumberAndUnit (const String& text, double& result, String& unitText)
{
    // One pass over the characters: sign, digits, an optional fraction; at least one digit.
    auto p = text.getCharPointer();

    // Leading whitespace is skipped; ".5" counts one digit, a lone "-" counts none and fails, and
    // "1e3" gives 1 with unit "e3".
    while (p.isWhitespace())
        ++p;

    const auto start = p;

    if (*p == '-' || *p == '+')
        ++p;

    int digits = 0;

    for (; p.isDigit(); ++p)
        ++digits;

    if (*p == '.')
        for (++p; p.isDigit(); ++p)
            ++digits;

    if (digits == 0)
        return false;

    // Only the scanned characters are converted; the rest, lower-cased and without spaces or tabs,
    // is the unit.
    result = String (start, p).getDoubleValue();
    unitText = String (p).removeCharacters (" \t").toLowerCase();
    // A non-finite number is rejected even though result was already written.
    return std::isfinite (result);
}

template <typename SampleType>
std::optional<double> Arg<SampleType>::plainFromText (const String& text) const
{
    double n = 0.0;
    String typedUnit;

    if (! splitNumberAndUnit (text, n, typedUnit))
        return {};

    const auto ownUnit = unit.removeCharacters (" \t").toLowerCase();

    // No clamping here: a typed value may lie outside the bounds until a setter clamps it.
    if (typedUnit.isEmpty() || typedUnit == ownUnit)
        return n;

    // Values in milliseconds also take seconds.
    if (ownUnit == "ms" && typedUnit == "s")
        return n * 1000.0;

    // Any other unit, such as "s" for a value whose unit is not ms, gives nothing.
    return {};
}

template <typename SampleType>
std::unique_ptr<Arg<SampleType>> Arg<SampleType>::detachedCopy() const
{
    const RealtimeSpinLock::ScopedLockType sl (lock);
    // The virtual call picks the most derived kind; the base version keeps only name, unit, bounds
    // and target, so a copy is unlocked unless the subclass also copies locked.
    return _copyConfiguration();
}

template <typename SampleType>
std::unique_ptr<Arg<SampleType>> Arg<SampleType>::_copyConfiguration() const
{
    return std::make_unique<Arg> (name, unit, minimum, maximum, smoother.target);
}

template <typename SampleType>
float Arg<SampleType>::_from_normalized (float x) const
{
    // Linear: bounds 5 and 500 map position 0.5 to 252.5.
    return minimum + x * (maximum - minimum);
}

template <typename SampleType>
float Arg<SampleType>::_to_normalized (float v) const
{
    return (v - minimum) / (maximum - minimum);
}

template <typename SampleType>
void Arg<SampleType>::applyImmediately (float p)
{
    // Snaps the ramp and publishes both atomics; every caller holds lock.
    smoother.setCurrentAndTarget (p);
    value.store (p);
    trackingValue.store (_convertTracking (p));
}

template <typename SampleType>
void Arg<SampleType>::setValue (float v, bool normalised, bool smoothed)
{
    const RealtimeSpinLock::ScopedLockType sl (lock);

    if (locked)
        return;

    // Mapping comes before clamping, so a position above 1 still yields at most the maximum.
    const auto p = clampToBounds (normalised ? _from_normalized (v) : v);

    // A smoothed change only moves the target; value and trackingValue follow as the audio reader
    // steps the ramp.
    if (smoothed)
        smoother.setTarget (p);
    else
        applyImmediately (p);
}

template <typename SampleType>
void Arg<SampleType>::lockAt (float p)
{
    const RealtimeSpinLock::ScopedLockType sl (lock);
    // There is no locked check, so lockAt can move a value that is already locked.
    applyImmediately (p);
    locked = true;
}

template <typename SampleType>
void Arg<SampleType>::setRange (float newMinimum, float newMaximum)
{
    const RealtimeSpinLock::ScopedLockType sl (lock);
    minimum = newMinimum;
    maximum = newMaximum;

    // A locked value keeps its frozen value, even outside the new bounds.
    if (! locked)
        applyImmediately (clampToBounds (smoother.target));
}

template <typename SampleType>
void Arg<SampleType>::setName (const String& newName)
{
    const RealtimeSpinLock::ScopedLockType sl (lock);
    name = newName;
}

template <typename SampleType>
void Arg<SampleType>::resetSmoothing (double sampleRate)
{
    const RealtimeSpinLock::ScopedLockType sl (lock);
    // At 48000 Hz this gives 4800 steps.
    smoother.stepsToTarget = (int) std::floor (0.1 * sampleRate);
    // Snapping drops any ramp in progress, so the value jumps to its target.
    smoother.setCurrentAndTarget (smoother.target);
    value.store (smoother.current);
    trackingValue.store (_convertTracking (smoother.current));
}

template <typename SampleType>
float Arg<SampleType>::getTargetValue() const
{
    const RealtimeSpinLock::ScopedLockType sl (lock);
    return smoother.target;
}

template <typename SampleType>
String Arg<SampleType>::getName() const
{
    const RealtimeSpinLock::ScopedLockType sl (lock);
    return name;
}

template <typename SampleType>
bool Arg<SampleType>::isLocked() const
{
    const RealtimeSpinLock::ScopedLockType sl (lock);
    return locked;
}

template <typename SampleType>
bool Arg<SampleType>::_getNextValueVector (std::vector<SampleType>& out, int numSamples, bool normalised, bool fill)
{
    // Only min(numSamples, out.size()) entries are written; zero or fewer gives false and touches
    // nothing.
    const int count = std::min (numSamples, (int) out.size());

    if (count < 1)
        return false;

    // Without a ramp, the published value stands for the whole block, normalised on request.
    if (locked || ! smoother.isRamping())
    {
        auto v = value.load();

        if (normalised)
            v = _to_normalized (v);

        if (fill)
            std::fill (out.begin(), out.begin() + count, (SampleType) v);
        else
            out[0] = (SampleType) v;

        return true;
    }

    bool constant = true;
    float p = 0.0f;

    // Each sample advances the ramp one step; the block counts as constant only if every entry
    // equals the first.
    for (int i = 0; i < count; ++i)
    {
        p = smoother.next();
        out[(size_t) i] = (SampleType) (normalised ? _to_normalized (p) : p);
        constant = constant && out[(size_t) i] == out[0];
    }

    // Publishing the last step lets a later failed try-lock fall back to where the ramp stopped.
    value.store (p);
    trackingValue.store (_convertTracking (p));
    return constant;
}

template <typename SampleType>
bool Arg<SampleType>::_getNextTrackingValueVector (std::vector<SampleType>& out, int numSamples, bool fill)
{
    const int count = std::min (numSamples, (int) out.size());

    if (count < 1)
        return false;

    if (locked || ! smoother.isRamping())
    {
        const auto t = (SampleType) trackingValue.load();

        if (fill)
            std::fill (out.begin(), out.begin() + count, t);
        else
            out[0] = t;

        return true;
    }

    bool constant = true;
    float p = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        p = smoother.next();
        // The ramp runs in plain values and each step is converted, so decibels-to-gain follows a
        // linear ramp of decibels.
        out[(size_t) i] = (SampleType) _convertTracking (p);
        constant = constant && out[(size_t) i] == out[0];
    }

    value.store (p);
    trackingValue.store (_convertTracking (p));
    out[(size_t) count - 1] = (SampleType) trackingValue.load();
    return constant;
}

template <typename SampleType>
bool Arg<SampleType>::readValues (std::vector<SampleType>& out, int numSamples, bool normalised, bool fill)
{
    const int count = std::min (numSamples, (int) out.size());

    if (count < 1)
        return false;

    const RealtimeSpinLock::ScopedTryLockType tryLock (lock);

    // numSamples, not count, is passed on; the callee applies the same min.
    if (tryLock.isLocked())
        return _getNextValueVector (out, numSamples, normalised, fill);

    // A setter holds the lock, so the ramp is not advanced this block and pauses there, and the
    // block is reported constant.
    auto v = value.load();

    if (normalised)
        v = _to_normalized (v);

    if (fill)
        std::fill (out.begin(), out.begin() + count, (SampleType) v);
    else
        out[0] = (SampleType) v;

    return true;
}

template <typename SampleType>
bool Arg<SampleType>::readTrackingValues (std::vector<SampleType>& out, int numSamples, bool fill)
{
    const int count = std::min (numSamples, (int) out.size());

    if (count < 1)
        return false;

    const RealtimeSpinLock::ScopedTryLockType tryLock (lock);

    if (tryLock.isLocked())
        return _getNextTrackingValueVector (out, numSamples, fill);

    const auto t = (SampleType) trackingValue.load();

    if (fill)
        std::fill (out.begin(), out.begin() + count, t);
    else
        out[0] = t;

    return true;
}

//==============================================================================
template <typename SampleType>
PercentArg<SampleType>::PercentArg (const String& n, float initial, float mn, float mx)
    : Arg<SampleType> (n, "%", mn, mx, initial)
{
    // 50 % then has tracking value 0.5 instead of the 50 the base constructor stored.
    this->refreshTracking();
}

template <typename SampleType>
std::unique_ptr<Arg<SampleType>> PercentArg<SampleType>::_copyConfiguration() const
{
    // The constructor order differs from the base: name, initial, then bounds.
    return std::make_unique<PercentArg> (this->name, this->smoother.target, this->minimum, this->maximum);
}

template <typename SampleType>
GainArg_dB<SampleType>::GainArg_dB (const String& n, const String& u, float mn, float mx, float initial)
    : Arg<SampleType> (n, u, mn, mx, initial)
{
    // Replaces the identity value stored by the base constructor with the linear gain, so 0 dB
    // gives 1.
    this->refreshTracking();
}

template <typename SampleType>
std::unique_ptr<Arg<SampleType>> GainArg_dB<SampleType>::_copyConfiguration() const
{
    return std::make_unique<GainArg_dB> (this->name, this->unit, this->minimum, this->maximum, this->smoother.target);
}

// No refreshTracking is needed here, since the tracking value is the identity.
template <typename SampleType>
BoolArg<SampleType>::BoolArg (bool initial, const String& n)
    : Arg<SampleType> (n, {}, 0.0f, 1.0f, initial ? 1.0f : 0.0f)
{
}

template <typename SampleType>
String BoolArg<SampleType>::getLabelText (int) const
{
    const RealtimeSpinLock::ScopedLockType sl (this->lock);
    const auto state = valueText ((double) this->smoother.target, 0);
    // Without a name the label is only "On" or "Off".
    return this->name.isEmpty() ? state : this->labelPrefix() + state;
}

template <typename SampleType>
String BoolArg<SampleType>::valueText (double t, int) const
{
    return t >= 0.5 ? "On" : "Off";
}

template <typename SampleType>
std::optional<double> BoolArg<SampleType>::plainFromText (const String& text) const
{
    const auto word = text.trim().toLowerCase();

    if (word == "on")
        return 1.0;

    if (word == "off")
        return 0.0;

    double n = 0.0;
    String typedUnit;

    // A bare number is accepted, 0.7 giving on; any unit, as in "1 x", is rejected.
    if (this->splitNumberAndUnit (text, n, typedUnit) && typedUnit.isEmpty())
        return n >= 0.5 ? 1.0 : 0.0;

    return {};
}

template <typename SampleType>
std::unique_ptr<Arg<SampleType>> BoolArg<SampleType>::_copyConfiguration() const
{
    // The target is reduced to on or off, so a copy made mid-ramp is exactly 0 or 1.
    return std::make_unique<BoolArg> (this->smoother.target >= 0.5f, this->name);
}

template <typename SampleType>
IntArg<SampleType>::IntArg (const String& n, float mn, float mx, float initial)
    : Arg<SampleType> (n, {}, mn, mx, initial)
{
}

template <typename SampleType>
String IntArg<SampleType>::valueText (double t, int) const
{
    // Truncates toward zero, so 2.9 prints "2".
    return String ((int) t);
}

template <typename SampleType>
std::unique_ptr<Arg<SampleType>> IntArg<SampleType>::_copyConfiguration() const
{
    return std::make_unique<IntArg> (this->name, this->minimum, this->maximum, this->smoother.target);
}

template <typename SampleType>
ChoiceArg<SampleType>::ChoiceArg (const String& n, const StringArray* c, float mn, float mx, float initial)
    : Arg<SampleType> (n, {}, mn, mx, initial), choices (c)
{
}

template <typename SampleType>
String ChoiceArg<SampleType>::valueText (double t, int) const
{
    const auto index = (int) t;

    // A null list or an index outside it gives an empty String.
    if (choices != nullptr && isPositiveAndBelow (index, choices->size()))
        return (*choices)[index];

    return {};
}

template <typename SampleType>
std::unique_ptr<Arg<SampleType>> ChoiceArg<SampleType>::_copyConfiguration() const
{
    // The copy points to the same list of names.
    return std::make_unique<ChoiceArg> (this->name, choices, this->minimum, this->maximum, this->smoother.target);
}

// octaves = log2(max / min), so 20 to 20000 Hz gives about 9.97.
template <typename SampleType>
FreqArg<SampleType>::FreqArg (float mn, float mx, float initial, const String& n, const String& u)
    : Arg<SampleType> (n, u, mn, mx, initial),
      octaves ((double) std::log2 (mx / mn))
{
}

template <typename SampleType>
FreqArg<SampleType>::FreqArg (float frequency, const String& n, const String& u)
    : Arg<SampleType> (n, u, frequency, frequency, frequency),
      octaves (1.0)
{
    // Set directly rather than through lockAt, since the value already equals the frequency.
    this->locked = true;
}

template <typename SampleType>
float FreqArg<SampleType>::_from_normalized (float x) const
{
    // Position 0.5 between 20 and 20000 Hz gives 20 x 2^4.98, about 632 Hz, the geometric middle.
    return (float) ((double) this->minimum * std::pow (2.0, (double) x * octaves));
}

template <typename SampleType>
float FreqArg<SampleType>::_to_normalized (float v) const
{
    return (float) (std::log2 ((double) v / (double) this->minimum) / octaves);
}

template <typename SampleType>
String FreqArg<SampleType>::valueText (double t, int decimals) const
{
    // Up to 100 Hz it uses the given decimals, up to 1000 Hz one fewer (whole hertz for 1), and
    // above that kHz with one extra decimal below 10 kHz: with 1 decimal, 440 gives "440Hz".
    if (t <= 100.0)
        return this->number (t, decimals) + "Hz";

    if (t <= 1000.0)
        return (decimals == 1 ? String ((int) t) : this->number (t, decimals - 1)) + "Hz";

    return this->number (t / 1000.0, t < 10000.0 ? decimals + 1 : decimals) + "kHz";
}

template <typename SampleType>
std::optional<double> FreqArg<SampleType>::plainFromText (const String& text) const
{
    double n = 0.0;
    String typedUnit;

    if (! this->splitNumberAndUnit (text, n, typedUnit))
        return {};

    if (typedUnit.isEmpty() || typedUnit == "hz")
        return n;

    if (typedUnit == "k" || typedUnit == "khz")
        return n * 1000.0;

    return {};
}

template <typename SampleType>
std::unique_ptr<Arg<SampleType>> FreqArg<SampleType>::_copyConfiguration() const
{
    auto copy = std::make_unique<FreqArg> (this->minimum, this->maximum, this->smoother.target, this->name, this->unit);
    // The constructor recomputes octaves from the bounds (log2(1) = 0 for a fixed frequency) and
    // does not lock, so both are copied back.
    copy->octaves = octaves;
    copy->locked = this->locked;
    return copy;
}

template <typename SampleType>
ExpScalingArg<SampleType>::ExpScalingArg (float e, float mn, float mx, float initial, const String& n, const String& u)
    : Arg<SampleType> (n, u, mn, mx, initial), exponent (e)
{
}

template <typename SampleType>
float ExpScalingArg<SampleType>::_from_normalized (float x) const
{
    // Exponent 1.8 maps position 0.5 to 0.5^1.8, about 0.287 of the range.
    return this->minimum + (this->maximum - this->minimum) * std::pow (x, exponent);
}

template <typename SampleType>
float ExpScalingArg<SampleType>::_to_normalized (float v) const
{
    return std::pow ((v - this->minimum) / (this->maximum - this->minimum), 1.0f / exponent);
}

template <typename SampleType>
std::unique_ptr<Arg<SampleType>> ExpScalingArg<SampleType>::_copyConfiguration() const
{
    return std::make_unique<ExpScalingArg> (exponent, this->minimum, this->maximum, this->smoother.target, this->name,
                                            this->unit);
}

template <typename SampleType>
PeriodArg_s<SampleType>::PeriodArg_s (float mn, float mx, float initial, const String& n, float e)
    : ExpScalingArg<SampleType> (e, mn, mx, initial, n, {})
{
}

template <typename SampleType>
String PeriodArg_s<SampleType>::valueText (double t, int decimals) const
{
    // Below 0.1 s it prints ms with the given decimals, below 1 s ms with one fewer (whole ms for
    // 1, so 0.25 gives "250ms"), and otherwise seconds with one extra decimal.
    if (t < 0.1)
        return this->number (1000.0 * t, decimals) + "ms";

    if (t < 1.0)
        return (decimals == 1 ? String ((int) (1000.0 * t)) : this->number (1000.0 * t, decimals - 1)) + "ms";

    return this->number (t, decimals + 1) + "s";
}

template <typename SampleType>
std::optional<double> PeriodArg_s<SampleType>::plainFromText (const String& text) const
{
    double n = 0.0;
    String typedUnit;

    if (! this->splitNumberAndUnit (text, n, typedUnit))
        return {};

    if (typedUnit == "s")
        return n;

    if (typedUnit == "ms")
        return n / 1000.0;

    // With a maximum of 10, "5" reads as 5 s but "250" as 0.25 s.
    if (typedUnit.isEmpty())
        return n <= (double) this->maximum ? n : n / 1000.0;

    return {};
}

template <typename SampleType>
std::unique_ptr<Arg<SampleType>> PeriodArg_s<SampleType>::_copyConfiguration() const
{
    return std::make_unique<PeriodArg_s> (this->minimum, this->maximum, this->smoother.target, this->name, this->exponent);
}

template class Arg<float>;
template class PercentArg<float>;
template class GainArg_dB<float>;
template class BoolArg<float>;
template class IntArg<float>;
template class ChoiceArg<float>;
template class FreqArg<float>;
template class ExpScalingArg<float>;
template class PeriodArg_s<float>;

} // namespace juce::qorv_dsp
