#include "cli/CommandLine.h"

#include "evo/core/InputFile.h"
#include "evo/engine/State.h"
#include "parquo/BottomLeftFill.h"
#include "parquo/ParquoEvalOp.h"
#include "parquo/ProblemReader.h"
#include "parquo/ResultFile.h"
#include "parquo/SearchRun.h"
#include "parquo/SvgWriter.h"
#include "parquo/WorkingFolder.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <ostream>
#include <system_error>

namespace parquo {

namespace {

const char* const Usage =
    "Usage: parquo2d-cli run [PARAMETER_FILE] [--runs N] [--output RESULT_FILE] [--svg DIR]\n"
    "       parquo2d-cli layout PROBLEM_FILE [RESULT_FILE] [--svg DIR]\n"
    "       parquo2d-cli pardump FILE\n"
    "       parquo2d-cli -h | --help\n"
    "\n"
    "Commands:\n"
    "  run      Searches for the best order of pieces: N independent runs (default 1)\n"
    "           of the engine on PARAMETER_FILE (default ./config/parameters.txt),\n"
    "           which names the problem in \"tsp.infile\". Each run's best order is one\n"
    "           line of RESULT_FILE (default output/<problem file name>.out), written\n"
    "           when the run ends. The engine reports as it goes; at the end a table\n"
    "           \"run<TAB>fitness<TAB>height\" has one row per run.\n"
    "  layout   Lays out every order of RESULT_FILE (one order a line: piece numbers\n"
    "           separated by white space; blank lines are skipped), or the order\n"
    "           0 1 ... size-1 when no RESULT_FILE is given, on the strip of\n"
    "           PROBLEM_FILE by bottom-left fill. Prints the header line\n"
    "           \"line<TAB>fitness<TAB>height\", then for each layout the order's line\n"
    "           number, its fitness (percent of the used strip covered, a whole number)\n"
    "           and the used height.\n"
    "\n"
    "Options:\n"
    "  --svg DIR  Also draws every layout as an SVG picture into the folder DIR, which\n"
    "             is created when missing: DIR/line_N.svg for the order on line N,\n"
    "             titled with the problem file's name, the fitness and the height.\n"
    "\n"
    "Exit status: 0 on success, 1 for a bad or missing file, a run that cannot start or\n"
    "a file that cannot be written, 2 for wrong usage.\n";

// Wrong words on the command line; `problem`, when not empty, says which.
struct UsageError {
    std::string problem;
};

// Removes "NAME VALUE" from `args` and returns VALUE, or nothing when the option is
// absent. Throws UsageError, saying the option needs `what` (`placeholder` in the usage),
// when VALUE is missing or the option is given twice.
std::optional<std::string> takeOption(std::vector<std::string>& args, const std::string& name,
                                      const std::string& placeholder, const std::string& what)
{
    std::optional<std::string> taken;
    for (auto word = args.begin(); word != args.end();) {
        if (*word != name) {
            ++word;
            continue;
        }
        if (taken)
            throw UsageError{name + " is given twice"};
        const auto value = std::next(word);
        // NOTE: a value that starts like an option is taken for a forgotten one.
        if (value == args.end() || value->empty() || value->front() == '-')
            throw UsageError{name + " needs " + what + ": " + name + " " + placeholder};
        taken = *value;
        word = args.erase(word, std::next(value));
    }
    return taken;
}

// Removes "--svg DIR" from `args` and returns DIR, or nothing when the option is absent.
std::optional<std::filesystem::path> takeSvgOption(std::vector<std::string>& args)
{
    const std::optional<std::string> folder = takeOption(args, "--svg", "DIR", "a folder");
    if (!folder)
        return std::nullopt;
    return std::filesystem::path(*folder);
}

// Creates the drawing folder `folder` with its parents when missing. Throws
// SvgWriteError when it cannot.
void createDrawingFolder(const std::filesystem::path& folder)
{
    std::error_code reason;
    std::filesystem::create_directories(folder, reason);
    if (reason)
        throw SvgWriteError(folder.string() + ": cannot create the folder for drawings (" + reason.message() + ")");
}

// Draws layouts[i] into `folder` as <prefix><numbers[i]>.svg ("line_3.svg", "run_1.svg"),
// titled "<problem file name>: fitness <fitness>, height <height>". Throws SvgWriteError.
void writeDrawings(const std::filesystem::path& folder, const std::string& prefix,
                   const std::vector<std::size_t>& numbers,
                   const std::vector<parquo_graphics::GraphicsStructP>& layouts,
                   const std::filesystem::path& problemFile)
{
    assert(numbers.size() == layouts.size());
    const std::string problemName = problemFile.filename().string();
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const std::string title = problemName + ": fitness "
                                  + std::to_string(static_cast<long long>(layouts[i]->fitness))
                                  + ", height " + std::to_string(layouts[i]->height);
        writeLayoutSvg(folder / (prefix + std::to_string(numbers[i]) + ".svg"), layouts[i], title);
    }
}

int layoutCommand(std::vector<std::string> args, std::ostream& out)
{
    const std::optional<std::filesystem::path> svgFolder = takeSvgOption(args);
    if (args.size() < 2 || args.size() > 3)
        throw UsageError{};
    const Problem problem = loadProblem(args[1]);

    std::vector<StoredOrder> orders;
    if (args.size() == 3) {
        if (const std::optional<std::string> refusal = evo::inputFileRefusal(args[2]))
            throw ResultFileError(args[2] + ": " + *refusal);
        std::ifstream in(args[2]);
        if (!in)
            throw ResultFileError(args[2] + ": cannot open the result file");
        orders = readResultFile(in, args[2], problem.pieces.size());
    } else {
        StoredOrder identity{1, std::vector<std::int32_t>(problem.pieces.size())};
        std::iota(identity.order.begin(), identity.order.end(), 0);
        orders.push_back(std::move(identity));
    }

    // The folder is made before any layout, so one that cannot be made costs no work.
    if (svgFolder)
        createDrawingFolder(*svgFolder);
    std::vector<std::size_t> lines;
    std::vector<parquo_graphics::GraphicsStructP> layouts;
    for (const StoredOrder& stored : orders) {
        lines.push_back(stored.line);
        layouts.push_back(bottomLeftFill(problem, stored.order));
    }
    if (svgFolder)
        writeDrawings(*svgFolder, "line_", lines, layouts, args[1]);

    out << "line\tfitness\theight\n";
    for (std::size_t i = 0; i < layouts.size(); ++i)
        out << lines[i] << '\t' << static_cast<long long>(layouts[i]->fitness) << '\t' << layouts[i]->height
            << '\n';
    return ExitOk;
}

// Opens the result file for writing from its start, creating its folder when missing.
std::ofstream openResultFile(const std::filesystem::path& path)
{
    std::error_code ignored;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    if (!file)
        throw std::runtime_error(path.string() + ": cannot open the result file for writing");
    return file;
}

// The number of runs `text` asks for. Throws UsageError unless it is a whole number from
// 1 to MaxRuns.
std::size_t runCount(const std::string& text)
{
    constexpr std::size_t MaxRuns = 100000;
    std::size_t count = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9' || count > MaxRuns) {
            count = 0;
            break;
        }
        count = count * 10 + static_cast<std::size_t>(digit - '0');
    }
    if (count < 1 || count > MaxRuns)
        throw UsageError{"--runs needs a whole number from 1 to " + std::to_string(MaxRuns) + ", found " + text};
    return count;
}

int runCommand(std::vector<std::string> args, std::ostream& out)
{
    const std::optional<std::filesystem::path> svgFolder = takeSvgOption(args);
    const std::optional<std::string> runsText = takeOption(args, "--runs", "N", "a number");
    const std::optional<std::string> output = takeOption(args, "--output", "RESULT_FILE", "a file");
    if (args.size() > 2)
        throw UsageError{};
    const std::string parameterFile = args.size() == 2 ? args[1] : DefaultParameterFile;
    const std::size_t runs = runsText ? runCount(*runsText) : 1;
    if (svgFolder)
        createDrawingFolder(*svgFolder);

    // NOTE: one evaluation operator serves every run, as the window's batch does it.
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    std::ofstream resultFile;
    std::filesystem::path resultPath;
    std::string problemFile;
    std::vector<std::size_t> numbers;
    std::vector<parquo_graphics::GraphicsStructP> layouts;
    const auto report = [&] {
        if (svgFolder)
            writeDrawings(*svgFolder, "run_", numbers, layouts, problemFile);
        out << "run\tfitness\theight\n";
        for (std::size_t i = 0; i < layouts.size(); ++i)
            out << numbers[i] << '\t' << static_cast<long long>(layouts[i]->fitness) << '\t' << layouts[i]->height
                << '\n';
    };
    for (std::size_t run = 1; run <= runs; ++run) {
        const std::optional<std::vector<std::int32_t>> best = searchBestOrder(evalOp, "parquo2d-cli", parameterFile);
        if (!best) {
            report();
            throw std::runtime_error("run " + std::to_string(run) + " could not start; the runs stop here");
        }
        if (!resultFile.is_open()) {
            problemFile = evalOp->problemFile();
            resultPath = output ? std::filesystem::path(*output) : defaultResultPath(problemFile);
            resultFile = openResultFile(resultPath);
        }
        resultFile << resultLine(*best) << std::flush;
        if (!resultFile) {
            report();
            throw std::runtime_error(resultPath.string() + ": cannot write the result file (is the disk full?)");
        }
        numbers.push_back(run);
        layouts.push_back(bottomLeftFill(evalOp->problem(), *best));
    }
    report();
    return ExitOk;
}

int pardumpCommand(const std::vector<std::string>& args)
{
    if (args.size() != 2)
        throw UsageError{};
    const auto state = std::make_shared<evo::State>();
    state->setEvaluator(std::make_shared<ParquoEvalOp>());
    if (!state->dumpParameters(args[1], true))
        throw std::runtime_error(args[1] + ": cannot write the parameter dump");
    return ExitOk;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try {
        const auto asksForHelp = [](const std::string& word) { return word == "-h" || word == "--help"; };
        if (std::any_of(args.begin(), args.end(), asksForHelp)) {
            out << Usage;
            return ExitOk;
        }
        if (!args.empty() && args[0] == "run")
            return runCommand(args, out);
        if (!args.empty() && args[0] == "layout")
            return layoutCommand(args, out);
        if (!args.empty() && args[0] == "pardump")
            return pardumpCommand(args);
        throw UsageError{};
    } catch (const UsageError& error) {
        if (!error.problem.empty())
            err << "parquo2d-cli: " << error.problem << '\n';
        err << Usage;
        return ExitUsage;
    } catch (const std::exception& failure) {
        err << "parquo2d-cli: " << failure.what() << '\n';
        return ExitBadInput;
    }
}

}  // namespace parquo
