#pragma once

#include "evo/core/EvaluateOp.h"
#include "evo/permutation/Permutation.h"
#include "evo/population/Deme.h"
#include "evo/population/FitnessMax.h"
#include "evo/population/Individual.h"
#include "evo/population/Population.h"
#include "tests/support/PermutationState.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace evo::test {

// A fitness function that gives every individual the value 0, so that individuals read
// from XML get a FitnessMax.
class ZeroEvaluator : public EvaluateOp {
public:
    FitnessP evaluate(IndividualP) override { return std::make_shared<FitnessMax>(); }
};

// A FitnessMax of `value`.
inline FitnessP fitnessOf(double value)
{
    auto fitness = std::make_shared<FitnessMax>();
    fitness->assign(value);
    return fitness;
}

// An individual with a fitness of `value` and, when `order` is given, one permutation
// holding it.
inline IndividualP scoredIndividual(double value, std::vector<std::int32_t> order = {})
{
    auto individual = std::make_shared<Individual>();
    individual->fitness = fitnessOf(value);
    if (!order.empty()) {
        auto genotype = std::make_shared<Permutation::Permutation>();
        genotype->size = static_cast<std::uint32_t>(order.size());
        genotype->indices = std::move(order);
        individual->genotypes.push_back(genotype);
    }
    return individual;
}

// Individuals without genotypes scored with `values`, in order.
inline std::vector<IndividualP> scoredIndividuals(const std::vector<double>& values)
{
    std::vector<IndividualP> individuals;
    for (const double value : values)
        individuals.push_back(scoredIndividual(value));
    return individuals;
}

// Gives the deme's individuals, in order, fitness objects of `values`.
inline void score(const Deme& deme, const std::vector<double>& values)
{
    for (std::size_t k = 0; k < values.size(); ++k)
        deme[k]->fitness = fitnessOf(values[k]);
}

// An engine state with permutations of `permutationSize` positions, a zero evaluator, a
// test individual and population parameters asking for `demes` demes of `demeSize`; the
// population is not built yet. It draws from `random` when one is given.
inline StateP populationState(std::uint32_t demes, std::uint32_t demeSize, std::uint32_t permutationSize = 4,
                              RandomizerP random = nullptr)
{
    const StateP state = permutationState(permutationSize, std::move(random));
    state->setEvaluator(std::make_shared<ZeroEvaluator>());
    state->population()->declareParameters(state);
    state->registry()->modify("population.demes", demes);
    state->registry()->modify("population.size", demeSize);
    state->buildTestIndividual();
    return state;
}

// Sets the logger's threshold to `level`.
inline void logAtLevel(const StateP& state, std::uint32_t level)
{
    state->registry()->modify("log.level", level);
    state->logger()->initialize(state);
}

// The positions of the individual's first genotype, a permutation.
inline std::vector<std::int32_t>& orderOf(const IndividualP& individual)
{
    return static_cast<Permutation::Permutation&>(*(*individual)[0]).indices;
}

// Scores an order by its fixed points, the positions k that hold k: a landscape with one
// best order, the identity, that a search climbs step by step.
class FixedPointsEvaluator : public EvaluateOp {
public:
    FitnessP evaluate(IndividualP individual) override
    {
        const std::vector<std::int32_t>& order = orderOf(individual);
        double fixed = 0;
        for (std::size_t k = 0; k < order.size(); ++k)
            fixed += order[k] == static_cast<std::int32_t>(k) ? 1 : 0;
        return fitnessOf(fixed);
    }
};

}  // namespace evo::test
