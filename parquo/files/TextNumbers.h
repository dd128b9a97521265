#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace parquo {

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
// "nothing" at the line end.
std::string quotedWordAt(const std::string& text, std::size_t pos);

}  // namespace parquo
