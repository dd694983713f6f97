#include "StageTestSupport.h"

using namespace stagetest;

namespace
{
using FrameworkLine = dsp::DelayLine<float, dsp::DelayLineInterpolationTypes::Linear>;
using Line = InterpolatingDelayLine<float>;

/** A delay anywhere in the line's range, often whole, sometimes at either end. */
float randomDelay (Random& random, int maximum)
{
    switch (random.nextInt (6))
    {
        case 0:  return 0.0f;
        case 1:  return (float) maximum;
        case 2:  return (float) random.nextInt (maximum + 1);
        default: return random.nextFloat() * (float) maximum;
    }
}
} // namespace

TEST (InterpolatingDelayLine, MatchesTheFrameworkLineOperationForOperation)
{
    // Random pushes, pops (with and without a new delay, with and without moving the read
    // position), delay changes, resets (swapping with a cleared spare or clearing in place), new
    // maximum delays and new channel counts, applied to both lines: every popped sample must have
    // the same bits.
    for (int seed = 1; seed <= 6; ++seed)
    {
        Random random (seed);
        FrameworkLine reference;
        Line line;

        auto maximum = 1 + random.nextInt (40);
        auto channels = 1 + random.nextInt (3);

        reference.setMaximumDelayInSamples (maximum);
        line.setMaximumDelayInSamples (maximum);
        maximum = reference.getMaximumDelayInSamples();
        reference.prepare (makeSpec (48000.0, 512, channels));
        line.prepare (makeSpec (48000.0, 512, channels));

        for (int step = 0; step < 40000; ++step)
        {
            const auto channel = random.nextInt (channels);
            const auto op = random.nextInt (100);

            if (op < 45)
            {
                const auto sample = random.nextFloat() * 2.0f - 1.0f;
                reference.pushSample (channel, sample);
                line.pushSample (channel, sample);
            }
            else if (op < 90)
            {
                const auto delay = random.nextInt (3) == 0 ? randomDelay (random, maximum) : -1.0f;
                const bool moveOn = random.nextInt (10) != 0;
                const auto expected = reference.popSample (channel, delay, moveOn);
                const auto actual = line.popSample (channel, delay, moveOn);
                ASSERT_EQ (std::memcmp (&expected, &actual, sizeof (float)), 0)
                    << "seed " << seed << ", step " << step << ": " << expected << " vs " << actual;
            }
            else if (op < 97)
            {
                const auto delay = randomDelay (random, maximum);
                reference.setDelay (delay);
                line.setDelay (delay);
            }
            else if (op < 98)
            {
                reference.reset();
                line.reset();

                // Owners clear the contents a reset swapped out once their lock is released; a
                // reset that comes before that clears in place.
                if (random.nextBool())
                    line.clearSpare();
            }
            else if (op < 99)
            {
                // A new room clears the line; a delay is set afresh, as every owner does.
                const auto newMaximum = random.nextInt (60);
                reference.setMaximumDelayInSamples (newMaximum);
                line.setMaximumDelayInSamples (newMaximum);
                maximum = reference.getMaximumDelayInSamples();
                const auto delay = randomDelay (random, maximum);
                reference.setDelay (delay);
                line.setDelay (delay);
            }
            else
            {
                channels = 1 + random.nextInt (3);
                reference.prepare (makeSpec (44100.0, 256, channels));
                line.prepare (makeSpec (44100.0, 256, channels));
            }

            ASSERT_EQ (line.getMaximumDelayInSamples(), reference.getMaximumDelayInSamples());
            ASSERT_EQ (line.getDelay(), reference.getDelay());
        }
    }
}

TEST (InterpolatingDelayLine, ChannelLoopsMoveThePositionsAsPushAndPopDo)
{
    Line viaCalls, viaLoop;

    for (auto* l : { &viaCalls, &viaLoop })
    {
        l->setMaximumDelayInSamples (37);
        l->prepare (makeSpec (48000.0, 512, 2));
        l->setDelay (12.25f);
    }

    const auto input = noise (2, 300);
    AudioBuffer<float> expected (2, 300), actual (2, 300);

    for (int c = 0; c < 2; ++c)
    {
        auto channel = viaLoop.channel (c);

        for (int i = 0; i < 300; ++i)
        {
            viaCalls.pushSample (c, input.getSample (c, i));
            expected.setSample (c, i, viaCalls.popSample (c));

            channel.push (input.getSample (c, i));
            actual.setSample (c, i, channel.pop (viaLoop.getSplitDelay()));
        }

        viaLoop.restore (c, channel);
    }

    EXPECT_TRUE (identical (expected, actual));

    // Both lines are at the same positions afterwards.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ (viaCalls.popSample (c, (float) (i % 38)), viaLoop.popSample (c, (float) (i % 38))) << c << ", " << i;
}

TEST (InterpolatingDelayLine, DelaysOutsideTheRoomAreClampedAndBadChannelsIgnored)
{
    Line line;
    line.setMaximumDelayInSamples (10);
    line.prepare (makeSpec (48000.0, 512, 1));

    struct Case
    {
        float requested, expected;
    };

    const Case cases[] = {
        { -3.0f, 0.0f }, { 4.5f, 4.5f }, { 10.0f, 10.0f }, { 25.0f, 10.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f }, { std::numeric_limits<float>::infinity(), 10.0f },
    };

    for (const auto& c : cases)
    {
        line.setDelay (c.requested);
        EXPECT_EQ (line.getDelay(), c.expected) << c.requested;
        EXPECT_EQ (line.getSplitDelay().whole, (int) c.expected) << c.requested;
    }

    // A smaller room clears the line and brings a longer delay inside it.
    line.setDelay (10.0f);
    line.setMaximumDelayInSamples (5);
    EXPECT_EQ (line.getDelay(), 5.0f);

    for (int i = 0; i < 20; ++i)
    {
        line.pushSample (0, 1.0f);
        EXPECT_EQ (line.popSample (0), i < 5 ? 0.0f : 1.0f) << i;
    }

    // Channels the line was not prepared for are left alone.
    line.pushSample (1, 5.0f);
    line.pushSample (-1, 5.0f);
    EXPECT_EQ (line.popSample (1), 0.0f);
    EXPECT_EQ (line.popSample (-1), 0.0f);

    Line unprepared;
    unprepared.pushSample (0, 1.0f);
    EXPECT_EQ (unprepared.popSample (0, 2.0f), 0.0f);
}
