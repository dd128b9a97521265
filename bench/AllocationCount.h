#pragma once

#include <cstddef>

namespace parquo::bench {

// How many times this thread has allocated memory with operator new so far.
std::size_t allocationCount();

}  // namespace parquo::bench
