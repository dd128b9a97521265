#pragma once

#include "evo/core/Forward.h"
#include "evo/genotype/CrossoverOp.h"
#include "evo/variation/Dispatcher.h"

namespace evo {

// Crosses two parent individuals into a child; the algorithms never call a genotype's
// crossovers themselves (see Dispatcher for the choice of genotypes and operators).
//
// Parameters:
//   crossover.genotypes  (random)  with several genotypes: "random" crosses one drawn at
//                                  random, "all" crosses every one
//   crossover.protected  (none)    indexes of genotypes, separated by blanks, never crossed
class Crossover : public Dispatcher<CrossoverOp> {
public:
    // Declares "crossover.genotypes" and "crossover.protected".
    void declareParameters(ServicesP state);

    // Links the state, reads the parameters and prepares the operators (see
    // Dispatcher::initializeDispatch). True.
    bool initialize(ServicesP state);

    // Writes the child's genotypes from the parents and marks its fitness stale: in random
    // mode the drawn genotype is bred and the others are copied, those before it from
    // parent 1 and those after it from parent 2. False, with the genotypes left as they
    // were, when random mode draws a protected genotype. The child may be either parent:
    // parents are read as they were before the call.
    bool combine(IndividualP parent1, IndividualP parent2, IndividualP child);
};

}  // namespace evo
