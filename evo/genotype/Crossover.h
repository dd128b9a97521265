#pragma once

#include "evo/genotype/CrossoverOp.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace evo {

// Crosses individuals, choosing for each genotype one of the crossovers its kind offers.
// Holds one list of operators per active genotype, in genotype order.
class Crossover {
public:
    // Appends the operator list of the genotype activated next.
    void addOperators(std::vector<CrossoverOpP> operators);

    // The operators of the genotype at `index`.
    const std::vector<CrossoverOpP>& operatorsOf(std::size_t index) const { return operatorLists[index]; }

    // The number of genotypes with an operator list.
    std::size_t genotypeCount() const { return operatorLists.size(); }

private:
    std::vector<std::vector<CrossoverOpP>> operatorLists;
};

using CrossoverP = std::shared_ptr<Crossover>;

}  // namespace evo
