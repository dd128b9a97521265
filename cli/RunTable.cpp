#include "cli/RunTable.h"

#include "parquo/files/ProblemReader.h"

#include <istream>
#include <optional>
#include <utility>

namespace parquo {

const char* const RunTableHeader = "run\tfitness\theight\tgap\tseed\tevaluations\tseconds\n";

namespace {

// The fields of `line` between its TABs.
std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

bool isWholeNumber(const std::string& text, std::size_t digits = 10)
{
    return !text.empty() && text.size() <= digits && text.find_first_not_of("0123456789") == std::string::npos;
}

// A decimal number as the runner writes lengths and seconds: digits, with at most one
// point between digits.
bool isDecimal(const std::string& text)
{
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return isWholeNumber(text, 20);
    return isWholeNumber(text.substr(0, point), 20) && isWholeNumber(text.substr(point + 1), 20);
}

// Whether `fields` are a row of the run table as the runner writes it.
bool isRow(const std::vector<std::string>& fields)
{
    if (fields.size() != RunTable::FieldCount)
        return false;
    const std::string& gap = fields[RunTable::Gap];
    const bool gapShown = gap == "-"
                          || (gap.size() > 1 && gap.back() == '%'
                              && isDecimal(gap.substr(gap.front() == '-' ? 1 : 0, gap.size() - 1 - (gap.front() == '-'))));
    return isWholeNumber(fields[RunTable::Run]) && isWholeNumber(fields[RunTable::Fitness], 3)
           && std::stoul(fields[RunTable::Fitness]) <= 100 && isDecimal(fields[RunTable::Height]) && gapShown
           && isWholeNumber(fields[RunTable::Seed]) && std::stoull(fields[RunTable::Seed]) <= 4294967295ULL
           && isWholeNumber(fields[RunTable::Evaluations], 20) && isDecimal(fields[RunTable::Seconds]);
}

// The pieces and turn tokens that the problem's line "NAME: N pieces[ and T turn tokens],
// strip width W, ..." gives, or nothing when `line` is no such line.
std::optional<std::pair<std::size_t, std::size_t>> countsOf(const std::string& line)
{
    // NOTE: read by hand, not by a regular expression, whose matching recurses on a line of
    // a hundred thousand characters until the stack is gone.
    const std::size_t strip = line.find(", strip width ");
    if (strip == std::string::npos)
        return std::nullopt;
    const std::string counts = line.substr(0, strip);
    const std::size_t pieces = counts.rfind(" pieces");
    const std::size_t colon = pieces == std::string::npos ? std::string::npos : counts.rfind(": ", pieces);
    if (colon == std::string::npos)
        return std::nullopt;
    const std::string pieceCount = counts.substr(colon + 2, pieces - colon - 2);
    std::string tokenCount = "0";
    const std::string rest = counts.substr(pieces + 7);
    if (!rest.empty()) {
        const std::string before = " and ";
        const std::string after = " turn tokens";
        if (rest.size() <= before.size() + after.size() || rest.compare(0, before.size(), before) != 0
            || rest.compare(rest.size() - after.size(), after.size(), after) != 0)
            return std::nullopt;
        tokenCount = rest.substr(before.size(), rest.size() - before.size() - after.size());
    }
    if (!isWholeNumber(pieceCount, 18) || !isWholeNumber(tokenCount, 18))
        return std::nullopt;
    return std::make_pair(std::stoul(pieceCount), std::stoul(tokenCount));
}

// `line` quoted for a message: whole when short, else its start and its length.
std::string shown(const std::string& line)
{
    constexpr std::size_t ShownBytes = 60;
    if (line.size() <= ShownBytes)
        return "\"" + line + "\"";
    return "\"" + line.substr(0, ShownBytes) + "...\" (" + std::to_string(line.size()) + " bytes)";
}

}  // namespace

RunTable readRunTable(std::istream& in, const std::string& fileName)
{
    const std::string header(RunTableHeader, std::string(RunTableHeader).size() - 1);
    std::optional<RunTable> table;
    bool tableEnded = false;
    std::string previous;
    std::size_t previousNumber = 0;
    std::size_t number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == header) {
            const auto counts = previousNumber == 0 ? std::nullopt : countsOf(previous);
            if (!counts)
                throw RunTableError(fileName + ":" + std::to_string(number)
                                    + ": the run table's header follows no problem's line (\"NAME: N pieces, strip "
                                      "width W, ...\")");
            // NOTE: the counts size the orders read after; no problem holds more.
            if (counts->first > static_cast<std::size_t>(MaxPieceCount) || counts->second > counts->first)
                throw RunTableError(fileName + ":" + std::to_string(previousNumber) + ": the problem's line gives "
                                    + std::to_string(counts->first) + " pieces and " + std::to_string(counts->second)
                                    + " turn tokens, more than a problem holds (at most "
                                    + std::to_string(MaxPieceCount) + " pieces, a token each)");
            table.emplace();
            tableEnded = false;
            table->facts = previous;
            table->factsLine = previousNumber;
            table->orderLength = counts->first + counts->second;
        } else if (table && (tableEnded || line.empty())) {
            tableEnded = true;
        } else if (table) {
            const std::vector<std::string> fields = fieldsOf(line);
            if (!isRow(fields))
                throw RunTableError(fileName + ":" + std::to_string(number)
                                    + ": expected a row of the run table (run, fitness, height, gap, seed, "
                                      "evaluations, seconds), found " + shown(line));
            table->rows.push_back({fields});
        }
        previous = line;
        previousNumber = number;
    }
    if (!table)
        throw RunTableError(fileName + ": holds no run table (a line \"run<TAB>fitness<TAB>...\" after the problem's line)");
    return *table;
}

}  // namespace parquo
