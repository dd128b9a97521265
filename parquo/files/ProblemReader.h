#pragma once

#include "parquo/layout/Problem.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>

namespace parquo {

// A problem file that cannot be read or is not valid. The text names the file and,
// where there is one, the line: "input/p20.txt:7: the strip width must be at least 1,
// found 0".
class ProblemFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest number of pieces a problem may have; it bounds the memory a file can ask for.
constexpr std::int32_t MaxPieceCount = 1000000;

// The longest name a piece type may have, in bytes.
constexpr std::size_t MaxNameLength = 200;

// Called with the size value as soon as the size line is read, before the pieces are.
using PieceCountHandler = std::function<void(std::int32_t pieceCount)>;

// Reads a problem file from `in`: a size line ("size: 16"), a width line whose value
// follows its second ':' ("strip width: W: 20"), a line containing "quantity", then one
// record per piece type: type number, quantity, an x list and a y list, each list a
// tag letter followed by the vertex coordinates up to the end of its line. Free text
// may stand before and between the three header lines. `fileName` names the file in
// messages. Throws ProblemFileError when the file is not a valid problem, including
// when the size value differs from the number of pieces the records give.
Problem readProblem(std::istream& in, const std::string& fileName,
                    const PieceCountHandler& onPieceCount = {});

// Why `unit` cannot name the length of a cell, or nothing when it can: one word of 1 to 16
// printable characters, without a comma, semicolon, double quote or parenthesis.
std::optional<std::string> unitRefusal(const std::string& unit);

// Throws ProblemFileError when `path` names something that must not be read whole: not a
// regular file, or a file of more than 16 MiB.
void checkProblemFile(const std::string& path);

// Opens `path` and reads it with readProblem. Throws ProblemFileError, also when the
// file cannot be opened.
Problem loadProblem(const std::string& path);

}  // namespace parquo
