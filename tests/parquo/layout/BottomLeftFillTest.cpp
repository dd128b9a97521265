#include "parquo/layout/BottomLeftFill.h"
#include "parquo/layout/IncrementalFill.h"

#include "tests/support/Pieces.h"
#include "tests/support/PlainBottomLeftFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <string>

namespace parquo {
namespace {

using parquo_graphics::GraphicsStructP;
using parquo_graphics::Polygon;
using Point = Polygon::Point;
using test::problemOf;
using test::rectangle;
using test::Size;

std::vector<std::int32_t> identity(std::size_t size)
{
    std::vector<std::int32_t> order(size);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

std::vector<Point> lowerLeftCorners(const GraphicsStructP& layout)
{
    std::vector<Point> corners;
    for (const Polygon& piece : layout->polygons)
        corners.push_back(piece.points[0]);
    return corners;
}

struct LayoutCase {
    const char* name;
    std::int32_t stripWidth;
    std::vector<Size> pieces;
    std::vector<Point> corners;
    std::int32_t height;
    double fitness;
};

// The two forms of the placement: the one the program uses, and the literal one the
// tests trust.
struct Placement {
    const char* name;
    GraphicsStructP (*layout)(const Problem&, const std::vector<std::int32_t>&);
    double (*fitness)(const Problem&, const std::vector<std::int32_t>&);
};

const Placement Placements[] = {
    {"fast",
     [](const Problem& problem, const std::vector<std::int32_t>& order) { return bottomLeftFill(problem, order); },
     [](const Problem& problem, const std::vector<std::int32_t>& order) { return layoutFitness(problem, order); }},
    {"plain", test::plainBottomLeftFill, test::plainLayoutFitness},
};

// Layouts worked out by hand, pieces laid in the identity order.
TEST(BottomLeftFill, LaysOutKnownCases)
{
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
    for (const Placement& placement : Placements) {
        for (const LayoutCase& c : cases) {
            SCOPED_TRACE(std::string(placement.name) + ": " + c.name);
            const Problem problem = problemOf(c.stripWidth, c.pieces);
            const GraphicsStructP layout = placement.layout(problem, identity(c.pieces.size()));

            EXPECT_EQ(lowerLeftCorners(layout), c.corners);
            EXPECT_EQ(layout->height, c.height);
            EXPECT_EQ(layout->width, c.stripWidth);
            EXPECT_EQ(layout->fitness, c.fitness);
            EXPECT_EQ(placement.fitness(problem, identity(c.pieces.size())), c.fitness);
        }
    }
}

TEST(BottomLeftFill, PlacesPiecesInTheGivenOrderAndLeavesTheProblemAlone)
{
    const Problem problem = problemOf(10, {{4, 1}, {6, 3}});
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
    const Problem problem = problemOf(100000, {{42000, 50000}});
    const GraphicsStructP layout = bottomLeftFill(problem, {0});
    EXPECT_EQ(layout->height, 50000);
    EXPECT_EQ(layout->fitness, 42.0);
}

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

TEST(FitsAt, TestsTheRightEdgeAndEveryPlacedPiece)
{
    const Problem problem = problemOf(10, {});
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
        const Problem problem = problemOf(stripWidth, sizes);
        std::vector<std::int32_t> order = identity(count);
        std::shuffle(order.begin(), order.end(), random);

        const GraphicsStructP layout = bottomLeftFill(problem, order);
        SCOPED_TRACE(round);

        const bool feasible = std::all_of(sizes.begin(), sizes.end(),
                                          [&](Size s) { return s.width <= stripWidth; });
        std::size_t expectedPlaced = count;
        if (!feasible) {
            expectedPlaced = static_cast<std::size_t>(std::find_if(order.begin(), order.end(), [&](std::int32_t n) {
                                                          return sizes[n].width > stripWidth;
                                                      })
                                                      - order.begin());
        }
        ASSERT_EQ(layout->polygons.size(), expectedPlaced);

        std::int32_t top = 0;
        std::vector<std::vector<bool>> cells(static_cast<std::size_t>(stripWidth));
        for (std::size_t k = 0; k < layout->polygons.size(); ++k) {
            const Polygon& piece = layout->polygons[k];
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
        const double expected = feasible && top > 0
            ? std::trunc(double(problem.totalArea) / (double(stripWidth) * top) * 100.0)
            : 0.0;
        EXPECT_EQ(layout->fitness, expected);
        if (feasible) {
            EXPECT_LE(layout->fitness, 100.0);
        }

        const GraphicsStructP again = bottomLeftFill(problem, order);
        EXPECT_EQ(lowerLeftCorners(again), lowerLeftCorners(layout));
        EXPECT_EQ(again->fitness, layout->fitness);
    }
}

// Random problems of every kind the placement may meet: narrow and very wide strips, few
// and many pieces, pieces of every shape and some wider than the strip, orders that are
// permutations and orders that are not.
class RandomProblems {
public:
    explicit RandomProblems(std::uint32_t seed) : random(seed) {}

    std::int32_t between(std::int32_t low, std::int32_t high)
    {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    }

    bool oneIn(std::int32_t n) { return between(1, n) == 1; }

    // Mostly narrow strips; some around the widest strip kept as bits; a few a million
    // cells wide.
    std::int32_t stripWidth()
    {
        const std::int32_t kind = between(1, 10);
        if (kind <= 8)
            return between(1, 300);
        if (kind == 9)
            return between(BitRows::MaxWidth - 30, BitRows::MaxWidth + 30);
        return oneIn(2) ? 1000000 : between(BitRows::MaxWidth + 1, 1000000);
    }

    // From 1 to 500 pieces, small problems far more often than large ones, as the plain
    // placement takes the cube of the count.
    std::size_t pieceCount()
    {
        const double exponent = std::uniform_real_distribution<double>(0.0, std::log(500.0))(random);
        return static_cast<std::size_t>(std::lround(std::exp(exponent)));
    }

    std::vector<Size> sizes(std::int32_t stripWidth, std::size_t count)
    {
        std::vector<Size> sizes;
        const auto any = [&](std::int32_t maxHeight) { return Size{between(1, stripWidth), between(1, maxHeight)}; };
        switch (between(1, 5)) {
        case 1:  // anything up to the strip's width
            for (std::size_t k = 0; k < count; ++k)
                sizes.push_back(any(between(1, 60)));
            break;
        case 2:  // tall and narrow
            for (std::size_t k = 0; k < count; ++k)
                sizes.push_back({between(1, std::max(1, stripWidth / 8)), between(20, 5000)});
            break;
        case 3:  // flat and wide
            for (std::size_t k = 0; k < count; ++k)
                sizes.push_back({between(std::max(1, stripWidth / 3), stripWidth), between(1, 3)});
            break;
        case 4:  // cut from one rectangle, like the sample problems: many edges line up
            sizes = test::cutRectangle({stripWidth, between(1, 200)}, count, random);
            break;
        default: {  // a few types, many copies
            std::vector<Size> types(static_cast<std::size_t>(between(1, 4)));
            for (Size& type : types)
                type = any(between(1, 30));
            for (std::size_t k = 0; k < count; ++k)
                sizes.push_back(types[static_cast<std::size_t>(between(0, static_cast<std::int32_t>(types.size()) - 1))]);
        }
        }
        if (oneIn(10))
            sizes[static_cast<std::size_t>(between(0, static_cast<std::int32_t>(sizes.size()) - 1))].width =
                stripWidth + between(1, 10);
        // The total area of a problem fits 32 bits, as the problem reader demands.
        const auto totalArea = [&] {
            std::int64_t total = 0;
            for (const Size& size : sizes)
                total += std::int64_t{size.width} * size.height;
            return total;
        };
        while (totalArea() > std::numeric_limits<std::int32_t>::max()) {
            for (Size& size : sizes)
                size.height = std::max(1, size.height / 2);
        }
        return sizes;
    }

    // A permutation of 0 .. count-1, shuffled by draws of `between`.
    std::vector<std::int32_t> permutation(std::size_t count)
    {
        std::vector<std::int32_t> order = identity(count);
        for (std::size_t k = count; k > 1; --k)
            std::swap(order[k - 1], order[static_cast<std::size_t>(between(0, static_cast<std::int32_t>(k) - 1))]);
        return order;
    }

    // Mostly every piece once in a random order; sometimes some of them; sometimes any
    // piece numbers, repeated.
    std::vector<std::int32_t> order(std::size_t pieceCount)
    {
        std::vector<std::int32_t> order = identity(pieceCount);
        std::shuffle(order.begin(), order.end(), random);
        const std::int32_t kind = between(1, 10);
        if (kind == 1) {
            order.resize(static_cast<std::size_t>(between(0, static_cast<std::int32_t>(pieceCount))));
        } else if (kind == 2) {
            order.resize(static_cast<std::size_t>(between(0, 2 * static_cast<std::int32_t>(pieceCount))));
            for (std::int32_t& number : order)
                number = between(0, static_cast<std::int32_t>(pieceCount) - 1);
        }
        return order;
    }

private:
    std::mt19937 random;
};

void expectSameLayout(const GraphicsStructP& actual, const GraphicsStructP& expected)
{
    ASSERT_EQ(actual->polygons.size(), expected->polygons.size());
    for (std::size_t k = 0; k < actual->polygons.size(); ++k) {
        const Polygon& a = actual->polygons[k];
        const Polygon& e = expected->polygons[k];
        ASSERT_EQ(a.points, e.points) << "piece " << k << " of the order";
        ASSERT_EQ(a.id, e.id);
        ASSERT_EQ(a.width, e.width);
        ASSERT_EQ(a.height, e.height);
    }
    ASSERT_EQ(actual->height, expected->height);
    ASSERT_EQ(actual->width, expected->width);
    ASSERT_EQ(actual->fitness, expected->fitness);
}

// The fine fitness of the layout of an order of `orderSize` pieces, from its pieces: the
// cells of the top row are those of the pieces that reach the used height. A layout that
// stopped before the end of its order is infeasible.
double fineFitnessOf(const Problem& problem, const parquo_graphics::GraphicsStruct& layout, std::size_t orderSize)
{
    if (layout.polygons.size() != orderSize || layout.height == 0)
        return 0.0;
    std::int64_t topRowCells = 0;
    for (const Polygon& piece : layout.polygons) {
        if (piece.points[0].y + piece.height == layout.height)
            topRowCells += piece.width;
    }
    const std::int64_t usedCells = std::int64_t{problem.stripWidth} * (layout.height - 1) + topRowCells;
    return static_cast<double>(problem.totalArea) / static_cast<double>(usedCells) * 100.0;
}

// The heart of the placement's tests: the fast placement gives the literal algorithm's
// layout, height and fitness on thousands of random problems and orders. One filler
// serves them all, so buffers left over from larger or wider problems are reused too.
TEST(BottomLeftFill, MatchesThePlainPlacementOnRandomProblems)
{
    RandomProblems problems(20260611);
    BottomLeftFiller filler;
    for (int round = 0; round < 2000; ++round) {
        const std::int32_t stripWidth = problems.stripWidth();
        const Problem problem = problemOf(stripWidth, problems.sizes(stripWidth, problems.pieceCount()));
        const std::vector<std::int32_t> order = problems.order(problem.pieces.size());
        SCOPED_TRACE("round " + std::to_string(round) + ": strip width " + std::to_string(stripWidth) + ", "
                     + std::to_string(problem.pieces.size()) + " pieces, order of " + std::to_string(order.size()));

        const GraphicsStructP expected = test::plainBottomLeftFill(problem, order);
        expectSameLayout(bottomLeftFill(problem, order), expected);
        ASSERT_EQ(layoutFitness(problem, order, filler), expected->fitness);
        ASSERT_EQ(layoutFitness(problem, filler.place(problem, order), FitnessMeasure::Fine),
                  fineFitnessOf(problem, *expected, order.size()));
    }
}

// The outcome of the literal placement of `order`, as the fast filler reports it.
PlacementOutcome plainOutcome(const Problem& problem, const std::vector<std::int32_t>& order)
{
    const GraphicsStructP layout = test::plainBottomLeftFill(problem, order);
    PlacementOutcome outcome;
    outcome.placedCount = layout->polygons.size();
    outcome.usedHeight = static_cast<std::uint32_t>(layout->height);
    outcome.feasible = layout->polygons.size() == order.size();
    for (const Polygon& piece : layout->polygons) {
        if (piece.points[0].y + piece.height == layout->height)
            outcome.topRowCells += static_cast<std::uint32_t>(piece.width);
    }
    return outcome;
}

void expectSameOutcome(const PlacementOutcome& actual, const PlacementOutcome& expected)
{
    ASSERT_EQ(actual.placedCount, expected.placedCount);
    ASSERT_EQ(actual.usedHeight, expected.usedHeight);
    ASSERT_EQ(actual.topRowCells, expected.topRowCells);
    ASSERT_EQ(actual.feasible, expected.feasible);
}

// A limit for an early stop: none, one just around the layout's own key, or anything.
std::uint64_t limitNear(std::uint64_t key, RandomProblems& problems)
{
    switch (problems.between(1, 4)) {
    case 1:
        return std::numeric_limits<std::uint64_t>::max();
    case 2:
        return key;
    case 3:
        return key - std::min<std::uint64_t>(key, static_cast<std::uint64_t>(problems.between(1, 3)));
    default:
        return static_cast<std::uint64_t>(problems.between(0, 2 * static_cast<std::int32_t>(std::min<std::uint64_t>(key, 1u << 29))));
    }
}

// The early verdict "above the limit" is given only when the full layout's key is above it
// or a piece wider than the strip stops the layout, and always when a feasible layout's
// key is above it; otherwise the layout is the plain one.
void expectVerdict(const std::optional<PlacementOutcome>& verdict, const PlacementOutcome& expected,
                   std::int32_t stripWidth, std::uint64_t maxKey)
{
    const bool above = usedCellsKey(expected, stripWidth) > maxKey;
    if (!verdict.has_value()) {
        ASSERT_TRUE(above || !expected.feasible) << "stopped early below the limit " << maxKey;
        return;
    }
    ASSERT_FALSE(above && expected.feasible) << "a layout above the limit " << maxKey << " was given in full";
    expectSameOutcome(*verdict, expected);
}

// A local search's orders: each a random insertion or exchange away from the order before,
// evaluated against the reference with a random limit and accepted now and then. Every
// evaluation, from whichever kept state it resumes, gives the plain placement's layout or
// rightly stops early.
TEST(IncrementalFill, MatchesThePlainPlacementAlongRandomMoves)
{
    RandomProblems problems(20260612);
    IncrementalFill fill;
    for (int round = 0; round < 600; ++round) {
        const std::int32_t stripWidth = problems.stripWidth();
        const Problem problem = problemOf(stripWidth, problems.sizes(stripWidth, problems.pieceCount()));
        const std::size_t count = problem.pieces.size();
        SCOPED_TRACE("round " + std::to_string(round) + ": strip width " + std::to_string(stripWidth) + ", "
                     + std::to_string(count) + " pieces");
        std::vector<std::int32_t> order = problems.permutation(count);

        fill.reset(problem);
        expectSameOutcome(fill.setReference(order), plainOutcome(problem, order));
        for (int move = 0; move < 6 && count > 1; ++move) {
            SCOPED_TRACE("move " + std::to_string(move));
            const auto from = static_cast<std::size_t>(problems.between(0, static_cast<std::int32_t>(count) - 1));
            const auto to = static_cast<std::size_t>(problems.between(0, static_cast<std::int32_t>(count) - 1));
            std::vector<std::int32_t> moved = order;
            if (problems.oneIn(2)) {
                std::swap(moved[from], moved[to]);
            } else if (from < to) {
                std::rotate(moved.begin() + static_cast<std::ptrdiff_t>(from),
                            moved.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                            moved.begin() + static_cast<std::ptrdiff_t>(to) + 1);
            } else {
                std::rotate(moved.begin() + static_cast<std::ptrdiff_t>(to), moved.begin() + static_cast<std::ptrdiff_t>(from),
                            moved.begin() + static_cast<std::ptrdiff_t>(from) + 1);
            }
            // Any position up to the first change will do; the first change itself is the usual one.
            std::size_t firstChanged = std::min(from, to);
            if (problems.oneIn(4))
                firstChanged = static_cast<std::size_t>(problems.between(0, static_cast<std::int32_t>(firstChanged)));

            const PlacementOutcome expected = plainOutcome(problem, moved);
            const std::uint64_t maxKey = limitNear(usedCellsKey(expected, stripWidth), problems);
            expectVerdict(fill.evaluate(moved, firstChanged, maxKey), expected, stripWidth, maxKey);
            if (problems.oneIn(2)) {
                fill.accept(moved, firstChanged);
                order = moved;
                ASSERT_EQ(fill.reference(), order);
            }
        }
    }
}

// Constructive search's orders: a prefix built piece by piece, completed by the rest of an
// order, gives that order's plain layout, or rightly stops early.
TEST(IncrementalFill, CompletesPrefixesAsThePlainPlacement)
{
    RandomProblems problems(20260613);
    IncrementalFill fill;
    IncrementalFill::Prefix prefix;
    IncrementalFill::Prefix other;
    for (int round = 0; round < 1000; ++round) {
        const std::int32_t stripWidth = problems.stripWidth();
        const Problem problem = problemOf(stripWidth, problems.sizes(stripWidth, problems.pieceCount()));
        const std::size_t count = problem.pieces.size();
        SCOPED_TRACE("round " + std::to_string(round) + ": strip width " + std::to_string(stripWidth) + ", "
                     + std::to_string(count) + " pieces");
        std::vector<std::int32_t> order = problems.permutation(count);
        const auto split = static_cast<std::size_t>(problems.between(0, static_cast<std::int32_t>(count)));

        fill.reset(problem);
        fill.startPrefix(prefix);
        for (std::size_t k = 0; k < split; ++k) {
            // Into a prefix of its own or into the same one: both must work.
            if (problems.oneIn(2)) {
                fill.extend(prefix, order[k], other);
                std::swap(prefix, other);
            } else {
                fill.extend(prefix, order[k], prefix);
            }
        }
        ASSERT_EQ(prefix.length(), split);
        const std::vector<std::int32_t> rest(order.begin() + static_cast<std::ptrdiff_t>(split), order.end());
        const PlacementOutcome expected = plainOutcome(problem, order);
        const std::uint64_t maxKey = limitNear(usedCellsKey(expected, stripWidth), problems);
        expectVerdict(fill.complete(prefix, rest, maxKey), expected, stripWidth, maxKey);
    }
}

}  // namespace
}  // namespace parquo
