#include "cli/CommandLine.h"

#include "parquo/BottomLeftFill.h"
#include "parquo/ProblemReader.h"
#include "parquo/ResultFile.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <numeric>
#include <ostream>

namespace parquo {

namespace {

const char* const Usage =
    "Usage: parquo2d-cli layout PROBLEM_FILE [RESULT_FILE]\n"
    "       parquo2d-cli -h | --help\n"
    "\n"
    "Commands:\n"
    "  layout   Lays out every order of RESULT_FILE (one order a line: piece numbers\n"
    "           separated by white space; blank lines are skipped), or the order\n"
    "           0 1 ... size-1 when no RESULT_FILE is given, on the strip of\n"
    "           PROBLEM_FILE by bottom-left fill. Prints the header line\n"
    "           \"line<TAB>fitness<TAB>height\", then for each layout the order's line\n"
    "           number, its fitness (percent of the used strip covered, a whole number)\n"
    "           and the used height.\n"
    "\n"
    "Exit status: 0 on success, 1 for a bad or missing file, 2 for wrong usage.\n";

// Wrong words on the command line.
struct UsageError {};

int layoutCommand(const std::vector<std::string>& args, std::ostream& out)
{
    if (args.size() < 2 || args.size() > 3)
        throw UsageError{};
    const Problem problem = loadProblem(args[1]);

    std::vector<StoredOrder> orders;
    if (args.size() == 3) {
        std::ifstream in(args[2]);
        if (!in)
            throw ResultFileError(args[2] + ": cannot open the result file");
        orders = readResultFile(in, args[2], problem.pieces.size());
    } else {
        StoredOrder identity{1, std::vector<std::int32_t>(problem.pieces.size())};
        std::iota(identity.order.begin(), identity.order.end(), 0);
        orders.push_back(std::move(identity));
    }

    out << "line\tfitness\theight\n";
    for (const StoredOrder& stored : orders) {
        const parquo_graphics::GraphicsStructP layout = bottomLeftFill(problem, stored.order);
        out << stored.line << '\t' << static_cast<long long>(layout->fitness) << '\t'
            << layout->height << '\n';
    }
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
        if (!args.empty() && args[0] == "layout")
            return layoutCommand(args, out);
        throw UsageError{};
    } catch (const UsageError&) {
        err << Usage;
        return ExitUsage;
    } catch (const std::exception& failure) {
        err << "parquo2d-cli: " << failure.what() << '\n';
        return ExitBadInput;
    }
}

}  // namespace parquo
