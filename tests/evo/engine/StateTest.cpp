/*
 * Unit tests for State. A fresh State must already hold its registry, logger, context and a
 * SimpleRandomizer, at generation zero and with no elapsed seconds. Services initialized with its
 * own shared pointer must not keep it alive. Its fitness prototype is built on first request by
 * calling the current evaluator once and is then cached; if that evaluator throws, the prototype
 * is left null and an error line is printed.
 */
#include "evo/engine/State.h"

#include "evo/core/SimpleRandomizer.h"
#include "evo/population/FitnessMax.h"
#include "tests/support/CapturedStream.h"

#include <gtest/gtest.h>

#include <iostream>

namespace evo {
namespace {

class CountingEvaluator : public EvaluateOp {
public:
    // Counts each evaluate call so the tests can tell how often, and through which evaluator, the
    // prototype was built; every call returns a fresh FitnessMax.
    FitnessP evaluate(IndividualP) override
    {
        ++calls;
        return std::make_shared<FitnessMax>();
    }
    int calls = 0;
};

class ThrowingEvaluator : public EvaluateOp {
public:
    // Throws a plain int rather than a std::exception, so the test expects any thrown value to be
    // caught and reported on cerr.
    FitnessP evaluate(IndividualP) override { throw 42; }
};

TEST(State, StartsWithItsServicesInPlace)
{
    const StateP state = std::make_shared<State>();
    ASSERT_NE(state->registry(), nullptr);
    ASSERT_NE(state->logger(), nullptr);
    ASSERT_NE(state->context(), nullptr);
    EXPECT_NE(dynamic_cast<SimpleRandomizer*>(state->randomizer().get()), nullptr);
    EXPECT_EQ(state->generation(), 0u);
    EXPECT_FALSE(state->context()->terminate);
    EXPECT_EQ(state->elapsedSeconds(), 0u);
}

TEST(State, IsDestroyedWhenItsOwnerReleasesIt)
{
    StateP state = std::make_shared<State>();
    state->logger()->declareParameters(state);
    state->randomizer()->declareParameters(state);
    // Logger and randomizer receive the owning pointer here, so the expiry check below shows that
    // neither holds a strong reference to the State.
    state->logger()->initialize(state->sharedSelf());
    state->randomizer()->initialize(state->sharedSelf());
    EXPECT_EQ(state->sharedSelf(), state);

    const std::weak_ptr<State> watcher = state;
    state.reset();
    EXPECT_TRUE(watcher.expired()) << "nothing the state owns may keep it alive";
}

TEST(State, GivesNoSharedSelfOutsideSharedOwnership)
{
    State state;
    // A State on the stack has no shared_ptr owner, so sharedSelf is expected to throw
    // std::bad_weak_ptr instead of handing out a pointer.
    EXPECT_THROW(state.sharedSelf(), std::bad_weak_ptr);
}

TEST(State, RequestTerminationOnlySetsTheFlag)
{
    const StateP state = std::make_shared<State>();
    state->context()->generation = 4;
    state->requestTermination();
    EXPECT_TRUE(state->context()->terminate);
    EXPECT_EQ(state->generation(), 4u);
}

TEST(State, EvaluatesTheFitnessPrototypeOnceWithTheLatestEvaluator)
{
    const StateP state = std::make_shared<State>();
    const auto replaced = std::make_shared<CountingEvaluator>();
    const auto evaluator = std::make_shared<CountingEvaluator>();
    state->setEvaluator(replaced);
    state->setEvaluator(evaluator);

    // Both calls must return the same object, and only the second evaluator is called, once: the
    // prototype is built on first request with the evaluator set at that time.
    const FitnessP first = state->fitnessPrototype();
    const FitnessP second = state->fitnessPrototype();

    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(evaluator->calls, 1);
    EXPECT_EQ(replaced->calls, 0);
}

TEST(State, ReportsAnEvaluatorThatThrowsAndLeavesThePrototypeEmpty)
{
    const StateP state = std::make_shared<State>();
    state->setEvaluator(std::make_shared<ThrowingEvaluator>());
    const test::CapturedStream err(std::cerr);

    EXPECT_EQ(state->fitnessPrototype(), nullptr);
    EXPECT_EQ(err.text(), "Error in evaluation operator!\n");
}

TEST(State, HasNoFitnessPrototypeWithoutAnEvaluator)
{
    const StateP state = std::make_shared<State>();
    const test::CapturedStream err(std::cerr);
    EXPECT_EQ(state->fitnessPrototype(), nullptr);
    EXPECT_EQ(err.text(), "");
}

}  // namespace
}  // namespace evo
