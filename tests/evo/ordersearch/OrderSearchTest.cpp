#include "evo/ordersearch/OrderWalk.h"

#include "evo/ordersearch/FullOrderEvaluation.h"

#include "evo/core/StopCheck.h"
#include "evo/engine/State.h"
#include "evo/population/FitnessMax.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/PopulationState.h"
#include "tests/support/ScriptedRandomizer.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <numeric>

namespace evo {
namespace {

using Order = std::vector<std::int32_t>;

// Items 2m and 2m + 1 form class m. An order scores the positions k whose item belongs to
// class k / 2: the best orders put every pair in its place, in either order.
double pairsInPlace(const Order& order)
{
    double inPlace = 0;
    for (std::size_t k = 0; k < order.size(); ++k)
        inPlace += static_cast<std::size_t>(order[k] / 2) == k / 2 ? 1 : 0;
    return inPlace;
}

// The landscape above as a plain evaluator.
class PairsEvaluator : public EvaluateOp {
public:
    FitnessP evaluate(IndividualP individual) override
    {
        ++evaluations;
        return test::fitnessOf(pairsInPlace(test::orderOf(individual)));
    }

    std::uint64_t evaluations = 0;
};

// The same landscape with the order capability, kept honest: it checks that evaluated
// orders equal the reference where they claim to, and stops early exactly when worse.
class PairsOrderEvaluator : public PairsEvaluator, public Permutation::OrderEvaluation {
public:
    using PairsEvaluator::evaluate;

    std::size_t itemCount() const override { return size; }

    std::vector<Order> startingOrders(Randomizer&) override
    {
        Order reversed(size);
        std::iota(reversed.rbegin(), reversed.rend(), 0);
        return {reversed};
    }

    std::int32_t itemClass(std::int32_t item) const override { return item / 2; }

    double setReference(const Order& order) override
    {
        ++evaluations;
        reference = order;
        return pairsInPlace(order);
    }

    std::optional<double> evaluate(const Order& order, std::size_t firstChanged, std::optional<double> limit) override
    {
        ++evaluations;
        EXPECT_TRUE(std::equal(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(firstChanged),
                               reference.begin()));
        return verdict(order, limit);
    }

    void accept(const Order& order, std::size_t) override { reference = order; }

    struct Items : Prefix {
        Order items;
    };

    std::unique_ptr<Prefix> newPrefix() override { return std::make_unique<Items>(); }

    void extend(const Prefix& parent, std::int32_t item, Prefix& child) override
    {
        Order items = static_cast<const Items&>(parent).items;
        items.push_back(item);
        static_cast<Items&>(child).items = items;
    }

    std::optional<double> complete(const Prefix& prefix, const Order& rest, std::optional<double> limit) override
    {
        ++evaluations;
        Order order = static_cast<const Items&>(prefix).items;
        order.insert(order.end(), rest.begin(), rest.end());
        return verdict(order, limit);
    }

    std::size_t size = 0;
    Order reference;

private:
    static std::optional<double> verdict(const Order& order, std::optional<double> limit)
    {
        const double value = pairsInPlace(order);
        if (limit && value < *limit)
            return std::nullopt;
        return value;
    }
};

// A run of `algorithm` with `entries` on orders of `size` items, evaluated by `evaluator`.
struct SearchRun {
    StateP state;
    bool initialized;
    std::string out;
    std::string err;
};

SearchRun runSearch(const std::string& algorithm, const std::string& entries, const EvaluateOpP& evaluator,
                    const std::string& registry, bool run = true, std::uint32_t size = 12,
                    const OperatorP& userOperator = nullptr)
{
    test::TemporaryFolder folder;
    const std::string path = (folder.path / "parameters.txt").string();
    std::ofstream(path) << "<EVO><Algorithm><" << algorithm << ">" << entries << "</" << algorithm
                        << "></Algorithm><Genotype><Permutation><Entry key=\"size\">" << size << "</Entry>"
                           "<Entry key=\"crx.OX\">1</Entry><Entry key=\"mut.ins\">1</Entry></Permutation></Genotype>"
                           "<Registry><Entry key=\"log.level\">0</Entry>"
                        << registry << "</Registry></EVO>";
    SearchRun result{std::make_shared<State>(), false, "", ""};
    result.state->setEvaluator(evaluator);
    if (userOperator)
        result.state->addUserOperator(userOperator);
    std::string program = "test";
    std::string file = path;
    char* arguments[] = {program.data(), file.data()};
    test::CapturedStream out(std::cout);
    test::CapturedStream err(std::cerr);
    result.initialized = result.state->initialize(2, arguments);
    if (result.initialized && run)
        result.state->run();
    result.out = out.text();
    result.err = err.text();
    return result;
}

struct SearchCase {
    const char* name;
    const char* algorithm;
    const char* entries;
    bool needsOrders;
};

const SearchCase Searches[] = {
    {"hill climbing", "LocalSearch", "<Entry key=\"history\">0</Entry><Entry key=\"steps\">50</Entry>", false},
    {"late acceptance", "LocalSearch", "<Entry key=\"history\">20</Entry><Entry key=\"steps\">50</Entry>", false},
    {"iterated local search",
     "LocalSearch",
     "<Entry key=\"history\">0</Entry><Entry key=\"kickmoves\">2</Entry><Entry key=\"kickafter\">30</Entry>"
     "<Entry key=\"start\">random</Entry>",
     false},
    {"memetic", "MemeticTournament", "<Entry key=\"steps\">20</Entry>", false},
    {"beam, then late acceptance", "BeamSearch", "<Entry key=\"maxwidth\">4</Entry><Entry key=\"steps\">50</Entry>",
     true},
};

// Every search climbs to a best order within its generations, with or without the
// evaluator's help; its individuals hold the fitness of their orders, its hall of fame
// sees the best, and every evaluation is counted on the statistics.
TEST(OrderSearches, FindTheBestOrderAndCountEveryEvaluation)
{
    for (const SearchCase& c : Searches) {
        for (const bool offered : {true, false}) {
            if (c.needsOrders && !offered)
                continue;
            SCOPED_TRACE(std::string(c.name) + (offered ? ", with the order capability" : ", plain evaluator"));
            std::shared_ptr<PairsEvaluator> evaluator = std::make_shared<PairsEvaluator>();
            if (offered) {
                auto orders = std::make_shared<PairsOrderEvaluator>();
                orders->size = 12;
                evaluator = orders;
            }
            const SearchRun run = runSearch(c.algorithm, c.entries, evaluator,
                                            "<Entry key=\"population.size\">4</Entry><Entry key=\"term.maxgen\">60"
                                            "</Entry><Entry key=\"randomizer.seed\">3</Entry>");
            ASSERT_TRUE(run.initialized) << run.err;

            const IndividualP best = run.state->hallOfFame()->best()[0];
            EXPECT_EQ(best->fitness->value(), 12.0);
            for (const IndividualP& individual : *(*run.state->population())[0]) {
                EXPECT_EQ(individual->fitness->value(), pairsInPlace(test::orderOf(individual)));
                EXPECT_NE(dynamic_cast<FitnessMax*>(individual->fitness.get()), nullptr);
            }
            // NOTE: the engine's fitness prototype costs one evaluation that is not the search's.
            EXPECT_EQ(run.state->population()->statistics()->evaluations() + 1, evaluator->evaluations);
        }
    }
}

TEST(OrderSearches, RepeatARunFromItsSeed)
{
    for (const SearchCase& c : Searches) {
        SCOPED_TRACE(c.name);
        std::vector<Order> bests;
        std::vector<std::uint32_t> counts;
        for (int repeat = 0; repeat < 2; ++repeat) {
            auto evaluator = std::make_shared<PairsOrderEvaluator>();
            evaluator->size = 12;
            const SearchRun run = runSearch(c.algorithm, c.entries, evaluator,
                                            "<Entry key=\"population.size\">3</Entry><Entry key=\"term.maxgen\">5"
                                            "</Entry><Entry key=\"randomizer.seed\">11</Entry>");
            ASSERT_TRUE(run.initialized) << run.err;
            bests.push_back(test::orderOf(run.state->hallOfFame()->best()[0]));
            counts.push_back(run.state->population()->statistics()->evaluations());
        }
        EXPECT_EQ(bests[0], bests[1]);
        EXPECT_EQ(counts[0], counts[1]);
    }
}

// A problem of few distinct orders is searched no longer than it takes to try them all:
// the best of them is proved optimal, which ends the run unless "term.bound" is 0.
TEST(OrderSearches, TryEveryOrderOfASmallProblemAndProveTheBestOptimal)
{
    for (const SearchCase& c : Searches) {
        for (const bool offered : {true, false}) {
            if (c.needsOrders && !offered)
                continue;
            for (const std::uint32_t bound : {1u, 0u}) {
                SCOPED_TRACE(std::string(c.name) + (offered ? ", classes of pairs" : ", every item a class")
                             + ", term.bound " + std::to_string(bound));
                std::shared_ptr<PairsEvaluator> evaluator = std::make_shared<PairsEvaluator>();
                if (offered) {
                    auto orders = std::make_shared<PairsOrderEvaluator>();
                    orders->size = 5;
                    evaluator = orders;
                }
                const SearchRun run = runSearch(
                    c.algorithm, c.entries, evaluator,
                    "<Entry key=\"population.size\">3</Entry><Entry key=\"term.maxgen\">40</Entry>"
                    "<Entry key=\"randomizer.seed\">5</Entry><Entry key=\"term.bound\">"
                        + std::to_string(bound) + "</Entry>",
                    true, 5);
                ASSERT_TRUE(run.initialized) << run.err;

                EXPECT_EQ(run.state->hallOfFame()->best()[0]->fitness->value(), 5.0);
                if (bound == 1) {
                    EXPECT_EQ(run.state->stopReason(), "optimal: every order tried");
                    EXPECT_EQ(run.state->generation(), 1u);
                    // Items 0 1, 2 3 and 4 in classes: 5! / (2! 2!) orders; each its own: 5!.
                    EXPECT_EQ(run.state->population()->statistics()->evaluations(), 3u + (offered ? 30u : 120u));
                } else {
                    EXPECT_EQ(run.state->stopReason(), "generation limit reached");
                    EXPECT_EQ(run.state->generation(), 40u);
                }
            }
        }
    }
}

// Says the run should end once the evaluator has made `after` evaluations, as a stop
// request does whenever it comes, and then ends it.
class StopAfterEvaluations : public Operator {
public:
    StopAfterEvaluations(std::shared_ptr<PairsEvaluator> counted, std::uint64_t after)
        : evaluator(std::move(counted)), limit(after)
    {
    }

    bool stopsNow(ServicesP) override { return evaluator->evaluations >= limit; }

    bool apply(ServicesP state) override
    {
        if (stopsNow(state))
            state->requestTermination("stopped on request");
        return true;
    }

private:
    std::shared_ptr<PairsEvaluator> evaluator;
    std::uint64_t limit;
};

// A generation of a billion moves went on to its end whatever the run was told, so a stop
// or a time limit waited for it; the walks, the beam and the tournament now end it at once.
TEST(OrderSearches, EndTheirGenerationOnceTheRunShouldEnd)
{
    const struct {
        const char* name;
        const char* algorithm;
        const char* entries;
    } cases[] = {
        {"walks", "LocalSearch", "<Entry key=\"steps\">1000000000</Entry>"},
        {"memetic", "MemeticTournament", "<Entry key=\"steps\">1000000000</Entry>"},
        {"beam, then walks", "BeamSearch", "<Entry key=\"maxwidth\">4</Entry><Entry key=\"steps\">1000000000</Entry>"},
    };
    constexpr std::uint64_t StopAfter = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto evaluator = std::make_shared<PairsOrderEvaluator>();
        evaluator->size = 12;
        const SearchRun run = runSearch(c.algorithm, c.entries, evaluator,
                                        "<Entry key=\"population.size\">3</Entry><Entry key=\"term.maxgen\">100000"
                                        "</Entry><Entry key=\"randomizer.seed\">11</Entry>",
                                        true, 12, std::make_shared<StopAfterEvaluations>(evaluator, StopAfter));
        ASSERT_TRUE(run.initialized) << run.err;

        EXPECT_EQ(run.state->stopReason(), "stopped on request");
        EXPECT_LE(evaluator->evaluations, StopAfter + StopCheck::MostCallsBetweenAsks);
    }
}

// A beam without a limit of time or width once refused to start; limited by evaluations,
// its phases take their shares of the evaluations, so a seed repeats the run exactly.
TEST(OrderSearches, BeamSharesARunOfEvaluationsAlikeEveryTime)
{
    std::vector<std::string> logs;
    std::vector<Order> bests;
    for (int repeat = 0; repeat < 2; ++repeat) {
        auto evaluator = std::make_shared<PairsOrderEvaluator>();
        evaluator->size = 12;
        const SearchRun run = runSearch("BeamSearch", "<Entry key=\"steps\">50</Entry>", evaluator,
                                        "<Entry key=\"population.size\">2</Entry><Entry key=\"term.eval\">3000"
                                        "</Entry><Entry key=\"randomizer.seed\">9</Entry>"
                                        "<Entry key=\"log.level\">3</Entry>");
        ASSERT_TRUE(run.initialized) << run.out << run.err;
        EXPECT_EQ(run.state->stopReason(), "evaluation limit reached");
        EXPECT_NE(run.out.find("BeamSearch: beam of width 1 done"), std::string::npos) << run.out;
        logs.push_back(run.out.substr(run.out.find("Random seed")));
        bests.push_back(test::orderOf(run.state->hallOfFame()->best()[0]));
    }
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(bests[0], bests[1]);
}

TEST(OrderSearches, RefuseSettingsTheyCannotWorkWith)
{
    const struct {
        const char* name;
        const char* algorithm;
        const char* entries;
        bool offered;
        const char* registry;
        const char* message;
    } cases[] = {
        {"a beam without prefixes", "BeamSearch", "<Entry key=\"maxwidth\">4</Entry>", false, "",
         "Error: BeamSearch needs an evaluator that builds orders from prefixes (OrderEvaluation); this evaluator "
         "only evaluates whole orders"},
        {"a beam without any limit", "BeamSearch", "", true, "",
         "Error: BeamSearch needs a time limit (term.seconds) or a largest beam width (BeamSearch.maxwidth)"},
        {"a share beyond the whole", "BeamSearch", "<Entry key=\"share\">1.5</Entry>", true,
         "<Entry key=\"term.seconds\">1</Entry>", "Error: BeamSearch.share must be from 0 to 1, found 1.500000"},
        {"an exact phase neither on nor off", "BeamSearch", "<Entry key=\"exact\">2</Entry>", true,
         "<Entry key=\"term.seconds\">1</Entry>", "Error: BeamSearch.exact must be 0 or 1, found 2"},
        {"no rollouts", "BeamSearch", "<Entry key=\"rollouts\">0</Entry>", true, "<Entry key=\"term.seconds\">1</Entry>",
         "Error: BeamSearch.rollouts must be at least 1, found 0"},
        {"an insertion chance beyond 1", "LocalSearch", "<Entry key=\"insertprob\">2</Entry>", false, "",
         "Error: LocalSearch.insertprob must be from 0 to 1, found 2.000000"},
        {"no steps", "LocalSearch", "<Entry key=\"steps\">0</Entry>", false, "",
         "Error: LocalSearch.steps must be at least 1, found 0"},
        {"kicks at once", "LocalSearch", "<Entry key=\"kickafter\">0</Entry>", false, "",
         "Error: LocalSearch.kickafter must be at least 1, found 0"},
        {"an unknown start", "LocalSearch", "<Entry key=\"start\">best</Entry>", false, "",
         "Error: LocalSearch.start must be 'sorted' or 'random', found 'best'"},
        {"a tournament of two", "MemeticTournament", "<Entry key=\"tsize\">2</Entry>", false, "",
         "Error: MemeticTournament algorithm requires minimum tournament size of 3!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<PairsEvaluator> evaluator = std::make_shared<PairsEvaluator>();
        if (c.offered) {
            auto orders = std::make_shared<PairsOrderEvaluator>();
            orders->size = 12;
            evaluator = orders;
        }
        const SearchRun run =
            runSearch(c.algorithm, c.entries, evaluator, std::string("<Entry key=\"log.level\">1</Entry>") + c.registry,
                      false);
        EXPECT_FALSE(run.initialized);
        EXPECT_NE(run.out.find(std::string(c.message) + "\n"), std::string::npos) << run.out;
    }
}

// Without the capability every order is laid before the evaluator whole: a reference, a
// changed order and a completed prefix alike, never stopped early, each item its own class.
TEST(FullOrderEvaluation, EvaluatesEveryOrderInFullThroughTheEvaluator)
{
    const StateP state = test::populationState(1, 1, 4);
    state->population()->build(state);
    const auto evaluator = std::make_shared<PairsEvaluator>();
    Permutation::FullOrderEvaluation evaluation(evaluator, (*(*state->population())[0])[0]);
    test::ScriptedRandomizer random({});

    EXPECT_EQ(evaluation.itemCount(), 4u);
    EXPECT_TRUE(evaluation.startingOrders(random).empty());
    EXPECT_EQ(evaluation.itemClass(3), 3);
    EXPECT_EQ(evaluation.setReference({1, 0, 3, 2}), 4.0);
    EXPECT_EQ(evaluation.evaluate({2, 0, 3, 1}, 0, 3.0), std::optional<double>(2.0));
    const std::unique_ptr<Permutation::OrderEvaluation::Prefix> prefix = evaluation.newPrefix();
    evaluation.extend(*evaluation.newPrefix(), 1, *prefix);
    evaluation.extend(*prefix, 0, *prefix);
    EXPECT_EQ(evaluation.complete(*prefix, {3, 2}, 5.0), std::optional<double>(4.0));
    EXPECT_EQ(evaluation.complete(*prefix, {2, 3}, std::nullopt), std::optional<double>(4.0));
    EXPECT_EQ(evaluator->evaluations, 4u);
}

// Hand-worked moves on four items of classes 0 0 1 1 from the order 0 2 1 3 (two pairs in
// place): each move takes positions i = index(4), j = index(3) (one more when not below i)
// and a kind (an insertion when the real is at most 0.5).
TEST(OrderWalk, MovesAndAcceptsAsTheScriptedDrawsSay)
{
    PairsOrderEvaluator evaluation;
    evaluation.size = 4;
    FitnessMax direction;
    // 1. Positions 0 and 3 swapped: 3 2 1 0, no pair in place, undone. 2. Positions 2 and
    //    0 swapped would exchange items of one class: drawn again. 3. The item at position 2
    //    inserted at 1: 0 1 2 3, every pair in place, accepted.
    test::ScriptedRandomizer random({0, 2, 2, 0, 2, 1}, {0.7, 0.9, 0.3});
    Permutation::OrderWalk walk;
    walk.start({0, 2, 1, 3}, 2.0, Permutation::WalkSettings{});

    const std::uint64_t evaluations = walk.run(evaluation, random, direction, 2, false, [] { return false; });

    EXPECT_EQ(evaluations, 3u);
    EXPECT_TRUE(random.exhausted());
    EXPECT_EQ(evaluation.reference, Order({0, 1, 2, 3}));
    EXPECT_EQ(walk.best(), Order({0, 1, 2, 3}));
    EXPECT_EQ(walk.bestFitness(), 4.0);
}

}  // namespace
}  // namespace evo
