/*
 * Dispatches mutation over an individual's genotypes. Operator lists are appended by genotype
 * index before initialize runs. initialize reads the parameters, flags genotypes that are
 * protected or have no operators, and builds one cumulative-probability table per list. alter then
 * perturbs either one drawn genotype or every unprotected one, choosing each operator through that
 * genotype's table. alterPool applies alter to each pool member that passes the
 * individual-probability draw.
 */
#include "evo/genotype/Mutation.h"

#include "evo/core/State.h"
#include "evo/genotype/OperatorChoice.h"
#include "evo/population/Individual.h"

#include <cassert>
#include <string>
#include <utility>

namespace evo {

void Mutation::addOperators(std::vector<MutationOpP> operators)
{
    operatorLists.push_back(std::move(operators));
}

void Mutation::declareParameters(StateP state)
{
    const RegistryP registry = state->registry();
    registry->declare("mutation.indprob", 0.3, ParamKind::Double,
                      "individual mutation probability (unless the algorithm overrides it) (default: 0.3)");
    registry->declare("mutation.genotypes", std::string("random"), ParamKind::Text,
                      "if there are multiple genotypes, which to mutate? 'random': a random one, all: mutate all "
                      "(default: random)");
    registry->declare("mutation.protected", std::string(), ParamKind::Text,
                      "indexes of genotypes (separated by spaces) that are excluded (protected) from mutation "
                      "(default: none)");
}

bool Mutation::initialize(StateP state)
{
    this->state = state;
    // Cleared first so that a second initialize does not append tables behind the old ones and
    // shift them off their genotype indexes.
    probabilityTables.clear();
    const RegistryP registry = state->registry();
    const LoggerP logger = state->logger();

    individualProbability = registry->read<double>("mutation.indprob");

    mode = readDispatchMode(*registry, *logger, "mutation.genotypes");
    // Sized by the number of operator lists, so genotype g of an individual must match list g. A
    // protected index beyond that count is refused here.
    protectedGenotypes = readProtectedGenotypes(*registry, *logger, "mutation.protected", operatorLists.size());

    for (std::size_t g = 0; g < operatorLists.size(); ++g) {
        const std::vector<MutationOpP>& operators = operatorLists[g];
        if (operators.empty()) {
            // A genotype with no operators is protected and gets an empty table, which keeps the
            // tables aligned with the lists. perturb is never reached for it, since both modes
            // skip protected genotypes.
            protectedGenotypes[g] = true;
            probabilityTables.emplace_back();
            continue;
        }
        probabilityTables.push_back(cumulativeProbabilities(operators, state, *logger, "mutation"));
    }
    return true;
}

bool Mutation::alter(const IndividualP& individual)
{
    const StateP owner = state.lock();
    assert(owner && "alter before initialize");
    assert(individual->size() == protectedGenotypes.size() && !protectedGenotypes.empty());
    // The fitness is marked stale and the individual is recorded in the context before the
    // genotype draw, so a false return below still leaves both done.
    if (individual->fitness)
        individual->fitness->markStale();
    owner->context()->mutated = individual;
    Logger& logger = *owner->logger();
    if (logger.accepts(5))
        logger.log(5, "Mutating individual: " + individual->toText());

    const RandomizerP random = owner->randomizer();
    if (mode == DispatchMode::Random) {
        const auto drawn =
            static_cast<std::size_t>(random->uniformIndex(static_cast<std::int32_t>(individual->size())));
        // There is no second draw: with three genotypes and one of them protected, about one call
        // in three returns false without a change.
        if (protectedGenotypes[drawn])
            return false;
        perturb(drawn, *individual, *random);
    } else {
        for (std::size_t g = 0; g < individual->size(); ++g) {
            if (!protectedGenotypes[g])
                perturb(g, *individual, *random);
        }
    }

    if (logger.accepts(5))
        logger.log(5, "Mutated individual: " + individual->toText());
    return true;
}

std::uint32_t Mutation::alterPool(const std::vector<IndividualP>& pool)
{
    const StateP owner = state.lock();
    assert(owner && "alterPool before initialize");
    const RandomizerP random = owner->randomizer();
    std::uint32_t mutated = 0;
    for (const IndividualP& individual : pool) {
        // NOTE: the decision for an individual is drawn before the draws of its mutation.
        if (random->uniformReal() <= individualProbability) {
            // The count rises whatever alter returns, so an individual whose draw hit a protected
            // genotype is counted too.
            ++mutated;
            alter(individual);
        }
    }
    return mutated;
}

void Mutation::perturb(std::size_t index, Individual& individual, Randomizer& random) const
{
    // The table gives an index within this genotype's own list; a table whose first entry is below
    // 0 gives a uniform index instead.
    const MutationOpP& op = operatorLists[index][chooseOperator(probabilityTables[index], random)];
    op->perturb(individual[index]);
}

}  // namespace evo
