/*
 * Checks the bottom-left fill placement and its helpers on rectangles: layouts worked out by hand,
 * the order of placing, products of strip width and height beyond 32 bits, the overlap and fit
 * tests, and a property test on random problems checked against a separate cell grid. The helpers
 * build problems whose pieces all carry type 1, each a rectangle given by its inclusive corner
 * cells. They read back the lower-left corner of each placed piece from its first point.
 */
#include "parquo/BottomLeftFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace parquo {
namespace {

using parquo_graphics::GraphicsStructP;
using parquo_graphics::Polygon;
using Point = Polygon::Point;

struct Size {
    std::int32_t width;
    std::int32_t height;
};

// The points are inclusive cell coordinates, so a 5 x 2 piece runs from (0, 0) to (4, 1);
// points[0] is the lower-left corner that lowerLeftCorners reads.
Polygon rectangle(Size size, std::int32_t id = 1)
{
    Polygon piece;
    piece.points = {{0, 0}, {size.width - 1, 0}, {size.width - 1, size.height - 1}, {0, size.height - 1}};
    piece.width = size.width;
    piece.height = size.height;
    piece.area = size.width * size.height;
    piece.id = id;
    return piece;
}

// Every piece keeps id 1, so all pieces are of one type; totalArea sums width times height over
// them.
Problem makeProblem(std::int32_t stripWidth, const std::vector<Size>& sizes)
{
    Problem problem;
    problem.stripWidth = stripWidth;
    for (const Size& size : sizes) {
        problem.pieces.push_back(rectangle(size));
        problem.totalArea += size.width * size.height;
    }
    problem.pieceCount = static_cast<std::int32_t>(sizes.size());
    return problem;
}

std::vector<std::int32_t> identity(std::size_t size)
{
    std::vector<std::int32_t> order(size);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

// One corner per placed piece, in the order the layout holds them, which is the placing order the
// tests compare against.
std::vector<Point> lowerLeftCorners(const GraphicsStructP& layout)
{
    std::vector<Point> corners;
    for (const Polygon& piece : layout->polygons)
        corners.push_back(piece.points[0]);
    return corners;
}

// One case worked by hand: the expected lower-left corner of each placed piece, the layout height
// and the fitness.
struct LayoutCase {
    const char* name;
    std::int32_t stripWidth;
    std::vector<Size> pieces;
    std::vector<Point> corners;
    std::int32_t height;
    double fitness;
};

// Layouts worked out by hand, pieces laid in the identity order.
TEST(BottomLeftFill, LaysOutKnownCases)
{
    // The fitness is the pieces' area over the strip width times the height, times 100, truncated.
    // The far-right case gives 14 / 30 = 46.7, so 46, and the covered-candidate case gives 7 / 9 =
    // 77.8, so 77. A piece wider than the strip stops the placing and sets the fitness to 0, yet
    // the pieces placed before it stay.
    const std::vector<LayoutCase> cases{
        {"one piece at the origin", 10, {{5, 2}}, {{0, 0}}, 2, 50},
        {"the second piece goes right of the first, not on top", 10, {{5, 2}, {5, 2}}, {{0, 0}, {5, 0}}, 2, 100},
        {"a piece exactly as wide as the strip fits", 10, {{10, 1}}, {{0, 0}}, 1, 100},
        {"a lower candidate far right beats a higher one on the left",
         10, {{2, 3}, {7, 1}, {1, 1}}, {{0, 0}, {2, 0}, {9, 0}}, 3, 46},
        {"a piece that fits no candidate goes to the left edge above everything",
         5, {{2, 1}, {2, 3}, {5, 1}}, {{0, 0}, {2, 0}, {0, 3}}, 4, 65},
        {"a candidate that a later piece covered is passed over",
         3, {{1, 1}, {2, 2}, {1, 1}, {1, 1}}, {{0, 0}, {1, 0}, {0, 1}, {0, 2}}, 3, 77},
        {"fitness is truncated, not rounded", 3, {{2, 1}}, {{0, 0}}, 1, 66},
        {"a piece wider than the strip first: nothing placed", 4, {{5, 1}, {1, 1}}, {}, 0, 0},
        {"a piece wider than the strip later: placing stops there",
         4, {{2, 1}, {1, 2}, {5, 1}, {1, 1}}, {{0, 0}, {2, 0}}, 2, 0},
        {"no pieces", 4, {}, {}, 0, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Problem problem = makeProblem(c.stripWidth, c.pieces);
        const GraphicsStructP layout = bottomLeftFill(problem, identity(c.pieces.size()));

        EXPECT_EQ(lowerLeftCorners(layout), c.corners);
        EXPECT_EQ(layout->height, c.height);
        EXPECT_EQ(layout->width, c.stripWidth);
        EXPECT_EQ(layout->fitness, c.fitness);
        // layoutFitness must answer the same number as the layout for the same problem and order.
        EXPECT_EQ(layoutFitness(problem, identity(c.pieces.size())), c.fitness);
    }
}

// Order 1, 0 places the 6 x 3 piece first at the origin and the 4 x 1 piece right of it at x 6,
// its inclusive lower-right corner at (9, 0); the problem's own first piece stays at the origin,
// so the placement moves copies.
TEST(BottomLeftFill, PlacesPiecesInTheGivenOrderAndLeavesTheProblemAlone)
{
    const Problem problem = makeProblem(10, {{4, 1}, {6, 3}});
    const GraphicsStructP layout = bottomLeftFill(problem, {1, 0});

    ASSERT_EQ(layout->polygons.size(), 2u);
    EXPECT_EQ(layout->polygons[0].width, 6);
    EXPECT_EQ(layout->polygons[1].points[0], (Point{6, 0}));
    EXPECT_EQ(layout->polygons[1].points[2], (Point{9, 0}));
    EXPECT_EQ(problem.pieces[0].points[0], (Point{0, 0}));
}

TEST(BottomLeftFill, MultipliesWideStripsAndTallLayoutsWithoutWrapping)
{
    // 100000 x 50000 cells wrap in 32 bits (to 705032704, which would give 297).
    const Problem problem = makeProblem(100000, {{42000, 50000}});
    // The area 42000 x 50000 = 2100000000 still fits 32 bits; 2100000000 / 5000000000 x 100 gives
    // 42.
    const GraphicsStructP layout = bottomLeftFill(problem, {0});
    EXPECT_EQ(layout->height, 50000);
    EXPECT_EQ(layout->fitness, 42.0);
}

// Since corners are inclusive cells, two pieces sharing an edge share no cell and do not overlap;
// each case is checked in both argument orders, so overlaps must be symmetric.
TEST(Overlaps, CountsSharedCellsNotSharedEdges)
{
    struct OverlapCase {
        const char* name;
        Point lowerLeft;
        Size size;
        bool overlaps;
    };
    // Against a 3 x 2 piece whose lower-left cell is (2, 2): cells x 2..4, y 2..3.
    const std::vector<OverlapCase> cases{
        {"touching on its right edge", {5, 2}, {2, 2}, false},
        {"touching on its left edge", {0, 2}, {2, 2}, false},
        {"touching on its top edge", {2, 4}, {3, 1}, false},
        {"touching below", {2, 0}, {3, 2}, false},
        {"sharing one corner cell", {4, 3}, {2, 2}, true},
        {"inside it", {3, 2}, {1, 1}, true},
        {"around it", {0, 0}, {9, 9}, true},
        {"diagonally apart", {5, 4}, {1, 1}, false},
    };
    Polygon fixed = rectangle({3, 2});
    fixed.translate(2, 2);
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Polygon other = rectangle(c.size);
        other.translate(c.lowerLeft.x, c.lowerLeft.y);
        EXPECT_EQ(overlaps(fixed, other), c.overlaps);
        EXPECT_EQ(overlaps(other, fixed), c.overlaps);
    }
}

// The placed 3 x 3 piece fills cells x 4..6, y 0..2 of a strip 10 wide. The 3 x 1 piece at x 7
// ends on cell 9, the last inside, and at (2, 2) it takes cell (4, 2). The final check holds that
// fitsAt leaves the piece where it was.
TEST(FitsAt, TestsTheRightEdgeAndEveryPlacedPiece)
{
    const Problem problem = makeProblem(10, {});
    Polygon placedPiece = rectangle({3, 3});
    placedPiece.translate(4, 0);
    const std::vector<Polygon> placed{placedPiece};
    const Polygon piece = rectangle({3, 1});

    EXPECT_TRUE(fitsAt(problem, piece, {7, 0}, placed));   // right edge on the strip's edge
    EXPECT_FALSE(fitsAt(problem, piece, {8, 0}, placed));  // one cell beyond it
    EXPECT_TRUE(fitsAt(problem, piece, {1, 0}, placed));   // touching the placed piece
    EXPECT_FALSE(fitsAt(problem, piece, {2, 2}, placed));  // sharing a cell with it
    EXPECT_TRUE(fitsAt(problem, piece, {2, 3}, placed));
    EXPECT_EQ(piece.points[0], (Point{0, 0}));
}

// Properties every layout has, checked on many random problems and orders with an
// independent cell grid.
TEST(BottomLeftFill, LayoutsOfRandomProblemsAreSoundAndRepeatable)
{
    // A fixed seed makes every round, and any failure, repeat from run to run.
    std::mt19937 random(2026);
    for (int round = 0; round < 300; ++round) {
        const std::int32_t stripWidth = std::uniform_int_distribution<std::int32_t>(1, 30)(random);
        const std::size_t count = std::uniform_int_distribution<std::size_t>(0, 40)(random);
        std::vector<Size> sizes;
        for (std::size_t k = 0; k < count; ++k) {
            // Now and then a piece one cell wider than the strip.
            const std::int32_t maxWidth = round % 10 == 0 ? stripWidth + 1 : stripWidth;
            sizes.push_back({std::uniform_int_distribution<std::int32_t>(1, maxWidth)(random),
                             std::uniform_int_distribution<std::int32_t>(1, 8)(random)});
        }
        const Problem problem = makeProblem(stripWidth, sizes);
        std::vector<std::int32_t> order = identity(count);
        std::shuffle(order.begin(), order.end(), random);

        const GraphicsStructP layout = bottomLeftFill(problem, order);
        SCOPED_TRACE(round);

        const bool feasible = std::all_of(sizes.begin(), sizes.end(),
                                          [&](Size s) { return s.width <= stripWidth; });
        // Placing stops at the first too-wide piece in the order, so only the pieces before it are
        // expected: with order 2, 0, 1 and piece 0 too wide, one piece.
        std::size_t expectedPlaced = count;
        if (!feasible) {
            expectedPlaced = static_cast<std::size_t>(std::find_if(order.begin(), order.end(), [&](std::int32_t n) {
                                                          return sizes[n].width > stripWidth;
                                                      })
                                                      - order.begin());
        }
        ASSERT_EQ(layout->polygons.size(), expectedPlaced);

        std::int32_t top = 0;
        // One column of flags per strip cell, grown upwards as pieces reach higher, marks each
        // used cell, so a cell claimed twice or a piece outside 0..stripWidth fails the test.
        std::vector<std::vector<bool>> cells(static_cast<std::size_t>(stripWidth));
        for (std::size_t k = 0; k < layout->polygons.size(); ++k) {
            const Polygon& piece = layout->polygons[k];
            // The k-th placed polygon belongs to piece order[k].
            const Size size = sizes[order[k]];
            ASSERT_EQ(piece.width, size.width);
            const Point low = piece.points[0];
            ASSERT_GE(low.x, 0);
            ASSERT_GE(low.y, 0);
            ASSERT_LE(low.x + size.width, stripWidth);
            top = std::max(top, low.y + size.height);
            for (std::int32_t x = low.x; x < low.x + size.width; ++x) {
                std::vector<bool>& column = cells[static_cast<std::size_t>(x)];
                column.resize(std::max<std::size_t>(column.size(), static_cast<std::size_t>(low.y + size.height)));
                for (std::int32_t y = low.y; y < low.y + size.height; ++y) {
                    ASSERT_FALSE(column[static_cast<std::size_t>(y)]) << "cell (" << x << ", " << y << ") used twice";
                    column[static_cast<std::size_t>(y)] = true;
                }
            }
        }
        EXPECT_EQ(layout->height, top);
        // An infeasible problem, or an empty one whose top is 0, expects fitness 0; the top check
        // also keeps the division away from zero.
        const double expected = feasible && top > 0
            ? std::trunc(double(problem.totalArea) / (double(stripWidth) * top) * 100.0)
            : 0.0;
        EXPECT_EQ(layout->fitness, expected);
        if (feasible) {
            // Pieces that share no cell and lie within stripWidth x top cells cover at most that
            // area, so a feasible fitness is at most 100.
            EXPECT_LE(layout->fitness, 100.0);
        }

        // Laying out the same order again must give the same corners and the same fitness.
        const GraphicsStructP again = bottomLeftFill(problem, order);
        EXPECT_EQ(lowerLeftCorners(again), lowerLeftCorners(layout));
        EXPECT_EQ(again->fitness, layout->fitness);
    }
}

}  // namespace
}  // namespace parquo
