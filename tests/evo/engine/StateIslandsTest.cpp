#include "evo/engine/State.h"

#include "evo/population/HallOfFame.h"
#include "evo/population/Individual.h"
#include "evo/population/Population.h"
#include "evo/population/StatCalc.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/PopulationState.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ThreadIslands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <streambuf>
#include <thread>

namespace evo {
namespace {

namespace fs = std::filesystem;

// The fixed points of an order plus a bonus: an island whose evaluator gives a bonus finds
// individuals that outrank every individual of the others.
class BonusEvaluator : public EvaluateOp {
public:
    explicit BonusEvaluator(double bonus) : extra(bonus) {}

    FitnessP evaluate(IndividualP individual) override
    {
        FitnessP fitness = inner.evaluate(individual);
        fitness->assign(fitness->value() + extra);
        return fitness;
    }

private:
    test::FixedPointsEvaluator inner;
    double extra;
};

// Swallows what is written to std::cout and std::cerr while it lives, from any thread: it
// keeps nothing, so islands may write at once.
class Silence {
public:
    Silence() : out(std::cout.rdbuf(&nothing)), err(std::cerr.rdbuf(&nothing)) {}
    ~Silence()
    {
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
    }
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;

private:
    struct Discard : std::streambuf {
        int overflow(int c) override { return traits_type::not_eof(c); }
    };
    Discard nothing;
    std::streambuf* out;
    std::streambuf* err;
};

// One island's state after its start-up and, when it could start, its run.
struct Island {
    StateP state;
    bool initialized = false;
    bool ran = false;
};

class StateIslands : public testing::Test {
protected:
    // A parameter file of the steady-state tournament on orders of 8, seed 11, with
    // `registry` added to its Registry element.
    std::string parameterFile(const std::string& name, const std::string& registry)
    {
        const fs::path path = folder.path / name;
        std::ofstream(path) << "<EVO><Algorithm><SteadyStateTournament/></Algorithm>"
                               "<Genotype><Permutation><Entry key=\"size\">8</Entry></Permutation></Genotype>"
                               "<Registry><Entry key=\"population.size\">10</Entry>"
                               "<Entry key=\"randomizer.seed\">11</Entry>"
                            << registry << "</Registry></EVO>";
        return path.string();
    }

    // Runs one engine state per parameter file, island k reading file k, each on a thread
    // of its own, evaluated by `bonuses[k]` (0 when not given).
    static std::vector<Island> runIslands(const std::vector<std::string>& files,
                                          const std::vector<double>& bonuses = {})
    {
        const test::ThreadIslands islands(static_cast<std::uint32_t>(files.size()));
        std::vector<Island> result(files.size());
        std::vector<std::thread> threads;
        for (std::size_t rank = 0; rank < files.size(); ++rank) {
            Island& island = result[rank];
            island.state = std::make_shared<State>();
            island.state->setEvaluator(std::make_shared<BonusEvaluator>(rank < bonuses.size() ? bonuses[rank] : 0.0));
            island.state->setCommunicator(islands.island(static_cast<std::uint32_t>(rank)));
            threads.emplace_back([&island, file = files[rank]]() mutable {
                std::string program = "test";
                char* arguments[] = {program.data(), file.data()};
                island.initialized = island.state->initialize(2, arguments);
                island.ran = island.initialized && island.state->run();
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        return result;
    }

    // The texts of the errors `state` reported.
    static std::vector<std::string> errorsOf(const StateP& state)
    {
        std::vector<std::string> errors;
        for (const Logger::Notice& notice : state->logger()->notices()) {
            if (notice.kind == Logger::Notice::Kind::Error)
                errors.push_back(notice.text);
        }
        return errors;
    }

    // A log file without its lines that tell the time.
    static std::string timelessLog(const fs::path& path)
    {
        return std::regex_replace(test::contentsOf(path), std::regex("(Start time|Elapsed time): [^\n]*\n"), "");
    }

    static double bestValue(const StateP& state) { return state->hallOfFame()->best().front()->fitness->value(); }

    test::TemporaryFolder folder;
};

// A failure on any island, in either phase of the start-up, stops every island before it
// runs; island 0 names the island that failed, which reported its own reason.
TEST_F(StateIslands, StartTogetherOrNotAtAll)
{
    fs::create_directories(folder.path / "taken.log1");
    const std::string good = parameterFile("good.txt", "<Entry key=\"term.maxgen\">3</Entry>");
    const std::string broken = parameterFile("broken.txt", "<Entry key=\"population.size\">-1</Entry>");
    const std::string takenLog = parameterFile(
        "taken.txt", "<Entry key=\"term.maxgen\">3</Entry><Entry key=\"log.filename\">"
                         + (folder.path / "taken.log").string() + "</Entry>");
    const std::string refusal = "Error: 'population.size' must be a whole number from 0 to 4294967295, found \"-1\"";
    const struct {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::vector<std::string>> errors;
    } cases[] = {
        {"island 1's parameter file is refused", {good, broken}, {{"Error: island 1 of 2 could not start"}, {refusal}}},
        {"island 1's log file cannot be opened",
         {takenLog, takenLog},
         {{"Error: island 1 of 2 could not start"},
          {"Error: can't open logfile (" + (folder.path / "taken.log1").string() + ")"}}},
        {"island 0's parameter file is refused", {broken, good}, {{refusal}, {}}},
        {"every island is refused", {broken, broken, broken}, {{refusal}, {refusal}, {refusal}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Island> islands;
        {
            const Silence quiet;
            islands = runIslands(c.files);
        }
        for (std::size_t rank = 0; rank < islands.size(); ++rank) {
            EXPECT_FALSE(islands[rank].initialized);
            EXPECT_FALSE(islands[rank].ran);
            EXPECT_EQ(islands[rank].state->generation(), 0u);
            EXPECT_EQ(errorsOf(islands[rank].state), c.errors[rank]) << "island " << rank;
        }
    }
}

// Each island draws from the run's seed plus its number, so the same seed repeats the
// islands' search exactly: the same best and the same logs, migration included.
TEST_F(StateIslands, RepeatFromTheSameSeed)
{
    std::vector<std::string> logs[2];
    double bests[2] = {};
    for (int repeat = 0; repeat < 2; ++repeat) {
        const std::string log = (folder.path / ("run" + std::to_string(repeat) + ".log")).string();
        const std::string file = parameterFile(
            "seeded.txt", "<Entry key=\"term.maxgen\">12</Entry><Entry key=\"migration.freq\">3</Entry>"
                          "<Entry key=\"migration.number\">2</Entry><Entry key=\"log.level\">4</Entry>"
                          "<Entry key=\"log.filename\">" + log + "</Entry>");
        test::CapturedStream out(std::cout);
        const std::vector<Island> islands = runIslands({file, file});
        ASSERT_TRUE(islands[0].ran && islands[1].ran);
        EXPECT_EQ(islands[0].state->randomizer()->seed(), 11u);
        EXPECT_EQ(islands[1].state->randomizer()->seed(), 12u);
        logs[repeat] = {timelessLog(log), timelessLog(log + "1")};
        bests[repeat] = bestValue(islands[0].state);
    }
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(bests[0], bests[1]);
    EXPECT_NE(logs[0][0], logs[0][1]) << "the islands search apart";
}

// Every frequency-th generation each island takes immigrants from the previous one, and
// says so at level 4, as migration between demes does.
TEST_F(StateIslands, TakeImmigrantsAroundTheRing)
{
    const std::string log = (folder.path / "ring.log").string();
    const std::string file = parameterFile(
        "ring.txt", "<Entry key=\"term.maxgen\">9</Entry><Entry key=\"migration.freq\">3</Entry>"
                    "<Entry key=\"log.level\">4</Entry><Entry key=\"log.filename\">" + log + "</Entry>");
    test::CapturedStream out(std::cout);
    ASSERT_TRUE(runIslands({file, file, file})[0].ran);
    for (const std::string& name : {log, log + "1", log + "2"}) {
        SCOPED_TRACE(name);
        const std::string text = test::contentsOf(name);
        std::ptrdiff_t received = 0;
        for (std::size_t at = text.find("Received inds fitness: "); at != std::string::npos;
             at = text.find("Received inds fitness: ", at + 1))
            ++received;
        EXPECT_EQ(received, 3) << "generations 3, 6 and 9";
    }
}

// An island that exchanges nothing searches exactly as a single process would; at the end
// island 0 holds the best of all islands and counts the evaluations of all.
TEST_F(StateIslands, LeaveTheBestOfAllOnIslandZero)
{
    const std::string file = parameterFile("apart.txt", "<Entry key=\"term.maxgen\">6</Entry>");
    test::CapturedStream out(std::cout);
    const std::vector<Island> islands = runIslands({file, file}, {0.0, 1000.0});
    ASSERT_TRUE(islands[0].ran && islands[1].ran);

    const StateP alone = std::make_shared<State>();
    alone->setEvaluator(std::make_shared<BonusEvaluator>(0.0));
    std::string program = "test";
    std::string path = file;
    char* arguments[] = {program.data(), path.data()};
    ASSERT_TRUE(alone->initialize(2, arguments) && alone->run());
    const std::uint64_t ownEvaluations = alone->population()->statistics()->evaluations();
    EXPECT_LT(bestValue(alone), 1000.0);

    const IndividualP best = islands[0].state->hallOfFame()->best().front();
    const IndividualP islandOneBest = islands[1].state->hallOfFame()->best().front();
    EXPECT_EQ(best->fitness->value(), islandOneBest->fitness->value());
    EXPECT_TRUE(best->sameGenotypes(*islandOneBest));
    EXPECT_EQ(islands[0].state->population()->statistics()->evaluations(),
              ownEvaluations + islands[1].state->population()->statistics()->evaluations());
}

// Only island 0 writes to standard output; an island that asks to stop stops them all after
// that generation; the other islands log to files of their own.
TEST_F(StateIslands, SpeakThroughIslandZeroAndStopTogether)
{
    const std::string log = (folder.path / "quiet.log").string();
    const std::string early = parameterFile(
        "early.txt", "<Entry key=\"term.maxgen\">4</Entry><Entry key=\"log.filename\">" + log + "</Entry>");
    const std::string late = parameterFile(
        "late.txt", "<Entry key=\"term.maxgen\">50</Entry><Entry key=\"log.filename\">" + log + "</Entry>");
    test::CapturedStream out(std::cout);
    const std::vector<Island> islands = runIslands({late, early});
    ASSERT_TRUE(islands[0].ran && islands[1].ran);
    EXPECT_EQ(islands[0].state->generation(), 4u);
    EXPECT_EQ(islands[1].state->generation(), 4u);

    const std::string text = out.text();
    EXPECT_EQ(text.rfind("-- EVO, version 1.4.1 --\nRunning 2 islands over MPI.\nParsing configuration file: " + late
                             + "\nRandom seed: 11\n",
                         0),
              0u)
        << text;
    EXPECT_EQ(text.find("-- EVO", 1), std::string::npos) << "island 1 says nothing";
    EXPECT_EQ(text.find(early), std::string::npos);
    EXPECT_NE(test::contentsOf(log).find("Random seed: 11\n"), std::string::npos);
    EXPECT_NE(test::contentsOf(log + "1").find("Random seed: 12\n"), std::string::npos);
    EXPECT_NE(test::contentsOf(log + "1").find("Best of run"), std::string::npos);
}

}  // namespace
}  // namespace evo
