#include <gtest/gtest.h>

#include "PluginProcessor.h"

#include <iomanip>
#include <iostream>
#include <thread>

using namespace juce;

namespace
{
/** Records, for the audio thread only, how long it waited for each lock whose first try failed:
    the longest wait per lock and the number of waits. Lock-free: it runs inside the waits. */
struct AudioThreadWaits : public qorv_dsp::RealtimeSpinLock::WaitObserver
{
    struct Entry
    {
        String name;
        const qorv_dsp::RealtimeSpinLock* lock = nullptr;
        std::atomic<int64> longestTicks { 0 };
        std::atomic<int> waits { 0 };
    };

    /** The stages and oscillators the audio thread locks blocking; any other lock (a value's,
        reached by the reset of a bypassed block) is counted under "values". */
    explicit AudioThreadWaits (PluginProcessor& p)
    {
        auto& phlorus = p.phlorusStage;
        add ("driver delay", p.driverStage.lock);
        add ("driver panner", p.driverStage._panner.lock);
        add ("driver panner LFO", p.driverStage._panner._oscillator.lock);
        add ("driver mixer", p.driverStage._mixer.lock);
        add ("phaser-chorus stage", phlorus.lock);
        add ("phaser", phlorus._phaserA.lock);
        add ("phaser LFO", phlorus._phaserA._oscillator.lock);
        add ("second phaser", phlorus._phaserB.lock);
        add ("second phaser LFO", phlorus._phaserB._oscillator.lock);
        add ("chorus a", phlorus._chorusA.lock);
        add ("chorus a LFO", phlorus._chorusA._oscillator.lock);
        add ("chorus b", phlorus._chorusB.lock);
        add ("chorus b LFO", phlorus._chorusB._oscillator.lock);
        add ("phaser-chorus mixer", phlorus._mixer.lock);
        add ("mixer", p.mixer.lock);
        add ("output gain", p.outputGain.lock);
        entries.push_back (std::make_unique<Entry>());
        entries.back()->name = "values";
    }

    void lockWaited (const qorv_dsp::RealtimeSpinLock& lock, int64 ticks) noexcept override
    {
        if (std::this_thread::get_id() != audioThread.load())
            return;

        auto* entry = entries.back().get();

        for (auto& e : entries)
            if (e->lock == &lock)
                entry = e.get();

        ++entry->waits;
        auto longest = entry->longestTicks.load();

        while (ticks > longest && ! entry->longestTicks.compare_exchange_weak (longest, ticks)) {}
    }

    static double toMicroseconds (int64 ticks) { return 1.0e6 * Time::highResolutionTicksToSeconds (ticks); }

    void print (int blocks) const
    {
        int64 longest = 0;
        int waits = 0;

        std::cout << "Audio thread lock waits over " << blocks << " blocks (longest, count):\n";

        for (auto& e : entries)
        {
            longest = std::max (longest, e->longestTicks.load());
            waits += e->waits.load();

            if (e->waits > 0)
                std::cout << "  " << std::left << std::setw (22) << e->name.toStdString() << std::right << std::fixed
                          << std::setprecision (2) << std::setw (10) << toMicroseconds (e->longestTicks) << " us"
                          << std::setw (8) << e->waits.load() << "\n";
        }

        std::cout << "  longest wait: " << std::fixed << std::setprecision (2) << toMicroseconds (longest)
                  << " us in " << waits << " waits" << std::endl;
    }

    std::atomic<std::thread::id> audioThread;
    std::vector<std::unique_ptr<Entry>> entries;

private:
    void add (const char* name, const qorv_dsp::RealtimeSpinLock& lock)
    {
        entries.push_back (std::make_unique<Entry>());
        entries.back()->name = name;
        entries.back()->lock = &lock;
    }
};

struct ScopedWaitObserver
{
    explicit ScopedWaitObserver (qorv_dsp::RealtimeSpinLock::WaitObserver& o) { qorv_dsp::RealtimeSpinLock::setWaitObserver (&o); }
    ~ScopedWaitObserver() { qorv_dsp::RealtimeSpinLock::setWaitObserver (nullptr); }
};

constexpr int numBlocks = 4000;
constexpr int blockSize = 256;
constexpr int numFactoryPresets = 102;
constexpr int firstPresetId = 10;
} // namespace

// The audio thread renders, with every 61st block bypassed, while another thread automates every
// parameter at random (layer counts, waveforms and lane switches included) and the message thread
// loads presets and resets the processor. Prints how long the audio thread had to wait for a
// stage's, an oscillator's or a value's lock. In the real-time sanitizer build the audio entry
// points are marked nonblocking, so any allocation, blocking lock or system call reached from
// them ends the run.
TEST (AudioThreadWait, RenderWhileAutomatingLoadingPresetsAndResetting)
{
    PluginProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);

    AudioThreadWaits waits (processor);
    const ScopedWaitObserver observing (waits);

    std::atomic<bool> audioDone { false };
    std::atomic<bool> badSample { false };
    std::atomic<int> blocksRendered { 0 };

    std::thread audio ([&]
    {
        waits.audioThread = std::this_thread::get_id();
        AudioBuffer<float> buffer (2, blockSize);
        MidiBuffer midi;
        Random random (11);

        for (int block = 0; block < numBlocks; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, random.nextFloat() - 0.5f);

            if (block % 61 == 30)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        badSample = true;

            ++blocksRendered;
        }

        audioDone = true;
    });

    std::thread automation ([&]
    {
        Random random (12);
        const auto ids = ModelTree::allParameterIDs();

        for (int change = 0; ! audioDone; ++change)
        {
            processor.modelTree.getParameter (ids[random.nextInt (ids.size())])->setValueNotifyingHost (random.nextFloat());

            if (change % 64 == 0)
                Thread::yield();
        }
    });

    // Resets back to back, so that many of them meet a block in progress; a preset load now and
    // then, and the message loop is given a turn.
    int presetsLoaded = 0, resets = 0;

    for (int round = 0; ! audioDone; ++round)
    {
        processor.reset();
        ++resets;

        if (round % 16 == 0 && processor.presetManager.loadPreset (firstPresetId + (round / 16) % numFactoryPresets))
            ++presetsLoaded;

        if (round % 64 == 0)
            MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    audio.join();
    automation.join();

    waits.print (blocksRendered);
    std::cout << "  (" << resets << " resets and " << presetsLoaded << " preset loads meanwhile)" << std::endl;

    EXPECT_EQ (blocksRendered.load(), numBlocks);
    EXPECT_GT (presetsLoaded, 0);
    EXPECT_FALSE (badSample.load());
}
