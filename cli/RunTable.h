#pragma once

#include <cstddef>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace parquo {

// The header of the table `run` prints at its end, with its line end.
extern const char* const RunTableHeader;

// A run table that cannot be read back; the text names the file and, where there is one,
// the line.
class RunTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The table `run` prints at the end of its standard output, read back: the line of the
// problem's facts before the header, and a row per run.
struct RunTable {
    // One row: its fields in the header's order (run, fitness, height, gap, seed,
    // evaluations, seconds), as printed.
    struct Row {
        std::vector<std::string> fields;
    };

    // The places of a row's fields.
    enum Field : std::size_t { Run, Fitness, Height, Gap, Seed, Evaluations, Seconds, FieldCount };

    // The problem's line ("C1P1.txt: 16 pieces, strip width 20, ..."), without its line end.
    std::string facts;
    // The number of the facts' line in the file, from 1.
    std::size_t factsLine = 0;
    // The length of the runs' orders: the pieces the facts give and their turn tokens.
    std::size_t orderLength = 0;
    std::vector<Row> rows;
};

// Reads the run table at the end of `in`, a run's standard output, naming the file
// `fileName` in messages: whatever the engine printed before the table is passed over, and
// every line after its header must be a row up to a blank line, after which the lines (the
// runs that proved their layout optimal) are passed over. Throws RunTableError when there
// is no table, when the line before its header is not a problem's line, or when a line
// after the header and before a blank line is not a row: seven fields separated by TABs,
// the run and the seed whole numbers.
RunTable readRunTable(std::istream& in, const std::string& fileName);

}  // namespace parquo
