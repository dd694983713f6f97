/*
 * Tests a stereo delay stage by rendering impulses, ramps and noise through the shared helpers. It
 * checks arrival time and fractional interpolation, echoes that alternate in sign under feedback,
 * and a delay ramp that moves every sample. It also checks that a line sized at prepare takes
 * sweeps without allocating or being cleared, that the line grows past that size, that stereo pans
 * the echoes, that mono passes through, that block splits don't matter and that processing doesn't
 * allocate. Most cases build the stage through makeDriver; a later setValue with true as its last
 * argument is what the tests treat as a ramp.
 */
#include "StageTestSupport.h"

using namespace stagetest;

namespace
{
/** A driver stage set up as the processor sets it up: fully wet, "Delay" 5-100 ms, a line with
    room for 4414 samples before it is prepared. */
std::unique_ptr<StereoDelay<float>> makeDriver (double sampleRate, float delayMs, float feedbackPercent, bool stereo = false)
{
    auto driver = std::make_unique<StereoDelay<float>>();
    driver->_mixer.mix.lockAt (100.0f);
    driver->delay.setRange (5.0f, 100.0f);
    // The room test below asks for at least 0.1 × rate + 4 samples once the line is prepared, and
    // 4414 is that bound at 44100 Hz. At 48 or 96 kHz, prepare must therefore leave the line
    // larger than this.
    driver->_delayLine.setMaximumDelayInSamples (4414);
    driver->delay.setValue (delayMs, false, false);
    driver->feedback.setValue (feedbackPercent, false, false);
    driver->stereo.setValue (stereo ? 1.0f : 0.0f, false, false);
    driver->prepare (makeSpec (sampleRate));
    return driver;
}

/** Sum of |x| over a channel, leaving out the listed samples. */
float energyElsewhere (const AudioBuffer<float>& b, int channel, std::initializer_list<int> except)
{
    // The tests compare this sum with exactly 0, so any stray nonzero sample, however small, fails
    // them.
    float sum = 0.0f;

    for (int i = 0; i < b.getNumSamples(); ++i)
        if (std::find (except.begin(), except.end(), i) == except.end())
            sum += std::abs (b.getSample (channel, i));

    return sum;
}
} // namespace

TEST (StereoDelay, ImpulseArrivesAfterTheDelayInSamples)
{
    struct Case
    {
        double sampleRate;
        float delayMs;
        int at;
        float first, second; // at and at + 1
    };

    // A fractional delay interpolates linearly between the two neighbouring samples.
    const auto fraction = (float) (10.01f / 1000.0 * 44100.0) - 441.0f;

    // Feedback is 0, so the delayed impulse is the only output. 10 ms at 48 kHz is 480 samples and
    // 100 ms at 96 kHz is 9600. 10.01 ms at 44100 Hz is 441.441 samples, so fraction is about
    // 0.441 and the impulse splits into about 0.559 at 441 and 0.441 at 442.
    const Case cases[] = {
        { 48000.0, 10.0f, 480, 1.0f, 0.0f },
        { 44100.0, 10.0f, 441, 1.0f, 0.0f },
        { 96000.0, 100.0f, 9600, 1.0f, 0.0f },
        { 44100.0, 10.01f, 441, 1.0f - fraction, fraction },
    };

    for (const auto& c : cases)
    {
        auto driver = makeDriver (c.sampleRate, c.delayMs, 0.0f);
        // The 600 samples after the echo give energyElsewhere room to catch a misplaced or
        // repeated echo.
        auto buffer = impulse (2, c.at + 600);
        render (*driver, buffer);

        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR (buffer.getSample (ch, c.at), c.first, 1.0e-6f) << c.sampleRate << " Hz, " << c.delayMs << " ms";
            EXPECT_NEAR (buffer.getSample (ch, c.at + 1), c.second, 1.0e-6f) << c.sampleRate << " Hz, " << c.delayMs << " ms";
            EXPECT_EQ (energyElsewhere (buffer, ch, { c.at, c.at + 1 }), 0.0f);
        }
    }
}

TEST (StereoDelay, FeedbackEchoesAreSubtracted)
{
    // 50 % feedback at 10 ms gives an echo every 480 samples, each the previous one times -0.5: 1
    // at 480, -0.5 at 960, 0.25 at 1440. The 1600-sample buffer ends before the fourth echo at
    // 1920.
    auto driver = makeDriver (48000.0, 10.0f, 50.0f);
    auto buffer = impulse (2, 1600);
    render (*driver, buffer);

    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_FLOAT_EQ (buffer.getSample (ch, 480), 1.0f);
        EXPECT_FLOAT_EQ (buffer.getSample (ch, 960), -0.5f);
        EXPECT_FLOAT_EQ (buffer.getSample (ch, 1440), 0.25f);
        EXPECT_EQ (energyElsewhere (buffer, ch, { 480, 960, 1440 }), 0.0f);
    }
}

TEST (StereoDelay, DelayChangeRampsSampleBySample)
{
    // On a ramp input 1, 2, 3, ... the output at sample i is i + 1 - d(i), d the delay in samples.
    auto driver = makeDriver (48000.0, 100.0f, 0.0f);
    auto signal = ramp (2, 6000 + 6000);
    dsp::AudioBlock<float> whole (signal);

    // 6000 samples outlast the 100 ms delay (4800 samples), so by sample 6000 the output reads the
    // ramp delayed by the full 4800.
    auto settle = whole.getSubBlock (0, 6000);
    driver->process (dsp::ProcessContextReplacing<float> (settle));

    driver->delay.setValue (50.0f, false, true); // 100 ms -> 50 ms over 4800 samples

    // The 500-sample blocks put several block starts inside the 4800-sample ramp. A ramp that
    // restarted at a block start would break the steady step checked below.
    for (size_t start = 6000; start < 12000; start += 500)
    {
        auto block = whole.getSubBlock (start, 500);
        driver->process (dsp::ProcessContextReplacing<float> (block));
    }

    auto delayAt = [&] (int i) { return (float) (i + 1) - signal.getSample (0, i); };

    // The delay falls by 2400 samples over 4800 samples, 0.5 per sample. That gives 4799.5 after
    // the first step, 4800 - 0.5 × 2400 = 3600 at 6000 + 2399, and 2400 from 6000 + 4799 on.
    EXPECT_NEAR (delayAt (6000), 4799.5f, 0.02f);
    EXPECT_NEAR (delayAt (6000 + 2399), 3600.0f, 0.5f); // the ramp accumulates in single precision
    EXPECT_NEAR (delayAt (6000 + 4799), 2400.0f, 0.02f);
    EXPECT_NEAR (delayAt (11999), 2400.0f, 0.02f);

    // Every seventh step must be -0.5; ASSERT stops at the first sample that is not.
    for (int i = 6001; i < 6000 + 4800; i += 7)
        ASSERT_NEAR (delayAt (i) - delayAt (i - 1), -0.5f, 0.02f) << "sample " << i;

    // Stereo is off, so halfway through the ramp both channels carry the same value.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (signal.getSample (ch, 9000), signal.getSample (0, 9000));
}

TEST (StereoDelay, PreparedRoomHoldsTheLongestDelaySoSweepsNeverClearTheEchoes)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable in sanitizer builds";

    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        // A 5 ms delay with 90 % feedback keeps echoes ringing through the whole one-second
        // buffer.
        auto driver = makeDriver (sampleRate, 5.0f, 90.0f);
        const auto room = driver->_delayLine.getMaximumDelayInSamples();
        // At 44100 Hz this asks for 4414 samples and at 96000 Hz for 9604, enough for the 100 ms
        // top of the range plus 4.
        EXPECT_GE (room, (int) (0.1 * sampleRate) + 4) << sampleRate;

        auto buffer = impulse (2, (int) sampleRate); // one second: an echo rings throughout
        dsp::AudioBlock<float> whole (buffer);

        AllocationCounter counter;

        for (size_t start = 0; start < whole.getNumSamples(); start += 512)
        {
            // Sweep 5 -> 100 ms, back to 5 and up again, while the echo rings.
            if (start == 512 * 4)
                driver->delay.setValue (100.0f, false, true);
            else if (start == 512 * 40)
                driver->delay.setValue (5.0f, false, true);
            else if (start == 512 * 60)
                driver->delay.setValue (100.0f, false, false);

            auto block = whole.getSubBlock (start, std::min ((size_t) 512, whole.getNumSamples() - start));
            driver->process (dsp::ProcessContextReplacing<float> (block));
        }

        // Zero allocations and an unchanged room show that each sweep to 100 ms fit inside the
        // line prepared for it.
        EXPECT_EQ (counter.allocations(), 0u) << sampleRate;
        EXPECT_EQ (driver->_delayLine.getMaximumDelayInSamples(), room) << sampleRate;

        // A cleared line would leave silence from then on: the input was a single impulse.
        const auto lastTenth = (int) (sampleRate * 0.9);
        const auto tail = buffer.getMagnitude (0, lastTenth, buffer.getNumSamples() - lastTenth);
        EXPECT_GT (tail, 1.0e-3f) << sampleRate;
    }
}

TEST (StereoDelay, DelayBeyondTheRoomStillEnlargesTheLine)
{
    auto driver = makeDriver (48000.0, 100.0f, 0.0f);
    // The range is widened past the 100 ms the driver was built for. 300 ms at 48 kHz is 14400
    // samples; the line must reach that, and the impulse must arrive there at full level. This
    // render is not counted for allocations.
    driver->delay.setRange (5.0f, 500.0f);
    driver->delay.setValue (300.0f, false, false);

    auto buffer = impulse (2, 15000);
    render (*driver, buffer);

    EXPECT_GE (driver->_delayLine.getMaximumDelayInSamples(), 14400);
    EXPECT_EQ (buffer.getSample (0, 14400), 1.0f);
    EXPECT_EQ (buffer.getSample (1, 14400), 1.0f);
}

TEST (StereoDelay, StereoSwitchPansTheEchoesOnlyWhenOn)
{
    for (bool stereo : { false, true })
    {
        // Without feedback, the one echo at sample 480 is all that is checked.
        auto driver = makeDriver (48000.0, 10.0f, 0.0f, stereo);
        auto buffer = impulse (2, 1000);
        render (*driver, buffer);

        const auto left = buffer.getSample (0, 480), right = buffer.getSample (1, 480);

        if (stereo)
        {
            // The panner's LFO is a tenth of a cycle in: the echo leans right, at equal power.
            EXPECT_LT (left, 0.9f);
            EXPECT_GT (right, 1.1f);
            // L² + R² = 2 matches two unity echoes: panning moves level from one side to the other
            // without changing the total power.
            EXPECT_NEAR (left * left + right * right, 2.0f, 1.0e-5f);
        }
        else
        {
            EXPECT_EQ (left, 1.0f);
            EXPECT_EQ (right, 1.0f);
        }
    }
}

TEST (StereoDelay, MonoBlocksPassThroughUntouched)
{
    auto driver = std::make_unique<StereoDelay<float>>();
    // The mix is locked fully wet, yet a single-channel block must still come out bit for bit as
    // it went in.
    driver->_mixer.mix.lockAt (100.0f);
    driver->prepare (makeSpec (48000.0, 512, 1));

    auto input = noise (1, 700);
    auto buffer = input;
    render (*driver, buffer);
    EXPECT_TRUE (identical (buffer, input));
}

TEST (StereoDelay, AnyBlockSplitGivesTheSameOutput)
{
    // This stage is built without makeDriver, so the mix keeps its starting value. Delay and
    // feedback both ramp from afterPrepare, across the uneven block splits.
    expectSameOutputForAnyBlockSplit ([] {
        auto driver = std::make_unique<StereoDelay<float>>();
        driver->delay.setRange (5.0f, 100.0f);
        driver->delay.setValue (20.0f, false, false);
        return driver;
    },
                                      [] (StereoDelay<float>& driver) {
                                          driver.delay.setValue (60.0f, false, true);
                                          driver.feedback.setValue (80.0f, false, true);
                                      });
}

TEST (StereoDelay, ProcessingAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable in sanitizer builds";

    // 96 kHz with a 5 -> 100 ms ramp running asks for the largest delay in samples among these
    // tests, with stereo panning on as well.
    auto driver = makeDriver (96000.0, 5.0f, 50.0f, true);
    driver->delay.setValue (100.0f, false, true);
    EXPECT_EQ (allocationsWhileProcessing (*driver), 0u);
}
