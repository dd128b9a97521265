#pragma once

#include "evo/core/Randomizer.h"

#include <cstdint>

namespace evo {

// The engine's random number source. Every draw takes one raw number r (0 to 32767) from
// this thread's generator (RawRandom.h) and turns it into the result by a fixed formula in
// double precision; the end points of the formulas are part of what callers rely on. It
// keeps no state of its own: seeding restarts the thread's generator for everyone on it.
//
// Parameter:
//   randomizer.seed  (0)  seed of the generator; 0 seeds from the clock in whole seconds
class SimpleRandomizer : public Randomizer {
public:
    // Seeds the thread's generator with `seed`, or from the clock when it is 0.
    explicit SimpleRandomizer(std::uint32_t seed = 0);

    // trunc(n * r / 32768): from 0 to n - 1 for n >= 1, never n; 0 for n = 0.
    std::int32_t uniformIndex(std::int32_t n) override;

    // low + trunc((high - low + 1) * r / 32768): from low to high, both included.
    std::int32_t uniformInt(std::int32_t low, std::int32_t high) override;

    // r / 32767: from 0 to 1, both 0.0 and 1.0 included.
    double uniformReal() override;

    // Declares "randomizer.seed".
    void declareParameters(ServicesP state) override;

    // Seeds the thread's generator with "randomizer.seed" when the parameter file set it
    // to a non-zero value, otherwise from the clock.
    bool initialize(ServicesP state) override;
};

}  // namespace evo
