#pragma once

#include "evo/engine/State.h"
#include "evo/permutation/Permutation.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace evo::test {

// An engine state with one permutation genotype of `size` positions activated, drawing
// from `random` when one is given.
inline StateP permutationState(std::uint32_t size, RandomizerP random = nullptr)
{
    auto state = std::make_shared<State>();
    state->logger()->declareParameters(state);
    state->activateGenotype(state->registeredGenotype("Permutation"));
    state->registry()->modify("Permutation.size", size);
    if (random)
        state->setRandomizer(std::move(random));
    return state;
}

// A permutation genotype holding `values`.
inline Permutation::PermutationP permutationOf(std::vector<std::int32_t> values)
{
    auto genotype = std::make_shared<Permutation::Permutation>();
    genotype->size = static_cast<std::uint32_t>(values.size());
    genotype->indices = std::move(values);
    return genotype;
}

}  // namespace evo::test
