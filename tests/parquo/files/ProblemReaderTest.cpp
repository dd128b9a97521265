/*
 * Tests readProblem and loadProblem, which turn a problem text into a Problem: piece count, strip
 * width, cutting settings and the pieces expanded from typed records. Most tests pass a string
 * through the read helper, which parses it under the fixed name "p.txt", so every expected message
 * begins with that name and, where the fault sits on one line, its number. Other tests load files
 * from disk: the shipped instances, a folder, a named pipe, an oversized file and a missing path.
 * The length and area formatters, and the parser that reads a length back into cells, are checked
 * on worked numbers and round trips. One test carries 64-bit areas on through bottomLeftFill and
 * the lower bounds.
 */
#include "parquo/files/ProblemReader.h"

#include "evo/core/InputFile.h"
#include "parquo/layout/BottomLeftFill.h"
#include "parquo/layout/LowerBound.h"
#include "parquo/files/TextNumbers.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace parquo {
namespace {

// Parses text as though it were a file named "p.txt"; the default handler is an empty
// PieceCountHandler, so tests that ignore the count report pass nothing.
Problem read(const std::string& text, const PieceCountHandler& onPieceCount = {})
{
    std::istringstream in(text);
    return readProblem(in, "p.txt", onPieceCount);
}

// The bytes of a literal that holds zero bytes, without its terminating one.
template <std::size_t Size>
std::string bytes(const char (&literal)[Size])
{
    // Size - 1 drops the terminator the array carries, and building from pointer and length keeps
    // the embedded zero bytes that a plain const char* constructor would stop at.
    return std::string(literal, Size - 1);
}

// Shared header: size line with 2 pieces, a line containing "width" whose value follows its second
// colon, and the quantity line after which the records begin.
const char* const Header = "size: 2\nstrip width: W: 10\ntype quantity x y\n";

TEST(ProblemReader, ExpandsCopiesOfARecordIntoNumberedPieces)
{
    // Record "3 2" is type 3, quantity 2; corners x 0 4 4 0 and y 0 0 1 1 give width 4 + 1 = 5,
    // height 1 + 1 = 2 and area 10, so two copies make a total area of 20.
    const Problem problem = read(std::string(Header) + "3 2\nx 0 4 4 0\ny 0 0 1 1\n");

    EXPECT_EQ(problem.pieceCount, 2);
    EXPECT_EQ(problem.stripWidth, 10);
    EXPECT_EQ(problem.totalArea, 20);
    ASSERT_EQ(problem.pieces.size(), 2u);
    for (const parquo_graphics::Polygon& piece : problem.pieces) {
        EXPECT_EQ(piece.id, 3);
        EXPECT_EQ(piece.width, 5);
        EXPECT_EQ(piece.height, 2);
        EXPECT_EQ(piece.area, 10);
        const std::vector<parquo_graphics::Polygon::Point> outline{{0, 0}, {4, 0}, {4, 1}, {0, 1}};
        EXPECT_EQ(piece.points, outline);
    }
}

TEST(ProblemReader, KeepsPieceNumbersInFileOrder)
{
    // Type 7 has all corners at 0, so it is one cell, area 1; type 2 spans x 0..1 and y 0..2, so
    // it is 2 x 3, area 6, twice, for a total of 1 + 6 + 6 = 13.
    const Problem problem = read("size: 3\nwidth: W: 9\nquantity\n"
                                 "7 1\nx 0 0 0 0\ny 0 0 0 0\n"
                                 "2 2\nx 0 1 1 0\ny 0 0 2 2\n");

    ASSERT_EQ(problem.pieces.size(), 3u);
    EXPECT_EQ(problem.pieces[0].id, 7);
    EXPECT_EQ(problem.pieces[0].area, 1);
    EXPECT_EQ(problem.pieces[1].id, 2);
    EXPECT_EQ(problem.pieces[2].id, 2);
    EXPECT_EQ(problem.pieces[2].area, 6);
    EXPECT_EQ(problem.totalArea, 13);
}

// Files that differ in layout but describe the same two 5 x 2 pieces on a strip of 10.
TEST(ProblemReader, ReadsTheSameProblemFromEveryAcceptedLayout)
{
    // Each case should read as Header plus one record. The cases show the rules: the first line
    // containing "size" is the size line, even inside free text; without a colon the count starts
    // that line; the width is the number after the second colon; words after a header value are
    // ignored; a quantity of 0 or -0 adds nothing; a line that does not start a record ends the
    // records.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"plain", "size: 2\nwidth: W: 10\nquantity\n3 2\nx 0 4 4 0\ny 0 0 1 1\n"},
        {"free text before and between the header lines",
         "A problem\nmade by hand\nsize: 2\nsome words\nwidth: W: 10\nmore words\nquantity\n"
         "3 2\nx 0 4 4 0\ny 0 0 1 1\n"},
        {"a comment containing size comes first", "max size: 2 pieces\nsize: 7\nwidth: W: 10\nquantity\n"
                                                  "3 2\nx 0 4 4 0\ny 0 0 1 1\n"},
        {"size line without a colon is read from its start", "2 is the size\nwidth: W: 10\nquantity\n"
                                                            "3 2\nx 0 4 4 0\ny 0 0 1 1\n"},
        {"text between the width line's colons is ignored", "size: 2\nwidth: 99 : 10 cells\nquantity\n"
                                                           "3 2\nx 0 4 4 0\ny 0 0 1 1\n"},
        {"y list before x list", "size: 2\nwidth: W: 10\nquantity\n3 2\ny 0 0 1 1\nx 0 4 4 0\n"},
        {"CR LF line ends", "size: 2\r\nwidth: W: 10\r\nquantity\r\n3 2\r\nx 0 4 4 0\r\ny 0 0 1 1\r\n"},
        {"a UTF-8 byte order mark", "\xef\xbb\xbfsize: 2\nwidth: W: 10\nquantity\n3 2\nx 0 4 4 0\ny 0 0 1 1\n"},
        {"blanks after the last number of a list", "size: 2\nwidth: W: 10\nquantity\n3 2\nx 0 4 4 0  \t\n"
                                                  "y 0 0 1 1 \n"},
        {"items spread over lines", "size: 2\nwidth: W: 10\nquantity x y\n\n  3\n\n2 x 0 4 4 0\n\ny 0 0 1 1"},
        {"a tag directly followed by its numbers", "size: 2\nwidth: W: 10\nquantity\n3 2\nx0 4 4 0\ny0 0 1 1\n"},
        {"signed numbers", "size: +2\nwidth: W: +10\nquantity\n+3 +2\nx +0 4 +4 -0\ny 0 0 +1 1\n"},
        {"a quantity of 0 adds no pieces", "size: 2\nwidth: W: 10\nquantity\n1 0\nx 0 1 1 0\ny 0 0 1 1\n"
                                          "3 2\nx 0 4 4 0\ny 0 0 1 1\n2 -0\nx 0 1 1 0\ny 0 0 1 1\n"},
        {"words after the header values", "size: 2 pieces\nwidth: W: 10 cells, 3 rows\nquantity\n3 2\nx 0 4 4 0\ny 0 0 1 1\n"},
        {"text after the last record ends the records", "size: 2\nwidth: W: 10\nquantity\n"
                                                       "3 2\nx 0 4 4 0\ny 0 0 1 1\nend of pieces\n"},
    };
    // SCOPED_TRACE names the failing case; pieces[1] is checked because both pieces come from the
    // one record of type 3.
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        const Problem problem = read(text);
        EXPECT_EQ(problem.stripWidth, 10);
        EXPECT_EQ(problem.totalArea, 20);
        ASSERT_EQ(problem.pieces.size(), 2u);
        EXPECT_EQ(problem.pieces[1].id, 3);
        EXPECT_EQ(problem.pieces[1].width, 5);
        EXPECT_EQ(problem.pieces[1].height, 2);
    }
}

// A line "unit: mm" before the size line names the length a cell stands for.
TEST(ProblemReader, TakesTheUnitFromALineBeforeTheSizeLine)
{
    // Only a unit line before the size line sets the unit, with blanks and tabs trimmed; after the
    // size line it counts as free text, and the unit stays empty.
    const struct {
        const char* text;
        const char* unit;
    } cases[] = {
        {"Boards\nunit: mm\nsize: 0\nwidth: W: 10\n", "mm"},
        {"  unit:\tin \nsize: 0\nwidth: W: 10\n", "in"},
        {"size: 0\nunit: mm\nwidth: W: 10\n", ""},
        {"size: 0\nwidth: W: 10\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read(c.text).unit, c.unit);
    }
}

// The settings of cutting: the lines before the size line, the words after a record's
// quantity, and what they make of the problem.
TEST(ProblemReader, ReadsTheSettingsOfCutting)
{
    // Resolution "0.50" is stored as digits 5 and decimals 1, i.e. 5 x 10^-1 per cell. The trim
    // "10, 20 5 7" accepts a comma as a separator, giving usable width 100 - 10 - 20 = 70. A
    // doubled quote inside a quoted name stands for one quote, and "fixed" after the quantity
    // marks the type fixed.
    const Problem problem = read("unit: mm\nresolution: 0.50\nkerf: 3\ntrim: 10, 20 5 7\nrotation: allowed\n"
                                 "size: 3\nwidth: W: 100\nquantity\n"
                                 "1 1 \"Side panel, \"\"left\"\"\" fixed\nx 0 69 69 0\ny 0 0 9 9\n"
                                 "2 2 fixed\nx 0 4 4 0\ny 0 0 1 1\n");
    EXPECT_EQ(problem.cellLength.digits, 5);
    EXPECT_EQ(problem.cellLength.decimals, 1);
    EXPECT_EQ(problem.kerf, 3);
    EXPECT_EQ(problem.margins.left, 10);
    EXPECT_EQ(problem.margins.right, 20);
    EXPECT_EQ(problem.margins.start, 5);
    EXPECT_EQ(problem.margins.end, 7);
    EXPECT_EQ(problem.usableWidth(), 70);
    EXPECT_TRUE(problem.turning);
    EXPECT_EQ(problem.fixedTypes, (std::set<std::int32_t>{1, 2}));
    EXPECT_EQ(problem.nameOf(1), "Side panel, \"left\"");
    EXPECT_EQ(problem.nameOf(2), "");
    // Piece 0 is of type 1, which is fixed, so it may not turn even though rotation is allowed.
    EXPECT_FALSE(problem.mayTurn(0));
    // 1395 cells x 0.5 = 697.5, followed by the unit.
    EXPECT_EQ(lengthText(1395, problem), "697.5 mm");
    EXPECT_TRUE(problem.hasWorkshopSettings());

    const Problem plain = read(std::string(Header) + "3 2\nx 0 4 4 0\ny 0 0 1 1\n");
    EXPECT_FALSE(plain.hasWorkshopSettings());
    EXPECT_FALSE(plain.mayTurn(0));
    // Without a resolution or unit the length is the plain cell count.
    EXPECT_EQ(lengthText(1395, plain), "1395");

    // Piece 0 is 12 x 2 on a strip 10 wide, so it only fits turned; pieces 1 and 2 are 3 x 3
    // squares.
    const Problem turning = read("rotation: allowed\nsize: 3\nwidth: W: 10\nquantity\n1 1\nx 0 11 11 0\ny 0 0 1 1\n"
                                 "2 2\nx 0 2 2 0\ny 0 0 2 2\n");
    EXPECT_FALSE(turning.mayTurn(0)) << "a piece longer than the strip is wide lies one way only";
    EXPECT_TRUE(turning.mustTurn(0)) << "a piece longer than the strip is wide lies across it turned";
    EXPECT_FALSE(turning.mayTurn(1)) << "a square gains nothing by turning";
    // One order entry per piece and no turn tokens, since no piece here may turn.
    EXPECT_EQ(turning.orderLength(), 3u);

    // Type 1 gives pieces 0 and 1 (4 x 2, free to turn); type 2 is fixed and gives piece 2.
    const Problem either = read("rotation: allowed\nsize: 3\nwidth: W: 10\nquantity\n1 2\nx 0 3 3 0\ny 0 0 1 1\n"
                                "2 1 fixed\nx 0 3 3 0\ny 0 0 1 1\n");
    EXPECT_TRUE(either.mayTurn(0));
    EXPECT_FALSE(either.mayTurn(2)) << "a fixed type keeps its way";
    EXPECT_EQ(either.orderLength(), 5u) << "three pieces and a turn token for each of the two that may turn";
}

// Cells times digits, divided by 10^decimals, written exactly with trailing zeros dropped: 7 x 25
// = 175 with two decimals is 1.75; 5 x 2 = 10 with none; 2^40 with six decimals is 1099511.627776.
TEST(ProblemReader, GivesLengthsInTheUnitAsExactDecimals)
{
    const struct {
        std::int64_t cells;
        Problem::CellLength length;
        const char* text;
    } cases[] = {
        {1395, {1, 1}, "139.5"},  {1200, {1, 1}, "120"},   {7, {25, 2}, "1.75"},  {3, {1, 3}, "0.003"},
        {-15, {1, 1}, "-1.5"},    {0, {1, 1}, "0"},        {42, {1, 0}, "42"},    {5, {2, 0}, "10"},
        {std::int64_t{1} << 40, {1, 6}, "1099511.627776"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lengthInUnit(c.cells, c.length), c.text) << c.cells;
}

// The cell length is squared, so decimals double: 96 x 25 = 2400, over 10^2 is 24; 7 x 625 = 4375,
// over 10^4 is 0.4375. The last case's exact result is far beyond what 64 bits hold, yet it is
// written in full.
TEST(ProblemReader, GivesAreasInTheSquareOfTheUnitAsExactDecimals)
{
    const struct {
        std::int64_t cells;
        Problem::CellLength length;
        const char* text;
    } cases[] = {
        {96, {5, 1}, "24"},     {3, {1, 1}, "0.03"},  {7, {25, 2}, "0.4375"}, {-4, {1, 1}, "-0.04"},
        {0, {3, 2}, "0"},       {42, {1, 0}, "42"},   {5, {2, 0}, "20"},
        {std::int64_t{4611686018427387904}, {1000000000000, 0}, "4611686018427387904000000000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(areaInUnit(c.cells, c.length), c.text) << c.cells;
}

// Lengths as lengthInUnit writes them, and as people write them, read back into cells;
// what is not a whole number of cells, or no number, is nothing.
TEST(ProblemReader, ReadsLengthsInTheUnitBackIntoWholeCells)
{
    // A length must come out as a whole number of cells. "11" at 2 per cell is 5.5 cells and
    // "0.55" at 0.1 per cell is 5.5 cells, so both are nothing. Exponents, extra points and
    // leading blanks are refused. 2^63 - 1 is the largest count accepted; 2^63 is out of range.
    const struct {
        const char* text;
        Problem::CellLength length;
        std::optional<std::int64_t> cells;
    } cases[] = {
        {"139.5", {1, 1}, 1395},   {"120", {1, 1}, 1200},     {"1.75", {25, 2}, 7},   {"-1.5", {1, 1}, -15},
        {"+0.30", {1, 1}, 3},      {"007", {1, 0}, 7},        {".5", {1, 1}, 5},      {"5.", {1, 1}, 50},
        {"-0", {1, 1}, 0},         {"0.000", {1, 3}, 0},      {"10", {2, 0}, 5},      {"11", {2, 0}, std::nullopt},
        {"0.55", {1, 1}, std::nullopt}, {"", {1, 1}, std::nullopt},   {".", {1, 1}, std::nullopt},
        {"-", {1, 1}, std::nullopt},    {"1.2.3", {1, 1}, std::nullopt}, {"1e3", {1, 1}, std::nullopt},
        {" 1", {1, 1}, std::nullopt},   {"9223372036854775807", {1, 0}, std::int64_t{9223372036854775807}},
        {"9223372036854775808", {1, 0}, std::nullopt},
        {"1000000000000000000000000000000000", {1, 0}, std::nullopt},
        {"0.0000000000000000000000000000000000000001", {1, 6}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cellsOfLength(c.text, c.length), c.cells);
    }
    // Each cell count, negatives and 2^50 included, written by lengthInUnit and parsed again must
    // return unchanged for every cell length tried.
    for (const Problem::CellLength length : {Problem::CellLength{1, 1}, {25, 2}, {3, 6}, {7, 0}}) {
        for (const std::int64_t cells : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-13}, std::int64_t{1395},
                                         std::int64_t{2147483647}, std::int64_t{1} << 50}) {
            SCOPED_TRACE(cells);
            EXPECT_EQ(cellsOfLength(lengthInUnit(cells, length), length), cells);
        }
    }
}

// Areas are counted in 64 bits: a roll 1.2 m wide in cells of 0.01 mm holds parts of more
// than 2^31 cells each, and the layout's figures stay exact.
TEST(ProblemReader, ReadsAreasBeyond32Bits)
{
    // Each piece is 60000 x 80000 cells, area 4.8e9, and three make 1.44e10, all above 2^31.
    const Problem problem = read("resolution: 0.01\nsize: 3\nwidth: W: 120000\nquantity\n"
                                 "1 3\nx 0 59999 59999 0\ny 0 0 79999 79999\n");
    EXPECT_EQ(problem.pieces[0].area, std::int64_t{4800000000});
    EXPECT_EQ(problem.totalArea, std::int64_t{14400000000});
    // In the order 0, 1, 2, two pieces fill the 120000-cell width side by side at 80000 high and
    // the third goes above them, giving 160000.
    const parquo_graphics::GraphicsStructP layout = bottomLeftFill(problem, {0, 1, 2});
    EXPECT_EQ(layout->height, 160000);
    // Fitness is total area over width times height: 1.44e10 / (120000 x 160000) = 0.75, i.e. 75.
    EXPECT_EQ(layout->fitness, 75.0);
    // The first bound is total area over strip width: 1.44e10 / 120000 = 120000.
    EXPECT_EQ(lowerBounds(problem).front().height, 120000);
    // The height bound equals the layout's height, so that layout cannot be beaten.
    EXPECT_EQ(heightLowerBound(problem), 160000);
}

TEST(ProblemReader, WithoutAQuantityLineHasNoPieces)
{
    // With size 0 no quantity line is needed, and the count check passes with no records.
    const Problem problem = read("size: 0\nwidth: W: 4\n");
    EXPECT_EQ(problem.pieceCount, 0);
    EXPECT_TRUE(problem.pieces.empty());
    EXPECT_EQ(problem.totalArea, 0);
}

TEST(ProblemReader, ReportsThePieceCountBeforeReadingThePieces)
{
    std::vector<std::int32_t> reported;
    // The handler must fire exactly once, with the count from the size line.
    read(std::string(Header) + "3 2\nx 0 4 4 0\ny 0 0 1 1\n",
         [&](std::int32_t pieceCount) { reported.push_back(pieceCount); });
    EXPECT_EQ(reported, std::vector<std::int32_t>{2});
}

TEST(ProblemReader, RejectsInvalidFilesNamingFileAndLine)
{
    // Each input must be refused with exactly this message. Most messages name the line where the
    // fault lies, but a count mismatch points to the size line, and file-wide faults (no size
    // line, UTF-16, bare CR line ends) carry no line number. Text that is quoted back replaces
    // unprintable bytes with '?' and is cut to 40 characters plus its byte count. When heights
    // times quantity pass 2147483647, the stacking error wins over the count mismatch; 10^9
    // one-cell pieces stay under that limit, so the mismatch is reported instead.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"width: W: 10\nquantity\n", "p.txt: no line contains \"size\""},
        {"size: many\nwidth: W: 10\n", "p.txt:1: expected the piece count after ':' on the size line, found \"many\""},
        {"size:\nwidth: W: 10\n", "p.txt:1: expected the piece count after ':' on the size line, found nothing"},
        {"size 12\nwidth: W: 10\n",
         "p.txt:1: the size line has no ':', so the piece count must begin it, found \"size\""},
        {"size: 99999999999\nwidth: W: 10\n", "p.txt:1: the number \"99999999999\" is out of range"},
        {"size: -1\nwidth: W: 10\n", "p.txt:1: the piece count must be from 0 to 1000000, found -1"},
        {"size: 1e1\nwidth: W: 10\n", "p.txt:1: expected the piece count after ':' on the size line, found \"1e1\""},
        {"size: 10.9\nwidth: W: 10\n", "p.txt:1: expected the piece count after ':' on the size line, found \"10.9\""},
        {"size: 10abc\nwidth: W: 10\n", "p.txt:1: expected the piece count after ':' on the size line, found \"10abc\""},
        {"size: 0x10\nwidth: W: 10\n", "p.txt:1: expected the piece count after ':' on the size line, found \"0x10\""},
        {"size: 10 20\nwidth: W: 10\n", "p.txt:1: the piece count must be one number, found another after it, \"20\""},
        {"size: 2\nwidth: W: 1e1\n", "p.txt:2: expected the strip width after the second ':', found \"1e1\""},
        {"size: 2\nwidth: W: 10 20\n", "p.txt:2: the strip width must be one number, found another after it, \"20\""},
        {"size: 1\nwidth: W: 10\nquantity\n1x 1\nx 0 1 1 0\ny 0 0 1 1\n",
         "p.txt:4: expected a piece type number, found \"1x\""},
        {"size: 1\nwidth: W: 10\nquantity\n1 1.5\nx 0 1 1 0\ny 0 0 1 1\n",
         "p.txt:4: the record of piece type 1 has no quantity, found \"1.5\""},
        {"size: 1\nwidth: W: 10\nquantity\n1 1\nx 0 1 1 0\ny 0 0 1 1\n2 -4\nx 0 1 1 0\ny 0 0 1 1\n",
         "p.txt:7: the record of piece type 2 has a negative quantity, -4"},
        {"size: 1\nwidth: W: 10\nquantity\n1 1\nx 0 1 1 0\ny 0 0 1 1\n2\n-4\nx 0 1 1 0\ny 0 0 1 1\n",
         "p.txt:8: the record of piece type 2 has a negative quantity, -4"},
        {"size: 1000001\nwidth: W: 10\n", "p.txt:1: the piece count must be from 0 to 1000000, found 1000001"},
        {"size: 2\nquantity\n", "p.txt: no line after the size line (line 1) contains \"width\""},
        {"size: 2\nwidth: 10\n", "p.txt:2: the width line needs two ':' before the strip width, found 1"},
        {"size: 2\nwidth 10\n", "p.txt:2: the width line needs two ':' before the strip width, found 0"},
        {"size: 2\nwidth: W: ten\n", "p.txt:2: expected the strip width after the second ':', found \"ten\""},
        {"size: 2\nwidth: W: 0\n", "p.txt:2: the strip width must be at least 1, found 0"},
        {"size: 2\nwidth: W: -3\n", "p.txt:2: the strip width must be at least 1, found -3"},
        {"size: 1\nwidth: W: 10\nquantity\n1\nx 0 1 1 0\ny 0 0 1 1\n",
         "p.txt:5: the record of piece type 1 has no quantity, found \"x\""},
        {"size: 1\nwidth: W: 10\nquantity\n1\n", "p.txt:4: the record of piece type 1 has no quantity"},
        {"size: 1\nwidth: W: 10\nquantity\n1 1\nx 0 1 1 0\n",
         "p.txt:4: the record of piece type 1 ends before its x and y lists"},
        {"size: 1\nwidth: W: 10\nquantity\n1 1\nz 0 1 1 0\ny 0 0 1 1\n",
         "p.txt:5: expected the tag x or y of a coordinate list, found \"z\""},
        {"size: 1\nwidth: W: 10\nquantity\n1 1\nx 0 1 1 0\nx 0 0 1 1\n",
         "p.txt:6: the record of piece type 1 has two x lists"},
        {"size: 1\nwidth: W: 10\nquantity\n1 1\nx 0 1a 1 0\ny 0 0 1 1\n",
         "p.txt:5: expected a whole number in the x list, found \"1a\""},
        {"size: 1\nwidth: W: 10\nquantity\n1 1\nx 0 1 1 0\ny 0 0 1 1 end\n",
         "p.txt:6: expected a whole number in the y list, found \"end\""},
        {"size: 1\nwidth: W: 10\nquantity\n1 1\nx 0 1 1 0\ny 0 0 1\n",
         "p.txt:4: the record of piece type 1: the x list has 4 numbers but the y list has 3"},
        {"size: 1\nwidth: W: 10\nquantity\n1 1\nx 0 1 1\ny 0 0 1\n",
         "p.txt:4: the record of piece type 1: a piece needs at least 4 vertices, found 3"},
        {"size: 1\nwidth: W: 10\nquantity\n1 1\nx 1 4 4 1\ny 0 0 1 1\n",
         "p.txt:4: the record of piece type 1: the corners must be (0, 0), (w-1, 0), (w-1, h-1), (0, h-1) in this order, "
         "found (1, 0), (4, 0), (4, 1), (1, 1)"},
        {"size: 1\nwidth: W: 10\nquantity\n1 1\nx 0 4 4 0\ny 0 1 1 0\n",
         "p.txt:4: the record of piece type 1: the corners must be (0, 0), (w-1, 0), (w-1, h-1), (0, h-1) in this order, "
         "found (0, 0), (4, 1), (4, 1), (0, 0)"},
        {"size: 1\nwidth: W: 10\nquantity\n1 1\nx 0 -1 -1 0\ny 0 0 1 1\n",
         "p.txt:4: the record of piece type 1: a piece must be at least one cell wide and high, found 0 x 2"},
        {"size: 1\nwidth: W: 10\nquantity\n1 1\nx 0 1 1 0\ny 0 0 -5 -5\n",
         "p.txt:4: the record of piece type 1: a piece must be at least one cell wide and high, found 2 x -4"},
        {"size: 2\nwidth: W: 10\nquantity\n1 2\nx 0 9 9 0\ny 0 0 1999999999 1999999999\n",
         "p.txt:4: the pieces stacked one above another would be longer than 2147483647 cells"},
        {"size: 3\nwidth: W: 10\nquantity\n3 2\nx 0 4 4 0\ny 0 0 1 1\n",
         "p.txt:1: the size line gives 3 pieces but the records give 2"},
        {"size: 1\nwidth: W: 10\nquantity\n3 2\nx 0 4 4 0\ny 0 0 1 1\n",
         "p.txt:1: the size line gives 1 pieces but the records give 2"},
        {"size: 2\nwidth: W: 10\n", "p.txt:1: the size line gives 2 pieces but the records give 0"},
        {"", "p.txt: no line contains \"size\""},
        {bytes("\xff\xfes\0i\0z\0e\0:\0 \0001\0\n\0"),
         "p.txt: the file is UTF-16 text; a problem file must be plain text (ASCII or UTF-8)"},
        {bytes("\0s\0i\0z\0e\0:\0 \0001\0\n\0w\0i\0d\0t\0h"),
         "p.txt: the file is UTF-16 text; a problem file must be plain text (ASCII or UTF-8)"},
        {"size: 2\rwidth: W: 10\rquantity\r3 2\rx 0 4 4 0\ry 0 0 1 1\r",
         "p.txt: the lines end in a CR alone (old Mac text); a problem file's lines must end in LF or CR LF"},
        {std::string("\x7f" "ELF\x02\x01\x01\0\0\0size\xff\xfe:\x01\0", 20),
         "p.txt:1: expected the piece count after ':' on the size line, found \"???\""},
        {"size: 2\nwidth: W: 10\nquantity\n3 2\nx 0 4 4 0\ny 0 0", "p.txt:4: the record of piece type 3: the x list has 4 numbers but the y list has 2"},
        {"size: 2\nwidth: W: 10\nquantity\n3 2\nx 0 4 4", "p.txt:4: the record of piece type 3 ends before its x and y lists"},
        {"size: 1000000\nwidth: W: 10\nquantity\n3 1000000000\nx 0 0 0 0\ny 0 0 0 0\n",
         "p.txt:1: the size line gives 1000000 pieces but the records give 1000000000"},
        {"size: 1000000\nwidth: W: 10\nquantity\n3 1000000000\nx 0 9 9 0\ny 0 0 9 9\n",
         "p.txt:4: the pieces stacked one above another would be longer than 2147483647 cells"},
        {"size: 1000000\nwidth: W: 10\nquantity\n3 2000000\nx 0 0 0 0\ny 0 0 0 0\n",
         "p.txt:1: the size line gives 1000000 pieces but the records give 2000000"},
        {"unit: milli metres\nsize: 2\nwidth: W: 10\n",
         "p.txt:1: the unit must be one word of 1 to 16 characters, found \"milli metres\""},
        {"unit: m,m\nsize: 2\nwidth: W: 10\n",
         "p.txt:1: the unit may hold no comma, semicolon, double quote or parenthesis, found \"m,m\""},
        {"size: " + std::string(100000, '7') + "x\nwidth: W: 10\n",
         "p.txt:1: expected the piece count after ':' on the size line, found \"" + std::string(40, '7')
             + "...\" (100001 bytes)"},
        {"a board\nunit:\nsize: 2\nwidth: W: 10\n", "p.txt:2: the unit must be one word of 1 to 16 characters, found \"\""},
        {"unit: a-unit-far-too-long\nsize: 2\nwidth: W: 10\n",
         "p.txt:1: the unit must be one word of 1 to 16 characters, found \"a-unit-far-too-long\""},
        {"unit: m\x01m\nsize: 2\nwidth: W: 10\n", "p.txt:1: the unit must be one word of 1 to 16 characters, found \"m?m\""},
            {"resolution: 0,1\nsize: 0\nwidth: W: 10\n",
         "p.txt:1: the resolution must be a length above 0 with at most 6 decimals after a point, such as 0.1, found "
         "\"0,1\""},
        {"resolution: 0\nsize: 0\nwidth: W: 10\n",
         "p.txt:1: the resolution must be a length above 0 with at most 6 decimals after a point, such as 0.1, found "
         "\"0\""},
        {"kerf: -1\nsize: 0\nwidth: W: 10\n", "p.txt:1: the kerf must be a whole number of cells from 0, found \"-1\""},
        {"kerf: 1\nkerf: 2\nsize: 0\nwidth: W: 10\n", "p.txt:2: the kerf is set twice, on line 1 and here"},
        {"trim: 1 2 3\nsize: 0\nwidth: W: 10\n",
         "p.txt:1: the trim needs four numbers, left, right, start and end, found 3"},
        {"trim: 1 2 x 4\nsize: 0\nwidth: W: 10\n", "p.txt:1: a trim must be a whole number of cells from 0, found \"x\""},
        {"trim: 5 5 0 0\nsize: 0\nwidth: W: 10\n",
         "p.txt:3: the trims leave no width of the strip: it is 10 cells wide, its left and right trims are 5 and 5"},
        {"rotation: yes\nsize: 0\nwidth: W: 10\n", "p.txt:1: the rotation must be \"allowed\" or \"none\", found \"yes\""},
        {"size: 1\nwidth: W: 10\nquantity\n1 1 \"open\nx 0 1 1 0\ny 0 0 1 1\n",
         "p.txt:4: the record of piece type 1: its name has no closing double quote"},
        {"size: 1\nwidth: W: 10\nquantity\n1 1 \"a\" \"b\"\nx 0 1 1 0\ny 0 0 1 1\n",
         "p.txt:4: the record of piece type 1 has two names"},
        {"size: 2\nwidth: W: 10\nquantity\n1 1 \"a\"\nx 0 1 1 0\ny 0 0 1 1\n1 1 \"b\"\nx 0 1 1 0\ny 0 0 1 1\n",
         "p.txt:7: piece type 1 is named \"a\" before and \"b\" here"},
        {"unit: mm\nsize: 1\nwidth: W: 10\nquantity\n7 1 \"Door\"\nx 0 12 12 0\ny 0 0 1 1\n",
         "p.txt:5: a piece of type 7 (\"Door\"), 13 x 2 mm, is wider than the strip's usable width of 10 mm"},
        {"rotation: allowed\ntrim: 1 1 0 0\nsize: 1\nwidth: W: 10\nquantity\n7 1\nx 0 12 12 0\ny 0 0 8 8\n",
         "p.txt:6: a piece of type 7, 13 x 9, is wider than the strip's usable width of 8, even turned"},
        {"rotation: allowed\nsize: 2\nwidth: W: 10\nquantity\n7 1\nx 0 12 12 0\ny 0 0 1 1\n7 1 fixed\nx 0 1 1 0\n"
         "y 0 0 1 1\n",
         "p.txt:5: a piece of type 7, 13 x 2, is wider than the strip's usable width of 10, and its type is fixed"},
};
    // Acceptance fails the case; any exception other than ProblemFileError escapes the handler and
    // gtest reports the test as failed.
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            read(text);
            ADD_FAILURE() << "accepted";
        } catch (const ProblemFileError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

TEST(ProblemReader, LoadsEveryInstanceWithItsBestHeightFillingTheStrip)
{
    // Each shipped instance names its best known height on its first line.
    const std::regex bestHeight("best known height ([0-9]+)");
    for (const char* name : {"C1P1", "C1P2", "C1P3", "C2P1", "C2P2", "C2P3", "C3P1", "C3P2", "C3P3",
                             "C4P1", "C4P2", "C4P3", "C5P1", "C5P2", "C5P3", "C6P1", "C6P2", "C6P3",
                             "C7P1", "C7P2", "C7P3"}) {
        SCOPED_TRACE(name);
        const std::string path = std::string(PARQUO_SOURCE_DIR) + "/input/" + name + ".txt";
        std::ifstream file(path);
        std::string firstLine;
        std::getline(file, firstLine);
        std::smatch match;
        // ASSERT ends the whole test at the first instance whose first line lacks the height,
        // since the later checks would have no number to use.
        ASSERT_TRUE(std::regex_search(firstLine, match, bestHeight));

        const Problem problem = loadProblem(path);
        EXPECT_EQ(problem.pieces.size(), static_cast<std::size_t>(problem.pieceCount));
        // The pieces' total area must equal strip width times best height, so a layout of that
        // height would fill the strip with no gaps.
        EXPECT_EQ(problem.totalArea, problem.stripWidth * std::stoi(match[1]));
    }
}

// A piece wider than the strip can never be laid, in any order: a typo (1300 for 130) is
// named before anything runs instead of ending in empty layouts reported as results. A
// piece that may turn and fits across the strip turned is kept.
TEST(ProblemReader, RefusesPiecesWiderThanTheStripUnlessTheyMayTurnToFit)
{
    // A 10 x 1 piece on a 3-wide strip is refused when it cannot turn; with rotation allowed it is
    // kept, still stored 10 wide, and must be turned.
    EXPECT_THROW(read("size: 1\nwidth: W: 3\nquantity\n1 1\nx 0 9 9 0\ny 0 0 0 0\n"), ProblemFileError);
    const Problem turned = read("rotation: allowed\nsize: 1\nwidth: W: 3\nquantity\n1 1\nx 0 9 9 0\ny 0 0 0 0\n");
    EXPECT_EQ(turned.pieces[0].width, 10);
    EXPECT_TRUE(turned.mustTurn(0));
}

TEST(ProblemReader, RefusesWhatMustNotBeReadWhole)
{
    // A directory, a named pipe, and a file one byte over evo::MaxInputFileBytes are each refused
    // by kind or size before their contents are read.
    const evo::test::TemporaryFolder folder;
    const std::string pipe = (folder.path / "pipe.txt").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string big = (folder.path / "big.txt").string();
    std::ofstream(big).close();
    // resize_file grows the empty file to the size without writing its bytes.
    std::filesystem::resize_file(big, evo::MaxInputFileBytes + 1);
    const std::pair<std::string, std::string> cases[] = {
        {folder.path.string(), folder.path.string() + ": not a regular file"},
        {pipe, pipe + ": not a regular file"},
        {big, big + ": larger than 16 MiB"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        try {
            loadProblem(path);
            ADD_FAILURE() << "read";
        } catch (const ProblemFileError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

TEST(ProblemReader, LoadingAMissingFileNamesIt)
{
    // The message names the path as given, with no directory added.
    try {
        loadProblem("no/such/problem.txt");
        ADD_FAILURE() << "loaded";
    } catch (const ProblemFileError& error) {
        EXPECT_STREQ(error.what(), "no/such/problem.txt: cannot open the problem file");
    }
}

}  // namespace
}  // namespace parquo
