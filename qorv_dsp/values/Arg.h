#pragma once

namespace juce::qorv_dsp
{
/** One adjustable quantity of a stage: display name and unit, bounds, the mapping from a host's
    0-1 position to the plain value, the conversion to the number the audio code multiplies with
    (its tracking value), a 100 ms linear ramp towards new targets, and its label text.

    The parameter-change path writes it through the setters, which take `lock` blocking; the audio
    thread only tries `lock` and falls back to the atomic `value` / `trackingValue` when a setter
    holds it. Owned by the stage that uses it. */
template <typename SampleType>
class Arg
{
public:
    /** The linear ramp engine: a target reached in a fixed number of equal steps. A new target
        that approximately equals the present one is ignored, so a ramp in progress continues. */
    struct LinearRamp
    {
        float current = 0.0f;
        float target = 0.0f;
        int countdown = 0;
        float step = 0.0f;
        int stepsToTarget = 4410;

        static bool approximatelyEqual (float a, float b) noexcept
        {
            if (! (std::isfinite (a) && std::isfinite (b)))
                return a == b;

            const auto diff = std::abs (a - b);
            return diff <= std::numeric_limits<float>::min()
                   || diff <= std::max (std::abs (a), std::abs (b)) * std::numeric_limits<float>::epsilon();
        }

        void setCurrentAndTarget (float v) noexcept
        {
            current = target = v;
            countdown = 0;
        }

        void setTarget (float newTarget) noexcept
        {
            if (approximatelyEqual (newTarget, target))
                return;

            if (stepsToTarget < 1)
            {
                setCurrentAndTarget (newTarget);
                return;
            }

            target = newTarget;
            countdown = stepsToTarget;
            step = (target - current) / (float) countdown;
        }

        float next() noexcept
        {
            if (countdown <= 0)
                return target;

            --countdown;

            if (countdown > 0)
                current += step;
            else
                current = target;

            return current;
        }

        bool isRamping() const noexcept { return countdown > 0; }
    };

    Arg (const String& name, const String& unit, float minimum, float maximum, float initial);
    virtual ~Arg() = default;

    //==============================================================================
    /** Plain value to tracking value (identity here). */
    virtual float _convertTracking (float plain) const { return plain; }
    /** Name, ": ", then the target's value text. */
    virtual String getLabelText (int decimals) const;
    /** Normalised 0-1 position to plain value. */
    virtual float _from_normalized (float x) const;
    /** Plain value to normalised position, the inverse of _from_normalized. */
    virtual float _to_normalized (float v) const;
    /** The value part of a label for the plain value t: the number with the given decimals, then
        the unit. It reads only the configuration (bounds, unit, curve), never the target, so the
        host's text of a position and the editor's label are made by the same code. */
    virtual String valueText (double t, int decimals) const;
    /** The plain value a typed text stands for: a number, alone or followed by the unit (or, where
        the value has them, a larger or smaller unit: "0.3 s" for a value in ms). Nothing when the
        text is no number or names another unit. Like valueText, a pure function of the text. */
    virtual std::optional<double> plainFromText (const String& text) const;

    /** A new value of the same kind with this one's name, unit, bounds, curve and target, sharing
        nothing with it: for mapping and formatting away from the audio path, where this value's
        lock must not be taken. Takes the lock once, to read the configuration. */
    std::unique_ptr<Arg> detachedCopy() const;

    /** The number at the start of a text and the rest, lower case and without spaces ("2.5 kHz"
        gives 2.5 and "khz"); false when the text does not start with a number. */
    static bool splitNumberAndUnit (const String& text, double& number, String& unitText);

    //==============================================================================
    /** Sets a new value (a 0-1 position when normalised), clamped to the bounds; smoothed values
        ramp there over the ramp length. Does nothing while locked. */
    void setValue (float v, bool normalised, bool smoothed);
    /** Freezes the value at p (no clamp); setters do nothing afterwards. */
    void lockAt (float p);
    /** New bounds; unless locked, the target is clamped into them and applied at once. */
    void setRange (float newMinimum, float newMaximum);
    void setName (const String& newName);
    /** Ramp length = floor(0.1 x sampleRate) samples; snaps the value to its target. */
    void resetSmoothing (double sampleRate);
    float getTargetValue() const;
    String getName() const;
    bool isLocked() const;

    //==============================================================================
    /** Audio-thread block readers; the caller holds `lock`. The result is true when every value
        written for the block is equal (with fill false only out[0] is written then). */
    bool _getNextValueVector (std::vector<SampleType>& out, int numSamples, bool normalised, bool fill);
    bool _getNextTrackingValueVector (std::vector<SampleType>& out, int numSamples, bool fill);

    /** Audio-thread helpers: try the lock and read a block, or fall back to the last published
        value for the whole block when a setter holds it. The result means "constant block". */
    bool readValues (std::vector<SampleType>& out, int numSamples, bool normalised, bool fill);
    bool readTrackingValues (std::vector<SampleType>& out, int numSamples, bool fill);

    //==============================================================================
    LinearRamp smoother;
    std::atomic<float> value { 0.0f };
    bool locked = false;
    float minimum = 0.0f;
    float maximum = 1.0f;
    String name;
    String unit;
    mutable RealtimeSpinLock lock;
    std::atomic<float> trackingValue { 0.0f };

protected:
    float clampToBounds (float v) const noexcept { return v < minimum ? minimum : std::min (maximum, v); }
    /** Recomputes trackingValue with the most derived conversion; subclass constructors call it. */
    void refreshTracking() { trackingValue.store (_convertTracking (value.load())); }
    String labelPrefix() const { return name + ": "; }
    static String number (double v, int decimals) { return String (v, decimals); }

    /** A new value of the most derived kind with this configuration; the caller holds `lock`. */
    virtual std::unique_ptr<Arg> _copyConfiguration() const;


private:
    void applyImmediately (float p);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Arg)
};

//==============================================================================
/** A percentage 0-100 whose tracking value is the fraction 0-1. */
template <typename SampleType>
class PercentArg : public Arg<SampleType>
{
public:
    PercentArg (const String& name, float initial, float minimum = 0.0f, float maximum = 100.0f);
    float _convertTracking (float plain) const override { return plain / 100.0f; }

protected:
    std::unique_ptr<Arg<SampleType>> _copyConfiguration() const override;
};

/** A gain in decibels whose tracking value is the linear factor (-100 dB and below give 0). */
template <typename SampleType>
class GainArg_dB : public Arg<SampleType>
{
public:
    GainArg_dB (const String& name, const String& unit, float minimum, float maximum, float initial);
    float _convertTracking (float plain) const override { return Decibels::decibelsToGain (plain, -100.0f); }

protected:
    std::unique_ptr<Arg<SampleType>> _copyConfiguration() const override;
};

/** An on/off switch 0-1, printed "On" (>= 0.5) or "Off". */
template <typename SampleType>
class BoolArg : public Arg<SampleType>
{
public:
    BoolArg (bool initial, const String& name);
    String getLabelText (int decimals) const override;
    String valueText (double t, int decimals) const override;
    /** "On" or "Off" (any case), or a number: 0.5 and above is on. */
    std::optional<double> plainFromText (const String& text) const override;

protected:
    std::unique_ptr<Arg<SampleType>> _copyConfiguration() const override;
};

/** An integer count; the normalised mapping is x times the maximum. */
template <typename SampleType>
class IntArg : public Arg<SampleType>
{
public:
    IntArg (const String& name, float minimum, float maximum, float initial);
    String valueText (double t, int decimals) const override;
    float _from_normalized (float x) const override { return x * this->maximum; }
    float _to_normalized (float v) const override { return v / this->maximum; }

protected:
    std::unique_ptr<Arg<SampleType>> _copyConfiguration() const override;
};

/** An index into a list of names owned elsewhere (a static of the owner). */
template <typename SampleType>
class ChoiceArg : public Arg<SampleType>
{
public:
    ChoiceArg (const String& name, const StringArray* choices, float minimum, float maximum, float initial);
    String valueText (double t, int decimals) const override;
    float _from_normalized (float x) const override { return x * this->maximum; }
    float _to_normalized (float v) const override { return v / this->maximum; }

    const StringArray* choices;

protected:
    std::unique_ptr<Arg<SampleType>> _copyConfiguration() const override;
};

/** A frequency mapped exponentially over `octaves` above the minimum. */
template <typename SampleType>
class FreqArg : public Arg<SampleType>
{
public:
    FreqArg (float minimum, float maximum, float initial, const String& name, const String& unit);
    /** A fixed, locked frequency. */
    FreqArg (float frequency, const String& name, const String& unit);

    String valueText (double t, int decimals) const override;
    /** A number in Hz, or in kHz with "k" or "kHz". */
    std::optional<double> plainFromText (const String& text) const override;
    float _from_normalized (float x) const override;
    float _to_normalized (float v) const override;

    double octaves;

protected:
    std::unique_ptr<Arg<SampleType>> _copyConfiguration() const override;
};

/** A value mapped by a power curve: minimum + range x x^exponent. */
template <typename SampleType>
class ExpScalingArg : public Arg<SampleType>
{
public:
    ExpScalingArg (float exponent, float minimum, float maximum, float initial, const String& name, const String& unit);
    float _from_normalized (float x) const override;
    float _to_normalized (float v) const override;

    float exponent;

protected:
    std::unique_ptr<Arg<SampleType>> _copyConfiguration() const override;
};

/** A period in seconds, printed in ms below one second. */
template <typename SampleType>
class PeriodArg_s : public ExpScalingArg<SampleType>
{
public:
    PeriodArg_s (float minimum, float maximum, float initial, const String& name, float exponent = 1.8f);
    String valueText (double t, int decimals) const override;
    /** A number in seconds ("s") or milliseconds ("ms"); a bare number is in seconds up to the
        maximum and in milliseconds above it, as a label shows short periods in ms. */
    std::optional<double> plainFromText (const String& text) const override;

protected:
    std::unique_ptr<Arg<SampleType>> _copyConfiguration() const override;
};

} // namespace juce::qorv_dsp
