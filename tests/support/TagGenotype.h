#pragma once

#include "evo/engine/State.h"
#include "evo/genotype/CrossoverOp.h"
#include "evo/genotype/Genotype.h"
#include "evo/genotype/MutationOp.h"
#include "evo/population/FitnessMax.h"
#include "evo/population/Individual.h"
#include "evo/variation/Crossover.h"
#include "evo/variation/Mutation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace evo::test {

// A genotype kind for testing the dispatchers. Its value is a text into which each of its
// operators writes its own name, so a test reads which operator ran on what: crossover
// "x" of parents "a" and "b" leaves the child "x(a,b)", mutation "m" of "a" leaves
// "m(a)". The operators' probabilities are the parameters "crx.x" and "mut.m".
class TagGenotype : public Genotype {
public:
    TagGenotype(std::string kind, std::vector<std::string> crossovers, std::vector<std::string> mutations)
        : Genotype(std::move(kind)), crossoverNames(std::move(crossovers)), mutationNames(std::move(mutations))
    {
    }

    bool initialize(ServicesP) override
    {
        value = "new";
        return true;
    }

    GenotypeP clone() const override { return std::make_shared<TagGenotype>(*this); }
    std::vector<CrossoverOpP> crossoverOperators() const override;
    std::vector<MutationOpP> mutationOperators() const override;
    void fromXml(pugi::xml_node element) override { value = element.text().get(); }

    bool sameValue(const Genotype& other) const override
    {
        const auto* tag = dynamic_cast<const TagGenotype*>(&other);
        return tag && tag->value == value;
    }

    void toXml(pugi::xml_node element) const override
    {
        element.set_name(name().c_str());
        element.text().set(value.c_str());
    }

    std::string value;

private:
    std::vector<std::string> crossoverNames;
    std::vector<std::string> mutationNames;
};

class TagCrossover : public CrossoverOp {
public:
    explicit TagCrossover(std::string operatorName) : name(std::move(operatorName)) {}

    bool breed(const GenotypeP& parent1, const GenotypeP& parent2, const GenotypeP& child) override
    {
        EXPECT_NE(owner.lock(), nullptr) << "crossover " << name << " is not linked to the state";
        auto& written = static_cast<TagGenotype&>(*child);
        // Writes the child before it reads the parents, as real crossovers may, so a child
        // that is also a parent shows in the result.
        written.value = name + "(";
        written.value += static_cast<const TagGenotype&>(*parent1).value + ","
                         + static_cast<const TagGenotype&>(*parent2).value + ")";
        return true;
    }

    bool initialize(ServicesP state) override
    {
        probability = std::get<double>(*genotype->parameterValue(state, "crx." + name));
        return true;
    }

    void declareParameters(ServicesP state) override
    {
        genotype->declareParameter(state, "crx." + name, 0.0, ParamKind::Double, "");
    }

private:
    std::string name;
};

class TagMutation : public MutationOp {
public:
    explicit TagMutation(std::string operatorName) : name(std::move(operatorName)) {}

    bool perturb(const GenotypeP& target) override
    {
        EXPECT_NE(owner.lock(), nullptr) << "mutation " << name << " is not linked to the state";
        auto& changed = static_cast<TagGenotype&>(*target);
        changed.value = name + "(" + changed.value + ")";
        return true;
    }

    bool initialize(ServicesP state) override
    {
        probability = std::get<double>(*genotype->parameterValue(state, "mut." + name));
        return true;
    }

    void declareParameters(ServicesP state) override
    {
        genotype->declareParameter(state, "mut." + name, 0.0, ParamKind::Double, "");
    }

private:
    std::string name;
};

inline std::vector<CrossoverOpP> TagGenotype::crossoverOperators() const
{
    std::vector<CrossoverOpP> operators;
    for (const std::string& name : crossoverNames)
        operators.push_back(std::make_shared<TagCrossover>(name));
    return operators;
}

inline std::vector<MutationOpP> TagGenotype::mutationOperators() const
{
    std::vector<MutationOpP> operators;
    for (const std::string& name : mutationNames)
        operators.push_back(std::make_shared<TagMutation>(name));
    return operators;
}

// An engine state with the dispatchers' and the logger's parameters declared and one
// genotype activated per kind given, in order, drawing from `random`.
inline StateP tagState(const std::vector<GenotypeP>& kinds, RandomizerP random)
{
    auto state = std::make_shared<State>();
    state->logger()->declareParameters(state);
    state->crossover()->declareParameters(state);
    state->mutation()->declareParameters(state);
    for (const GenotypeP& kind : kinds) {
        state->addGenotype(kind);
        state->activateGenotype(kind);
    }
    state->setRandomizer(std::move(random));
    return state;
}

// An individual of `state` whose tag genotypes hold `values`, with a current fitness.
inline IndividualP tagIndividual(const StateP& state, const std::vector<std::string>& values)
{
    auto individual = std::make_shared<Individual>(state);
    for (std::size_t k = 0; k < values.size(); ++k)
        static_cast<TagGenotype&>(*(*individual)[k]).value = values[k];
    individual->fitness = std::make_shared<FitnessMax>();
    return individual;
}

// The values of the individual's tag genotypes, in order.
inline std::vector<std::string> tagsOf(const Individual& individual)
{
    std::vector<std::string> values;
    for (const GenotypeP& genotype : individual.genotypes)
        values.push_back(static_cast<const TagGenotype&>(*genotype).value);
    return values;
}

}  // namespace evo::test
