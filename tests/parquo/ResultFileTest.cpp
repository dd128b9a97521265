/*
 * Checks reading and writing of result files, one piece order per line: blank lines are skipped
 * but counted, CR LF is accepted, the written form reads back, and words that are not piece
 * numbers are refused with file and line.
 */
#include "parquo/ResultFile.h"

#include <gtest/gtest.h>

#include <sstream>

namespace parquo {
namespace {

// Three pieces by default, so only 0, 1 and 2 are piece numbers.
std::vector<StoredOrder> read(const std::string& text, std::size_t pieceCount = 3)
{
    std::istringstream in(text);
    return readResultFile(in, "r.out", pieceCount);
}

TEST(ResultFile, ReadsOneOrderPerLineSkippingBlankLines)
{
    // The empty line and the blank line are skipped yet counted, so the second order is on the
    // file's fourth line; the last line needs no line end.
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
    // Each number is followed by a tab, the last one too, and the line ends in a newline.
    EXPECT_EQ(resultLine(order), "2\t0\t1\t\n");
    const std::vector<StoredOrder> orders = read(resultLine(order) + resultLine({1, 2, 0}));
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].order, order);
}

TEST(ResultFile, RejectsWordsThatAreNotPieceNumbers)
{
    // -1 is read as a number and refused as no piece, while 1x, 1,2 and 4294967296 are refused as
    // no number at all.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"0 1 2\n0 3 1\n", "r.out:2: piece 3 does not exist; the problem has 3 pieces"},
        {"0 -1 2\n", "r.out:1: piece -1 does not exist; the problem has 3 pieces"},
        {"0 one 2\n", "r.out:1: expected a piece number, found \"one\""},
        {"0 1x 2\n", "r.out:1: expected a piece number, found \"1x\""},
        {"0 1,2\n", "r.out:1: expected a piece number, found \"1,2\""},
        {"0 4294967296\n", "r.out:1: expected a piece number, found \"4294967296\""},
    };
    for (const auto& [text, message] : cases) {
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
