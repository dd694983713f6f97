/*
 * Tests NonFinite::any and NonFinite::silence on short vectors, then the guard that processors
 * apply to their output. A small recirculating stage counts its resets and records whether its
 * lock was free in _afterReset; finite, non-finite and bypassed blocks are pushed through it. Each
 * stage of the chain is then given a burst of NaN or infinity between stretches of silence. Its
 * output must stay finite and later become exact zeros.
 */
#include "StageTestSupport.h"

#include <functional>
#include <limits>

// A stage whose output holds a NaN or an infinity is silenced for that block and reset, so that
// it never keeps such a value in its memory.
using namespace stagetest;

namespace
{
const float quietNaN = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

/** A one-pole recirculation, y = x + 0.5 y', that counts its resets: one non-finite input would
    stay in its state for ever. */
struct Recirculation : Processor<float>
{
    // One state value is shared by every channel and sample in order. An impulse gives 1, 0.5,
    // 0.25, 0.125, and once an infinity enters, every later output in the block stays non-finite.
    void _process (const InBlock& in, OutBlock& out) override
    {
        for (size_t c = 0; c < out.getNumChannels(); ++c)
            for (size_t i = 0; i < out.getNumSamples(); ++i)
                out.setSample ((int) c, (int) i, state = in.getSample ((int) c, (int) i) + 0.5f * state);
    }

    void _reset() override
    {
        state = 0.0f;
        ++resets;
    }

    void _afterReset() override
    {
        ++afterResets;
        // Records whether the lock could be taken at this moment, and releases it again if it was.
        lockFreeAfterReset = lock.tryEnter();

        if (lockFreeAfterReset)
            lock.exit();
    }

    float state = 0.0f;
    int resets = 0, afterResets = 0;
    bool lockFreeAfterReset = false;
};

bool allFinite (const AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        if (NonFinite::any (b.getReadPointer (c), (size_t) b.getNumSamples()))
            return false;

    return true;
}

bool allZero (const AudioBuffer<float>& b, int from)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = from; i < b.getNumSamples(); ++i)
            if (b.getSample (c, i) != 0.0f)
                return false;

    return true;
}
} // namespace

TEST (NonFiniteGuard, FindsEveryNaNAndInfinityAndNothingElse)
{
    const float denormal = std::numeric_limits<float>::denorm_min();
    const float largest = std::numeric_limits<float>::max();

    // The signalling NaN and the negated NaN must be caught as well as the quiet one.
    for (const float bad : { quietNaN, -quietNaN, infinity, -infinity, std::numeric_limits<float>::signaling_NaN() })
    {
        std::vector<float> samples (37, 0.25f);

        // Checks the first, a middle and the last position.
        for (const size_t at : { (size_t) 0, (size_t) 17, samples.size() - 1 })
        {
            auto copy = samples;
            copy[at] = bad;
            EXPECT_TRUE (NonFinite::any (copy.data(), copy.size())) << bad << " at " << at;
            EXPECT_TRUE (NonFinite::silence (copy.data(), copy.size()));
            EXPECT_EQ (copy[at], 0.0f);
            // 36 of the 37 samples must still be 0.25.
            EXPECT_EQ (std::count (copy.begin(), copy.end(), 0.25f), (long) samples.size() - 1) << "only the bad sample changes";
        }
    }

    // Signed zero, denormals and the largest floats all count as finite and must be left
    // bit-identical.
    std::vector<float> finite { 0.0f, -0.0f, denormal, -denormal, largest, -largest, 1.0f, -1.0e30f };
    const auto before = finite;
    EXPECT_FALSE (NonFinite::any (finite.data(), finite.size()));
    EXPECT_FALSE (NonFinite::silence (finite.data(), finite.size()));
    EXPECT_TRUE (std::memcmp (finite.data(), before.data(), sizeof (float) * finite.size()) == 0);
}

TEST (NonFiniteGuard, AStageWithNonFiniteOutputIsSilencedAndResetOutsideTheLock)
{
    Recirculation stage;
    stage.prepare (makeSpec (48000.0, 64, 1));
    // prepare may itself reset the stage, so later counts are taken relative to this one.
    const auto resetsAfterPrepare = stage.resets;

    AudioBuffer<float> buffer (1, 64);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    render (stage, buffer, { 64 });
    EXPECT_EQ (buffer.getSample (0, 3), 0.125f) << "finite output passes untouched";
    EXPECT_EQ (stage.resets, resetsAfterPrepare);

    buffer.clear();
    // An infinity at sample 10 makes the rest of the block non-finite.
    buffer.setSample (0, 10, infinity);
    render (stage, buffer, { 64 });
    EXPECT_TRUE (allZero (buffer, 0)) << "the block that went non-finite is silenced";
    EXPECT_EQ (stage.resets, resetsAfterPrepare + 1);
    EXPECT_EQ (stage.afterResets, resetsAfterPrepare + 1);
    EXPECT_TRUE (stage.lockFreeAfterReset) << "the part of a reset that takes other locks runs after the stage's own";

    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    render (stage, buffer, { 64 });
    // 0.5 at sample 1 shows the state restarted from zero.
    EXPECT_EQ (buffer.getSample (0, 1), 0.5f) << "the state holds nothing of the infinity";

    buffer.setSample (0, 5, quietNaN);
    dsp::AudioBlock<float> block (buffer);
    dsp::ProcessContextReplacing<float> bypassed (block);
    bypassed.isBypassed = true;
    // The guard is not applied here, so the NaN stays and no reset happens.
    stage.process (bypassed);
    EXPECT_TRUE (std::isnan (buffer.getSample (0, 5))) << "a bypassed context is passed through as it is";
    EXPECT_EQ (stage.resets, resetsAfterPrepare + 1);
}

// Each stage of the chain with its feedback high gets a NaN or infinity burst between stretches
// of silence: no output sample is non-finite, and a second later the output is exact silence,
// which it is only when nothing of the burst is left in the stage's memory (a delay line
// releases the burst only when its delay has passed, and is cleared then).
TEST (NonFiniteGuard, EveryStageForgetsABurstOfNonFiniteInput)
{
    struct Stage
    {
        const char* name;
        std::function<std::unique_ptr<Processor<float>>()> make;
    };

    const std::vector<Stage> stages = {
        { "driver delay", []
          {
              auto s = std::make_unique<StereoDelay<float>>();
              s->feedback.setValue (100.0f, false, false);
              return std::unique_ptr<Processor<float>> (std::move (s));
          } },
        { "phaser", []
          {
              auto s = std::make_unique<Phaser<float>>();
              s->feedback.setValue (100.0f, false, false);
              return std::unique_ptr<Processor<float>> (std::move (s));
          } },
        { "chorus", []
          {
              auto s = std::make_unique<ChorusStage<float>> (524.0f);
              s->feedback.setValue (100.0f, false, false);
              return std::unique_ptr<Processor<float>> (std::move (s));
          } },
        { "phaser and chorus lanes", [] { return std::unique_ptr<Processor<float>> (std::make_unique<Phlorus<float>>()); } },
        { "gain", [] { return std::unique_ptr<Processor<float>> (std::make_unique<Gain<float>>()); } },
    };

    const int rate = 48000;

    for (const auto& s : stages)
    {
        for (const float bad : { quietNaN, infinity, -infinity })
        {
            auto stage = s.make();
            stage->prepare (makeSpec (rate));

            // 1.5 s of buffer: noise for the first quarter second, silence after it, and a
            // three-sample burst on channel 0 from sample 12100.
            auto buffer = noise (2, rate / 2 + rate);
            buffer.clear (rate / 4, buffer.getNumSamples() - rate / 4);

            for (int i = 0; i < 3; ++i)
                buffer.setSample (0, rate / 4 + 100 + i, bad);

            // Blocks of 512 and 77 put block edges at many positions around the burst.
            render (*stage, buffer, { 512, 77 });

            EXPECT_TRUE (allFinite (buffer)) << s.name << ", " << bad;
            // Silence is checked from 1.25 s, one second after the burst.
            EXPECT_TRUE (allZero (buffer, rate + rate / 4)) << s.name << ", " << bad << ": a second after the burst";
        }
    }
}
