/*
 * Provides the permutation mutations. PermutationMutation declares and reads one probability under
 * its key. perturb casts the genotype to Permutation and has the subclass's change rework its
 * index array in place with the services' randomizer. Each change only moves values between
 * positions, so an order stays an order.
 */
#include "evo/permutation/PermutationMutations.h"

#include "evo/core/Randomizer.h"
#include "evo/core/Services.h"

#include <utility>

namespace evo {
namespace Permutation {

PermutationMutation::PermutationMutation(std::string parameterKey) : key(std::move(parameterKey)) {}

void PermutationMutation::declareParameters(ServicesP state)
{
    genotype->declareParameter(state, key, 0.0, ParamKind::Double, "");
}

bool PermutationMutation::initialize(ServicesP state)
{
    probability = std::get<double>(*genotype->parameterValue(state, key));
    return true;
}

bool PermutationMutation::perturb(const GenotypeP& changed)
{
    const ServicesP state = owner.lock();
    change(static_cast<Permutation&>(*changed).indices, *state->randomizer());
    return true;
}

PermutationMutToggle::PermutationMutToggle() : PermutationMutation("mut.toggle") {}

void PermutationMutToggle::change(std::vector<std::int32_t>& g, Randomizer& random)
{
    const auto n = static_cast<std::int32_t>(g.size());
    // a and b may coincide, and then nothing changes.
    const std::int32_t a = random.uniformIndex(n);
    const std::int32_t b = random.uniformIndex(n);
    std::swap(g[a], g[b]);
}

PermutationMutIns::PermutationMutIns() : PermutationMutation("mut.ins") {}

void PermutationMutIns::change(std::vector<std::int32_t>& g, Randomizer& random)
{
    const auto n = static_cast<std::int32_t>(g.size());
    // Moves the value at b to just after a and shifts a + 1 to b - 1 one place right; e.g. a = 1,
    // b = 4 turns {0,1,2,3,4} into {0,1,4,2,3}. b equal to a or a + 1 leaves g unchanged.
    const std::int32_t a = random.uniformIndex(n - 1);
    const std::int32_t b = random.uniformInt(a, n - 1);
    const std::int32_t moved = g[b];
    for (std::int32_t k = b; k > a; --k)
        g[k] = g[k - 1];
    if (b != a)
        g[a + 1] = moved;
}

PermutationMutInv::PermutationMutInv() : PermutationMutation("mut.inv") {}

void PermutationMutInv::change(std::vector<std::int32_t>& g, Randomizer& random)
{
    const auto n = static_cast<std::int32_t>(g.size());
    const std::int32_t a = random.uniformIndex(n - 1);
    const std::int32_t b = random.uniformInt(a, n - 1);
    // Reverses positions a to b; an odd-length stretch keeps its middle, e.g. a = 1, b = 3 swaps
    // only g[1] and g[3].
    for (std::int32_t i = 0; i < (b - a + 1) / 2; ++i)
        std::swap(g[a + i], g[b - i]);
}

}  // namespace Permutation
}  // namespace evo
