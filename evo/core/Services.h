#pragma once

#include "evo/core/EvolutionContext.h"
#include "evo/core/Forward.h"
#include "evo/core/Logger.h"
#include "evo/core/Randomizer.h"
#include "evo/core/Registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace evo {

// What a component reaches through the engine state that owns it: the registry, the
// logger, the random number source, the evolution context, the population and the few
// services of a run. The engine state implements it; components receive it in their
// operations and never see the engine itself, so every folder below the engine stays
// apart from the orchestration above it.
class Services {
public:
    // The words that begin the stop reason of a run that proved its best individual optimal.
    static constexpr const char* OptimalPrefix = "optimal: ";

    virtual ~Services() = default;

    virtual RegistryP registry() const = 0;
    virtual LoggerP logger() const = 0;
    virtual RandomizerP randomizer() const = 0;
    virtual EvolutionContextP context() const = 0;
    virtual PopulationP population() const = 0;

    // The islands this run belongs to: rank 0 of 1 in a single process.
    virtual CommunicatorP communicator() const = 0;

    // The population's hall of fame.
    virtual HallOfFameP hallOfFame() const = 0;

    // The context's generation number.
    virtual std::uint64_t generation() const = 0;

    // Seconds since the (resumed) start of the run, as the run loop last measured them.
    virtual std::uint32_t elapsedSeconds() const = 0;

    // Seconds since the (resumed) start of the run, with fractions, from a steady clock.
    virtual double elapsedTime() const = 0;

    // The problem's fitness function.
    virtual EvaluateOpP evaluator() const = 0;

    // Which run of a batch this is, from 1.
    virtual std::uint32_t runNumber() const = 0;

    // Asks the run to stop before its next generation.
    virtual void requestTermination() = 0;

    // Asks the run to stop before its next generation for `reason`, a few words ("time limit
    // reached"); the first reason given in a run is the run's stopReason.
    virtual void requestTermination(const std::string& reason) = 0;

    // Tells the run that its best individual cannot be improved on, for `reason`, a few words
    // ("every order tried"); the individual must be in the population by the end of the
    // generation. Unless "term.bound" is 0, the run stops before its next generation, logs
    // "Termination: optimal: " + reason at level 1 and "optimal: " + reason is its stop
    // reason. Only the first proof of a run counts.
    virtual void proveOptimal(const std::string& reason) = 0;

    // Why the run stopped: the first reason given; empty while none was.
    virtual const std::string& stopReason() const = 0;

    // Whether the run should end at once, within its generation: a stop was requested, or an
    // active operator says that a limit it watches has passed (Operator::stopsNow). Loops
    // that evaluate many times in one generation ask it between evaluations, through a
    // StopCheck, which paces the asking.
    virtual bool stopDue() = 0;

    // The active genotypes, in index order: the templates every individual is built from.
    virtual const std::vector<GenotypeP>& genotypes() const = 0;

    // The individual that readers of XML clone to get individuals of the right shape; empty
    // until the components are initialised.
    virtual IndividualP testIndividual() const = 0;

    // A fitness of the type the evaluator makes, from evaluating the sample individual once;
    // later calls return the same object. Empty when there is no evaluator or it threw.
    virtual FitnessP fitnessPrototype() = 0;

    // Gives `individual` a new fitness as the running algorithm evaluates, counted in the
    // statistics. Passes on what the evaluator throws.
    virtual void evaluateIndividual(const IndividualP& individual) = 0;
};

}  // namespace evo
