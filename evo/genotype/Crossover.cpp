/*
 * Dispatches crossover per genotype: initialize builds, for each genotype's operator list, a
 * cumulative probability table, and combine fills a child from two parents. In random mode one
 * genotype index is drawn; the child copies the genotypes before it from the first parent and
 * those after it from the second, and breeds the drawn one. In all mode every unprotected genotype
 * is bred. The state link is weak and set in initialize, so combine requires initialize to have
 * run first.
 */
#include "evo/genotype/Crossover.h"

#include "evo/core/State.h"
#include "evo/genotype/OperatorChoice.h"
#include "evo/population/Individual.h"

#include <cassert>
#include <cstdint>
#include <string>
#include <utility>

namespace evo {

void Crossover::addOperators(std::vector<CrossoverOpP> operators)
{
    operatorLists.push_back(std::move(operators));
}

void Crossover::declareParameters(StateP state)
{
    const RegistryP registry = state->registry();
    registry->declare("crossover.genotypes", std::string("random"), ParamKind::Text,
                      "if there are multiple genotypes, which to cross? 'random': a random pair, 'all': all pairs "
                      "(default: random)");
    registry->declare("crossover.protected", std::string(), ParamKind::Text,
                      "indexes of genotypes (separated by spaces) that are excluded (protected) from crossover "
                      "(default: none)");
}

bool Crossover::initialize(StateP state)
{
    this->state = state;
    // Clearing first keeps the tables from piling up when initialize runs again.
    probabilityTables.clear();
    const RegistryP registry = state->registry();
    const LoggerP logger = state->logger();

    mode = readDispatchMode(*registry, *logger, "crossover.genotypes");
    protectedGenotypes = readProtectedGenotypes(*registry, *logger, "crossover.protected", operatorLists.size());

    for (std::size_t g = 0; g < operatorLists.size(); ++g) {
        const std::vector<CrossoverOpP>& operators = operatorLists[g];
        if (operators.empty()) {
            // A genotype with no operators is treated as protected and given an empty table, so
            // table indexes stay aligned with operator list indexes.
            protectedGenotypes[g] = true;
            probabilityTables.emplace_back();
            continue;
        }
        probabilityTables.push_back(cumulativeProbabilities(operators, state, *logger, "crossover"));
    }
    return true;
}

bool Crossover::combine(IndividualP parent1, IndividualP parent2, IndividualP child)
{
    const StateP owner = state.lock();
    assert(owner && "combine before initialize");
    assert(parent1->size() == protectedGenotypes.size() && !protectedGenotypes.empty());
    // The fitness is marked stale before any genotype changes, including on the early false
    // return.
    if (child->fitness)
        child->fitness->markStale();
    EvolutionContext& context = *owner->context();
    // Publishes the parents and the child in the shared context, where operators can find them
    // while they breed.
    context.firstParent = parent1;
    context.secondParent = parent2;
    context.child = child;
    Logger& logger = *owner->logger();
    if (logger.accepts(5))
        logger.log(5, "Crossover, 1st parent: " + parent1->toText() + "\nCrossover, 2nd parent: " + parent2->toText());

    // The operators write the child while they read the parents, so a parent that is the
    // child is read from a copy taken before any change.
    if (parent1 == child)
        parent1 = parent1->clone();
    if (parent2 == child)
        parent2 = parent2->clone();

    const RandomizerP random = owner->randomizer();
    if (mode == DispatchMode::Random) {
        // For example, with three genotypes and drawn 1, genotype 0 comes from the first parent,
        // genotype 2 from the second, and genotype 1 is bred from both.
        const auto drawn = static_cast<std::size_t>(random->uniformIndex(static_cast<std::int32_t>(parent1->size())));
        // The draw is made over all genotypes, so protected ones can be drawn; that crossover is
        // then abandoned rather than drawn again.
        if (protectedGenotypes[drawn])
            return false;
        for (std::size_t k = 0; k < drawn; ++k)
            child->genotypes[k] = (*parent1)[k]->clone();
        for (std::size_t k = drawn + 1; k < child->size(); ++k)
            child->genotypes[k] = (*parent2)[k]->clone();
        breed(drawn, *parent1, *parent2, *child, *random);
    } else {
        for (std::size_t g = 0; g < parent1->size(); ++g) {
            // In all mode, protected genotypes keep whatever the child already held.
            if (!protectedGenotypes[g])
                breed(g, *parent1, *parent2, *child, *random);
        }
    }

    if (logger.accepts(5))
        logger.log(5, "Crossover, new individual: " + child->toText());
    return true;
}

void Crossover::breed(std::size_t index, const Individual& parent1, const Individual& parent2,
                      Individual& child, Randomizer& random) const
{
    // chooseOperator returns an index into this genotype's list, weighted by its cumulative table
    // or uniform when that table asks for it.
    const CrossoverOpP& op = operatorLists[index][chooseOperator(probabilityTables[index], random)];
    op->breed(parent1[index], parent2[index], child[index]);
}

}  // namespace evo
