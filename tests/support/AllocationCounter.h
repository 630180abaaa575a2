#pragma once

#include <cstddef>

/** Counts heap allocations made by the current thread while a scope is alive.
    The test binaries replace the global allocation functions to feed it.
*/
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const;

private:
    std::size_t start;
};
