#pragma once

#include "evo/core/Forward.h"
#include "evo/core/Randomizer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace evo {

// Whether a dispatcher varies one random genotype of an individual or all of them.
enum class DispatchMode { Random, All };

// What the crossover and the mutation dispatcher share, written once over the kind of
// operator (CrossoverOp or MutationOp): for each active genotype the operators its kind
// offers, in the kind's order; which genotypes to vary (one drawn at random, or all) and
// which never (the protected ones, and those whose kind offers no operator of this kind);
// and the choice of one of a genotype's operators at random, weighted by the operators'
// probabilities, or uniformly when none is given.
template <class Op>
class Dispatcher {
public:
    using OpP = std::shared_ptr<Op>;

    // Appends the operator list of the genotype activated next.
    void addOperators(std::vector<OpP> operators) { operatorLists.push_back(std::move(operators)); }

    // The operators of the genotype at `index`.
    const std::vector<OpP>& operatorsOf(std::size_t index) const { return operatorLists[index]; }

    // Forgets every operator list, before the genotypes are activated again.
    void clearOperators() { operatorLists.clear(); }

    // The number of genotypes with an operator list.
    std::size_t genotypeCount() const { return operatorLists.size(); }

protected:
    // Links the state, reads the mode from the text parameter `modeKey` ("random" or
    // "all"; any other text is warned of and gives random) and the protected genotypes
    // from `protectedKey` (indices separated by white space, up to the first word that is
    // not one), links and initialises every operator and makes each genotype's table of
    // cumulative probabilities. Warns of probabilities that do not add up to 1, naming the
    // operators by `kind` ("crossover"), and scales them to do so. Logs and throws
    // InitError for a protected index that names no genotype.
    void initializeDispatch(const ServicesP& services, const std::string& modeKey, const std::string& protectedKey,
                            const char* kind);

    // Calls `vary` with the index of each genotype to vary: in random mode one drawn
    // uniformly, in all mode every one in order, protected ones passed over. False, with
    // nothing varied, when random mode draws a protected genotype.
    template <class Vary>
    bool forEachVaried(std::size_t genotypes, Randomizer& random, Vary&& vary) const
    {
        if (mode == DispatchMode::Random) {
            const auto drawn = static_cast<std::size_t>(random.uniformIndex(static_cast<std::int32_t>(genotypes)));
            if (protectedGenotypes[drawn])
                return false;
            vary(drawn);
            return true;
        }
        for (std::size_t g = 0; g < genotypes; ++g) {
            if (!protectedGenotypes[g])
                vary(g);
        }
        return true;
    }

    // The operator to use on genotype `index` now.
    const OpP& chooseFor(std::size_t index, Randomizer& random) const;

    // The state the dispatcher was initialised with; empty once it is released.
    ServicesP owner() const { return services.lock(); }

    DispatchMode mode = DispatchMode::Random;
    std::vector<bool> protectedGenotypes;

private:
    std::vector<std::vector<OpP>> operatorLists;
    // Per genotype, the cumulative probabilities of its operators in list order, ending at
    // 1; a first entry below 0 asks for a uniform choice instead.
    std::vector<std::vector<double>> probabilityTables;
    // NOTE: weak, because the state owns its dispatchers; a strong link would keep a
    // released state alive.
    std::weak_ptr<Services> services;
};

}  // namespace evo
