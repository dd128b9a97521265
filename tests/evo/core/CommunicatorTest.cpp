/*
 * Checks Communicator when no launcher has started other processes, and how it reads the
 * launcher's process count from the environment. The first test runs every exchange on the shared
 * communicator alone. The second sets or clears an environment variable for each case and unsets
 * it once all cases are done.
 */
#include "evo/core/Communicator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace evo {
namespace {

// Without an MPI launcher the process is the only island, and every exchange answers at
// once with its own part: a search runs exactly as it always did.
TEST(Communicator, IsTheProcessAloneWithoutALauncher)
{
    const CommunicatorP alone = Communicator::forThisProcess();
    // forThisProcess must hand back the same pointer on every call, so all callers share one
    // communicator.
    EXPECT_EQ(Communicator::forThisProcess(), alone) << "one communicator for the whole process";
    EXPECT_TRUE(alone->initialize());
    EXPECT_EQ(alone->rank(), 0u);
    EXPECT_EQ(alone->size(), 1u);
    // With one island, firstUnready gives no rank when this process is ready and its own rank 0
    // when it is not.
    EXPECT_EQ(alone->firstUnready(true), std::nullopt);
    EXPECT_EQ(alone->firstUnready(false), std::optional<std::uint32_t>(0));
    EXPECT_NE(alone->sharedFreshSeed(), 0u);
    EXPECT_TRUE(alone->anyStops(true));
    EXPECT_FALSE(alone->anyStops(false));
    EXPECT_EQ(alone->passAround("emigrants"), "emigrants") << "the ring of one island leads back to it";
    EXPECT_EQ(alone->gatherAtFirst("best"), std::vector<std::string>{"best"});
    EXPECT_EQ(alone->total(42), 42u);
    EXPECT_EQ(alone->passingSeconds(), 0.0);
    EXPECT_TRUE(alone->finalize());
}

TEST(Communicator, ReadsHowManyProcessesTheLauncherStarted)
{
    const char* const Variable = "OMPI_COMM_WORLD_SIZE";
    const struct {
        const char* value;
        std::uint32_t processes;
    } cases[] = {
        {nullptr, 1}, {"1", 1}, {"4", 4}, {"0", 1}, {"", 1}, {"two", 1}, {"3x", 1}, {"-2", 1}, {"99999999999", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            setenv(Variable, c.value, 1);
        else
            unsetenv(Variable);
        EXPECT_EQ(Communicator::launchedProcesses(), c.processes);
    }
    unsetenv(Variable);
}

}  // namespace
}  // namespace evo
