#pragma once

namespace juce::qorv_dsp
{
/** Waveforms of the Oscillator, in the order of Oscillator::OscTypeNames. */
enum OscType : int
{
    Const = 0,
    Sine,
    SineTri,
    SineSqr,
    Teardrop,
    Epicycloid
};

/** The low-frequency oscillator that moves every modulated quantity of the effect. One running
    phase read at two offsets gives a left and a right waveform value per sample (or one value
    scaled into the Min-Max range). Rate, phase offsets and range are Args, so they ramp and can be
    fixed or replaced by the owner; shaped waveforms read a shape value from their fit argument.

    Owned by value by the panner, the chorus stages and the phasers. Not polymorphic, not
    copyable. The owner holds `lock` around _reset and the block functions; set_oscType and
    prepare take it themselves, so a waveform never changes in the middle of a block. */
template <typename SampleType>
class Oscillator
{
public:
    using ArgType = Arg<SampleType>;
    using StereoVector = std::vector<std::vector<SampleType>>;

    static constexpr int numOscTypes = 6;
    /** Shaped waveforms have one fit argument at most. */
    static constexpr size_t maxFitArgs = 1;
    static const StringArray OscTypeNames;

    Oscillator (OscType type, const String& name);

    /** Sizes the block vectors and resets; takes `lock`. */
    void prepare (const dsp::ProcessSpec& spec);
    /** Phase back to 0 and every ramp snapped to its target. The caller holds `lock`. */
    void _reset();
    /** One row per sample of the largest block, one column per fit argument. The columns keep
        room for maxFitArgs, so a waveform change never allocates once prepared. */
    void _resizeFitArgsVector();
    /** Switches the waveform and its shape argument; allocation-free, so a host may automate it
        from the audio thread. */
    void set_oscType (OscType type);

    /** Reads the next n samples of every Arg into the block vectors. The caller holds `lock`. */
    OscType _getOscTypeAndAdvanceVectorValues (int n);
    /** Left waveform into out[0], right waveform into out[1] for the next n samples (raw 0-1
        waveform, Min and Max not applied). The caller holds `lock`. */
    void _getStereoVector (StereoVector& out, int n);
    /** As _getStereoVector, except that for the "Sine" waveform out[0] and out[1] receive each
        side's phase (0-1, offset applied) instead of the waveform, and the result is true: the
        caller works out sineWave of them itself (over the block at once). Other waveforms are
        written as _getStereoVector writes them, and the result is false. The caller holds `lock`. */
    bool _getStereoSinePhases (StereoVector& out, int n);
    /** Left waveform scaled into Min-Max for the next n samples (the panner's mono LFO). The
        caller holds `lock`. */
    void _getScaledLeftVector (std::vector<SampleType>& out, int n);

    static float _oscValue (OscType type, float phase, const std::vector<SampleType>& fitValues, int channel);

    //==============================================================================
    std::unique_ptr<ArgType> _phaseLArg;
    std::unique_ptr<ArgType> _phaseRArg;
    std::unique_ptr<ArgType> _minArg;
    std::unique_ptr<ArgType> _maxArg;
    std::unique_ptr<ArgType> _periodArg;
    float _sampleRate = 44100.0f;
    OscType _oscType;
    ChoiceArg<SampleType> _oscTypeArg;
    /** The current waveform's shape values. They point into _shapeArgs, which keeps one argument
        per shaped waveform alive for the oscillator's life, so switching never allocates. */
    Array<ArgType*> _fitArgs;
    float _phase = 0.0f;
    RealtimeSpinLock lock;
    std::vector<SampleType> _periodVector, _phaseLVector, _phaseRVector, _minVector, _maxVector;
    /** The running phase of each sample of the block (worked out before the waveform). */
    std::vector<float> _cycleVector;
    StereoVector _fitArgsVector;

    /** The shape argument of each waveform type (none for "Sine"), indexed by type. */
    std::array<std::unique_ptr<ArgType>, numOscTypes> _shapeArgs;

    //==============================================================================
    /** The phase used by the current sample: the running phase, wrapped below 1. */
    static float wrappedPhase (float phase) noexcept
    {
        while (phase >= 1.0f)
        {
            const auto next = phase - 1.0f;

            if (! (next < phase)) // too large for a step of 1 to register, or not finite
                return std::isfinite (phase) ? phase - std::floor (phase) : 0.0f;

            phase = next;
        }

        return phase;
    }

    /** The "Sine" waveform, 0-1. */
    static float sineWave (float phase) noexcept { return (std::sin (6.2831855f * phase) + 1.0f) * 0.5f; }

    /** An offset phase: one subtraction when the sum reaches a whole cycle. */
    static float offsetPhase (float offset, float c) noexcept
    {
        const auto p = offset + c;
        return p >= 1.0f ? p - 1.0f : p;
    }

private:
    /** Runs the running phase over count samples, then hands each sample's phase to atPhase (j, c). */
    template <typename SampleFunction>
    void advancePhase (size_t count, SampleFunction&& atPhase);
    /** Puts the argument of the given waveform (if it has one) in _fitArgs, at its starting value. */
    void selectFitArgs (OscType type);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Oscillator)
};

} // namespace juce::qorv_dsp
