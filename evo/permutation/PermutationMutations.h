#pragma once

#include "evo/core/Forward.h"
#include "evo/genotype/MutationOp.h"
#include "evo/permutation/Permutation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace evo {

namespace Permutation {

// The frame of every permutation mutation: one probability parameter under the
// operator's key ("mut.ins") and the index array changed in place.
class PermutationMutation : public MutationOp {
public:
    bool perturb(const GenotypeP& genotype) final;
    bool initialize(ServicesP state) final;
    void declareParameters(ServicesP state) final;

protected:
    explicit PermutationMutation(std::string key);

    // Changes `g` in place, drawing from `random`.
    virtual void change(std::vector<std::int32_t>& g, Randomizer& random) = 0;

private:
    std::string key;
};

// Exchanges the values at two random positions.
class PermutationMutToggle : public PermutationMutation {
public:
    PermutationMutToggle();

private:
    void change(std::vector<std::int32_t>& g, Randomizer& random) override;
};

// Moves the value at a random position b to just after a random earlier position a.
class PermutationMutIns : public PermutationMutation {
public:
    PermutationMutIns();

private:
    void change(std::vector<std::int32_t>& g, Randomizer& random) override;
};

// Reverses a random stretch.
class PermutationMutInv : public PermutationMutation {
public:
    PermutationMutInv();

private:
    void change(std::vector<std::int32_t>& g, Randomizer& random) override;
};

}  // namespace Permutation
}  // namespace evo
