#pragma once

#include <cstdint>

namespace evo {

// The raw source of the engine's random draws: the C library's rand/srand on a 15-bit
// range, computed by the project itself because the platform's rand() has a wider range.
// Each random number source owns one, so two engine states never share a generator. A
// new generator starts as if seeded with 1.
class RawRandom {
public:
    // The largest raw value; values run from 0 to this, uniformly.
    static constexpr std::int32_t Max = 32767;

    // Restarts the generator from `seed`.
    void seed(std::uint32_t seed) { state = seed; }

    // The next raw value, from 0 to Max.
    std::int32_t next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<std::int32_t>((state >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t state = 1;
};

// A seed that no other run is likely to draw: the system's random device mixed with the
// clock in nanoseconds. Never 0, so that it can be written into a parameter file and repeat
// the run.
std::uint32_t freshSeed();

}  // namespace evo
