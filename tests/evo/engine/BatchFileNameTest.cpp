/*
 * Checks that batchFileName puts an underscore and the run number, zero-padded to the digit count
 * of repeats, before the first full stop of the configured name, or at its end when there is no
 * full stop.
 */
#include "evo/engine/BatchFileName.h"

#include <gtest/gtest.h>

namespace evo {
namespace {

TEST(BatchFileName, NumbersTheRunBeforeTheFirstFullStop)
{
    const struct {
        const char* configured;
        std::uint32_t run;
        std::uint32_t repeats;
        const char* expected;
    } cases[] = {
        {"x.log", 1, 3, "x_1.log"},
        {"log.txt", 1, 12, "log_01.txt"},
        {"log.txt", 7, 100, "log_007.txt"},
        {"log.txt", 7, 1000, "log_0007.txt"},
        {"log.txt", 100, 100, "log_100.txt"},
        {"run", 1, 3, "run_1"},
        {"run.log.old", 2, 9, "run_2.log.old"},
        {"./logs/run.txt", 1, 3, "_1./logs/run.txt"},
    };
    // The last case shows that the first full stop counts even when it belongs to a leading ./
    // folder part.
    for (const auto& c : cases)
        EXPECT_EQ(batchFileName(c.configured, c.run, c.repeats), c.expected);
}

}  // namespace
}  // namespace evo
