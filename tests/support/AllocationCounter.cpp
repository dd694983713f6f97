/*
 * Replaces the C allocation functions and the global operator new and delete so that every call
 * made on a thread while an AllocationCounter is alive raises a thread-local count. A counter
 * saves the current count and counting flag, turns counting on, and puts the flag back when
 * destroyed, so counters nest and allocations() is the growth since construction. Operator new
 * goes through malloc or posix_memalign, so each new is counted once. Sanitizer builds compile
 * none of the replacements and report the counter unavailable.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // Sanitizers bring their own allocator, so nothing here replaces it.
 #define HM_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define HM_COUNT_ALLOCATIONS 0
 #endif
#endif
#ifndef HM_COUNT_ALLOCATIONS
 // Neither check found a sanitizer, or the compiler has no __has_feature.
 #define HM_COUNT_ALLOCATIONS 1
#endif

namespace
{
// Per thread, so allocations on other threads never reach a test's count.
thread_local bool counting = false;
thread_local std::size_t count = 0;
} // namespace

// An inner counter made when count is 5 reports 3 after three allocations; an outer counter sees
// those three as well.
AllocationCounter::AllocationCounter() : startCount (count), wasCounting (counting) { counting = true; }
AllocationCounter::~AllocationCounter() { counting = wasCounting; }
std::size_t AllocationCounter::allocations() const { return count - startCount; }
bool AllocationCounter::isAvailable() { return HM_COUNT_ALLOCATIONS != 0; }

#if HM_COUNT_ALLOCATIONS
// glibc's own entry points; interposing the public names lets the counter see every allocation,
// including the framework's HeapBlock, which calls malloc directly.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);

void* malloc (std::size_t size)
{
    if (counting)
        ++count;
    // Calling glibc's internal function rather than malloc avoids recursing into this one.
    return __libc_malloc (size);
}

void* calloc (std::size_t n, std::size_t size)
{
    if (counting)
        ++count;
    return __libc_calloc (n, size);
}

void* realloc (void* p, std::size_t size)
{
    // Every realloc counts, even one that shrinks an existing block.
    if (counting)
        ++count;
    return __libc_realloc (p, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    if (counting)
        ++count;
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    if (counting)
        ++count;
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : 12;
}
}

namespace
{
void* allocate (std::size_t size)
{
    // A zero-byte request becomes one byte, so new still returns a distinct non-null pointer.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    void* p = nullptr;
    // This is the replaced posix_memalign above, so an aligned new is counted there.
    if (posix_memalign (&p, static_cast<std::size_t> (alignment), size == 0 ? 1 : size) == 0)
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

// Frees are not counted; only allocations are.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
#endif
