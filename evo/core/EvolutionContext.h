#pragma once

#include <cstdint>
#include <memory>

namespace evo {

class Individual;
using IndividualP = std::shared_ptr<Individual>;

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
    std::uint32_t generation = 0;  // 0 for the initial population
};

using EvolutionContextP = std::shared_ptr<EvolutionContext>;

}  // namespace evo
