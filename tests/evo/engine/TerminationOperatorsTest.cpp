/*
 * Tests each termination operator against a State built by populationState. An operator is active
 * only when its registry key has been set. When applied, it must return true, raise the context's
 * terminate flag exactly when it logs a message, and give the run a stop reason that later
 * requests do not replace. Limits are checked on both sides of the boundary, including counts past
 * 2^32. stopsNow, asked within a generation, answers true for an elapsed-seconds limit but not for
 * a generation count.
 */
#include "evo/engine/TerminationOperators.h"

#include "evo/engine/State.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/StatCalc.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/PopulationState.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <optional>

namespace evo {
namespace {

using test::populationState;

// A state whose termination parameters are declared, with the given keys set.
template <typename Op>
StateP stateWith(Op& op, const std::vector<std::pair<std::string, ParamValue>>& settings)
{
    const StateP state = populationState(1, 100);
    op.declareParameters(state);
    for (const auto& [key, value] : settings)
        state->registry()->modify(key, value);
    return state;
}

// Applies `op` and answers the message it logged, or "" when it let the run go on.
std::string applyAndListen(Operator& op, const StateP& state)
{
    test::CapturedStream out(std::cout);
    // Cleared before each call so the flag check below reflects only this application.
    state->context()->terminate = false;
    const std::size_t before = state->logger()->pendingMessages().size();
    EXPECT_TRUE(op.apply(state));
    const auto& messages = state->logger()->pendingMessages();
    // Terminating and logging must go together: the flag is set exactly when a new message is
    // pending.
    EXPECT_EQ(state->context()->terminate, messages.size() > before);
    return messages.size() > before ? messages.back().text : "";
}

TEST(TerminationOperators, AreActiveOnlyWhenTheirKeyIsSet)
{
    TermStagnationOp stagnation;
    TermMaxGenOp maxGen;
    TermFitnessValOp fitnessVal;
    TermMaxTimeOp maxTime;
    TermMaxEvalOp maxEval;
    TermSecondsOp seconds;
    const std::vector<std::pair<Operator*, std::string>> operators{
        {&stagnation, "term.stagnation"}, {&maxGen, "term.maxgen"}, {&fitnessVal, "term.fitnessval"},
        {&maxTime, "term.maxtime"},       {&maxEval, "term.eval"},  {&seconds, "term.seconds"},
    };
    const StateP state = populationState(1, 100);
    for (const auto& [op, key] : operators)
        op->declareParameters(state);
    // With keys declared but never modified, every initialize is expected to return false, leaving
    // the operator inactive.
    for (const auto& [op, key] : operators)
        EXPECT_FALSE(op->initialize(state)) << key;
    for (const auto& [op, key] : operators) {
        // Set to the declared default, which still counts as set.
        state->registry()->modify(key, *state->registry()->get(key));
        EXPECT_TRUE(op->initialize(state)) << key;
    }
}

TEST(TerminationOperators, StagnationDerivesItsLimitFromTheDemeSize)
{
    const struct {
        std::uint32_t stagnation;
        std::uint32_t demeSize;
        std::uint32_t limit;
    } cases[] = {
        {0, 100, 50}, {0, 400, 12}, {0, 501, 5}, {0, 20, 200}, {0, 5000, 5}, {7, 400, 7},
    };
    // A setting of 0 makes the operator derive its limit from the deme size (100 gives 50, 400
    // gives 12, 20 gives 200, 501 and 5000 give 5), while a nonzero setting such as 7 is used as
    // is.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stagnation) + " with demes of " + std::to_string(c.demeSize));
        TermStagnationOp op;
        const StateP state = stateWith(op, {{"term.stagnation", c.stagnation}, {"population.size", c.demeSize}});
        op.initialize(state);
        // Reaching the limit is still allowed; only one generation beyond it stops, so the
        // stagnation limit must be exceeded.
        state->context()->generation = c.limit;
        EXPECT_EQ(applyAndListen(op, state), "");
        state->context()->generation = c.limit + 1;
        EXPECT_EQ(applyAndListen(op, state), "Termination: maximum number of generations without improvement ("
                                                 + std::to_string(c.limit) + ") reached");
    }
}

TEST(TerminationOperators, StagnationCountsFromTheLastChangeOfTheHallOfFame)
{
    TermStagnationOp op;
    const StateP state = stateWith(op, {});
    op.initialize(state);
    EXPECT_TRUE(state->hallOfFame()->initialize(state));
    // The hall of fame changes at generation 30, and the limit for this state works out to 50, so
    // generation 80 (30 + 50) continues and 81 stops.
    state->context()->generation = 30;
    state->hallOfFame()->offer(test::scoredIndividuals({1.0}));
    state->context()->generation = 80;
    EXPECT_EQ(applyAndListen(op, state), "");
    state->context()->generation = 81;
    EXPECT_NE(applyAndListen(op, state), "");
}

TEST(TerminationOperators, MaxGenStopsAtTheLimitItself)
{
    TermMaxGenOp op;
    const StateP state = stateWith(op, {{"term.maxgen", std::uint64_t{10}}});
    op.initialize(state);
    // Unlike stagnation, max generation stops when the generation equals the limit: 9 continues,
    // 10 stops.
    state->context()->generation = 9;
    EXPECT_EQ(applyAndListen(op, state), "");
    state->context()->generation = 10;
    EXPECT_EQ(applyAndListen(op, state), "Termination: max generation reached (10)");
}

TEST(TerminationOperators, FitnessValueStopsWithinThePopulationsRange)
{
    const struct {
        double limit;
        std::string message;
    } cases[] = {
        {80.0, "Termination: fitness value (80) reached"},
        {50.0, "Termination: fitness value (50) reached"},
        {66.6666666, "Termination: fitness value (66.6667) reached"},
        {80.5, ""},
        {49.0, ""},
    };
    // With fitnesses 50, 80 and 60 measured, any limit inside [50, 80] stops, both ends included,
    // and 66.6666666 prints as 66.6667 under the stream's default six significant digits; 80.5 and
    // 49 lie outside and the run goes on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        TermFitnessValOp op;
        const StateP state = stateWith(op, {{"term.fitnessval", c.limit}});
        op.initialize(state);
        state->population()->statistics()->initialize(state);
        state->population()->statistics()->measure(test::scoredIndividuals({50.0, 80.0, 60.0}));
        EXPECT_EQ(applyAndListen(op, state), c.message);
    }
}

TEST(TerminationOperators, MaxTimeStopsOnlyOnceMoreSecondsElapsed)
{
    TermMaxTimeOp op;
    const StateP state = stateWith(op, {{"term.maxtime", std::uint32_t{0}}});
    op.initialize(state);
    // With term.maxtime 0 and no recorded seconds, 0 elapsed is not more than 0, so the run goes
    // on; recording 1 second passes the limit.
    EXPECT_EQ(applyAndListen(op, state), "");
    state->recordElapsedSeconds(1);
    EXPECT_EQ(applyAndListen(op, state), "Termination: designated time elapsed. (0 seconds)");
}

TEST(TerminationOperators, MaxEvalStopsAtTheLimitItself)
{
    TermMaxEvalOp op;
    const StateP state = stateWith(op, {{"term.eval", std::uint64_t{5}}});
    op.initialize(state);
    // Four counted evaluations stay below 5; the fifth reaches the limit, which, like max
    // generation, stops on equality.
    state->population()->statistics()->countEvaluations(4);
    EXPECT_EQ(applyAndListen(op, state), "");
    state->population()->statistics()->countEvaluations(1);
    EXPECT_EQ(applyAndListen(op, state), "Termination: max evaluations reached (5)");
}

TEST(TerminationOperators, SecondsStopOnceMoreTimeElapsedToTheFraction)
{
    const struct {
        double limit;
        std::string message;
    } cases[] = {
        {0.0, "Termination: designated time elapsed. (0 seconds)"},
        {1e-9, "Termination: designated time elapsed. (1e-09 seconds)"},
        {1e6, ""},
    };
    // term.seconds is compared with real elapsed time to the fraction: a limit of 0 or 1e-9 is
    // already passed when apply runs, and 1e6 is not; 1e-9 prints as 1e-09 under default stream
    // formatting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        TermSecondsOp op;
        const StateP state = stateWith(op, {{"term.seconds", c.limit}});
        ASSERT_TRUE(op.initialize(state));
        EXPECT_EQ(applyAndListen(op, state), c.message);
    }
}

// An evaluator of fixed points that knows the best fitness possible, the identity's.
class BoundedEvaluator : public test::FixedPointsEvaluator {
public:
    // Stores the bound that the operator reads through fitnessBound; nullopt makes the evaluator
    // report no best fitness.
    explicit BoundedEvaluator(std::optional<double> best) : bound(best) {}
    std::optional<double> fitnessBound() const override { return bound; }

private:
    std::optional<double> bound;
};

TEST(TerminationOperators, BoundStopsOnceTheBestReachesTheEvaluatorsBound)
{
    const struct {
        const char* name;
        std::uint32_t setting;
        std::optional<double> bound;
        bool active;
        std::string message;
    } cases[] = {
        {"the best reaches the bound", 1, 4.0, true, "Termination: best possible fitness (4) reached"},
        {"the best passes the bound", 1, 3.5, true, "Termination: best possible fitness (3.5) reached"},
        {"the best is below the bound", 1, 4.5, true, ""},
        {"the evaluator knows no bound", 1, std::nullopt, true, ""},
        {"switched off", 0, 4.0, false, ""},
    };
    // The best offered fitness is 4, so a bound of 4 or 3.5 is reached and 4.5 is not; with no
    // bound, or with term.bound 0, the operator stays silent, and initialize is expected to return
    // false only for setting 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TermBoundOp op;
        const StateP state = stateWith(op, {{"term.bound", c.setting}});
        state->setEvaluator(std::make_shared<BoundedEvaluator>(c.bound));
        EXPECT_EQ(op.initialize(state), c.active);
        EXPECT_TRUE(state->hallOfFame()->initialize(state));
        EXPECT_EQ(applyAndListen(op, state), "") << "an empty hall of fame has reached nothing";
        state->hallOfFame()->offer(test::scoredIndividuals({2.0, 4.0, 3.0}));
        // An inactive operator is only applied to the empty hall of fame; its behaviour after the
        // offer is not checked.
        if (c.active) {
            EXPECT_EQ(applyAndListen(op, state), c.message);
        }
    }
}

// The reason a run stopped for was once only in the log; each operator now gives the run
// its own, the first reason given staying the run's, and the bound's is a proof.
TEST(TerminationOperators, GiveTheRunTheirReasonTheFirstOneStaying)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<Operator>()> make;
        std::vector<std::pair<std::string, ParamValue>> settings;
        std::function<void(const StateP&)> reachLimit;
        std::string reason;
    } cases[] = {
        {"stagnation", [] { return std::make_unique<TermStagnationOp>(); }, {{"term.stagnation", std::uint32_t{2}}},
         [](const StateP& state) { state->context()->generation = 3; }, "no improvement in 2 generations"},
        {"generations", [] { return std::make_unique<TermMaxGenOp>(); }, {{"term.maxgen", std::uint64_t{4}}},
         [](const StateP& state) { state->context()->generation = 4; }, "generation limit reached"},
        {"fitness value", [] { return std::make_unique<TermFitnessValOp>(); }, {{"term.fitnessval", 60.0}},
         [](const StateP& state) {
             state->population()->statistics()->initialize(state);
             state->population()->statistics()->measure(test::scoredIndividuals({50.0, 80.0}));
         },
         "fitness value reached"},
        {"whole seconds", [] { return std::make_unique<TermMaxTimeOp>(); }, {{"term.maxtime", std::uint32_t{0}}},
         [](const StateP& state) { state->recordElapsedSeconds(1); }, "time limit reached"},
        {"evaluations", [] { return std::make_unique<TermMaxEvalOp>(); }, {{"term.eval", std::uint64_t{3}}},
         [](const StateP& state) { state->population()->statistics()->countEvaluations(3); },
         "evaluation limit reached"},
        {"seconds", [] { return std::make_unique<TermSecondsOp>(); }, {{"term.seconds", 0.0}}, [](const StateP&) {},
         "time limit reached"},
        {"bound", [] { return std::make_unique<TermBoundOp>(); }, {{"term.bound", std::uint32_t{1}}},
         [](const StateP& state) {
             // The bound case sets its evaluator here, after initialize has run, then offers a
             // best of 4 to a freshly initialized hall of fame.
             state->setEvaluator(std::make_shared<BoundedEvaluator>(4.0));
             state->hallOfFame()->initialize(state);
             state->hallOfFame()->offer(test::scoredIndividuals({4.0}));
         },
         "optimal: reaches the fitness bound"},
    };
    // Each case sets its limit, initializes the operator and pushes the state past that limit; the
    // stop reason is empty before apply, holds the operator's reason after it, and stays unchanged
    // when requestTermination later passes another reason.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Operator> op = c.make();
        const StateP state = stateWith(*op, c.settings);
        ASSERT_TRUE(op->initialize(state));
        c.reachLimit(state);
        EXPECT_EQ(state->stopReason(), "");
        test::CapturedStream out(std::cout);
        op->apply(state);
        EXPECT_EQ(state->stopReason(), c.reason);
        state->requestTermination("a later reason");
        EXPECT_EQ(state->stopReason(), c.reason);
    }
}

// Only the operators that watch the clock end a generation's loops at once; a loop asks
// them between evaluations.
TEST(TerminationOperators, ThoseOnTheClockEndLoopsWithinAGeneration)
{
    // A zero-second limit is already passed by the time stopsNow runs, so a loop inside the
    // generation must end; a limit of 1e6 is not passed.
    TermSecondsOp over;
    const StateP overState = stateWith(over, {{"term.seconds", 0.0}});
    over.initialize(overState);
    EXPECT_TRUE(over.stopsNow(overState));

    TermSecondsOp within;
    const StateP withinState = stateWith(within, {{"term.seconds", 1e6}});
    within.initialize(withinState);
    EXPECT_FALSE(within.stopsNow(withinState));

    TermMaxTimeOp wholeSeconds;
    const StateP wholeState = stateWith(wholeSeconds, {{"term.maxtime", std::uint32_t{1000000}}});
    wholeSeconds.initialize(wholeState);
    // With a limit of a million whole seconds nothing has been reached, so stopsNow must be false.
    EXPECT_FALSE(wholeSeconds.stopsNow(wholeState));

    // A generation limit of 0 is already met at generation 0, yet stopsNow stays false, leaving
    // generation counts to apply.
    TermMaxGenOp generations;
    const StateP generationState = stateWith(generations, {{"term.maxgen", std::uint64_t{0}}});
    generations.initialize(generationState);
    EXPECT_FALSE(generations.stopsNow(generationState)) << "counts are checked between generations";
}

// A long run of fast evaluations passes 2^32 generations or evaluations; counted in 32
// bits, the limits would then never be reached, or reached at once.
TEST(TerminationOperators, CountBeyondThirtyTwoBits)
{
    // Past is 4294967296 + 5 = 4294967301, the number the messages below print.
    constexpr std::uint64_t Past = (std::uint64_t{1} << 32) + 5;

    TermMaxGenOp maxGen;
    const StateP generations = stateWith(maxGen, {{"term.maxgen", Past}});
    maxGen.initialize(generations);
    generations->context()->generation = Past - 1;
    EXPECT_EQ(applyAndListen(maxGen, generations), "");
    generations->context()->generation = Past;
    EXPECT_EQ(applyAndListen(maxGen, generations), "Termination: max generation reached (4294967301)");

    TermMaxEvalOp maxEval;
    const StateP evaluations = stateWith(maxEval, {{"term.eval", Past}});
    maxEval.initialize(evaluations);
    // Past - 1 evaluations are counted in one call, so the count itself must hold more than 32
    // bits.
    evaluations->population()->statistics()->countEvaluations(Past - 1);
    EXPECT_EQ(applyAndListen(maxEval, evaluations), "");
    evaluations->population()->statistics()->countEvaluations(1);
    EXPECT_EQ(applyAndListen(maxEval, evaluations), "Termination: max evaluations reached (4294967301)");

    TermStagnationOp stagnation;
    const StateP stagnant = stateWith(stagnation, {{"term.stagnation", std::uint32_t{50}}});
    stagnation.initialize(stagnant);
    stagnant->hallOfFame()->initialize(stagnant);
    // The hall of fame changes at generation Past with a limit of 50, so Past + 50 continues and
    // Past + 51 stops, which requires the generation difference to be taken in 64 bits as well.
    stagnant->context()->generation = Past;
    stagnant->hallOfFame()->offer(test::scoredIndividuals({1.0}));
    stagnant->context()->generation = Past + 50;
    EXPECT_EQ(applyAndListen(stagnation, stagnant), "");
    stagnant->context()->generation = Past + 51;
    EXPECT_NE(applyAndListen(stagnation, stagnant), "");
}

}  // namespace
}  // namespace evo
