/*
 * Checks the three permutation mutation operators against scripted randomness. Each case gives an
 * operator a known start order and a fixed list of draws. It then compares the resulting order,
 * the exact sequence of randomizer calls the operator made, and whether the randomizer reports
 * itself exhausted afterwards. The one-position cases show each operator leaving a single element
 * where it is.
 */
#include "evo/permutation/PermutationMutations.h"

#include "tests/support/PermutationState.h"
#include "tests/support/ScriptedRandomizer.h"

#include <gtest/gtest.h>

#include <functional>

namespace evo {
namespace Permutation {
namespace {

using test::permutationOf;
using test::permutationState;
using test::ScriptedRandomizer;

using Values = std::vector<std::int32_t>;

struct MutationCase {
    const char* name;
    std::function<MutationOpP()> make;
    Values start;
    std::vector<std::int32_t> draws;
    std::vector<std::string> calls;
    Values result;
};

// Returns a factory rather than an operator, so each case builds its own fresh instance.
template <typename Op>
std::function<MutationOpP()> maker()
{
    return [] { return std::make_shared<Op>(); };
}

TEST(PermutationMutations, ChangeKnownPermutationsFromScriptedDraws)
{
    const Values g{0, 1, 2, 3, 4, 5, 6, 7};
    // Toggle with draws 1 and 5 exchanges positions 1 and 5. Insertion moves the element at the
    // second drawn position to just after the first: draws 1 and 5 give 0 1 5 2 3 4 6 7, while
    // draws 1 and 2 change nothing. Inversion reverses the inclusive stretch between the draws,
    // and its second draw is bounded below by the first.
    const std::vector<MutationCase> cases{
        {"toggle", maker<PermutationMutToggle>(), g, {1, 5}, {"index(8)", "index(8)"}, {0, 5, 2, 3, 4, 1, 6, 7}},
        {"insertion", maker<PermutationMutIns>(), g, {1, 5}, {"index(7)", "int(1, 7)"}, {0, 1, 5, 2, 3, 4, 6, 7}},
        {"insertion next to its place changes nothing", maker<PermutationMutIns>(), g, {1, 2},
         {"index(7)", "int(1, 7)"}, g},
        {"inversion", maker<PermutationMutInv>(), g, {1, 5}, {"index(7)", "int(1, 7)"}, {0, 5, 4, 3, 2, 1, 6, 7}},
        {"inversion of an even stretch", maker<PermutationMutInv>(), g, {4, 7}, {"index(7)", "int(4, 7)"},
         {0, 1, 2, 3, 7, 6, 5, 4}},
        {"inversion of two positions exchanges them", maker<PermutationMutInv>(), {0, 1}, {0, 1},
         {"index(1)", "int(0, 1)"}, {1, 0}},
        {"toggle of one position", maker<PermutationMutToggle>(), {0}, {0, 0}, {"index(1)", "index(1)"}, {0}},
        {"insertion of one position", maker<PermutationMutIns>(), {0}, {0, 0}, {"index(0)", "int(0, 0)"}, {0}},
        {"inversion of one position", maker<PermutationMutInv>(), {0}, {0, 0}, {"index(0)", "int(0, 0)"}, {0}},
    };
    for (const MutationCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto random = std::make_shared<ScriptedRandomizer>(c.draws);
        const StateP state = permutationState(static_cast<std::uint32_t>(c.start.size()), random);
        const MutationOpP op = c.make();
        // The operator reaches the scripted randomizer through this state, so owner is set before
        // perturb.
        op->owner = state;
        const PermutationP genotype = permutationOf(c.start);
        EXPECT_TRUE(op->perturb(genotype));
        EXPECT_EQ(genotype->indices, c.result);
        EXPECT_EQ(random->calls, c.calls);
        EXPECT_TRUE(random->exhausted());
    }
}

}  // namespace
}  // namespace Permutation
}  // namespace evo
