#pragma once

#include "evo/algorithms/Algorithm.h"
#include "evo/population/SelectionOperators.h"

#include <cstdint>
#include <memory>

namespace evo {

// A (mu/rho + lambda) or (mu/rho, lambda) evolution strategy run on consecutive groups of
// each deme. A generation of a deme of n individuals cuts it into n / mu groups of mu
// parents (positions g * mu to (g + 1) * mu - 1) and, for each group in order:
//   1. lambda offspring, each evaluated as soon as it is made: with rho 1 a copy of a
//      random parent of the group, always mutated; with rho 2 a copy of a random parent
//      crossed with another, different, random parent of the group, not mutated;
//   2. the candidates are the parents and the offspring (plus) or the offspring alone
//      (comma), sorted best first;
//   3. the first mu candidates take the group's positions in that order.
// A generation makes lambda * n / mu evaluations. After Rechenberg (1973) and Schwefel
// (1977); notation of Beyer and Schwefel, "Evolution strategies: A comprehensive
// introduction" (2002).
//
// Parameters:
//   EvolutionStrategy.lambda     (4)     offspring per group and generation; with comma
//                                        more than mu
//   EvolutionStrategy.rho        (1)     parents per offspring: 1 or 2
//   EvolutionStrategy.mu         (1)     parents per group: at least rho, and a divisor of
//                                        "population.size"
//   EvolutionStrategy.selection  (plus)  "plus": parents compete with their offspring;
//                                        "comma": only the offspring survive
class EvolutionStrategy : public Algorithm {
public:
    EvolutionStrategy();

    // One generation of `deme`, in the steps above. True.
    bool stepDeme(ServicesP state, DemeP deme) override;

    // Reads the parameters and "population.size"; logs and throws InitError for the first
    // value that does not fit.
    bool initialize(ServicesP state) override;

    // Declares "lambda", "rho", "mu" and "selection".
    void declareParameters(ServicesP state) override;

private:
    std::uint32_t lambda = 4;
    std::uint32_t rho = 1;
    std::uint32_t mu = 1;
    bool plus = true;
    std::shared_ptr<SelRandomOp> randomPicker;
};

}  // namespace evo
