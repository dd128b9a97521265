#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parquo {

// The fields of one line of comma-separated values. A field may be enclosed in double
// quotes, within which commas are kept and two double quotes stand for one; blanks
// around a field are dropped. A line that holds no comma but semicolons is split at the
// semicolons, as spreadsheets of many locales write them.
std::vector<std::string> csvFields(std::string_view line);

// `text` as one field of such a line: as it is, or in double quotes with every double quote
// doubled when it holds a comma, a semicolon, a double quote or a line end, or begins or
// ends with a blank, which csvFields would otherwise split, drop or take for a quote.
std::string csvField(std::string_view text);

// The fields of `line` separated by `separator`, split as csvFields splits them, and what is
// wrong with its quoted fields, if anything: text after a field's closing double quote
// ("3"x, which csvFields drops) or a double quote that is never closed (csvFields keeps the
// rest of the line).
struct SplitLine {
    std::vector<std::string> fields;
    std::optional<std::string> fault;
};
SplitLine splitFields(std::string_view line, char separator);

// The separator of a line: a TAB, a semicolon or a comma, whichever stands most often
// outside double quotes, in this order when as often.
char separatorOf(std::string_view line);

// The whole decimal integer `text` is, with an optional sign and nothing else; empty for
// anything else, including a number beyond 64 bits.
std::optional<std::int64_t> wholeNumber(std::string_view text);

// `text` in lower case (ASCII letters only), for matching column names.
std::string lowerCase(std::string_view text);

}  // namespace parquo
