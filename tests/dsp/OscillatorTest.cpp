/*
 * Tests the oscillator through a small fixture that prepares it once and reads both channels under
 * its spin lock. The tests check waveform values at chosen phases and the float phase accumulator
 * and its wrap. They also check the offset of the right channel, the list of shape arguments that
 * each type exposes, and how Const takes over the previous shape position. The last tests cover
 * value smoothing and whether switching types or rendering allocates anything after prepare.
 */
#include "StageTestSupport.h"

using namespace stagetest;

namespace
{
using Osc = Oscillator<float>;

// Each test builds its own Lfo, so the phase always starts at 0. Every call to next in this file
// asks for at most the 512 samples the buffers are sized to.
struct Lfo
{
    explicit Lfo (OscType type = Sine, double sampleRate = 44100.0, int blockSize = 512)
        : osc (type, "Osc Type")
    {
        osc.prepare (makeSpec (sampleRate, blockSize));
        // Two channel vectors are sized once here and refilled by each next call, so a reference
        // returned earlier shows the newest block.
        values.assign (2, std::vector<float> ((size_t) blockSize));
    }

    /** The next n samples of both channels. */
    const std::vector<std::vector<float>>& next (int n)
    {
        const SpinLock::ScopedLockType sl (osc.lock);
        osc._getStereoVector (values, n);
        return values;
    }

    Osc osc;
    std::vector<std::vector<float>> values;
};
} // namespace

TEST (Oscillator, SineStartsAtExactlyHalfAndRises)
{
    Lfo lfo;
    const auto& v = lfo.next (3);

    // After one sample _phase holds one increment, so sample 0 is read at phase 0, where the sine
    // sits exactly at its midpoint of 0.5.
    EXPECT_EQ (v[0][0], 0.5f);
    EXPECT_EQ (v[1][0], 0.5f);
    EXPECT_GT (v[0][1], v[0][0]);
    EXPECT_GT (v[0][2], v[0][1]);
}

TEST (Oscillator, RunningPhaseIsASinglePrecisionAccumulator)
{
    // Period 0.1 s at 44100 Hz: 1/4410 of a cycle per sample. The running phase is float: a double
    // accumulator drifts from it by a visible amount within a second, which the chorus turns into
    // a delay error of about a tenth of a sample.
    Lfo lfo;
    lfo.next (1);
    // Exact equality holds because the test evaluates the same float expression: 1 / 4410, about
    // 2.27e-4 of a cycle per sample.
    EXPECT_EQ (lfo.osc._phase, 1.0f / (0.1f * 44100.0f));

    float expected = 1.0f / (0.1f * 44100.0f);
    double inDouble = 1.0 / (0.1 * 44100.0);

    for (int block = 0; block < 86; ++block) // about one second
    {
        // One sample was already taken by next (1), so the first block is 511 samples and the
        // total is 86 × 512 = 44032 samples.
        const int n = block == 0 ? 511 : 512;
        lfo.next (n);

        for (int j = 0; j < n; ++j)
        {
            expected += 1.0f / (0.1f * 44100.0f);
            // The model wraps by subtracting 1 once the value reaches 1, so its float rounding can
            // match _phase bit for bit.
            expected = expected >= 1.0f ? expected - 1.0f : expected;
            inDouble += 1.0 / (0.1 * 44100.0);
            inDouble = inDouble >= 1.0 ? inDouble - 1.0 : inDouble;
        }
    }

    EXPECT_EQ (lfo.osc._phase, expected);
    // A gap above 1e-5 of a cycle shows that the product does not match the double model.
    EXPECT_GT (std::abs ((double) lfo.osc._phase - inDouble), 1.0e-5);
}

TEST (Oscillator, OnePeriodReturnsThePhaseToItsStart)
{
    Lfo lfo;

    // 9 × 490 = 4410 samples, one period at the default 0.1 s and 44100 Hz.
    for (int k = 0; k < 9; ++k)
        lfo.next (490); // 4410 samples: one period of 0.1 s

    // Rounding can leave the phase just above 0 or just below 1, so the distance to the nearest
    // whole cycle is taken from either side.
    const auto distanceToWholeCycle = std::min (lfo.osc._phase, 1.0f - lfo.osc._phase);
    EXPECT_LT (distanceToWholeCycle, 1.0e-3f);
}

TEST (Oscillator, RightPhaseHalfACycleOnMirrorsTheSine)
{
    Lfo lfo;
    lfo.osc._phaseRArg->setValue (0.5f, false, false);
    lfo.osc.prepare (makeSpec (44100.0)); // resets the phase and snaps the ramps

    const auto& v = lfo.next (512);

    // Half a cycle apart, a sine about 0.5 mirrors itself, so right = 1 - left. Every 17th sample
    // is checked.
    for (int j = 0; j < 512; j += 17)
        EXPECT_NEAR (v[1][(size_t) j], 1.0f - v[0][(size_t) j], 1.0e-6f) << "sample " << j;
}

TEST (Oscillator, WaveformValuesAtKnownPhases)
{
    // The type is an int so that the out-of-range value 7 can be listed next to the named types.
    struct Case
    {
        int type;
        float phase, shape;
        int channel;
        float expected;
    };

    // Worked case: for Epicycloid with shape 1, k = 2 and the divisor is 6. At phase 0.25, channel
    // 0 gives (2 cos(π/2) - cos π) / 6 + 0.5 = 2/3, and channel 1 gives (2 sin(π/2) - sin π) / 6 +
    // 0.5 = 5/6.
    const Case cases[] = {
        { Const, 0.3f, 0.25f, 0, 0.25f },
        { Sine, 0.25f, 0.0f, 0, 1.0f },
        { Sine, 0.75f, 0.0f, 1, 0.0f },
        { SineTri, 0.125f, 1.0f, 0, 0.75f },        // s = 1 is a triangle
        { SineTri, 0.25f, 0.3f, 0, 1.0f },
        { SineSqr, 0.25f, 2.0f, 0, 1.0f },
        { SineSqr, 0.75f, 0.5f, 0, 0.0f },
        { Teardrop, 0.5f, 0.2f, 0, 1.0f },          // s < 0.5: 1 - a, a = 0 mid-cycle
        { Teardrop, 0.5f, 0.7f, 0, 0.0f },
        { Teardrop, 0.0f, 0.2f, 0, 0.0f },
        { Epicycloid, 0.0f, 1.0f, 0, 2.0f / 3.0f }, // k = 2: (2 cos 0 - cos 0) / 6 + 0.5
        { Epicycloid, 0.0f, 1.0f, 1, 0.5f },        // sines on channel 1
        { Epicycloid, 0.25f, 1.0f, 0, 2.0f / 3.0f },
        { Epicycloid, 0.25f, 1.0f, 1, 5.0f / 6.0f },
        { 7, 0.4f, 0.0f, 0, 1.0f },                 // an unknown type holds at 1
    };

    // _oscValue is called statically with a phase and a one-element shape list, so no fixture or
    // lock is involved.
    for (const auto& c : cases)
        EXPECT_NEAR (Osc::_oscValue ((OscType) c.type, c.phase, { c.shape }, c.channel), c.expected, 2.0e-6f)
            << "type " << c.type << " phase " << c.phase << " shape " << c.shape << " channel " << c.channel;
}

TEST (Oscillator, ShapedWaveformsStayDefinedOverTheirWholeShapeRange)
{
    for (int type : { SineTri, SineSqr, Teardrop, Epicycloid })
    {
        Lfo lfo;
        lfo.osc.set_oscType ((OscType) type);
        // Every shaped type exposes exactly one shape argument. Sine has none, as a later test
        // checks.
        ASSERT_EQ (lfo.osc._fitArgs.size(), 1) << "type " << type;
        auto* shape = lfo.osc._fitArgs[0];

        for (float position : { 0.0f, 0.5f, 1.0f })
        {
            shape->setValue (position, true, false);

            for (int block = 0; block < 9; ++block) // one period
            {
                const auto& v = lfo.next (490);

                for (size_t ch = 0; ch < 2; ++ch)
                    for (int j = 0; j < 490; ++j)
                    {
                        const auto x = v[ch][(size_t) j];
                        // Each value must be finite and within 0-1, allowing 1e-6 for rounding.
                        // ASSERT stops at the first bad value instead of reporting thousands.
                        ASSERT_TRUE (std::isfinite (x) && x >= -1.0e-6f && x <= 1.0f + 1.0e-6f)
                            << "type " << type << " shape position " << position << " value " << x;
                    }
            }
        }
    }
}

TEST (Oscillator, EpicycloidTracesOneCurveWithCosinesLeftAndSinesRight)
{
    Lfo lfo (Epicycloid);
    lfo.osc._fitArgs[0]->setValue (2.0f, false, false); // k = 3
    const auto& v = lfo.next (441);

    for (int j = 0; j < 441; j += 20)
    {
        // Samples are 1/4410 of a cycle apart at the default period, so j = 440 covers about a
        // tenth of the curve.
        const auto phase = (float) j / 4410.0f;
        // Shape 2 gives k = 3 and a scale of 1 / (2s + 4) = 1/8 around 0.5, so subtracting 0.5 and
        // multiplying by 8 recovers the raw curve. 6.2831855f is 2π in float.
        const auto x = (v[0][(size_t) j] - 0.5f) * 8.0f; // (2s + 4) = 8
        const auto y = (v[1][(size_t) j] - 0.5f) * 8.0f;
        EXPECT_NEAR (x, 3.0f * std::cos (6.2831855f * phase) - std::cos (6.2831855f * 3.0f * phase), 1.0e-4f);
        EXPECT_NEAR (y, 3.0f * std::sin (6.2831855f * phase) - std::sin (6.2831855f * 3.0f * phase), 1.0e-4f);
    }
}

TEST (Oscillator, ConstFreezesAtThePreviousShapePosition)
{
    struct Case
    {
        const char* what;
        int previousType;
        float previousShape; // plain; below 0 leaves the previous shape at its start
        float expected;
    };

    // The frozen level is the previous shape's position within its range, times 0.999. For SineTri
    // at 0.3 of 0.01-1 that is 0.29 / 0.99 × 0.999 ≈ 0.2926. Const's own value carries over
    // unscaled, and a type with no shape gives 0.5.
    const Case cases[] = {
        { "after Sine, which has no shape", Sine, -1.0f, 0.5f },
        { "after Const at 0.8", Const, 0.8f, 0.8f },
        { "after SineTri at 0.3 of 0.01-1", SineTri, 0.3f, (0.3f - 0.01f) / 0.99f * 0.999f },
        { "after Epicycloid at 8, the top of its range", Epicycloid, 8.0f, 0.999f },
    };

    for (const auto& c : cases)
    {
        Lfo lfo ((OscType) c.previousType);

        if (c.previousShape >= 0.0f)
            lfo.osc._fitArgs[0]->setValue (c.previousShape, false, false);

        lfo.osc.set_oscType (Const);
        ASSERT_EQ (lfo.osc._fitArgs.size(), 1) << c.what;
        EXPECT_EQ (lfo.osc._fitArgs[0]->getName(), "Value");

        const auto& v = lfo.next (64);

        for (size_t ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR (v[ch][0], c.expected, 1.0e-6f) << c.what;
            // The first and last samples of the block are equal, so the level holds flat.
            EXPECT_EQ (v[ch][63], v[ch][0]) << c.what;
        }
    }
}

TEST (Oscillator, SwitchingTypesUpdatesTheShapeListAndTheDisplayedType)
{
    Lfo lfo;
    EXPECT_TRUE (lfo.osc._fitArgs.isEmpty());

    lfo.osc.set_oscType (Const);
    EXPECT_EQ (lfo.osc._fitArgs.size(), 1);
    EXPECT_EQ (lfo.osc._oscTypeArg.getLabelText (0), "Osc Type: Const");

    lfo.osc.set_oscType (Sine);
    EXPECT_TRUE (lfo.osc._fitArgs.isEmpty());
    // The type argument stores the type as a number, and Sine shows as 1.
    EXPECT_EQ (lfo.osc._oscTypeArg.getTargetValue(), 1.0f);
    EXPECT_EQ (lfo.next (2)[0][0], 0.5f); // the phase runs on; no shape is read

    // Type 9 displays as 5, while the waveform takes the unknown-type branch that yields 1, like
    // type 7 in the value table.
    lfo.osc.set_oscType ((OscType) 9); // shown clamped to the last type, produces 1
    EXPECT_EQ (lfo.osc._oscTypeArg.getTargetValue(), 5.0f);
    EXPECT_EQ (lfo.next (2)[0][1], 1.0f);
}

TEST (Oscillator, ConstLevelRampsWhenItsValueIsSmoothed)
{
    Lfo lfo (Const);
    // The ramp runs from Const's starting 0.5 to 0.9 in steps of 0.4 / 4410 ≈ 9.1e-5. After 512
    // samples it has only reached about 0.546.
    lfo.osc._fitArgs[0]->setValue (0.9f, false, true); // 4410 steps at 44100 Hz

    const auto& v = lfo.next (512);
    EXPECT_GT (v[0][0], 0.5f);
    EXPECT_LT (v[0][511], 0.9f);
    EXPECT_NEAR (v[0][511] - v[0][510], 0.4f / 4410.0f, 1.0e-6f);
}

TEST (Oscillator, SwitchingWaveformsAndRenderingAllocateNothingOncePrepared)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable in sanitizer builds";

    Lfo lfo;
    // The counter starts after the fixture has prepared its buffers, so only type switches and
    // renders are counted.
    AllocationCounter counter;

    for (int round = 0; round < 3; ++round)
        for (int type : { Const, Sine, SineTri, SineSqr, Teardrop, Epicycloid, Const, Sine })
        {
            lfo.osc.set_oscType ((OscType) type);
            lfo.next (512);
        }

    EXPECT_EQ (counter.allocations(), 0u);
}
