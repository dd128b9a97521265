#pragma once

#include "evo/core/Forward.h"

#include <memory>

namespace evo {

// A crossover of one genotype kind: writes a child genotype from two parents. Its one
// parameter is its probability, its weight among the crossovers of its genotype.
class CrossoverOp {
public:
    // Overwrites `child` from the two parents, which it only reads. All three are of the
    // operator's kind, of one size, and the child is neither parent.
    virtual bool breed(const GenotypeP& parent1, const GenotypeP& parent2, const GenotypeP& child) = 0;

    // Reads the probability from the operator's parameter.
    virtual bool initialize(ServicesP) { return true; }

    // Declares the operator's parameter through its genotype.
    virtual void declareParameters(ServicesP) {}

    virtual ~CrossoverOp() = default;

    // NOTE: weak, because the state owns its operators through the crossover dispatcher.
    std::weak_ptr<Services> owner;
    double probability = 0.0;
    // The active genotype that made the operator; its parameters are declared through it.
    GenotypeP genotype;
};

}  // namespace evo
