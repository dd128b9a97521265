#pragma once

#include "evo/genotype/CrossoverOp.h"
#include "evo/genotype/OperatorChoice.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace evo {

class Individual;
class Randomizer;
class State;
using IndividualP = std::shared_ptr<Individual>;
using StateP = std::shared_ptr<State>;

// Crosses two parent individuals into a child; the algorithms never call a genotype's
// crossovers themselves. For each active genotype it holds the crossovers that genotype's
// kind offers, in the kind's order, and picks one per use at random, weighted by the
// operators' probabilities, or uniformly when none is given. A genotype whose kind
// offers no crossover is never crossed.
//
// Parameters:
//   crossover.genotypes  (random)  with several genotypes: "random" crosses one drawn at
//                                  random, "all" crosses every one
//   crossover.protected  (none)    indexes of genotypes, separated by blanks, never crossed
class Crossover {
public:
    // Appends the operator list of the genotype activated next.
    void addOperators(std::vector<CrossoverOpP> operators);

    // The operators of the genotype at `index`.
    const std::vector<CrossoverOpP>& operatorsOf(std::size_t index) const { return operatorLists[index]; }

    // Forgets every operator list, before the genotypes are activated again.
    void clearOperators() { operatorLists.clear(); }

    // The number of genotypes with an operator list.
    std::size_t genotypeCount() const { return operatorLists.size(); }

    // Declares "crossover.genotypes" and "crossover.protected".
    void declareParameters(StateP state);

    // Links the state, reads the parameters, initialises every operator and makes each
    // genotype's table of cumulative probabilities. Warns of an unknown mode (then random)
    // and of probabilities that do not add up to 1 (then scaled to do so). Logs and
    // throws InitError for a protected index that names no genotype.
    bool initialize(StateP state);

    // Writes the child's genotypes from the parents and marks its fitness stale; false,
    // with the genotypes left as they were, when random mode draws a protected genotype.
    // The child may be either parent: parents are read as they were before the call.
    bool combine(IndividualP parent1, IndividualP parent2, IndividualP child);

private:

    // Breeds genotype `index` of the child with an operator chosen for it.
    void breed(std::size_t index, const Individual& parent1, const Individual& parent2, Individual& child,
               Randomizer& random) const;

    std::vector<std::vector<CrossoverOpP>> operatorLists;
    // Per genotype, the cumulative probabilities of its operators in list order, ending at
    // 1; a first entry below 0 asks for a uniform choice instead.
    std::vector<std::vector<double>> probabilityTables;
    DispatchMode mode = DispatchMode::Random;
    // NOTE: weak, because the state owns its dispatchers; a strong link would keep a
    // released state alive.
    std::weak_ptr<State> state;
    std::vector<bool> protectedGenotypes;
};

using CrossoverP = std::shared_ptr<Crossover>;

}  // namespace evo
