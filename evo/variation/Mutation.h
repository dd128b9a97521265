#pragma once

#include "evo/core/Forward.h"
#include "evo/genotype/MutationOp.h"
#include "evo/variation/Dispatcher.h"

#include <cstdint>
#include <vector>

namespace evo {

// Mutates individuals; the algorithms never call a genotype's mutations themselves (see
// Dispatcher for the choice of genotypes and operators).
//
// Parameters:
//   mutation.indprob    (0.3)     the chance that alterPool mutates an individual
//   mutation.genotypes  (random)  with several genotypes: "random" mutates one drawn at
//                                 random, "all" mutates every one
//   mutation.protected  (none)    indexes of genotypes, separated by blanks, never mutated
//   mutation.distinct   (0)       not 0: an algorithm mutates a new individual that equals
//                                 another of its deme again, so no deme holds two alike
class Mutation : public Dispatcher<MutationOp> {
public:
    // Declares "mutation.indprob", "mutation.genotypes", "mutation.protected" and
    // "mutation.distinct".
    void declareParameters(ServicesP state);

    // Links the state, reads the individual mutation probability and the other parameters
    // and prepares the operators (see Dispatcher::initializeDispatch). True.
    bool initialize(ServicesP state);

    // Mutates the individual whatever the individual mutation probability and marks its
    // fitness stale; false, with the genotypes left as they were, when random mode draws a
    // protected genotype.
    bool alter(const IndividualP& individual);

    // Mutates each individual, in order, when a uniform real is at most the individual
    // mutation probability; the number mutated.
    std::uint32_t alterPool(const std::vector<IndividualP>& pool);

    // Mutates `individual` again, whatever the individual mutation probability, while it
    // equals another individual of `deme` (and at most MaxRetries times), when
    // "mutation.distinct" asks for distinct individuals. The number of mutations made.
    std::uint32_t keepDistinct(const IndividualP& individual, const std::vector<IndividualP>& deme);

    // The most mutations keepDistinct makes of one individual: an individual whose
    // mutations cannot make it different (a permutation of one position) stays as it is.
    static constexpr std::uint32_t MaxRetries = 10;

private:
    double individualProbability = 0.3;
    bool distinct = false;
};

}  // namespace evo
