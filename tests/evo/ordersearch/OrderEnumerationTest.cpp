/*
 * Tests OrderEnumeration, which walks through the distinct orders of items when items of one class
 * are interchangeable, against ClassOrders, an OrderEvaluation whose score depends on the class
 * sequence alone. distinctOrders counts those orders up to a cap and gives no value once the count
 * passes it. advance evaluates up to a given number of orders per call through evaluate and
 * accept, is told whether the evaluation's reference is still the one it left, and asks a stop
 * callback before each order; finished, best and bestFitness report its progress.
 */
#include "evo/ordersearch/OrderEnumeration.h"

#include "evo/core/RawRandom.h"
#include "evo/population/FitnessMax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

namespace evo {
namespace {

using Order = std::vector<std::int32_t>;

// Orders of items of the given classes, scored by their sequence of classes alone, so that
// exchanging items of one class changes no fitness. Kept honest: an order evaluated
// against the reference must equal it where it claims to, and only a worse order than
// the limit is cut short. It records the class sequence of every order it evaluates.
class ClassOrders : public Permutation::OrderEvaluation {
public:
    // Item i has class classes[i]; items are the indexes 0 to n - 1.
    explicit ClassOrders(std::vector<std::int32_t> itemClasses) : classes(std::move(itemClasses)) {}

    std::size_t itemCount() const override { return classes.size(); }
    std::vector<Order> startingOrders(Randomizer&) override { return {}; }
    std::int32_t itemClass(std::int32_t item) const override { return classes[static_cast<std::size_t>(item)]; }

    double setReference(const Order& order) override
    {
        reference = order;
        return score(order);
    }

    // A limit acts as a floor for the FitnessMax direction: only a score strictly below it returns
    // nullopt, so a tie with the limit is still reported. The score is recorded even when the
    // result is cut short.
    std::optional<double> evaluate(const Order& order, std::size_t firstChanged, std::optional<double> limit) override
    {
        EXPECT_TRUE(std::equal(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(firstChanged),
                               reference.begin()));
        const double value = score(order);
        if (limit && value < *limit)
            return std::nullopt;
        return value;
    }

    // The accepted order becomes the reference that later evaluate and accept calls are checked
    // against.
    void accept(const Order& order, std::size_t firstChanged) override
    {
        EXPECT_TRUE(std::equal(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(firstChanged),
                               reference.begin()));
        reference = order;
    }

    // Prefixes are never used here; extend and complete fail the test if they are called.
    std::unique_ptr<Prefix> newPrefix() override { return std::make_unique<Prefix>(); }
    void extend(const Prefix&, std::int32_t, Prefix&) override { ADD_FAILURE() << "no prefixes are asked for"; }
    std::optional<double> complete(const Prefix&, const Order&, std::optional<double>) override
    {
        ADD_FAILURE() << "no prefixes are asked for";
        return std::nullopt;
    }

    // The classes of `order`, position by position.
    std::vector<std::int32_t> classSequence(const Order& order) const
    {
        std::vector<std::int32_t> sequence;
        for (const std::int32_t item : order)
            sequence.push_back(itemClass(item));
        return sequence;
    }

    // A score that depends on where each class stands, with many ties.
    double score(const Order& order)
    {
        EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), identity().begin()));
        // Recording happens before scoring, so every setReference and evaluate call leaves one
        // entry in evaluated.
        evaluated.push_back(classSequence(order));
        return scoreOfClasses(evaluated.back());
    }

    // Each position adds (class * 7 + position * 3) mod 5; for example {1, 0} scores 2 + 3 = 5,
    // while {0, 1} scores 0 + 0 = 0.
    static double scoreOfClasses(const std::vector<std::int32_t>& sequence)
    {
        double value = 0;
        for (std::size_t k = 0; k < sequence.size(); ++k)
            value += static_cast<double>((sequence[k] * 7 + static_cast<std::int32_t>(k) * 3) % 5);
        return value;
    }

    Order identity() const
    {
        Order order(classes.size());
        std::iota(order.begin(), order.end(), 0);
        return order;
    }

    std::vector<std::int32_t> classes;
    Order reference;
    std::vector<std::vector<std::int32_t>> evaluated;
};

TEST(OrderEnumeration, CountsOrdersUpToExchangesWithinAClass)
{
    const struct {
        const char* name;
        std::vector<std::int32_t> classes;
        std::uint64_t atMost;
        std::optional<std::uint64_t> orders;
    } cases[] = {
        {"one item", {0}, 10, 1},
        {"all alike", {0, 0, 0, 0}, 10, 1},
        {"all different", {0, 1, 2, 3}, 100, 24},
        {"two pairs and one", {0, 0, 1, 1, 2}, 100, 30},
        {"classes in any order", {2, 0, 1, 0, 1}, 100, 30},
        {"just as many as allowed", {0, 1, 2, 3}, 24, 24},
        {"one more than allowed", {0, 1, 2, 3}, 23, std::nullopt},
        {"twelve in pairs, far more", {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}, 300000, std::nullopt},
        {"twenty items, two of them different", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}, 1000,
         380},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts follow n! over the product of the factorials of each class's size: {0,0,1,1,2}
        // gives 120 / (2 * 2) = 30, twenty items with two single ones give 20 * 19 = 380, and
        // twelve in pairs give 12! / 2^6, far beyond 300000, so no value. A count equal to atMost
        // is still returned.
        EXPECT_EQ(Permutation::OrderEnumeration::distinctOrders(ClassOrders(c.classes), c.atMost), c.orders);
    }
}

// Against the literal form, every permutation of the sorted classes in turn: every
// distinct order is evaluated exactly once and the best is found, however the tries are
// spread over steps, and when something else took the reference between two steps.
TEST(OrderEnumeration, TriesEveryDistinctOrderOnceAndKeepsTheBest)
{
    RawRandom random;
    random.seed(17);
    FitnessMax direction;
    for (int problem = 0; problem < 200; ++problem) {
        // At most seven items keep the brute-force check small, with one to four classes, one to
        // five orders a step, and half the problems interrupted.
        const auto items = static_cast<std::size_t>(1 + random.next() % 7);
        const std::int32_t classCount = 1 + random.next() % static_cast<std::int32_t>(std::min<std::size_t>(items, 4));
        std::vector<std::int32_t> classes(items);
        for (std::int32_t& each : classes)
            each = random.next() % classCount;
        const std::uint64_t perStep = 1 + static_cast<std::uint64_t>(random.next() % 5);
        const bool interrupted = random.next() % 2 == 0;
        SCOPED_TRACE(::testing::Message() << "problem " << problem << ", " << perStep << " a step"
                                          << (interrupted ? ", the reference taken between steps" : ""));

        // std::next_permutation from the sorted sequence yields each distinct class sequence
        // exactly once, giving the expected set and the best score.
        std::vector<std::int32_t> sorted = classes;
        std::sort(sorted.begin(), sorted.end());
        std::set<std::vector<std::int32_t>> expected;
        double best = ClassOrders::scoreOfClasses(sorted);
        do {
            expected.insert(sorted);
            best = std::max(best, ClassOrders::scoreOfClasses(sorted));
        } while (std::next_permutation(sorted.begin(), sorted.end()));

        ClassOrders evaluation(classes);
        Permutation::OrderEnumeration orders(evaluation);
        std::uint64_t evaluations = 0;
        bool holds = false;
        while (!orders.finished()) {
            // holds is false on the first step and afterwards says whether the reference is still
            // the one the enumeration left; the stop callback never asks to stop.
            const std::uint64_t made = orders.advance(evaluation, direction, perStep, holds, [] { return false; });
            ASSERT_GE(made, 1u);
            evaluations += made;
            holds = !interrupted;
            if (interrupted) {
                // Interrupting replaces the reference with the identity order, and the entry
                // setReference records is dropped so that evaluated keeps only the enumeration's
                // own scorings.
                evaluation.setReference(evaluation.identity());
                evaluation.evaluated.pop_back();
            }
        }

        const std::vector<std::vector<std::int32_t>>& tried = evaluation.evaluated;
        EXPECT_EQ(std::set<std::vector<std::int32_t>>(tried.begin(), tried.end()), expected);
        // Equal sets together with equal sizes mean that no class sequence was scored twice.
        EXPECT_EQ(tried.size(), expected.size());
        EXPECT_EQ(evaluations, expected.size());
        EXPECT_EQ(Permutation::OrderEnumeration::distinctOrders(evaluation, 100000), expected.size());
        EXPECT_EQ(orders.bestFitness(), best);
        EXPECT_EQ(ClassOrders::scoreOfClasses(evaluation.classSequence(orders.best())), best);
    }
}

TEST(OrderEnumeration, AsksWhetherToStopBeforeEveryOrder)
{
    ClassOrders evaluation({0, 1, 2, 3});
    Permutation::OrderEnumeration orders(evaluation);
    FitnessMax direction;
    int asked = 0;

    // Stop answers false twice and true on the third ask, so two orders are evaluated and the
    // third is never started, leaving the 24 orders unfinished.
    const std::uint64_t made = orders.advance(evaluation, direction, 10, false, [&] { return ++asked > 2; });

    EXPECT_EQ(made, 2u);
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(evaluation.evaluated.size(), 2u);
    EXPECT_FALSE(orders.finished());
}

}  // namespace
}  // namespace evo
