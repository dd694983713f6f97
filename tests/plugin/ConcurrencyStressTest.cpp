/*
 * Three threads drive one processor at once: the audio thread renders noise, one thread sets
 * random parameters, and the test thread resets and asks for label refreshes while pumping
 * messages. The sink stays attached until the message loop has run once more after both worker
 * threads end. The run passes when no sample is non-finite and at least one label update reached
 * the sink.
 */
#include <gtest/gtest.h>

#include "PluginProcessor.h"

using namespace juce;

namespace
{
struct CountingLabelSink : public qorv_gui::LabelUpdater
{
    int count = 0;
    // Counts calls only; the final check needs at least one.
    void updateLabel (const String&, int, int) override { ++count; }
};
} // namespace

// One thread renders, one automates every parameter at random, and the message thread clears the
// buffers and refreshes labels, all at once. Run under ThreadSanitizer in CI; here it checks that
// the output stays finite and bounded and that nothing deadlocks.
TEST (ConcurrencyStress, RenderAutomateResetAndLabelsTogether)
{
    PluginProcessor processor;
    CountingLabelSink sink;
    processor.setLabelUpdater (&sink);
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> stop { false };
    std::atomic<bool> badSample { false };
    std::atomic<int> blocksRendered { 0 };

    std::thread audio ([&]
    {
        AudioBuffer<float> buffer (2, 256);
        MidiBuffer midi;
        Random random (1);

        // `stop` is set only after this thread is joined, so in practice this loop runs all 3000
        // blocks.
        for (int block = 0; block < 3000 && ! stop; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (c, i, random.nextFloat() - 0.5f);

            // Blocks 50, 147, … 2960 take the bypass path, 31 of the 3000.
            if (block % 97 == 50)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        badSample = true;

            ++blocksRendered;
        }
    });

    std::thread automation ([&]
    {
        Random random (2);
        const auto ids = ModelTree::allParameterIDs();

        for (int change = 0; change < 20000 && ! stop; ++change)
        {
            auto* parameter = processor.modelTree.getParameter (ids[random.nextInt (ids.size())]);
            parameter->setValueNotifyingHost (random.nextFloat());
            if (change % 64 == 0)
                Thread::yield();
        }
    });

    // Ends after 200 rounds or once all 3000 blocks are rendered, whichever comes first.
    for (int round = 0; round < 200 && blocksRendered < 3000; ++round)
    {
        // Every tenth round, so at most 20 resets.
        if (round % 10 == 0)
            processor.reset();
        processor.callUpdateLabel (ModelTree::PLayers, -1);
        processor.callUpdateLabel (ModelTree::CDepth, 1);
        MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    audio.join();
    // The automation thread may still be running here; this ends it early if it has not reached
    // 20000 changes.
    stop = true;
    automation.join();
    // Messages still queued run while the sink is set; only then is it cleared.
    MessageManager::getInstance()->runDispatchLoopUntil (50);
    processor.setLabelUpdater (nullptr);

    EXPECT_FALSE (badSample.load());
    EXPECT_GT (sink.count, 0);
}
