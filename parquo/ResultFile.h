#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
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

// Reads the orders of a result file: each line holds piece numbers separated by blanks
// or TABs (a run's line ends in a TAB); blank lines are skipped. `pieceCount` is the
// number of pieces of the problem the orders are laid out against. Throws
// ResultFileError when a word is not a whole number or names no piece.
std::vector<StoredOrder> readResultFile(std::istream& in, const std::string& fileName,
                                        std::size_t pieceCount);

// One line of a result file: each piece number of `order` followed by a TAB, then a line
// end.
std::string resultLine(const std::vector<std::int32_t>& order);

}  // namespace parquo
