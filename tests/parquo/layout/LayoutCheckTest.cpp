/*
 * Tests the layout check and the placements file. checkLayout takes a problem and a list of
 * placements (piece, type, x, y, width, height and an optional turned mark) and returns faults as
 * sentences, plus the used height, the whole percent covered and the waste cells. The checks use a
 * small example problem loaded from file, a workshop problem with kerf, margins, turning and a
 * fixed type, random bottom-left layouts, and a brute-force pair check. The file tests then write
 * a header and blocks of placements, read them back, and compare the exact text and the error
 * messages.
 */
#include "parquo/layout/LayoutCheck.h"

#include "parquo/files/PlacementsFile.h"
#include "parquo/files/ProblemReader.h"
#include "parquo/layout/BottomLeftFill.h"
#include "tests/support/Pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <numeric>
#include <random>
#include <set>
#include <sstream>

namespace parquo {
namespace {

using Faults = std::vector<std::string>;

// The example problem (a 6 x 1 piece of type 1, two 5 x 2 of type 2 and a 4 x 1 of type 3
// on a strip 10 cells wide) laid out in the order 0 3 1 2: a perfect layout 3 rows high.
std::vector<Placement> perfectExampleLayout()
{
    // Piece 0 (6 x 1) and piece 3 (4 x 1) fill row 0, and the two 5 x 2 pieces fill rows 1 and 2.
    // That covers 6 + 4 + 10 + 10 = 30 of the 10 x 3 cells.
    return {{0, 1, 0, 0, 6, 1}, {3, 3, 6, 0, 4, 1}, {1, 2, 0, 1, 5, 2}, {2, 2, 5, 1, 5, 2}};
}

// The fitness is a whole percent, and the waste is the used cells minus the covered cells.
TEST(LayoutCheck, GivesTheFiguresOfASoundLayout)
{
    const Problem problem = loadProblem("input/example.txt");
    const LayoutCheckResult perfect = checkLayout(problem, perfectExampleLayout());
    EXPECT_EQ(perfect.faults, Faults{});
    EXPECT_EQ(perfect.usedHeight, 3);
    EXPECT_EQ(perfect.fitness, 100);
    EXPECT_EQ(perfect.wasteCells, 0);

    // Element 3 is piece 2 at (5, 1). Lifting it to y 3 leaves a hole but no fault, and the top
    // rises to row 4.
    std::vector<Placement> taller = perfectExampleLayout();
    taller[3].y = 3;
    const LayoutCheckResult sound = checkLayout(problem, taller);
    EXPECT_EQ(sound.faults, Faults{});
    // The used area is 10 x 5 = 50 cells, with 30 covered. That gives 30 * 100 / 50 = 60 percent
    // and 50 - 30 = 20 waste cells.
    EXPECT_EQ(sound.usedHeight, 5);
    EXPECT_EQ(sound.fitness, 60);
    EXPECT_EQ(sound.wasteCells, 20);
}

// The whole percent covered is exact for every pair of covered and used cells below
// 2,000: a quotient in floating point gives one below a whole percent (29 of 100 cells
// came out 28, in the layout command, the check and the runs alike).
TEST(LayoutCheck, GivesTheWholePercentCoveredExactly)
{
    // The two-sided condition says the percent is the floor of 100 * covered / used. Every pair
    // with used below 2000 is checked, including zero covered.
    for (std::int64_t used = 1; used < 2000; ++used) {
        for (std::int64_t covered = 0; covered <= used; ++covered) {
            const std::int64_t percent = percentCovered(covered, static_cast<std::uint64_t>(used));
            ASSERT_TRUE(percent * used <= 100 * covered && (percent + 1) * used > 100 * covered)
                << covered << " of " << used << " cells gave " << percent;
        }
    }
    // 100 * 2^60 is beyond std::int64_t, so this case fixes the result where a 64-bit product of
    // 100 and the covered cells would overflow.
    EXPECT_EQ(percentCovered(std::int64_t{1} << 60, std::uint64_t{1} << 61), 50);

    // 29 of 100 cells: a 29 x 1 piece on a strip 100 wide, and a 1 x 29 piece lifted to
    // end at the 100th row of a strip 1 wide.
    const Problem problem = test::problemOf(1, {{1, 29}});
    // The 1 x 29 piece starts at y 71 and ends in row 99. The used height is 100 on a strip 1
    // wide, so 29 of 100 cells are covered.
    const std::vector<Placement> lifted{{0, 1, 0, 71, 1, 29}};
    const LayoutCheckResult checked = checkLayout(problem, lifted);
    EXPECT_EQ(checked.usedHeight, 100);
    EXPECT_EQ(checked.fitness, 29);
    // The same 29 of 100 cells, reached through the fill instead of the check: a 29 x 1 piece on a
    // strip 100 wide uses one row.
    EXPECT_EQ(layoutFitness(test::problemOf(100, {{29, 1}}), {0}), 29.0);
}

// Each case corrupts the perfect layout of the example in one way.
TEST(LayoutCheck, RefusesCorruptedLayoutsNamingThePieces)
{
    // Each case gives the full list of faults expected, in the order checkLayout reports them. An
    // overlap names the lower piece number first and the cell with the lowest row, then the
    // leftmost column.
    const struct {
        const char* name;
        std::function<void(std::vector<Placement>&)> corrupt;
        Faults faults;
    } cases[] = {
        {"two pieces overlap", [](auto& p) { p[3].x = 3; },
         {"pieces 1 and 2 overlap in the cell (3, 1)"}},
        {"two pieces overlap in their bottom row", [](auto& p) { p[1].x = 5; },
         {"pieces 0 and 3 overlap in the cell (5, 0)"}},
        {"a piece is missing", [](auto& p) { p.erase(p.begin() + 1); }, {"piece 3 is missing"}},
        {"a piece is placed twice", [](auto& p) { p.push_back({3, 3, 6, 3, 4, 1}); },
         {"piece 3 is placed 2 times"}},
        {"a piece is placed twice on itself", [](auto& p) { p.push_back(p[1]); },
         {"piece 3 is placed 2 times", "pieces 3 and 3 overlap in the cell (6, 0)"}},
        {"a piece beyond the right edge", [](auto& p) { p[1].x = 7; },
         {"piece 3 lies outside the strip, 10 cells wide: it covers the cells x 7 to 10, y 0 to 0"}},
        {"a piece below the strip", [](auto& p) { p[1].y = -1; },
         {"piece 3 lies outside the strip, 10 cells wide: it covers the cells x 6 to 9, y -1 to -1"}},
        {"a piece left of the strip", [](auto& p) { p[0].x = -2; p[0].y = 5; },
         {"piece 0 lies outside the strip, 10 cells wide: it covers the cells x -2 to 3, y 5 to 5"}},
        {"a piece of the wrong size", [](auto& p) { p[2].width = 2; p[2].height = 5; p[2].y = 3; },
         {"piece 1 is 5 x 2 cells, placed as 2 x 5"}},
        {"a piece of the wrong type", [](auto& p) { p[1].type = 7; }, {"piece 3 is of type 3, placed as type 7"}},
        {"a piece the problem does not have", [](auto& p) { p[1].piece = 4; },
         {"piece 4 is no piece of the problem, whose pieces are 0 to 3", "piece 3 is missing"}},
    };
    // The problem is read once, and every case corrupts a fresh copy of the perfect layout, so the
    // cases do not affect one another.
    const Problem problem = loadProblem("input/example.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Placement> placements = perfectExampleLayout();
        c.corrupt(placements);
        EXPECT_EQ(checkLayout(problem, placements).faults, c.faults);
    }
}

// The check lists at most MaxListedFaults faults and closes with one line counting the ones not
// listed.
TEST(LayoutCheck, ListsFiftyFaultsAndCountsTheRest)
{
    // The original piece 0 sits in row 0 and the copies in row 10, so only the 60 copies overlap.
    // That gives 60 * 59 / 2 = 1770 pair faults plus one fault for the count of 61, or 1771 in
    // all.
    const Problem problem = loadProblem("input/example.txt");
    std::vector<Placement> placements = perfectExampleLayout();
    // Sixty more copies of piece 0 on one spot: each overlaps every copy before it.
    for (int k = 0; k < 60; ++k)
        placements.push_back({0, 1, 0, 10, 6, 1});

    const Faults faults = checkLayout(problem, placements).faults;

    // The count fault comes first and the pair faults follow it, so the last line counts 1771 -
    // MaxListedFaults faults.
    ASSERT_EQ(faults.size(), MaxListedFaults + 1);
    EXPECT_EQ(faults.front(), "piece 0 is placed 61 times");
    EXPECT_EQ(faults[1], "pieces 0 and 0 overlap in the cell (0, 10)");
    EXPECT_EQ(faults.back(), "and " + std::to_string(1 + 60 * 59 / 2 - MaxListedFaults) + " more faults");
}

// The checker shares no code with the placement, so it vouches for the layouts of random
// problems of several shapes, and finds the overlap when one piece is moved onto another.
TEST(LayoutCheck, PassesTheBottomLeftLayoutsOfRandomProblemsAndFindsAPieceMovedOntoAnother)
{
    // The seed is fixed, so every run draws the same 300 problems, with strips from 1 to 1500 wide
    // and up to 300 pieces.
    std::mt19937 random(4711);
    for (int round = 0; round < 300; ++round) {
        const auto stripWidth = std::uniform_int_distribution<std::int32_t>(1, 1500)(random);
        const auto count = std::uniform_int_distribution<std::size_t>(1, 300)(random);
        const std::int32_t height = std::uniform_int_distribution<std::int32_t>(1, 200)(random);
        const Problem problem = test::problemOf(stripWidth, test::cutRectangle({stripWidth, height}, count, random));
        std::vector<std::int32_t> order(problem.pieces.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        SCOPED_TRACE("round " + std::to_string(round));

        const auto layout = bottomLeftFill(problem, order);
        // placementsOf lists the pieces in the order they were laid. Element k is therefore piece
        // order[k], which the expected fault text below relies on.
        std::vector<Placement> placements = placementsOf(*layout, order, problem.pieces.size());
        const LayoutCheckResult result = checkLayout(problem, placements);
        ASSERT_EQ(result.faults, Faults{});
        ASSERT_EQ(result.usedHeight, layout->height);
        // The check's whole percent must equal the fill's fitness cut to an integer.
        ASSERT_EQ(result.fitness, static_cast<std::int64_t>(layout->fitness));

        // Moving the second piece to the first one's corner puts that corner cell in both pieces.
        // The expected fault names exactly that cell, whatever else the move breaks.
        if (placements.size() > 1) {
            Placement& moved = placements[1];
            moved.x = placements[0].x;
            moved.y = placements[0].y;
            const Faults faults = checkLayout(problem, placements).faults;
            const std::string pair = "pieces " + std::to_string(std::min(order[0], order[1])) + " and "
                                     + std::to_string(std::max(order[0], order[1])) + " overlap in the cell ("
                                     + std::to_string(moved.x) + ", " + std::to_string(moved.y) + ")";
            ASSERT_NE(std::find(faults.begin(), faults.end(), pair), faults.end());
        }
    }
}

// A workshop's problem on a strip 30 cells wide, with a kerf of 2, margins of 2 at the
// left and the right, 3 at the start and 2 at the end, and turning: piece 0 (type 1, 6 x 2)
// may turn, piece 1 (type 2, 4 x 3) is of a fixed type, piece 2 (type 3, 3 x 3) is a
// square, and piece 3 (type 4, 27 x 2) fits the usable width of 26 only turned.
Problem workshopProblem()
{
    // The usable width is 30 - 2 - 2 = 26. Per the comment above, the margins are left, right,
    // start and end.
    Problem problem = test::problemOf(30, {{6, 2}, {4, 3}, {3, 3}, {27, 2}});
    problem.kerf = 2;
    problem.margins = {2, 2, 3, 2};
    problem.turning = true;
    problem.fixedTypes = {2};
    return problem;
}

// A sound layout of it: piece 3 turned along the left margin, the others the kerf apart.
std::vector<Placement> soundWorkshopLayout()
{
    // Piece 3 turned covers x 2 to 3 and y 3 to 29. Piece 0 starts at x 6, two empty columns after
    // it, and piece 2 starts at y 7, two empty rows above piece 0's top at y 4. Each gap equals
    // the kerf of 2.
    return {{3, 4, 2, 3, 2, 27, true}, {0, 1, 6, 3, 6, 2}, {1, 2, 20, 3, 4, 3}, {2, 3, 6, 7, 3, 3}};
}

TEST(LayoutCheck, GivesTheUsedLengthWithTheEndMargin)
{
    const LayoutCheckResult sound = checkLayout(workshopProblem(), soundWorkshopLayout());
    EXPECT_EQ(sound.faults, Faults{});
    // The highest cell is row 29, so the top is at 30, and the end margin of 2 is added.
    EXPECT_EQ(sound.usedHeight, 30 + 2);
    // The covered area is 27 * 2 + 6 * 2 + 4 * 3 + 3 * 3 = 87 cells of 30 * 32 = 960. Integer
    // division gives 9 percent.
    EXPECT_EQ(sound.fitness, 87 * 100 / (30 * 32));
    EXPECT_EQ(sound.wasteCells, 30 * 32 - 87);
    // With no placements there is no top, and the end margin is not added either.
    EXPECT_EQ(checkLayout(workshopProblem(), {}).usedHeight, 0) << "no placement, no length";
}

// Each case corrupts the sound layout of the workshop's problem in one way.
TEST(LayoutCheck, RefusesLayoutsThatBreakTheKerfTheMarginsOrTheTurning)
{
    // A gap is the largest growth on the right and top for which the pieces still share no cell.
    // In the corner case, piece 0 grown by 1 reaches x 12 and y 5, and piece 2 starts at (13, 6),
    // so they are 1 apart.
    const struct {
        const char* name;
        std::function<void(std::vector<Placement>&)> corrupt;
        Faults faults;
    } cases[] = {
        {"closer than the kerf across", [](auto& p) { p[2].x = 13; },
         {"pieces 0 and 1 are 1 apart, closer than the kerf of 2"}},
        {"closer than the kerf along", [](auto& p) { p[3].y = 6; },
         {"pieces 0 and 2 are 1 apart, closer than the kerf of 2"}},
        {"touching", [](auto& p) { p[3].y = 5; }, {"pieces 0 and 2 are 0 apart, closer than the kerf of 2"}},
        {"closer than the kerf at a corner", [](auto& p) { p[3].x = 13; p[3].y = 6; },
         {"pieces 0 and 2 are 1 apart, closer than the kerf of 2"}},
        {"overlapping with a kerf", [](auto& p) { p[2].x = 11; }, {"pieces 0 and 1 overlap in the cell (11, 3)"}},
        {"in the left margin", [](auto& p) { p[0].x = 1; },
         {"piece 3 lies in the left margin, 2 cells wide: it covers the cells x 1 to 2"}},
        {"in the right margin", [](auto& p) { p[2].x = 25; },
         {"piece 1 lies in the right margin, 2 cells wide: it covers the cells x 25 to 28"}},
        {"in the start margin", [](auto& p) { p[1].y = 2; },
         {"piece 0 lies in the start margin, 3 cells long: it covers the cells y 2 to 3"}},
        {"beyond the right margin, outside the strip", [](auto& p) { p[2].x = 27; },
         {"piece 1 lies outside the strip, 30 cells wide: it covers the cells x 27 to 30, y 3 to 5"}},
        {"a piece that must turn lies unturned", [](auto& p) { p[0] = {3, 4, 2, 12, 27, 2, false}; },
         {"piece 3 lies in the right margin, 2 cells wide: it covers the cells x 2 to 28"}},
        {"a fixed type turned", [](auto& p) { p[2].width = 3; p[2].height = 4; p[2].turned = true; },
         {"piece 1 is of type 2, which may not turn: it is 4 x 3 cells, placed as 3 x 4"}},
        {"a fixed type marked rotated", [](auto& p) { p[2].turned = true; },
         {"piece 1 is marked rotated, but its type 2 may not turn"}},
        {"turned without the mark", [](auto& p) { p[1] = {0, 1, 12, 3, 2, 6, false}; },
         {"piece 0 lies turned, 2 x 6 cells, but is not marked rotated"}},
        {"marked without the turn", [](auto& p) { p[1].turned = true; },
         {"piece 0 is marked rotated, but lies unturned, 6 x 2 cells"}},
        {"a size neither way", [](auto& p) { p[1].width = 5; }, {"piece 0 is 6 x 2 cells, placed as 5 x 2"}},
        {"a square marked rotated", [](auto& p) { p[3].turned = true; }, {}},
    };
    // As in the example cases, each corruption applies to a fresh copy. The final case expects no
    // fault: a square may carry the rotated mark.
    const Problem problem = workshopProblem();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Placement> placements = soundWorkshopLayout();
        c.corrupt(placements);
        EXPECT_EQ(checkLayout(problem, placements).faults, c.faults);
    }

    // With turning off, piece 3's turned size is itself a size fault, and even a square's mark is
    // refused.
    Problem still = workshopProblem();
    still.turning = false;
    std::vector<Placement> marked = soundWorkshopLayout();
    marked[3].turned = true;
    EXPECT_EQ(checkLayout(still, marked).faults,
              (Faults{"piece 3 is 27 x 2 cells, placed as 2 x 27", "piece 2 is marked rotated, but its type 3 may not turn"}))
        << "without turning, neither a turned size nor a mark";
}

// The pair of pieces too close, as the definition reads, for every pair in turn: each
// grown by the kerf on its right and its top, they share a cell.
Faults pairsTooCloseSlowly(const std::vector<Placement>& placements, std::int64_t kerf)
{
    // Builds every cell of both pieces, each grown by the kerf to the right and top, as sets of
    // (y, x). The sets are ordered by row and then column, so the first shared cell of the ungrown
    // pieces is the lowest, then the leftmost. The gap is raised from 0 while growth gap + 1 still
    // shares no cell. Because the kerf growth does share, the result stays below the kerf. The
    // faults are sorted, since this pair order need not be the checker's.
    Faults faults;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        for (std::size_t j = i + 1; j < placements.size(); ++j) {
            const Placement& a = placements[i];
            const Placement& b = placements[j];
            const auto cellsOf = [](const Placement& p, std::int64_t grown) {
                std::set<std::pair<std::int64_t, std::int64_t>> cells;
                for (std::int64_t x = p.x; x < p.x + p.width + grown; ++x)
                    for (std::int64_t y = p.y; y < p.y + p.height + grown; ++y)
                        cells.insert({y, x});
                return cells;
            };
            const auto shared = [&](std::int64_t grown) {
                std::vector<std::pair<std::int64_t, std::int64_t>> common;
                const auto first = cellsOf(a, grown);
                const auto second = cellsOf(b, grown);
                std::set_intersection(first.begin(), first.end(), second.begin(), second.end(),
                                      std::back_inserter(common));
                return common;
            };
            if (shared(kerf).empty())
                continue;
            const std::string pair = "pieces " + std::to_string(std::min(a.piece, b.piece)) + " and "
                                     + std::to_string(std::max(a.piece, b.piece));
            const auto overlap = shared(0);
            if (!overlap.empty()) {
                const auto [y, x] = overlap.front();
                faults.push_back(pair + " overlap in the cell (" + std::to_string(x) + ", " + std::to_string(y) + ")");
                continue;
            }
            std::int64_t gap = 0;
            while (shared(gap + 1).empty())
                ++gap;
            faults.push_back(pair + " are " + std::to_string(gap) + " apart, closer than the kerf of "
                             + std::to_string(kerf));
        }
    }
    std::sort(faults.begin(), faults.end());
    return faults;
}

// The sweep against every pair in turn, on random layouts of small pieces strewn over a
// strip with a random kerf: the same pairs, the same words.
TEST(LayoutCheck, FindsThePairsTooCloseAsEveryPairInTurnDoes)
{
    std::mt19937 random(2718);
    std::size_t compared = 0;
    for (int round = 0; round < 400; ++round) {
        const auto count = std::uniform_int_distribution<std::size_t>(2, 30)(random);
        const auto stripWidth = std::uniform_int_distribution<std::int32_t>(8, 40)(random);
        const auto length = std::uniform_int_distribution<std::int32_t>(8, 80)(random);
        std::vector<test::Size> sizes;
        std::vector<Placement> placements;
        for (std::size_t k = 0; k < count; ++k) {
            const test::Size size{std::uniform_int_distribution<std::int32_t>(1, 6)(random),
                                  std::uniform_int_distribution<std::int32_t>(1, 6)(random)};
            sizes.push_back(size);
            // Piece k has type k + 1 and lies inside the strip's width, so with no kerf-free
            // margins set, the only faults left are between pairs.
            placements.push_back({static_cast<std::int32_t>(k), static_cast<std::int32_t>(k) + 1,
                                  std::uniform_int_distribution<std::int32_t>(0, stripWidth - size.width)(random),
                                  std::uniform_int_distribution<std::int32_t>(0, length)(random), size.width,
                                  size.height});
        }
        Problem problem = test::problemOf(stripWidth, sizes);
        problem.kerf = std::uniform_int_distribution<std::int32_t>(0, 4)(random);
        SCOPED_TRACE("round " + std::to_string(round));

        Faults fast = checkLayout(problem, placements).faults;
        // A list cut off at MaxListedFaults ends in a count line and cannot match the full list,
        // so such rounds are skipped.
        if (fast.size() >= MaxListedFaults)
            continue;
        std::sort(fast.begin(), fast.end());
        ASSERT_EQ(fast, pairsTooCloseSlowly(placements, problem.kerf));
        ++compared;
    }
    // At least 300 of the 400 rounds must actually be compared, so the skip cannot quietly empty
    // the test.
    EXPECT_GT(compared, 300u);
}

TEST(Placements, WriteAndReadBackByBlock)
{
    // A default problem has no unit and no cutting settings, so the header has the seven plain
    // columns.
    const Problem plain;
    std::ostringstream out;
    writePlacementsHeader(out, "run", plain);
    writePlacements(out, {1, perfectExampleLayout()}, plain);
    writePlacements(out, {2, {{0, 1, 4, 0, 6, 1}}}, plain);
    // rfind with a start of 0 checks only that the text begins with the header and the first row.
    EXPECT_EQ(out.str().rfind("run,piece,type,x,y,width,height\n1,0,1,0,0,6,1\n", 0), 0u) << out.str();

    std::istringstream in(out.str());
    const std::vector<PlacementBlock> blocks = readPlacements(in, "p.csv", plain);
    // Rows are grouped into blocks by the value in the first column, here 1 and 2.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].number, 1);
    ASSERT_EQ(blocks[0].placements.size(), 4u);
    // Element 3 is piece 2 at x 5 in the example layout.
    EXPECT_EQ(blocks[0].placements[3].x, 5);
    EXPECT_EQ(blocks[1].number, 2);
    EXPECT_EQ(blocks[1].placements[0].x, 4);
}

TEST(Placements, NameTheUnitOfTheLengthsInTheHeaderAndReadItBack)
{
    Problem inMillimetres;
    inMillimetres.unit = "mm";
    std::ostringstream out;
    writePlacementsHeader(out, "line", inMillimetres);
    writePlacements(out, {3, {{0, 1, 4, 0, 6, 1}}}, inMillimetres);
    EXPECT_EQ(out.str(), "line,piece,type,x (mm),y (mm),width (mm),height (mm)\n3,0,1,4,0,6,1\n");
    std::istringstream in(out.str());
    const std::vector<PlacementBlock> blocks = readPlacements(in, "p.csv", inMillimetres);
    ASSERT_EQ(blocks.size(), 1u);
    // The name of the first column, "line", comes back as the block's kind.
    EXPECT_EQ(blocks[0].kind, "line");
    EXPECT_EQ(blocks[0].number, 3);
    EXPECT_EQ(blocks[0].placements[0].width, 6);
}

TEST(Placements, ReadColumnsInAnyOrderAndCaseWithoutANumberColumn)
{
    // The input has semicolons, mixed-case names in a shuffled order, CRLF line ends, a blank line
    // and spaces around fields. With no number column, everything is one block, numbered 1, of
    // kind "layout".
    std::istringstream in("Y;X;Height;Width;Type;Piece\r\n\n 1 ; 2 ;3;4;5;6\r\n");
    const std::vector<PlacementBlock> blocks = readPlacements(in, "p.csv", Problem());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].number, 1);
    EXPECT_EQ(blocks[0].kind, "layout");
    ASSERT_EQ(blocks[0].placements.size(), 1u);
    const Placement& p = blocks[0].placements[0];
    EXPECT_EQ((std::vector<std::int32_t>{p.piece, p.type, p.x, p.y, p.width, p.height}),
              (std::vector<std::int32_t>{6, 5, 2, 1, 4, 3}));
}

TEST(Placements, RefuseFilesThatAreNotPlacementsWithFileAndLine)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "p.csv: no header line; expected piece,type,x,y,width,height"},
        {"piece,type,x,y,width\n", "p.csv:1: the header names no column \"height\""},
        {"piece,type,x,y,width,height\n1,2,3,4,5\n", "p.csv:2: expected 6 fields as the header has, found 5"},
        {"piece,type,x,y,width,height\n\n1,2,3,4.5,5,6\n",
         "p.csv:3: expected a whole number from -2147483648 to 2147483647, found \"4.5\""},
        {"piece,type,x,y,width,height\n1,2,3,4,0,6\n", "p.csv:2: expected a whole number from 1 to 2147483647, found \"0\""},
        {"piece,type,x,y,width,height\n-1,2,3,4,5,6\n", "p.csv:2: expected a whole number from 0 to 2147483647, found \"-1\""},
        {"piece,type,x,y,width,height\n1,2,3,4,5,9999999999\n",
         "p.csv:2: expected a whole number from 1 to 2147483647, found \"9999999999\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        try {
            readPlacements(in, "p.csv", Problem());
            ADD_FAILURE() << "accepted";
        } catch (const PlacementsFileError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// Files of problems without cutting settings and names stay as they always were; any of
// these adds the two columns.
TEST(Placements, MarkTurnsAndNameTypesOnlyForProblemsWithCuttingSettingsOrNames)
{
    // Each case changes one setting of the example problem and expects the header it produces.
    const struct {
        const char* name;
        std::function<void(Problem&)> set;
        const char* header;
    } cases[] = {
        {"plain", [](Problem&) {}, "run,piece,type,x,y,width,height\n"},
        {"a unit", [](Problem& p) { p.unit = "mm"; }, "run,piece,type,x (mm),y (mm),width (mm),height (mm)\n"},
        {"turning", [](Problem& p) { p.turning = true; }, "run,piece,type,x,y,width,height,rotated,name\n"},
        {"a kerf", [](Problem& p) { p.kerf = 3; }, "run,piece,type,x,y,width,height,rotated,name\n"},
        {"an end margin", [](Problem& p) { p.margins.end = 1; }, "run,piece,type,x,y,width,height,rotated,name\n"},
        {"a resolution", [](Problem& p) { p.cellLength = {1, 1}; }, "run,piece,type,x,y,width,height,rotated,name\n"},
        {"a cell of two units", [](Problem& p) { p.cellLength = {2, 0}; },
         "run,piece,type,x,y,width,height,rotated,name\n"},
        {"names", [](Problem& p) { p.typeNames = {{1, "Lid"}}; }, "run,piece,type,x,y,width,height,rotated,name\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Problem problem = loadProblem("input/example.txt");
        c.set(problem);
        std::ostringstream out;
        writePlacementsHeader(out, "run", problem);
        EXPECT_EQ(out.str(), c.header);
    }
}

TEST(Placements, WriteLengthsInTheUnitTurnsAndQuotedNamesAndReadThemBack)
{
    // The 1395 x 2 piece may turn and is placed as 2 x 1395. Type 2 has no name, so its name field
    // is written empty.
    Problem problem = test::problemOf(2000, {{1395, 2}, {1, 1}, {4, 4}});
    problem.unit = "mm";
    problem.cellLength = {1, 1};
    problem.turning = true;
    problem.typeNames = {{1, "Side panel, \"left\""}, {3, " Lid"}};
    const std::vector<Placement> placed{
        {0, 1, 5, 10, 2, 1395, true}, {1, 2, 0, 0, 1, 1, false}, {2, 3, 12, 0, 4, 4, false}};
    std::ostringstream out;
    writePlacementsHeader(out, "line", problem);
    writePlacements(out, {3, placed}, problem);
    // With this cellLength, each cell is written as a tenth of the unit: x 5 becomes 0.5 and 1395
    // becomes 139.5. A name holding a comma, a quote or a leading space is quoted, and any quote
    // inside is doubled.
    EXPECT_EQ(out.str(), "line,piece,type,x (mm),y (mm),width (mm),height (mm),rotated,name\n"
                         "3,0,1,0.5,1,0.2,139.5,1,\"Side panel, \"\"left\"\"\"\n"
                         "3,1,2,0,0,0.1,0.1,0,\n"
                         "3,2,3,1.2,0,0.4,0.4,0,\" Lid\"\n");

    std::istringstream in(out.str());
    const std::vector<PlacementBlock> blocks = readPlacements(in, "p.csv", problem);
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].placements.size(), placed.size());
    // Reading converts the unit lengths back to the same whole cells and turned marks.
    for (std::size_t k = 0; k < placed.size(); ++k) {
        const Placement& p = blocks[0].placements[k];
        const Placement& q = placed[k];
        EXPECT_EQ((std::vector<std::int32_t>{p.piece, p.type, p.x, p.y, p.width, p.height, p.turned}),
                  (std::vector<std::int32_t>{q.piece, q.type, q.x, q.y, q.width, q.height, q.turned}))
            << "row " << k;
    }
}

// A file without the rotated column, written before pieces could turn or by hand: a
// piece lies turned when its size is its own turned, which a square's never is.
TEST(Placements, TakeAPieceForTurnedByItsSizeWithoutARotatedColumn)
{
    Problem problem = test::problemOf(10, {{6, 2}, {3, 3}});
    problem.turning = true;
    // Row 0 is piece 0 at 2 x 6, its turned size. Row 1 is the given 6 x 2, and row 2 is the 3 x 3
    // square. Row 3 names piece 7, which the problem does not have, and is read without complaint.
    std::istringstream in("piece,type,x,y,width,height\n0,1,0,0,2,6\n0,1,0,0,6,2\n1,2,0,0,3,3\n7,1,0,0,2,6\n");
    const std::vector<PlacementBlock> blocks = readPlacements(in, "p.csv", problem);
    ASSERT_EQ(blocks.size(), 1u);
    std::vector<bool> turned;
    for (const Placement& p : blocks[0].placements)
        turned.push_back(p.turned);
    // Only the first row counts as turned. The unknown piece 7 is not taken as turned despite its
    // 2 x 6 size.
    EXPECT_EQ(turned, (std::vector<bool>{true, false, false, false}));
}

TEST(Placements, RefuseLengthsThatAreNoWholeNumberOfCellsAndMarksOtherThanZeroOrOne)
{
    // As in the written file above, the cells here are tenths of the unit.
    Problem problem = test::problemOf(100, {{6, 2}});
    problem.cellLength = {1, 1};
    // The rows below fail in the x, width, height, y and rotated columns in turn. The limits are
    // the std::int32_t range counted in tenths, and "2e1" is refused even though it names a whole
    // number of cells.
    const std::string header = "piece,type,x,y,width,height,rotated,name\n";
    const struct {
        const char* row;
        const char* message;
    } cases[] = {
        {"0,1,0.55,0,0.6,0.2,0,",
         "p.csv:2: expected a length from -214748364.8 to 214748364.7 in whole cells of 0.1, found \"0.55\""},
        {"0,1,0,0,0,0.2,0,", "p.csv:2: expected a length from 0.1 to 214748364.7 in whole cells of 0.1, found \"0\""},
        {"0,1,0,0,0.6,2e1,0,",
         "p.csv:2: expected a length from 0.1 to 214748364.7 in whole cells of 0.1, found \"2e1\""},
        {"0,1,0,214748364.8,0.6,0.2,0,",
         "p.csv:2: expected a length from -214748364.8 to 214748364.7 in whole cells of 0.1, found \"214748364.8\""},
        {"0,1,0,0,0.6,0.2,2,", "p.csv:2: expected a whole number from 0 to 1, found \"2\""},
        {"0,1,0,0,0.6,0.2,,", "p.csv:2: expected a whole number from 0 to 1, found \"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        std::istringstream in(header + c.row + "\n");
        try {
            readPlacements(in, "p.csv", problem);
            ADD_FAILURE() << "accepted";
        } catch (const PlacementsFileError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace parquo
