#include "cli/CommandLine.h"

#include "cli/ProgressNotes.h"
#include "cli/RunTable.h"
#include "evo/core/Communicator.h"
#include "evo/core/InputFile.h"
#include "evo/core/Services.h"
#include "evo/engine/OutputFiles.h"
#include "evo/engine/State.h"
#include "parquo/files/CsvLine.h"
#include "parquo/files/PlacementsFile.h"
#include "parquo/files/ProblemImport.h"
#include "parquo/files/ProblemSource.h"
#include "parquo/files/ProblemReader.h"
#include "parquo/files/ResultFile.h"
#include "parquo/files/ResultFileWriter.h"
#include "parquo/files/SvgWriter.h"
#include "parquo/files/TextNumbers.h"
#include "parquo/files/WholeFile.h"
#include "parquo/files/WorkingFolder.h"
#include "parquo/layout/BottomLeftFill.h"
#include "parquo/layout/LayoutCheck.h"
#include "parquo/layout/LowerBound.h"
#include "parquo/search/FinishedRuns.h"
#include "parquo/search/ParquoEvalOp.h"
#include "parquo/search/SearchBatch.h"
#include "parquo/search/SearchRun.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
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
#include <thread>

namespace parquo {

namespace {

const char* const Usage =
    "Usage: parquo2d-cli run [PARAMETER_FILE] [--runs N] [--jobs N] [--seed S] [--time SECONDS]\n"
    "                        [--evaluations N] [--output RESULT_FILE] [--csv FILE] [--svg DIR]\n"
    "       parquo2d-cli run PROBLEM_FILE|CUT_LIST [CUT_OPTIONS] [--runs N] [--jobs N]\n"
    "                        [--seed S] [--time SECONDS] [--evaluations N]\n"
    "                        [--output RESULT_FILE] [--csv FILE] [--svg DIR]\n"
    "       parquo2d-cli layout PROBLEM_FILE [RESULT_FILE] [--csv FILE] [--svg DIR]\n"
    "       parquo2d-cli merge RESULT_FILE TABLE [RESULT_FILE TABLE ...] --output RESULT_FILE\n"
    "       parquo2d-cli check PROBLEM_FILE PLACEMENTS_FILE\n"
    "       parquo2d-cli convert INPUT [CUT_OPTIONS] [--output PROBLEM_FILE]\n"
    "       parquo2d-cli pardump FILE\n"
    "       parquo2d-cli -h | --help\n"
    "CUT_OPTIONS: [--width W] [--rotation allowed|none] [--kerf K]\n"
    "             [--trim LEFT,RIGHT,START,END] [--resolution R]\n"
    "\n"
    "Commands:\n"
    "  run      Searches for the best order of pieces: N independent runs (default 1)\n"
    "           of the engine on PARAMETER_FILE (default ./config/parameters.txt),\n"
    "           which names the problem in \"tsp.infile\". Each run's best order is one\n"
    "           line of RESULT_FILE (default output/<problem file name>.out), written\n"
    "           in run order as the runs end. The engine reports as it goes; at the end\n"
    "           a line gives the problem's pieces, strip width, total area and lower\n"
    "           bound of the height with the bound that gives it, and a table\n"
    "           \"run<TAB>fitness<TAB>height<TAB>gap<TAB>seed<TAB>evaluations<TAB>seconds\"\n"
    "           has one row per run (gap: how far the height is above the lower bound).\n"
    "           With term.bound 1, as shipped, a run that proved its layout optimal\n"
    "           stops at once; after the table come a blank line and, for each such\n"
    "           run, a line \"run N: optimal: REASON\" that says how: \"equals the\n"
    "           lower bound\", \"every order tried\" (a problem of few pieces has all\n"
    "           its orders tried first) or \"the exact search closed\". A batch that\n"
    "           takes long notes on standard error every ten seconds how far it came.\n"
    "           Ctrl+C stops the runs under way at once (a run laying out a very large\n"
    "           problem finishes that layout first); their best orders so far are\n"
    "           written and the status is 130.\n"
    "           A parameter file whose \"batch.repeats\" N is above 1 has the engine\n"
    "           make its own batch of N runs, one after another, each with its own\n"
    "           log file (\"log.filename\" with _1, _2, ... before its extension);\n"
    "           --runs is then refused.\n"
    "           Started by mpirun -n K, each run is one search by K islands, one per\n"
    "           process, that pass emigrants around a ring; process 0 writes the\n"
    "           results, and the runs are made one after another.\n"
    "           Given a PROBLEM_FILE or a CUT_LIST instead of a parameter file (which\n"
    "           is XML), the runs read ./config/parameters.txt with \"tsp.infile\" set to\n"
    "           the problem. A cut list is first converted as convert does, with\n"
    "           CUT_OPTIONS, into input/converted/<its name>.txt, named on standard\n"
    "           error; the window converts it to the same file.\n"
    "  layout   Lays out every order of RESULT_FILE (one order a line: piece numbers\n"
    "           separated by white space; blank lines are skipped), or the order\n"
    "           0 1 ... size-1 when no RESULT_FILE is given, on the strip of\n"
    "           PROBLEM_FILE by bottom-left fill. Prints the problem's line as run does,\n"
    "           then the header line \"line<TAB>fitness<TAB>height<TAB>gap\" and for each\n"
    "           layout the order's line number, its fitness (percent of the used strip\n"
    "           covered, a whole number), the used height and its gap.\n"
    "  merge    Gathers the runs of several batches of one problem, each given as its\n"
    "           RESULT_FILE and its TABLE (the standard output of its run command,\n"
    "           or the table alone), into one result file, --output RESULT_FILE, and\n"
    "           prints the problem's line and one table of all the runs: numbered\n"
    "           1, 2, ... in the order given, each with its seed and its figures.\n"
    "           Warns of two runs with one seed.\n"
    "  check    Checks the layouts of PLACEMENTS_FILE (as --csv writes it) against\n"
    "           PROBLEM_FILE, without the placement code: every piece placed exactly\n"
    "           once, with its own size and type (turned only where its type may\n"
    "           turn, as its rotated mark says), inside the strip and its margins, no\n"
    "           two sharing a cell or closer than the kerf. Prints each fault with the\n"
    "           pieces involved, then each layout's height, fitness and waste; exit\n"
    "           status 1 when there is a fault.\n"
    "  convert  Writes a problem file from INPUT, which is either a cut list (CSV with\n"
    "           commas, semicolons or TABs and a header naming the columns of the\n"
    "           width, the height and the quantity, and perhaps of the name and of\n"
    "           turning, in English, Croatian or German), or the plain text of the\n"
    "           strip-packing benchmark collections (the number of pieces, a line with\n"
    "           the strip width and perhaps the best known height, then\n"
    "           \"[id] width height\" a piece). Equal pieces become one type; each name\n"
    "           is kept. The strip width is --width W, or the one INPUT gives. A part\n"
    "           wider than the usable width that may not turn to fit is refused with\n"
    "           its line, and nothing is written. The problem goes to PROBLEM_FILE, or\n"
    "           to standard output.\n"
    "  pardump  Writes every parameter the engine knows, with its default and its\n"
    "           description, to FILE: a parameter file to start from.\n"
    "\n"
    "Options:\n"
    "  --runs N              run: the number of runs, from 1 to 100000.\n"
    "  --jobs N              run: how many runs are made at once, each on a core;\n"
    "                        default: the number of cores.\n"
    "  --seed S              run: run k draws its random numbers from the seed S + k - 1\n"
    "                        (S from 1), instead of the parameter file's randomizer.seed.\n"
    "  --time SECONDS        run: how long each run may search (fractions allowed),\n"
    "                        instead of the parameter file's term.seconds. A run\n"
    "                        stopped by time repeats from its seed only as far as\n"
    "                        the machine's speed allows.\n"
    "  --evaluations N       run: each run stops after N evaluations of orders (the\n"
    "                        generation under way ends first), N from 1, instead of\n"
    "                        the parameter file's term.eval; without --time the\n"
    "                        file's term.seconds is dropped. Such a run repeats\n"
    "                        exactly from its seed.\n"
    "  --output RESULT_FILE  run: the result file, instead of the problem's default;\n"
    "                        merge: the merged result file.\n"
    "  --width W             convert, and run with a cut list: the strip width.\n"
    "  --rotation allowed|none\n"
    "                        convert, run: whether parts may turn by a quarter (default\n"
    "                        none); a row's rotate column (yes or no) overrides it.\n"
    "  --kerf K              convert, run: the width of the saw's cut between parts.\n"
    "  --trim LEFT,RIGHT,START,END\n"
    "                        convert, run: the strip's edges kept free.\n"
    "  --resolution R        convert, run: the length of a cell (0.1, say); the lengths\n"
    "                        of the cut list and of these options must be whole\n"
    "                        numbers of cells. Without it they must be whole numbers.\n"
    "                        Lengths are in the cut list's unit.\n"
    "  --csv FILE            Also writes where every piece lies, for cutting:\n"
    "                        \"run,piece,type,x,y,width,height\" (layout: \"line,...\"), one\n"
    "                        row per piece, x and y of its lower-left cell, lengths in\n"
    "                        the problem's unit; \",rotated,name\" follow for a problem\n"
    "                        with a resolution, kerf, trim, rotation or piece names.\n"
    "  --svg DIR             Also draws every layout as an SVG picture into the folder\n"
    "                        DIR, which is created when missing: DIR/run_N.svg for the\n"
    "                        best order of run N, DIR/line_N.svg for the order on line\n"
    "                        N, titled with the problem file's name, the fitness and\n"
    "                        the height.\n"
    "\n"
    "Exit status: 0 on success, 1 for a bad or missing file, a run that cannot start or\n"
    "a file that cannot be written, 2 for wrong usage, 130 for runs stopped by Ctrl+C.\n";

// Wrong words on the command line; `problem` says which.
struct UsageError {
    std::string problem;
};

// A batch that stops because another island could not go on: that island and island 0 say
// why, this one stops without a word.
struct SilentStop {};

// Ends a command that Ctrl+C or a request to terminate stopped, with ExitInterrupted.
struct Interrupted {};

// Throws Interrupted once `interrupt` is set: long commands ask between their lines and
// layouts, so that what they wrote is whole.
void heed(const std::atomic<bool>* interrupt)
{
    if (interrupt && *interrupt)
        throw Interrupted{};
}

// The words after a command's name: its operands, named in messages by `operandNames` of
// which the first `required` must be given (and, when `repeated`, any number after them
// again and again in the names' order), and its options that take a value. Room is left for
// more options: each is one addOption.
class CommandWords {
public:
    CommandWords(std::string commandName, std::vector<std::string> operandNames, std::size_t required,
                 bool repeated = false)
        : command(std::move(commandName)), names(std::move(operandNames)), requiredCount(required),
          repeating(repeated)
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
        if (operandWords.size() > names.size() && !repeating)
            throw UsageError{command + ": unexpected operand " + operandWords[names.size()]};
        if (operandWords.size() < requiredCount)
            throw UsageError{command + " needs " + names[operandWords.size()]};
        if (repeating && operandWords.size() % names.size() != 0)
            throw UsageError{command + " needs " + names[operandWords.size() % names.size()] + " after "
                             + operandWords.back()};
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
        // NOTE: a negative number is a value, which the option then refuses as out of range.
        const bool negativeNumber = value.size() > 1 && value.front() == '-' && std::isdigit(static_cast<unsigned char>(value[1]))
                                    && option.what == "a number";
        if (value.empty() || (value.front() == '-' && !negativeNumber))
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
    bool repeating;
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
// "<problem file name>: fitness <fitness>, height <height>", the height in the problem's
// unit, each piece named by its type. Throws SvgWriteError.
void writeDrawing(const std::filesystem::path& folder, const std::string& name,
                  const parquo_graphics::GraphicsStructP& layout, const std::filesystem::path& problemFile,
                  const Problem& problem)
{
    const std::string title = problemFile.filename().string() + ": fitness "
                              + std::to_string(static_cast<long long>(layout->fitness)) + ", height "
                              + lengthText(layout->height, problem);
    writeLayoutSvg(folder / (name + ".svg"), layout, title, problem.typeNames);
}

// The line before a table that gives the facts of the problem in `problemFile`, whose
// best lower bound is `bound`, named after the bound that gives it.
std::string problemFacts(const std::string& problemFile, const Problem& problem, const LowerBound& bound)
{
    const std::size_t tokens = problem.orderLength() - problem.pieces.size();
    return std::filesystem::path(problemFile).filename().string() + ": " + std::to_string(problem.pieces.size())
           + " pieces" + (tokens > 0 ? " and " + std::to_string(tokens) + " turn tokens" : std::string())
           + ", strip width " + lengthText(problem.stripWidth, problem) + ", total area "
           + std::to_string(problem.totalArea) + ", lower bound " + lengthText(bound.height, problem) + " by "
           + boundName(bound.kind) + '\n';
}

// Appends the row of a layout table for the placement `outcome` of line `line` of a
// problem whose lower bound is `bound`: its number, the fitness, the height in the
// problem's unit and the gap, separated by TABs.
void appendTableRow(std::string& table, std::size_t line, const PlacementOutcome& outcome, const Problem& problem,
                    std::int64_t bound)
{
    char row[96];
    const int length = std::snprintf(
        row, sizeof row, "%zu\t%lld\t%s\t%s\n", line,
        static_cast<long long>(layoutFitness(problem, outcome, FitnessMeasure::Percent)),
        lengthInUnit(outcome.usedHeight, problem.cellLength).c_str(),
        gapText(gapPercent(outcome.usedHeight, bound)).c_str());
    table.append(row, static_cast<std::size_t>(std::max(length, 0)));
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

// A placements file of a problem being written, a layout's rows at a time, each layout's
// rows whole or not at all (as the result file's lines), so that a full disk never leaves
// half a row. Throws std::runtime_error naming the file, and why, when it cannot be opened
// or written.
class PlacementsFile {
public:
    PlacementsFile(const std::string& filePath, const std::string& numberColumn, const Problem& problem)
    {
        try {
            file.emplace(filePath);
        } catch (const ResultWriteError& failure) {
            throw std::runtime_error(std::string(failure.what()) + " (the placements file)");
        }
        std::ostringstream header;
        writePlacementsHeader(header, numberColumn, problem);
        append(header.str());
    }

    void write(std::int64_t number, const parquo_graphics::GraphicsStruct& layout,
               const std::vector<std::int32_t>& order, const Problem& problem)
    {
        std::ostringstream rows;
        writePlacements(rows, {number, placementsOf(layout, order, problem.pieces.size())}, problem);
        append(rows.str());
    }

private:
    void append(const std::string& rows)
    {
        try {
            file->append(rows);
        } catch (const ResultWriteError& failure) {
            throw std::runtime_error(std::string(failure.what()) + " (the placements file)");
        }
    }

    std::optional<ResultFileWriter> file;
};

int layoutCommand(const std::vector<std::string>& words, std::ostream& out, const std::atomic<bool>* interrupt)
{
    CommandWords command("layout", {"PROBLEM_FILE", "RESULT_FILE"}, 1);
    command.addOption("--svg", "DIR", "a folder");
    command.addOption("--csv", "FILE", "a file");
    command.parse(words);
    const std::optional<std::string> svgFolder = command.option("--svg");
    const std::optional<std::string> csvPath = command.option("--csv");
    const std::string& problemFile = command.operands()[0];
    const Problem problem = loadProblem(problemFile);

    // Each line is laid out in turn, so that a file of any length takes the memory of one
    // layout and the table's rows; the table is printed once every line was read, so that a
    // file with a bad line prints nothing. Drawings and placements are written line by line,
    // so the file is then read through once before, so that a bad line writes none.
    std::optional<std::ifstream> resultFile;
    if (command.operands().size() == 2) {
        const std::string& path = command.operands()[1];
        resultFile = openResultFile(path);
        if (svgFolder || csvPath) {
            ResultFileReader check(*resultFile, path, problem.orderLength());
            while (check.next())
                heed(interrupt);
            resultFile->clear();
            resultFile->seekg(0);
        }
    }
    if (svgFolder)
        createDrawingFolder(*svgFolder);
    std::optional<PlacementsFile> placements;
    if (csvPath) {
        std::vector<evo::NamedFile> inputs{{"problem file", problemFile}};
        if (resultFile)
            inputs.push_back({"result file", command.operands()[1]});
        if (const std::optional<std::string> overwrite = evo::overwrittenInput({{"placements file", *csvPath}}, inputs))
            throw std::runtime_error(*overwrite);
        placements.emplace(*csvPath, "line", problem);
    }

    // NOTE: the table needs only the height and the fitness, which one filler gives in the
    // working memory it keeps; the layout's pieces are made only for a drawing or the
    // placements.
    BottomLeftFiller filler;
    const LowerBound bound = bestLowerBound(problem);
    std::string table = problemFacts(problemFile, problem, bound) + "line\tfitness\theight\tgap\n";
    const auto show = [&](const StoredOrder& stored) {
        heed(interrupt);
        if (svgFolder || placements) {
            const parquo_graphics::GraphicsStructP layout = bottomLeftFill(problem, stored.order);
            if (svgFolder)
                writeDrawing(*svgFolder, "line_" + std::to_string(stored.line), layout, problemFile, problem);
            if (placements)
                placements->write(static_cast<std::int64_t>(stored.line), *layout, stored.order, problem);
        }
        appendTableRow(table, stored.line, filler.place(problem, stored.order), problem, bound.height);
    };
    if (resultFile) {
        ResultFileReader reader(*resultFile, command.operands()[1], problem.orderLength());
        while (const std::optional<StoredOrder> stored = reader.next())
            show(*stored);
    } else {
        StoredOrder identity{1, std::vector<std::int32_t>(problem.orderLength())};
        std::iota(identity.order.begin(), identity.order.end(), 0);
        show(identity);
    }
    out << table;
    return ExitOk;
}

// The whole number `text` gives option `name`, from `low` to `high` (`why` says what sets
// the bounds, when something does). Throws UsageError for anything else.
std::uint64_t wholeOption(const std::string& name, const std::string& text, std::uint64_t low, std::uint64_t high,
                          const std::string& why = "")
{
    const std::optional<std::int64_t> value = wholeNumber(text);
    if (!value || *value < 0 || static_cast<std::uint64_t>(*value) < low || static_cast<std::uint64_t>(*value) > high)
        throw UsageError{name + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high)
                         + why + ", found " + text};
    return static_cast<std::uint64_t>(*value);
}

// The most evaluations --evaluations takes: the most a whole number option may be.
constexpr std::uint64_t MaxEvaluations = 9223372036854775807u;

// The seconds `text` gives --time: a number above 0, fractions allowed. Throws UsageError.
std::string secondsOption(const std::string& text)
{
    double seconds = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || !(seconds > 0.0) || !std::isfinite(seconds))
        throw UsageError{"--time needs a number of seconds above 0, found " + text};
    return text;
}

// The options that say how a list of pieces becomes a problem, all lengths in the list's
// unit: convert's, and run's for a cut list.
const char* const CutOptions[] = {"--width", "--rotation", "--kerf", "--trim", "--resolution"};

void addCutOptions(CommandWords& command)
{
    command.addOption("--width", "W", "a length");
    command.addOption("--rotation", "allowed|none", "a word");
    command.addOption("--kerf", "K", "a length");
    command.addOption("--trim", "LEFT,RIGHT,START,END", "four lengths");
    command.addOption("--resolution", "R", "a length");
}

// The cells of `resolution` that `text` gives option `name`, from `low`. Throws UsageError,
// suggesting a resolution for a decimal given without one.
std::int32_t cellsOption(const std::string& name, const std::string& text,
                         const std::optional<Problem::CellLength>& resolution, std::int64_t low)
{
    const LengthCells length = lengthCells(text, resolution);
    switch (length.status) {
    case LengthCells::Status::Cells:
        if (length.cells >= low)
            return static_cast<std::int32_t>(length.cells);
        break;
    case LengthCells::Status::NotWhole:
        if (!resolution)
            throw UsageError{name + " " + text + " is not a whole number of cells; use --resolution "
                             + resolutionFor(text)};
        throw UsageError{name + " " + text + " is not a whole number of cells of " + lengthInUnit(1, *resolution)};
    case LengthCells::Status::TooLong:
        throw UsageError{name + " " + text + " is more than 2147483647 cells"};
    case LengthCells::Status::NoLength:
        break;
    }
    throw UsageError{name + " needs a length " + (low > 0 ? "above 0" : "from 0") + ", found " + text};
}

// The problem text of the list of pieces at `input`, converted as the cut options of
// `command` say. Throws UsageError for a bad option, ImportError for a list that cannot be
// converted, naming its file and line.
std::string convertedList(const CommandWords& command, const std::string& input)
{
    std::optional<Problem::CellLength> resolution;
    if (const std::optional<std::string> text = command.option("--resolution")) {
        const std::optional<std::pair<std::int64_t, std::int32_t>> length = decimalLength(*text);
        if (!length)
            throw UsageError{"--resolution needs a length above 0 with at most 6 decimals after a point, such as "
                             "0.1, found " + *text};
        resolution = Problem::CellLength{length->first, length->second};
    }
    std::optional<std::int32_t> width;
    if (const std::optional<std::string> text = command.option("--width"))
        width = cellsOption("--width", *text, resolution, 1);
    CuttingSettings cutting;
    if (const std::optional<std::string> rotation = command.option("--rotation")) {
        if (*rotation != "allowed" && *rotation != "none")
            throw UsageError{"--rotation needs allowed or none, found " + *rotation};
        cutting.turning = *rotation == "allowed";
    }
    if (const std::optional<std::string> kerf = command.option("--kerf"))
        cutting.kerf = cellsOption("--kerf", *kerf, resolution, 0);
    if (const std::optional<std::string> trim = command.option("--trim")) {
        if (std::count(trim->begin(), trim->end(), ',') != 3)
            throw UsageError{"--trim needs four lengths, LEFT,RIGHT,START,END, found " + *trim};
        std::int32_t cells[4] = {};
        std::size_t from = 0;
        for (std::int32_t& side : cells) {
            const std::size_t comma = trim->find(',', from);
            side = cellsOption("--trim", trim->substr(from, comma == std::string::npos ? comma : comma - from),
                               resolution, 0);
            from = comma + 1;
        }
        cutting.margins = {cells[0], cells[1], cells[2], cells[3]};
    }

    ImportedPieces pieces;
    try {
        pieces = readPieceList(input, resolution);
    } catch (const ImportError& error) {
        if (error.resolutionHint().empty())
            throw;
        throw ImportError(std::string(error.what()) + "; use --resolution " + error.resolutionHint());
    }
    if (!width)
        width = pieces.stripWidth;
    if (!width)
        throw ImportError(input + ": the file gives no strip width; name it with --width W");
    return convertedProblemText(pieces, *width, input, cutting);
}

// What the operand of run names: a parameter file (XML, or a file that cannot be read, which
// the engine then names), or else a problem file or a list of pieces, as ProblemSource tells
// them apart.
enum class RunInput { ParameterFile, ProblemFile, PieceList };

RunInput runInputOf(const std::string& path)
{
    if (evo::inputFileRefusal(path))
        return RunInput::ParameterFile;
    std::ifstream in(path, std::ios::binary);
    std::string start(4096, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(in.gcount()));
    if (start.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start.erase(0, 3);
    const std::size_t first = start.find_first_not_of(" \t\r\n");
    if (!in.is_open() || first == std::string::npos || start[first] == '<')
        return RunInput::ParameterFile;
    return isProblemFile(path) ? RunInput::ProblemFile : RunInput::PieceList;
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

// Why the runs stop at the run of `report`, which is refused for `refusal`, in a batch that
// began with the problem file `problemFile`.
std::string refusalText(RunRefusal refusal, const RunReport& report, const std::string& problemFile)
{
    const std::string run = "run " + std::to_string(report.run);
    switch (refusal) {
    case RunRefusal::NotStarted:
        return run + " could not start, so the runs stop here: " + firstError(report.errors);
    case RunRefusal::OtherProblem:
        return run + " searched the problem " + report.problem->problemFile() + ", not " + problemFile
               + " as the runs before it, so the runs stop here";
    case RunRefusal::NotSearched:
        break;
    }
    return run + " could not be carried out, so the runs stop here: " + firstError(report.errors);
}

int runCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
               std::atomic<bool>* interrupt)
{
    CommandWords command("run", {"FILE"}, 0);
    addCutOptions(command);
    command.addOption("--runs", "N", "a number");
    command.addOption("--jobs", "N", "a number");
    command.addOption("--seed", "S", "a number");
    command.addOption("--time", "SECONDS", "a number");
    command.addOption("--evaluations", "N", "a number");
    command.addOption("--output", "RESULT_FILE", "a file");
    command.addOption("--csv", "FILE", "a file");
    command.addOption("--svg", "DIR", "a folder");
    command.parse(words);
    const std::optional<std::string> output = command.option("--output");
    const std::optional<std::string> csvPath = command.option("--csv");
    const std::optional<std::string> svgFolder = command.option("--svg");

    // NOTE: on several islands each run is one search by all of them, so the runs are made
    // one after another, and island 0 alone writes the results.
    const evo::CommunicatorP islands = evo::Communicator::forThisProcess();
    const bool writes = islands->rank() == 0;

    const std::string operand = command.operands().empty() ? DefaultParameterFile : command.operands()[0];
    const RunInput input = command.operands().empty() ? RunInput::ParameterFile : runInputOf(operand);
    if (input != RunInput::PieceList) {
        for (const char* option : CutOptions) {
            if (command.option(option))
                throw UsageError{std::string(option) + " is for a list of pieces, and " + operand
                                 + (input == RunInput::ProblemFile ? " is a problem file" : " is a parameter file")};
        }
    }
    BatchSettings settings;
    settings.run.programName = "parquo2d-cli";
    settings.run.parameterFile = operand;
    // NOTE: a problem file or a list of pieces runs with the shipped settings, as the window
    // runs what it opens; a list is converted where the window converts it, so that both
    // programs find its problem and its result file in one place.
    if (input != RunInput::ParameterFile) {
        std::string problemFile = operand;
        if (input == RunInput::PieceList) {
            const std::string text = convertedList(command, operand);
            problemFile = convertedProblemPath(operand).generic_string();
            if (const std::optional<std::string> overwrite =
                    evo::overwrittenInput({{"converted problem file", problemFile}}, {{"list of pieces", operand}}))
                throw std::runtime_error(*overwrite);
            if (const std::error_code reason = writeConvertedProblem(operand, text))
                throw std::runtime_error(problemFile + ": cannot write the converted problem file (" + reason.message()
                                         + ")");
            if (writes)
                err << "parquo2d-cli: " << operand << " converted into the problem file " << problemFile << '\n';
        }
        settings.run.parameterFile = DefaultParameterFile;
        settings.run.overrides.emplace_back("tsp.infile", problemFile);
    }
    const std::string& parameterFile = settings.run.parameterFile;
    if (const std::optional<std::string> runs = command.option("--runs")) {
        settings.runs = wholeOption("--runs", *runs, 1, MaxRuns);
        settings.runsChosen = true;
    }
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    settings.jobs = cores;
    if (const std::optional<std::string> jobs = command.option("--jobs")) {
        settings.jobs = wholeOption("--jobs", *jobs, 1, 1024);
        // NOTE: more runs at once than cores share them: a run limited by time then makes
        // fewer evaluations than it would alone, so its result is not the one a run made on
        // its own would give.
        if (settings.jobs > cores && writes)
            err << "parquo2d-cli: warning: --jobs " << settings.jobs << " is more than the " << cores
                << " cores; runs limited by time share them and each searches less\n";
    }
    if (islands->size() > 1)
        settings.jobs = 1;
    if (const std::optional<std::string> seed = command.option("--seed")) {
        // NOTE: run k draws from the seed plus k - 1; a seed whose runs would pass the
        // largest seed would wrap round and repeat the runs of a batch from seed 1.
        const std::uint64_t largest = 4294967295u - (settings.runs - 1);
        settings.run.overrides.emplace_back("randomizer.seed", std::to_string(wholeOption(
            "--seed", *seed, 1, largest, settings.runs > 1 ? " for " + std::to_string(settings.runs) + " runs" : "")));
    }
    const std::optional<std::string> time = command.option("--time");
    if (time)
        settings.run.overrides.emplace_back("term.seconds", secondsOption(*time));
    if (const std::optional<std::string> evaluations = command.option("--evaluations")) {
        settings.run.overrides.emplace_back(
            "term.eval", std::to_string(wholeOption("--evaluations", *evaluations, 1, MaxEvaluations)));
        // NOTE: a limit of time would end the runs as soon as the machine's speed has it, and
        // runs limited by evaluations are to repeat exactly.
        if (!time)
            settings.run.dropped.push_back("term.seconds");
    }
    if (svgFolder && writes)
        createDrawingFolder(*svgFolder);
    // NOTE: every run starts from the parameter file as it was when the batch began: a run
    // resumed from a milestone writes its milestone over the file, and the next run must
    // not resume from that.
    settings.run.parameterContent = parameterFileContent(parameterFile);
    if (interrupt)
        settings.stop = StopRequest(std::shared_ptr<void>(), interrupt);

    FinishedRuns finishedRuns;
    std::optional<PlacementsFile> placements;
    std::string facts;
    std::string table = RunTableHeader;
    // NOTE: after the table and a blank line, which ends it for merge.
    std::string proofs;
    const auto writeTable = [&] { out << facts << table << (proofs.empty() ? "" : "\n" + proofs); };
    std::vector<std::string> failures;
    std::optional<ProgressNotes> notes;
    const auto stop = [&](const std::string& why) {
        writeTable();
        throw std::runtime_error(why);
    };
    const auto onStart = [&](const ParquoEvalOp& first) {
        finishedRuns.start(first);
        if (!writes)
            return;
        const std::string& problemFile = first.problemFile();
        const std::filesystem::path resultPath =
            output ? std::filesystem::path(*output) : defaultResultPath(problemFile);
        std::vector<evo::NamedFile> outputs{{"result file", resultPath.string()}};
        if (csvPath)
            outputs.push_back({"placements file", *csvPath});
        if (const std::optional<std::string> overwrite = evo::overwrittenInput(
                outputs, {{"parameter file", parameterFile}, {"problem file", problemFile}}))
            throw std::runtime_error(*overwrite);
        if (const std::optional<std::string> shared = evo::sharedOutput(outputs))
            throw std::runtime_error(*shared + ": give each its own file");
        finishedRuns.openResultFile(resultPath);
        if (csvPath)
            placements.emplace(*csvPath, "run", first.problem());
        facts = problemFacts(problemFile, first.problem(), first.lowerBound());
    };
    const auto onReport = [&](const RunReport& report) {
        const std::string run = std::to_string(report.run);
        if (const std::optional<RunRefusal> refusal = finishedRuns.refusalOf(report)) {
            if (!writes && report.errors.empty())
                throw SilentStop{};
            stop(refusalText(*refusal, report, finishedRuns.problemFile()));
        }
        for (const std::string& error : report.errors)
            failures.push_back("run " + run + ": " + error);
        if (!writes)
            return true;
        const FinishedRun finished = finishedRuns.take(report);
        if (finished.lineFailure)
            stop(finished.lineFailure->what());
        const ResultFileWriter& resultFile = finishedRuns.resultFile();
        if (finished.placement == ResultFileWriter::Placement::Remade)
            notes->say("parquo2d-cli: " + resultFile.path().string()
                       + ": the result file was removed during the batch; its "
                       + std::to_string(resultFile.lineCount()) + " lines were written to it again");
        const Problem& problem = report.problem->problem();
        const parquo_graphics::GraphicsStructP& layout = finished.layout;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", report.seconds);
        // NOTE: the run's line is in the result file, so its row is in the table before its
        // placements and drawing are written: when one of them fails, the table printed
        // still matches the result file, and the batch can be merged.
        table += std::to_string(report.run) + '\t' + std::to_string(static_cast<long long>(layout->fitness)) + '\t'
                 + lengthInUnit(layout->height, problem.cellLength) + '\t' + gapText(finished.gap) + '\t' + std::to_string(report.seed)
                 + '\t' + std::to_string(report.evaluations) + '\t' + seconds + '\n';
        try {
            if (placements)
                placements->write(static_cast<std::int64_t>(report.run), *layout, *report.order, problem);
            if (svgFolder)
                writeDrawing(*svgFolder, "run_" + run, layout, report.problem->problemFile(), problem);
        } catch (const std::exception& failure) {
            stop(failure.what());
        }
        if (report.stopReason.rfind(evo::Services::OptimalPrefix, 0) == 0)
            proofs += "run " + run + ": " + report.stopReason + '\n';
        notes->runEnded();
        return true;
    };
    try {
        // NOTE: the notes end with the batch, before anything else is written to `err`.
        if (writes)
            notes.emplace(err, ProgressNotes::Clock::now());
        runSearchBatch(settings, onStart, onReport);
        notes.reset();
    } catch (const RunCountConflict& conflict) {
        throw UsageError{"--runs " + std::to_string(settings.runs) + " and \"batch.repeats\" "
                         + std::to_string(conflict.repeats()) + " in " + parameterFile
                         + " both ask for a number of runs; give one of them"};
    }
    writeTable();
    if (interrupt && *interrupt) {
        if (writes)
            err << "parquo2d-cli: stopped; the runs under way wrote their best orders so far\n";
        return ExitInterrupted;
    }
    if (!failures.empty()) {
        const std::string more =
            failures.size() > 1 ? " (and " + std::to_string(failures.size() - 1) + " more errors)" : std::string();
        throw std::runtime_error(failures.front() + more);
    }
    return ExitOk;
}

// The run table of the file at `path`, a run's standard output. Throws RunTableError.
RunTable runTableOf(const std::string& path)
{
    std::error_code failure;
    if (!std::filesystem::is_regular_file(path, failure))
        throw RunTableError(path + (std::filesystem::exists(path, failure) ? ": not a regular file"
                                                                           : ": cannot open the run table"));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw RunTableError(path + ": cannot open the run table");
    return readRunTable(in, path);
}

int mergeCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
                 const std::atomic<bool>* interrupt)
{
    CommandWords command("merge", {"RESULT_FILE", "TABLE"}, 2, true);
    command.addOption("--output", "RESULT_FILE", "a file");
    command.parse(words);
    const std::optional<std::string> output = command.option("--output");
    if (!output)
        throw UsageError{"merge needs the merged result file: --output RESULT_FILE"};
    const std::vector<std::string>& operands = command.operands();
    std::vector<evo::NamedFile> inputs;
    for (std::size_t k = 0; k < operands.size(); k += 2) {
        inputs.push_back({"result file", operands[k]});
        inputs.push_back({"run table", operands[k + 1]});
    }
    if (const std::optional<std::string> overwrite = evo::overwrittenInput({{"merged result file", *output}}, inputs))
        throw std::runtime_error(*overwrite);

    // NOTE: every file is read through before the merged result file is touched, so that a
    // bad line in any of them leaves nothing half merged.
    std::vector<RunTable> tables;
    for (std::size_t k = 0; k < operands.size(); k += 2) {
        tables.push_back(runTableOf(operands[k + 1]));
        const RunTable& table = tables.back();
        if (table.facts != tables.front().facts)
            throw RunTableError(operands[k + 1] + ":" + std::to_string(table.factsLine)
                                + ": its runs searched another problem than those of " + operands[1] + ": \""
                                + table.facts + "\", not \"" + tables.front().facts + "\"");
        std::ifstream in = openResultFile(operands[k]);
        ResultFileReader reader(in, operands[k], table.orderLength);
        std::size_t orders = 0;
        while (reader.next()) {
            heed(interrupt);
            ++orders;
        }
        if (orders != table.rows.size())
            throw RunTableError(operands[k] + " holds " + std::to_string(orders) + (orders == 1 ? " order" : " orders")
                                + ", but its run table " + operands[k + 1] + " has "
                                + std::to_string(table.rows.size()) + (table.rows.size() == 1 ? " run" : " runs"));
    }

    ResultFileWriter merged(*output);
    std::string text = tables.front().facts + '\n' + RunTableHeader;
    std::map<std::string, std::size_t> runOfSeed;
    std::size_t run = 0;
    for (std::size_t k = 0; k < operands.size(); k += 2) {
        std::ifstream in = openResultFile(operands[k]);
        ResultFileReader reader(in, operands[k], tables[k / 2].orderLength);
        for (const RunTable::Row& row : tables[k / 2].rows) {
            heed(interrupt);
            merged.append(resultLine(reader.next()->order));
            ++run;
            text += std::to_string(run);
            for (std::size_t field = RunTable::Fitness; field < RunTable::FieldCount; ++field)
                text += '\t' + row.fields[field];
            text += '\n';
            const auto [earlier, first] = runOfSeed.emplace(row.fields[RunTable::Seed], run);
            if (!first)
                err << "parquo2d-cli: warning: runs " << earlier->second << " and " << run << " have the seed "
                    << earlier->first << ", so they are one search made twice\n";
        }
    }
    out << text;
    return ExitOk;
}

int checkCommand(const std::vector<std::string>& words, std::ostream& out, const std::atomic<bool>* interrupt)
{
    CommandWords command("check", {"PROBLEM_FILE", "PLACEMENTS_FILE"}, 2);
    command.parse(words);
    const Problem problem = loadProblem(command.operands()[0]);
    const std::string& path = command.operands()[1];
    if (const std::optional<std::string> refusal = evo::inputFileRefusal(path))
        throw PlacementsFileError(path + ": " + *refusal);
    std::ifstream in(path);
    if (!in)
        throw PlacementsFileError(path + ": cannot open the placements file");
    const std::vector<PlacementBlock> blocks = readPlacements(in, path, problem);
    if (blocks.empty())
        throw PlacementsFileError(path + ": holds no layout, only the header");
    std::size_t faults = 0;
    for (const PlacementBlock& block : blocks) {
        heed(interrupt);
        const std::string name = block.kind + ' ' + std::to_string(block.number) + ": ";
        const LayoutCheckResult result = checkLayout(problem, block.placements);
        for (const std::string& fault : result.faults)
            out << name << fault << '\n';
        faults += result.faults.size();
        // NOTE: the figures of a layout that lacks pieces or holds some twice would be those
        // of no layout of the problem (a fitness above 100, a negative waste).
        if (!result.complete)
            continue;
        const Waste waste = wasteOf(problem.stripWidth, result.usedHeight, problem.totalArea);
        out << name << "height " << lengthInUnit(result.usedHeight, problem.cellLength) << ", fitness " << result.fitness << ", waste "
            << result.wasteCells << " cells (" << percentText(waste.percent, 2) << ")\n";
    }
    if (faults > 0)
        throw std::runtime_error(path + ": the placements are not a sound layout of " + command.operands()[0]);
    return ExitOk;
}

int convertCommand(const std::vector<std::string>& words, std::ostream& out, const std::atomic<bool>* interrupt)
{
    CommandWords command("convert", {"INPUT"}, 1);
    addCutOptions(command);
    command.addOption("--output", "PROBLEM_FILE", "a file");
    command.parse(words);
    const std::string& input = command.operands()[0];
    const std::optional<std::string> output = command.option("--output");
    const std::string text = convertedList(command, input);
    heed(interrupt);
    if (!output) {
        out << text;
        return ExitOk;
    }
    if (const std::optional<std::string> overwrite =
            evo::overwrittenInput({{"problem file", *output}}, {{"input file", input}}))
        throw std::runtime_error(*overwrite);
    if (const std::error_code reason = writeWholeFile(*output, text))
        throw std::runtime_error(*output + ": cannot write the problem file (" + reason.message() + ")");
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

int runWords(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, std::atomic<bool>* interrupt)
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
            return runCommand(words, out, err, interrupt);
        if (args[0] == "layout")
            return layoutCommand(words, out, interrupt);
        if (args[0] == "check")
            return checkCommand(words, out, interrupt);
        if (args[0] == "merge")
            return mergeCommand(words, out, err, interrupt);
        if (args[0] == "convert")
            return convertCommand(words, out, interrupt);
        if (args[0] == "pardump")
            return pardumpCommand(words);
        throw UsageError{"unknown command " + args[0]};
    } catch (const UsageError& error) {
        // NOTE: every island was given the same words; island 0 says what is wrong with them.
        if (evo::Communicator::forThisProcess()->rank() == 0)
            err << "parquo2d-cli: " << error.problem << '\n' << Usage;
        return ExitUsage;
    } catch (const SilentStop&) {
        return ExitBadInput;
    } catch (const Interrupted&) {
        err << "parquo2d-cli: stopped; the files written so far are whole\n";
        return ExitInterrupted;
    } catch (const std::exception& failure) {
        err << "parquo2d-cli: " << failure.what() << '\n';
        return ExitBadInput;
    }
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   std::atomic<bool>* interrupt)
{
    const int status = runWords(args, out, err, interrupt);
    // A result nobody receives is no success: standard output may be a full disk or a
    // closed pipe.
    if (!out.flush()) {
        err << "parquo2d-cli: cannot write to standard output\n";
        return status == ExitOk ? ExitBadInput : status;
    }
    return status;
}

}  // namespace parquo
