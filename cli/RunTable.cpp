#include "cli/RunTable.h"

#include <istream>
#include <optional>
#include <regex>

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

bool isWholeNumber(const std::string& text)
{
    return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

RunTable readRunTable(std::istream& in, const std::string& fileName)
{
    const std::string header(RunTableHeader, std::string(RunTableHeader).size() - 1);
    const std::regex factsPattern("^[^\n]*: ([0-9]{1,9}) pieces(?: and ([0-9]{1,9}) turn tokens)?, strip width .*$");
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
            std::smatch facts;
            if (previousNumber == 0 || !std::regex_match(previous, facts, factsPattern))
                throw RunTableError(fileName + ":" + std::to_string(number)
                                    + ": the run table's header follows no problem's line (\"NAME: N pieces, strip "
                                      "width W, ...\")");
            table.emplace();
            tableEnded = false;
            table->facts = previous;
            table->factsLine = previousNumber;
            table->orderLength = std::stoul(facts[1]) + (facts[2].matched ? std::stoul(facts[2]) : 0);
        } else if (table && (tableEnded || line.empty())) {
            tableEnded = true;
        } else if (table) {
            const std::vector<std::string> fields = fieldsOf(line);
            if (fields.size() != RunTable::FieldCount || !isWholeNumber(fields[RunTable::Run])
                || !isWholeNumber(fields[RunTable::Seed]))
                throw RunTableError(fileName + ":" + std::to_string(number)
                                    + ": expected a row of the run table (run, fitness, height, gap, seed, "
                                      "evaluations, seconds), found \"" + line + "\"");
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
