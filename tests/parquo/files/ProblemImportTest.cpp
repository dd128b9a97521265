/*
 * Checks the conversion of piece lists into problem files. importPieces reads a CSV cut list or a
 * plain text list into ImportedPieces, problemFileText writes a problem text for a strip width, a
 * title and cutting settings, and readProblem reads it back. The tests compare converted problems
 * with the hand-written example by their layouts, and check what the lists keep of the strip, best
 * height, unit, names, turning and resolution. They also convert single lengths to cells and match
 * each refusal's message, which names the file and usually the line.
 */
#include "parquo/files/ProblemImport.h"

#include "parquo/files/ProblemReader.h"
#include "parquo/layout/BottomLeftFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <sstream>

namespace parquo {
namespace {

// The whole round trip: import, write for the given strip width, and read back.
Problem problemFrom(const std::string& text, std::int32_t stripWidth)
{
    std::istringstream in(text);
    const ImportedPieces pieces = importPieces(in, "in.txt");
    // The title goes into the written text's first line, which readProblem passes over.
    std::istringstream problem(problemFileText(pieces, stripWidth, "converted from in.txt"));
    return readProblem(problem, "out.txt");
}

// Every order of `expected`'s pieces lays out on `converted` as on `expected`.
void expectSameLayouts(const Problem& converted, const Problem& expected)
{
    // Twenty orders, the identity first and then shuffles from a fixed seed, must give the same
    // height and, for each placed piece, the same corners and id. So a conversion must keep the
    // pieces' order and types, not only their sizes.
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
    // Each text describes pieces of 6 x 1, 5 x 2, 5 x 2 and 4 x 1, 30 cells on a strip of 10; the
    // plain text with ids also gives 3 as the best height.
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
    // The first line above the header gives no strip width and the next one gives 60. Numbered
    // types keep their numbers, while named types are numbered from 1 in order of first sight, the
    // second shelf row joining type 1. Plain text takes the strip width and best height from its
    // second line.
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
    // The unit line above the header reaches ImportedPieces and, through the written text, the
    // problem read back.
    std::istringstream in("Shelves\nunit: mm\nwidth,height,quantity\n300,200,2\n");
    const ImportedPieces pieces = importPieces(in, "in.csv");
    EXPECT_EQ(pieces.unit, "mm");
    std::istringstream problem(problemFileText(pieces, 2440, "converted"));
    EXPECT_EQ(readProblem(problem, "p").unit, "mm");
}

TEST(ProblemImport, WritesAFirstLineTheReaderPassesOver)
{
    std::istringstream in("2\n40 15\n3 4\n3 4\n");
    // A title of two lines still yields one first line, with the best known height, 15, appended;
    // the reader skips that line and finds the 2 pieces.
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
        {"CSV stacked beyond 32 bits", "width,height,quantity\n65536,2000000000,2\n",
         "in.txt:2: the pieces stacked one above another would be longer than 2147483647 cells"},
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
    // Worked limits: 2 pieces of height 2000000000 stack to 4000000000, above 2147483647; a
    // quantity of 1000001 passes the 1000000-piece limit; a count of 3 with only 2 piece lines is
    // refused at the count's line.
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

// One type of a problem as its record gives it.
struct TypeRecord {
    std::string name;
    std::int32_t width;
    std::int32_t height;
    std::int32_t quantity;
    // Defaults to false, so the cases below may list a type without its lock.
    bool fixed = false;

    // Equality and printing let EXPECT_EQ compare vectors of records and show them on failure.
    friend bool operator==(const TypeRecord& a, const TypeRecord& b)
    {
        return std::tie(a.name, a.width, a.height, a.quantity, a.fixed)
               == std::tie(b.name, b.width, b.height, b.quantity, b.fixed);
    }
    friend std::ostream& operator<<(std::ostream& out, const TypeRecord& type)
    {
        return out << '"' << type.name << "\" " << type.width << " x " << type.height << " times " << type.quantity
                   << (type.fixed ? " fixed" : "");
    }
};

// The types of `problem` in the order of their pieces, each with its name, size, number of
// pieces and lock.
std::vector<TypeRecord> typesOf(const Problem& problem)
{
    // Maps each type id to its record's index. The first piece of an id adds a record with
    // quantity 0 and every piece of it counts one, so records follow first appearance and a type
    // split across the list is summed.
    std::vector<TypeRecord> types;
    std::map<std::int32_t, std::size_t> indexOf;
    for (const parquo_graphics::Polygon& piece : problem.pieces) {
        const auto [at, added] = indexOf.try_emplace(piece.id, types.size());
        if (added)
            types.push_back({problem.nameOf(piece.id), piece.width, piece.height, 0,
                             problem.fixedTypes.count(piece.id) > 0});
        ++types[at->second].quantity;
    }
    return types;
}

// The problem the cut list `text` converts into, read back by the problem reader.
Problem convertedCutList(const std::string& text, std::optional<Problem::CellLength> resolution,
                         std::int32_t stripWidth, const CuttingSettings& cutting = {})
{
    std::istringstream in(text);
    std::istringstream problem(problemFileText(importPieces(in, "cut.csv", resolution), stripWidth, "cut.csv", cutting));
    return readProblem(problem, "converted.txt");
}

// Spreadsheets of several languages write cut lists in several ways; each row's size (in
// cells of the resolution) and name must reach its record, none lost to a byte order mark,
// a separator or a quote.
TEST(ProblemImport, ConvertsCutListsAsSpreadsheetsWriteThem)
{
    // CellLength{1, 1} is a cell of 0.1: 139.5 becomes 1395 cells. {5, 1} is 0.5, so 12.5 and 4
    // become 25 and 8.
    const Problem::CellLength tenth{1, 1};
    const struct {
        const char* name;
        std::string text;
        std::optional<Problem::CellLength> resolution;
        std::vector<TypeRecord> types;
    } cases[] = {
        {"Croatian, semicolons, decimal commas, a byte order mark, CR LF",
         "\xEF\xBB\xBFnaziv;\xC5\xA1irina;visina;koli\xC4\x8Dina;rotacija\r\nVrata;139,5;200;2;\r\n"
         "Polica;300;150,5;1;\r\nVrata;139,5;200;1;\r\n",
         tenth, {{"Vrata", 1395, 2000, 3, false}, {"Polica", 3000, 1505, 1, false}}},
        {"German in capitals, TABs",
         "BEZEICHNUNG\tBREITE\tH\xC3\x96HE\tMENGE\nSeite links\t720\t560\t2\nBoden\t764\t560,5\t1\n", tenth,
         {{"Seite links", 7200, 5600, 2}, {"Boden", 7640, 5605, 1}}},
        {"Croatian in capitals, decimal points",
         "OZNAKA;\xC5\xA0IRINA;DULJINA;KOLI\xC4\x8CINA\nA1;12.5;4;1\n", Problem::CellLength{5, 1},
         {{"A1", 25, 8, 1}}},
        {"quoted names holding commas and quotes",
         "name,width,height,quantity\n\"Shelf, top\",30,20,1\n \"12\"\" board\" ,10,5,2\nShelf,30,20,1\n",
         std::nullopt, {{"Shelf, top", 30, 20, 1}, {"12\" board", 10, 5, 2}, {"Shelf", 30, 20, 1}}},
        {"an id column of labels names the parts", "id,width,height,quantity\nB-1,30,20,1\nB-2,30,20,1\n",
         std::nullopt, {{"B-1", 30, 20, 1}, {"B-2", 30, 20, 1}}},
        {"numbered types beside names", "type;Name;Width;Length;Count\n4;Door;40;20;1\n7;Lid;20;40;1\n4;Door;40;20;2\n",
         std::nullopt, {{"Door", 40, 20, 3}, {"Lid", 20, 40, 1}}},
        {"lines that end in a CR alone", "width;height;quantity\r3;4;1\r", std::nullopt, {{"", 3, 4, 1}}},
        {"whole numbers written with decimals", "width;height;quantity\n3,0;4.00;1\n", std::nullopt,
         {{"", 3, 4, 1}}},
    };
    // Rows of one name and size join, so two doors and one more give a quantity of 3. A quoted
    // name keeps its comma, and its doubled quote becomes one. Lists without a name column give
    // empty names, and a strip 100000 wide holds every part.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(typesOf(convertedCutList(c.text, c.resolution, 100000)), c.types);
    }
}

// A row says whether its pieces may turn; the setting of the whole list holds for the rows
// that say nothing.
TEST(ProblemImport, TurnsOnlyThePartsTheRowsAndTheSettingLet)
{
    // The last column says yes in capitals, no in German, and nothing, so words are matched
    // without regard to case and in more than one language.
    const std::string rows = "name;width;height;quantity;rotate\nYes;4;2;1;YES\nNo;4;2;1;nein\nNothing;4;2;1;\n";
    const struct {
        const char* name;
        std::string text;
        bool turning;
        bool fileTurning;
        std::vector<std::string> fixed;
    } cases[] = {
        {"turning allowed: a row that says no is fixed", rows, true, true, {"No"}},
        {"turning not allowed: a row that says yes turns, every other is fixed", rows, false, true,
         {"No", "Nothing"}},
        {"no row says yes and turning is not allowed", "name,width,height,quantity,Drehen\nA,4,2,1,0\nB,4,2,1,\n",
         false, false, {}},
        {"Croatian words, turning allowed", "naziv;sirina;visina;kolicina;okretanje\nA;4;2;1;Da\nB;4;2;1;NE\n", true,
         true, {"B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CuttingSettings cutting;
        cutting.turning = c.turning;
        const Problem problem = convertedCutList(c.text, std::nullopt, 10, cutting);
        // The problem turns when the setting allows it or some row says yes. Then a row saying no
        // is fixed, and so is a row saying nothing when the setting forbids turning; with no
        // turning at all, no type is listed as fixed.
        EXPECT_EQ(problem.turning, c.fileTurning);
        std::vector<std::string> fixed;
        // fixedTypes holds type numbers; nameOf turns each into the name its record gave.
        for (const std::int32_t type : problem.fixedTypes)
            fixed.push_back(problem.nameOf(type));
        EXPECT_EQ(fixed, c.fixed);
    }
}

TEST(ProblemImport, WritesTheCuttingSettingsAndTheResolutionTheReaderReadsBack)
{
    // Margins go left, right, start, end. At a cell of 0.25, from {25, 2}, the lengths 12,5 and 4
    // become 50 and 16 cells; turning is left at its default and reads back false.
    CuttingSettings cutting;
    cutting.kerf = 3;
    cutting.margins = {10, 20, 5, 7};
    const Problem problem = convertedCutList("unit: mm\nwidth;height;quantity\n12,5;4;1\n",
                                             Problem::CellLength{25, 2}, 100, cutting);
    EXPECT_EQ(problem.unit, "mm");
    EXPECT_EQ(problem.cellLength.digits, 25);
    EXPECT_EQ(problem.cellLength.decimals, 2);
    EXPECT_EQ(problem.kerf, 3);
    EXPECT_EQ(problem.margins.left, 10);
    EXPECT_EQ(problem.margins.right, 20);
    EXPECT_EQ(problem.margins.start, 5);
    EXPECT_EQ(problem.margins.end, 7);
    EXPECT_FALSE(problem.turning);
    EXPECT_EQ(typesOf(problem), (std::vector<TypeRecord>{{"", 50, 16, 1, false}}));
}

// A length converts to cells only when it is a whole number of them, exactly: no rounding of
// binary fractions.
TEST(ProblemImport, CountsLengthsInWholeCells)
{
    using Status = LengthCells::Status;
    const struct {
        const char* text;
        std::optional<Problem::CellLength> resolution;
        bool decimalComma;
        Status status;
        std::int64_t cells;
    } cases[] = {
        {"139.5", Problem::CellLength{1, 1}, false, Status::Cells, 1395},
        {"139,5", Problem::CellLength{1, 1}, true, Status::Cells, 1395},
        {"139,5", Problem::CellLength{1, 1}, false, Status::NoLength, 0},
        {"0.3", Problem::CellLength{1, 1}, false, Status::Cells, 3},
        {"139.55", Problem::CellLength{1, 1}, false, Status::NotWhole, 0},
        {"139.5", std::nullopt, false, Status::NotWhole, 0},
        {"140.000", std::nullopt, false, Status::Cells, 140},
        {"1.5", Problem::CellLength{25, 2}, false, Status::Cells, 6},
        {"0", std::nullopt, false, Status::Cells, 0},
        {"2147483647", std::nullopt, false, Status::Cells, 2147483647},
        {"2147483648", std::nullopt, false, Status::TooLong, 0},
        {"214748364.8", Problem::CellLength{1, 1}, false, Status::TooLong, 0},
        {"99999999999999999999", std::nullopt, false, Status::NoLength, 0},
        {"-3", std::nullopt, false, Status::NoLength, 0},
        {"1.2.3", std::nullopt, false, Status::NoLength, 0},
        {".", std::nullopt, false, Status::NoLength, 0},
        {"", std::nullopt, false, Status::NoLength, 0},
    };
    // A length counts only when it is exactly a whole number of cells: 139.55 at 0.1 is not, and
    // 1.5 at 0.25 gives 6. Without a resolution a cell is 1, so 140.000 is 140 and 139.5 is not
    // whole. 214748364.8 at 0.1 is 2147483648 cells, one too many, while twenty digits, a sign,
    // two points or nothing are no length. A decimal comma counts only when asked for.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const LengthCells length = lengthCells(c.text, c.resolution, c.decimalComma);
        EXPECT_EQ(length.status, c.status);
        EXPECT_EQ(length.cells, c.cells);
    }
    // resolutionFor gives the cell that a length's written decimals need; the zero decimal of
    // 140.0 asks only for a cell of 1.
    EXPECT_EQ(resolutionFor("139.5"), "0.1");
    EXPECT_EQ(resolutionFor("139,55"), "0.01");
    EXPECT_EQ(resolutionFor("140.0"), "1");
}

// Each fault of a cut list is named by its cause, with the file and line, never by a count
// of fields when a better cause is known.
TEST(ProblemImport, RefusesCutListsNamingTheCause)
{
    const Problem::CellLength tenth{1, 1};
    const struct {
        const char* name;
        std::string text;
        std::optional<Problem::CellLength> resolution;
        std::string message;
        // Set only when a decimal size comes without a resolution, naming the resolution its
        // digits need, as resolutionFor does.
        std::string resolutionHint = "";
    } cases[] = {
        {"a quoted decimal comma in a comma-separated file", "width,height,quantity\n\"139,5\",200,1\n", tenth,
         "cut.csv:2: a decimal comma in a comma-separated file, \"139,5\"; write 139.5, or separate the fields "
         "with semicolons"},
        {"decimal commas that split a row", "name,width,height,quantity\nDoor,139,5,200,5,1\n", tenth,
         "cut.csv:2: a decimal comma in a comma-separated file, \"139,5\"; write 139.5, or separate the fields "
         "with semicolons"},
        {"a row too long for another reason", "name,width,height,quantity\nDoor,139,200,1,x\n", tenth,
         "cut.csv:2: expected 4 fields as the header has, found 5"},
        {"a byte order mark before a row", "width;height;quantity\n\xEF\xBB\xBF" "3;4;1\n", std::nullopt,
         "cut.csv:2: a byte order mark (BOM) before a line that is not the header"},
        {"a byte order mark before a line before the header", "unit: mm\n\xEF\xBB\xBFStrip\nwidth;height;quantity\n",
         std::nullopt, "cut.csv:2: a byte order mark (BOM) before a line that is not the header"},
        {"a byte order mark within a row", "name;width;height;quantity\nA\xEF\xBB\xBF;3;4;1\n", std::nullopt,
         "cut.csv:2: a byte order mark (BOM) within the line"},
        {"no height column", "naziv;\xC5\xA1irina;visna;koli\xC4\x8Dina\nA;3;4;1\n", std::nullopt,
         "cut.csv:1: no column for the height; name one height, length, visina, duljina, H\xC3\xB6he, Hoehe, "
         "L\xC3\xA4nge or Laenge"},
        {"no quantity column", "Bezeichnung\tBreite\tHoehe\n", std::nullopt,
         "cut.csv:1: no column for the quantity; name one quantity, copies, count, koli\xC4\x8Dina, kolicina, "
         "komada, Anzahl or Menge"},
        {"two name columns", "name,naziv,width,height,quantity\nA,B,3,4,1\n", std::nullopt,
         "cut.csv:1: two columns give the name, \"name\" and \"naziv\"; keep one"},
        {"two quantity columns", "width,height,quantity,copies\n3,4,1,1\n", std::nullopt,
         "cut.csv:1: two columns give the quantity, \"quantity\" and \"copies\"; keep one"},
        {"text after a closing quote", "width,height,quantity\n\"3\"x,4,1\n", std::nullopt,
         "cut.csv:2: field 1 has text after its closing double quote: \"3\"x"},
        {"a quote never closed", "name,width,height,quantity\n\"Door,3,4,1\n", std::nullopt,
         "cut.csv:2: field 1 opens a double quote that is never closed"},
        {"a type 0", "type,width,height,quantity\n1,3,4,1\n0,3,4,1\n", std::nullopt,
         "cut.csv:3: the type must be a whole number from 1 to 2147483647, found \"0\""},
        {"an id that is no number after one that is", "ID;width;height;quantity\n1;3;4;1\nA2;3;4;1\n", std::nullopt,
         "cut.csv:3: the id must be a whole number from 1 to 2147483647, found \"A2\""},
        {"a type named twice", "type,name,width,height,quantity\n1,Door,3,4,1\n1,Lid,3,4,1\n", std::nullopt,
         "cut.csv:3: type 1 is named \"Door\" on line 2 but \"Lid\" here"},
        {"a type turning and not", "type,rotate,width,height,quantity\n1,yes,3,4,1\n1,,5,4,1\n", std::nullopt,
         "cut.csv:3: type 1 says yes to turning on line 2 but nothing here; a type turns or not as a whole"},
        {"a rotation that is no yes or no", "width,height,quantity,rotation\n3,4,1,maybe\n", std::nullopt,
         "cut.csv:2: the rotation must be yes or no (1 or 0, da or ne, ja or nein), found \"maybe\""},
        {"a size that is no whole number of cells", "width,height,quantity\n139.55,200,1\n", tenth,
         "cut.csv:2: the width 139.55 is not a whole number of cells of 0.1"},
        {"a size of too many cells", "width,height,quantity\n3,300000000,1\n", Problem::CellLength{1, 1},
         "cut.csv:2: the height 300000000 is more than 2147483647 cells of 0.1"},
        {"a size that is no length", "width,height,quantity\n3,4 mm,1\n", tenth,
         "cut.csv:2: the height must be a length above 0, found \"4 mm\""},
        {"a decimal size without a resolution", "width;height;quantity\n3;139,55;1\n", std::nullopt,
         "cut.csv:2: the height must be a whole number from 1 to 2147483647, found \"139,55\"", "0.01"},
        {"a decimal strip width without a resolution", "strip width: 1200.5\nwidth;height;quantity\n3;4;1\n",
         std::nullopt, "cut.csv:1: the strip width must be a whole number from 1 to 2147483647, found \"1200.5\"",
         "0.1"},
        {"a name with a control character", "name,width,height,quantity\n\"Door\tleft\",3,4,1\n", std::nullopt,
         "cut.csv:2: the name holds a control character"},
        {"a name too long", "name;width;height;quantity\n" + std::string(201, 'n') + ";3;4;1\n", std::nullopt,
         "cut.csv:2: the name must be at most 200 bytes long, found 201"},
        {"a row that is not UTF-8", "name;width;height;quantity\nVrata \xE8;3;4;1\n", std::nullopt,
         "cut.csv:2: the line is not UTF-8 text; save the cut list as UTF-8"},
        {"a header that is not UTF-8", "Bezeichnung;Breite;H\xF6he;Anzahl\n", std::nullopt,
         "cut.csv:1: the header is not UTF-8 text; save the cut list as UTF-8"},
        {"UTF-16", std::string("\xFF\xFEw\0i\0d\0t\0h\0", 12), std::nullopt,
         "cut.csv: the file is UTF-16 text; save the list as UTF-8 (CSV UTF-8)"},
    };
    // Worked causes: Door,139,5,200,5,1 has 6 fields for a 4-field header and is named a decimal
    // comma, while a fifth field x gets the field count. 300000000 at 0.1 is 3000000000 cells. The
    // UTF-16 text is built with its length, 12, so its zero bytes stay in the string.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        try {
            // importPieces alone must refuse each list, under the resolution the case gives.
            importPieces(in, "cut.csv", c.resolution);
            ADD_FAILURE() << "accepted";
        } catch (const ImportError& error) {
            EXPECT_EQ(error.what(), c.message);
            EXPECT_EQ(error.resolutionHint(), c.resolutionHint);
        }
    }
}

// A part that no layout can hold is refused with the cut list's line, before a problem
// exists to run; its size is given in the list's unit.
TEST(ProblemImport, RefusesPartsWiderThanTheUsableWidth)
{
    // At a cell of 0.5 mm, a strip of 2400 cells is 1200 mm wide. Shelf fits, Door, 1300 wide,
    // does not, Top is 1300 both ways, and Side may not turn.
    const std::string list = "unit: mm\nname;width;height;quantity;rotate\nShelf;300;200;1;\nDoor;1300;200,5;1;\n"
                             "Top;1300;1300;1;\nSide;1300;400;1;no\n";
    const struct {
        const char* name;
        std::string text;
        std::optional<Problem::CellLength> resolution;
        std::int32_t stripWidth;
        CuttingSettings cutting;
        std::string message;
    } cases[] = {
        {"wider than the strip", list, Problem::CellLength{5, 1}, 2400, {},
         "cut.csv:4: the part \"Door\" is 1300 x 200.5 mm, wider than the usable width of 1200 mm"},
        {"wider than the strip less its trims", "name,width,height,quantity\nShelf,300,200,1\n", std::nullopt, 310,
         {false, 0, {6, 5, 0, 0}}, "cut.csv:2: the part \"Shelf\" is 300 x 200, wider than the usable width of 299"},
        {"a square, even turned", list, Problem::CellLength{5, 1}, 2400, {true, 0, {}},
         "cut.csv:5: the part \"Top\" is 1300 x 1300 mm, wider than the usable width of 1200 mm, even turned"},
        {"a row that may not turn", "unit: mm\nname;width;height;quantity;rotate\nSide;1300;400;1;no\n",
         std::nullopt, 1200, {true, 0, {}},
         "cut.csv:3: the part \"Side\" is 1300 x 400 mm, wider than the usable width of 1200 mm, and it may not turn"},
        {"a part without a name", "3\n10\n4 2\n11 2\n4 2\n", std::nullopt, 10, {},
         "cut.csv:4: the part of type 2 is 11 x 2, wider than the usable width of 10"},
        {"trims that leave nothing", "width,height,quantity\n3,4,1\n", Problem::CellLength{1, 1}, 100,
         {false, 0, {60, 40, 0, 0}},
         "cut.csv: the left and right trims, 6 and 4, leave nothing of the strip's 10"},
    };
    // CuttingSettings go turning, kerf, margins. A strip of 310 less trims of 6 and 5 leaves 299
    // for a 300-wide shelf. Trims of 60 and 40 cells of 0.1 are 6 and 4, the whole of a 100-cell
    // strip of 10. With turning on, Door fits on its 200.5 side, so Top, the next part in the
    // list, is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        // The list imports without complaint; the refusal comes from problemFileText, which knows
        // the strip and the trims.
        const ImportedPieces pieces = importPieces(in, "cut.csv", c.resolution);
        try {
            problemFileText(pieces, c.stripWidth, "converted", c.cutting);
            ADD_FAILURE() << "accepted";
        } catch (const ImportError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    // A 13 x 2 part in a strip of 10 is kept when turning is on, lying 2 wide.
    EXPECT_EQ(convertedCutList("name,width,height,quantity\nDoor,13,2,1\n", std::nullopt, 10, {true, 0, {}})
                  .pieces.size(),
              1u)
        << "a part that fits turned";
}

}  // namespace
}  // namespace parquo
