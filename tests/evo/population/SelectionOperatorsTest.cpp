/*
 * Tests the individual-picking operators. The best and worst pickers are checked on ties; the
 * random picker's draw covers every index; the fitness-proportional wheel scales weights by
 * selection pressure, maps one spin to one slot, and also picks many at once by binary search.
 * ScriptedRandomizer hands out preset integers and doubles and records its calls, so every draw
 * and the slot it lands in are known in advance.
 */
#include "evo/population/SelectionOperators.h"

#include "evo/engine/State.h"
#include "evo/population/FitnessMax.h"
#include "tests/support/ScriptedRandomizer.h"

#include <gtest/gtest.h>

namespace evo {
namespace {

using test::ScriptedRandomizer;

// Builds individuals with maximising fitness holding the given values and no owning state, which
// is all the pickers read.
std::vector<IndividualP> poolOf(const std::vector<double>& values)
{
    std::vector<IndividualP> pool;
    for (const double value : values) {
        auto individual = std::make_shared<Individual>();
        individual->fitness = std::make_shared<FitnessMax>();
        individual->fitness->assign(value);
        pool.push_back(individual);
    }
    return pool;
}

// Returns the pool's size when the chosen individual is not in the pool, so a wrong pick shows as
// an out-of-range index.
std::size_t indexIn(const std::vector<IndividualP>& pool, const IndividualP& chosen)
{
    return static_cast<std::size_t>(std::find(pool.begin(), pool.end(), chosen) - pool.begin());
}

TEST(SelectionOperators, BestTakesTheLastAndWorstTheFirstOfEqualOnes)
{
    const StateP state = std::make_shared<State>();
    SelBestOp best;
    SelWorstOp worst;
    best.initialize(state);
    worst.initialize(state);
    const struct {
        std::vector<double> values;
        std::size_t best;
        std::size_t worst;
    } cases[] = {
        {{5, 7, 7}, 2, 0},
        {{4, 4, 4}, 2, 0},
        {{9, 1, 9, 1}, 2, 1},
        {{3}, 0, 0},
    };
    for (const auto& c : cases) {
        const std::vector<IndividualP> pool = poolOf(c.values);
        EXPECT_EQ(indexIn(pool, best.pick(pool)), c.best);
        EXPECT_EQ(indexIn(pool, worst.pick(pool)), c.worst);
    }
    // An empty pool yields a null pointer rather than a draw.
    EXPECT_EQ(best.pick({}), nullptr);
    EXPECT_EQ(worst.pick({}), nullptr);
}

TEST(SelectionOperators, RandomDrawsAnIntegerOverTheWholeList)
{
    const StateP state = std::make_shared<State>();
    const auto random = std::make_shared<ScriptedRandomizer>(std::vector<std::int32_t>{2});
    state->setRandomizer(random);
    SelRandomOp picker;
    picker.initialize(state);
    const std::vector<IndividualP> pool = poolOf({1, 2, 3});

    EXPECT_EQ(picker.pick(pool), pool[2]);
    // For three individuals the draw is int(0, 2), bounds included, so every index can come up.
    // The scripted 2 picks the last.
    EXPECT_EQ(random->calls, std::vector<std::string>{"int(0, 2)"});
    EXPECT_EQ(picker.pick({}), nullptr);
}

// Values 0 and 10 under pressure 10 weigh 1 and 10: the wheel is 1, 11.
TEST(SelectionOperators, FitnessProportionalSpinsAScaledWheel)
{
    const StateP state = std::make_shared<State>();
    const std::vector<double> spins{0.0, 0.05, 0.5, 1.0};
    const auto random = std::make_shared<ScriptedRandomizer>(std::vector<std::int32_t>{}, spins);
    state->setRandomizer(random);
    SelFitnessProportionalOp wheel;
    wheel.initialize(state);
    const std::vector<IndividualP> pool = poolOf({0, 10});

    // Spins are scaled by the wheel total of 11. Spins of 0 and 0.55 fall within the first slot,
    // of width 1. Spins of 5.5 and 11 fall in the second, so the top spin of 1.0 still lands on an
    // individual.
    EXPECT_EQ(wheel.pick(pool), pool[0]);
    EXPECT_EQ(wheel.pick(pool), pool[0]);  // r = 0.55
    EXPECT_EQ(wheel.pick(pool), pool[1]);
    EXPECT_EQ(wheel.pick(pool), pool[1]);
    EXPECT_TRUE(random->exhausted());
}

TEST(SelectionOperators, FitnessProportionalPicksManyByBinarySearch)
{
    const StateP state = std::make_shared<State>();
    // Equal values weigh 1 each: the wheel is 1, 2, 3, 4 and spins are scaled by 4.
    const std::vector<double> spins{0.0, 0.25, 0.3, 0.5, 0.74, 0.76, 1.0};
    const auto random = std::make_shared<ScriptedRandomizer>(std::vector<std::int32_t>{}, spins);
    state->setRandomizer(random);
    SelFitnessProportionalOp wheel;
    wheel.initialize(state);
    const std::vector<IndividualP> pool = poolOf({4, 4, 4, 4});

    // One spin is used per pick, in order. Scaled by 4, the spins 0, 1, 1.2, 2, 2.96, 3.04 and 4
    // give 0, 0, 1, 1, 2, 3 and 3, so a spin exactly on a boundary, such as 1 or 2, goes to the
    // earlier slot.
    const std::vector<IndividualP> chosen = wheel.pickMany(pool, spins.size());
    std::vector<std::size_t> indices;
    for (const IndividualP& individual : chosen)
        indices.push_back(indexIn(pool, individual));
    EXPECT_EQ(indices, (std::vector<std::size_t>{0, 0, 1, 1, 2, 3, 3}));
    EXPECT_TRUE(wheel.pickMany({}, 3).empty());
}

TEST(SelectionOperators, FitnessProportionalTakesOnlyPositivePressures)
{
    const StateP state = std::make_shared<State>();
    const auto random = std::make_shared<ScriptedRandomizer>(std::vector<std::int32_t>{}, std::vector<double>{0.5});
    state->setRandomizer(random);
    SelFitnessProportionalOp wheel;
    wheel.initialize(state);
    // A pressure of zero or below is refused with false. Only the accepted 0.5 is then used to
    // weigh the pool.
    EXPECT_FALSE(wheel.setPressure(0.0));
    EXPECT_FALSE(wheel.setPressure(-2.0));
    EXPECT_TRUE(wheel.setPressure(0.5));
    // Under pressure 0.5 the worst of 0 and 10 weighs 1 and the best 0.5: r = 0.75 picks
    // the worst.
    const std::vector<IndividualP> pool = poolOf({0, 10});
    EXPECT_EQ(wheel.pick(pool), pool[0]);
}

}  // namespace
}  // namespace evo
