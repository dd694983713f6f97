/*
 * Tests a stereo LFO panner by holding its oscillator at fixed levels with the "Const" type and
 * checking the gain on each side. It then checks that a running sweep keeps the summed power of
 * both sides constant, that mono blocks pass through unpanned, that block splits leave the output
 * unchanged and that processing doesn't allocate.
 */
#include "StageTestSupport.h"

using namespace stagetest;

namespace
{
/** A prepared panner whose LFO is held at a fixed level: "Const" at value v gives the bipolar
    LFO 2v - 1. */
std::unique_ptr<StereoOscPanner<float>> heldPanner (float constValue, float depthPercent)
{
    auto panner = std::make_unique<StereoOscPanner<float>>();
    panner->_oscillator.set_oscType (Const);
    // Locking the first fit argument pins the held level, so the gains can be checked anywhere in
    // the block.
    panner->_oscillator._fitArgs[0]->lockAt (constValue);
    panner->depth.setValue (depthPercent, false, false);
    panner->prepare (makeSpec (48000.0));
    return panner;
}
} // namespace

TEST (StereoOscPanner, GainsAtHeldLfoLevels)
{
    struct Case
    {
        const char* what;
        float constValue, depth, leftGain, rightGain;
    };

    const auto root2 = std::sqrt (2.0f);
    // Every case fits left² = 1 − depth·LFO and right² = 1 + depth·LFO, with LFO = 2v − 1. At half
    // depth and LFO 1, left² = 0.5 and right² = 1.5, and the two sum to 2 in each case.
    const Case cases[] = {
        { "depth 0 is unity on both sides", 1.0f, 0.0f, 1.0f, 1.0f },
        { "LFO centre is unity on both sides", 0.5f, 100.0f, 1.0f, 1.0f },
        { "LFO at its maximum: silent left, root 2 right", 1.0f, 100.0f, 0.0f, root2 },
        { "LFO at its minimum: root 2 left, silent right", 0.0f, 100.0f, root2, 0.0f },
        { "half depth at the maximum", 1.0f, 50.0f, std::sqrt (0.25f) * root2, std::sqrt (0.75f) * root2 },
    };

    for (const auto& c : cases)
    {
        auto panner = heldPanner (c.constValue, c.depth);
        auto input = noise (2, 512);
        auto buffer = input;
        render (*panner, buffer);

        // The check samples every 31st sample across the block.
        for (int j = 0; j < 512; j += 31)
        {
            EXPECT_NEAR (buffer.getSample (0, j), input.getSample (0, j) * c.leftGain, 2.0e-6f) << c.what;
            EXPECT_NEAR (buffer.getSample (1, j), input.getSample (1, j) * c.rightGain, 2.0e-6f) << c.what;
        }
    }
}

TEST (StereoOscPanner, SineSweepKeepsThePowerOfBothSidesConstant)
{
    StereoOscPanner<float> panner;
    // At 48 kHz the 4800 samples below are 0.1 s, two full sweeps at this period, which the
    // extremes checked at the end rely on.
    panner._oscillator._periodArg->setValue (0.05f, false, false);
    panner.prepare (makeSpec (48000.0));

    AudioBuffer<float> ones (2, 4800);
    for (int c = 0; c < 2; ++c)
        FloatVectorOperations::fill (ones.getWritePointer (c), 1.0f, 4800);

    // With unit input, each output sample is that side's gain itself, so L² + R² must stay 2 at
    // every sample.
    render (panner, ones);

    float lowestLeft = 2.0f, highestLeft = 0.0f;

    for (int j = 0; j < 4800; ++j)
    {
        const auto l = ones.getSample (0, j), r = ones.getSample (1, j);
        ASSERT_NEAR (l * l + r * r, 2.0f, 1.0e-5f) << "sample " << j;
        lowestLeft = std::min (lowestLeft, l);
        highestLeft = std::max (highestLeft, l);
    }

    EXPECT_LT (lowestLeft, 0.01f); // two full sweeps reach both sides
    EXPECT_GT (highestLeft, 1.41f);
}

TEST (StereoOscPanner, MonoBlocksPassThroughUnpanned)
{
    // Holding the LFO at its maximum with full depth would silence the left side of a stereo
    // block, so any panning of the one channel would show.
    auto panner = heldPanner (1.0f, 100.0f);
    auto input = noise (1, 256);
    auto buffer = input;
    render (*panner, buffer);
    EXPECT_TRUE (identical (buffer, input));
}

TEST (StereoOscPanner, AnyBlockSplitGivesTheSameOutput)
{
    expectSameOutputForAnyBlockSplit ([] { return std::make_unique<StereoOscPanner<float>>(); },
                                      [] (StereoOscPanner<float>& panner) {
                                          panner.depth.setValue (30.0f, false, true); // ramps across the splits
                                      });
}

TEST (StereoOscPanner, ProcessingAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable in sanitizer builds";

    StereoOscPanner<float> panner;
    panner.prepare (makeSpec (48000.0));
    panner.depth.setValue (20.0f, false, true);
    EXPECT_EQ (allocationsWhileProcessing (panner), 0u);
}
