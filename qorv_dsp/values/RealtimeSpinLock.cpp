/*
 * Slow path of the spin lock: once enter's first try fails, it retries with a processor pause hint
 * between tries, and times the wait only when an observer was installed.
 */
namespace juce::qorv_dsp
{
namespace
{
    /** Tells the processor that this is a spin-wait loop (no system call). */
    forcedinline void spinPause() noexcept
    {
       #if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
       #elif defined(__aarch64__) || defined(__arm__)
        asm volatile ("yield");
       #endif
    }
} // namespace

std::atomic<RealtimeSpinLock::WaitObserver*> RealtimeSpinLock::waitObserver { nullptr };

void RealtimeSpinLock::setWaitObserver (WaitObserver* observer) noexcept
{
    waitObserver.store (observer);
}

void RealtimeSpinLock::enterAfterWaiting() const noexcept
{
    // Read once, so the observer that started the timing is the one the wait is reported to.
    auto* observer = waitObserver.load();
    const auto start = observer != nullptr ? Time::getHighResolutionTicks() : 0;

    while (! tryEnter())
        spinPause();

    if (observer != nullptr)
        observer->lockWaited (*this, Time::getHighResolutionTicks() - start);
}

} // namespace juce::qorv_dsp
