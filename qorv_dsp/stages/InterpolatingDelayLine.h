#pragma once

namespace juce::qorv_dsp
{
/** A multi-channel delay line read with linear interpolation between the two neighbouring
    samples, the delay shared by all channels. It follows the framework's linear-interpolating
    delay line number for number: the same room (at least 4 samples, maximum delay + 1), write and
    read positions that step backwards through the buffer, the delay clamped to [0, maximum] and
    split into whole samples and a fraction, value1 + fraction x (value2 - value1), and the same
    clearing on reset, prepare and a new maximum delay. What differs is the cost: everything is
    inline, positions wrap by comparison instead of division, and a per-sample loop can pull a
    channel's positions into locals (Channel) and hand them back afterwards.

    A reset takes no time when a cleared spare buffer of the same size is ready: the contents are
    swapped with it, and clearSpare clears the old contents afterwards, outside the owner's lock,
    so that a reset from another thread holds up the audio thread only for the swap.

    Owned by value by StereoDelay and ChorusStage. Sized in prepare and setMaximumDelayInSamples
    (which allocate); push, pop, setDelay, reset and clearSpare never allocate. Not copyable. */
template <typename SampleType>
class InterpolatingDelayLine
{
public:
    /** A delay in whole samples and a fraction, as set by setDelay. */
    struct Delay
    {
        int whole = 0;
        SampleType fraction = 0;
    };

    /** One channel's samples and positions for a per-sample loop: take it with channel(), push
        and pop through it, and return it with restore() before anything else touches the line. */
    struct Channel
    {
        SampleType* samples;
        int size;
        int writePos;
        int readPos;

        forcedinline void push (SampleType sample) noexcept
        {
            samples[writePos] = sample;
            writePos = (writePos == 0 ? size : writePos) - 1;
        }

        forcedinline SampleType pop (Delay delay) noexcept
        {
            auto index1 = readPos + delay.whole;
            auto index2 = index1 + 1;

            // Both are below 2 x size, so one subtraction wraps them.
            if (index2 >= size)
            {
                if (index1 >= size)
                    index1 -= size;

                index2 -= size;
            }

            const auto value1 = samples[index1];
            const auto value2 = samples[index2];
            readPos = (readPos == 0 ? size : readPos) - 1;
            return value1 + delay.fraction * (value2 - value1);
        }
    };

    InterpolatingDelayLine() = default;

    /** Channel count from the ProcessSpec; the line is cleared. */
    void prepare (const dsp::ProcessSpec& spec)
    {
        numChannels = (int) spec.numChannels;
        resizeStorage();
        writePos.resize ((size_t) numChannels);
        readPos.resize ((size_t) numChannels);
        reset();
    }

    /** Room for delays up to maxDelayInSamples (at least 3); the line is cleared. A delay set
        before that no longer fits is clamped to the new maximum. */
    void setMaximumDelayInSamples (int maxDelayInSamples)
    {
        jassert (maxDelayInSamples >= 0);
        totalSize = jmax (4, maxDelayInSamples + 1);
        resizeStorage();
        reset();

        if (delay > (SampleType) getMaximumDelayInSamples())
            setDelay (delay);
    }

    int getMaximumDelayInSamples() const noexcept { return totalSize - 1; }
    int getNumChannels() const noexcept { return numChannels; }

    /** Positions back to the start, contents to silence; the delay stays. The contents are
        swapped with the spare when it is cleared, else cleared here. */
    void reset()
    {
        std::fill (writePos.begin(), writePos.end(), 0);
        std::fill (readPos.begin(), readPos.end(), 0);

        auto expected = spareCleared;

        if (spareState.compare_exchange_strong (expected, spareHoldsOldContents))
            storage.swap (spare);
        else
            std::fill (storage.begin(), storage.end(), (SampleType) 0);
    }

    /** Clears the old contents that the last reset swapped out, so that the next reset can swap
        again. Meant to be called outside the owner's lock, by the thread that reset: it touches
        nothing that push and pop use, and while it runs a reset clears in place instead. */
    void clearSpare() noexcept
    {
        auto expected = spareHoldsOldContents;

        if (! spareState.compare_exchange_strong (expected, spareBeingCleared))
            return;

        std::fill (spare.begin(), spare.end(), (SampleType) 0);
        spareState.store (spareCleared);
    }

    /** The delay for the following pops, clamped to [0, maximum]; a NaN counts as 0. */
    void setDelay (SampleType newDelayInSamples) noexcept
    {
        delay = clampDelay (newDelayInSamples, (SampleType) getMaximumDelayInSamples());
        current = split (delay);
    }

    SampleType getDelay() const noexcept { return delay; }
    /** The current delay as the pops use it. */
    Delay getSplitDelay() const noexcept { return current; }

    /** d limited to [0, maximum]; a NaN gives 0. */
    static forcedinline SampleType clampDelay (SampleType d, SampleType maximum) noexcept
    {
        return d >= (SampleType) 0 ? std::min (d, maximum) : (SampleType) 0;
    }

    /** A clamped delay in whole samples and fraction; on non-negative delays truncation is the
        floor. */
    static forcedinline Delay split (SampleType clampedDelay) noexcept
    {
        const auto whole = (int) clampedDelay;
        return { whole, clampedDelay - (SampleType) whole };
    }

    void pushSample (int channel, SampleType sample) noexcept
    {
        if (! isPositiveAndBelow (channel, numChannels))
            return;

        auto c = this->channel (channel);
        c.push (sample);
        restore (channel, c);
    }

    /** Reads one channel at the current delay, or first sets the delay when delayInSamples is
        not negative; the read position moves on unless updateReadPointer is false. */
    SampleType popSample (int channel, SampleType delayInSamples = -1, bool updateReadPointer = true) noexcept
    {
        if (delayInSamples >= 0)
            setDelay (delayInSamples);

        if (! isPositiveAndBelow (channel, numChannels))
            return 0;

        auto c = this->channel (channel);
        const auto result = c.pop (current);

        if (updateReadPointer)
            restore (channel, c);

        return result;
    }

    /** The channel's samples and positions; the channel must be below getNumChannels(). */
    Channel channel (int channel) noexcept
    {
        jassert (isPositiveAndBelow (channel, numChannels));
        return { storage.data() + (size_t) channel * (size_t) totalSize, totalSize,
                 writePos[(size_t) channel], readPos[(size_t) channel] };
    }

    /** Takes back the positions a loop moved on. */
    void restore (int channel, const Channel& c) noexcept
    {
        writePos[(size_t) channel] = c.writePos;
        readPos[(size_t) channel] = c.readPos;
    }

private:
    void resizeStorage()
    {
        storage.resize ((size_t) numChannels * (size_t) totalSize);
        spare.assign (storage.size(), (SampleType) 0);
        spareState.store (spareCleared);
    }

    enum SpareState
    {
        spareCleared,
        spareHoldsOldContents,
        spareBeingCleared
    };

    std::vector<SampleType> storage, spare;
    std::atomic<SpareState> spareState { spareCleared };
    std::vector<int> writePos, readPos;
    SampleType delay = 0;
    Delay current;
    int numChannels = 0;
    int totalSize = 4;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InterpolatingDelayLine)
};

} // namespace juce::qorv_dsp
