#pragma once

#include "evo/algorithms/Algorithm.h"
#include "evo/core/EvaluateOp.h"
#include "evo/engine/State.h"
#include "evo/population/Deme.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"
#include "evo/variation/Crossover.h"
#include "evo/variation/Mutation.h"
#include "tests/support/LoggedTexts.h"
#include "tests/support/PopulationState.h"
#include "tests/support/TagGenotype.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace evo::test {

// Scores a tag individual by the next value of `sequence` while it holds any, otherwise by
// the value its tag has in `values` (0 for a tag not listed). Records every tag it scores,
// in order, so a test sees what an algorithm evaluated and when.
class TagEvaluator : public EvaluateOp {
public:
    FitnessP evaluate(IndividualP individual) override
    {
        const std::string tag = tagsOf(*individual).at(0);
        scored.push_back(tag);
        if (!sequence.empty()) {
            const double value = sequence.front();
            sequence.pop_front();
            return fitnessOf(value);
        }
        const auto found = values.find(tag);
        return fitnessOf(found == values.end() ? 0.0 : found->second);
    }

    std::map<std::string, double> values;
    std::deque<double> sequence;
    std::vector<std::string> scored;
};

// An algorithm at work on one deme of tag individuals. The tag kind offers one crossover,
// "x", and one mutation, "m": the child of "a" and "b" is "x(a,b)" and a mutant of "a" is
// "m(a)". No operator probability is given, so every crossover and every mutation draws
// index(1) for the genotype and index(1) for the operator.
struct TagSearch {
    StateP state;
    AlgorithmP algorithm;
    std::shared_ptr<TagEvaluator> evaluator;

    const Deme& deme() const { return *(*state->population())[0]; }

    // The tags of the deme's individuals, in order.
    std::vector<std::string> tags() const
    {
        std::vector<std::string> found;
        for (const IndividualP& individual : deme())
            found.push_back(tagsOf(*individual).at(0));
        return found;
    }

    // Deme 0's evaluation count.
    std::uint64_t evaluations() const { return deme().statistics()->evaluations(); }

    // One generation of every deme, as the run loop calls it.
    void runGeneration() const { algorithm->runGeneration(state); }
};

// Sets up the algorithm `name` on a deme holding one tag individual per entry of `tags`,
// scored by `values`, with the parameters `settings` (full keys) modified before the
// algorithm initialises, drawing from `random`. The deme is evaluated once and that
// evaluation left out of the evaluator's record. Throws what the initialisation throws.
inline TagSearch tagSearch(const std::string& name, const std::vector<std::string>& tags,
                           std::map<std::string, double> values,
                           const std::vector<std::pair<std::string, ParamValue>>& settings, RandomizerP random)
{
    TagSearch search;
    const std::vector<std::string> crossovers{"x"};
    const std::vector<std::string> mutations{"m"};
    search.state = tagState({std::make_shared<TagGenotype>("Tag", crossovers, mutations)}, std::move(random));
    const StateP& state = search.state;
    state->population()->declareParameters(state);
    state->registry()->modify("population.size", static_cast<std::uint32_t>(tags.size()));
    search.algorithm = state->registeredAlgorithm(name);
    search.algorithm->declareParameters(state);
    for (const auto& [key, value] : settings)
        EXPECT_TRUE(state->registry()->modify(key, value)) << key << " is not declared";

    search.evaluator = std::make_shared<TagEvaluator>();
    search.evaluator->values = std::move(values);
    state->setEvaluator(search.evaluator);
    search.algorithm->evaluator = search.evaluator;
    search.algorithm->crossover = state->crossover();
    search.algorithm->mutation = state->mutation();
    search.algorithm->owner = state;
    state->setAlgorithm(search.algorithm);
    search.algorithm->initialize(state);
    state->population()->build(state);
    state->mutation()->initialize(state);
    state->crossover()->initialize(state);

    for (std::size_t k = 0; k < tags.size(); ++k)
        static_cast<TagGenotype&>(*(*search.deme()[k])[0]).value = tags[k];
    search.algorithm->evaluatePopulation(state);
    search.evaluator->scored.clear();
    return search;
}

// `count` tags "i0", "i1", ...
inline std::vector<std::string> numberedTags(std::size_t count)
{
    std::vector<std::string> tags;
    for (std::size_t k = 0; k < count; ++k)
        tags.push_back("i" + std::to_string(k));
    return tags;
}

}  // namespace evo::test
