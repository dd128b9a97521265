/*
 * Runs a generation and gives every search algorithm its shared helpers. runGeneration records
 * each deme as currentDeme before stepDeme, so that mutateOne, mutateAll and putInPlace act on the
 * deme under way. evaluateIndividual reaches the engine state through the weak owner. The
 * parameter helpers prefix keys with the algorithm's name.
 */
#include "evo/algorithms/Algorithm.h"
#include "evo/core/EvaluateOp.h"

#include "evo/core/Services.h"
#include "evo/core/StopCheck.h"
#include "evo/population/Deme.h"
#include "evo/population/Individual.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"
#include "evo/variation/Crossover.h"
#include "evo/variation/Mutation.h"

#include <algorithm>

namespace evo {

bool Algorithm::runGeneration(ServicesP state)
{
    const LoggerP logger = state->logger();
    if (logger->accepts(4))
        logger->log(4, name() + ": starting generation");
    for (const DemeP& deme : state->population()->demes()) {
        // After the loop, currentDeme still names the last deme.
        currentDeme = deme;
        stepDeme(state, deme);
    }
    if (logger->accepts(4))
        logger->log(4, name() + ": ending generation");
    return true;
}

bool Algorithm::evaluatePopulation(ServicesP state)
{
    // NOTE: evaluations of large problems take long; a run told to end meanwhile fills the
    // rest of its population with copies of the first individual, so that every individual
    // holds a fitness that belongs to its genotypes.
    StopCheck stop(*state);
    IndividualP first;
    for (const DemeP& deme : state->population()->demes()) {
        for (std::uint32_t position = 0; position < deme->size(); ++position) {
            // The check is skipped until one individual holds a fitness to copy. If the stop comes
            // during the second evaluation, positions 2 and 3 of a deme of 4, and every later
            // deme, become clones.
            if (first && stop.due()) {
                deme->put(position, first->clone());
                continue;
            }
            evaluateIndividual((*deme)[position]);
            if (!first)
                first = (*deme)[position];
        }
    }
    return true;
}

void Algorithm::evaluateIndividual(const IndividualP& individual)
{
    const ServicesP state = owner.lock();
    state->context()->evaluated = individual;
    const LoggerP logger = state->logger();
    if (logger->accepts(5))
        logger->log(5, "Evaluating individual: " + individual->toText());
    individual->fitness = evaluator->evaluate(individual);
    if (logger->accepts(5))
        logger->log(5, "New fitness: " + individual->fitness->toText());
    (*state->population())[0]->statistics()->countEvaluations(1);
}

bool Algorithm::combine(const IndividualP& parent1, const IndividualP& parent2, const IndividualP& child)
{
    return crossover->combine(parent1, parent2, child);
}

std::uint32_t Algorithm::mutateOne(const IndividualP& individual)
{
    const std::uint32_t mutated = mutation->alterPool({individual});
    // A distinctness mutation makes the result 1 even when the probability left the individual
    // unchanged.
    if (currentDeme && mutation->keepDistinct(individual, currentDeme->individuals()) > 0)
        return 1;
    return mutated;
}

std::uint32_t Algorithm::mutateAll(const std::vector<IndividualP>& pool)
{
    const std::uint32_t mutated = mutation->alterPool(pool);
    // currentDeme stays null until runGeneration sets it, and then no distinctness pass is made.
    if (currentDeme) {
        for (const IndividualP& individual : pool)
            mutation->keepDistinct(individual, currentDeme->individuals());
    }
    return mutated;
}

IndividualP Algorithm::duplicate(const IndividualP& individual) const
{
    return individual->clone();
}

void Algorithm::putInPlace(const IndividualP& old, IndividualP replacement)
{
    currentDeme->put(old->position, std::move(replacement));
}

bool Algorithm::dropFrom(const IndividualP& individual, std::vector<IndividualP>& pool)
{
    // This compares pointers, not contents, so an equal copy is not dropped.
    const auto found = std::find(pool.begin(), pool.end(), individual);
    if (found == pool.end())
        return false;
    pool.erase(found);
    return true;
}

bool Algorithm::declareParameter(const ServicesP& state, const std::string& key, ParamValue value, ParamKind kind,
                                 std::string description) const
{
    return state->registry()->declare(name() + "." + key, std::move(value), kind, std::move(description));
}

ParamValueP Algorithm::parameter(const ServicesP& state, const std::string& key) const
{
    return state->registry()->get(name() + "." + key);
}

}  // namespace evo
