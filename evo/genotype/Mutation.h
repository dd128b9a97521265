#pragma once

#include "evo/genotype/MutationOp.h"
#include "evo/genotype/OperatorChoice.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace evo {

class Individual;
class Randomizer;
class State;
using IndividualP = std::shared_ptr<Individual>;
using StateP = std::shared_ptr<State>;

// Mutates individuals; the algorithms never call a genotype's mutations themselves. For
// each active genotype it holds the mutations that genotype's kind offers, in the kind's
// order, and picks one per use at random, weighted by the operators' probabilities, or
// uniformly when none is given. A genotype whose kind offers no mutation is never mutated.
//
// Parameters:
//   mutation.indprob    (0.3)     the chance that alterPool mutates an individual
//   mutation.genotypes  (random)  with several genotypes: "random" mutates one drawn at
//                                 random, "all" mutates every one
//   mutation.protected  (none)    indexes of genotypes, separated by blanks, never mutated
class Mutation {
public:
    // Appends the operator list of the genotype activated next.
    void addOperators(std::vector<MutationOpP> operators);

    // The operators of the genotype at `index`.
    const std::vector<MutationOpP>& operatorsOf(std::size_t index) const { return operatorLists[index]; }

    // Forgets every operator list, before the genotypes are activated again.
    void clearOperators() { operatorLists.clear(); }

    // The number of genotypes with an operator list.
    std::size_t genotypeCount() const { return operatorLists.size(); }

    // Declares "mutation.indprob", "mutation.genotypes" and "mutation.protected".
    void declareParameters(StateP state);

    // Links the state, reads the parameters, initialises every operator and makes each
    // genotype's table of cumulative probabilities. Warns of an unknown mode (then random)
    // and of probabilities that do not add up to 1 (then scaled to do so). Logs and
    // throws InitError for a protected index that names no genotype.
    bool initialize(StateP state);

    // Mutates the individual whatever the individual mutation probability and marks its
    // fitness stale; false, with the genotypes left as they were, when random mode draws a
    // protected genotype.
    bool alter(const IndividualP& individual);

    // Mutates each individual, in order, when a uniform real is at most the individual
    // mutation probability; the number mutated.
    std::uint32_t alterPool(const std::vector<IndividualP>& pool);

private:

    // Perturbs genotype `index` of the individual with an operator chosen for it.
    void perturb(std::size_t index, Individual& individual, Randomizer& random) const;

    std::vector<std::vector<MutationOpP>> operatorLists;
    // Per genotype, the cumulative probabilities of its operators in list order, ending at
    // 1; a first entry below 0 asks for a uniform choice instead.
    std::vector<std::vector<double>> probabilityTables;
    DispatchMode mode = DispatchMode::Random;
    // NOTE: weak, because the state owns its dispatchers; a strong link would keep a
    // released state alive.
    std::weak_ptr<State> state;
    double individualProbability = 0.3;
    std::vector<bool> protectedGenotypes;
};

using MutationP = std::shared_ptr<Mutation>;

}  // namespace evo
