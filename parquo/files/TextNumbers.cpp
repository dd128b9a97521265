/*
 * Helpers for reading the program's text files: spotting UTF-16 content, reading 32-bit integers
 * word by word with their range checked, quoting a word for error messages, and turning decimal
 * text into exact cell lengths and cell counts. readWholeInteger wraps the scan of readInteger.
 * decimalLength gives the cell length that cellsOfLength divides by, both in integers so no
 * rounding enters. No function keeps state.
 */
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
    // Nine tenths of the bytes at even or at odd places must be zero: with the full 512-byte
    // sample, max * 10 >= 256 * 9 needs at least 231 zeros. Fewer than 8 bytes never pass this
    // test, so such content counts as UTF-16 only with the mark.
    const bool everyOtherByteZero = sample >= 8 && std::max(zeros[0], zeros[1]) * 10 >= sample / 2 * 9;
    return byteOrderMark || everyOtherByteZero;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

IntegerRead readInteger(const std::string& text, std::size_t& pos)
{
    // One past the largest int32, which is the magnitude of the smallest: it is accepted only with
    // a minus sign, so -2147483648 reads while 2147483648 is out of range.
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
        // Once past Limit the magnitude stops growing, so it never exceeds Limit * 10 + 9 however
        // many digits follow, yet the loop still consumes them all.
        if (!tooLarge)
            magnitude = magnitude * 10 + (text[i] - '0');
        tooLarge = tooLarge || magnitude > Limit;
    }
    if (i == digitsStart)
        return {};
    // An out-of-range number still moves pos past its digits, so the caller can report it and go
    // on; only NoDigits leaves pos untouched.
    pos = i;
    if (tooLarge || (!negative && magnitude == Limit))
        return {IntegerRead::Status::OutOfRange, 0};
    return {IntegerRead::Status::Read, static_cast<std::int32_t>(negative ? -magnitude : magnitude)};
}

IntegerRead readWholeInteger(const std::string& text, std::size_t& pos)
{
    std::size_t end = pos;
    // Reads into a copy of pos, so a number followed by other characters in its word leaves the
    // caller's position where it was.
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
    // NOTE: a word of megabytes would flood the terminal; its start and its size tell enough.
    constexpr std::size_t ShownBytes = 40;
    const std::size_t length = end - pos;
    std::string word = text.substr(pos, std::min(length, ShownBytes));
    // Control characters would garble the message on a terminal.
    for (char& c : word) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    if (length > ShownBytes)
        return "\"" + word + "...\" (" + std::to_string(length) + " bytes)";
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
        // Only the first point is skipped; a second one fails the digit test below and rejects the
        // text.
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
        // Bounding digits by 10^12 keeps the next multiplication far from int64 overflow; a
        // seventh decimal fails at once, even when it and the ones before it are zeros.
        if (digits > MaxDigits || decimals > MaxDecimals)
            return std::nullopt;
    }
    if (!anyDigit || digits == 0)
        return std::nullopt;
    // "1.50" counts 150 with 2 decimals, and one pass here leaves 15 with 1; zeros of the whole
    // part stay, since decimals is then 0.
    while (decimals > 0 && digits % 10 == 0) {
        digits /= 10;
        --decimals;
    }
    return std::make_pair(digits, decimals);
}

std::optional<std::int64_t> cellsOfLength(const std::string& text, const Problem::CellLength& cell)
{
    // NOTE: in 128 bits, with at most 30 significant digits and every product kept at most
    // 10^37, so that nothing can wrap; a length that needs more is beyond 64 bits of cells.
    constexpr std::size_t MaxSignificant = 30;
    const __int128 limit = static_cast<__int128>(1'000'000'000'000'000'000LL) * 1'000'000'000'000'000'000LL;
    std::size_t at = 0;
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        at = 1;
    const std::size_t point = text.find('.', at);
    std::string whole = text.substr(at, point == std::string::npos ? std::string::npos : point - at);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    const auto allDigits = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    // Leading zeros of the whole part and trailing zeros of the fraction are dropped so they do
    // not count towards the 30 digits; an all-zero part becomes empty.
    whole.erase(0, whole.find_first_not_of('0'));
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (whole.size() + fraction.size() > MaxSignificant)
        return std::nullopt;
    __int128 numerator = 0;
    for (const char c : whole + fraction)
        numerator = numerator * 10 + (c - '0');
    // The length is numerator / 10^fraction digits, a cell digits / 10^decimals: the cells are
    // numerator * 10^decimals / (digits * 10^fraction digits).
    __int128 denominator = cell.digits;
    // "139.5" with a cell of 1 and 1 decimal: the numerator 1395 becomes 13950, the denominator 1
    // becomes 10 below, giving 1395 cells.
    for (std::int32_t k = 0; k < cell.decimals; ++k) {
        numerator *= 10;
        if (numerator > limit)
            return std::nullopt;
    }
    for (std::size_t k = 0; k < fraction.size(); ++k) {
        denominator *= 10;
        if (denominator > limit)
            return numerator == 0 ? std::optional<std::int64_t>(0) : std::nullopt;
    }
    if (numerator % denominator != 0 || numerator / denominator > std::numeric_limits<std::int64_t>::max())
        return std::nullopt;
    const auto cells = static_cast<std::int64_t>(numerator / denominator);
    return negative ? -cells : cells;
}

}  // namespace parquo
