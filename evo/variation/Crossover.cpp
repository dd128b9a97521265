/*
 * Breeds a child from two parents through the per-genotype crossover operators the dispatcher
 * holds. initialize links the state and builds the probability tables. combine then records the
 * parents and child in the shared evolution context, guards against a child that is also a parent,
 * and hands each varied genotype to an operator chosen at random.
 */
#include "evo/variation/Crossover.h"

#include "evo/core/Services.h"
#include "evo/population/Individual.h"

#include <cassert>
#include <string>

namespace evo {

void Crossover::declareParameters(ServicesP state)
{
    const RegistryP registry = state->registry();
    registry->declare("crossover.genotypes", std::string("random"), ParamKind::Text,
                      "if there are multiple genotypes, which to cross? 'random': a random pair, 'all': all pairs "
                      "(default: random)");
    registry->declare("crossover.protected", std::string(), ParamKind::Text,
                      "indexes of genotypes (separated by spaces) that are excluded (protected) from crossover "
                      "(default: none)");
}

bool Crossover::initialize(ServicesP state)
{
    // The kind "crossover" names these operators in the dispatcher's warnings.
    initializeDispatch(state, "crossover.genotypes", "crossover.protected", "crossover");
    return true;
}

bool Crossover::combine(IndividualP parent1, IndividualP parent2, IndividualP child)
{
    const ServicesP state = owner();
    assert(state && "combine before initialize");
    // The protected flags are sized at initialize to the genotype lists, so a parent with a
    // different genotype count breaks this precondition.
    assert(parent1->size() == protectedGenotypes.size() && !protectedGenotypes.empty());
    // A new child may have no fitness yet. An existing one is marked stale before any genotype
    // changes.
    if (child->fitness)
        child->fitness->markStale();
    EvolutionContext& context = *state->context();
    // The parents and child go into the shared context before any operator runs.
    context.firstParent = parent1;
    context.secondParent = parent2;
    context.child = child;
    Logger& logger = *state->logger();
    if (logger.accepts(5))
        logger.log(5, "Crossover, 1st parent: " + parent1->toText() + "\nCrossover, 2nd parent: " + parent2->toText());

    // The operators write the child while they read the parents, so a parent that is the
    // child is read from a copy taken before any change.
    if (parent1 == child)
        parent1 = parent1->clone();
    if (parent2 == child)
        parent2 = parent2->clone();

    Randomizer& random = *state->randomizer();
    const bool crossed = forEachVaried(parent1->size(), random, [&](std::size_t g) {
        if (mode == DispatchMode::Random) {
            // Only random mode copies whole genotypes. With three genotypes and g = 1, genotype 0
            // comes from parent 1, genotype 2 from parent 2, and genotype 1 is bred. In all mode
            // every genotype is bred in place.
            for (std::size_t k = 0; k < g; ++k)
                child->genotypes[k] = (*parent1)[k]->clone();
            for (std::size_t k = g + 1; k < child->size(); ++k)
                child->genotypes[k] = (*parent2)[k]->clone();
        }
        // The operator is drawn from genotype g's cumulative probability table.
        chooseFor(g, random)->breed((*parent1)[g], (*parent2)[g], (*child)[g]);
    });
    // When nothing is crossed, the call returns before the level-5 log of the child.
    if (!crossed)
        return false;

    if (logger.accepts(5))
        logger.log(5, "Crossover, new individual: " + child->toText());
    return true;
}

}  // namespace evo
