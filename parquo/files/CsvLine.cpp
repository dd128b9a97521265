/*
 * Splits and builds single lines of delimited text. csvFields chooses a semicolon or a comma and
 * hands the line to splitFields. splitFields walks the line one field at a time, reads
 * double-quoted fields with doubled quotes, trims blanks and keeps the first quoting fault it
 * meets. csvField quotes text only when splitting would otherwise change it. separatorOf counts
 * candidate separators outside quotes, and wholeNumber and lowerCase serve parsing cells and
 * matching header names.
 */
#include "parquo/files/CsvLine.h"

#include <cctype>
#include <charconv>

namespace parquo {

namespace {

bool isBlankChar(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlankChar(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlankChar(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::vector<std::string> csvFields(std::string_view line)
{
    // A semicolon is chosen only when the line has one and no comma at all, so "a;b,c" splits at
    // the comma.
    const char separator = line.find(',') == std::string_view::npos && line.find(';') != std::string_view::npos
                               ? ';'
                               : ',';
    return splitFields(line, separator).fields;
}

SplitLine splitFields(std::string_view line, char separator)
{
    SplitLine split;
    std::size_t pos = 0;
    for (;;) {
        std::string field;
        std::size_t start = pos;
        // Skipping stops at the separator, so with a TAB separator a TAB is never eaten as a
        // leading blank.
        while (start < line.size() && isBlankChar(line[start]) && line[start] != separator)
            ++start;
        if (start < line.size() && line[start] == '"') {
            // A quoted field runs to the quote that is not doubled; only blanks may follow it
            // up to the separator.
            std::size_t at = start + 1;
            bool closed = false;
            for (; at < line.size(); ++at) {
                if (line[at] != '"') {
                    field += line[at];
                } else if (at + 1 < line.size() && line[at + 1] == '"') {
                    field += '"';
                    ++at;
                } else {
                    closed = true;
                    break;
                }
            }
            // After an unclosed quote, at equals the line's size, the search gives npos, and the
            // field takes the rest of the line.
            pos = line.find(separator, at);
            const std::string_view after =
                closed ? trimmed(line.substr(at + 1, pos == std::string_view::npos ? pos : pos - at - 1)) : "";
            const std::string fieldName = "field " + std::to_string(split.fields.size() + 1);
            // Only the first fault in a line is kept.
            if (!closed && !split.fault)
                split.fault = fieldName + " opens a double quote that is never closed";
            if (!after.empty() && !split.fault) {
                const std::size_t end = pos == std::string_view::npos ? line.size() : pos;
                split.fault = fieldName + " has text after its closing double quote: "
                              + std::string(trimmed(line.substr(start, end - start)));
            }
        } else {
            pos = line.find(separator, start);
            // Example: " a ,b" gives "a" as its first field.
            field = std::string(trimmed(line.substr(start, pos == std::string_view::npos ? pos : pos - start)));
        }
        split.fields.push_back(std::move(field));
        // A line that ends in a separator gives an empty last field: "a," gives "a" and "". An
        // empty line gives one empty field.
        if (pos == std::string_view::npos)
            return split;
        ++pos;
    }
}

std::string csvField(std::string_view text)
{
    // Example: a,b becomes "a,b", and say "hi" becomes "say ""hi""".
    const bool plain = text.find_first_of(",;\"\r\n") == std::string_view::npos
                       && (text.empty() || (!isBlankChar(text.front()) && !isBlankChar(text.back())));
    if (plain)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

char separatorOf(std::string_view line)
{
    std::size_t tabs = 0;
    std::size_t semicolons = 0;
    std::size_t commas = 0;
    bool quoted = false;
    for (const char c : line) {
        // Each quote toggles the state, so a doubled quote inside a field toggles it twice and
        // leaves it unchanged.
        quoted = c == '"' ? !quoted : quoted;
        if (!quoted) {
            tabs += c == '\t' ? 1 : 0;
            semicolons += c == ';' ? 1 : 0;
            commas += c == ',' ? 1 : 0;
        }
    }
    // Example: one TAB and one comma give a TAB, and no candidates at all give a comma.
    if (tabs > 0 && tabs >= semicolons && tabs >= commas)
        return '\t';
    return semicolons > 0 && semicolons >= commas ? ';' : ',';
}

std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    // from_chars accepts a leading minus but not a plus, so the plus is removed here and "+-5" is
    // refused.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "12a", and a value beyond 64 bits sets the
    // error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string lowerCase(std::string_view text)
{
    std::string lowered(text);
    // The cast to unsigned char keeps tolower away from negative values, which it does not accept.
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

}  // namespace parquo
