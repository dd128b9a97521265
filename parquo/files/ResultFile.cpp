#include "parquo/files/ResultFile.h"

#include "parquo/files/TextNumbers.h"

#include <istream>
#include <utility>

namespace parquo {

ResultFileReader::ResultFileReader(std::istream& input, std::string name, std::size_t pieces)
    : in(input), fileName(std::move(name)), pieceCount(pieces)
{
}

std::optional<StoredOrder> ResultFileReader::next()
{
    // NOTE: the same characters as isBlank, tested here in line: this loop reads every
    // character of a file that may hold millions of numbers.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    // NOTE: the loop reads characters through char pointers, which may alias any member, so
    // what it compares with is kept in locals.
    const std::size_t pieces = pieceCount;
    while (std::getline(in, text)) {
        ++lineNumber;
        StoredOrder stored{lineNumber, {}};
        // A line names each piece at most once, so it holds at most `pieces` numbers.
        stored.order.resize(pieces);
        std::int32_t* const slots = stored.order.data();
        std::size_t count = 0;
        named.assign(pieces, 0);
        char* const seen = named.data();
        const char* const begin = text.data();
        const char* const end = begin + text.size();
        const char* at = begin;
        for (;;) {
            while (at != end && blank(*at))
                ++at;
            if (at == end)
                break;
            const char* const start = at;
            // NOTE: most words are plain piece numbers, read here digit by digit; anything
            // else (a sign, a letter, a number beyond the pieces) takes the general reader,
            // which words the message.
            std::size_t piece = 0;
            while (at != end && *at >= '0' && *at <= '9' && piece <= pieces)
                piece = piece * 10 + static_cast<std::size_t>(*at++ - '0');
            if (at == start || piece >= pieces || (at != end && !blank(*at))) {
                std::size_t pos = static_cast<std::size_t>(start - begin);
                const IntegerRead read = readWholeInteger(text, pos);
                if (read.status != IntegerRead::Status::Read)
                    fail("expected a piece number, found " + quotedWordAt(text, static_cast<std::size_t>(start - begin)));
                if (read.value < 0 || static_cast<std::size_t>(read.value) >= pieceCount)
                    fail("piece " + std::to_string(read.value) + " does not exist; the problem has "
                         + std::to_string(pieceCount) + " pieces");
                piece = static_cast<std::size_t>(read.value);
                at = begin + pos;
            }
            if (seen[piece])
                fail("piece " + std::to_string(piece) + " appears twice; an order names each of the "
                     + std::to_string(pieceCount) + " pieces once");
            seen[piece] = 1;
            slots[count++] = static_cast<std::int32_t>(piece);
        }
        if (count == 0)
            continue;
        if (count != pieces)
            fail("the line holds " + std::to_string(count) + " of the " + std::to_string(pieces)
                 + " pieces; an order names each piece once");
        return stored;
    }
    return std::nullopt;
}

void ResultFileReader::fail(const std::string& what) const
{
    throw ResultFileError(fileName + ":" + std::to_string(lineNumber) + ": " + what);
}

std::string resultLine(const std::vector<std::int32_t>& order)
{
    std::string line;
    for (const std::int32_t piece : order) {
        line += std::to_string(piece);
        line += '\t';
    }
    line += '\n';
    return line;
}

}  // namespace parquo
