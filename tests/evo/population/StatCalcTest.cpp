/*
 * Checks StatCalc, which turns each measured population into a record of fitness extremes,
 * average, sample deviation, size and evaluation count, keeps the lowest and highest value over
 * all records, and pools records of several demes. Each test links a fresh StatCalc to a state
 * through LinkedStats, feeds it scored individuals with measure, and reads the newest record
 * through snapshot, minimum and maximum. Pooling goes through adopt, which appends another
 * calculator's newest record and takes over its evaluation count, and absorb, which merges a
 * snapshot into the newest record. Reporting and the optional stats file are checked last.
 */
#include "evo/population/StatCalc.h"

#include "evo/core/InitError.h"
#include "evo/engine/State.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/PopulationState.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace evo {
namespace {

namespace fs = std::filesystem;
using test::scoredIndividuals;

// Positions of the values inside a StatCalc::Snapshot; a snapshot written as a literal lists its
// values in this same order.
enum Item { Min, Max, Avg, Std, Size, Time, Evals, Lowest, Highest };

// Statistics linked to a fresh state, with "stats.file" declared.
struct LinkedStats {
    StateP state = test::permutationState(1);
    StatCalcP stats = std::make_shared<StatCalc>();

    LinkedStats()
    {
        // Parameters must be declared before initialize reads them; this initialize runs with
        // stats.file unset, so tests that set it call initialize again.
        stats->declareParameters(state);
        stats->initialize(state);
    }
};

TEST(StatCalc, MeasuresExtremesAverageAndSampleDeviation)
{
    struct Case {
        const char* name;
        std::vector<double> values;
        double min, max, avg, std;
    };
    // Deviations are sample ones, divided by n - 1: for 1 2 3 4 the mean is 2.5, the squared
    // distances sum to 2.25 + 0.25 + 0.25 + 2.25 = 5, so the deviation is sqrt(5 / 3). A single
    // value must give 0.
    const std::vector<Case> cases{
        {"1 2 3 4", {1, 2, 3, 4}, 1, 4, 2.5, std::sqrt(5.0 / 3.0)},
        {"extremes inside the list", {3, 7, 1, 5}, 1, 7, 4, std::sqrt(20.0 / 3.0)},
        {"negative values", {-2, -8}, -8, -2, -5, std::sqrt(18.0)},
        {"a single individual has no spread", {57}, 57, 57, 57, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedStats linked;
        linked.stats->measure(scoredIndividuals(c.values));

        const StatCalc::Snapshot s = linked.stats->snapshot();
        EXPECT_EQ(s[Min], c.min);
        EXPECT_EQ(s[Max], c.max);
        EXPECT_DOUBLE_EQ(s[Avg], c.avg);
        EXPECT_DOUBLE_EQ(s[Std], c.std);
        // Size is held as a double, like every other snapshot value.
        EXPECT_EQ(s[Size], static_cast<double>(c.values.size()));
        EXPECT_EQ(s[Lowest], c.min);
        EXPECT_EQ(s[Highest], c.max);
        EXPECT_EQ(linked.stats->minimum(), c.min);
        EXPECT_EQ(linked.stats->maximum(), c.max);
    }
}

TEST(StatCalc, KeepsTheLowestAndHighestValueOfAllRecords)
{
    LinkedStats linked;
    StatCalc& stats = *linked.stats;

    stats.measure(scoredIndividuals({5, 6}));
    EXPECT_EQ(stats.snapshot()[Lowest], 5) << "the first record sets both, whatever they were";
    EXPECT_EQ(stats.snapshot()[Highest], 6);

    stats.measure(scoredIndividuals({2, 3}));
    // minimum and maximum follow only the newest record, while Lowest and Highest run over all
    // records.
    EXPECT_EQ(stats.minimum(), 2);
    EXPECT_EQ(stats.maximum(), 3);
    EXPECT_EQ(stats.snapshot()[Highest], 6) << "kept from the first record";
    stats.measure(scoredIndividuals({8, 9}));

    EXPECT_EQ(stats.recordCount(), 3u);
    // The third record's minimum 8 lies above the earlier lowest 2, which therefore stays.
    EXPECT_EQ(stats.minimum(), 8);
    EXPECT_EQ(stats.snapshot()[Lowest], 2);
    EXPECT_EQ(stats.snapshot()[Highest], 9);
}

// A run measures its population after every generation, so a measure that kept anything
// would make a long run's memory grow without end.
TEST(StatCalc, MeasuringPoolingAndAdoptingAllocateNothing)
{
    LinkedStats deme;
    LinkedStats other;
    LinkedStats population;
    const std::vector<IndividualP> individuals = scoredIndividuals({1, 2, 3});
    other.stats->measure(individuals);
    // Counted from here, so the allocations made while building the calculators and the
    // individuals are left out.
    const std::size_t before = parquo::test::allocationCount();

    for (int generation = 0; generation < 10000; ++generation) {
        deme.stats->countEvaluations(3);
        deme.stats->measure(individuals);
        // Each adopt appends one record, as the count of 10000 below shows, and takes over the
        // deme's running total, which grows by 3 per generation.
        population.stats->adopt(*deme.stats);
        // other has counted no evaluations, so absorbing its snapshot adds nothing to the 30000.
        population.stats->absorb(other.stats->snapshot());
    }

    EXPECT_EQ(parquo::test::allocationCount() - before, 0u);
    EXPECT_EQ(population.stats->recordCount(), 10000u);
    EXPECT_EQ(population.stats->evaluations(), 30000u);
}

TEST(StatCalc, StampsEachRecordWithTheEvaluationsCountedSoFar)
{
    LinkedStats linked;
    StatCalc& stats = *linked.stats;
    for (std::uint64_t generation = 1; generation <= 3; ++generation) {
        // countEvaluations returns the running total after adding, and the next measure copies
        // that total into the record's Evals.
        EXPECT_EQ(stats.countEvaluations(100), 100 * generation);
        stats.measure(scoredIndividuals({1, 2}));
        EXPECT_EQ(stats.snapshot()[Evals], 100.0 * generation);
    }
    EXPECT_EQ(stats.evaluations(), 300u);

    // Beyond 32 bits, as a long run of fast evaluations counts.
    EXPECT_EQ(stats.countEvaluations(std::uint64_t{1} << 32), (std::uint64_t{1} << 32) + 300);
}

TEST(StatCalc, PoolsAnotherDemesRecordIntoTheNewestRecord)
{
    struct Case {
        const char* name;
        std::vector<double> first, second;
        double min, max, avg, std;
    };
    // The pooled variance is the size-weighted mean of each record's variance plus its squared
    // average, minus the pooled average squared: for {2, 4} (average 3, variance 2) and {6} it is
    // (2 * (2 + 9) + 1 * (0 + 36)) / 3 - 16 = 10 / 3. Equal values make this a subtraction of
    // nearly equal squares, which can round slightly below zero, yet the deviation must still come
    // out 0.
    const std::vector<Case> cases{
        {"two demes without spread", {1, 1}, {3, 3}, 1, 3, 2, 1},
        {"uneven demes", {2, 4}, {6}, 2, 6, 4, std::sqrt(10.0 / 3.0)},
        {"demes of one individual each", {5}, {1}, 1, 5, 3, 2},
        {"equal values that round below zero", {80.7, 80.7}, {80.7, 80.7, 80.7, 80.7}, 80.7, 80.7, 80.7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedStats first;
        LinkedStats second;
        LinkedStats population;
        // The counts 6 and 2 must both reach the population's 8: adopt takes the first count and
        // absorb adds the second snapshot's Evals.
        first.stats->countEvaluations(6);
        first.stats->measure(scoredIndividuals(c.first));
        second.stats->countEvaluations(2);
        second.stats->measure(scoredIndividuals(c.second));

        population.stats->adopt(*first.stats);
        population.stats->absorb(second.stats->snapshot());

        const StatCalc::Snapshot s = population.stats->snapshot();
        EXPECT_EQ(s[Size], static_cast<double>(c.first.size() + c.second.size()));
        EXPECT_EQ(s[Min], c.min);
        EXPECT_EQ(s[Max], c.max);
        EXPECT_DOUBLE_EQ(s[Avg], c.avg);
        EXPECT_NEAR(s[Std], c.std, 1e-12);
        EXPECT_EQ(s[Lowest], c.min);
        EXPECT_EQ(s[Highest], c.max);
        EXPECT_EQ(s[Evals], 8);
        EXPECT_EQ(population.stats->evaluations(), 8u);
        // adopt into an empty calculator makes the single record, and absorb merges into that
        // record instead of appending one.
        EXPECT_EQ(population.stats->recordCount(), 1u);
    }
}

TEST(StatCalc, AdoptsTheNewestRecordOfAnotherWithItsCounts)
{
    LinkedStats deme;
    deme.stats->measure(scoredIndividuals({1, 2}));
    deme.stats->countEvaluations(40);
    deme.stats->measure(scoredIndividuals({7, 9, 8}));
    LinkedStats population;
    population.stats->measure(scoredIndividuals({0}));
    population.stats->countEvaluations(3);

    // The population's own count of 3 is replaced, not added to, giving 40, and its own record
    // stays as the first of two.
    population.stats->adopt(*deme.stats);

    EXPECT_EQ(population.stats->recordCount(), 2u);
    EXPECT_EQ(population.stats->snapshot(), deme.stats->snapshot())
        << "lowest and highest are taken over, not merged with the earlier record's 0";
    EXPECT_EQ(population.stats->evaluations(), 40u);
}

TEST(StatCalc, ReportsARecordInFiveLinesAtLevelThree)
{
    LinkedStats linked;
    StatCalc& stats = *linked.stats;
    const test::CapturedStream out(std::cout);
    // Two equal values absorbing a record of the same average: the pooled deviation is the
    // absorbed one times sqrt(2 / 4).
    stats.countEvaluations(4);
    stats.measure(scoredIndividuals({80.25, 80.25}));
    // A literal snapshot in Item order, with size 2 and with time and evaluations 0, so the
    // reported count stays at the 4 counted before.
    stats.absorb({71.5, 93, 80.25, 3.1 * std::sqrt(2.0), 2, 0, 0, 71.5, 93});
    stats.report();
    // The new record is reported with the same count, and its sample deviation sqrt(0.5) is
    // written with six significant digits.
    stats.measure(scoredIndividuals({1, 2}));
    stats.report();

    const std::vector<Logger::Log>& logged = linked.state->logger()->pendingMessages();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].level, 3);
    EXPECT_EQ(logged[0].text,
              "Evaluations: 4\n"
              "Stats: fitness\n"
              "\tmax: 93\n"
              "\tmin: 71.5\n"
              "\tavg: 80.25\n"
              "\tstdev: 3.1\n");
    EXPECT_EQ(logged[1].text,
              "Evaluations: 4\n"
              "Stats: fitness\n"
              "\tmax: 2\n"
              "\tmin: 1\n"
              "\tavg: 1.5\n"
              "\tstdev: 0.707107\n");

    // The two messages logged earlier are still pending, so any new message would raise the count.
    test::logAtLevel(linked.state, 2);
    stats.report();
    EXPECT_EQ(linked.state->logger()->pendingMessages().size(), 2u) << "nothing is logged below level 3";
}

// A scratch folder for statistics files, removed with the test.
struct ScratchFolder {
    fs::path path;

    ScratchFolder()
    {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id and the test name keep apart the folders of parallel runs and of
        // different tests, and removing first clears whatever an earlier run left behind.
        path = fs::temp_directory_path() / ("evo-stats-" + std::to_string(::getpid()) + "-" + test);
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder() { fs::remove_all(path); }
};

TEST(StatCalc, CreatesTheStatsFileEmptyOnlyWhenItIsSet)
{
    ScratchFolder folder;
    const fs::path file = folder.path / "stats.txt";
    LinkedStats linked;
    // The constructor's initialize ran with stats.file unset and created nothing.
    EXPECT_FALSE(fs::exists(file));

    // The file starts with content, so an empty file afterwards shows that initialize truncates it
    // rather than appending.
    std::ofstream(file) << "old content";
    linked.state->registry()->modify("stats.file", file.string());
    linked.stats->initialize(linked.state);

    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
}

TEST(StatCalc, FailsWhenTheStatsFileCannotBeOpened)
{
    ScratchFolder folder;
    // The folder "missing" is never created, so opening a file inside it fails.
    const std::string file = (folder.path / "missing" / "stats.txt").string();
    LinkedStats linked;
    linked.state->registry()->modify("stats.file", file);

    try {
        linked.stats->initialize(linked.state);
        FAIL() << "initialize succeeded";
    } catch (const InitError& error) {
        EXPECT_EQ(std::string(error.what()), "Error: can't open stats file (" + file + ")");
    }
}

}  // namespace
}  // namespace evo
