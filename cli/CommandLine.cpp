#include "cli/CommandLine.h"

#include "evo/core/InputFile.h"
#include "evo/engine/OutputFiles.h"
#include "evo/engine/State.h"
#include "parquo/BottomLeftFill.h"
#include "parquo/ParquoEvalOp.h"
#include "parquo/ProblemReader.h"
#include "parquo/ResultFile.h"
#include "parquo/ResultFileWriter.h"
#include "parquo/SearchRun.h"
#include "parquo/SvgWriter.h"
#include "parquo/WorkingFolder.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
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
    "  pardump  Writes every parameter the engine knows, with its default and its\n"
    "           description, to FILE: a parameter file to start from.\n"
    "\n"
    "Options:\n"
    "  --runs N              run: the number of runs, from 1 to 100000.\n"
    "  --output RESULT_FILE  run: the result file, instead of the problem's default.\n"
    "  --svg DIR             Also draws every layout as an SVG picture into the folder\n"
    "                        DIR, which is created when missing: DIR/run_N.svg for the\n"
    "                        best order of run N, DIR/line_N.svg for the order on line\n"
    "                        N, titled with the problem file's name, the fitness and\n"
    "                        the height.\n"
    "\n"
    "Exit status: 0 on success, 1 for a bad or missing file, a run that cannot start or\n"
    "a file that cannot be written, 2 for wrong usage.\n";

// Wrong words on the command line; `problem` says which.
struct UsageError {
    std::string problem;
};

// The words after a command's name: its operands, named in messages by `operandNames` of
// which the first `required` must be given, and its options that take a value. Room is
// left for more options: each is one addOption.
class CommandWords {
public:
    CommandWords(std::string commandName, std::vector<std::string> operandNames, std::size_t required)
        : command(std::move(commandName)), names(std::move(operandNames)), requiredCount(required)
    {
        parser.set_help_flag();
        parser.allow_extras();
        parser.add_option("OPERANDS", operandWords);
    }

    // Declares the option `name` that takes a value, shown as `placeholder` in the usage and
    // described as `what` in messages ("a folder").
    void addOption(const std::string& name, const std::string& placeholder, const std::string& what)
    {
        OptionWords& option = options[name];
        option.placeholder = placeholder;
        option.what = what;
        parser.add_option(name, option.values)
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }

    // Parses `words`. Throws UsageError naming an unknown option, an operand too many or
    // missing, an option without its value or given twice.
    void parse(std::vector<std::string> words)
    {
        // NOTE: CLI11 takes the words of a list from its back.
        std::reverse(words.begin(), words.end());
        try {
            parser.parse(words);
        } catch (const CLI::ArgumentMismatch& mismatch) {
            const std::string text = mismatch.what();
            const auto named = options.find(text.substr(0, text.find(':')));
            if (named == options.end())
                throw UsageError{command + ": " + text};
            throw needsValue(named->first);
        } catch (const CLI::ParseError& error) {
            throw UsageError{command + ": " + error.what()};
        }
        for (const std::string& extra : parser.remaining()) {
            if (extra != "--")
                throw UsageError{command + ": unknown option " + extra};
        }
        if (operandWords.size() > names.size())
            throw UsageError{command + ": unexpected operand " + operandWords[names.size()]};
        if (operandWords.size() < requiredCount)
            throw UsageError{command + " needs " + names[operandWords.size()]};
        for (const auto& [name, option] : options) {
            if (option.values.size() > 1)
                throw UsageError{name + " is given twice"};
        }
    }

    // The operands, in order.
    const std::vector<std::string>& operands() const { return operandWords; }

    // The value of option `name`, or nothing when it is not given. Throws UsageError when
    // the value is empty or starts like an option: a forgotten value.
    std::optional<std::string> option(const std::string& name) const
    {
        const OptionWords& option = options.at(name);
        if (option.values.empty())
            return std::nullopt;
        const std::string& value = option.values.front();
        if (value.empty() || value.front() == '-')
            throw needsValue(name);
        return value;
    }

private:
    struct OptionWords {
        std::string placeholder;
        std::string what;
        std::vector<std::string> values;
    };

    UsageError needsValue(const std::string& name) const
    {
        const OptionWords& option = options.at(name);
        return UsageError{name + " needs " + option.what + ": " + name + " " + option.placeholder};
    }

    std::string command;
    std::vector<std::string> names;
    std::size_t requiredCount;
    CLI::App parser;
    std::vector<std::string> operandWords;
    std::map<std::string, OptionWords> options;
};

// Creates the drawing folder `folder` with its parents when missing. Throws
// SvgWriteError when it cannot.
void createDrawingFolder(const std::filesystem::path& folder)
{
    std::error_code reason;
    std::filesystem::create_directories(folder, reason);
    if (reason)
        throw SvgWriteError(folder.string() + ": cannot create the folder for drawings (" + reason.message() + ")");
}

// Draws `layout` into `folder` as <name>.svg ("line_3.svg", "run_1.svg"), titled
// "<problem file name>: fitness <fitness>, height <height>". Throws SvgWriteError.
void writeDrawing(const std::filesystem::path& folder, const std::string& name,
                  const parquo_graphics::GraphicsStructP& layout, const std::filesystem::path& problemFile)
{
    const std::string title = problemFile.filename().string() + ": fitness "
                              + std::to_string(static_cast<long long>(layout->fitness)) + ", height "
                              + std::to_string(layout->height);
    writeLayoutSvg(folder / (name + ".svg"), layout, title);
}

// One row of a table: a number, the layout's fitness and its height.
std::string tableRow(std::size_t number, const parquo_graphics::GraphicsStruct& layout)
{
    return std::to_string(number) + '\t' + std::to_string(static_cast<long long>(layout.fitness)) + '\t'
           + std::to_string(layout.height) + '\n';
}

// Opens the result file `path` for reading, after refusing what must not be read whole.
// Throws ResultFileError.
std::ifstream openResultFile(const std::string& path)
{
    if (const std::optional<std::string> refusal = evo::inputFileRefusal(path))
        throw ResultFileError(path + ": " + *refusal);
    std::ifstream in(path);
    if (!in)
        throw ResultFileError(path + ": cannot open the result file");
    return in;
}

int layoutCommand(const std::vector<std::string>& words, std::ostream& out)
{
    CommandWords command("layout", {"PROBLEM_FILE", "RESULT_FILE"}, 1);
    command.addOption("--svg", "DIR", "a folder");
    command.parse(words);
    const std::optional<std::string> svgFolder = command.option("--svg");
    const std::string& problemFile = command.operands()[0];
    const Problem problem = loadProblem(problemFile);

    // Each line is laid out, printed and drawn in turn, so that a file of any length takes
    // the memory of one layout; it is read through once before, so that a file with a bad
    // line prints and draws nothing.
    std::optional<std::ifstream> resultFile;
    if (command.operands().size() == 2) {
        const std::string& path = command.operands()[1];
        resultFile = openResultFile(path);
        ResultFileReader check(*resultFile, path, problem.pieces.size());
        while (check.next()) {
        }
        resultFile->clear();
        resultFile->seekg(0);
    }
    if (svgFolder)
        createDrawingFolder(*svgFolder);

    out << "line\tfitness\theight\n";
    const auto show = [&](const StoredOrder& stored) {
        const parquo_graphics::GraphicsStructP layout = bottomLeftFill(problem, stored.order);
        if (svgFolder)
            writeDrawing(*svgFolder, "line_" + std::to_string(stored.line), layout, problemFile);
        out << tableRow(stored.line, *layout);
    };
    if (resultFile) {
        ResultFileReader reader(*resultFile, command.operands()[1], problem.pieces.size());
        while (const std::optional<StoredOrder> stored = reader.next())
            show(*stored);
    } else {
        StoredOrder identity{1, std::vector<std::int32_t>(problem.pieces.size())};
        std::iota(identity.order.begin(), identity.order.end(), 0);
        show(identity);
    }
    return ExitOk;
}

// The number of runs `text` asks for. Throws UsageError unless it is a whole number from
// 1 to MaxRuns.
std::size_t runCount(const std::string& text)
{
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

// The content of the parameter file at `path`, or nothing when it cannot be read whole; the
// engine then says why.
std::optional<std::string> parameterFileContent(const std::string& path)
{
    if (evo::inputFileRefusal(path))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first of `errors`, or a word that there is none.
std::string firstError(const std::vector<std::string>& errors)
{
    return errors.empty() ? std::string("the engine gave no reason") : errors.front();
}

int runCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    CommandWords command("run", {"PARAMETER_FILE"}, 0);
    command.addOption("--runs", "N", "a number");
    command.addOption("--output", "RESULT_FILE", "a file");
    command.addOption("--svg", "DIR", "a folder");
    command.parse(words);
    const std::optional<std::string> runsText = command.option("--runs");
    const std::optional<std::string> output = command.option("--output");
    const std::optional<std::string> svgFolder = command.option("--svg");
    const std::string parameterFile = command.operands().empty() ? DefaultParameterFile : command.operands()[0];
    const std::size_t runs = runsText ? runCount(*runsText) : 1;
    if (svgFolder)
        createDrawingFolder(*svgFolder);

    // NOTE: every run starts from the parameter file as it was when the batch began: a run
    // resumed from a milestone writes its milestone over the file, and the next run must
    // not resume from that.
    const std::optional<std::string> parameters = parameterFileContent(parameterFile);
    // NOTE: one evaluation operator serves every run, as the window's batch does it.
    const auto evalOp = std::make_shared<ParquoEvalOp>();
    std::unique_ptr<ResultFileWriter> resultFile;
    std::string table = "run\tfitness\theight\n";
    std::vector<std::string> failures;
    const auto stop = [&](const std::string& why) {
        out << table;
        throw std::runtime_error(why);
    };
    for (std::size_t run = 1; run <= runs; ++run) {
        SearchRun search(evalOp, "parquo2d-cli", parameterFile, parameters);
        if (!search.ready())
            stop("run " + std::to_string(run) + " could not start, so the runs stop here: " + firstError(search.errors()));
        if (!resultFile) {
            const std::filesystem::path resultPath =
                output ? std::filesystem::path(*output) : defaultResultPath(evalOp->problemFile());
            if (const std::optional<std::string> overwrite =
                    evo::overwrittenInput({{"result file", resultPath.string()}},
                                          {{"parameter file", parameterFile}, {"problem file", evalOp->problemFile()}}))
                throw std::runtime_error(*overwrite);
            resultFile = std::make_unique<ResultFileWriter>(resultPath);
        }
        const std::size_t errorsBefore = search.errors().size();
        const std::optional<std::vector<std::int32_t>> best = search.search();
        if (!best)
            stop("run " + std::to_string(run) + " could not be carried out, so the runs stop here: "
                 + firstError(search.errors()));
        try {
            if (resultFile->append(resultLine(*best)) == ResultFileWriter::Placement::Remade)
                err << "parquo2d-cli: " << resultFile->path().string() << ": the result file was removed during the batch; its "
                    << resultFile->lineCount() << " lines were written to it again\n";
        } catch (const ResultWriteError& failure) {
            stop(failure.what());
        }
        const std::vector<std::string> errors = search.errors();
        for (std::size_t i = errorsBefore; i < errors.size(); ++i)
            failures.push_back("run " + std::to_string(run) + ": " + errors[i]);
        const parquo_graphics::GraphicsStructP layout = bottomLeftFill(evalOp->problem(), *best);
        if (svgFolder)
            writeDrawing(*svgFolder, "run_" + std::to_string(run), layout, evalOp->problemFile());
        table += tableRow(run, *layout);
    }
    out << table;
    if (!failures.empty()) {
        const std::string more =
            failures.size() > 1 ? " (and " + std::to_string(failures.size() - 1) + " more errors)" : std::string();
        throw std::runtime_error(failures.front() + more);
    }
    return ExitOk;
}

int pardumpCommand(const std::vector<std::string>& words)
{
    CommandWords command("pardump", {"FILE"}, 1);
    command.parse(words);
    const std::string& file = command.operands()[0];
    const auto state = std::make_shared<evo::State>();
    state->setEvaluator(std::make_shared<ParquoEvalOp>());
    if (!state->dumpParameters(file, true))
        throw std::runtime_error(file + ": cannot write the parameter dump");
    return ExitOk;
}

int runWords(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try {
        const auto asksForHelp = [](const std::string& word) { return word == "-h" || word == "--help"; };
        if (std::any_of(args.begin(), args.end(), asksForHelp)) {
            out << Usage;
            return ExitOk;
        }
        if (args.empty())
            throw UsageError{"no command given"};
        const std::vector<std::string> words(args.begin() + 1, args.end());
        if (args[0] == "run")
            return runCommand(words, out, err);
        if (args[0] == "layout")
            return layoutCommand(words, out);
        if (args[0] == "pardump")
            return pardumpCommand(words);
        throw UsageError{"unknown command " + args[0]};
    } catch (const UsageError& error) {
        err << "parquo2d-cli: " << error.problem << '\n' << Usage;
        return ExitUsage;
    } catch (const std::exception& failure) {
        err << "parquo2d-cli: " << failure.what() << '\n';
        return ExitBadInput;
    }
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const int status = runWords(args, out, err);
    // A result nobody receives is no success: standard output may be a full disk or a
    // closed pipe.
    if (!out.flush()) {
        err << "parquo2d-cli: cannot write to standard output\n";
        return status == ExitOk ? ExitBadInput : status;
    }
    return status;
}

}  // namespace parquo
