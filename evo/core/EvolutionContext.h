#pragma once

#include "evo/core/Forward.h"

#include <cstdint>
#include <memory>

namespace evo {

// What one run is doing right now, shared by the algorithm and the operators: the
// individuals under evaluation, mutation and crossover (so operators and log messages can
// reach them), whether a stop was requested and the generation number.
struct EvolutionContext {
    IndividualP evaluated;
    IndividualP mutated;
    IndividualP firstParent;
    IndividualP secondParent;
    IndividualP child;
    bool terminate = false;  // set by a termination operator; the run loop ends before the next generation
    std::uint64_t generation = 0;  // 0 for the initial population
};

}  // namespace evo
