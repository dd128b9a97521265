#include "parquo/files/ProblemImport.h"

#include "parquo/files/ProblemReader.h"
#include "parquo/layout/BottomLeftFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>

namespace parquo {
namespace {

Problem problemFrom(const std::string& text, std::int32_t stripWidth)
{
    std::istringstream in(text);
    const ImportedPieces pieces = importPieces(in, "in.txt");
    std::istringstream problem(problemFileText(pieces, stripWidth, "converted from in.txt"));
    return readProblem(problem, "out.txt");
}

// Every order of `expected`'s pieces lays out on `converted` as on `expected`.
void expectSameLayouts(const Problem& converted, const Problem& expected)
{
    ASSERT_EQ(converted.pieces.size(), expected.pieces.size());
    ASSERT_EQ(converted.stripWidth, expected.stripWidth);
    std::vector<std::int32_t> order(expected.pieces.size());
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 random(3);
    for (int round = 0; round < 20; ++round) {
        const auto a = bottomLeftFill(converted, order);
        const auto b = bottomLeftFill(expected, order);
        ASSERT_EQ(a->height, b->height);
        for (std::size_t k = 0; k < order.size(); ++k) {
            ASSERT_EQ(a->polygons[k].points, b->polygons[k].points);
            ASSERT_EQ(a->polygons[k].id, b->polygons[k].id);
        }
        std::shuffle(order.begin(), order.end(), random);
    }
}

TEST(ProblemImport, ConvertsEachFormatToTheProblemWrittenByHand)
{
    const Problem example = loadProblem("input/example.txt");
    std::ifstream csv("input/example.csv");
    std::stringstream csvText;
    csvText << csv.rdbuf();
    const struct {
        const char* name;
        std::string text;
        std::int32_t stripWidth;
    } cases[] = {
        {"the CSV example", csvText.str(), 10},
        {"CSV in another column order and case, with copies", "Quantity,HEIGHT,Copies_Note,Width\n1,1,a,6\n2,2,b,5\n1,1,c,4\n",
         10},
        {"CSV of single pieces, grouped by size", "width;height;quantity\n6;1;1\n5;2;1\n5;2;1\n4;1;1\n", 10},
        {"plain text with ids and the best height", "4\n10 3\n1 6 1\n2 5 2\n3 5 2\n4 4 1\n", 10},
        {"plain text without ids", "4\r\n10\r\n\r\n6 1\r\n5 2\r\n5 2\r\n4 1\r\n", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameLayouts(problemFrom(c.text, c.stripWidth), example);
    }
}

TEST(ProblemImport, KeepsWhatTheSourceSaysOfTheStripAndTheTypes)
{
    const struct {
        const char* name;
        std::string text;
        std::optional<std::int32_t> stripWidth;
        std::optional<std::int64_t> bestHeight;
        std::vector<std::int32_t> types;
    } cases[] = {
        {"a width line before the header", "Board, 2440 mm\nstrip width: 60 mm, 18 thick\nwidth,height,quantity\n3,4,2\n", 60,
         std::nullopt, {1}},
        {"numbered types kept", "id,width,height,quantity\n7,3,4,2\n9,3,4,1\n", std::nullopt, std::nullopt, {7, 9}},
        {"types that are not numbers", "type,width,height,quantity\nshelf,3,4,2\nlid,5,4,1\nshelf,3,4,1\n",
         std::nullopt, std::nullopt, {1, 2}},
        {"plain text", "2\n40 15\n3 4\n3 4\n", 40, 15, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        const ImportedPieces pieces = importPieces(in, "in.csv");
        EXPECT_EQ(pieces.stripWidth, c.stripWidth);
        EXPECT_EQ(pieces.bestKnownHeight, c.bestHeight);
        std::vector<std::int32_t> types;
        for (const ImportedPieces::PieceType& type : pieces.types)
            types.push_back(type.type);
        EXPECT_EQ(types, c.types);
    }
}

TEST(ProblemImport, CarriesTheUnitOfACsvFileIntoTheProblem)
{
    std::istringstream in("Shelves\nunit: mm\nwidth,height,quantity\n300,200,2\n");
    const ImportedPieces pieces = importPieces(in, "in.csv");
    EXPECT_EQ(pieces.unit, "mm");
    std::istringstream problem(problemFileText(pieces, 2440, "converted"));
    EXPECT_EQ(readProblem(problem, "p").unit, "mm");
}

TEST(ProblemImport, WritesAFirstLineTheReaderPassesOver)
{
    std::istringstream in("2\n40 15\n3 4\n3 4\n");
    const std::string text = problemFileText(importPieces(in, "x"), 40, "converted from piece sizes\nwidth 40");
    EXPECT_EQ(text.substr(0, text.find('\n')), "converted from piece Sizes?Width 40; best known height 15");
    std::istringstream problem(text);
    EXPECT_EQ(readProblem(problem, "p").pieces.size(), 2u);
}

TEST(ProblemImport, RefusesMalformedFilesWithFileAndLine)
{
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"empty", " \n\n", "in.txt: the file holds no pieces"},
        {"CSV without a quantity column", "width,height\n3,4\n",
         "in.txt: no header line names the columns width, height and quantity"},
        {"CSV row too short", "width,height,quantity\n3,4\n", "in.txt:2: expected 3 fields as the header has, found 2"},
        {"CSV width not a number", "width,height,quantity\n\n3.5,4,1\n",
         "in.txt:3: the width must be a whole number from 1 to 2147483647, found \"3.5\""},
        {"CSV quantity 0", "width,height,quantity\n3,4,0\n",
         "in.txt:2: the quantity must be a whole number from 1 to 2147483647, found \"0\""},
        {"CSV area beyond 32 bits", "width,height,quantity\n65536,65536,1\n",
         "in.txt:2: the pieces' total area passes 2147483647 cells"},
        {"CSV too many pieces", "width,height,quantity\n1,1,1000001\n", "in.txt:2: more than 1000000 pieces"},
        {"plain count not alone", "3 4\n10\n", "in.txt:1: expected the number of pieces alone, found \"3 4\""},
        {"plain without strip line", "1\n", "in.txt: the line with the strip width is missing"},
        {"plain strip line of three numbers", "1\n10 3 4\n2 2\n",
         "in.txt:2: expected the strip width and, optionally, the best known height, found \"10 3 4\""},
        {"plain count differs", "3\n10\n2 2\n2 2\n", "in.txt:1: the file names 3 pieces but gives 2 piece lines"},
        {"plain piece line of four numbers", "1\n10\n1 2 3 4\n",
         "in.txt:3: expected \"width height\" or \"id width height\", found \"1 2 3 4\""},
        {"plain negative height", "1\n10\n2 -2\n",
         "in.txt:3: the height must be a whole number from 1 to 2147483647, found \"-2\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        try {
            importPieces(in, "in.txt");
            ADD_FAILURE() << "accepted";
        } catch (const ImportError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace parquo
