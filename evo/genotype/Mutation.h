#pragma once

#include "evo/genotype/MutationOp.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace evo {

// Mutates individuals, choosing for each genotype one of the mutations its kind offers.
// Holds one list of operators per active genotype, in genotype order.
class Mutation {
public:
    // Appends the operator list of the genotype activated next.
    void addOperators(std::vector<MutationOpP> operators);

    // The operators of the genotype at `index`.
    const std::vector<MutationOpP>& operatorsOf(std::size_t index) const { return operatorLists[index]; }

    // The number of genotypes with an operator list.
    std::size_t genotypeCount() const { return operatorLists.size(); }

private:
    std::vector<std::vector<MutationOpP>> operatorLists;
};

using MutationP = std::shared_ptr<Mutation>;

}  // namespace evo
