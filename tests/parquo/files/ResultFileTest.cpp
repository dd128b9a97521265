/*
 * Checks the result file format: `resultLine` writes one piece order per line, and
 * `ResultFileReader` reads the orders back one per `next()` call. The reader skips blank lines,
 * keeps each order's file line number, and throws `ResultFileError` with "name:line:" in front of
 * the reason for any line that is not an order of every piece.
 */
#include "parquo/files/ResultFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <utility>

namespace parquo {
namespace {

// Drains the reader until `next()` returns an empty optional; three pieces is the size every case
// assumes.
std::vector<StoredOrder> read(const std::string& text, std::size_t pieceCount = 3)
{
    std::istringstream in(text);
    ResultFileReader reader(in, "r.out", pieceCount);
    std::vector<StoredOrder> orders;
    while (std::optional<StoredOrder> stored = reader.next())
        orders.push_back(std::move(*stored));
    return orders;
}

TEST(ResultFile, ReadsOneOrderPerLineSkippingBlankLines)
{
    const std::vector<StoredOrder> orders = read("2\t0\t1\t\n\n  \t\n0 1 2\r\n1\t2\t0");

    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders[0].line, 1u);
    EXPECT_EQ(orders[0].order, (std::vector<std::int32_t>{2, 0, 1}));
    EXPECT_EQ(orders[1].line, 4u);
    EXPECT_EQ(orders[1].order, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(orders[2].line, 5u);
    EXPECT_EQ(orders[2].order, (std::vector<std::int32_t>{1, 2, 0}));
}

TEST(ResultFile, WritesLinesItReadsBack)
{
    const std::vector<std::int32_t> order{2, 0, 1};
    // Every number, the last one too, is followed by a tab before the newline.
    EXPECT_EQ(resultLine(order), "2\t0\t1\t\n");
    const std::vector<StoredOrder> orders = read(resultLine(order) + resultLine({1, 2, 0}));
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].order, order);
}

// A line that is not an order of every piece would lay out as a figure of another problem,
// a fitness above 100% among them.
TEST(ResultFile, RejectsLinesThatAreNotOrdersOfEveryPiece)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"0 1 2\n0 1\n", "r.out:2: the line holds 2 of the 3 pieces; an order names each piece once"},
        {"0 1 1\n", "r.out:1: piece 1 appears twice; an order names each of the 3 pieces once"},
        {"2 1 0 2\n", "r.out:1: piece 2 appears twice; an order names each of the 3 pieces once"},
        {"0 1 2\n0 3 1\n", "r.out:2: piece 3 does not exist; the problem has 3 pieces"},
        {"0 -1 2\n", "r.out:1: piece -1 does not exist; the problem has 3 pieces"},
        {"0 one 2\n", "r.out:1: expected a piece number, found \"one\""},
        {"0 1x 2\n", "r.out:1: expected a piece number, found \"1x\""},
        {"0 1,2\n", "r.out:1: expected a piece number, found \"1,2\""},
        {"0 4294967296\n", "r.out:1: expected a piece number, found \"4294967296\""},
    };
    for (const auto& [text, message] : cases) {
        // Labels every failure with the input text, since the loop has no case names.
        SCOPED_TRACE(text);
        try {
            read(text);
            ADD_FAILURE() << "accepted";
        } catch (const ResultFileError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

}  // namespace
}  // namespace parquo
