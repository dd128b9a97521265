#pragma once

#include "evo/core/EvaluateOp.h"
#include "evo/core/EvolutionContext.h"
#include "evo/core/Logger.h"
#include "evo/core/Operator.h"
#include "evo/core/Randomizer.h"
#include "evo/core/Registry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace evo {

// The engine instance of one evolutionary search: it owns every component and is the hub
// through which components reach the registry, the logger, the random number source and
// the evolution context. Components receive it as a StateP in their operations, so it must
// always be created under shared ownership (std::make_shared). It refers to itself only
// weakly, so releasing the last outside owner destroys it; components it owns must not
// keep a StateP either, or they keep it alive.
class State : public std::enable_shared_from_this<State> {
public:
    // Builds the components: a SimpleRandomizer seeded from the clock, an empty registry,
    // a logger and a cleared context.
    State();

    RegistryP registry() const;
    LoggerP logger() const;
    RandomizerP randomizer() const;
    EvolutionContextP context() const;

    // The context's generation number.
    std::uint32_t generation() const;

    // Seconds since the (resumed) start of the run, as the run loop last measured them.
    std::uint32_t elapsedSeconds() const;

    // Installs the problem's fitness function, replacing an earlier one.
    void setEvaluator(EvaluateOpP evaluator);

    // Adds an operator to call once per generation when its initialisation says it is active.
    bool addUserOperator(OperatorP userOperator);

    // Asks the run to stop before its next generation.
    void requestTermination();

    // A fitness of the type the evaluator makes, from evaluating the sample individual once;
    // later calls return the same object. Empty when there is no evaluator or it threw (the
    // failure is reported on standard error and the next call tries again).
    FitnessP fitnessPrototype();

    // A shared reference from the ownership the state was created under; throws
    // std::bad_weak_ptr for a state that is not under shared ownership.
    StateP sharedSelf();

private:
    RandomizerP randomSource;
    RegistryP parameters;
    LoggerP engineLogger;
    EvolutionContextP evolutionContext;
    EvaluateOpP evaluateOp;
    FitnessP prototype;
    IndividualP sampleIndividual;
    std::vector<OperatorP> userOperators;
    std::uint32_t secondsElapsed = 0;
};

}  // namespace evo
