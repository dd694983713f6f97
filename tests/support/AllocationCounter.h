#pragma once

#include <cstddef>

/** Counts heap allocations (operator new and the C allocation functions alike) made on the
    calling thread while an instance is alive. The test binary interposes the allocator to feed
    it; counting is per thread, so other threads (the framework's timers, for instance) do not
    disturb a test. Sanitizer builds keep their own allocator: there the counter is unavailable. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t allocations() const;
    static bool isAvailable();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    std::size_t startCount;
    bool wasCounting;
};
