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

// The whole decimal integer `text` is, with an optional sign and nothing else; empty for
// anything else, including a number beyond 64 bits.
std::optional<std::int64_t> wholeNumber(std::string_view text);

// `text` in lower case (ASCII letters only), for matching column names.
std::string lowerCase(std::string_view text);

}  // namespace parquo
