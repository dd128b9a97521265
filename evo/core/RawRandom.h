#pragma once

#include <cstdint>

namespace evo {

// The raw source of every random draw of the engine: the C library's rand/srand on a
// 15-bit range, computed by the project itself because the platform's rand() has a wider
// range. Each thread has a generator of its own, so the window's thread and a run's worker
// thread never share one; within a thread, reseeding affects every later draw, whoever
// makes it. A thread's generator starts as if seeded with 1.

// The largest raw value; values run from 0 to this, uniformly.
constexpr std::int32_t RawRandomMax = 32767;

// Restarts this thread's generator from `seed`.
void seedRawRandom(std::uint32_t seed);

// The next raw value of this thread's generator, from 0 to RawRandomMax.
std::int32_t rawRandom();

}  // namespace evo
