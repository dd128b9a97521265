/*
 * Defines the run's stop conditions as operators that read their limits from the registry in
 * initialize and test them in apply, once per call. Each initialize returns whether its condition
 * is active, which for most means the parameter file set its key; term.bound is active when its
 * value is nonzero. A condition that is met goes through terminate, which requests termination
 * with a short reason and logs a longer message at level 1. The two clock conditions also answer
 * stopsNow, so that loops within a generation can end before apply runs.
 */
#include "evo/engine/TerminationOperators.h"

#include "evo/core/EvaluateOp.h"
#include "evo/core/FormatReal.h"
#include "evo/engine/State.h"
#include "evo/population/Fitness.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/Individual.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"

#include <algorithm>
#include <optional>
#include <string>

namespace evo {

namespace {

// Ends the run for `reason`: the stop request first, then the message.
void terminate(const ServicesP& state, const std::string& message, const std::string& reason)
{
    state->requestTermination(reason);
    const LoggerP logger = state->logger();
    if (logger->accepts(1))
        logger->log(1, message);
}

}  // namespace

// ---- stagnation

void TermStagnationOp::declareParameters(ServicesP state)
{
    state->registry()->declare("term.stagnation", std::uint32_t{50}, ParamKind::UnsignedInt,
                               "max number of consecutive generations without improvement (default: 5000 / pop_size)");
}

bool TermStagnationOp::initialize(ServicesP state)
{
    const RegistryP registry = state->registry();
    limit = registry->read<std::uint32_t>("term.stagnation");
    // A limit of 0 is replaced by 5000 divided by the deme size, kept within 5..200: size 100
    // gives 50, size 20 gives 250 and so 200, and size 1000 gives 5, which is below 10 and so also
    // 5.
    if (limit == 0) {
        // A deme size of 0 never gets this far (the population refuses it); the guard only
        // keeps the division defined.
        const std::uint32_t demeSize = std::max(registry->read<std::uint32_t>("population.size"), 1u);
        const std::uint32_t derived = 5000 / demeSize;
        limit = derived < 10 ? 5 : std::min(derived, 200u);
    }
    // The limit is computed even when the key is not set, so the value is ready whenever the
    // operator is used as the fallback condition.
    return registry->isOverridden("term.stagnation");
}

bool TermStagnationOp::apply(ServicesP state)
{
    // Counts generations since the hall of fame last changed; the comparison is strict, so with
    // limit 50 and a last change at generation 10, the run stops at generation 61.
    const std::uint64_t stagnant = state->generation() - state->hallOfFame()->lastChangeGeneration();
    if (stagnant > limit)
        terminate(state,
                  "Termination: maximum number of generations without improvement (" + std::to_string(limit)
                      + ") reached",
                  "no improvement in " + std::to_string(limit) + " generations");
    return true;
}

// ---- counts and values

void TermMaxGenOp::declareParameters(ServicesP state)
{
    state->registry()->declare("term.maxgen", std::uint64_t{0}, ParamKind::UnsignedLong,
                               "max number of generations (default: none)");
}

bool TermMaxGenOp::initialize(ServicesP state)
{
    // The default of 0 is read even when the key is unset, but initialize reports the condition
    // active only when the key was set.
    limit = state->registry()->read<std::uint64_t>("term.maxgen");
    return state->registry()->isOverridden("term.maxgen");
}

bool TermMaxGenOp::apply(ServicesP state)
{
    // Stops at the limit's own generation: with limit 100, the run ends when generation 100 is
    // reached.
    if (state->generation() >= limit)
        terminate(state, "Termination: max generation reached (" + std::to_string(limit) + ")",
                  "generation limit reached");
    return true;
}

void TermFitnessValOp::declareParameters(ServicesP state)
{
    state->registry()->declare("term.fitnessval", 0.0, ParamKind::Double, "fitness value for termination (default: none)");
}

bool TermFitnessValOp::initialize(ServicesP state)
{
    // An unset key leaves the limit at 0 and the condition inactive, so a population that spans 0
    // does not stop the run.
    if (!state->registry()->isOverridden("term.fitnessval"))
        return false;
    limit = state->registry()->read<double>("term.fitnessval");
    return true;
}

bool TermFitnessValOp::apply(ServicesP state)
{
    const StatCalcP statistics = state->population()->statistics();
    // Checks whether the limit lies between the population's lowest and highest fitness,
    // inclusive, which works whether better means larger or smaller.
    if (statistics->minimum() <= limit && limit <= statistics->maximum())
        terminate(state, "Termination: fitness value (" + formatReal(limit) + ") reached", "fitness value reached");
    return true;
}

void TermMaxTimeOp::declareParameters(ServicesP state)
{
    state->registry()->declare("term.maxtime", std::uint32_t{0}, ParamKind::UnsignedInt,
                               "max number of seconds to run (default: none)");
}

bool TermMaxTimeOp::initialize(ServicesP state)
{
    if (!state->registry()->isOverridden("term.maxtime"))
        return false;
    limit = state->registry()->read<std::uint32_t>("term.maxtime");
    return true;
}

bool TermMaxTimeOp::apply(ServicesP state)
{
    // Compares whole elapsed seconds strictly, so a limit of 60 stops the run only once 61 seconds
    // are counted.
    if (state->elapsedSeconds() > limit)
        terminate(state, "Termination: designated time elapsed. (" + std::to_string(limit) + " seconds)",
                  "time limit reached");
    return true;
}

// NOTE: once the steady clock has passed the limit by a whole second, the calendar seconds
// that apply compares have passed it too.
bool TermMaxTimeOp::stopsNow(ServicesP state)
{
    return state->elapsedTime() >= static_cast<double>(limit) + 1.0;
}

void TermMaxEvalOp::declareParameters(ServicesP state)
{
    state->registry()->declare("term.eval", std::uint64_t{0}, ParamKind::UnsignedLong,
                               "max number of fitness evaluations (default: none)");
}

bool TermMaxEvalOp::initialize(ServicesP state)
{
    limit = state->registry()->read<std::uint64_t>("term.eval");
    return state->registry()->isOverridden("term.eval");
}

bool TermMaxEvalOp::apply(ServicesP state)
{
    // The evaluation count comes from the population's statistics, and the limit counts as reached
    // when the count equals it.
    if (state->population()->statistics()->evaluations() >= limit)
        terminate(state, "Termination: max evaluations reached (" + std::to_string(limit) + ")",
                  "evaluation limit reached");
    return true;
}

// ---- time and bound

void TermSecondsOp::declareParameters(ServicesP state)
{
    state->registry()->declare("term.seconds", 0.0, ParamKind::Double,
                               "max number of seconds to run, fractions allowed (default: none)");
}

bool TermSecondsOp::initialize(ServicesP state)
{
    const RegistryP registry = state->registry();
    if (!registry->isOverridden("term.seconds"))
        return false;
    limit = registry->read<double>("term.seconds");
    return true;
}

bool TermSecondsOp::apply(ServicesP state)
{
    // Uses the same test as stopsNow, so an early stop inside a generation and the stop at its end
    // always agree.
    if (stopsNow(state))
        terminate(state, "Termination: designated time elapsed. (" + formatReal(limit) + " seconds)",
                  "time limit reached");
    return true;
}

bool TermSecondsOp::stopsNow(ServicesP state)
{
    return state->elapsedTime() > limit;
}

void TermBoundOp::declareParameters(ServicesP state)
{
    state->registry()->declare("term.bound", std::uint32_t{0}, ParamKind::UnsignedInt,
                               "1: stop once the best individual reaches the best value the evaluation can "
                               "give, or the search proves it optimal otherwise (default: 0)");
}

bool TermBoundOp::initialize(ServicesP state)
{
    // Unlike the other conditions, this one is active for any nonzero value, not merely when the
    // key is set.
    return state->registry()->read<std::uint32_t>("term.bound") != 0;
}

bool TermBoundOp::apply(ServicesP state)
{
    const HallOfFame& fame = *state->hallOfFame();
    const EvaluateOp& evaluator = *state->evaluator();
    const std::optional<double> bound = evaluator.fitnessBound();
    // Without a bound, or before the hall of fame holds anyone, no comparison is possible, so the
    // run goes on.
    if (!bound || fame.isEmpty())
        return true;
    const Fitness& fitness = *fame.best().front()->fitness;
    // While the bound is still strictly better than the best fitness, the search can improve, so
    // the run goes on; an equal or better fitness falls through.
    if (fitness.isBetter(*bound, fitness.value()))
        return true;
    // Records the proof of optimality before the stop request, whose reason is the optimal prefix
    // followed by the same text.
    state->proveOptimal(evaluator.boundReason());
    terminate(state, "Termination: best possible fitness (" + formatReal(*bound) + ") reached",
              Services::OptimalPrefix + evaluator.boundReason());
    return true;
}

}  // namespace evo
