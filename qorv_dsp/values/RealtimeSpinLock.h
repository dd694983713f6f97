#pragma once

namespace juce::qorv_dsp
{
/** The spin lock of every stage, oscillator and value of this module: the framework's lock,
    except that a waiter never gives up the processor. The audio thread waits for a stage's or an
    oscillator's lock only while another thread does a few microseconds of work under it (a reset,
    a layer count, a waveform), and the framework's lock would call into the scheduler there: a
    system call on the audio thread, which would not let a holder of lower priority run any sooner.

    Waits that the first try does not end can be watched through a WaitObserver, which tests and
    benchmarks install to measure how long the audio thread waits. */
class RealtimeSpinLock : public SpinLock
{
public:
    RealtimeSpinLock() = default;

    void enter() const noexcept
    {
        if (! tryEnter())
            enterAfterWaiting();
    }

    using ScopedLockType = GenericScopedLock<RealtimeSpinLock>;
    using ScopedUnlockType = GenericScopedUnlock<RealtimeSpinLock>;
    using ScopedTryLockType = GenericScopedTryLock<RealtimeSpinLock>;

    /** Told of every wait that the first try did not end, on the waiting thread, once it holds
        the lock; ticks are the framework's high-resolution ticks. Must not block. */
    struct WaitObserver
    {
        virtual ~WaitObserver() = default;
        virtual void lockWaited (const RealtimeSpinLock& lock, int64 ticks) noexcept = 0;
    };

    /** Installs (or, with nullptr, removes) the one observer; the caller keeps it alive until it
        is removed and no wait can still be reporting to it. */
    static void setWaitObserver (WaitObserver* observer) noexcept;

private:
    void enterAfterWaiting() const noexcept;

    static std::atomic<WaitObserver*> waitObserver;

    JUCE_DECLARE_NON_COPYABLE (RealtimeSpinLock)
};

} // namespace juce::qorv_dsp
