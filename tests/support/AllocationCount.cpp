#include "tests/support/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {

// NOTE: per thread and not atomic, so that counting costs the engine run next to nothing.
thread_local std::size_t allocations = 0;

}  // namespace

namespace parquo::test {

std::size_t allocationCount()
{
    return allocations;
}

}  // namespace parquo::test

// NOTE: not inlined, or the compiler sees the free() inside and warns of a mismatch with new.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
