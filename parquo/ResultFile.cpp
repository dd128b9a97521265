/*
 * Reads a result file one order per call and writes lines in the form it reads. next() reads lines
 * until one holds any words, splits that line into whole integers, checks that each names a piece
 * below pieceCount and that none repeats, and answers the order with its line number. fail()
 * throws a ResultFileError led by the file name and the current line. The stream, the line count,
 * the line text and the per-piece flags stay in the reader between calls, so each call to next()
 * goes on where the last one stopped.
 */
#include "parquo/ResultFile.h"

#include "parquo/TextNumbers.h"

#include <istream>
#include <utility>

namespace parquo {

ResultFileReader::ResultFileReader(std::istream& input, std::string name, std::size_t pieces)
    : in(input), fileName(std::move(name)), pieceCount(pieces)
{
}

std::optional<StoredOrder> ResultFileReader::next()
{
    while (std::getline(in, text)) {
        ++lineNumber;
        StoredOrder stored{lineNumber, {}};
        // The flags are reset for each line, so a piece named on an earlier line is not a
        // duplicate here.
        named.assign(pieceCount, false);
        std::size_t pos = 0;
        for (;;) {
            while (pos < text.size() && isBlank(text[pos]))
                ++pos;
            if (pos == text.size())
                break;
            const std::size_t start = pos;
            const IntegerRead read = readWholeInteger(text, pos);
            if (read.status != IntegerRead::Status::Read)
                fail("expected a piece number, found " + quotedWordAt(text, start));
            // Negative values are rejected before the cast, which would otherwise wrap them to
            // huge indices.
            if (read.value < 0 || static_cast<std::size_t>(read.value) >= pieceCount)
                fail("piece " + std::to_string(read.value) + " does not exist; the problem has "
                     + std::to_string(pieceCount) + " pieces");
            const auto piece = static_cast<std::size_t>(read.value);
            if (named[piece])
                fail("piece " + std::to_string(piece) + " appears twice; an order names each of the "
                     + std::to_string(pieceCount) + " pieces once");
            named[piece] = true;
            stored.order.push_back(read.value);
        }
        // A line with no words is skipped rather than taken as an empty order.
        if (stored.order.empty())
            continue;
        // Example: with 3 pieces, the line "2 0" holds 2 of the 3 and fails.
        if (stored.order.size() != pieceCount)
            fail("the line holds " + std::to_string(stored.order.size()) + " of the " + std::to_string(pieceCount)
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
