#pragma once

#include "parquo/layout/Problem.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace parquo {

// Whether `content` is UTF-16 text: it begins with UTF-16's byte order mark, or a zero byte
// stands beside nearly every other byte, as beside every ASCII letter.
bool looksLikeUtf16(const std::string& content);

// Characters that separate words within a line.
bool isBlank(char c);

// The outcome of reading an integer from text.
struct IntegerRead {
    enum class Status { NoDigits, Read, OutOfRange };
    Status status = Status::NoDigits;
    std::int32_t value = 0;
};

// Reads an optionally signed decimal integer from `text` at `pos`, after blanks, up to
// the first character that cannot continue it; on success `pos` moves past it.
IntegerRead readInteger(const std::string& text, std::size_t& pos);

// As readInteger, but the integer must fill its word, up to the next blank or the line's
// end: "10abc", "10.9", "1e1" and "0x10" are no integers (NoDigits, `pos` unchanged).
IntegerRead readWholeInteger(const std::string& text, std::size_t& pos);

// Whether the word at `pos` (after blanks) begins as a number does: a digit, or a sign
// before one.
bool beginsLikeANumber(const std::string& text, std::size_t pos);

// The word (up to the next blank) at `pos`, quoted, control characters shown as '?', or
// "nothing" at the line end; a word of more than 40 bytes shows its first 40 and its size.
std::string quotedWordAt(const std::string& text, std::size_t pos);

// The length of a cell that the decimal `text` gives ("0.1", "2", "0.25"): above 0, with
// a point before at most 6 decimals; trailing zeros after the point are dropped ("1.50" is
// 15 and 1). Nothing for anything else.
std::optional<std::pair<std::int64_t, std::int32_t>> decimalLength(const std::string& text);

// The cells the length `text` stands for in the unit of a cell `cell` long, as lengthInUnit
// writes it: an optionally signed decimal, with or without a point ("139.5" is 1395 cells
// of 0.1). Nothing for anything else, for a length that is not a whole number of cells, and
// for one beyond 64 bits.
std::optional<std::int64_t> cellsOfLength(const std::string& text, const Problem::CellLength& cell);

}  // namespace parquo
