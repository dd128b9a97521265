#include "evo/core/StopCheck.h"

#include "evo/engine/State.h"
#include "tests/support/PopulationState.h"

#include <gtest/gtest.h>

namespace evo {
namespace {

// A loop that asked too seldom went on long after its run was told to end; one that asked
// at every evaluation paid for it. However fast the calls come, the check notices a stop
// within its longest pause, and then keeps saying so.
TEST(StopCheck, NoticesAStopWithinItsLongestPauseAndKeepsSayingSo)
{
    const StateP state = test::populationState(1, 1);
    StopCheck check(*state);
    std::uint64_t calls = 0;
    while (calls < 100000 && !check.due())
        ++calls;
    ASSERT_EQ(calls, 100000u) << "a run that goes on is never due";

    state->requestTermination();
    std::uint64_t late = 0;
    while (!check.due())
        ++late;
    EXPECT_LT(late, StopCheck::MostCallsBetweenAsks);
    state->context()->terminate = false;
    EXPECT_TRUE(check.due());
}

TEST(StopCheck, AsksAtItsFirstCallAndEndsAPhaseAtItsDeadline)
{
    const struct {
        const char* name;
        bool terminate;
        double deadline;
        bool due;
    } cases[] = {
        {"a run that goes on", false, 1e9, false},
        {"a run told to end", true, 1e9, true},
        {"a phase past its deadline", false, 0.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StateP state = test::populationState(1, 1);
        if (c.terminate)
            state->requestTermination();
        StopCheck check(*state, c.deadline);
        EXPECT_EQ(check.due(), c.due);
    }
}

}  // namespace
}  // namespace evo
