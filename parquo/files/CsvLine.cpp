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
    const char separator = line.find(',') == std::string_view::npos && line.find(';') != std::string_view::npos
                               ? ';'
                               : ',';
    std::vector<std::string> fields;
    std::size_t pos = 0;
    for (;;) {
        std::string field;
        std::size_t start = pos;
        while (start < line.size() && isBlankChar(line[start]))
            ++start;
        if (start < line.size() && line[start] == '"') {
            // A quoted field runs to the quote that is not doubled; what follows it up to the
            // separator is dropped with the blanks.
            std::size_t at = start + 1;
            for (; at < line.size(); ++at) {
                if (line[at] != '"') {
                    field += line[at];
                } else if (at + 1 < line.size() && line[at + 1] == '"') {
                    field += '"';
                    ++at;
                } else {
                    break;
                }
            }
            pos = line.find(separator, at);
        } else {
            pos = line.find(separator, start);
            field = std::string(trimmed(line.substr(start, pos == std::string_view::npos ? pos : pos - start)));
        }
        fields.push_back(std::move(field));
        if (pos == std::string_view::npos)
            return fields;
        ++pos;
    }
}

std::string csvField(std::string_view text)
{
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

std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string lowerCase(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

}  // namespace parquo
