/*
 * Replaces the global operator new and delete so that a thread's allocations are counted while at
 * least one AllocationCounter lives on that thread. Counters share the thread's running total:
 * each records it when built and count() returns the growth since, so nested counters each see
 * what happened after they began. All allocation goes through malloc or aligned_alloc and every
 * delete form defined here goes through free, so either kind of block can be released by any of
 * them.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
    // Thread-local, so allocations on other threads, such as the test framework's, never enter a
    // count.
    thread_local std::size_t allocations = 0;
    thread_local int activeCounters = 0;

    void* allocate (std::size_t size)
    {
        if (activeCounters > 0)
            ++allocations;

        // A zero-size new must still return a distinct non-null pointer, and malloc(0) may return
        // null, which would read as failure; asking for one byte avoids that.
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        if (activeCounters > 0)
            ++allocations;

        const auto a = static_cast<std::size_t> (alignment);
        // aligned_alloc wants a size that is a multiple of the alignment: size 40 at alignment 32
        // gives (40 + 31) / 32 * 32 = 64, and size 0 gives 32.
        const auto rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;

        if (auto* p = std::aligned_alloc (a, rounded))
            return p;

        throw std::bad_alloc();
    }
}

AllocationCounter::AllocationCounter() : start (allocations) { ++activeCounters; }
AllocationCounter::~AllocationCounter() { --activeCounters; }
std::size_t AllocationCounter::count() const { return allocations - start; }

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn bad_alloc into a null return.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }

// <new> declares the sized forms only where the compiler itself calls them, which Clang
// does not unless asked; libraries built elsewhere, such as GoogleTest, call them anyway.
#if ! __cpp_sized_deallocation
void operator delete (void*, std::size_t) noexcept;
void operator delete[] (void*, std::size_t) noexcept;
void operator delete (void*, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void*, std::size_t, std::align_val_t) noexcept;
#endif

// The size is ignored: free needs none, and these forms release exactly what the unsized ones do.
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
