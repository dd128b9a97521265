#include "parquo/files/TextNumbers.h"

#include <algorithm>
#include <limits>

namespace parquo {

bool looksLikeUtf16(const std::string& content)
{
    const bool byteOrderMark = content.compare(0, 2, "\xff\xfe") == 0 || content.compare(0, 2, "\xfe\xff") == 0;
    std::size_t zeros[2] = {0, 0};
    const std::size_t sample = std::min<std::size_t>(content.size(), 512);
    for (std::size_t i = 0; i < sample; ++i)
        zeros[i % 2] += content[i] == '\0' ? 1 : 0;
    const bool everyOtherByteZero = sample >= 8 && std::max(zeros[0], zeros[1]) * 10 >= sample / 2 * 9;
    return byteOrderMark || everyOtherByteZero;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

IntegerRead readInteger(const std::string& text, std::size_t& pos)
{
    constexpr std::int64_t Limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::size_t i = pos;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digitsStart = i;
    std::int64_t magnitude = 0;
    bool tooLarge = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (!tooLarge)
            magnitude = magnitude * 10 + (text[i] - '0');
        tooLarge = tooLarge || magnitude > Limit;
    }
    if (i == digitsStart)
        return {};
    pos = i;
    if (tooLarge || (!negative && magnitude == Limit))
        return {IntegerRead::Status::OutOfRange, 0};
    return {IntegerRead::Status::Read, static_cast<std::int32_t>(negative ? -magnitude : magnitude)};
}

IntegerRead readWholeInteger(const std::string& text, std::size_t& pos)
{
    std::size_t end = pos;
    const IntegerRead read = readInteger(text, end);
    if (read.status == IntegerRead::Status::NoDigits || (end < text.size() && !isBlank(text[end])))
        return {};
    pos = end;
    return read;
}

bool beginsLikeANumber(const std::string& text, std::size_t pos)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    return pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
}

std::string quotedWordAt(const std::string& text, std::size_t pos)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    std::size_t end = pos;
    while (end < text.size() && !isBlank(text[end]))
        ++end;
    if (end == pos)
        return "nothing";
    std::string word = text.substr(pos, end - pos);
    // Control characters would garble the message on a terminal.
    for (char& c : word) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return "\"" + word + "\"";
}

std::optional<std::pair<std::int64_t, std::int32_t>> decimalLength(const std::string& text)
{
    constexpr std::int32_t MaxDecimals = 6;
    constexpr std::int64_t MaxDigits = 1000000000000LL;
    std::int64_t digits = 0;
    std::int32_t decimals = 0;
    bool point = false;
    bool anyDigit = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        anyDigit = true;
        digits = digits * 10 + (c - '0');
        if (point)
            ++decimals;
        if (digits > MaxDigits || decimals > MaxDecimals)
            return std::nullopt;
    }
    if (!anyDigit || digits == 0)
        return std::nullopt;
    while (decimals > 0 && digits % 10 == 0) {
        digits /= 10;
        --decimals;
    }
    return std::make_pair(digits, decimals);
}

}  // namespace parquo
