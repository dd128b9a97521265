#pragma once

#include "evo/core/Forward.h"

#include <memory>

namespace evo {

// A mutation of one genotype kind: changes a genotype in place. Its one parameter is its
// probability, its weight among the mutations of its genotype.
class MutationOp {
public:
    // Changes `genotype`, of the operator's kind, in place.
    virtual bool perturb(const GenotypeP& genotype) = 0;

    // Reads the probability from the operator's parameter.
    virtual bool initialize(ServicesP) { return true; }

    // Declares the operator's parameter through its genotype.
    virtual void declareParameters(ServicesP) {}

    virtual ~MutationOp() = default;

    // NOTE: weak, because the state owns its operators through the mutation dispatcher.
    std::weak_ptr<Services> owner;
    double probability = 0.0;
    // The active genotype that made the operator; its parameters are declared through it.
    GenotypeP genotype;
};

}  // namespace evo
