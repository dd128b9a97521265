// The quality benchmark: how close the search comes to the best layouts. It searches
// every problem given (the 21 Hopper-Turton C problems of input/ by default) with a
// parameter file (config/parameters.txt by default), several runs per problem from fixed
// seeds and a time or evaluation budget per run, and prints per problem and overall the
// best and mean height, the gap of the mean height to the best known height (the first
// line of a problem file may name it; the lower bound otherwise), the runs that reach it
// and the evaluations per second, and the problem's lower bound with the bound that gives
// it.
//
//   parquo_quality [--parameters FILE] [--runs N] [--seed S] [--time SECONDS | --evaluations N]
//                  [--jobs N] [PROBLEM_FILE ...]
//
// Each run is judged alone, never by the best of several.
//
// Started by an MPI launcher as K processes (mpirun -n K parquo_quality ...), it searches
// every run as K islands, one per process, as `parquo2d-cli run` does: --evaluations is
// then the budget of the whole search, shared evenly among the islands, so that one, two
// and four islands can be compared at the same cost. The column "migr %" gives the share
// of island 0's time spent passing emigrants around the ring, waiting for the previous
// island included. Only island 0 prints.

#include "evo/core/Communicator.h"
#include "parquo/files/ProblemReader.h"
#include "parquo/files/WorkingFolder.h"
#include "parquo/layout/BottomLeftFill.h"
#include "parquo/layout/LowerBound.h"
#include "parquo/search/SearchBatch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <numeric>
#include <regex>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

namespace {

// Swallows what is written to it: the engine's reports during the runs.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
};

struct Settings {
    std::string parameters = parquo::DefaultParameterFile;
    std::size_t runs = 3;
    std::string seed = "1";
    std::string seconds = "10";
    std::string evaluations;
    std::size_t jobs = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> problems;
};

[[noreturn]] void usage(const std::string& problem)
{
    std::fprintf(stderr,
                 "parquo_quality: %s\nUsage: parquo_quality [--parameters FILE] [--runs N] [--seed S] "
                 "[--time SECONDS | --evaluations N] [--jobs N] [PROBLEM_FILE ...]\n",
                 problem.c_str());
    std::exit(2);
}

Settings settingsFrom(int argc, char** argv)
{
    Settings settings;
    for (int k = 1; k < argc; ++k) {
        const std::string word = argv[k];
        const auto value = [&]() -> std::string {
            if (k + 1 >= argc)
                usage(word + " needs a value");
            return argv[++k];
        };
        const auto count = [&]() -> std::size_t {
            const std::string text = value();
            const unsigned long number = std::strtoul(text.c_str(), nullptr, 10);
            if (number == 0)
                usage(word + " needs a whole number from 1, found " + text);
            return number;
        };
        if (word == "--parameters")
            settings.parameters = value();
        else if (word == "--runs")
            settings.runs = count();
        else if (word == "--seed")
            settings.seed = std::to_string(count());
        else if (word == "--time")
            settings.seconds = value();
        else if (word == "--evaluations")
            settings.evaluations = std::to_string(count());
        else if (word == "--jobs")
            settings.jobs = count();
        else if (!word.empty() && word[0] == '-')
            usage("unknown option " + word);
        else
            settings.problems.push_back(word);
    }
    if (settings.problems.empty()) {
        for (const char* size : {"1", "2", "3", "4", "5", "6", "7"})
            for (const char* number : {"1", "2", "3"})
                settings.problems.push_back(std::string("input/C") + size + "P" + number + ".txt");
    }
    return settings;
}

// The best known height the first line of a problem file names ("best known height 20",
// "best possible height 3"), or 0.
std::int64_t bestKnownHeight(const std::string& path)
{
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    std::smatch found;
    if (std::regex_search(first, found, std::regex("best (known|possible) height ([0-9]+)")))
        return std::stoll(found[2]);
    return 0;
}

struct ProblemResult {
    std::string name;
    std::size_t pieces = 0;
    std::int64_t optimum = 0;
    parquo::LowerBound bound;
    std::vector<std::int64_t> heights;
    std::uint64_t evaluations = 0;
    double seconds = 0.0;
    double passingSeconds = 0.0;
    bool failed = false;
};

ProblemResult measure(const Settings& settings, const std::string& problemFile, evo::Communicator& islands)
{
    ProblemResult result;
    result.name = problemFile.substr(problemFile.find_last_of('/') + 1);
    const parquo::Problem problem = parquo::loadProblem(problemFile);
    result.pieces = problem.pieces.size();
    result.bound = parquo::bestLowerBound(problem);
    result.optimum = bestKnownHeight(problemFile);
    if (result.optimum == 0)
        result.optimum = result.bound.height;

    parquo::BatchSettings batch;
    batch.run.programName = "parquo_quality";
    batch.run.parameterFile = settings.parameters;
    batch.run.overrides = {{"tsp.infile", problemFile}, {"randomizer.seed", settings.seed}, {"log.level", "1"}};
    if (settings.evaluations.empty()) {
        batch.run.overrides.emplace_back("term.seconds", settings.seconds);
    } else {
        batch.run.overrides.emplace_back("term.eval", std::to_string(std::stoull(settings.evaluations) / islands.size()));
        batch.run.overrides.emplace_back("term.seconds", "1e9");
    }
    batch.runs = settings.runs;
    batch.jobs = islands.size() > 1 ? 1 : settings.jobs;
    const double passedBefore = islands.passingSeconds();
    parquo::runSearchBatch(batch, [](const parquo::ParquoEvalOp&) {},
                           [&](const parquo::RunReport& report) {
                               if (!report.order) {
                                   result.failed = true;
                                   std::cerr << result.name << ": run " << report.run << " failed: "
                                             << (report.errors.empty() ? "no reason" : report.errors.front()) << '\n';
                                   return false;
                               }
                               result.heights.push_back(
                                   parquo::bottomLeftFill(report.problem->problem(), *report.order)->height);
                               result.evaluations += report.evaluations;
                               result.seconds += report.seconds;
                               return true;
                           });
    result.passingSeconds = islands.passingSeconds() - passedBefore;
    return result;
}

double gapPercent(double height, std::int64_t optimum)
{
    return 100.0 * (height - static_cast<double>(optimum)) / static_cast<double>(optimum);
}

}  // namespace

int main(int argc, char** argv)
{
    const evo::CommunicatorP islands = evo::Communicator::forThisProcess();
    if (!islands->initialize())
        return 1;
    if (evo::Communicator::launchedProcesses() > islands->size()) {
        std::fprintf(stderr, "parquo_quality: started as one of several MPI processes, but built without MPI\n");
        return 1;
    }
    const Settings settings = settingsFrom(argc, argv);
    if (!settings.evaluations.empty() && std::stoull(settings.evaluations) < islands->size())
        usage("--evaluations needs at least one evaluation per island");
    // NOTE: every island makes the same runs, which meet at each migration; island 0 alone
    // prints, the others print nothing at all.
    const bool prints = islands->rank() == 0;
    if (!prints && !std::freopen("/dev/null", "w", stdout))
        return 1;
    std::printf("parameters %s, %zu runs per problem from seed %s, %s, %s on %u cores\n",
                settings.parameters.c_str(), settings.runs, settings.seed.c_str(),
                settings.evaluations.empty() ? (settings.seconds + " s per run").c_str()
                                             : (settings.evaluations + " evaluations per run").c_str(),
                islands->size() > 1 ? (std::to_string(islands->size()) + " islands over MPI").c_str()
                                    : (std::to_string(settings.jobs) + " jobs").c_str(),
                std::thread::hardware_concurrency());
    // The problem column is as wide as the longest file name.
    int nameWidth = 10;
    for (const std::string& problemFile : settings.problems)
        nameWidth = std::max(nameWidth, static_cast<int>(problemFile.size() - problemFile.find_last_of('/') - 1));
    std::printf("%-*s %6s %7s %6s %8s %7s %8s %12s %7s %7s  %s\n", nameWidth, "problem", "pieces", "optimum", "best",
                "mean", "gap %", "optimal", "evals/s", "migr %", "bound", "bound by");

    NullBuffer nothing;
    double gapSum = 0.0;
    std::size_t runCount = 0;
    std::size_t optimalCount = 0;
    for (const std::string& problemFile : settings.problems) {
        std::streambuf* const console = std::cout.rdbuf(&nothing);
        ProblemResult result;
        try {
            result = measure(settings, problemFile, *islands);
        } catch (const std::exception& failure) {
            std::cout.rdbuf(console);
            std::fprintf(stderr, "parquo_quality: %s\n", failure.what());
            return 1;
        }
        std::cout.rdbuf(console);
        if (result.failed || result.heights.empty())
            return 1;
        const double mean = std::accumulate(result.heights.begin(), result.heights.end(), 0.0)
                            / static_cast<double>(result.heights.size());
        const auto optimal = static_cast<std::size_t>(
            std::count_if(result.heights.begin(), result.heights.end(), [&](std::int64_t h) { return h <= result.optimum; }));
        for (const std::int64_t height : result.heights)
            gapSum += gapPercent(static_cast<double>(height), result.optimum);
        runCount += result.heights.size();
        optimalCount += optimal;
        std::printf("%-*s %6zu %7lld %6lld %8.2f %7.2f %5zu/%zu %12.0f %7.2f %7lld  %s\n", nameWidth, result.name.c_str(),
                    result.pieces,
                    static_cast<long long>(result.optimum),
                    static_cast<long long>(*std::min_element(result.heights.begin(), result.heights.end())), mean,
                    gapPercent(mean, result.optimum), optimal, result.heights.size(),
                    result.seconds > 0 ? static_cast<double>(result.evaluations) / result.seconds : 0.0,
                    result.seconds > 0 ? 100.0 * result.passingSeconds / result.seconds : 0.0,
                    static_cast<long long>(result.bound.height), parquo::boundName(result.bound.kind));
        std::fflush(stdout);
    }
    std::printf("mean gap %.2f%% over %zu runs, %zu optimal\n", runCount ? gapSum / static_cast<double>(runCount) : 0.0,
                runCount, optimalCount);
    islands->finalize();
    return 0;
}
