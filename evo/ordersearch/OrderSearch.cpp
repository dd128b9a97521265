/*
 * Shared machinery for algorithms that search over Permutation orders. It picks the evaluator's
 * own OrderEvaluation, or a full-evaluation fallback, enumerates every order for small problems,
 * and runs OrderWalks whose best orders are written back into individuals. The evaluation keeps a
 * single reference order, so referenceHolder records whether a walk or the enumeration set it
 * last. Each caller then passes holdsReference to run or advance, and every full evaluation clears
 * the holder. All evaluations are counted on deme 0's statistics.
 */
#include "evo/ordersearch/OrderSearch.h"

#include "evo/core/EvaluateOp.h"
#include "evo/core/InitError.h"
#include "evo/core/Services.h"
#include "evo/core/StopCheck.h"
#include "evo/ordersearch/FullOrderEvaluation.h"
#include "evo/permutation/Permutation.h"
#include "evo/population/Deme.h"
#include "evo/population/Fitness.h"
#include "evo/population/Individual.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"

#include <limits>

namespace evo {
namespace Permutation {

OrderSearch::OrderSearch(std::string name) : Algorithm(std::move(name)) {}

bool OrderSearch::initialize(ServicesP state)
{
    const std::vector<GenotypeP>& genotypes = state->genotypes();
    // refuseConfiguration logs the message and throws InitError, so initialization stops here.
    if (genotypes.empty() || !dynamic_cast<const Permutation*>(genotypes.front().get()))
        refuseConfiguration(*state->logger(), "Error: " + name() + " searches orders: its first genotype must be a Permutation");
    const RegistryP registry = state->registry();
    // Zero stands for a limit that the configuration did not set.
    runSeconds = registry->isOverridden("term.seconds") ? registry->read<double>("term.seconds") : 0.0;
    runEvaluations = registry->isOverridden("term.eval") ? registry->read<std::uint64_t>("term.eval") : 0;
    // Clearing `evaluation` makes prepare rebuild it. The other resets drop walks, the holder and
    // any enumeration left from an earlier run.
    evaluation = nullptr;
    fullEvaluation.reset();
    direction.reset();
    referenceHolder = nullptr;
    walks.clear();
    everyOrder.reset();
    everyOrderWeighed = false;
    return true;
}

void OrderSearch::declareWalkParameters(const ServicesP& state, const WalkSettings& defaults, std::uint32_t steps,
                                        WalkKeys keys) const
{
    declareParameter(state, "insertprob", defaults.insertProbability, ParamKind::Double,
                     "chance that a local search move is an insertion rather than a swap, 0 to 1");
    declareParameter(state, "history", defaults.history, ParamKind::UnsignedInt,
                     "late acceptance history length: a move is accepted when not worse than the current order "
                     "or than the current order this many moves ago; 0: only when not worse than the current");
    declareParameter(state, "steps", steps, ParamKind::UnsignedInt,
                     "local search moves of each individual in one generation, at least 1");
    // The key sets are nested: Basic stops after three keys, WithKicks adds the two kick keys, and
    // WithKicksAndStart adds start too. readWalkParameters must be given the same keys.
    if (keys == WalkKeys::Basic)
        return;
    declareParameter(state, "kickmoves", defaults.kickMoves, ParamKind::UnsignedInt,
                     "random moves of a kick from the best order; 0: no kicks");
    declareParameter(state, "kickafter", defaults.kickAfter, ParamKind::UnsignedInt,
                     "evaluations without a better current order before a kick, at least 1");
    if (keys == WalkKeys::WithKicks)
        return;
    declareParameter(state, "start", std::string("sorted"), ParamKind::Text,
                     "'sorted': start from the best of the evaluator's starting orders when it offers them and they "
                     "are better; 'random': from the individual's own order");
}

void OrderSearch::readWalkParameters(const ServicesP& state, WalkKeys keys)
{
    Logger& logger = *state->logger();
    walkSettings.insertProbability = std::get<double>(*parameter(state, "insertprob"));
    // The negated form also refuses NaN, which fails both comparisons.
    if (!(walkSettings.insertProbability >= 0.0 && walkSettings.insertProbability <= 1.0))
        refuseConfiguration(logger, "Error: " + name() + ".insertprob must be from 0 to 1, found "
                                        + std::to_string(walkSettings.insertProbability));
    walkSettings.history = std::get<std::uint32_t>(*parameter(state, "history"));
    walkSteps = std::get<std::uint32_t>(*parameter(state, "steps"));
    if (walkSteps < 1)
        refuseConfiguration(logger, "Error: " + name() + ".steps must be at least 1, found 0");
    if (keys == WalkKeys::Basic)
        return;
    walkSettings.kickMoves = std::get<std::uint32_t>(*parameter(state, "kickmoves"));
    walkSettings.kickAfter = std::get<std::uint32_t>(*parameter(state, "kickafter"));
    if (walkSettings.kickAfter < 1)
        refuseConfiguration(logger, "Error: " + name() + ".kickafter must be at least 1, found 0");
    if (keys == WalkKeys::WithKicks)
        return;
    const std::string start = std::get<std::string>(*parameter(state, "start"));
    if (start != "sorted" && start != "random")
        refuseConfiguration(logger, "Error: " + name() + ".start must be 'sorted' or 'random', found '" + start + "'");
    sortedStart = start == "sorted";
}

void OrderSearch::prepare(const ServicesP& state, const DemeP& deme)
{
    // Runs only once per run; later demes reuse the same evaluation.
    if (evaluation)
        return;
    evaluation = dynamic_cast<OrderEvaluation*>(evaluator.get());
    if (!evaluation) {
        // The fallback takes the evaluator and the deme's first individual. fullEvaluation owns it
        // while `evaluation` only points at it.
        fullEvaluation = std::make_shared<FullOrderEvaluation>(evaluator, (*deme)[0]);
        evaluation = fullEvaluation.get();
    }
    direction = state->fitnessPrototype();
}

bool OrderSearch::evaluatorOffersOrders() const
{
    return dynamic_cast<const OrderEvaluation*>(evaluator.get()) != nullptr;
}

void OrderSearch::count(const ServicesP& state, std::uint64_t evaluations) const
{
    if (evaluations > 0)
        (*state->population())[0]->statistics()->countEvaluations(evaluations);
}

std::uint64_t OrderSearch::evaluationsSoFar(const ServicesP& state) const
{
    return (*state->population())[0]->statistics()->evaluations();
}

bool OrderSearch::tryingEveryOrder(const ServicesP& state, const DemeP& deme)
{
    const LoggerP logger = state->logger();
    // The problem's size is weighed only once. If it is too large, everyOrder stays empty and
    // every later call returns false below.
    if (!everyOrderWeighed) {
        everyOrderWeighed = true;
        const std::optional<std::uint64_t> orders =
            OrderEnumeration::distinctOrders(*evaluation, MostOrdersTriedAll);
        // Example: 300000 orders of 10 items gives 3000000, which is allowed; with 11 items the
        // product is too large and enumeration is skipped.
        if (!orders || *orders * evaluation->itemCount() > MostItemsTriedAll)
            return false;
        everyOrder = std::make_unique<OrderEnumeration>(*evaluation);
        if (logger->accepts(3))
            logger->log(3, name() + ": trying all " + std::to_string(*orders) + " distinct orders first");
    }
    if (!everyOrder)
        return false;
    StopCheck stop(*state);
    const std::uint64_t evaluations = everyOrder->advance(
        *evaluation, *direction, OrdersPerGeneration, referenceHolder == everyOrder.get(), [&] { return stop.due(); });
    // When the run must end at once nothing is evaluated, but the generation still counts as
    // spent.
    if (evaluations == 0)
        return true;
    referenceHolder = everyOrder.get();
    count(state, evaluations);
    const IndividualP& first = (*deme)[0];
    if (direction->isBetter(everyOrder->bestFitness(), first->fitness->value()))
        hold(first, everyOrder->best(), everyOrder->bestFitness());
    if (!everyOrder->finished())
        return true;
    if (logger->accepts(3))
        logger->log(3, name() + ": every order tried, the best " + std::to_string(everyOrder->bestFitness()));
    // Because everyOrderWeighed stays true, dropping the enumeration makes later calls return
    // false, and the search proper begins.
    everyOrder.reset();
    referenceHolder = nullptr;
    state->proveOptimal(EveryOrderTried);
    return true;
}

void OrderSearch::hold(const IndividualP& individual, const std::vector<std::int32_t>& order, double value) const
{
    orderOf(individual) = order;
    // A clone of the prototype gives each individual its own fitness object, with the evaluator's
    // type and direction.
    individual->fitness = direction->clone();
    individual->fitness->assign(value);
}

double OrderSearch::evaluateFully(const std::vector<std::int32_t>& order)
{
    // Cleared first because setReference replaces the reference that any walk or the enumeration
    // relied on.
    referenceHolder = nullptr;
    return evaluation->setReference(order);
}

double OrderSearch::startWalkAt(OrderWalk& walk, const std::vector<std::int32_t>& order)
{
    const double value = evaluateFully(order);
    walk.start(order, value, walkSettings);
    // The walk's current order is now the reference, so its first run needs no full evaluation.
    referenceHolder = &walk;
    return value;
}

double OrderSearch::fitnessOf(const ServicesP& state, const IndividualP& individual)
{
    // A current fitness is reused without evaluating or counting.
    if (individual->fitness && individual->fitness->isCurrent())
        return individual->fitness->value();
    const double value = evaluateFully(orderOf(individual));
    count(state, 1);
    hold(individual, orderOf(individual), value);
    return value;
}

void OrderSearch::startWalk(const ServicesP& state, const IndividualP& individual, OrderWalk& walk)
{
    std::vector<std::int32_t> order = orderOf(individual);
    double value = fitnessOf(state, individual);
    if (sortedStart) {
        const std::vector<std::vector<std::int32_t>> starts = evaluation->startingOrders(*state->randomizer());
        StopCheck stop(*state);
        std::uint64_t evaluated = 0;
        for (const std::vector<std::int32_t>& start : starts) {
            // Checked before each starting order, because each one costs a full evaluation.
            if (stop.due())
                break;
            const double startValue = evaluateFully(start);
            ++evaluated;
            if (direction->isBetter(startValue, value)) {
                order = start;
                value = startValue;
            }
        }
        count(state, evaluated);
    }
    // The reference is now the last starting order evaluated and the holder is cleared. The walk's
    // first run therefore sets its own reference.
    hold(individual, order, value);
    walk.start(order, value, walkSettings);
}

void OrderSearch::advance(const ServicesP& state, const IndividualP& individual, OrderWalk& walk,
                          std::uint64_t moves)
{
    StopCheck stop(*state);
    // No move is made, and nothing is counted, when the run is already due to end.
    if (stop.due())
        return;
    const std::uint64_t evaluations = walk.run(*evaluation, *state->randomizer(), *direction, moves,
                                               referenceHolder == &walk, [&] { return stop.due(); });
    // Whatever run did, its current order is the reference when it returns.
    referenceHolder = &walk;
    count(state, evaluations);
    if (direction->isBetter(walk.bestFitness(), individual->fitness->value()))
        hold(individual, walk.best(), walk.bestFitness());
}

std::vector<OrderWalk>& OrderSearch::walksOf(const DemeP& deme)
{
    std::vector<OrderWalk>& demeWalks = walks[deme.get()];
    // Walks are kept per deme pointer. Resizing keeps the existing walks and adds unstarted ones
    // for new individuals.
    demeWalks.resize(deme->size());
    return demeWalks;
}

std::vector<std::int32_t>& OrderSearch::orderOf(const IndividualP& individual)
{
    // The static_cast relies on the check in initialize that the first genotype is a Permutation.
    return static_cast<Permutation&>(*(*individual)[0]).indices;
}

}  // namespace Permutation
}  // namespace evo
