#include "cli/CommandLine.h"

#include "tests/support/CapturedStream.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <iostream>
#include <cstdlib>
#include <sstream>

namespace parquo {
namespace {

using evo::test::contentsOf;
using evo::test::TemporaryFolder;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

const std::string Fixtures = "tests/fixtures/";

TEST(CommandLine, LaysOutTheIdentityOrderWithoutAResultFile)
{
    const Outcome outcome = run({"layout", Fixtures + "two-pieces-5x2.txt"});
    EXPECT_EQ(outcome.status, ExitOk);
    EXPECT_EQ(outcome.out, "line\tfitness\theight\n1\t100\t2\n");
    EXPECT_EQ(outcome.err, "");
}

TEST(CommandLine, LaysOutEveryOrderOfAResultFileByItsLineNumber)
{
    const Outcome outcome = run({"layout", "input/example.txt", Fixtures + "example-orders.out"});
    EXPECT_EQ(outcome.status, ExitOk);
    EXPECT_EQ(outcome.err, "");
    // Line 2 is blank; the order on line 5 leaves the 6 x 1 piece no room beside the
    // 5 x 2 piece, so it stacks.
    EXPECT_EQ(outcome.out, "line\tfitness\theight\n1\t100\t3\n3\t100\t3\n4\t100\t3\n5\t60\t5\n");
}

TEST(CommandLine, RejectsBadInputWithStatusOne)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"layout", "no/such/file.txt"}, "parquo2d-cli: no/such/file.txt: cannot open the problem file\n"},
        {{"layout", Fixtures + "two-pieces-5x2.txt", "no/such/file.out"},
         "parquo2d-cli: no/such/file.out: cannot open the result file\n"},
        {{"layout", Fixtures + "two-pieces-5x2.txt", Fixtures + "unknown-piece.out"},
         "parquo2d-cli: " + Fixtures + "unknown-piece.out:2: piece 2 does not exist; the problem has 2 pieces\n"},
        {{"layout", Fixtures + "size-exceeds-pieces.txt"},
         "parquo2d-cli: " + Fixtures + "size-exceeds-pieces.txt:2: the size line gives 3 pieces but the records give 2\n"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args.back());
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, ExitBadInput);
        EXPECT_EQ(outcome.err, message);
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(CommandLine, PrintsUsageForHelpAndWrongWords)
{
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, ExitOk);
    EXPECT_NE(help.out.find("parquo2d-cli layout PROBLEM_FILE [RESULT_FILE]"), std::string::npos);
    EXPECT_EQ(run({"layout", "-h"}).status, ExitOk);

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"lay"}, {"layout"}, {"layout", "a", "b", "c"}}) {
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, ExitUsage);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.rfind("Usage: parquo2d-cli", 0), 0u);
    }
}


std::set<std::string> fileNamesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}


TEST(CommandLine, DrawsEveryLayoutAsLineNumberedSvgFilesInAFolderItCreates)
{
    const TemporaryFolder temporary;
    const std::filesystem::path folder = temporary.path / "drawings" / "example";

    const Outcome outcome = run({"layout", "input/example.txt", Fixtures + "example-orders.out", "--svg", folder.string()});

    EXPECT_EQ(outcome.status, ExitOk);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, "line\tfitness\theight\n1\t100\t3\n3\t100\t3\n4\t100\t3\n5\t60\t5\n");
    EXPECT_EQ(fileNamesIn(folder), (std::set<std::string>{"line_1.svg", "line_3.svg", "line_4.svg", "line_5.svg"}));
    EXPECT_NE(contentsOf(folder / "line_5.svg").find("<title>example.txt: fitness 60, height 5</title>"),
              std::string::npos);
}

TEST(CommandLine, TakesTheSvgOptionBeforeTheFiles)
{
    const TemporaryFolder temporary;

    const Outcome outcome = run({"layout", "--svg", temporary.path.string(), Fixtures + "two-pieces-5x2.txt"});

    EXPECT_EQ(outcome.status, ExitOk);
    EXPECT_EQ(outcome.out, "line\tfitness\theight\n1\t100\t2\n");
    EXPECT_EQ(fileNamesIn(temporary.path), std::set<std::string>{"line_1.svg"});
    EXPECT_NE(contentsOf(temporary.path / "line_1.svg").find("<title>two-pieces-5x2.txt: fitness 100, height 2</title>"),
              std::string::npos);
}

TEST(CommandLine, RejectsAnSvgOptionWithoutOneFolderAsWrongUsage)
{
    const std::string problem = Fixtures + "two-pieces-5x2.txt";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"layout", problem, "--svg"}, "--svg needs a folder: --svg DIR"},
        {{"layout", problem, "--svg", ""}, "--svg needs a folder: --svg DIR"},
        {{"layout", problem, "--svg", "--svg", "drawings"}, "--svg needs a folder: --svg DIR"},
        {{"layout", problem, "--svg", "a", "--svg", "b"}, "--svg is given twice"},
    };
    for (const auto& [args, problemText] : cases) {
        SCOPED_TRACE(args.back());
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, ExitUsage);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.rfind("parquo2d-cli: " + problemText + "\nUsage: parquo2d-cli", 0), 0u) << outcome.err;
    }
    EXPECT_FALSE(std::filesystem::exists("a"));
}

TEST(CommandLine, ReportsAnSvgFolderThatCannotBeMadeWithStatusOne)
{
    const TemporaryFolder temporary;
    const std::filesystem::path regularFile = temporary.path / "plain";
    std::ofstream(regularFile) << "not a folder";

    for (const std::filesystem::path& folder : {regularFile, regularFile / "drawings"}) {
        SCOPED_TRACE(folder);
        const Outcome outcome = run({"layout", Fixtures + "two-pieces-5x2.txt", "--svg", folder.string()});
        EXPECT_EQ(outcome.status, ExitBadInput);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err,
                  "parquo2d-cli: " + folder.string() + ": cannot create the folder for drawings (Not a directory)\n");
    }
}

// A parameter file searching input/example.txt with a fixed seed and a short limit, by the
// engine's default algorithm unless it names one.
std::string writeParameters(const std::filesystem::path& folder, const std::string& problem = "input/example.txt",
                            const std::string& algorithm = "")
{
    const std::filesystem::path path = folder / "parameters.txt";
    std::ofstream(path) << "<EVO>" << (algorithm.empty() ? "" : "<Algorithm><" + algorithm + "/></Algorithm>")
                        << "<Genotype><Permutation><Entry key=\"size\">4</Entry>"
                           "<Entry key=\"crx.OX\">1</Entry><Entry key=\"mut.inv\">1</Entry></Permutation></Genotype>"
                           "<Registry><Entry key=\"tsp.infile\">"
                        << problem
                        << "</Entry><Entry key=\"population.size\">6</Entry><Entry key=\"term.maxgen\">5</Entry>"
                           "<Entry key=\"randomizer.seed\">3</Entry><Entry key=\"log.level\">1</Entry>"
                           "</Registry></EVO>";
    return path.string();
}

// Runs the command line with the engine's own output captured as well.
Outcome runQuietly(const std::vector<std::string>& args, std::string* engineOutput = nullptr)
{
    evo::test::CapturedStream engineOut(std::cout);
    evo::test::CapturedStream engineErr(std::cerr);
    Outcome outcome = run(args);
    if (engineOutput)
        *engineOutput = engineOut.text() + engineErr.text();
    return outcome;
}

TEST(CommandLine, RunsWriteOneBestOrderALineThatLayoutReproduces)
{
    const TemporaryFolder temporary;
    const std::string parameters = writeParameters(temporary.path);
    const std::string result = (temporary.path / "deep" / "runs.out").string();

    const Outcome outcome =
        runQuietly({"run", parameters, "--runs", "2", "--output", result, "--svg", (temporary.path / "svg").string()});

    ASSERT_EQ(outcome.status, ExitOk) << outcome.err;
    EXPECT_EQ(outcome.out.rfind("run\tfitness\theight\n1\t", 0), 0u) << outcome.out;
    const Outcome replay = run({"layout", "input/example.txt", result});
    // The same table but for its first word.
    EXPECT_EQ("line" + outcome.out.substr(3), replay.out);
    const std::string lines = contentsOf(result);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
    EXPECT_EQ(lines.substr(0, lines.find('\n')).size(), 8u) << "each of four pieces followed by a TAB";
    EXPECT_EQ(fileNamesIn(temporary.path / "svg"), (std::set<std::string>{"run_1.svg", "run_2.svg"}));
}

TEST(CommandLine, RunsTheAlgorithmTheParameterFileNames)
{
    const TemporaryFolder temporary;
    const std::string result = (temporary.path / "runs.out").string();
    for (const char* algorithm :
         {"RouletteWheel", "Elimination", "RandomSearch", "GeneticAnnealing", "EvolutionStrategy"}) {
        SCOPED_TRACE(algorithm);
        const Outcome outcome =
            runQuietly({"run", writeParameters(temporary.path, "input/example.txt", algorithm), "--output", result});
        EXPECT_EQ(outcome.status, ExitOk) << outcome.err;
        EXPECT_EQ(outcome.out.rfind("run\tfitness\theight\n1\t", 0), 0u) << outcome.out;
    }
    std::string engineLog;
    const Outcome unknown = runQuietly(
        {"run", writeParameters(temporary.path, "input/example.txt", "Quick"), "--output", result}, &engineLog);
    EXPECT_EQ(unknown.status, ExitBadInput);
    EXPECT_NE(engineLog.find("Error: unknown Algorithm : Quick"), std::string::npos) << engineLog;
}

TEST(CommandLine, RunsWriteToTheProblemsResultFileUnderOutputByDefault)
{
    const TemporaryFolder temporary;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(temporary.path / "input");
    std::filesystem::copy_file("input/example.txt", temporary.path / "input" / "example.txt");
    const std::string parameters = writeParameters(temporary.path);
    std::filesystem::current_path(temporary.path);
    const Outcome outcome = runQuietly({"run", parameters});
    std::filesystem::current_path(before);

    ASSERT_EQ(outcome.status, ExitOk) << outcome.err;
    EXPECT_TRUE(std::filesystem::exists(temporary.path / "output" / "example.txt.out"));
}

TEST(CommandLine, SameSeedGivesTheSameRuns)
{
    const TemporaryFolder temporary;
    const std::string parameters = writeParameters(temporary.path);
    std::string firstLog;
    std::string secondLog;
    const Outcome first = runQuietly({"run", parameters, "--output", (temporary.path / "a.out").string()}, &firstLog);
    const Outcome second = runQuietly({"run", parameters, "--output", (temporary.path / "b.out").string()}, &secondLog);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(firstLog, secondLog);
    EXPECT_EQ(contentsOf(temporary.path / "a.out"), contentsOf(temporary.path / "b.out"));
}

TEST(CommandLine, StopsRunsThatCannotStartWithStatusOne)
{
    const TemporaryFolder temporary;
    const std::string missingProblem = writeParameters(temporary.path, "no/such/problem.txt");
    std::string engineLog;
    const Outcome failed = runQuietly({"run", missingProblem, "--output", (temporary.path / "r.out").string()}, &engineLog);
    EXPECT_EQ(failed.status, ExitBadInput);
    EXPECT_EQ(failed.err, "parquo2d-cli: run 1 could not start; the runs stop here\n");
    EXPECT_NE(engineLog.find("Error: can't open input file no/such/problem.txt"), std::string::npos);

    const Outcome noParameters = runQuietly({"run", (temporary.path / "none.txt").string()}, &engineLog);
    EXPECT_EQ(noParameters.status, ExitBadInput);
    EXPECT_NE(engineLog.find("Error opening file "), std::string::npos);

    const std::string parameters = writeParameters(temporary.path);
    std::ofstream(temporary.path / "plain") << "a file, not a folder";
    const Outcome unwritable =
        runQuietly({"run", parameters, "--output", (temporary.path / "plain" / "r.out").string()});
    EXPECT_EQ(unwritable.status, ExitBadInput);
    EXPECT_EQ(unwritable.err,
              "parquo2d-cli: " + (temporary.path / "plain" / "r.out").string() + ": cannot open the result file for writing\n");
}

TEST(CommandLine, RejectsRunCountsThatAreNotPositiveWholeNumbers)
{
    for (const char* count : {"0", "-1", "two", "1000001", "99999999999999999999999"}) {
        SCOPED_TRACE(count);
        const Outcome outcome = run({"run", "--runs", count});
        EXPECT_EQ(outcome.status, ExitUsage);
    }
    EXPECT_EQ(run({"run", "a", "b"}).status, ExitUsage);
}

TEST(CommandLine, DumpsEveryParameterOfTheEngine)
{
    const TemporaryFolder temporary;
    const std::filesystem::path dump = temporary.path / "dump.txt";
    const Outcome outcome = run({"pardump", dump.string()});
    EXPECT_EQ(outcome.status, ExitOk);
    const std::string text = contentsOf(dump);
    EXPECT_NE(text.find("<Entry key=\"tsp.infile\"></Entry>"), std::string::npos) << text;
    EXPECT_NE(text.find("<!-- tournament size (individuals selected randomly, worst one eliminated) -->"),
              std::string::npos);

    const Outcome unwritable = run({"pardump", (temporary.path / "no" / "dump.txt").string()});
    EXPECT_EQ(unwritable.status, ExitBadInput);
    EXPECT_EQ(run({"pardump"}).status, ExitUsage);
}

TEST(CommandLine, LaysOutOrdersThatAreNotPermutationsAsGiven)
{
    const TemporaryFolder temporary;
    const std::filesystem::path orders = temporary.path / "odd.out";
    // Too few, too many, and a repeated piece: each laid out as it stands.
    std::ofstream(orders) << "0\t1\n0 1 2 3 3\n2 2 2 2\n";
    const Outcome outcome = run({"layout", "input/example.txt", orders.string()});
    EXPECT_EQ(outcome.status, ExitOk) << outcome.err;
    EXPECT_EQ(outcome.out.rfind("line\tfitness\theight\n1\t", 0), 0u);
    EXPECT_NE(outcome.out.find("\n3\t"), std::string::npos);

    const Outcome garbage = run({"layout", "input/example.txt", "tests/fixtures/two-pieces-5x2.txt"});
    EXPECT_EQ(garbage.status, ExitBadInput);
    EXPECT_EQ(garbage.err, "parquo2d-cli: tests/fixtures/two-pieces-5x2.txt:1: expected a piece number, found \"Two\"\n");

    const Outcome folderAsFile = run({"layout", "input/example.txt", temporary.path.string()});
    EXPECT_EQ(folderAsFile.err, "parquo2d-cli: " + temporary.path.string() + ": not a regular file\n");
}

// The disk filling up is simulated with a limit of 1 KiB on the files the runner writes:
// the second result line of a 196-piece problem goes beyond it.
TEST(CommandLine, ReportsAResultFileThatCannotBeWrittenToTheEnd)
{
    const TemporaryFolder temporary;
    const std::string parameters = writeParameters(temporary.path, "input/C7P1.txt");
    const std::filesystem::path result = temporary.path / "r.out";
    const std::filesystem::path messages = temporary.path / "err.txt";
    const std::string command = "ulimit -f 1; trap '' XFSZ; exec " + std::string(PARQUO_CLI) + " run " + parameters
                                + " --runs 3 --output " + result.string() + " > /dev/null 2> " + messages.string();
    const int status = std::system(("bash -c \"" + command + "\"").c_str());
    EXPECT_EQ(WEXITSTATUS(status), ExitBadInput);
    EXPECT_NE(contentsOf(messages).find("parquo2d-cli: " + result.string()
                                        + ": cannot write the result file (is the disk full?)\n"),
              std::string::npos)
        << contentsOf(messages);
}

}  // namespace
}  // namespace parquo
