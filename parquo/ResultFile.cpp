#include "parquo/ResultFile.h"

#include "parquo/TextNumbers.h"

#include <istream>

namespace parquo {

std::vector<StoredOrder> readResultFile(std::istream& in, const std::string& fileName,
                                        std::size_t pieceCount)
{
    std::vector<StoredOrder> orders;
    std::string text;
    std::size_t lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        const auto fail = [&](const std::string& what) {
            throw ResultFileError(fileName + ":" + std::to_string(lineNumber) + ": " + what);
        };
        StoredOrder stored{lineNumber, {}};
        std::size_t pos = 0;
        for (;;) {
            while (pos < text.size() && isBlank(text[pos]))
                ++pos;
            if (pos == text.size())
                break;
            const std::size_t start = pos;
            const IntegerRead read = readInteger(text, pos);
            if (read.status != IntegerRead::Status::Read || (pos < text.size() && !isBlank(text[pos])))
                fail("expected a piece number, found " + quotedWordAt(text, start));
            if (read.value < 0 || static_cast<std::size_t>(read.value) >= pieceCount)
                fail("piece " + std::to_string(read.value) + " does not exist; the problem has "
                     + std::to_string(pieceCount) + " pieces");
            stored.order.push_back(read.value);
        }
        if (!stored.order.empty())
            orders.push_back(std::move(stored));
    }
    return orders;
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
