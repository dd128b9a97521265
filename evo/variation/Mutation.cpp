/*
 * Declares and reads the mutation parameters, then mutates individuals through the dispatcher.
 * alter varies the genotypes the dispatcher picks, choosing an operator afresh for each one.
 * alterPool draws once per individual against the individual probability and calls alter on a hit.
 * keepDistinct repeats alter while the individual still equals another member of its deme.
 * initialize must run first, because every other method takes the randomizer and logger from the
 * state it links.
 */
#include "evo/variation/Mutation.h"

#include "evo/core/Services.h"
#include "evo/population/Individual.h"

#include <cassert>
#include <string>

namespace evo {

void Mutation::declareParameters(ServicesP state)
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
    registry->declare("mutation.distinct", std::uint32_t{0}, ParamKind::UnsignedInt,
                      "1: a new individual equal to another of its deme is mutated again, so the deme keeps no "
                      "duplicates (default: 0)");
}

bool Mutation::initialize(ServicesP state)
{
    individualProbability = state->registry()->read<double>("mutation.indprob");
    distinct = state->registry()->read<std::uint32_t>("mutation.distinct") != 0;
    initializeDispatch(state, "mutation.genotypes", "mutation.protected", "mutation");
    return true;
}

bool Mutation::alter(const IndividualP& individual)
{
    const ServicesP state = owner();
    assert(state && "alter before initialize");
    // The individual must have exactly as many genotypes as there are protection flags, since
    // forEachVaried indexes those flags by genotype.
    assert(individual->size() == protectedGenotypes.size() && !protectedGenotypes.empty());
    // Fitness is marked stale before the genotype draw, so it stays stale even when alter returns
    // false and nothing changed.
    if (individual->fitness)
        individual->fitness->markStale();
    state->context()->mutated = individual;
    Logger& logger = *state->logger();
    if (logger.accepts(5))
        logger.log(5, "Mutating individual: " + individual->toText());

    Randomizer& random = *state->randomizer();
    // Each varied genotype draws its own operator, so in all mode different genotypes may use
    // different operators; the random draws for genotype, operator and perturbation are
    // interleaved in that order.
    const bool mutated = forEachVaried(individual->size(), random,
                                       [&](std::size_t g) { chooseFor(g, random)->perturb((*individual)[g]); });
    if (!mutated)
        return false;

    if (logger.accepts(5))
        logger.log(5, "Mutated individual: " + individual->toText());
    return true;
}

std::uint32_t Mutation::alterPool(const std::vector<IndividualP>& pool)
{
    const ServicesP state = owner();
    assert(state && "alterPool before initialize");
    Randomizer& random = *state->randomizer();
    std::uint32_t mutated = 0;
    for (const IndividualP& individual : pool) {
        // NOTE: the decision for an individual is drawn before the draws of its mutation.
        if (random.uniformReal() <= individualProbability) {
            // The decision is counted, not the outcome: an individual whose alter returns false
            // because a protected genotype was drawn still adds one.
            ++mutated;
            alter(individual);
        }
    }
    return mutated;
}

std::uint32_t Mutation::keepDistinct(const IndividualP& individual, const std::vector<IndividualP>& deme)
{
    if (!distinct)
        return 0;
    const auto equalsAnother = [&] {
        for (const IndividualP& other : deme) {
            // The individual is skipped by pointer identity, so the deme may contain it; a
            // different object with the same genotypes still counts as another.
            if (other != individual && other->sameGenotypes(*individual))
                return true;
        }
        return false;
    };
    std::uint32_t mutations = 0;
    // The equality check is repeated after each mutation; with duplicates that never clear, the
    // loop stops at MaxRetries and returns 10.
    while (mutations < MaxRetries && equalsAnother()) {
        alter(individual);
        ++mutations;
    }
    return mutations;
}

}  // namespace evo
