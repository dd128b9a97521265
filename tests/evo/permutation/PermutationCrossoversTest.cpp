#include "evo/permutation/PermutationCrossovers.h"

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

struct CrossoverCase {
    const char* name;
    std::function<CrossoverOpP()> make;
    std::vector<std::int32_t> draws;
    std::vector<std::string> calls;
    Values child;
};

template <typename Op>
std::function<CrossoverOpP()> maker()
{
    return [] { return std::make_shared<Op>(); };
}

Values breedWith(const CrossoverOpP& op, const Values& p1, const Values& p2,
                 const std::shared_ptr<ScriptedRandomizer>& random)
{
    const StateP state = permutationState(static_cast<std::uint32_t>(p1.size()), random);
    op->state = state;
    const PermutationP child = permutationOf(Values(p1.size(), -7));
    EXPECT_TRUE(op->breed(permutationOf(p1), permutationOf(p2), child));
    return child->indices;
}

// Children worked out by hand from p1 = 0 1 2 3 4 5 6 7 and p2 = 3 7 5 1 6 0 2 4.
TEST(PermutationCrossovers, BreedKnownChildrenFromScriptedDraws)
{
    const Values p1{0, 1, 2, 3, 4, 5, 6, 7};
    const Values p2{3, 7, 5, 1, 6, 0, 2, 4};
    const std::vector<std::string> eightHalves(8, "index(2)");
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
    };
    for (const CrossoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto random = std::make_shared<ScriptedRandomizer>(c.draws);
        EXPECT_EQ(breedWith(c.make(), p1, p2, random), c.child);
        EXPECT_EQ(random->calls, c.calls);
        EXPECT_TRUE(random->exhausted());
    }
}

TEST(PermutationCrossovers, ChildOfOnePositionIsZero)
{
    const std::vector<std::pair<const char*, std::function<CrossoverOpP()>>> operators{
        {"PMX", maker<PermutationCrsPMX>()}, {"UPMX", maker<PermutationCrsUPMX>()},
        {"OX", maker<PermutationCrsOX>()},   {"OX2", maker<PermutationCrsOX2>()},
        {"OPX", maker<PermutationCrsOPX>()}, {"PBX", maker<PermutationCrsPBX>()},
        {"OBX", maker<PermutationCrsOBX>()},
    };
    for (const auto& [name, make] : operators) {
        SCOPED_TRACE(name);
        // Every range asked for with one position holds only 0, so zeros serve as draws.
        const auto random = std::make_shared<ScriptedRandomizer>(std::vector<std::int32_t>(4, 0));
        EXPECT_EQ(breedWith(make(), {0}, {0}, random), Values{0});
    }
}

}  // namespace
}  // namespace Permutation
}  // namespace evo
