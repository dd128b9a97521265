#include "evo/core/State.h"

#include "evo/algorithms/SteadyStateTournament.h"
#include "evo/core/SimpleRandomizer.h"
#include "evo/genotype/Crossover.h"
#include "evo/genotype/Genotype.h"
#include "evo/genotype/Mutation.h"
#include "evo/permutation/Permutation.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/Individual.h"
#include "evo/population/Population.h"

#include <iostream>
#include <utility>

namespace evo {

State::State()
    : randomSource(std::make_shared<SimpleRandomizer>(0)),
      parameters(std::make_shared<Registry>()),
      engineLogger(std::make_shared<Logger>()),
      enginePopulation(std::make_shared<Population>()),
      evolutionContext(std::make_shared<EvolutionContext>()),
      crossoverDispatch(std::make_shared<Crossover>()),
      mutationDispatch(std::make_shared<Mutation>())
{
    addAlgorithm(std::make_shared<SteadyStateTournament>());
    addGenotype(std::make_shared<Permutation::Permutation>());
}

RegistryP State::registry() const
{
    return parameters;
}

LoggerP State::logger() const
{
    return engineLogger;
}

RandomizerP State::randomizer() const
{
    return randomSource;
}

EvolutionContextP State::context() const
{
    return evolutionContext;
}

PopulationP State::population() const
{
    return enginePopulation;
}

HallOfFameP State::hallOfFame() const
{
    return enginePopulation->hallOfFame();
}

void State::setRandomizer(RandomizerP randomizer)
{
    randomSource = std::move(randomizer);
}

CrossoverP State::crossover() const
{
    return crossoverDispatch;
}

MutationP State::mutation() const
{
    return mutationDispatch;
}

std::uint32_t State::generation() const
{
    return evolutionContext->generation;
}

std::uint32_t State::elapsedSeconds() const
{
    return secondsElapsed;
}

void State::recordElapsedSeconds(std::uint32_t seconds)
{
    secondsElapsed = seconds;
}

void State::setEvaluator(EvaluateOpP evaluator)
{
    evaluateOp = std::move(evaluator);
}

bool State::addUserOperator(OperatorP userOperator)
{
    userOperators.push_back(std::move(userOperator));
    return true;
}

bool State::addAlgorithm(AlgorithmP algorithm)
{
    algorithms[algorithm->name()] = std::move(algorithm);
    return true;
}

AlgorithmP State::registeredAlgorithm(const std::string& name) const
{
    const auto found = algorithms.find(name);
    return found == algorithms.end() ? nullptr : found->second;
}

void State::setAlgorithm(AlgorithmP algorithm)
{
    activeAlgorithm = std::move(algorithm);
}

AlgorithmP State::algorithm() const
{
    return activeAlgorithm;
}

bool State::addGenotype(GenotypeP genotype)
{
    genotypeKinds[genotype->name()] = std::move(genotype);
    return true;
}

GenotypeP State::registeredGenotype(const std::string& name) const
{
    const auto found = genotypeKinds.find(name);
    return found == genotypeKinds.end() ? nullptr : found->second;
}

std::uint32_t State::activateGenotype(const GenotypeP& genotype)
{
    const StateP self = sharedSelf();
    const GenotypeP active = genotype->clone();
    const auto index = static_cast<std::uint32_t>(activeGenotypes.size());
    activeGenotypes.push_back(active);
    active->setIndex(index);
    genotype->setIndex(index);
    active->declareParameters(self);

    std::vector<CrossoverOpP> crossovers = active->crossoverOperators();
    for (const CrossoverOpP& op : crossovers) {
        op->genotype = active;
        op->declareParameters(self);
    }
    crossoverDispatch->addOperators(std::move(crossovers));

    std::vector<MutationOpP> mutations = active->mutationOperators();
    for (const MutationOpP& op : mutations) {
        op->genotype = active;
        op->declareParameters(self);
    }
    mutationDispatch->addOperators(std::move(mutations));
    return index;
}

const std::vector<GenotypeP>& State::genotypes() const
{
    return activeGenotypes;
}

void State::requestTermination()
{
    evolutionContext->terminate = true;
}

FitnessP State::fitnessPrototype()
{
    if (!prototype && evaluateOp) {
        evolutionContext->evaluated = sampleIndividual;
        try {
            prototype = evaluateOp->evaluate(sampleIndividual);
        } catch (...) {
            std::cerr << "Error in evaluation operator!" << std::endl;
        }
    }
    return prototype;
}

void State::buildTestIndividual()
{
    sampleIndividual = std::make_shared<Individual>(sharedSelf());
}

IndividualP State::testIndividual() const
{
    return sampleIndividual;
}

StateP State::sharedSelf()
{
    return shared_from_this();
}

}  // namespace evo
