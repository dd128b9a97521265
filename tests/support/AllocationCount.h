#pragma once

#include <cstddef>

namespace parquo::test {

// How many times this thread has allocated memory with operator new so far. Linking this
// replaces the program's operator new with a counting one, so tests and benchmarks can
// show that code allocates nothing.
std::size_t allocationCount();

}  // namespace parquo::test
