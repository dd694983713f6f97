/*
 * Tests the smoothed parameter values: ramp length and landing, block reads during and after a
 * ramp, normalised and tracking reads, clamping, locking, the busy-lock fallback, mapping round
 * trips and label texts. Reads return true for a constant block. The third argument of
 * _getNextValueVector asks for normalised values, and the fourth asks for every element to be
 * filled rather than only the first. Without resetSmoothing, the countdown checks show a ramp of
 * 4410 steps.
 */
#include <gtest/gtest.h>

#include <qorv_dsp/qorv_dsp.h>

using namespace juce;
using namespace juce::qorv_dsp;

namespace
{
// Fills with -1 so a test can tell which elements a read left unwritten.
std::vector<float> vectorOf (int n) { return std::vector<float> ((size_t) n, -1.0f); }
} // namespace

TEST (Arg, RampTakesExactlyTheRampLengthAndLandsOnTarget)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        Arg<float> arg ("Delay", "ms", 0.0f, 100.0f, 10.0f);
        arg.resetSmoothing (rate);
        // The ramp lasts 0.1 s in whole samples: 4410 steps at 44.1 kHz, 4800 at 48 kHz and 9600
        // at 96 kHz.
        const auto steps = (int) std::floor (0.1 * rate);

        arg.setValue (73.3f, false, true);
        auto out = vectorOf (steps);

        // One step short of the ramp, the block still reads as changing and its last value has not
        // yet reached the target.
        EXPECT_FALSE (arg._getNextValueVector (out, steps - 1, false, true));
        EXPECT_NE (out[(size_t) steps - 2], 73.3f) << "the ramp must not arrive early at " << rate;
        EXPECT_TRUE (arg._getNextValueVector (out, 1, false, true)) << "a single value is a constant block";
        EXPECT_EQ (out[0], 73.3f) << "the last step lands exactly on the target at " << rate;
        EXPECT_EQ (arg.value.load(), 73.3f);

        // Once the ramp has landed, the next read takes the constant path even without a full
        // fill.
        EXPECT_TRUE (arg._getNextValueVector (out, 64, false, false)) << "no ramp after the last step";
        EXPECT_EQ (out[0], 73.3f);
    }
}

TEST (Arg, ApproximatelyEqualTargetDoesNotRestartTheRamp)
{
    Arg<float> arg ("Mix", "%", 0.0f, 100.0f, 0.0f);
    arg.setValue (50.0f, false, true);

    auto out = vectorOf (100);
    arg._getNextValueVector (out, 100, false, true);
    // A target one float step away leaves the countdown untouched, while 50.01 restarts it at the
    // full 4410.
    const auto countdownBefore = arg.smoother.countdown;

    arg.setValue (std::nextafter (50.0f, 100.0f), false, true);
    EXPECT_EQ (arg.smoother.countdown, countdownBefore);

    arg.setValue (50.01f, false, true);
    EXPECT_EQ (arg.smoother.countdown, 4410) << "a real change restarts the ramp";
}

TEST (Arg, BlockReadsDuringAndAfterRamp)
{
    Arg<float> arg ("Depth", "", 0.0f, 100.0f, 0.0f);
    arg.setValue (44.1f, false, true);

    auto out = vectorOf (64);
    // Sixty-four steps of a 4410-step ramp from 0 to 44.1 end at 44.1 × 64 / 4410 = 0.64, and
    // value publishes that step.
    EXPECT_FALSE (arg._getNextValueVector (out, 64, false, false));
    EXPECT_NEAR (out[63], 44.1f * 64.0f / 4410.0f, 1.0e-5f);
    EXPECT_EQ (arg.value.load(), out[63]) << "value follows the 64th step";

    // The fast path writes one element only and reports a constant block.
    Arg<float> steady ("Depth", "", 0.0f, 100.0f, 20.0f);
    auto fast = vectorOf (8);
    EXPECT_TRUE (steady._getNextValueVector (fast, 8, false, false));
    EXPECT_EQ (fast[0], 20.0f);
    EXPECT_EQ (fast[1], -1.0f);

    // Asking for a full fill writes every element, up to the eighth here.
    EXPECT_TRUE (steady._getNextValueVector (fast, 8, false, true));
    EXPECT_EQ (fast[7], 20.0f);

    // Sample counts beyond the vector, zero or negative counts.
    auto small = vectorOf (4);
    // A count larger than the vector still reads as a constant block; an empty vector, a zero
    // count and a negative count each return false.
    EXPECT_TRUE (steady._getNextValueVector (small, 100, false, true));
    auto empty = std::vector<float>();
    EXPECT_FALSE (steady._getNextValueVector (empty, 16, false, true));
    EXPECT_FALSE (steady._getNextValueVector (small, 0, false, true));
    EXPECT_FALSE (steady._getNextTrackingValueVector (small, -3, true));
}

TEST (Arg, NormalisedReadsMapBack)
{
    Arg<float> arg ("Mix", "%", 0.0f, 100.0f, 50.0f);
    auto out = vectorOf (16);
    // A normalised read of 50 in the range 0 to 100 gives 0.5.
    EXPECT_TRUE (arg._getNextValueVector (out, 16, true, true));
    EXPECT_FLOAT_EQ (out[15], 0.5f);

    arg.setValue (0.0f, false, true);
    arg.setValue (50.0f, false, true); // ramp back to the same place: every normalised read maps the plain one
    arg._getNextValueVector (out, 16, true, true);
    // Whatever state the ramp is in, the normalised read stays between the normalised positions of
    // the two targets.
    EXPECT_LE (out[15], 0.5f);
    EXPECT_GE (out[15], 0.0f);

    // PercentArg tracks the fraction, so 50 tracks as 0.5, and tracking reads return it.
    PercentArg<float> percent ("Mix", 50.0f);
    EXPECT_FLOAT_EQ (percent.trackingValue.load(), 0.5f);
    auto tracking = vectorOf (4);
    EXPECT_TRUE (percent._getNextTrackingValueVector (tracking, 4, true));
    EXPECT_FLOAT_EQ (tracking[3], 0.5f);
}

TEST (Arg, TrackingVectorRampsInTrackingUnits)
{
    // A dB gain tracks as linear gain, so 0 dB tracks as 1.
    GainArg_dB<float> gain ("Output Gain", "dB", -24.0f, 24.0f, 0.0f);
    EXPECT_EQ (gain.trackingValue.load(), 1.0f);
    gain.resetSmoothing (100.0); // 10-step ramp
    gain.setValue (-20.0f, false, true);

    auto out = vectorOf (10);
    // Over ten steps from 0 to -20 dB, the first value equals -2 dB as gain and the last equals
    // 0.1, which is also published.
    EXPECT_FALSE (gain._getNextTrackingValueVector (out, 10, true));
    EXPECT_FLOAT_EQ (out[0], Decibels::decibelsToGain (-2.0f));
    EXPECT_FLOAT_EQ (out[9], 0.1f);
    EXPECT_FLOAT_EQ (gain.trackingValue.load(), 0.1f);

    GainArg_dB<float> floor ("G", "dB", -200.0f, 24.0f, -150.0f);
    EXPECT_EQ (floor.trackingValue.load(), 0.0f) << "-100 dB and below are silence";
}

TEST (Arg, ClampingRangesAndLocking)
{
    Arg<float> arg ("Delay", "ms", 5.0f, 500.0f, 200.0f);

    // Plain targets clamp to the range bounds, and a normalised position of 2 maps to the top
    // bound.
    arg.setValue (1000.0f, false, false);
    EXPECT_EQ (arg.getTargetValue(), 500.0f);
    arg.setValue (-3.0f, false, false);
    EXPECT_EQ (arg.getTargetValue(), 5.0f);
    arg.setValue (2.0f, true, false);
    EXPECT_EQ (arg.getTargetValue(), 500.0f) << "normalised positions beyond 1 clamp too";

    arg.setValue (200.0f, false, true); // ramping towards 200
    // Narrowing the range below a ramp's target clamps the target and ends the ramp at once: the
    // current value, the published value and the countdown all jump.
    arg.setRange (5.0f, 100.0f);
    EXPECT_EQ (arg.getTargetValue(), 100.0f);
    EXPECT_EQ (arg.smoother.current, 100.0f);
    EXPECT_EQ (arg.value.load(), 100.0f);
    EXPECT_EQ (arg.smoother.countdown, 0);

    arg.lockAt (700.0f); // beyond the bounds: lockAt does not clamp
    // While the arg is locked, plain and normalised setValue calls and a range change all leave
    // the locked 700 in place.
    arg.setValue (10.0f, false, false);
    arg.setValue (0.3f, true, true);
    arg.setRange (0.0f, 1.0f);
    EXPECT_EQ (arg.getTargetValue(), 700.0f);
    EXPECT_EQ (arg.value.load(), 700.0f);

    auto out = vectorOf (8);
    // Reads of a locked arg report a constant block holding the locked value.
    EXPECT_TRUE (arg._getNextValueVector (out, 8, false, true));
    EXPECT_EQ (out[7], 700.0f);
    EXPECT_TRUE (arg.isLocked());
}

TEST (Arg, LockedArgReadsLockedValueEvenMidRamp)
{
    Arg<float> arg ("Phase", "", 0.0f, 1.0f, 0.0f);
    arg.setValue (1.0f, false, true);
    arg.lockAt (0.25f);
    auto out = vectorOf (4);
    // Locking mid-ramp overrides the ramp for tracking reads.
    EXPECT_TRUE (arg._getNextTrackingValueVector (out, 4, true));
    EXPECT_EQ (out[3], 0.25f);
}

TEST (Arg, TryLockFallbackUsesLastPublishedValue)
{
    Arg<float> arg ("Mix", "%", 0.0f, 100.0f, 0.0f);
    arg.setValue (100.0f, false, true);

    auto out = vectorOf (32);
    // One 32-sample read advances the ramp and publishes a value.
    arg.readValues (out, 32, false, true);
    const auto published = arg.value.load();

    // With arg.lock held, readValues cannot take the lock, so it fills the block with the last
    // published value, reports it as constant and leaves the countdown where it was.
    const SpinLock::ScopedLockType heldBySetter (arg.lock);
    auto blocked = vectorOf (32);
    EXPECT_TRUE (arg.readValues (blocked, 32, false, true));
    EXPECT_EQ (blocked[0], published);
    EXPECT_EQ (blocked[31], published);
    EXPECT_EQ (arg.smoother.countdown, 4410 - 32) << "the ramp does not advance while the lock is busy";

    // The fallback serves normalised reads as well: the published value divided by the range of
    // 100.
    EXPECT_TRUE (arg.readValues (blocked, 32, true, false));
    EXPECT_FLOAT_EQ (blocked[0], published / 100.0f);
}

TEST (Arg, ResetSmoothingSnapsToTarget)
{
    Arg<float> arg ("x", "", 0.0f, 10.0f, 0.0f);
    arg.setValue (10.0f, false, true);
    // resetSmoothing sets the ramp to 0.1 s, which is 4800 steps at 48 kHz, and jumps straight to
    // the target, ending any ramp.
    arg.resetSmoothing (48000.0);
    EXPECT_EQ (arg.smoother.stepsToTarget, 4800);
    EXPECT_EQ (arg.value.load(), 10.0f);
    EXPECT_FALSE (arg.smoother.isRamping());
}

TEST (Arg, MappingsRoundTrip)
{
    struct Case { const char* what; std::unique_ptr<Arg<float>> arg; float x; float plain; };
    std::vector<Case> cases;
    // A plain arg maps linearly: 5 + 0.5 × 95 = 52.5.
    cases.push_back ({ "plain", std::make_unique<Arg<float>> ("a", "", 5.0f, 100.0f, 5.0f), 0.5f, 52.5f });
    cases.push_back ({ "percent", std::make_unique<PercentArg<float>> ("p", 0.0f), 0.25f, 25.0f });
    // Over 1 to 24, the position 0.5 maps to the whole number 12.
    cases.push_back ({ "int", std::make_unique<IntArg<float>> ("Stages", 1.0f, 24.0f, 10.0f), 0.5f, 12.0f });
    // A frequency maps geometrically: 20 × 1000^0.5 is the geometric midpoint of 20 Hz to 20 kHz,
    // about 632 Hz.
    cases.push_back ({ "freq", std::make_unique<FreqArg<float>> (20.0f, 20000.0f, 200.0f, "Center Freq.", "Hz"), 0.5f,
                       20.0f * std::pow (2.0f, 0.5f * std::log2 (1000.0f)) });
    // With a first argument of 2, the position 0.5 maps to 0.1 + 499.9 × 0.25.
    cases.push_back ({ "exp", std::make_unique<ExpScalingArg<float>> (2.0f, 0.1f, 500.0f, 6.0f, "Delay", "ms"), 0.5f,
                       0.1f + 499.9f * 0.25f });
    cases.push_back ({ "period", std::make_unique<PeriodArg_s<float>> (0.01f, 4.0f, 0.25f, "Period"), 0.5f,
                       0.01f + 3.99f * std::pow (0.5f, 1.8f) });

    for (auto& c : cases)
    {
        // Each mapping must reach the expected plain value within a relative 1e-5 and map back to
        // x.
        EXPECT_NEAR (c.arg->_from_normalized (c.x), c.plain, c.plain * 1.0e-5f) << c.what;
        EXPECT_NEAR (c.arg->_to_normalized (c.arg->_from_normalized (c.x)), c.x, 1.0e-5f) << c.what;
    }

    // A FreqArg built from a single frequency is locked at that frequency.
    FreqArg<float> fixed (22.0f, "Freq", "Hz");
    EXPECT_TRUE (fixed.isLocked());
    EXPECT_EQ (fixed.getTargetValue(), 22.0f);
}

TEST (Arg, LabelTexts)
{
    // Static, so the pointer handed to ChoiceArg stays valid across every case.
    static const StringArray choices { "Const", "Sine" };

    struct Case { std::unique_ptr<Arg<float>> arg; float target; int decimals; const char* expected; };
    std::vector<Case> cases;
    auto add = [&cases] (Arg<float>* a, float t, int d, const char* e) { cases.push_back ({ std::unique_ptr<Arg<float>> (a), t, d, e }); };

    add (new Arg<float> ("Delay", "ms", 5.0f, 100.0f, 5.0f), 52.5f, 1, "Delay: 52.5ms");
    // The unit is appended as given, so a leading space in it shows in the text.
    add (new Arg<float> ("Range", " octs", 0.0f, 6.0f, 0.0f), 3.0f, 1, "Range: 3.0 octs");
    add (new PercentArg<float> ("Mix", 0.0f), 50.0f, 0, "Mix: 50%");
    add (new PercentArg<float> ("Feedback", 0.0f), 50.0f, 1, "Feedback: 50.0%");
    add (new GainArg_dB<float> ("Output Gain", "dB", -24.0f, 24.0f, 0.0f), -6.0f, 1, "Output Gain: -6.0dB");
    // 9.415 at two decimals shows as 9.41.
    add (new ExpScalingArg<float> (1.35f, 0.0f, 24.0f, 0.0f, "Mod Depth", "ms"), 9.415f, 2, "Mod Depth: 9.41ms");
    // 0.5 and 1 read On, while 0 and 0.2 read Off; with an empty name, only the state is shown.
    add (new BoolArg<float> (true, "Stereo"), 0.5f, 0, "Stereo: On");
    add (new BoolArg<float> (true, "Stereo"), 0.0f, 0, "Stereo: Off");
    add (new BoolArg<float> (true, ""), 1.0f, 0, "On");
    add (new BoolArg<float> (true, ""), 0.2f, 0, "Off");
    // The whole-number arg shows 13.9 as 13 and ignores the decimals.
    add (new IntArg<float> ("Stages", 1.0f, 24.0f, 1.0f), 13.9f, 1, "Stages: 13");
    add (new ChoiceArg<float> ("Osc Type", &choices, 0.0f, 5.0f, 0.0f), 1.0f, 0, "Osc Type: Sine");
    // An index past the last choice shows an empty choice text.
    add (new ChoiceArg<float> ("Osc Type", &choices, 0.0f, 5.0f, 0.0f), 4.0f, 0, "Osc Type: ");
    // Frequencies show decimals + 2 significant digits: 63.3, 440 and, at two decimals, 632.5;
    // from 2500 Hz up they switch to kHz, giving 2.50 and 12.5.
    add (new FreqArg<float> (20.0f, 20000.0f, 20.0f, "Center Freq.", "Hz"), 63.26f, 1, "Center Freq.: 63.3Hz");
    add (new FreqArg<float> (20.0f, 20000.0f, 20.0f, "Center Freq.", "Hz"), 440.0f, 1, "Center Freq.: 440Hz");
    add (new FreqArg<float> (20.0f, 20000.0f, 20.0f, "Center Freq.", "Hz"), 632.5f, 2, "Center Freq.: 632.5Hz");
    add (new FreqArg<float> (20.0f, 20000.0f, 20.0f, "Center Freq.", "Hz"), 2500.0f, 1, "Center Freq.: 2.50kHz");
    add (new FreqArg<float> (20.0f, 20000.0f, 20.0f, "Center Freq.", "Hz"), 12500.0f, 1, "Center Freq.: 12.5kHz");
    // Periods under a second show in ms and 2 s shows in s, with the same significant-digit rule:
    // 50.0, 500, 500.0 and 2.00.
    add (new PeriodArg_s<float> (0.01f, 4.0f, 0.01f, "Period"), 0.05f, 1, "Period: 50.0ms");
    add (new PeriodArg_s<float> (0.01f, 4.0f, 0.01f, "Period"), 0.5f, 1, "Period: 500ms");
    add (new PeriodArg_s<float> (0.01f, 4.0f, 0.01f, "Period"), 0.5f, 2, "Period: 500.0ms");
    add (new PeriodArg_s<float> (0.01f, 4.0f, 0.01f, "Period"), 2.0f, 1, "Period: 2.00s");

    for (auto& c : cases)
    {
        // The wide range keeps every target unclamped before its label is read.
        c.arg->setRange (-1000.0f, 100000.0f);
        c.arg->setValue (c.target, false, true);
        EXPECT_EQ (c.arg->getLabelText (c.decimals), String (c.expected)) << "target " << c.target;
    }
}
