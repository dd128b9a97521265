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

// NOTE: every form of new and delete that shares the plain allocation is replaced, so that
// no allocation made by one allocator is freed by another (AddressSanitizer reports that);
// the aligned forms keep the library's pair. Not inlined, or the compiler sees the free()
// inside and warns of a mismatch with new.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}

[[gnu::noinline]] void* operator new[](std::size_t size)
{
    return operator new(size);
}

[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept
{
    return operator new(size, nothrow);
}

[[gnu::noinline]] void operator delete(void* memory) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

[[gnu::noinline]] void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
