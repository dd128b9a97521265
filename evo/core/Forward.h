#pragma once

#include <memory>

// The engine's classes declared ahead, each with the shared pointer through which the
// engine holds and passes it, so that a header can name them without including them.
namespace evo {

class Algorithm;
class Communicator;
class CrossoverOp;
class Deme;
class EvaluateOp;
class Fitness;
class Genotype;
class HallOfFame;
class Individual;
class Logger;
class Migration;
class MutationOp;
class Operator;
class Population;
class Randomizer;
class Registry;
class SelectionOperator;
class Services;
class StatCalc;
struct EvolutionContext;

using AlgorithmP = std::shared_ptr<Algorithm>;
using CommunicatorP = std::shared_ptr<Communicator>;
using CrossoverOpP = std::shared_ptr<CrossoverOp>;
using DemeP = std::shared_ptr<Deme>;
using EvaluateOpP = std::shared_ptr<EvaluateOp>;
using EvolutionContextP = std::shared_ptr<EvolutionContext>;
using FitnessP = std::shared_ptr<Fitness>;
using GenotypeP = std::shared_ptr<Genotype>;
using HallOfFameP = std::shared_ptr<HallOfFame>;
using IndividualP = std::shared_ptr<Individual>;
using LoggerP = std::shared_ptr<Logger>;
using MigrationP = std::shared_ptr<Migration>;
using MutationOpP = std::shared_ptr<MutationOp>;
using OperatorP = std::shared_ptr<Operator>;
using PopulationP = std::shared_ptr<Population>;
using RandomizerP = std::shared_ptr<Randomizer>;
using RegistryP = std::shared_ptr<Registry>;
using SelectionOperatorP = std::shared_ptr<SelectionOperator>;
using ServicesP = std::shared_ptr<Services>;
using StatCalcP = std::shared_ptr<StatCalc>;

}  // namespace evo
