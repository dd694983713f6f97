/*
 * Checks the combined processor, a phaser, then one or two chorus lanes, then a second phaser,
 * then a dry/wet mixer, against the same stages wired by hand and run over the whole signal at
 * once. Other tests cover two identical lanes, a lane switched off, a block shorter than the
 * prepared size, and allocations for every lane combination.
 */
#include "StageTestSupport.h"

using namespace stagetest;

namespace
{
// This is the render length, and also the block size the hand-built chain is prepared with, so
// each of its stages runs in a single call.
constexpr int length = 4000;

/** Lane b differs from lane a, so that a swapped or missing lane shows. */
void makeLanesDiffer (ChorusStage<float>& laneB)
{
    // Lane b gets a different predelay and feedback, so an output that swapped, dropped or
    // duplicated a lane fails the bit-exact comparison.
    laneB.predelay.setValue (9.0f, false, false);
    laneB.feedback.setValue (40.0f, false, false);
}

std::unique_ptr<Phlorus<float>> makePhlorus (bool laneA, bool laneB, int blockSize = 512)
{
    auto phlorus = std::make_unique<Phlorus<float>>();
    makeLanesDiffer (phlorus->_chorusB);
    // The lane switches are set before prepare, with 1 meaning on and 0 meaning off.
    phlorus->enabledA.setValue (laneA ? 1.0f : 0.0f, false, false);
    phlorus->enabledB.setValue (laneB ? 1.0f : 0.0f, false, false);
    phlorus->prepare (makeSpec (48000.0, blockSize));
    return phlorus;
}

/** The same signal path assembled by hand from separate stages, each run over the whole signal. */
AudioBuffer<float> referenceChain (const AudioBuffer<float>& input, bool laneA, bool laneB)
{
    const auto spec = makeSpec (48000.0, length);
    Phaser<float> phaserA, phaserB;
    ChorusStage<float> chorusA (524.0f), chorusB (524.0f);
    Mixer<float> mixer;
    makeLanesDiffer (chorusB);

    for (Processor<float>* stage : std::initializer_list<Processor<float>*> { &phaserA, &phaserB, &chorusA, &chorusB })
        stage->prepare (spec);
    mixer.prepare (spec);

    // The order is fixed: phaserA, then the lanes, then phaserB, and finally the mixer blends this
    // wet path with the untouched input.
    auto wet = input;
    dsp::AudioBlock<float> wetBlock (wet);
    phaserA.process (dsp::ProcessContextReplacing<float> (wetBlock));

    if (laneA && laneB)
    {
        // Lane b works on a copy of phaserA's output so both lanes hear the same signal. Their sum
        // is then halved to average them.
        auto copy = wet;
        dsp::AudioBlock<float> copyBlock (copy);
        chorusA.process (dsp::ProcessContextReplacing<float> (wetBlock));
        chorusB.process (dsp::ProcessContextReplacing<float> (copyBlock));
        wetBlock.add (copyBlock).multiplyBy (0.5f);
    }
    else if (laneA)
    {
        chorusA.process (dsp::ProcessContextReplacing<float> (wetBlock));
    }
    else if (laneB)
    {
        chorusB.process (dsp::ProcessContextReplacing<float> (wetBlock));
    }

    phaserB.process (dsp::ProcessContextReplacing<float> (wetBlock));

    auto out = input;
    dsp::AudioBlock<float> outBlock (out);
    mixer.process (wetBlock, dsp::AudioBlock<const float> (input), outBlock);
    return out;
}
} // namespace

TEST (Phlorus, LanesCombineAsSwitched)
{
    struct Case
    {
        const char* what;
        bool laneA, laneB;
    };

    const Case cases[] = {
        { "both lanes: parallel, averaged", true, true },
        { "lane a alone, in line", true, false },
        { "lane b alone, in line", false, true },
        { "no lane: the two phasers only", false, false },
    };

    for (const auto& c : cases)
    {
        auto phlorus = makePhlorus (c.laneA, c.laneB);
        auto input = noise (2, length);
        auto buffer = input;
        // The processor's output must match the one-call reference bit for bit, even when it is
        // rendered in the listed block sizes.
        render (*phlorus, buffer, { 512, 100, 333 });

        EXPECT_TRUE (identical (buffer, referenceChain (input, c.laneA, c.laneB))) << c.what;
    }
}

TEST (Phlorus, TwoIdenticalLanesSoundLikeOneLane)
{
    auto both = std::make_unique<Phlorus<float>>();
    auto one = std::make_unique<Phlorus<float>>();
    one->enabledB.setValue (0.0f, false, false);

    for (auto* p : { both.get(), one.get() })
    {
        p->_chorusA.feedback.setValue (30.0f, false, false);
        p->_chorusB.feedback.setValue (30.0f, false, false);
        // With lane b's phases and feedback set to match lane a's, both lanes give the same
        // samples, and (x + x) × 0.5 returns x exactly in float.
        p->_chorusB._oscillator._phaseLArg->setValue (0.0f, false, false); // same phases as lane a
        p->_chorusB._oscillator._phaseRArg->setValue (50.0f, false, false);
        p->prepare (makeSpec (48000.0));
    }

    auto a = noise (2, length);
    auto b = a;
    render (*both, a);
    render (*one, b);
    EXPECT_TRUE (identical (a, b));
}

TEST (Phlorus, ASwitchedOffLaneIsNotRun)
{
    auto phlorus = makePhlorus (false, true);
    auto buffer = noise (2, 1024);
    render (*phlorus, buffer);

    // Lane a's LFO phase stays at 0, so its chorus was never processed.
    EXPECT_EQ (phlorus->_chorusA._oscillator._phase, 0.0f); // its LFO did not advance
    EXPECT_GT (phlorus->_chorusB._oscillator._phase, 0.0f);
}

TEST (Phlorus, AShortBlockAdvancesEveryInnerStageByItsOwnLength)
{
    auto phlorus = makePhlorus (true, true);
    AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    // The 100-sample block sits inside a 512-sample buffer, and every inner stage must advance by
    // 100 samples, not by the prepared size.
    auto block = dsp::AudioBlock<float> (buffer).getSubBlock (0, 100);
    phlorus->process (dsp::ProcessContextReplacing<float> (block));

    // A phaser run alone over 100 samples has its LFO at the same place.
    Phaser<float> alone;
    alone.prepare (makeSpec (48000.0));
    AudioBuffer<float> hundred (2, 100);
    hundred.clear();
    render (alone, hundred);

    EXPECT_EQ (phlorus->_phaserA._oscillator._phase, alone._oscillator._phase);
    EXPECT_EQ (phlorus->_phaserB._oscillator._phase, alone._oscillator._phase);
    EXPECT_EQ (buffer.getMagnitude (100, 412), 0.0f); // nothing past the block is written
}

TEST (Phlorus, ProcessingAllocatesNothingWithAnyLanes)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable in sanitizer builds";

    // Short blocks between full ones included: the working buffers never grow back.
    for (bool laneA : { false, true })
        for (bool laneB : { false, true })
        {
            auto phlorus = makePhlorus (laneA, laneB);
            // phaserA is set to 24 stages, the largest count used in these tests, before
            // allocations are counted.
            phlorus->_phaserA.set_numStages (24);
            EXPECT_EQ (allocationsWhileProcessing (*phlorus), 0u) << laneA << laneB;
        }
}
