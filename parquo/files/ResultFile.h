#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace parquo {

// A result file line that is not an order of the problem's pieces. The text names the
// file and the line.
class ResultFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One stored order and the line it stands on (counted from 1).
struct StoredOrder {
    std::size_t line = 0;
    std::vector<std::int32_t> order;
};

// Reads the orders of a result file one line at a time, so that a file of any length takes
// the memory of one line: each line holds piece numbers separated by blanks or TABs (a
// run's line ends in a TAB); blank lines are skipped. Every order names each of the
// problem's pieces once.
class ResultFileReader {
public:
    // Reads from `in`, naming the file `fileName` in messages, orders of a problem of
    // `pieceCount` pieces.
    ResultFileReader(std::istream& in, std::string fileName, std::size_t pieceCount);

    // The order on the next line that is not blank; nothing at the end of the file. Throws
    // ResultFileError when the line holds a word that is not a whole number, a number that
    // names no piece, a piece twice, or not every piece.
    std::optional<StoredOrder> next();

private:
    [[noreturn]] void fail(const std::string& what) const;

    std::istream& in;
    std::string fileName;
    std::size_t pieceCount;
    std::size_t lineNumber = 0;
    std::string text;
    std::vector<char> named;
};

// One line of a result file: each piece number of `order` followed by a TAB, then a line
// end.
std::string resultLine(const std::vector<std::int32_t>& order);

}  // namespace parquo
