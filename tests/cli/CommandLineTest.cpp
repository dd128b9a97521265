/*
 * Exercises the command-line runner's commands (layout, run, check, convert, merge and pardump)
 * and checks the exit status, the exact text on standard output and standard error, and what was
 * or was not written to disk. Most tests call runCommandLine in the same process with string
 * streams for output and error. Tests that need a real process fork and execute the built program
 * whose path PARQUO_CLI gives: signals, a closed pipe, file size limits, memory use and the MPI
 * launcher. Relative paths such as input/example.txt, config/parameters.txt and tests/fixtures/
 * are resolved against the current folder. Tests that change the current folder change it back
 * before their assertions. Helpers write small parameter files, capture the engine's own prints to
 * std::cout and std::cerr, and cut run tables into columns so the seconds, which vary from run to
 * run, can be left out of comparisons.
 */
#include "cli/CommandLine.h"

#include "parquo/files/ProblemReader.h"
#include "parquo/files/ResultFile.h"
#include "parquo/files/ResultFileWriter.h"
#include "tests/support/CapturedStream.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numeric>
#include <random>
#include <regex>
#include <set>
#include <sstream>

namespace parquo {
namespace {

using evo::test::contentsOf;
using evo::test::TemporaryFolder;

// The exit status and everything the command wrote to its own two streams. Anything printed to
// std::cout or std::cerr goes elsewhere and is captured only by runQuietly.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the command in the same process, without capturing std::cout or std::cerr; tests that start
// a search use runQuietly so the engine's prints are kept out of the test log.
Outcome run(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = runCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

// Relative to the current folder, like the input/ and config/ paths the tests use.
const std::string Fixtures = "tests/fixtures/";

// The lines before the tables of the two sample problems the tests lay out.
const std::string TwoPiecesFacts = "two-pieces-5x2.txt: 2 pieces, strip width 10, total area 20, lower bound 2 by area\n";
// The lower bound is the total area divided by the strip width: 6×1 + 5×2 + 5×2 + 4×1 = 30, and 30
// / 10 = 3 rows. In the table below, height 5 gives fitness 100 × 3 / 5 = 60 and gap (5 − 3) / 3 =
// 66.67%.
const std::string ExampleFacts = "example.txt: 4 pieces, strip width 10, total area 30, lower bound 3 by area\n";

// The layout table of tests/fixtures/example-orders.out on the example: line 2 is blank,
// and the order on line 5 leaves the 6 x 1 piece no room beside the 5 x 2 piece, so it
// stacks, two rows above the lower bound of 3.
const std::string ExampleOrdersTable = ExampleFacts
                                       + "line\tfitness\theight\tgap\n1\t100\t3\t0.00%\n3\t100\t3\t0.00%\n"
                                         "4\t100\t3\t0.00%\n5\t60\t5\t66.67%\n";

TEST(CommandLine, LaysOutTheIdentityOrderWithoutAResultFile)
{
    const Outcome outcome = run({"layout", Fixtures + "two-pieces-5x2.txt"});
    EXPECT_EQ(outcome.status, ExitOk);
    EXPECT_EQ(outcome.out, TwoPiecesFacts + "line\tfitness\theight\tgap\n1\t100\t2\t0.00%\n");
    EXPECT_EQ(outcome.err, "");
}

TEST(CommandLine, LaysOutEveryOrderOfAResultFileByItsLineNumber)
{
    const Outcome outcome = run({"layout", "input/example.txt", Fixtures + "example-orders.out"});
    EXPECT_EQ(outcome.status, ExitOk);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, ExampleOrdersTable);
}

TEST(CommandLine, RejectsBadInputWithStatusOne)
{
    // Each case pairs its arguments with the exact error line. Where the fault lies on a known
    // line, the message gives it as file:line.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"layout", "no/such/file.txt"}, "parquo2d-cli: no/such/file.txt: cannot open the problem file\n"},
        {{"layout", Fixtures + "two-pieces-5x2.txt", "no/such/file.out"},
         "parquo2d-cli: no/such/file.out: cannot open the result file\n"},
        {{"layout", Fixtures + "two-pieces-5x2.txt", Fixtures + "unknown-piece.out"},
         "parquo2d-cli: " + Fixtures + "unknown-piece.out:2: piece 2 does not exist; the problem has 2 pieces\n"},
        {{"layout", Fixtures + "size-exceeds-pieces.txt"},
         "parquo2d-cli: " + Fixtures + "size-exceeds-pieces.txt:2: the size line gives 3 pieces but the records give 2\n"},
        {{"layout", Fixtures + "size-with-letters.txt"},
         "parquo2d-cli: " + Fixtures + "size-with-letters.txt:2: expected the piece count after ':' on the size line, found \"4abc\"\n"},
        {{"layout", Fixtures + "negative-quantity.txt"},
         "parquo2d-cli: " + Fixtures + "negative-quantity.txt:9: the record of piece type 2 has a negative quantity, -3\n"},
        {{"layout", Fixtures + "utf16-problem.txt"},
         "parquo2d-cli: " + Fixtures + "utf16-problem.txt: the file is UTF-16 text; a problem file must be plain text (ASCII or UTF-8)\n"},
        {{"layout", Fixtures + "cr-line-ends.txt"},
         "parquo2d-cli: " + Fixtures + "cr-line-ends.txt: the lines end in a CR alone (old Mac text); a problem file's lines must end in LF or CR LF\n"},
        {{"layout", "input/example.txt", Fixtures + "order-missing-pieces.out"},
         "parquo2d-cli: " + Fixtures + "order-missing-pieces.out:2: the line holds 2 of the 4 pieces; an order names each piece once\n"},
        {{"layout", "input/example.txt", Fixtures + "order-repeating-a-piece.out"},
         "parquo2d-cli: " + Fixtures + "order-repeating-a-piece.out:2: piece 2 appears twice; an order names each of the 4 pieces once\n"},
    };
    // Every case must fail with status 1, the exact message and nothing on standard output: bad
    // input is found before the facts line or any row is printed.
    for (const auto& [args, message] : cases) {
        // Labels a failing case by its last argument, the file that is at fault.
        SCOPED_TRACE(args.back());
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, ExitBadInput);
        EXPECT_EQ(outcome.err, message);
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(CommandLine, PrintsUsageForHelp)
{
    // Help goes to standard output with status 0. The loop below only requires each usage fragment
    // to appear somewhere; their order is not checked.
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, ExitOk);
    for (const char* usage :
         {"parquo2d-cli run [PARAMETER_FILE] [--runs N] [--jobs N] [--seed S] [--time SECONDS]",
          "[--output RESULT_FILE] [--csv FILE] [--svg DIR]",
          "parquo2d-cli layout PROBLEM_FILE [RESULT_FILE] [--csv FILE] [--svg DIR]", "parquo2d-cli pardump FILE",
          "parquo2d-cli -h | --help", "--runs N", "--jobs N", "--seed S", "--time SECONDS", "--output RESULT_FILE",
          "--csv FILE", "--svg DIR"})
        EXPECT_NE(help.out.find(usage), std::string::npos) << usage;
    // -h after a command also counts as a request for help and succeeds.
    EXPECT_EQ(run({"layout", "-h"}).status, ExitOk);
}

// Wrong words are named, then the usage follows.
TEST(CommandLine, NamesWrongWordsBeforeTheUsage)
{
    // The seed rule: run k uses seed + k − 1, and that must stay within 4294967295. For 3 runs the
    // highest allowed seed is 4294967295 − 2 = 4294967293, which is why 4294967295 is refused once
    // --runs 3 is given.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{}, "no command given"},
        {{"lay"}, "unknown command lay"},
        {{"layout"}, "layout needs PROBLEM_FILE"},
        {{"layout", "a", "b", "c"}, "layout: unexpected operand c"},
        {{"layout", "a", "--fast"}, "layout: unknown option --fast"},
        {{"run", "a", "b"}, "run: unexpected operand b"},
        {{"run", "--speed", "3"}, "run: unknown option --speed"},
        {{"run", "--seed", "0"}, "--seed needs a whole number from 1 to 4294967295, found 0"},
        {{"run", "--seed", "-1"}, "--seed needs a whole number from 1 to 4294967295, found -1"},
        {{"run", "--time", "-1"}, "--time needs a number of seconds above 0, found -1"},
        {{"run", "--seed", "4294967296"}, "--seed needs a whole number from 1 to 4294967295, found 4294967296"},
        {{"run", "--seed", "4294967295", "--runs", "3"},
         "--seed needs a whole number from 1 to 4294967293 for 3 runs, found 4294967295"},
        {{"run", "--jobs", "0"}, "--jobs needs a whole number from 1 to 1024, found 0"},
        {{"run", "--jobs", "two"}, "--jobs needs a whole number from 1 to 1024, found two"},
        {{"run", "--time", "0"}, "--time needs a number of seconds above 0, found 0"},
        {{"run", "--time", "1e999"}, "--time needs a number of seconds above 0, found 1e999"},
        {{"run", "--time", "ten"}, "--time needs a number of seconds above 0, found ten"},
        {{"layout", "a", "--csv"}, "--csv needs a file: --csv FILE"},
        {{"run", "--runs"}, "--runs needs a number: --runs N"},
        {{"run", "--output"}, "--output needs a file: --output RESULT_FILE"},
        {{"run", "--output", "a", "--output", "b"}, "--output is given twice"},
        {{"pardump"}, "pardump needs FILE"},
        {{"pardump", "a", "b"}, "pardump: unexpected operand b"},
    };
    // Every case is a usage error, status 2, with nothing on standard output.
    for (const auto& [args, problem] : cases) {
        SCOPED_TRACE(problem);
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, ExitUsage);
        EXPECT_EQ(outcome.out, "");
        // rfind(…, 0) == 0 tests for a prefix. The error line must come first and be followed
        // directly by the usage text on the next line.
        EXPECT_EQ(outcome.err.rfind("parquo2d-cli: " + problem + "\nUsage: parquo2d-cli", 0), 0u) << outcome.err;
    }
}


// Plain file names in sorted order, ready to compare with a set literal. directory_iterator throws
// if the folder does not exist, so this is only called where the command should have made the
// folder.
std::set<std::string> fileNamesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}


// The drawings folder is two levels below the temporary folder, and neither level exists
// beforehand; the command creates both.
TEST(CommandLine, DrawsEveryLayoutAsLineNumberedSvgFilesInAFolderItCreates)
{
    const TemporaryFolder temporary;
    const std::filesystem::path folder = temporary.path / "drawings" / "example";

    const Outcome outcome = run({"layout", "input/example.txt", Fixtures + "example-orders.out", "--svg", folder.string()});

    EXPECT_EQ(outcome.status, ExitOk);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, ExampleOrdersTable);
    EXPECT_EQ(fileNamesIn(folder), (std::set<std::string>{"line_1.svg", "line_3.svg", "line_4.svg", "line_5.svg"}));
    // The drawing's title gives the problem name and that line's fitness and height, the same 60
    // and 5 as row 5 of the table.
    EXPECT_NE(contentsOf(folder / "line_5.svg").find("<title>example.txt: fitness 60, height 5</title>"),
              std::string::npos);
}

TEST(CommandLine, TakesTheSvgOptionBeforeTheFiles)
{
    const TemporaryFolder temporary;

    // The option comes before the problem file and is still read as the folder for the drawings.
    const Outcome outcome = run({"layout", "--svg", temporary.path.string(), Fixtures + "two-pieces-5x2.txt"});

    EXPECT_EQ(outcome.status, ExitOk);
    EXPECT_EQ(outcome.out, TwoPiecesFacts + "line\tfitness\theight\tgap\n1\t100\t2\t0.00%\n");
    EXPECT_EQ(fileNamesIn(temporary.path), std::set<std::string>{"line_1.svg"});
    EXPECT_NE(contentsOf(temporary.path / "line_1.svg").find("<title>two-pieces-5x2.txt: fitness 100, height 2</title>"),
              std::string::npos);
}

TEST(CommandLine, RejectsAnSvgOptionWithoutOneFolderAsWrongUsage)
{
    const std::string problem = Fixtures + "two-pieces-5x2.txt";
    // The folder is missing, empty, taken by another option, or given twice. All four are usage
    // errors.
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
    // No case got far enough to create a folder; "a" would be made relative to the current folder
    // if the second of two --svg options had been honoured.
    EXPECT_FALSE(std::filesystem::exists("a"));
}

TEST(CommandLine, ReportsAnSvgFolderThatCannotBeMadeWithStatusOne)
{
    const TemporaryFolder temporary;
    const std::filesystem::path regularFile = temporary.path / "plain";
    // A regular file where the folder should be. The next loop tries the file itself and a path
    // beneath it.
    std::ofstream(regularFile) << "not a folder";

    for (const std::filesystem::path& folder : {regularFile, regularFile / "drawings"}) {
        SCOPED_TRACE(folder);
        const Outcome outcome = run({"layout", Fixtures + "two-pieces-5x2.txt", "--svg", folder.string()});
        EXPECT_EQ(outcome.status, ExitBadInput);
        EXPECT_EQ(outcome.out, "");
        // The system's reason is given in parentheses after the runner's message.
        EXPECT_EQ(outcome.err,
                  "parquo2d-cli: " + folder.string() + ": cannot create the folder for drawings (Not a directory)\n");
    }
}

// Seven columns. The helpers below use them by index: seed is 4, evaluations 5, seconds 6.
const std::string RunTableHeader = "run\tfitness\theight\tgap\tseed\tevaluations\tseconds\n";

// Every line of `table` cut after its first `count` fields.
std::string firstColumns(const std::string& table, std::size_t count)
{
    // For each line, end moves to the count-th TAB; the first search starts at 0 and each later
    // one just after the previous TAB. With count 6, "1\t100\t3\t0.00%\t3\t10\t0.12" is cut to its
    // first six fields. A line with fewer TABs reaches npos and is kept whole, as the facts line
    // is.
    std::istringstream lines(table);
    std::string cut;
    for (std::string line; std::getline(lines, line);) {
        std::size_t end = 0;
        for (std::size_t k = 0; k < count && end != std::string::npos; ++k)
            end = line.find('\t', k == 0 ? 0 : end + 1);
        cut += line.substr(0, end) + '\n';
    }
    return cut;
}

// A parameter file searching input/example.txt with a fixed seed and a short limit, by the
// engine's default algorithm unless it names one.
std::string writeParameters(const std::filesystem::path& folder, const std::string& problem = "input/example.txt",
                            const std::string& algorithm = "")
{
    // Always written as parameters.txt in the folder, so later calls in the same folder overwrite
    // it. Population 6, 5 generations and seed 3 keep runs short and repeatable. The permutation
    // size of 4 matches the example's pieces. OX crossover and inversion mutation are each given
    // probability 1.
    const std::filesystem::path path = folder / "parameters.txt";
    // The Algorithm element is added only when a name is given; otherwise the file names no
    // algorithm.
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
    // Both captures last until the function returns, so everything the engine prints during the
    // call is kept from the test's own output.
    evo::test::CapturedStream engineOut(std::cout);
    evo::test::CapturedStream engineErr(std::cerr);
    Outcome outcome = run(args);
    // The captured standard output comes first, then the captured standard error; lines from the
    // two are not interleaved in the order they were printed.
    if (engineOutput)
        *engineOutput = engineOut.text() + engineErr.text();
    return outcome;
}

TEST(CommandLine, RunsWriteOneBestOrderALineThatLayoutReproduces)
{
    const TemporaryFolder temporary;
    const std::string parameters = writeParameters(temporary.path);
    // The result file goes into a "deep" folder that does not exist yet; the run has to create it.
    const std::string result = (temporary.path / "deep" / "runs.out").string();

    const Outcome outcome =
        runQuietly({"run", parameters, "--runs", "2", "--output", result, "--svg", (temporary.path / "svg").string()});

    ASSERT_EQ(outcome.status, ExitOk) << outcome.err;
    // The output must start with the facts line, the header and row 1. The engine's prints go to
    // std::cout, not to this stream.
    EXPECT_EQ(outcome.out.rfind(ExampleFacts + RunTableHeader + "1\t", 0), 0u) << outcome.out;
    // The replay's table is the run table with the facts line and the three letters "run" removed,
    // prefixed with "line", and cut to four columns: line, fitness, height and gap match run,
    // fitness, height and gap, row for row.
    const Outcome replay = run({"layout", "input/example.txt", result});
    // The same table but for its first word and the run's own columns.
    EXPECT_EQ(replay.out, ExampleFacts + "line" + firstColumns(outcome.out.substr(ExampleFacts.size() + 3), 4));
    const std::string lines = contentsOf(result);
    // One line per run: two runs give two lines.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
    // Four single-digit piece numbers, each followed by a TAB, make 8 characters.
    EXPECT_EQ(lines.substr(0, lines.find('\n')).size(), 8u) << "each of four pieces followed by a TAB";
    // Drawings from a run are named by run number, not by line.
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
        EXPECT_EQ(outcome.out.rfind(ExampleFacts + RunTableHeader + "1\t", 0), 0u) << outcome.out;
    }
    std::string engineLog;
    // An algorithm the engine does not know is bad input, status 1, and the reason is found in the
    // engine's own prints.
    const Outcome unknown = runQuietly(
        {"run", writeParameters(temporary.path, "input/example.txt", "Quick"), "--output", result}, &engineLog);
    EXPECT_EQ(unknown.status, ExitBadInput);
    EXPECT_NE(engineLog.find("Error: unknown Algorithm : Quick"), std::string::npos) << engineLog;
}

TEST(CommandLine, RunsWriteToTheProblemsResultFileUnderOutputByDefault)
{
    const TemporaryFolder temporary;
    // The current folder is saved here and restored before any assertion, because a failing ASSERT
    // returns from the test and would otherwise leave later tests in the temporary folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(temporary.path / "input");
    std::filesystem::copy_file("input/example.txt", temporary.path / "input" / "example.txt");
    const std::string parameters = writeParameters(temporary.path);
    // Makes the parameter file's relative input/example.txt, and the default output/ folder,
    // resolve inside the temporary folder.
    std::filesystem::current_path(temporary.path);
    const Outcome outcome = runQuietly({"run", parameters});
    std::filesystem::current_path(before);

    ASSERT_EQ(outcome.status, ExitOk) << outcome.err;
    // Without --output, the result goes to output/ under the problem file's name with ".out"
    // added.
    EXPECT_TRUE(std::filesystem::exists(temporary.path / "output" / "example.txt.out"));
}

// The lines of a text file, in order.
std::vector<std::string> linesOf(const std::string& text)
{
    // getline removes each line end. A last line without one still counts, and the final line end
    // does not produce an empty line.
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The value of column `column` (from 0) in each row of a run table, header left out.
std::vector<std::string> columnOf(const std::string& out, std::size_t column)
{
    // Every line from the third onward is taken as a row, after the facts line and the header. It
    // is only used where nothing but rows follows the table.
    std::vector<std::string> values;
    const std::vector<std::string> lines = linesOf(out);
    // Reads up to the requested column; after the loop, field holds that column's text.
    for (std::size_t k = 2; k < lines.size(); ++k) {
        std::istringstream fields(lines[k]);
        std::string field;
        for (std::size_t c = 0; c <= column; ++c)
            std::getline(fields, field, '\t');
        values.push_back(field);
    }
    return values;
}

// Run k of a batch uses the seed plus k - 1: the seed of any run repeats it alone, and the
// runs of a batch differ. Made two at once, the runs are those made one after another.
TEST(CommandLine, RunsOfABatchDrawFromSuccessiveSeedsAndRepeatFromTheirOwn)
{
    const TemporaryFolder temporary;
    const std::filesystem::path problem = temporary.path / "distinct.txt";
    // Ten pieces of distinct sizes: runs of different seeds end in different orders.
    std::ofstream(problem) << "size: 10\nstrip width: W: 20\ntype quantity x y\n"
                              "1 1\nx 0 1 1 0\ny 0 0 6 6\n2 1\nx 0 2 2 0\ny 0 0 5 5\n3 1\nx 0 3 3 0\ny 0 0 4 4\n"
                              "4 1\nx 0 4 4 0\ny 0 0 3 3\n5 1\nx 0 5 5 0\ny 0 0 2 2\n6 1\nx 0 6 6 0\ny 0 0 1 1\n"
                              "7 1\nx 0 7 7 0\ny 0 0 7 7\n8 1\nx 0 8 8 0\ny 0 0 8 8\n9 1\nx 0 0 0 0\ny 0 0 9 9\n"
                              "10 1\nx 0 9 9 0\ny 0 0 0 0\n";
    const std::string parameters = writeParameters(temporary.path, problem.string());
    // Each batch writes to its own result file and returns its printed output together with the
    // result file's lines, in order.
    const auto batch = [&](const std::string& name, std::vector<std::string> options) {
        std::vector<std::string> args{"run", parameters, "--output", (temporary.path / name).string()};
        args.insert(args.end(), options.begin(), options.end());
        const Outcome outcome = runQuietly(args);
        EXPECT_EQ(outcome.status, ExitOk) << outcome.err;
        return std::make_pair(outcome, linesOf(contentsOf(temporary.path / name)));
    };

    // Four runs from seed 41 must print seeds 41, 42, 43 and 44 in the seed column.
    const auto [serial, serialLines] = batch("serial.out", {"--seed", "41", "--runs", "4", "--jobs", "1"});
    EXPECT_EQ(columnOf(serial.out, 4), (std::vector<std::string>{"41", "42", "43", "44"}));
    EXPECT_GT(std::set<std::string>(serialLines.begin(), serialLines.end()).size(), 1u) << "the runs differ";

    const auto [parallel, parallelLines] = batch("parallel.out", {"--seed", "41", "--runs", "4", "--jobs", "2"});
    // With two jobs the lines come in the same order as with one, so results are kept in run
    // order, not in the order runs finish.
    EXPECT_EQ(parallelLines, serialLines);
    // Six columns leave out the seconds, which vary from one run to the next.
    EXPECT_EQ(firstColumns(parallel.out, 6), firstColumns(serial.out, 6));
    // More jobs than cores give the same runs when they are limited by generations, but
    // runs limited by time would search less: the runner says so.
    const auto [crowded, crowdedLines] = batch("crowded.out", {"--seed", "41", "--runs", "4", "--jobs", "1024"});
    EXPECT_EQ(crowdedLines, serialLines);
    // The warning goes to standard error; the remainder of the line depends on the machine and is
    // not compared.
    EXPECT_NE(crowded.err.find("parquo2d-cli: warning: --jobs 1024 is more than the "), std::string::npos) << crowded.err;

    // Seed 43 alone is run 3 of the batch from 41, since 41 + 3 − 1 = 43, and it gives the same
    // order.
    const auto [third, thirdLines] = batch("third.out", {"--seed", "43"});
    ASSERT_EQ(thirdLines.size(), 1u);
    EXPECT_EQ(thirdLines[0], serialLines[2]);
    EXPECT_EQ(columnOf(third.out, 4), std::vector<std::string>{"43"});

    const auto [fromFile, fromFileLines] = batch("file.out", {"--runs", "2"});
    // Without --seed, the first run takes the parameter file's seed.
    EXPECT_EQ(columnOf(fromFile.out, 4), (std::vector<std::string>{"3", "4"})) << "the parameter file's seed is 3";
}

// A parameter file whose runs on the example end only after a million seconds.
std::string writeEndlessParameters(const std::filesystem::path& folder)
{
    // This file sets no generation limit and a million-second time limit, so a run ends only
    // through --time or an interrupt.
    const std::filesystem::path path = folder / "endless.txt";
    std::ofstream(path) << "<EVO><Genotype><Permutation><Entry key=\"crx.OX\">1</Entry></Permutation></Genotype>"
                           "<Registry><Entry key=\"tsp.infile\">input/example.txt</Entry>"
                           "<Entry key=\"term.seconds\">1000000</Entry><Entry key=\"log.level\">1</Entry>"
                           "</Registry></EVO>";
    return path.string();
}

TEST(CommandLine, TimeOptionSetsTheSecondsEachRunSearches)
{
    const TemporaryFolder temporary;
    std::string engineLog;
    const Outcome outcome = runQuietly({"run", writeEndlessParameters(temporary.path), "--time", "0.25", "--output",
                                        (temporary.path / "r.out").string()},
                                       &engineLog);
    // --time replaces the file's time limit; the engine reports the new one.
    EXPECT_EQ(outcome.status, ExitOk) << outcome.err;
    EXPECT_NE(engineLog.find("Termination: designated time elapsed. (0.25 seconds)"), std::string::npos) << engineLog;
}

// The shipped settings with `replacements` (each a text and what replaces it) made in them,
// written as parameters.txt in `folder`.
std::string writeShippedParameters(const std::filesystem::path& folder,
                                   const std::vector<std::pair<std::string, std::string>>& replacements)
{
    // Read from the current folder. Each replacement changes only the first place its text occurs.
    // Text that is not found fails the test, but the other replacements are still made and the
    // file is still written.
    std::string text = contentsOf("config/parameters.txt");
    for (const auto& [from, to] : replacements) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    const std::filesystem::path path = folder / "parameters.txt";
    std::ofstream(path) << text;
    return path.string();
}

// Runs limited by time repeat only as far as the machine's speed allows; limited by
// evaluations, the shipped beam search shares them out between its phases, so that a seed
// repeats a run exactly. The file's time limit, which would cut the runs at once here, is
// dropped, unless --time brings one back.
TEST(CommandLine, EvaluationsLimitRunsThatRepeatExactlyFromTheirSeed)
{
    const TemporaryFolder temporary;
    // Points the run at C7P1, sets a time limit far too short to get anywhere, and turns off the
    // stop at the bound.
    const std::string parameters =
        writeShippedParameters(temporary.path, {{"input/C1P1.txt", "input/C7P1.txt"},
                                                {"\"term.seconds\">10<", "\"term.seconds\">0.000001<"},
                                                {"\"term.bound\">1<", "\"term.bound\">0<"}});
    const auto batch = [&](const std::string& name, std::vector<std::string> options) {
        std::vector<std::string> args{"run", parameters, "--seed", "7", "--runs", "2", "--output",
                                      (temporary.path / name).string()};
        args.insert(args.end(), options.begin(), options.end());
        std::string engineLog;
        const Outcome outcome = runQuietly(args, &engineLog);
        EXPECT_EQ(outcome.status, ExitOk) << outcome.err;
        return std::make_pair(outcome.out, engineLog);
    };

    // The same seed and evaluation limit, with one job and then two.
    const auto [first, firstLog] = batch("first.out", {"--evaluations", "3000", "--jobs", "1"});
    const auto [second, secondLog] = batch("second.out", {"--evaluations", "3000", "--jobs", "2"});

    EXPECT_EQ(firstColumns(first, 6), firstColumns(second, 6));
    // Matching result files show that the two batches found the same orders.
    EXPECT_EQ(contentsOf(temporary.path / "first.out"), contentsOf(temporary.path / "second.out"));
    // Each run reports at least 3000 evaluations.
    for (const std::string& evaluations : columnOf(first, 5))
        EXPECT_GE(std::stoull(evaluations), 3000u);
    EXPECT_NE(firstLog.find("Termination: max evaluations reached (3000)"), std::string::npos) << firstLog;
    // With --evaluations given, the parameter file's tiny time limit does not apply; the log shows
    // no time-based termination.
    EXPECT_EQ(firstLog.find("designated time elapsed"), std::string::npos) << firstLog;

    // Giving --time together with --evaluations brings the time limit back, and it is reached
    // first.
    const auto [timed, timedLog] = batch("timed.out", {"--evaluations", "3000", "--time", "0.000001"});
    EXPECT_NE(timedLog.find("Termination: designated time elapsed. (1e-06 seconds)"), std::string::npos)
        << timedLog;
}

TEST(CommandLine, RefusesAnEvaluationLimitThatIsNoWholeNumberFromOne)
{
    // Zero, a fraction, a word, and 2^63, which is one more than the largest signed 64-bit value,
    // 9223372036854775807.
    for (const char* limit : {"0", "2.5", "many", "9223372036854775808"}) {
        SCOPED_TRACE(limit);
        const Outcome outcome = run({"run", "--evaluations", limit});
        EXPECT_EQ(outcome.status, ExitUsage);
        // Only the first line of standard error is compared; the usage text follows it.
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')),
                  std::string("parquo2d-cli: --evaluations needs a whole number from 1 to 9223372036854775807, found ")
                      + limit);
    }
}

// A run of a few pieces ran for its whole time limit; with the shipped settings it now ends
// as soon as it has tried every order, and after the table a line says so, which merge
// passes over as it reads the table.
TEST(CommandLine, NamesTheRunsThatProvedTheirLayoutOptimalAfterTheTable)
{
    const TemporaryFolder temporary;
    // The shipped settings, with the problem replaced by a fixture of six pieces.
    const std::string parameters =
        writeShippedParameters(temporary.path, {{"input/C1P1.txt", Fixtures + "six-pieces-leaving-waste.txt"}});
    const std::string result = (temporary.path / "r.out").string();

    const Outcome outcome = runQuietly({"run", parameters, "--runs", "2", "--seed", "3", "--output", result});

    ASSERT_EQ(outcome.status, ExitOk) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::vector<std::string> lines = linesOf(outcome.out);
    // Seven lines: facts, header, two rows, a blank line and one line for each run that tried
    // every order.
    ASSERT_EQ(lines.size(), 7u) << outcome.out;
    EXPECT_EQ(lines[1] + '\n', RunTableHeader);
    // A six-piece problem has 6! = 720 orders.
    EXPECT_EQ(columnOf(outcome.out, 5)[0], "721") << "the first population and the 720 orders of six pieces";
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()),
              (std::vector<std::string>{"", "run 1: optimal: every order tried", "run 2: optimal: every order tried"}));

    const std::string table = (temporary.path / "table.txt").string();
    // The printed output, notes included, is saved as a run table so that merge has to read past
    // the notes.
    std::ofstream(table) << outcome.out;
    const std::string merged = (temporary.path / "merged.out").string();
    const Outcome merge = run({"merge", result, table, "--output", merged});
    ASSERT_EQ(merge.status, ExitOk) << merge.err;
    // Merging a single job's files gives back its result file unchanged.
    EXPECT_EQ(contentsOf(merged), contentsOf(result));
}

// Ctrl+C sets the interrupt: the run under way ends after its generation, writes its best
// order so far like a finished run, the table is printed and the status says so.
TEST(CommandLine, AnInterruptEndsTheRunsUnderWayAndKeepsTheirBestOrders)
{
    const TemporaryFolder temporary;
    const std::string parameters = writeEndlessParameters(temporary.path);
    const std::filesystem::path result = temporary.path / "r.out";
    // The interrupt is already set when the call begins, yet the first run still starts, and the
    // order it reaches is written.
    std::atomic<bool> interrupt{true};
    std::ostringstream out;
    std::ostringstream err;
    evo::test::CapturedStream engineOut(std::cout);
    const int status =
        runCommandLine({"run", parameters, "--runs", "3", "--jobs", "1", "--output", result.string()}, out, err,
                       &interrupt);

    EXPECT_EQ(status, ExitInterrupted);
    EXPECT_EQ(err.str(), "parquo2d-cli: stopped; the runs under way wrote their best orders so far\n");
    EXPECT_EQ(out.str().rfind(ExampleFacts + RunTableHeader + "1\t", 0), 0u) << out.str();
    // Facts, header and one row: the runs after the first never start.
    EXPECT_EQ(linesOf(out.str()).size(), 3u) << "one run was under way; the others never started";
    EXPECT_EQ(linesOf(contentsOf(result)).size(), 1u);
}

// Every command heeds Ctrl+C between its lines and layouts: it stops with 130 and says so,
// what it wrote whole.
TEST(CommandLine, EveryCommandStopsOnAnInterrupt)
{
    const TemporaryFolder temporary;
    const std::string csv = (temporary.path / "p.csv").string();
    // A placements file of the example's identity layout, sound for the check command.
    std::ofstream(csv) << "line,piece,type,x,y,width,height\n1,0,1,0,0,6,1\n1,3,3,6,0,4,1\n1,1,2,0,1,5,2\n1,2,2,5,1,5,2\n";
    const std::string table = (temporary.path / "t.txt").string();
    // A one-row run table for merge to read, with its facts line and header.
    std::ofstream(table) << ExampleFacts << RunTableHeader << "1\t100\t3\t0.00%\t3\t10\t0.00\n";
    const std::string result = (temporary.path / "r.out").string();
    std::ofstream(result) << "0\t3\t1\t2\t\n";
    const std::vector<std::vector<std::string>> commands{
        {"layout", "input/example.txt"},
        {"check", "input/example.txt", csv},
        {"merge", result, table, "--output", (temporary.path / "m.out").string()},
        {"convert", "input/example.csv"},
    };
    for (const std::vector<std::string>& words : commands) {
        SCOPED_TRACE(words.front());
        // A fresh interrupt for each command, set before the command starts, so each one stops at
        // its first chance.
        std::atomic<bool> interrupt{true};
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(runCommandLine(words, out, err, &interrupt), ExitInterrupted);
        EXPECT_EQ(err.str(), "parquo2d-cli: stopped; the files written so far are whole\n");
        // Nothing reaches standard output, not even the facts line of layout.
        EXPECT_EQ(out.str(), "");
    }
}

// The runner's own Ctrl+C, termination requests and hang-ups reach the interrupt: the
// program stops with 130, its table printed and the run under way's best order written.
TEST(CommandLine, ASignalToTheRunnerEndsItsBatchWithTheRunsBestOrders)
{
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        const TemporaryFolder temporary;
        const std::string parameters = writeEndlessParameters(temporary.path);
        const std::string result = (temporary.path / "r.out").string();
        // A pipe carries the child's standard output; the parent reads it to know when to send the
        // signal.
        int output[2];
        ASSERT_EQ(pipe(output), 0);
        const pid_t child = fork();
        if (child == 0) {
            // The child's standard output goes into the pipe. Both pipe ends are then closed in
            // the child, so that only its stdout holds the write end.
            dup2(output[1], STDOUT_FILENO);
            close(output[0]);
            close(output[1]);
            // Standard error is discarded, so it cannot fill up and block the child.
            freopen("/dev/null", "w", stderr);
            execl(PARQUO_CLI, PARQUO_CLI, "run", parameters.c_str(), "--runs", "3", "--jobs", "1", "--output",
                  result.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit ends the child without running the copied test
            // framework's exit handlers.
            _exit(127);
        }
        // The parent closes its write end. Otherwise read would never see end of file, because the
        // parent itself would still hold the pipe open.
        close(output[1]);
        ASSERT_GT(child, 0);
        std::string printed;
        bool signalled = false;
        char buffer[4096];
        // Reads until the child exits and the pipe reports end of file, gathering everything it
        // printed.
        for (ssize_t count; (count = read(output[0], buffer, sizeof buffer)) > 0;) {
            printed.append(buffer, static_cast<std::size_t>(count));
            // NOTE: the engine names its seed once the run has started, its handlers long set.
            if (!signalled && printed.find("Random seed") != std::string::npos) {
                // Sent once, at the first sign that a run is under way.
                kill(child, signalNumber);
                signalled = true;
            }
        }
        close(output[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        // The child must have exited rather than been killed by the signal: the signal went to the
        // interrupt, and the program shut down in order.
        ASSERT_TRUE(WIFEXITED(status)) << printed;
        EXPECT_EQ(WEXITSTATUS(status), ExitInterrupted);
        // Searched with find rather than as a prefix, because the engine's prints come before the
        // table on the same stream.
        EXPECT_NE(printed.find(ExampleFacts + RunTableHeader + "1\t"), std::string::npos) << printed;
        // The run that was under way wrote its one line before the program stopped.
        EXPECT_EQ(linesOf(contentsOf(result)).size(), 1u);
    }
}

// A reader of the output that has gone (`run ... | head -1`) does not end the runner
// silently: the result file is written whole, and the failed output is reported.
TEST(CommandLine, ReportsAClosedOutputAndKeepsTheResultFile)
{
    const TemporaryFolder temporary;
    const std::string parameters = writeParameters(temporary.path);
    const std::string result = (temporary.path / "r.out").string();
    const std::string errors = (temporary.path / "err.txt").string();
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    // The read end is closed before the fork, so the child's standard output is a pipe with no
    // reader. Writing to it raises SIGPIPE by default, or fails with EPIPE if that signal is
    // ignored.
    close(output[0]);
    const pid_t child = fork();
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        close(output[1]);
        // Standard error goes to a file so the message can be checked after the child ends.
        freopen(errors.c_str(), "w", stderr);
        execl(PARQUO_CLI, PARQUO_CLI, "run", parameters.c_str(), "--runs", "2", "--output", result.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    // A normal exit, not a death by SIGPIPE, is what allows the failed output to be reported.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), ExitBadInput);
    EXPECT_NE(contentsOf(errors).find("parquo2d-cli: cannot write to standard output\n"), std::string::npos)
        << contentsOf(errors);
    // Both runs' lines were written whole even though standard output failed.
    EXPECT_EQ(linesOf(contentsOf(result)).size(), 2u);
}

TEST(CommandLine, WritesThePlacementsOfEveryLayoutAsCsv)
{
    const TemporaryFolder temporary;
    const std::string csv = (temporary.path / "layout.csv").string();
    const Outcome layout = run({"layout", "input/example.txt", Fixtures + "example-orders.out", "--csv", csv});
    EXPECT_EQ(layout.status, ExitOk) << layout.err;
    const std::vector<std::string> rows = linesOf(contentsOf(csv));
    // The header plus four layouts of the example's four pieces each: 1 + 16 rows.
    ASSERT_EQ(rows.size(), 1u + 4 * 4);
    EXPECT_EQ(rows[0], "line,piece,type,x,y,width,height");
    // Piece 0, the 6 × 1 piece of type 1, at the lower-left corner in the identity order.
    EXPECT_EQ(rows[1], "1,0,1,0,0,6,1");
    EXPECT_EQ(rows[5].substr(0, 2), "3,") << "blocks are numbered by their lines";

    const std::string runCsv = (temporary.path / "runs.csv").string();
    const Outcome runs = runQuietly({"run", writeParameters(temporary.path), "--runs", "2", "--output",
                                     (temporary.path / "r.out").string(), "--csv", runCsv});
    EXPECT_EQ(runs.status, ExitOk) << runs.err;
    const std::vector<std::string> runRows = linesOf(contentsOf(runCsv));
    // For runs the first column is the run number; rows 5 to 8 belong to run 2.
    ASSERT_EQ(runRows.size(), 1u + 2 * 4);
    EXPECT_EQ(runRows[0], "run,piece,type,x,y,width,height");
    EXPECT_EQ(runRows[8].substr(0, 2), "2,");

    // A --csv path equal to the problem file is refused with status 1 before anything is written.
    const Outcome overwrite = run({"layout", "input/example.txt", "--csv", "input/example.txt"});
    EXPECT_EQ(overwrite.status, ExitBadInput);
    EXPECT_EQ(overwrite.err, "parquo2d-cli: the placements file would overwrite the problem file input/example.txt\n");
}

// The placements the runner writes pass the independent check; each kind of corruption is
// refused, naming the pieces.
TEST(CommandLine, ChecksPlacementsAndRefusesCorruptedOnesNamingThePieces)
{
    const TemporaryFolder temporary;
    const std::string csv = (temporary.path / "runs.csv").string();
    // Placements from two runs on C1P1, written by the run command itself.
    const Outcome runs = runQuietly({"run", writeParameters(temporary.path, "input/C1P1.txt"), "--runs", "2",
                                     "--output", (temporary.path / "r.out").string(), "--csv", csv});
    ASSERT_EQ(runs.status, ExitOk) << runs.err;
    const Outcome sound = run({"check", "input/C1P1.txt", csv});
    EXPECT_EQ(sound.status, ExitOk) << sound.out << sound.err;
    const std::vector<std::string> heights = columnOf(runs.out, 2);
    // The checker's height for run 1 must equal the height in the run table's height column.
    EXPECT_EQ(linesOf(sound.out)[0].rfind("run 1: height " + heights[0] + ", fitness ", 0), 0u) << sound.out;

    const std::string example = (temporary.path / "example.csv").string();
    // Each call replaces example.csv with the header and the given rows, then checks them against
    // the example problem.
    const auto check = [&](const std::string& rows) {
        std::ofstream(example) << "line,piece,type,x,y,width,height\n" << rows;
        return run({"check", "input/example.txt", example});
    };
    // Each case breaks a sound layout in one way. Overlap: piece 3 at x 5, 4 wide, covers x 5 to
    // 8, while piece 0 covers 0 to 5, so they share cell (5, 0). Outside: piece 3 at x 7 covers x
    // 7 to 10, but a 10-wide strip ends at 9.
    const struct {
        const char* name;
        std::string rows;
        std::string fault;
    } cases[] = {
        {"overlap", "1,0,1,0,0,6,1\n1,3,3,5,0,4,1\n1,1,2,0,1,5,2\n1,2,2,5,1,5,2\n",
         "line 1: pieces 0 and 3 overlap in the cell (5, 0)"},
        {"a missing piece", "1,0,1,0,0,6,1\n1,1,2,0,1,5,2\n1,2,2,5,1,5,2\n", "line 1: piece 3 is missing"},
        {"a repeated piece", "1,0,1,0,0,6,1\n1,3,3,6,0,4,1\n1,1,2,0,1,5,2\n1,2,2,5,1,5,2\n1,3,3,0,3,4,1\n",
         "line 1: piece 3 is placed 2 times"},
        {"a piece outside the strip", "1,0,1,0,0,6,1\n1,3,3,7,0,4,1\n1,1,2,0,1,5,2\n1,2,2,5,1,5,2\n",
         "line 1: piece 3 lies outside the strip, 10 cells wide: it covers the cells x 7 to 10, y 0 to 0"},
        {"a wrong size", "1,0,1,0,0,6,1\n1,3,3,6,0,4,1\n1,1,2,0,1,2,5\n1,2,2,5,1,5,2\n",
         "line 1: piece 1 is 5 x 2 cells, placed as 2 x 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = check(c.rows);
        EXPECT_EQ(outcome.status, ExitBadInput);
        // Only the first line of the report is compared; it names the first fault found.
        EXPECT_EQ(linesOf(outcome.out).front(), c.fault) << outcome.out;
        EXPECT_EQ(outcome.err, "parquo2d-cli: " + example + ": the placements are not a sound layout of input/example.txt\n");
    }
    // The identity layout is 3 rows of 10 cells, equal to the pieces' 30 cells, hence waste 0.
    const Outcome sound3 = check("1,0,1,0,0,6,1\n1,3,3,6,0,4,1\n1,1,2,0,1,5,2\n1,2,2,5,1,5,2\n");
    EXPECT_EQ(sound3.status, ExitOk);
    EXPECT_EQ(sound3.out, "line 1: height 3, fitness 100, waste 0 cells (0.00%)\n");
    const Outcome malformed = check("1,0,1,0,zero,6,1\n");
    EXPECT_EQ(malformed.status, ExitBadInput);
    EXPECT_EQ(malformed.err, "parquo2d-cli: " + example
                                 + ":2: expected a whole number from -2147483648 to 2147483647, found \"zero\"\n");

    // A file with no layout is no sound layout; a layout that lacks a piece gets no figures
    // (they would be a fitness above 100 and a negative waste); the rows of two layouts
    // sorted by piece are read as the two layouts they are.
    const Outcome headerOnly = check("");
    // A file that has only a header is refused and given no figures.
    EXPECT_EQ(headerOnly.status, ExitBadInput);
    EXPECT_EQ(headerOnly.err, "parquo2d-cli: " + example + ": holds no layout, only the header\n");
    // A layout missing three pieces is refused, and no fitness is printed for it.
    const Outcome lacking = check("1,0,1,0,0,6,1\n");
    EXPECT_EQ(lacking.status, ExitBadInput);
    EXPECT_EQ(lacking.out.find("fitness"), std::string::npos) << lacking.out;
    const Outcome interleaved = check("1,0,1,0,0,6,1\n2,0,1,0,0,6,1\n1,1,2,0,1,5,2\n2,1,2,0,1,5,2\n1,2,2,5,1,5,2\n"
                                      "2,2,2,5,1,5,2\n1,3,3,6,0,4,1\n2,3,3,6,0,4,1\n");
    EXPECT_EQ(interleaved.status, ExitOk) << interleaved.out;
    EXPECT_EQ(interleaved.out, "line 1: height 3, fitness 100, waste 0 cells (0.00%)\n"
                               "line 2: height 3, fitness 100, waste 0 cells (0.00%)\n");
}

// Each input format converts to a problem that lays out as the hand-written one.
TEST(CommandLine, ConvertsPiecesToAProblemFileThatLaysOutAsTheHandWrittenOne)
{
    const TemporaryFolder temporary;
    const std::string plain = (temporary.path / "plain.txt").string();
    // A plain list whose converted problem must lay out like input/example.txt; its first line,
    // printed below, names the best known height 3.
    std::ofstream(plain) << "4\n10 3\n1 6 1\n2 5 2\n3 5 2\n4 4 1\n";
    const std::string widthless = (temporary.path / "widthless.csv").string();
    // The same pieces as a CSV without a strip width, so this case needs --width.
    std::ofstream(widthless) << "width,height,quantity\n6,1,1\n5,2,2\n4,1,1\n";
    const struct {
        std::vector<std::string> args;
    } cases[] = {
        {{"convert", "input/example.csv"}},
        {{"convert", plain}},
        {{"convert", widthless, "--width", "10"}},
    };
    // The table of the hand-written example, the reference each converted problem must reproduce.
    const Outcome expected = run({"layout", "input/example.txt", Fixtures + "example-orders.out"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const std::string problem = (temporary.path / "converted.txt").string();
        std::vector<std::string> args = c.args;
        // Each conversion writes to the same file, replacing the previous one.
        args.insert(args.end(), {"--output", problem});
        const Outcome converted = run(args);
        ASSERT_EQ(converted.status, ExitOk) << converted.err;
        const Outcome laidOut = run({"layout", problem, Fixtures + "example-orders.out"});
        // Everything after the first line is compared; the first line names the problem file, and
        // that name differs.
        EXPECT_EQ(laidOut.out.substr(laidOut.out.find('\n')), expected.out.substr(expected.out.find('\n')));
    }
    const Outcome toScreen = run({"convert", plain});
    // Without --output the problem file goes to standard output, starting with its description
    // line.
    EXPECT_EQ(toScreen.out.substr(0, toScreen.out.find('\n')), "Converted from plain.txt; best known height 3");

    const Outcome noWidth = run({"convert", widthless});
    EXPECT_EQ(noWidth.status, ExitBadInput);
    EXPECT_EQ(noWidth.err, "parquo2d-cli: " + widthless + ": the file gives no strip width; name it with --width W\n");
    // An output path equal to the input is refused with status 1.
    const Outcome overwrite = run({"convert", plain, "--output", plain});
    EXPECT_EQ(overwrite.status, ExitBadInput);
    EXPECT_EQ(overwrite.err, "parquo2d-cli: the problem file would overwrite the input file " + plain + "\n");
}

// The options of a cut list reach the problem file: lengths in the list's unit become cells of
// the resolution, and every part keeps its name, size and lock.
TEST(CommandLine, ConvertsACutListWithItsCuttingOptions)
{
    const TemporaryFolder temporary;
    const std::string list = (temporary.path / "cut.csv").string();
    // A unit line, a quoted name containing a comma, decimal lengths, and a rotate column that is
    // "no" for the door and empty for the shelves.
    std::ofstream(list) << "unit: mm\nname,width,height,quantity,rotate\n\"Door, left\",100.5,20,1,no\nShelf,30,20.5,2,\n";
    const std::string converted = (temporary.path / "cut.txt").string();

    // With a resolution of 0.1, every length becomes a whole number of tenths: 120 → 1200 cells, a
    // kerf of 0.3 → 3, the trims 1 and 1 → 10 each, and 0.5 and 0.5 → 5 each.
    const Outcome outcome = run({"convert", list, "--width", "120", "--rotation", "allowed", "--kerf", "0.3", "--trim",
                                 "1,1,0.5,0.5", "--resolution", "0.1", "--output", converted});

    ASSERT_EQ(outcome.status, ExitOk) << outcome.err;
    const Problem problem = loadProblem(converted);
    EXPECT_EQ(problem.unit, "mm");
    EXPECT_EQ(lengthText(1, problem), "0.1 mm");
    EXPECT_EQ(problem.stripWidth, 1200);
    EXPECT_EQ(problem.kerf, 3);
    // 1200 minus the left and right trims of 10 cells each.
    EXPECT_EQ(problem.usableWidth(), 1180);
    EXPECT_EQ(problem.margins.start, 5);
    EXPECT_EQ(problem.margins.end, 5);
    EXPECT_TRUE(problem.turning);
    ASSERT_EQ(problem.pieces.size(), 3u);
    EXPECT_EQ(problem.nameOf(problem.pieces[0].id), "Door, left");
    // 100.5 / 0.1 = 1005 cells wide and 20 / 0.1 = 200 high.
    EXPECT_EQ(problem.pieces[0].width, 1005);
    EXPECT_EQ(problem.pieces[0].height, 200);
    // Only the door's type is fixed against turning, because its rotate field is "no"; the
    // shelves' empty field does not fix them.
    EXPECT_EQ(problem.fixedTypes, std::set<std::int32_t>{problem.pieces[0].id});
    EXPECT_EQ(problem.nameOf(problem.pieces[2].id), "Shelf");
    // One door and two shelves make three pieces, and pieces[2] is the second shelf: 20.5 → 205.
    EXPECT_EQ(problem.pieces[2].height, 205);
}

// Bad options are wrong usage (2); a list that cannot become a problem is bad input (1), named
// with its line, and nothing is written.
TEST(CommandLine, RefusesCutListsAndTheirOptionsBeforeWritingAnything)
{
    const TemporaryFolder temporary;
    const std::string list = (temporary.path / "cut.csv").string();
    // The same kind of list with semicolons as separators; the door is 1300 wide.
    std::ofstream(list) << "unit: mm\nname;width;height;quantity\nShelf;300;200;1\nDoor;1300;200;1\n";
    const std::string decimals = (temporary.path / "decimals.csv").string();
    // A decimal comma in a width that has no resolution to go with it.
    std::ofstream(decimals) << "width;height;quantity\n139,5;200;1\n";
    const std::string output = (temporary.path / "out.txt").string();
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"convert", list, "--width", "1200"}, ExitBadInput,
         list + ":4: the part \"Door\" is 1300 x 200 mm, wider than the usable width of 1200 mm"},
        {{"convert", list, "--width", "1400", "--trim", "100,101,0,0"}, ExitBadInput,
         list + ":4: the part \"Door\" is 1300 x 200 mm, wider than the usable width of 1199 mm"},
        {{"convert", decimals, "--width", "1200"}, ExitBadInput,
         decimals + ":2: the width must be a whole number from 1 to 2147483647, found \"139,5\"; use --resolution 0.1"},
        {{"convert", list, "--width", "1200.5"}, ExitUsage,
         "--width 1200.5 is not a whole number of cells; use --resolution 0.1"},
        {{"convert", list, "--width", "120.55", "--resolution", "0.1"}, ExitUsage,
         "--width 120.55 is not a whole number of cells of 0.1"},
        {{"convert", list, "--width", "0"}, ExitUsage, "--width needs a length above 0, found 0"},
        {{"convert", list, "--kerf", "3mm"}, ExitUsage, "--kerf needs a length from 0, found 3mm"},
        {{"convert", list, "--width", "1e10"}, ExitUsage, "--width needs a length above 0, found 1e10"},
        {{"convert", list, "--width", "9999999999"}, ExitUsage, "--width 9999999999 is more than 2147483647 cells"},
        {{"convert", list, "--rotation", "sideways"}, ExitUsage, "--rotation needs allowed or none, found sideways"},
        {{"convert", list, "--trim", "1,2"}, ExitUsage, "--trim needs four lengths, LEFT,RIGHT,START,END, found 1,2"},
        {{"convert", list, "--trim", "1,2,,4"}, ExitUsage, "--trim needs a length from 0, found "},
        {{"convert", list, "--resolution", "0,1"}, ExitUsage,
         "--resolution needs a length above 0 with at most 6 decimals after a point, such as 0.1, found 0,1"},
        {{"run", "input/example.txt", "--kerf", "1"}, ExitUsage,
         "--kerf is for a list of pieces, and input/example.txt is a problem file"},
        {{"run", Fixtures + "text-after-root.txt", "--width", "10"}, ExitUsage,
         "--width is for a list of pieces, and " + Fixtures + "text-after-root.txt is a parameter file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.args;
        // Convert cases get an output path; the check at the end of the loop shows that no case
        // creates it.
        if (args[0] == "convert")
            args.insert(args.end(), {"--output", output});
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, c.status);
        // Only the first line of standard error is compared, with its trailing line end.
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), "parquo2d-cli: " + c.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

// A cut list runs without a parameter file written by hand: it is converted where the window
// converts it, and runs with the shipped settings, as a problem file does.
TEST(CommandLine, RunsACutListOrAProblemFileWithTheShippedSettings)
{
    const TemporaryFolder temporary;
    const std::filesystem::path before = std::filesystem::current_path();
    // A private folder with the shipped settings and the example, so that the conversion and
    // default outputs land inside it.
    std::filesystem::create_directories(temporary.path / "config");
    std::filesystem::copy_file("config/parameters.txt", temporary.path / "config" / "parameters.txt");
    std::filesystem::create_directories(temporary.path / "input");
    std::filesystem::copy_file("input/example.txt", temporary.path / "input" / "example.txt");
    // The list starts with the UTF-8 byte order mark, uses non-ASCII header words and a decimal
    // comma, and has 2 + 3 = 5 parts.
    std::ofstream(temporary.path / "cut.csv") << "\xEF\xBB\xBFnaziv;\xC5\xA1irina;visina;koli\xC4\x8Dina\n"
                                                 "Vrata;600,5;400;2\nPolica;300;250;3\n";
    std::filesystem::current_path(temporary.path);
    // A resolution of 0.5 makes the 1200 width 2400 cells, and the 600,5 door 601 units... in
    // cells, 600.5 / 0.5 = 1201.
    const Outcome list =
        runQuietly({"run", "cut.csv", "--width", "1200", "--resolution", "0.5", "--time", "0.2", "--csv", "p.csv"});
    const Outcome problem = runQuietly({"run", "input/example.txt", "--time", "0.2"});
    std::filesystem::current_path(before);

    ASSERT_EQ(list.status, ExitOk) << list.err;
    // The conversion is reported on standard error, together with the path of the problem file it
    // wrote.
    EXPECT_EQ(list.err, "parquo2d-cli: cut.csv converted into the problem file input/converted/cut.csv.txt\n");
    EXPECT_EQ(list.out.rfind("cut.csv.txt: 5 pieces, ", 0), 0u) << list.out;
    const Problem converted = loadProblem((temporary.path / "input" / "converted" / "cut.csv.txt").string());
    EXPECT_EQ(converted.stripWidth, 2400);
    EXPECT_EQ(converted.nameOf(converted.pieces[0].id), "Vrata");
    EXPECT_EQ(converted.pieces[0].width, 1201);
    EXPECT_EQ(linesOf(contentsOf(temporary.path / "output" / "cut.csv.txt.out")).size(), 1u);
    // The header plus one row for each of the five parts.
    EXPECT_EQ(linesOf(contentsOf(temporary.path / "p.csv")).size(), 6u) << "a header and a row a part";

    ASSERT_EQ(problem.status, ExitOk) << problem.err;
    EXPECT_EQ(problem.err, "");
    EXPECT_EQ(problem.out.rfind(ExampleFacts, 0), 0u) << problem.out;
    EXPECT_EQ(linesOf(contentsOf(temporary.path / "output" / "example.txt.out")).size(), 1u);
}

TEST(CommandLine, NamesTheProblemsUnitBesideItsLengths)
{
    const TemporaryFolder temporary;
    const std::string csv = (temporary.path / "p.csv").string();
    const Outcome outcome =
        run({"layout", Fixtures + "unit-cm.txt", "--csv", csv, "--svg", temporary.path.string()});
    EXPECT_EQ(outcome.status, ExitOk) << outcome.err;
    // The unit is given after every length: 4 cells of area over a 4-cm width gives a lower bound
    // of 1 cm.
    EXPECT_EQ(linesOf(outcome.out)[0], "unit-cm.txt: 2 pieces, strip width 4 cm, total area 4, lower bound 1 cm by area");
    // The placements header carries the unit in the names of the length columns.
    EXPECT_EQ(linesOf(contentsOf(csv))[0], "line,piece,type,x (cm),y (cm),width (cm),height (cm)");
    EXPECT_NE(contentsOf(temporary.path / "line_1.svg").find("<title>unit-cm.txt: fitness 100, height 1 cm</title>"),
              std::string::npos);
    // The checker reads back a file with unit-bearing column names.
    EXPECT_EQ(run({"check", Fixtures + "unit-cm.txt", csv}).status, ExitOk);
}

// A problem in cells of 0.1 mm gives every length in millimetres, and its type names in
// the placements and the drawing; the placements pass the check.
TEST(CommandLine, GivesLengthsInTheUnitAndNamesThePiecesOfNamedTypes)
{
    const TemporaryFolder temporary;
    const std::string problem = Fixtures + "named-pieces-0.1mm.txt";
    const std::string csv = (temporary.path / "p.csv").string();
    const Outcome outcome = run({"layout", problem, "--csv", csv, "--svg", temporary.path.string()});
    EXPECT_EQ(outcome.status, ExitOk) << outcome.err;
    // A width of 1 mm is 10 cells of 0.1 mm; the area of 30 cells gives a bound of 3 rows, which
    // is 0.3 mm.
    EXPECT_EQ(outcome.out, "named-pieces-0.1mm.txt: 4 pieces, strip width 1 mm, total area 30, lower bound 0.3 mm by area\n"
                           "line\tfitness\theight\tgap\n1\t100\t0.3\t0.00%\n");
    // A name that contains a comma is quoted in the CSV; the name with an ampersand is written as
    // it is.
    EXPECT_EQ(contentsOf(csv), "line,piece,type,x (mm),y (mm),width (mm),height (mm),rotated,name\n"
                               "1,0,1,0,0,0.6,0.1,0,\"Top, front\"\n"
                               "1,1,2,0,0.1,0.5,0.2,0,Side & back\n"
                               "1,2,2,0.5,0.1,0.5,0.2,0,Side & back\n"
                               "1,3,3,0.6,0,0.4,0.1,0,\n");
    const std::string svg = contentsOf(temporary.path / "line_1.svg");
    EXPECT_NE(svg.find("<title>named-pieces-0.1mm.txt: fitness 100, height 0.3 mm</title>"), std::string::npos);
    EXPECT_NE(svg.find(">Top, front</text>"), std::string::npos) << svg;
    // In the drawing, the ampersand is escaped for XML.
    EXPECT_NE(svg.find(">Side &amp; back</text>"), std::string::npos) << svg;

    const Outcome checked = run({"check", problem, csv});
    EXPECT_EQ(checked.status, ExitOk) << checked.err;
    EXPECT_EQ(checked.out, "line 1: height 0.3, fitness 100, waste 0 cells (0.00%)\n");
}

// A layout by hand of a problem with a kerf, a trim and turning, in cells of 0.5 mm: sound
// with or without the rotated mark, and refused for each way it breaks them.
TEST(CommandLine, ChecksTheKerfTheTrimAndTheTurningOfPlacements)
{
    const TemporaryFolder temporary;
    const std::string problem = Fixtures + "kerf-trim-rotation.txt";
    const std::string csv = (temporary.path / "p.csv").string();
    // Each call overwrites the placements file with the given text and checks it against the kerf,
    // trim and rotation fixture.
    const auto check = [&](const std::string& text) {
        std::ofstream(csv) << text;
        return run({"check", problem, csv});
    };
    const std::string header = "line,piece,type,x (mm),y (mm),width (mm),height (mm),rotated,name\n";
    const std::string sound = "1,0,1,0.5,0.5,3,1,0,Shelf\n1,2,2,4,0.5,1.5,2,0,Back\n1,1,1,0.5,2,1,3,1,Shelf\n";
    // Each of the three pieces covers 12 cells of 0.5 mm, 36 in all, and 36 + 96 waste cells =
    // 132. 36 / 132 gives the fitness 27, and 96 / 132 gives 72.73%.
    const std::string figures = "line 1: height 5.5, fitness 27, waste 96 cells (72.73%)\n";
    const Outcome passed = check(header + sound);
    EXPECT_EQ(passed.status, ExitOk) << passed.err;
    EXPECT_EQ(passed.out, figures);
    // Without the rotated column, a piece placed turned is still accepted.
    const Outcome unmarked = check("line,piece,type,x,y,width,height\n1,0,1,0.5,0.5,3,1\n1,2,2,4,0.5,1.5,2\n"
                                   "1,1,1,0.5,2,1,3\n");
    EXPECT_EQ(unmarked.status, ExitOk) << unmarked.out << unmarked.err;

    const struct {
        const char* name;
        std::string rows;
        std::string fault;
    } cases[] = {
        {"closer than the kerf", "1,0,1,0.5,0.5,3,1,0,\n1,2,2,3.5,0.5,1.5,2,0,\n1,1,1,0.5,2,1,3,1,\n",
         "line 1: pieces 0 and 2 are 0 apart, closer than the kerf of 1"},
        {"in the trim", "1,0,1,0,0.5,3,1,0,\n1,2,2,4,0.5,1.5,2,0,\n1,1,1,0.5,2,1,3,1,\n",
         "line 1: piece 0 lies in the left margin, 1 cell wide: it covers the cells x 0 to 5"},
        {"a fixed type turned", "1,0,1,0.5,0.5,3,1,0,\n1,2,2,3.5,0.5,2,1.5,1,\n1,1,1,0.5,2,1,3,1,\n",
         "line 1: piece 2 is of type 2, which may not turn: it is 3 x 4 cells, placed as 4 x 3"},
        {"turned without the mark", "1,0,1,0.5,0.5,3,1,0,\n1,2,2,4,0.5,1.5,2,0,\n1,1,1,0.5,2,1,3,0,\n",
         "line 1: piece 1 lies turned, 2 x 6 cells, but is not marked rotated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = check(header + c.rows);
        EXPECT_EQ(outcome.status, ExitBadInput);
        EXPECT_EQ(linesOf(outcome.out).front(), c.fault) << outcome.out;
        EXPECT_EQ(outcome.err, "parquo2d-cli: " + csv + ": the placements are not a sound layout of " + problem + "\n");
    }
    // 0.7 mm is not a whole number of 0.5 mm cells, so the row is refused as malformed, not as an
    // unsound layout.
    const Outcome between = check(header + "1,0,1,0.7,0.5,3,1,0,\n");
    EXPECT_EQ(between.status, ExitBadInput);
    // The range is the 32-bit integer range in half-millimetre cells: −2147483648 × 0.5 up to
    // 2147483647 × 0.5.
    EXPECT_EQ(between.err, "parquo2d-cli: " + csv
                               + ":2: expected a length from -1073741824 to 1073741823.5 in whole cells of 0.5, "
                                 "found \"0.7\"\n");
}

TEST(CommandLine, SameSeedGivesTheSameRuns)
{
    const TemporaryFolder temporary;
    const std::string parameters = writeParameters(temporary.path);
    std::string firstLog;
    std::string secondLog;
    const Outcome first = runQuietly({"run", parameters, "--output", (temporary.path / "a.out").string()}, &firstLog);
    const Outcome second = runQuietly({"run", parameters, "--output", (temporary.path / "b.out").string()}, &secondLog);
    // Six columns, to leave out the seconds.
    EXPECT_EQ(firstColumns(first.out, 6), firstColumns(second.out, 6)) << "all but the seconds";
    // The engine's whole log matches too, so nothing in it depends on the time of day.
    EXPECT_EQ(firstLog, secondLog);
    EXPECT_EQ(contentsOf(temporary.path / "a.out"), contentsOf(temporary.path / "b.out"));
}

TEST(CommandLine, StopsRunsThatCannotStartWithStatusOne)
{
    const TemporaryFolder temporary;
    // A parameter file naming a problem that does not exist.
    const std::string missingProblem = writeParameters(temporary.path, "no/such/problem.txt");
    std::string engineLog;
    const Outcome failed = runQuietly({"run", missingProblem, "--output", (temporary.path / "r.out").string()}, &engineLog);
    EXPECT_EQ(failed.status, ExitBadInput);
    // The engine's reason is quoted after the runner's statement that the runs stop.
    EXPECT_EQ(failed.err, "parquo2d-cli: run 1 could not start, so the runs stop here: "
                          "Error: can't open input file no/such/problem.txt\n");
    EXPECT_NE(engineLog.find("Error: can't open input file no/such/problem.txt"), std::string::npos);

    const std::string none = (temporary.path / "none.txt").string();
    // A parameter file that does not exist at all.
    const Outcome noParameters = runQuietly({"run", none}, &engineLog);
    EXPECT_EQ(noParameters.status, ExitBadInput);
    EXPECT_EQ(noParameters.err, "parquo2d-cli: run 1 could not start, so the runs stop here: Error opening file " + none + "\n");

    // A parameter file with text after its root element; the engine's parser gives the line and
    // column.
    const Outcome textAfterRoot = runQuietly({"run", Fixtures + "text-after-root.txt"});
    EXPECT_EQ(textAfterRoot.status, ExitBadInput);
    EXPECT_EQ(textAfterRoot.err, "parquo2d-cli: run 1 could not start, so the runs stop here: Configuration file: "
                                 "A second root element (line 7, col 2)\n");

    const std::string parameters = writeParameters(temporary.path);
    // A regular file stands where the result file's folder should be, so the result file cannot be
    // created.
    std::ofstream(temporary.path / "plain") << "a file, not a folder";
    const Outcome unwritable =
        runQuietly({"run", parameters, "--output", (temporary.path / "plain" / "r.out").string()});
    EXPECT_EQ(unwritable.status, ExitBadInput);
    EXPECT_EQ(unwritable.err,
              "parquo2d-cli: " + (temporary.path / "plain" / "r.out").string() + ": cannot open the result file for writing\n");
}

TEST(CommandLine, RejectsRunCountsThatAreNotPositiveWholeNumbers)
{
    // Zero, a negative number, a word, one above the accepted maximum, and a number too large for
    // any integer type.
    for (const char* count : {"0", "-1", "two", "1000001", "99999999999999999999999"}) {
        SCOPED_TRACE(count);
        const Outcome outcome = run({"run", "--runs", count});
        EXPECT_EQ(outcome.status, ExitUsage);
    }
    // Two operands are one more than run accepts.
    EXPECT_EQ(run({"run", "a", "b"}).status, ExitUsage);
}

TEST(CommandLine, DumpsEveryParameterOfTheEngine)
{
    const TemporaryFolder temporary;
    const std::filesystem::path dump = temporary.path / "dump.txt";
    const Outcome outcome = run({"pardump", dump.string()});
    EXPECT_EQ(outcome.status, ExitOk);
    // The dump lists entries with empty values and their explanatory comments.
    const std::string text = contentsOf(dump);
    EXPECT_NE(text.find("<Entry key=\"tsp.infile\"></Entry>"), std::string::npos) << text;
    EXPECT_NE(text.find("<!-- tournament size (individuals selected randomly, worst one eliminated) -->"),
              std::string::npos);

    // A dump into a folder that does not exist is bad input, not a usage error.
    const Outcome unwritable = run({"pardump", (temporary.path / "no" / "dump.txt").string()});
    EXPECT_EQ(unwritable.status, ExitBadInput);
    EXPECT_EQ(run({"pardump"}).status, ExitUsage);
}

TEST(CommandLine, RefusesResultFilesThatAreNoOrdersAndPrintsNothingThen)
{
    const TemporaryFolder temporary;
    const std::filesystem::path orders = temporary.path / "odd.out";
    // A line of the 4-piece example problem, then one of a 16-piece problem: laid out, the
    // second would show a figure of another problem.
    std::ofstream(orders) << "3 2 1 0\n0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n";
    const Outcome outcome = run({"layout", "input/example.txt", orders.string(), "--svg", (temporary.path / "svg").string()});
    // The whole result file is validated before any output, so the bad second line stops
    // everything: no table and no drawing folder.
    EXPECT_EQ(outcome.status, ExitBadInput);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "parquo2d-cli: " + orders.string() + ":2: piece 4 does not exist; the problem has 4 pieces\n");
    EXPECT_FALSE(std::filesystem::exists(temporary.path / "svg")) << "nothing is drawn from a file with a bad line";

    // A problem file given as a result file fails on its first word.
    const Outcome garbage = run({"layout", "input/example.txt", "tests/fixtures/two-pieces-5x2.txt"});
    EXPECT_EQ(garbage.status, ExitBadInput);
    EXPECT_EQ(garbage.err, "parquo2d-cli: tests/fixtures/two-pieces-5x2.txt:1: expected a piece number, found \"Two\"\n");

    // A folder given as the result file is refused before any attempt to read it.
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
    // ulimit sets a file size limit, and trap '' XFSZ ignores the signal, so writes past the limit
    // fail with an error the runner can report instead of killing it. exec makes bash's status the
    // runner's own.
    const std::string command = "ulimit -f 1; trap '' XFSZ; exec " + std::string(PARQUO_CLI) + " run " + parameters
                                + " --runs 3 --output " + result.string() + " > /dev/null 2> " + messages.string();
    // std::system runs the command through the shell, and WEXITSTATUS takes the runner's exit code
    // from what it returns.
    const int status = std::system(("bash -c \"" + command + "\"").c_str());
    EXPECT_EQ(WEXITSTATUS(status), ExitBadInput);
    EXPECT_NE(contentsOf(messages).find("parquo2d-cli: " + result.string() + ": cannot write the result file ("),
              std::string::npos)
        << contentsOf(messages);
    EXPECT_NE(contentsOf(messages).find("; is the disk full?)\n"), std::string::npos);
    // The first line stays whole; of the second nothing is left to be read back as an order.
    const std::string lines = contentsOf(result);
    // Exactly one line end: the first line is whole, and no part of the second remains.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1);
    EXPECT_EQ(lines.back(), '\n');
    // The file that is left can still be laid out, one order per line.
    EXPECT_EQ(run({"layout", "input/C7P1.txt", result.string()}).status, ExitOk);
}

// A stream whose every write fails, as standard output does on a full disk.
class FullStream : public std::ostream {
public:
    // The ostream uses the buffer below, which has no put area, so every character goes to
    // overflow.
    FullStream() : std::ostream(&buffer) {}

private:
    struct : std::streambuf {
        // Always returns end of file, so the stream's first write sets badbit.
        int overflow(int) override { return traits_type::eof(); }
    } buffer;
};

TEST(CommandLine, ReportsAStandardOutputThatCannotBeWritten)
{
    const TemporaryFolder temporary;
    const std::string parameters = writeParameters(temporary.path);
    const std::vector<std::vector<std::string>> cases{
        {"layout", "input/example.txt"},
        {"layout", "input/example.txt", Fixtures + "example-orders.out"},
        {"run", parameters, "--output", (temporary.path / "r.out").string()},
        {"--help"},
    };
    // Each command, help included, must notice the failed output and exit with status 1.
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.front());
        FullStream out;
        std::ostringstream err;
        // The engine's prints to std::cout are captured, so they do not mix with the test's own
        // output.
        evo::test::CapturedStream engineOut(std::cout);
        EXPECT_EQ(runCommandLine(args, out, err), ExitBadInput);
        EXPECT_EQ(err.str(), "parquo2d-cli: cannot write to standard output\n");
    }

    // The program itself, its output on a full device.
    const std::string command = std::string(PARQUO_CLI) + " layout input/example.txt > /dev/full 2> "
                                + (temporary.path / "err.txt").string();
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), ExitBadInput);
    EXPECT_EQ(contentsOf(temporary.path / "err.txt"), "parquo2d-cli: cannot write to standard output\n");

    // NOTE: through a link in the test's own folder, so that a regression replaces the link,
    // never the device.
    const std::filesystem::path full = temporary.path / "full";
    // A symbolic link to the full device inside the test's own folder.
    std::filesystem::create_symlink("/dev/full", full);
    const Outcome dump = run({"pardump", full.string()});
    EXPECT_EQ(dump.status, ExitBadInput);
    EXPECT_EQ(dump.err, "parquo2d-cli: " + full.string() + ": cannot write the parameter dump\n");
    // is_character_file follows the link, so true here means the link still points at the device.
    EXPECT_TRUE(std::filesystem::is_character_file(full));
}

// A placements file that meets a full disk (here a file size limit) keeps whole layouts
// only, never half a row, and the runner says why it stopped.
TEST(CommandLine, KeepsThePlacementsFileWholeOnAFullDisk)
{
    const TemporaryFolder temporary;
    const std::string csv = (temporary.path / "fz.csv").string();
    const pid_t child = fork();
    if (child == 0) {
        // Ignoring SIGXFSZ turns a write beyond the limit into an error instead of ending the
        // process.
        signal(SIGXFSZ, SIG_IGN);
        // 80 bytes, soft and hard: the 33-byte header fits, but the rows of C1P1's 16-piece layout
        // do not.
        const rlimit limit{80, 80};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Both streams are silenced; only the placements file and the exit status are examined.
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(PARQUO_CLI, PARQUO_CLI, "layout", "input/C1P1.txt", "--csv", csv.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), ExitBadInput);
    // Only the header is left. The part of the layout that did fit was removed rather than left as
    // broken rows.
    EXPECT_EQ(contentsOf(csv), "line,piece,type,x,y,width,height\n") << "the header whole, and no half row";
}

// A drawing that cannot be written stops the batch, but the table of the runs whose lines
// are in the result file is printed, so that the batch can still be merged.
TEST(CommandLine, PrintsTheTableOfTheRunsWrittenWhenADrawingFails)
{
    const TemporaryFolder temporary;
    const std::filesystem::path drawings = temporary.path / "svg";
    // A folder named like run 2's drawing, so writing that drawing fails.
    std::filesystem::create_directories(drawings / "run_2.svg");
    const std::filesystem::path result = temporary.path / "r.out";

    const Outcome outcome = runQuietly({"run", writeParameters(temporary.path), "--runs", "3", "--jobs", "1",
                                        "--output", result.string(), "--svg", drawings.string()});

    EXPECT_EQ(outcome.status, ExitBadInput);
    // Run 2's line was written before its drawing failed, so its row is in the table; run 3 never
    // starts.
    EXPECT_EQ(columnOf(outcome.out, 0), (std::vector<std::string>{"1", "2"})) << outcome.out;
    EXPECT_EQ(linesOf(contentsOf(result)).size(), 2u);
}

// Two batches writing one result file would interleave and cut each other's lines.
TEST(CommandLine, RefusesABatchOnAResultFileAnotherBatchWrites)
{
    const TemporaryFolder temporary;
    const std::filesystem::path result = temporary.path / "r.out";
    // Another writer holds the result file open with a line already in it.
    ResultFileWriter otherBatch(result);
    otherBatch.append("3\t2\t1\t0\t\n");

    const Outcome outcome = runQuietly({"run", writeParameters(temporary.path), "--output", result.string()});

    EXPECT_EQ(outcome.status, ExitBadInput);
    EXPECT_EQ(outcome.err, "parquo2d-cli: " + result.string() + ": the result file is in use by another batch\n");
    // The refused batch leaves the other writer's line as it was.
    EXPECT_EQ(contentsOf(result), "3\t2\t1\t0\t\n");
}

// Nothing the user had is written over: a file a run reads is no file it may write.
TEST(CommandLine, RefusesOutputsThatWouldOverwriteAnInput)
{
    const TemporaryFolder temporary;
    const std::filesystem::path problem = temporary.path / "example.txt";
    std::filesystem::copy_file("input/example.txt", problem);
    const std::string parameters = writeParameters(temporary.path, problem.string());
    const std::string parametersText = contentsOf(parameters);
    // A milestone path that is the problem file itself.
    const std::string withMilestone = (temporary.path / "milestone-params.txt").string();
    std::ofstream(withMilestone) << std::regex_replace(
        parametersText, std::regex("</Registry>"), "<Entry key=\"milestone.filename\">" + problem.string() + "</Entry></Registry>");
    const std::string withLog = (temporary.path / "log-params.txt").string();
    // A log file path that is the parameter file itself.
    std::ofstream(withLog) << std::regex_replace(
        parametersText, std::regex("</Registry>"), "<Entry key=\"log.filename\">" + withLog + "</Entry></Registry>");
    // The same problem file reached through "..", so paths are compared as the same file, not as
    // strings.
    const std::string problemByAnotherPath = (temporary.path / ".." / temporary.path.filename() / "example.txt").string();
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"run", parameters, "--output", parameters}, "the result file would overwrite the parameter file " + parameters},
        {{"run", parameters, "--output", problemByAnotherPath},
         "the result file would overwrite the problem file " + problem.string()},
        {{"run", withMilestone, "--output", (temporary.path / "r.out").string()},
         "run 1 could not start, so the runs stop here: Error: the milestone file would overwrite the input file "
             + problem.string()},
        {{"run", withLog, "--output", (temporary.path / "r.out").string()},
         "run 1 could not start, so the runs stop here: Error: the log file would overwrite the parameter file " + withLog},
        {{"run", parameters, "--output", (temporary.path / "r.out").string(), "--csv",
          (temporary.path / "." / "r.out").string()},
         "the placements file and the result file are both " + (temporary.path / "r.out").string()
             + ": give each its own file"},
    };
    const std::string problemText = contentsOf(problem);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = runQuietly(c.args);
        EXPECT_EQ(outcome.status, ExitBadInput);
        EXPECT_EQ(outcome.err, "parquo2d-cli: " + c.message + "\n");
        // After each refusal, neither the problem nor the parameter file has changed, and no
        // result file exists.
        EXPECT_EQ(contentsOf(problem), problemText);
        EXPECT_EQ(contentsOf(parameters), parametersText);
        EXPECT_FALSE(std::filesystem::exists(temporary.path / "r.out"));
    }
}

// A run resumed from a milestone writes its milestone over the parameter file; the next run
// of the batch starts from the file as it was, so the batch makes N real runs, not one.
TEST(CommandLine, ResumesEveryRunOfABatchFromTheSameMilestone)
{
    const TemporaryFolder temporary;
    const std::filesystem::path milestone = temporary.path / "m.txt";
    std::string first = contentsOf(writeParameters(temporary.path));
    // Replacing zero characters at the position of </Registry> inserts the milestone entry just
    // before it.
    first.replace(first.find("</Registry>"), 0, "<Entry key=\"milestone.filename\">" + milestone.string() + "</Entry>");
    std::ofstream(temporary.path / "first.txt") << first;
    // The first run writes its milestone at the end of generation 5.
    ASSERT_EQ(runQuietly({"run", (temporary.path / "first.txt").string(), "--output", (temporary.path / "a.out").string()})
                  .status,
              ExitOk);
    // The user raises the limit from 5 to 8 generations and goes on with three runs.
    std::string saved = contentsOf(milestone);
    // Each search starts from its key's position, so it finds that key's value; ">5</Entry>" is 10
    // characters long.
    saved.replace(saved.find(">5</Entry>", saved.find("term.maxgen")), 10, ">8</Entry>");
    // Raises log.level from 1 to 2 in the saved milestone, as well as the generation limit.
    saved.replace(saved.find(">1</Entry>", saved.find("log.level")), 10, ">2</Entry>");
    std::ofstream(milestone) << saved;

    std::string engineLog;
    const Outcome resumed =
        runQuietly({"run", milestone.string(), "--runs", "3", "--output", (temporary.path / "b.out").string()}, &engineLog);

    ASSERT_EQ(resumed.status, ExitOk) << resumed.err;
    std::size_t sixth = 0;
    // Counts every "Generation: 6" line in the log, one per run that resumed from the milestone.
    for (std::size_t at = engineLog.find("Generation: 6\n"); at != std::string::npos; at = engineLog.find("Generation: 6\n", at + 1))
        ++sixth;
    EXPECT_EQ(sixth, 3u) << "every run goes on from generation 5";
    // The milestone left behind records generation 8, the new limit.
    EXPECT_NE(contentsOf(milestone).find("<Entry key=\"milestone.generation_\">8</Entry>"), std::string::npos);
}

TEST(CommandLine, EndsABatchWhoseMilestonesCannotBeWrittenWithStatusOne)
{
    const TemporaryFolder temporary;
    std::string parameters = contentsOf(writeParameters(temporary.path));
    // The milestone's folder does not exist, so every run fails to save it.
    const std::string milestone = (temporary.path / "missing" / "m.txt").string();
    parameters.replace(parameters.find("</Registry>"), 0, "<Entry key=\"milestone.filename\">" + milestone + "</Entry>");
    std::ofstream(temporary.path / "p.txt") << parameters;
    const std::filesystem::path result = temporary.path / "r.out";

    const Outcome outcome = runQuietly({"run", (temporary.path / "p.txt").string(), "--runs", "2", "--output", result.string()});

    EXPECT_EQ(outcome.status, ExitBadInput);
    // The first run's error is shown, with the number of further errors.
    EXPECT_EQ(outcome.err, "parquo2d-cli: run 1: Error: can't write milestone file (" + milestone + ")! (and 1 more errors)\n");
    // The table is still printed even though the batch ends with status 1.
    EXPECT_EQ(outcome.out.rfind(ExampleFacts + RunTableHeader + "1\t", 0), 0u);
    const std::string lines = contentsOf(result);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << "the runs' lines are kept";
}

TEST(CommandLine, RefusesADamagedMilestoneAndRunsAParameterDump)
{
    // A damaged milestone fixture is refused before any search begins. /dev/null serves as the
    // result file.
    const Outcome damaged = runQuietly({"run", Fixtures + "milestone-with-empty-deme.txt", "--output", "/dev/null"});
    EXPECT_EQ(damaged.status, ExitBadInput);
    EXPECT_EQ(damaged.err, "parquo2d-cli: run 1 could not start, so the runs stop here: Error: " + Fixtures
                               + "milestone-with-empty-deme.txt: the milestone cannot be resumed: deme 1 has no hall of fame!\n");

    const TemporaryFolder temporary;
    const std::filesystem::path dump = temporary.path / "dump.txt";
    ASSERT_EQ(run({"pardump", dump.string()}).status, ExitOk);
    std::string text = contentsOf(dump);
    // Points the dump at the example problem.
    text.replace(text.find("<Entry key=\"tsp.infile\"></Entry>"), 31, "<Entry key=\"tsp.infile\">input/example.txt</Entry>");
    // Moves the dump's milestone file into the temporary folder; "milestone.txt" is 13 characters
    // long.
    text.replace(text.find("milestone.txt"), 13, (temporary.path / "m.txt").string());
    std::ofstream(dump) << text;
    const std::filesystem::path result = temporary.path / "r.out";

    const Outcome dumped = runQuietly({"run", dump.string(), "--output", result.string()});

    EXPECT_EQ(dumped.status, ExitOk) << dumped.err;
    EXPECT_EQ(dumped.out.rfind(ExampleFacts + RunTableHeader + "1\t", 0), 0u);
    // Four single-digit pieces, each followed by a TAB, plus the line end make 9 bytes.
    EXPECT_EQ(contentsOf(result).size(), 9u) << "an order of the 4 pieces, each with its TAB, and the line end";
}

// A parameter file in `folder` for C1P1 from seed 3, its permutations of the problem's 16
// pieces (as the window writes it: the engine's batch keeps the size its first run loaded,
// and a run draws its first population at the size it starts with).
std::string writeSizedParameters(const std::filesystem::path& folder)
{
    std::string parameters = contentsOf(writeParameters(folder, "input/C1P1.txt"));
    // "\"size\">4<" is 9 characters long; it becomes the 16 of C1P1.
    parameters.replace(parameters.find("\"size\">4<"), 9, "\"size\">16<");
    std::ofstream(folder / "parameters.txt") << parameters;
    return (folder / "parameters.txt").string();
}

// A parameter file in `folder` that asks the engine for a batch of 3 runs of C1P1 from seed
// 3, each with its own log file (x_1.log, ...) and milestone (m_1.txt, ...), and a line of
// the statistics file stats.txt.
std::string writeBatchParameters(const std::filesystem::path& folder)
{
    std::string parameters = contentsOf(writeSizedParameters(folder));
    // Inserted before </Registry>: 3 repeats, a log file, a statistics file and a milestone. The
    // engine numbers each of these per run.
    parameters.replace(parameters.find("</Registry>"), 0,
                       "<Entry key=\"batch.repeats\">3</Entry><Entry key=\"log.filename\">" + (folder / "x.log").string()
                           + "</Entry><Entry key=\"batch.statsfile\">" + (folder / "stats.txt").string()
                           + "</Entry><Entry key=\"milestone.filename\">" + (folder / "m.txt").string() + "</Entry>");
    const std::filesystem::path path = folder / "batch.txt";
    // Written as batch.txt, so the sized parameters.txt stays for the comparison run.
    std::ofstream(path) << parameters;
    return path.string();
}

// The rows of a run table without their seconds, which differ from one run to the next.
std::vector<std::string> rowsWithoutSeconds(const std::string& out)
{
    std::vector<std::string> rows;
    // Drops each line's last field. A line without a TAB, such as the facts line, is kept whole.
    for (const std::string& line : linesOf(out))
        rows.push_back(line.substr(0, line.rfind('\t')));
    return rows;
}

// The engine's own batch was once refused, since it kept one best order for all its runs:
// now each of its runs is a line of the result file and a row of the table, and the runs
// keep the seeds, log files, statistics lines and messages the engine gives them.
TEST(CommandLine, RunsTheBatchAParameterFileAsksTheEngineFor)
{
    const TemporaryFolder temporary;
    const std::string result = (temporary.path / "batch.out").string();
    std::string engineOutput;

    const Outcome batch = runQuietly({"run", writeBatchParameters(temporary.path), "--output", result}, &engineOutput);

    ASSERT_EQ(batch.status, ExitOk) << batch.err;
    EXPECT_EQ(columnOf(batch.out, 0), (std::vector<std::string>{"1", "2", "3"})) << batch.out;
    // Seeds 3, 4 and 5: the file's seed plus the run number minus 1.
    EXPECT_EQ(columnOf(batch.out, 4), (std::vector<std::string>{"3", "4", "5"})) << "run k draws from seed 3 + k - 1";
    EXPECT_EQ(linesOf(contentsOf(result)).size(), 3u);
    // Each run's log file and milestone has its run number appended after an underscore.
    for (const char* name : {"x_1.log", "x_2.log", "x_3.log", "m_1.txt", "m_2.txt", "m_3.txt"})
        EXPECT_TRUE(std::filesystem::exists(temporary.path / name)) << name;
    const std::vector<std::string> statistics = linesOf(contentsOf(temporary.path / "stats.txt"));
    // The header plus one line per run.
    ASSERT_EQ(statistics.size(), 4u);
    EXPECT_EQ(statistics[0], "runId\tfit_min\tfit_max\tfit_avg\tfit_std\t#evals\ttime\tgen");
    for (std::size_t run = 1; run <= 3; ++run)
        EXPECT_EQ(statistics[run].rfind(std::to_string(run) + "\t", 0), 0u) << statistics[run];
    for (const char* message : {"Running in batch mode: run 1/3\n", "Running in batch mode: run 3/3\n",
                                "Batch mode end (3 runs concluded).\n"})
        EXPECT_NE(engineOutput.find(message), std::string::npos) << message;

    // Each run of the batch searches as the run of that number searches alone.
    const std::string alone = (temporary.path / "alone.out").string();
    // Three runs from the sized file, without the engine's batch, give the same orders and the
    // same rows apart from the seconds.
    const Outcome runs = runQuietly({"run", writeSizedParameters(temporary.path), "--runs", "3", "--output", alone});
    ASSERT_EQ(runs.status, ExitOk) << runs.err;
    EXPECT_EQ(contentsOf(alone), contentsOf(result));
    EXPECT_EQ(rowsWithoutSeconds(runs.out), rowsWithoutSeconds(batch.out));
}

// A milestone of run 2 of the engine's batch goes on with run 3 alone, as the engine resumes
// its batches: the same order as run 3 first found, one more statistics line.
TEST(CommandLine, ResumesTheEnginesBatchFromAMilestoneWithTheNextRun)
{
    const TemporaryFolder temporary;
    const std::string result = (temporary.path / "batch.out").string();
    // The batch whose milestones the test resumes from.
    ASSERT_EQ(runQuietly({"run", writeBatchParameters(temporary.path), "--output", result}).status, ExitOk);
    const std::string resumedResult = (temporary.path / "resumed.out").string();
    std::string engineOutput;

    const Outcome resumed =
        runQuietly({"run", (temporary.path / "m_2.txt").string(), "--output", resumedResult}, &engineOutput);

    ASSERT_EQ(resumed.status, ExitOk) << resumed.err;
    // Resuming from run 2's milestone makes only run 3, with its seed 5.
    EXPECT_EQ(columnOf(resumed.out, 0), std::vector<std::string>{"3"}) << resumed.out;
    EXPECT_EQ(columnOf(resumed.out, 4), std::vector<std::string>{"5"});
    // The order matches the third line of the original batch.
    EXPECT_EQ(contentsOf(resumedResult), linesOf(contentsOf(result))[2] + "\n");
    EXPECT_EQ(engineOutput.find("Running in batch mode: run 2/3"), std::string::npos);
    EXPECT_NE(engineOutput.find("Running in batch mode: run 3/3\n"), std::string::npos);
    // The resumed run adds a fifth statistics line to the four written earlier.
    EXPECT_EQ(linesOf(contentsOf(temporary.path / "stats.txt")).size(), 5u) << "header, three runs and run 3 again";
}

// Both would set the number of runs, and neither is the obvious one to follow.
TEST(CommandLine, RefusesRunsForAParameterFileThatAsksTheEngineForABatch)
{
    const TemporaryFolder temporary;
    const std::string parameters = writeBatchParameters(temporary.path);

    const Outcome outcome =
        runQuietly({"run", parameters, "--runs", "2", "--output", (temporary.path / "r.out").string()});

    // The conflict is a usage error, found before anything runs.
    EXPECT_EQ(outcome.status, ExitUsage);
    EXPECT_EQ(outcome.err.rfind("parquo2d-cli: --runs 2 and \"batch.repeats\" 3 in " + parameters
                                    + " both ask for a number of runs; give one of them\nUsage: ",
                                0),
              0u)
        << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(temporary.path / "r.out"));
    EXPECT_FALSE(std::filesystem::exists(temporary.path / "x_1.log")) << "nothing was searched";
}

// The most memory, in megabytes, the runner held while laying out `orders` on C7P1.
double megabytesToLayOut(const std::filesystem::path& orders)
{
    const pid_t child = fork();
    if (child == 0) {
        // The child's standard output is discarded; only its peak memory is measured.
        freopen("/dev/null", "w", stdout);
        // NOTE: AddressSanitizer keeps freed memory aside for a while; without that, what
        // the runner holds shows under it as well.
        const char* const options = std::getenv("ASAN_OPTIONS");
        // Appended to any options already set, so they still apply.
        setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":quarantine_size_mb=0").c_str(), 1);
        execl(PARQUO_CLI, PARQUO_CLI, "layout", "input/C7P1.txt", orders.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 returns the child's resource use. Any failure to start, any abnormal end or any exit
    // other than ExitOk gives −1, which the test rejects.
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != ExitOk)
        return -1;
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// A result file is read a line at a time: laying out a file of many orders takes about the
// memory of one, not a multiple of the file's size.
TEST(CommandLine, LaysOutALongResultFileInLittleMemory)
{
    const TemporaryFolder temporary;
    const std::filesystem::path one = temporary.path / "one.out";
    const std::filesystem::path many = temporary.path / "many.out";
    {
        // The identity order of C7P1's 196 pieces.
        std::vector<std::int32_t> order(196);
        std::iota(order.begin(), order.end(), 0);
        std::ofstream(one) << resultLine(order);
        std::ofstream out(many);
        // A fixed seed, so the many-order file is the same on every run of the test.
        std::mt19937 random(7);
        for (int line = 0; line < 4000; ++line) {
            std::shuffle(order.begin(), order.end(), random);
            out << resultLine(order);
        }
    }

    const double base = megabytesToLayOut(one);
    const double held = megabytesToLayOut(many);

    ASSERT_GT(base, 0);
    ASSERT_GT(held, 0);
    const double fileMegabytes = static_cast<double>(std::filesystem::file_size(many)) / (1024 * 1024);
    // The extra memory must stay under five times the file's size.
    EXPECT_LT(held - base, 5 * fileMegabytes) << "held " << held - base << " MB more for a file of " << fileMegabytes << " MB";
}

// A parameter file that searches input/C1P1.txt as islands of the steady-state tournament:
// 20 generations, two emigrants every 4, logged at level 4 to `log` (with the island's
// number appended on the others).
std::string writeIslandParameters(const std::filesystem::path& folder, const std::filesystem::path& log)
{
    // 10 individuals per island, 20 generations, and 2 emigrants every 4 generations. Log level 4
    // records what each island receives.
    const std::filesystem::path path = folder / "islands.txt";
    std::ofstream(path) << "<EVO><Algorithm><SteadyStateTournament/></Algorithm>"
                           "<Genotype><Permutation><Entry key=\"size\">16</Entry></Permutation></Genotype>"
                           "<Registry><Entry key=\"tsp.infile\">input/C1P1.txt</Entry>"
                           "<Entry key=\"population.size\">10</Entry><Entry key=\"term.maxgen\">20</Entry>"
                           "<Entry key=\"migration.freq\">4</Entry><Entry key=\"migration.number\">2</Entry>"
                           "<Entry key=\"log.level\">4</Entry><Entry key=\"log.filename\">"
                        << log.string() << "</Entry></Registry></EVO>";
    return path.string();
}

// Runs the runner with `args` as `islands` processes of the MPI launcher, its standard
// output and error into out.txt and err.txt of `folder`; answers the exit status, 124 for
// a start that has not ended after two minutes.
int runAsIslands(std::uint32_t islands, const std::string& args, const std::filesystem::path& folder)
{
    // timeout exits with 124 if the launcher is still running after 120 seconds. --oversubscribe
    // allows more processes than there are cores.
    std::string command = "timeout 120 " + std::string(PARQUO_MPIRUN) + " --oversubscribe -n " + std::to_string(islands);
    // NOTE: Open MPI refuses to start as root unless told that it may.
    if (geteuid() == 0)
        command += " --allow-run-as-root";
    command += " " + std::string(PARQUO_CLI) + " " + args + " > " + (folder / "out.txt").string() + " 2> "
               + (folder / "err.txt").string();
    // WEXITSTATUS gives the exit code from std::system's result.
    return WEXITSTATUS(std::system(command.c_str()));
}

// How often `part` occurs in `text`.
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // Each search restarts one character after the last match, so overlapping matches are counted
    // too.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// `mpirun -n 2 parquo2d-cli run` searches as two islands that exchange emigrants, and island 0
// alone writes one whole result line and one row of the table; the same seed gives the same
// result, and one process under the launcher is the run without it.
TEST(CommandLine, RunsOneSearchAsIslandsOverMpi)
{
    // An empty launcher path means the program was built without MPI, and the test is skipped.
    if (std::string(PARQUO_MPIRUN).empty())
        GTEST_SKIP() << "built without MPI";
    const TemporaryFolder temporary;
    const std::filesystem::path log = temporary.path / "run.log";
    const std::string parameters = writeIslandParameters(temporary.path, log);
    std::string lines[2];
    std::string rows[2];
    for (int repeat = 0; repeat < 2; ++repeat) {
        SCOPED_TRACE(repeat);
        const std::filesystem::path result = temporary.path / ("r" + std::to_string(repeat) + ".out");
        ASSERT_EQ(runAsIslands(2, "run " + parameters + " --seed 7 --output " + result.string(), temporary.path), 0)
            << contentsOf(temporary.path / "err.txt");
        const std::string out = contentsOf(temporary.path / "out.txt");
        EXPECT_EQ(occurrences(out, "-- EVO, version"), 1u) << "island 1 writes nothing to standard output";
        EXPECT_EQ(out.find("-- EVO, version 1.4.1 --\nRunning 2 islands over MPI.\n"), 0u) << out;
        const std::string facts = "C1P1.txt: 16 pieces, strip width 20, total area 400, lower bound 20 by area\n";
        // The last facts line followed by the header, which appears after the engine's prints.
        const std::size_t table = out.rfind(facts + RunTableHeader);
        ASSERT_NE(table, std::string::npos) << out;
        // The rows below the header, cut to six columns so the seconds are left out.
        rows[repeat] = firstColumns(out.substr(table + facts.size() + RunTableHeader.size()), 6);
        EXPECT_EQ(linesOf(rows[repeat]).size(), 1u);
        EXPECT_EQ(rows[repeat].find("1\t"), 0u);
        // The seed column shows 7, the seed given on the command line.
        EXPECT_NE(rows[repeat].find("\t7\t"), std::string::npos) << "the run's seed, island 0's";

        lines[repeat] = contentsOf(result);
        ASSERT_EQ(linesOf(lines[repeat]).size(), 1u);
        EXPECT_EQ(lines[repeat].back(), '\n');
        EXPECT_EQ(run({"layout", "input/C1P1.txt", result.string()}).status, ExitOk) << "an order of every piece";

        // Island 0 logs to the given path and island 1 to the same path with "1" appended. With
        // migration every 4 of 20 generations, each island receives emigrants 20 / 4 = 5 times.
        for (const std::filesystem::path& islandLog : {log, std::filesystem::path(log.string() + "1")}) {
            const std::string text = contentsOf(islandLog);
            EXPECT_EQ(occurrences(text, "Received inds fitness: "), 5u) << islandLog << ": generations 4 to 20";
        }
        // Island 1 runs from seed 8, one more than island 0's seed of 7.
        EXPECT_NE(contentsOf(log.string() + "1").find("Random seed: 8\n"), std::string::npos);
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(rows[0], rows[1]);

    const std::filesystem::path alone = temporary.path / "alone.out";
    const std::filesystem::path one = temporary.path / "one.out";
    ASSERT_EQ(runQuietly({"run", parameters, "--seed", "7", "--output", alone.string()}).status, ExitOk);
    // A single process under the launcher writes the same result as the run without it.
    ASSERT_EQ(runAsIslands(1, "run " + parameters + " --seed 7 --output " + one.string(), temporary.path), 0)
        << contentsOf(temporary.path / "err.txt");
    EXPECT_EQ(contentsOf(one), contentsOf(alone));
    // With one island, the "Running … islands" line is not printed.
    EXPECT_EQ(contentsOf(temporary.path / "out.txt").find("Running"), std::string::npos);
}

// An island that cannot start stops every island, with its reason and island 0's word
// which island it was, and nothing is written; none waits for the others for ever.
TEST(CommandLine, StopsEveryIslandOverMpiWhenOneCannotStart)
{
    if (std::string(PARQUO_MPIRUN).empty())
        GTEST_SKIP() << "built without MPI";
    const TemporaryFolder temporary;
    const std::filesystem::path log = temporary.path / "run.log";
    // A folder where island 1's log file should go, so that island cannot open its log.
    std::filesystem::create_directories(log.string() + "1");
    const std::filesystem::path result = temporary.path / "r.out";
    const int status = runAsIslands(
        2, "run " + writeIslandParameters(temporary.path, log) + " --seed 7 --output " + result.string(), temporary.path);
    EXPECT_EQ(status, ExitBadInput);
    const std::string err = contentsOf(temporary.path / "err.txt");
    // Island 1's own reason appears on standard error, followed by the message naming which island
    // could not start.
    EXPECT_NE(err.find("Error: can't open logfile (" + log.string() + "1)\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Error: island 1 of 2 could not start\n"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(result));
    const std::string out = contentsOf(temporary.path / "out.txt");
    // Standard output ends with the header, because no run finished to give a row.
    EXPECT_EQ(out.substr(out.size() - RunTableHeader.size()), RunTableHeader) << "a table without rows";
}

// Jobs that each made runs from their own seeds, merged in order, give the result file and
// the table of one batch from the first seed: the same orders, seeds and figures (but for
// the seconds), whatever the engine printed before each table.
TEST(CommandLine, MergesTheRunsOfSeveralJobsIntoOneBatch)
{
    const TemporaryFolder temporary;
    const std::string parameters = writeParameters(temporary.path, "input/C1P1.txt");
    // Each job's engine prints and table are saved together as name.txt, so merge has to find the
    // table after the engine's lines.
    const auto job = [&](const std::string& name, const std::string& seed, const std::string& runs) {
        const std::string result = (temporary.path / (name + ".out")).string();
        std::string engineOutput;
        const Outcome outcome =
            runQuietly({"run", parameters, "--seed", seed, "--runs", runs, "--output", result}, &engineOutput);
        EXPECT_EQ(outcome.status, ExitOk) << outcome.err;
        std::ofstream(temporary.path / (name + ".txt")) << engineOutput << outcome.out;
        return outcome.out;
    };
    // The reference: three runs from seed 5. The two jobs below split it into seeds 5 and 6, then
    // seed 7 = 5 + 3 − 1.
    const std::string whole = job("whole", "5", "3");
    job("first", "5", "2");
    job("second", "7", "1");

    const std::string merged = (temporary.path / "merged.out").string();
    const auto path = [&](const std::string& name) { return (temporary.path / name).string(); };
    const Outcome outcome = run({"merge", path("first.out"), path("first.txt"), path("second.out"),
                                 path("second.txt"), "--output", merged});
    ASSERT_EQ(outcome.status, ExitOk) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // Six columns, so that only the seconds may differ from the whole batch.
    EXPECT_EQ(firstColumns(outcome.out, 6), firstColumns(whole, 6));
    EXPECT_EQ(contentsOf(merged), contentsOf(path("whole.out")));

    // The same job given twice merges, with a warning that both runs used seed 7.
    const Outcome twice = run({"merge", path("second.out"), path("second.txt"), path("second.out"),
                               path("second.txt"), "--output", merged});
    EXPECT_EQ(twice.status, ExitOk) << twice.err;
    EXPECT_EQ(twice.err, "parquo2d-cli: warning: runs 1 and 2 have the seed 7, so they are one search made twice\n");
    // Both copies are kept, one line each.
    EXPECT_EQ(linesOf(contentsOf(merged)).size(), 2u);
}

TEST(CommandLine, RefusesToMergeWhatDoesNotMatch)
{
    const TemporaryFolder temporary;
    const auto path = [&](const std::string& name) { return (temporary.path / name).string(); };
    const auto job = [&](const std::string& name, const std::string& problem) {
        const Outcome outcome = runQuietly({"run", writeParameters(temporary.path, problem), "--runs", "2", "--output",
                                            path(name + ".out")});
        EXPECT_EQ(outcome.status, ExitOk) << outcome.err;
        std::ofstream(path(name + ".txt")) << outcome.out;
        return outcome.out;
    };
    job("c1", "input/C1P1.txt");
    const std::string example = job("example", "input/example.txt");
    // Only the first line of c1.out, while c1.txt lists two runs.
    std::ofstream(path("short.out")) << contentsOf(path("c1.out")).substr(0, contentsOf(path("c1.out")).find('\n') + 1);
    // Engine prints with no run table after them.
    std::ofstream(path("engine-only.txt")) << "-- EVO, version 1.4.1 --\nRandom seed: 3\n";
    // A row with only three fields is appended after the table.
    std::ofstream(path("bad-row.txt")) << contentsOf(path("c1.txt")) << "3\t100\t20\n";
    std::ofstream(path("headless.txt")) << RunTableHeader << "1\t100\t20\t0.00%\t3\t10\t0.00\n";
    std::ofstream(path("long-line.txt")) << std::string(100000, 'x') << '\n' << RunTableHeader;
    // A piece count beyond what a problem may hold.
    std::ofstream(path("huge.txt")) << "huge.txt: 999999999 pieces, strip width 10, total area 1, lower bound 1 by area\n"
                                    << RunTableHeader;
    const std::string c1Facts = "C1P1.txt: 16 pieces, strip width 20, total area 400, lower bound 20 by area\n";
    // A row whose fitness is a word.
    std::ofstream(path("word-fitness.txt")) << c1Facts << RunTableHeader << "1\tabc\t20\t0.00%\t3\t10\t0.00\n";
    // A height too large for any length.
    std::ofstream(path("long-height.txt")) << c1Facts << RunTableHeader
                                           << "1\t100\t999999999999999999999\t0.00%\t3\t10\t0.00\n";
    const std::string merged = path("merged.out");

    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {"a table of another problem",
         {path("c1.out"), path("c1.txt"), path("example.out"), path("example.txt")},
         ExitBadInput,
         path("example.txt") + ":1: its runs searched another problem than those of " + path("c1.txt") + ": \""
             + example.substr(0, example.find('\n')) + "\", not \"" + "C1P1.txt: 16 pieces, strip width 20, total area "
             "400, lower bound 20 by area\""},
        {"fewer orders than runs", {path("short.out"), path("c1.txt")}, ExitBadInput,
         path("short.out") + " holds 1 order, but its run table " + path("c1.txt") + " has 2 runs"},
        {"a result file of another problem", {path("example.out"), path("c1.txt")}, ExitBadInput,
         path("example.out") + ":1: the line holds 4 of the 16 pieces; an order names each piece once"},
        {"no table", {path("c1.out"), path("engine-only.txt")}, ExitBadInput,
         path("engine-only.txt") + ": holds no run table (a line \"run<TAB>fitness<TAB>...\" after the problem's line)"},
        {"a line after the table that is no row", {path("c1.out"), path("bad-row.txt")}, ExitBadInput,
         path("bad-row.txt") + ":5: expected a row of the run table (run, fitness, height, gap, seed, evaluations, "
                               "seconds), found \"3\t100\t20\""},
        {"a table without the problem's line", {path("c1.out"), path("headless.txt")}, ExitBadInput,
         path("headless.txt") + ":1: the run table's header follows no problem's line (\"NAME: N pieces, strip width "
                                "W, ...\")"},
        {"a line of 100,000 characters before the header", {path("c1.out"), path("long-line.txt")}, ExitBadInput,
         path("long-line.txt") + ":2: the run table's header follows no problem's line (\"NAME: N pieces, strip width "
                                 "W, ...\")"},
        {"more pieces than a problem holds", {path("c1.out"), path("huge.txt")}, ExitBadInput,
         path("huge.txt") + ":1: the problem's line gives 999999999 pieces and 0 turn tokens, more than a problem holds "
                            "(at most 1000000 pieces, a token each)"},
        {"a fitness that is no number", {path("c1.out"), path("word-fitness.txt")}, ExitBadInput,
         path("word-fitness.txt") + ":3: expected a row of the run table (run, fitness, height, gap, seed, evaluations, "
                                    "seconds), found \"1\tabc\t20\t0.00%\t3\t10\t0.00\""},
        {"a height beyond any length", {path("c1.out"), path("long-height.txt")}, ExitBadInput,
         path("long-height.txt") + ":3: expected a row of the run table (run, fitness, height, gap, seed, evaluations, "
                                   "seconds), found \"1\t100\t999999999999999999999\t0.00%\t3\t10\t0.00\""},
        {"a missing table", {path("c1.out"), path("none.txt")}, ExitBadInput, path("none.txt") + ": cannot open the run table"},
        {"a folder as table", {path("c1.out"), temporary.path.string()}, ExitBadInput,
         temporary.path.string() + ": not a regular file"},
        {"a result file without its table", {path("c1.out"), path("c1.txt"), path("c1.out")}, ExitUsage,
         "merge needs TABLE after " + path("c1.out")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"merge"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--output", merged});
        const Outcome outcome = run(args);
        EXPECT_EQ(outcome.status, c.status);
        // Only the first line of standard error is compared.
        EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), "parquo2d-cli: " + c.err);
        EXPECT_EQ(outcome.out, "");
        // No case creates the merged file.
        EXPECT_FALSE(std::filesystem::exists(merged)) << "nothing is merged from files that do not match";
    }

    // The output path is the run table, which is an input, so it is refused.
    const Outcome overwrite = run({"merge", path("c1.out"), path("c1.txt"), "--output", path("c1.txt")});
    EXPECT_EQ(overwrite.status, ExitBadInput);
    EXPECT_EQ(overwrite.err, "parquo2d-cli: the merged result file would overwrite the run table " + path("c1.txt") + "\n");
    // merge has no default output, so leaving out --output is a usage error.
    const Outcome noOutput = run({"merge", path("c1.out"), path("c1.txt")});
    EXPECT_EQ(noOutput.status, ExitUsage);
    EXPECT_EQ(noOutput.err.substr(0, noOutput.err.find('\n')),
              "parquo2d-cli: merge needs the merged result file: --output RESULT_FILE");
}

}  // namespace
}  // namespace parquo
