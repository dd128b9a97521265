/*
 * Tests the permutation crossover operators by feeding each one a scripted randomizer, whose
 * preset draws and logged calls fix every choice the operator makes. breedWith builds a state
 * around an operator and returns the child's values. The tests check hand-worked children for
 * fixed parents, compare OBX with a literal scan on random parents, and cover one-position and
 * equal-parent edge cases. swapCross instead runs SPX inside a built population with a tournament
 * algorithm's evaluator, because SPX scores its two candidates and keeps one.
 */
#include "evo/permutation/PermutationCrossovers.h"

#include "evo/algorithms/Algorithm.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"
#include "tests/support/PermutationState.h"
#include "tests/support/PopulationState.h"
#include "tests/support/ScriptedRandomizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>

namespace evo {
namespace Permutation {
namespace {

using test::permutationOf;
using test::permutationState;
using test::ScriptedRandomizer;

using Values = std::vector<std::int32_t>;

// Serves as the default p2. Shuffled enough that each operator's result shows which parent each
// position came from.
const Values OrderParent{3, 7, 5, 1, 6, 0, 2, 4};
// With 0 1 2 3 4 5 6 7 its cycles are the positions {0, 1, 2}, {3, 4}, {5} and {6, 7}.
const Values CycleParent{2, 0, 1, 4, 3, 5, 7, 6};

// One scripted crossover. draws are the values the randomizer returns in order, calls is the exact
// log of requests it must record, and child is the expected result.
struct CrossoverCase {
    const char* name;
    std::function<CrossoverOpP()> make;
    std::vector<std::int32_t> draws;
    std::vector<std::string> calls;
    Values child;
    Values p2 = OrderParent;
};

// Returns a factory rather than an operator, so each case breeds with a fresh instance.
template <typename Op>
std::function<CrossoverOpP()> maker()
{
    return [] { return std::make_shared<Op>(); };
}

// The state is sized to p1 so the operator sees the right number of positions. The child starts as
// all -7, so any position the operator leaves unwritten shows up in the returned values instead of
// matching by chance.
Values breedWith(const CrossoverOpP& op, const Values& p1, const Values& p2,
                 const std::shared_ptr<ScriptedRandomizer>& random)
{
    const StateP state = permutationState(static_cast<std::uint32_t>(p1.size()), random);
    op->owner = state;
    const PermutationP child = permutationOf(Values(p1.size(), -7));
    EXPECT_TRUE(op->breed(permutationOf(p1), permutationOf(p2), child));
    return child->indices;
}

// Children worked out by hand from p1 = 0 1 2 3 4 5 6 7 and p2 = 3 7 5 1 6 0 2 4, or the
// p2 of the case.
TEST(PermutationCrossovers, BreedKnownChildrenFromScriptedDraws)
{
    const Values p1{0, 1, 2, 3, 4, 5, 6, 7};
    const Values& p2 = OrderParent;
    // PBX asks index(2) once per position, so eight draws of 0 or 1 decide which positions come
    // from p1.
    const std::vector<std::string> eightHalves(8, "index(2)");
    // DPX's draws shrink by one each time, from index(7) down to index(2), as the pool it picks
    // from loses an entry per draw.
    const std::vector<std::string> dpxDraws{"index(7)", "index(6)", "index(5)", "index(4)", "index(3)", "index(2)"};
    const std::vector<CrossoverCase> cases{
        {"PMX", maker<PermutationCrsPMX>(), {2, 5}, {"index(8)", "int(2, 7)"}, {1, 7, 2, 3, 4, 0, 5, 6}},
        {"PMX with an empty segment gives p2", maker<PermutationCrsPMX>(), {3, 3}, {"index(8)", "int(3, 7)"}, p2},
        {"UPMX", maker<PermutationCrsUPMX>(), {1, 0}, {"index(8)", "index(6)"}, {5, 3, 2, 1, 4, 0, 6, 7}},
        {"OX", maker<PermutationCrsOX>(), {2, 4}, {"index(7)", "int(2, 7)"}, {1, 6, 2, 3, 4, 0, 7, 5}},
        {"OX with a segment of all positions gives p1", maker<PermutationCrsOX>(), {0, 7}, {"index(7)", "int(0, 7)"}, p1},
        {"OX2", maker<PermutationCrsOX2>(), {2, 4}, {"index(7)", "int(2, 7)"}, {7, 5, 2, 3, 4, 1, 6, 0}},
        {"OPX", maker<PermutationCrsOPX>(), {2}, {"index(7)"}, {0, 1, 2, 3, 7, 5, 6, 4}},
        {"PBX", maker<PermutationCrsPBX>(), {0, 1, 0, 1, 1, 0, 0, 1}, eightHalves, {0, 3, 2, 7, 1, 5, 6, 4}},
        {"OBX", maker<PermutationCrsOBX>(), {3, 1, 4, 0}, {"index(9)", "index(8)", "index(7)", "index(6)"},
         {3, 7, 0, 1, 6, 5, 2, 4}},
        {"OBX choosing nothing gives p2", maker<PermutationCrsOBX>(), {0}, {"index(9)"}, p2},
        {"cyclic with the first cycle from p1", maker<PermutationCrsCyclic>(), {1}, {"int(0, 1)"},
         {0, 1, 2, 4, 3, 5, 7, 6}, CycleParent},
        {"cyclic with the first cycle from p2", maker<PermutationCrsCyclic>(), {0}, {"int(0, 1)"},
         {2, 0, 1, 3, 4, 5, 6, 7}, CycleParent},
        {"cyclic2 from 3", maker<PermutationCrsCyclic2>(), {3}, {"index(8)"}, {2, 0, 1, 3, 4, 5, 7, 6}, CycleParent},
        {"cyclic2 from 0", maker<PermutationCrsCyclic2>(), {0}, {"index(8)"}, {0, 1, 2, 4, 3, 5, 7, 6}, CycleParent},
        {"COSA", maker<PermutationCrsCOSA>(), {2}, {"index(8)"}, {0, 1, 2, 4, 3, 5, 6, 7}},
        {"COSA with a stretch round the end", maker<PermutationCrsCOSA>(), {6}, {"index(8)"},
         {7, 1, 2, 3, 4, 5, 6, 0}},
        {"ULX with positions left free", maker<PermutationCrsULX>(), {0, 1, 1, 0, 0, 0, 0, 0},
         {"int(0, 1)", "int(0, 1)", "int(0, 1)", "int(0, 1)", "int(0, 1)", "int(0, 1)", "index(2)", "index(1)"},
         {3, 1, 2, 5, 6, 0, 7, 4}},
        {"ULX taking the free value where one is used", maker<PermutationCrsULX>(), {1, 0, 0},
         {"int(0, 1)", "int(0, 1)", "int(0, 1)"}, {0, 1, 2, 4, 3, 5, 7, 6}, CycleParent},
        {"DPX drawing the first of the pool", maker<PermutationCrsDPX>(), {0, 0, 0, 0, 0, 0}, dpxDraws,
         {0, 7, 6, 4, 3, 5, 2, 1}, CycleParent},
        {"DPX drawing the last of the pool", maker<PermutationCrsDPX>(), {6, 5, 4, 3, 2, 1}, dpxDraws,
         {7, 6, 4, 3, 2, 5, 1, 0}, CycleParent},
    };
    // Each case must match on three things: the child, the full call log, and use of every
    // scripted draw. Extra or missing draws fail even when the child is right.
    for (const CrossoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto random = std::make_shared<ScriptedRandomizer>(c.draws);
        EXPECT_EQ(breedWith(c.make(), p1, c.p2, random), c.child);
        EXPECT_EQ(random->calls, c.calls);
        EXPECT_TRUE(random->exhausted());
    }
}

// OBX written literally, the oracle of the operator's tree search: choose m values one by
// one, each the (r + 1)-th value of p1 not chosen yet, found by a scan from the left; the
// chosen values take p2's places of them in p1's order.
Values literalOrderBased(const Values& p1, const Values& p2, std::int32_t m, const std::vector<std::int32_t>& ranks)
{
    // chosen is indexed by value, which assumes both parents hold exactly 0 to n-1.
    std::vector<bool> chosen(p1.size(), false);
    for (std::int32_t i = 0; i < m; ++i) {
        std::int32_t r = ranks[static_cast<std::size_t>(i)];
        std::size_t pos = 0;
        // The short circuit decrements r only on values not yet chosen. So rank r lands on the
        // (r+1)-th free value: with p1 = 2 0 1 and rank 1, value 2 spends the rank and 0 is
        // chosen.
        while (chosen[static_cast<std::size_t>(p1[pos])] || r-- > 0)
            ++pos;
        chosen[static_cast<std::size_t>(p1[pos])] = true;
    }
    Values child(p1.size());
    std::size_t next = 0;
    for (std::size_t q = 0; q < p2.size(); ++q) {
        if (!chosen[static_cast<std::size_t>(p2[q])]) {
            child[q] = p2[q];
            continue;
        }
        // next only moves forward, so chosen values are handed out in p1's order. Example: p1 = 2
        // 0 1, p2 = 0 1 2, with 0 and 2 chosen, gives 2 1 0.
        while (!chosen[static_cast<std::size_t>(p1[next])])
            ++next;
        child[q] = p1[next++];
    }
    return child;
}

TEST(PermutationCrossovers, OrderBasedChoosesAsTheLiteralScanOnRandomParents)
{
    // A fixed seed makes the rounds repeat on one standard library. The distributions may give
    // other numbers elsewhere, but the oracle check holds for any parents.
    std::mt19937 random(2027);
    for (int round = 0; round < 500; ++round) {
        const auto n = static_cast<std::int32_t>(std::uniform_int_distribution<>(1, 70)(random));
        Values p1(static_cast<std::size_t>(n));
        std::iota(p1.begin(), p1.end(), 0);
        Values p2 = p1;
        std::shuffle(p1.begin(), p1.end(), random);
        std::shuffle(p2.begin(), p2.end(), random);
        // m may be 0, choosing nothing, or n, choosing every value, so both extremes come up
        // across the rounds.
        const std::int32_t m = std::uniform_int_distribution<std::int32_t>(0, n)(random);
        std::vector<std::int32_t> draws{m};
        for (std::int32_t i = 0; i < m; ++i)
            draws.push_back(std::uniform_int_distribution<std::int32_t>(0, n - i - 1)(random));
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(n) + " positions");

        const auto scripted = std::make_shared<ScriptedRandomizer>(draws);
        const Values child = breedWith(std::make_shared<PermutationCrsOBX>(), p1, p2, scripted);

        // ASSERT stops at the first differing round, so one failure does not flood the log.
        ASSERT_EQ(child, literalOrderBased(p1, p2, m, std::vector<std::int32_t>(draws.begin() + 1, draws.end())));
        // Exhaustion proves the operator draws m first and then exactly m ranks, as the oracle
        // assumes.
        ASSERT_TRUE(scripted->exhausted());
    }
}

TEST(PermutationCrossovers, ChildOfOnePositionIsZero)
{
    const std::vector<std::pair<const char*, std::function<CrossoverOpP()>>> operators{
        {"PMX", maker<PermutationCrsPMX>()},         {"UPMX", maker<PermutationCrsUPMX>()},
        {"OX", maker<PermutationCrsOX>()},           {"OX2", maker<PermutationCrsOX2>()},
        {"OPX", maker<PermutationCrsOPX>()},         {"PBX", maker<PermutationCrsPBX>()},
        {"OBX", maker<PermutationCrsOBX>()},         {"cyclic", maker<PermutationCrsCyclic>()},
        {"cyclic2", maker<PermutationCrsCyclic2>()}, {"COSA", maker<PermutationCrsCOSA>()},
        {"ULX", maker<PermutationCrsULX>()},         {"DPX", maker<PermutationCrsDPX>()},
    };
    for (const auto& [name, make] : operators) {
        SCOPED_TRACE(name);
        // Every range asked for with one position holds only 0, so zeros serve as draws.
        const auto random = std::make_shared<ScriptedRandomizer>(std::vector<std::int32_t>(4, 0));
        // Exhaustion is not checked here, so an operator may use fewer of the four zeros.
        EXPECT_EQ(breedWith(make(), {0}, {0}, random), Values{0});
    }
}

TEST(PermutationCrossovers, EqualParentsGiveTheirOwnPermutation)
{
    const std::vector<std::pair<const char*, std::function<CrossoverOpP()>>> operators{
        {"cyclic", maker<PermutationCrsCyclic>()}, {"cyclic2", maker<PermutationCrsCyclic2>()},
        {"COSA", maker<PermutationCrsCOSA>()},     {"ULX", maker<PermutationCrsULX>()},
        {"DPX", maker<PermutationCrsDPX>()},
    };
    const Values& parent = OrderParent;
    for (const auto& [name, make] : operators) {
        SCOPED_TRACE(name);
        // With identical parents every choice yields the same values, so one draw of 1 is enough
        // for these operators. Whether it is used is not checked.
        const auto random = std::make_shared<ScriptedRandomizer>(std::vector<std::int32_t>{1});
        EXPECT_EQ(breedWith(make(), parent, parent, random), parent);
    }
}

// Scores an individual by the value at the front of its permutation, times `sign`.
class FrontEvaluator : public EvaluateOp {
public:
    // A sign of 1 favours a large front value and -1 a small one, which lets one evaluator make
    // either candidate win.
    explicit FrontEvaluator(double direction) : sign(direction) {}
    FitnessP evaluate(IndividualP individual) override
    {
        return test::fitnessOf(sign * test::orderOf(individual).front());
    }

private:
    double sign;
};

// current reports whether the child's fitness still belongs to its values. evaluations is the
// count on the first deme's statistics.
struct SwapOutcome {
    Values child;
    double fitness;
    bool current;
    std::uint64_t evaluations;
    std::vector<std::string> calls;
};

// One SPX crossover of p1 = 0 1 2 3 4 5 6 7 and p2 = 3 7 5 1 6 0 2 4 into a child
// individual, its candidates scored by `evaluator`.
SwapOutcome swapCross(std::vector<std::int32_t> draws, EvaluateOpP evaluator)
{
    const auto random = std::make_shared<ScriptedRandomizer>(std::move(draws));
    const StateP state = test::populationState(1, 1, 8);
    // The population is built before the scripted randomizer is set, so the script and its call
    // log cover only the crossover's draws.
    state->population()->build(state);
    // SPX evaluates its candidates through the running algorithm's evaluator and the context's
    // child. Both must be in place before breed is called.
    const AlgorithmP algorithm = state->registeredAlgorithm("SteadyStateTournament");
    algorithm->evaluator = std::move(evaluator);
    algorithm->owner = state;
    state->setAlgorithm(algorithm);
    const auto child = std::make_shared<Individual>(state);
    state->context()->child = child;
    state->setRandomizer(random);
    const auto op = std::make_shared<PermutationCrsSPX>();
    op->owner = state;

    EXPECT_TRUE(op->breed(permutationOf({0, 1, 2, 3, 4, 5, 6, 7}), permutationOf({3, 7, 5, 1, 6, 0, 2, 4}),
                          (*child)[0]));
    return {test::orderOf(child), child->fitness->value(), child->fitness->isCurrent(),
            (*state->population())[0]->statistics()->evaluations(), random->calls};
}

TEST(PermutationCrossovers, SwapKeepsTheBetterOfTwoEvaluatedCandidates)
{
    // Swapping the values 1 and 5 gives a from p1 (positions 1 and 5) and b from p2 (positions 3
    // and 2).
    const Values a{0, 5, 2, 3, 4, 1, 6, 7};
    const Values b{3, 7, 1, 5, 6, 0, 2, 4};
    const std::vector<std::string> draws{"index(8)", "index(8)"};
    const struct {
        const char* name;
        std::vector<std::int32_t> draws;
        double sign;
        SwapOutcome expected;
    } cases[] = {
        {"the second candidate wins", {1, 5}, 1.0, {b, 3.0, true, 2, draws}},
        {"the first candidate wins and keeps its stale fitness", {5, 1}, -1.0, {a, -0.0, false, 2, draws}},
        {"equal positions 0 take positions 0 and 1", {0, 0}, 1.0, {{3, 7, 5, 0, 6, 1, 2, 4}, 3.0, true, 2, draws}},
        {"equal positions 4 take positions 3 and 4", {4, 4}, -1.0, {{0, 1, 2, 4, 3, 5, 6, 7}, -0.0, false, 2, draws}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SwapOutcome outcome = swapCross(c.draws, std::make_shared<FrontEvaluator>(c.sign));
        EXPECT_EQ(outcome.child, c.expected.child);
        EXPECT_EQ(outcome.fitness, c.expected.fitness);
        EXPECT_EQ(outcome.current, c.expected.current);
        EXPECT_EQ(outcome.evaluations, c.expected.evaluations);
        EXPECT_EQ(outcome.calls, c.expected.calls);
    }
    // Equal fitness keeps the second candidate.
    EXPECT_EQ(swapCross({1, 5}, std::make_shared<test::ZeroEvaluator>()).child, b);
}

}  // namespace
}  // namespace Permutation
}  // namespace evo
