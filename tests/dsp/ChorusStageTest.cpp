/*
 * Checks a chorus stage against a plain per-sample reference built on the framework's delay line,
 * and then checks single behaviours one test at a time. The reference, PlainChorus, reads its
 * parameter values and LFO block by block from a twin stage that is configured like the stage
 * under test. Both are then driven with the same noise, block sizes and automation and must give
 * identical buffers. The other tests use impulses, noise or ramps at 48 kHz, where 1 ms is 48
 * samples, to pin down predelay, feedback echoes, depth limiting, dry scaling, the stereo LFO
 * offset, reset, block-split independence and allocation-free processing.
 */
#include "StageTestSupport.h"

#include <functional>

using namespace stagetest;

namespace
{
/** A chorus lane set up as the combined stage's owner sets it up: 524 ms of room, fully wet,
    predelay 0.1-500 ms, depth 0-24 ms. */
std::unique_ptr<ChorusStage<float>> makeChorus (float predelayMs, float depthMs, float feedbackPercent)
{
    // 524 ms is the room; at 48 kHz it is 25152 samples.
    auto chorus = std::make_unique<ChorusStage<float>> (524.0f);
    chorus->mix.lockAt (100.0f);
    chorus->predelay.setRange (0.1f, 500.0f);
    chorus->depth.setRange (0.0f, 24.0f);
    chorus->predelay.setValue (predelayMs, false, false);
    chorus->depth.setValue (depthMs, false, false);
    chorus->feedback.setValue (feedbackPercent, false, false);
    return chorus;
}

/** Holds the LFO at its top (1) on both channels. */
void holdLfoAtTop (ChorusStage<float>& chorus)
{
    // A constant LFO whose only argument is locked at 1 makes every delay exactly predelay plus
    // the limited depth.
    chorus._oscillator.set_oscType (Const);
    chorus._oscillator._fitArgs[0]->lockAt (1.0f);
}

/** The chorus written out plainly with the framework's delay line, one channel after the other
    and one sample at a time: push, set the delay unless it is negative, pop. Its values and LFO
    come block by block from a twin stage set up like the one under test. */
struct PlainChorus
{
    // Used only as a source of parameter values, LFO samples and _samplesPerMs; its own audio path
    // never runs.
    ChorusStage<float> twin { 524.0f };
    dsp::DelayLine<float, dsp::DelayLineInterpolationTypes::Linear> line;
    // Feedback sample g for each channel, carried from the end of one block to the start of the
    // next.
    std::vector<float> feedbackState;

    void prepare (const dsp::ProcessSpec& spec)
    {
        twin.prepare (spec);
        // Same 524 ms room as the stage, plus 4 samples of slack.
        line.setMaximumDelayInSamples ((int) (spec.sampleRate * (524.0 / 1000.0)) + 4);
        line.prepare (spec);
        feedbackState.assign (spec.numChannels, 0.0f);
    }

    void process (AudioBuffer<float>& buffer, int start, int n)
    {
        // The twin's own scratch arrays receive n values of each parameter and both LFO lanes for
        // this block.
        twin.mix.readTrackingValues (twin._mixValues, n, true);
        twin.feedback.readTrackingValues (twin._feedbackValues, n, true);
        twin.depth.readValues (twin._depthValues, n, false, true);
        twin.predelay.readValues (twin._predelayValues, n, false, true);
        {
            // The LFO vector is read under the oscillator's lock.
            const SpinLock::ScopedLockType sl (twin._oscillator.lock);
            twin._oscillator._getStereoVector (twin._lfoValues, n);
        }

        // The delay in samples is clamped to this.
        const auto room = (float) line.getMaximumDelayInSamples();
        const auto samplesPerMs = twin._samplesPerMs;

        // Each channel runs the whole block before the next one starts. The framework line holds
        // one delay for all channels, so a negative d leaves in place the delay set last, which
        // can come from the previous channel's final sample. The stage has to follow the same
        // order to match bit for bit.
        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            auto g = feedbackState[(size_t) c];

            for (int j = 0; j < n; ++j)
            {
                const auto x = buffer.getSample (c, start + j);
                // Feedback is subtracted, so each echo flips sign.
                line.pushSample (c, x - g);

                const auto p = twin._predelayValues[(size_t) j];
                // Channel 0 takes LFO lane 0, and every other channel, including a third one,
                // takes lane 1.
                const auto lfo = twin._lfoValues[c == 0 ? 0 : 1][(size_t) j];
                // The depth is capped so that predelay plus depth stays within 524 ms. For
                // example, p = 510 and depth 24 give min(14, 24) = 14, so at an LFO of 1 the delay
                // is 524 ms.
                const auto d = (std::min (524.0f - p, twin._depthValues[(size_t) j]) * lfo + p) * samplesPerMs;

                if (d >= 0)
                    line.setDelay (std::min (d, room));

                const auto y = line.popSample (c);
                const auto m = twin._mixValues[(size_t) j];
                const auto f = twin._feedbackValues[(size_t) j];
                // A dry/wet blend scaled by 1 / (|f| + 1). At mix 0 with f = 0.6 the output is x /
                // 1.6, and fully wet with f = 1 an echo of 1 comes out as 0.5.
                buffer.setSample (c, start + j, (m * y + x * (1.0f - m)) / (std::abs (f) + 1.0f));
                g = y * f;
            }

            // g is saved so the next block starts with it.
            feedbackState[(size_t) c] = g;
        }
    }
};

// Returns -1 when the channel is all zero.
int firstNonZero (const AudioBuffer<float>& b, int channel)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
        if (b.getSample (channel, i) != 0.0f)
            return i;

    return -1;
}
} // namespace

TEST (ChorusStage, MatchesThePlainAlgorithmSampleForSample)
{
    struct Case
    {
        const char* what;
        int channels;
        std::vector<int> blockSizes;
        std::function<void (ChorusStage<float>&)> configure;
        // Called with the block index before each block, on both the stage and the twin, so that
        // changes land at the same sample.
        std::function<void (ChorusStage<float>&, int block)> automate;
    };

    const auto sweep = [] (ChorusStage<float>& c) {
        c.mix.lockAt (100.0f);
        c.predelay.setRange (0.1f, 500.0f);
        c.depth.setRange (0.0f, 24.0f);
        c.predelay.setValue (6.0f, false, false);
        c.depth.setValue (12.0f, false, false);
        c.feedback.setValue (70.0f, false, false);
        c._oscillator._periodArg->setValue (0.05f, false, false);
    };

    const auto noAutomation = [] (ChorusStage<float>&, int) {};

    // Block sizes cycle, so odd lengths such as 1 and 37 put block edges in many places.
    const Case cases[] = {
        { "swept, fully wet", 2, { 512 }, sweep, noAutomation },
        { "partial mix, three channels, odd blocks", 3, { 1, 37, 512, 129 },
          [&] (ChorusStage<float>& c) { sweep (c); c.mix.setValue (40.0f, false, false); }, noAutomation },
        { "mono", 1, { 512 }, sweep, noAutomation },
        { "ramps while running", 2, { 300, 512 }, sweep,
          [] (ChorusStage<float>& c, int block) {
              // The changes come at blocks 3, 9 and 14, while earlier ramps may still be running.
              if (block == 3)
                  c.predelay.setValue (400.0f, false, true);
              if (block == 9)
                  c.depth.setValue (24.0f, false, true);
              if (block == 14)
                  c.feedback.setValue (0.0f, false, true);
          } },
        { "negative delays keep the previous delay", 2, { 200, 512, 77 },
          [&] (ChorusStage<float>& c) {
              // An LFO held below its range: the delay is negative while the predelay is short.
              sweep (c);
              // With the LFO at -0.5, predelay 1 and depth 12, d = 12 × -0.5 + 1 = -5 ms, which is
              // negative.
              c._oscillator.set_oscType (Const);
              c._oscillator._fitArgs[0]->lockAt (-0.5f);
              c.predelay.setValue (1.0f, false, false);
          },
          [] (ChorusStage<float>& c, int block) {
              if (block == 2)
                  c.predelay.setValue (12.0f, false, true); // crosses 6 ms, where the delay turns positive
              // Back to 2 ms gives -4 ms, so the delay goes negative again.
              if (block == 20)
                  c.predelay.setValue (2.0f, false, true);
          } },
    };

    for (const auto& c : cases)
    {
        ChorusStage<float> stage (524.0f);
        PlainChorus reference;
        c.configure (stage);
        c.configure (reference.twin);
        stage.prepare (makeSpec (48000.0, 512, c.channels));
        reference.prepare (makeSpec (48000.0, 512, c.channels));

        // Half a second of noise.
        const auto input = noise (c.channels, 24000);
        auto actual = input, expected = input;
        dsp::AudioBlock<float> whole (actual);

        for (int start = 0, k = 0; start < input.getNumSamples(); ++k)
        {
            c.automate (stage, k);
            c.automate (reference.twin, k);

            // The last block is cut short at the end of the input.
            const auto n = std::min (c.blockSizes[(size_t) k % c.blockSizes.size()], input.getNumSamples() - start);
            auto block = whole.getSubBlock ((size_t) start, (size_t) n);
            stage.process (dsp::ProcessContextReplacing<float> (block));
            // The reference works in place on expected, at the same offset.
            reference.process (expected, start, n);
            start += n;
        }

        EXPECT_TRUE (identical (actual, expected)) << c.what;
    }
}

TEST (ChorusStage, DepthZeroGivesTheFixedPredelay)
{
    auto chorus = makeChorus (2.0f, 0.0f, 0.0f);
    chorus->prepare (makeSpec (48000.0));

    auto buffer = impulse (2, 400);
    render (*chorus, buffer);

    for (int ch = 0; ch < 2; ++ch)
    {
        // 2 ms × 48 = sample 96.
        EXPECT_EQ (firstNonZero (buffer, ch), 96);
        EXPECT_EQ (buffer.getSample (ch, 96), 1.0f);
        // Covers samples 97 to 399, everything after the single tap.
        EXPECT_EQ (buffer.getMagnitude (ch, 97, 303), 0.0f);
    }
}

TEST (ChorusStage, FeedbackEchoesAlternateInSign)
{
    // The feedback taken at one sample enters with the next input: the loop is D + 1 long.
    auto chorus = makeChorus (2.0f, 0.0f, 100.0f);
    chorus->prepare (makeSpec (48000.0));

    auto buffer = impulse (2, 400);
    render (*chorus, buffer);

    for (int ch = 0; ch < 2; ++ch)
    {
        // f = 1 halves the output, so the first tap at 96 is 0.5. The -1 fed back enters with
        // input sample 97 and comes out at 97 + 96 = 193.
        EXPECT_EQ (buffer.getSample (ch, 96), 0.5f);
        EXPECT_EQ (buffer.getSample (ch, 2 * 96 + 1), -0.5f);
        EXPECT_EQ (buffer.getSample (ch, 3 * 96 + 2), 0.5f);
        EXPECT_EQ (buffer.getSample (ch, 4 * 96 + 3), -0.5f);

        float elsewhere = 0.0f;
        for (int i = 0; i < 400; ++i)
            if (i != 96 && i != 193 && i != 290 && i != 387)
                elsewhere += std::abs (buffer.getSample (ch, i));
        // The absolute values at every index other than the four echoes must add up to zero.
        EXPECT_EQ (elsewhere, 0.0f);
    }
}

TEST (ChorusStage, DepthIsLimitedSoTheSweepStaysInsideTheRoom)
{
    struct Case
    {
        float predelayMs, depthMs, expectedMs;
    };

    const Case cases[] = {
        { 400.0f, 24.0f, 424.0f },
        { 500.0f, 24.0f, 524.0f },
        { 510.0f, 24.0f, 524.0f }, // only 14 ms of depth fit
    };

    for (const auto& c : cases)
    {
        auto chorus = makeChorus (c.predelayMs, c.depthMs, 0.0f);
        // The range is widened so that a predelay of 510 ms can be set; it is set again after the
        // widening.
        chorus->predelay.setRange (0.1f, 600.0f);
        chorus->predelay.setValue (c.predelayMs, false, false);
        holdLfoAtTop (*chorus);
        chorus->prepare (makeSpec (48000.0));

        // 26000 samples is enough room for the farthest tap, 524 × 48 = 25152.
        auto buffer = impulse (2, 26000);
        render (*chorus, buffer);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (firstNonZero (buffer, ch), (int) (c.expectedMs * 48.0f)) << "predelay " << c.predelayMs;
    }
}

TEST (ChorusStage, MixZeroOutputsTheInputDividedByOnePlusFeedback)
{
    for (float feedbackPercent : { 0.0f, 60.0f, 100.0f })
    {
        ChorusStage<float> chorus (524.0f);
        // The mix is set to 0 rather than locked; feedback is given as a percentage and scales as
        // a fraction.
        chorus.mix.setValue (0.0f, false, false);
        chorus.feedback.setValue (feedbackPercent, false, false);
        chorus.prepare (makeSpec (48000.0));

        auto input = noise (2, 1500);
        auto buffer = input;
        render (chorus, buffer);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 1500; i += 13)
                ASSERT_FLOAT_EQ (buffer.getSample (ch, i), input.getSample (ch, i) / (1.0f + feedbackPercent / 100.0f))
                    << "feedback " << feedbackPercent << " sample " << i;
    }
}

TEST (ChorusStage, LeftAndRightSweepHalfACycleApart)
{
    // With the LFOs half a cycle apart the two delays mirror each other around predelay + depth/2,
    // so on a ramp input (output = i + 1 - delay) their sum stays constant while each one moves.
    auto chorus = makeChorus (10.0f, 20.0f, 0.0f);
    // Sets the LFO period argument so that the delays move during the test.
    chorus->_oscillator._periodArg->setValue (0.05f, false, false);
    chorus->prepare (makeSpec (48000.0));

    auto signal = ramp (2, 4800);
    render (*chorus, signal);

    const auto delaySum = [&] (int i) { return 2.0f * (float) (i + 1) - signal.getSample (0, i) - signal.getSample (1, i); };
    // (2 × 10 + 20) ms × 48 = 1920 samples. Each pair of delays mirrors around 20 ms.
    const auto expectedSum = (2.0f * 10.0f + 20.0f) * 48.0f;

    float leftLowest = 1.0e9f, leftHighest = 0.0f;

    // Only the second half of the buffer is checked.
    for (int i = 2400; i < 4800; i += 11)
    {
        ASSERT_NEAR (delaySum (i), expectedSum, 0.05f) << "sample " << i;
        const auto left = (float) (i + 1) - signal.getSample (0, i);
        leftLowest = std::min (leftLowest, left);
        leftHighest = std::max (leftHighest, left);
    }

    // The left delay must reach both ends of its sweep, 10 ms = 480 and 30 ms = 1440 samples.
    EXPECT_NEAR (leftLowest, 10.0f * 48.0f, 1.0f);
    EXPECT_NEAR (leftHighest, 30.0f * 48.0f, 1.0f);
}

TEST (ChorusStage, ResetClearsTheDelayLineAndFeedback)
{
    auto chorus = makeChorus (2.0f, 0.0f, 90.0f);
    chorus->prepare (makeSpec (48000.0));

    auto buffer = impulse (2, 150);
    render (*chorus, buffer);
    // Without the reset, the echo due at sample 193 would show up at sample 43 of the silent
    // block, because 150 samples had passed.
    chorus->reset();

    AudioBuffer<float> silence (2, 1000);
    silence.clear();
    render (*chorus, silence);
    EXPECT_EQ (silence.getMagnitude (0, 1000), 0.0f);
}

TEST (ChorusStage, AnyBlockSplitGivesTheSameOutput)
{
    expectSameOutputForAnyBlockSplit ([] { return makeChorus (6.0f, 12.0f, 40.0f); },
                                      [] (ChorusStage<float>& chorus) {
                                          // A change to depth and to the LFO period, applied by
                                          // the split helper.
                                          chorus.depth.setValue (3.0f, false, true);
                                          chorus._oscillator._periodArg->setValue (0.02f, false, true);
                                      });
}

TEST (ChorusStage, ProcessingAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable in sanitizer builds";

    // A long predelay and the 96 kHz rate, with a ramp down to 5 ms queued before counting, so the
    // processing being counted crosses a large delay change.
    auto chorus = makeChorus (300.0f, 24.0f, 70.0f);
    chorus->prepare (makeSpec (96000.0));
    chorus->predelay.setValue (5.0f, false, true);
    EXPECT_EQ (allocationsWhileProcessing (*chorus), 0u);
}
