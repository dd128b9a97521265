#pragma once

#include "evo/core/Forward.h"

#include <cstdint>
#include <memory>

namespace evo {

// The source of every random decision of the engine. Draw only through it, so a fixed seed
// repeats a run and tests can script the draws. Each draw consumes exactly one raw number.
class Randomizer {
public:
    virtual ~Randomizer() = default;

    // An index from 0 to n - 1 for n >= 1.
    virtual std::int32_t uniformIndex(std::int32_t n) = 0;

    // An integer from low to high, both included, for low <= high.
    virtual std::int32_t uniformInt(std::int32_t low, std::int32_t high) = 0;

    // A real from 0 to 1, both included.
    virtual double uniformReal() = 0;

    // Declares the source's parameters before the parameter file is read.
    virtual void declareParameters(ServicesP) {}

    // Prepares the source from its parameters; true when it can be used.
    virtual bool initialize(ServicesP) { return true; }

    // The seed the source last started from, which repeats its draws; 0 when it has none.
    virtual std::uint32_t seed() const { return 0; }
};

}  // namespace evo
