#pragma once

#include "evo/core/Randomizer.h"
#include "evo/core/RawRandom.h"

#include <cstdint>

namespace evo {

// The engine's random number source. Every draw takes one raw number r (0 to 32767) from
// the source's own generator (RawRandom.h) and turns it into the result by a fixed formula
// in double precision; the end points of the formulas are part of what callers rely on.
//
// Parameter:
//   randomizer.seed  (0)  seed of run 1; run k of a batch uses seed + k - 1. 0 draws a
//                         fresh seed for every run. The seed a run used is logged at level 1.
//                         Island r of a search over several islands uses the run's seed + r.
class SimpleRandomizer : public Randomizer {
public:
    // Seeds the generator with `seed`, or with a fresh seed when it is 0.
    explicit SimpleRandomizer(std::uint32_t seed = 0);

    // trunc(n * r / 32768): from 0 to n - 1 for n >= 1, never n; 0 for n = 0.
    std::int32_t uniformIndex(std::int32_t n) override;

    // low + trunc((high - low + 1) * r / 32768): from low to high, both included.
    std::int32_t uniformInt(std::int32_t low, std::int32_t high) override;

    // r / 32767: from 0 to 1, both 0.0 and 1.0 included.
    double uniformReal() override;

    // Declares "randomizer.seed".
    void declareParameters(ServicesP state) override;

    // Seeds the generator for the state's run: "randomizer.seed" plus the run number
    // less 1 when the parameter file set a seed other than 0, otherwise a fresh seed (the
    // one the islands agreed on); plus the island's rank. Logs "Random seed: " and the seed
    // at level 1.
    bool initialize(ServicesP state) override;

    std::uint32_t seed() const override { return currentSeed; }

private:
    void reseed(std::uint32_t seed);

    RawRandom raw;
    std::uint32_t currentSeed = 0;
};

}  // namespace evo
