#include "parquo/layout/LowerBound.h"

#include "parquo/files/ProblemReader.h"
#include "parquo/layout/BottomLeftFill.h"
#include "parquo/layout/DualFeasibleFunction.h"
#include "tests/support/Pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace parquo {
namespace {

using test::Size;

// The ways piece `p` of `problem` may lie, as given first.
std::vector<Size> waysOf(const Problem& problem, std::size_t p)
{
    const parquo_graphics::Polygon& piece = problem.pieces[p];
    if (problem.mustTurn(p))
        return {{piece.height, piece.width}};
    if (problem.mayTurn(p))
        return {{piece.width, piece.height}, {piece.height, piece.width}};
    return {{piece.width, piece.height}};
}

// The lowest layout of a problem without kerf and margins, found by an exhaustive search
// that shares nothing with the bounds nor with bottom-left fill: for each height from 1 up,
// the lowest, then leftmost free cell of the strip is either the lower left corner of a
// piece left, lying either way it may, or stays empty, as long as the empty cells leave
// room for the pieces. Every layout has its cells filled so, cell by cell. For strips of
// a few cells and a few pieces only.
class ExactStripPacking {
public:
    explicit ExactStripPacking(const Problem& problem) : width(problem.stripWidth)
    {
        for (std::size_t p = 0; p < problem.pieces.size(); ++p) {
            const std::vector<Size> ways = waysOf(problem, p);
            area += std::int64_t{ways[0].width} * ways[0].height;
            const auto same = std::find_if(shapes.begin(), shapes.end(), [&](const Shape& shape) {
                return shape.ways.size() == ways.size() && shape.ways[0].width == ways[0].width
                       && shape.ways[0].height == ways[0].height;
            });
            if (same == shapes.end())
                shapes.push_back({ways, 1});
            else
                ++same->count;
        }
        pieceCount = problem.pieces.size();
    }

    std::int32_t lowestHeight()
    {
        for (std::int32_t height = 1;; ++height) {
            if (fits(height))
                return height;
        }
    }

private:
    struct Shape {
        std::vector<Size> ways;
        int count;
    };

    bool fits(std::int32_t height)
    {
        rows = height;
        if (area > std::int64_t{width} * height)
            return false;
        cells.assign(static_cast<std::size_t>(width * height), false);
        emptyLeft = std::int64_t{width} * height - area;
        piecesLeft = pieceCount;
        return search(0);
    }

    bool freeAt(std::int32_t x, std::int32_t y, Size size) const
    {
        if (x + size.width > width || y + size.height > rows)
            return false;
        for (std::int32_t row = y; row < y + size.height; ++row)
            for (std::int32_t column = x; column < x + size.width; ++column)
                if (cells[static_cast<std::size_t>(row * width + column)])
                    return false;
        return true;
    }

    void mark(std::int32_t x, std::int32_t y, Size size, bool taken)
    {
        for (std::int32_t row = y; row < y + size.height; ++row)
            for (std::int32_t column = x; column < x + size.width; ++column)
                cells[static_cast<std::size_t>(row * width + column)] = taken;
    }

    bool search(std::size_t cell)
    {
        while (cell < cells.size() && cells[cell])
            ++cell;
        if (piecesLeft == 0)
            return true;
        if (cell == cells.size())
            return false;
        const auto x = static_cast<std::int32_t>(cell % static_cast<std::size_t>(width));
        const auto y = static_cast<std::int32_t>(cell / static_cast<std::size_t>(width));
        for (Shape& shape : shapes) {
            if (shape.count == 0)
                continue;
            for (const Size way : shape.ways) {
                if (!freeAt(x, y, way))
                    continue;
                mark(x, y, way, true);
                --shape.count;
                --piecesLeft;
                const bool found = search(cell + 1);
                ++piecesLeft;
                ++shape.count;
                mark(x, y, way, false);
                if (found)
                    return true;
            }
        }
        if (emptyLeft == 0)
            return false;
        cells[cell] = true;
        --emptyLeft;
        const bool found = search(cell + 1);
        ++emptyLeft;
        cells[cell] = false;
        return found;
    }

    std::int32_t width;
    std::int32_t rows = 0;
    std::vector<Shape> shapes;
    std::int64_t area = 0;
    std::size_t pieceCount = 0;
    std::vector<bool> cells;
    std::int64_t emptyLeft = 0;
    std::size_t piecesLeft = 0;
};

// A problem of `count` pieces of random sizes up to `most` on a strip `width` wide; every
// piece may turn where `turning`.
Problem randomProblem(std::mt19937& random, std::int32_t width, std::size_t count, std::int32_t most, bool turning)
{
    std::vector<Size> sizes(count);
    for (Size& size : sizes)
        size = {std::uniform_int_distribution<std::int32_t>(1, width)(random),
                std::uniform_int_distribution<std::int32_t>(1, most)(random)};
    Problem problem = test::problemOf(width, sizes);
    problem.turning = turning;
    return problem;
}

std::string describe(const Problem& problem)
{
    std::string text = "strip " + std::to_string(problem.stripWidth) + (problem.turning ? ", turning:" : ":");
    for (const parquo_graphics::Polygon& piece : problem.pieces)
        text += ' ' + std::to_string(piece.width) + 'x' + std::to_string(piece.height);
    return text;
}

// The bound of Martello, Monaci and Vigo as their paper writes it, for pieces that do not
// turn: for every alpha from 1 to W/2, the pieces wider than W - alpha (J1), wider than
// W/2 up to W - alpha (J2), and from alpha up to W/2 (J3); the heights of J1 and J2, and
// above them what J3 needs beyond the room J2 leaves, by area and by count.
std::int64_t widthHalfAsWritten(const Problem& problem)
{
    const std::int64_t w = problem.stripWidth;
    std::int64_t stacked = 0;
    for (const parquo_graphics::Polygon& piece : problem.pieces)
        stacked += 2 * piece.width > w ? piece.height : 0;
    const auto ceilOf = [](std::int64_t a, std::int64_t b) { return a <= 0 ? 0 : (a + b - 1) / b; };
    std::int64_t best = stacked;
    for (std::int64_t alpha = 1; alpha <= w / 2; ++alpha) {
        std::int64_t byArea = 0;
        std::int64_t byCount = 0;
        for (const parquo_graphics::Polygon& piece : problem.pieces) {
            const std::int64_t pw = piece.width;
            const std::int64_t ph = piece.height;
            if (2 * pw > w && pw <= w - alpha) {
                byArea -= (w - pw) * ph;
                byCount -= (w - pw) / alpha * ph;
            } else if (2 * pw <= w && pw >= alpha) {
                byArea += pw * ph;
                byCount += ph;
            }
        }
        best = std::max({best, stacked + ceilOf(byArea, w), stacked + ceilOf(byCount, w / alpha)});
    }
    return best;
}

// The bound on heights tried height by height, from the area and tallest piece bound up
// to the pieces stacked: one above the highest height at which, with a function of that
// capacity on the heights (Threshold at every t from 1 to half the height, and u^(1)), the
// pieces' mapped areas exceed the strip's; 0 when there is none.
std::int64_t heightsAsWritten(const Problem& problem)
{
    using Family = DualFeasibleFunction::Family;
    const std::int64_t w = problem.stripWidth;
    std::int64_t area = 0;
    std::int64_t tallest = 0;
    std::int64_t stacked = 0;
    for (std::size_t p = 0; p < problem.pieces.size(); ++p) {
        std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
        for (const Size way : waysOf(problem, p))
            lowest = std::min(lowest, way.height);
        area += problem.pieces[p].area;
        tallest = std::max<std::int64_t>(tallest, lowest);
        stacked += lowest;
    }
    const std::int64_t start = std::max((area + w - 1) / w, tallest);
    for (std::int64_t height = stacked; height >= start; --height) {
        std::vector<DualFeasibleFunction> functions{{Family::Steps, height, 1}};
        for (std::int64_t t = 1; t <= height / 2; ++t)
            functions.push_back({Family::Threshold, height, t});
        for (const DualFeasibleFunction& g : functions) {
            std::int64_t mapped = 0;
            for (std::size_t p = 0; p < problem.pieces.size(); ++p) {
                std::int64_t least = std::numeric_limits<std::int64_t>::max();
                for (const Size way : waysOf(problem, p))
                    if (way.height <= height)
                        least = std::min(least, way.width * g(way.height));
                mapped += least;
            }
            if (mapped > w * g(height))
                return height + 1;
        }
    }
    return 0;
}

const LowerBound& boundOf(const std::vector<LowerBound>& bounds, BoundKind kind)
{
    return bounds[static_cast<std::size_t>(kind)];
}

// A bound that rounded the area's rows down, or forgot the tallest piece, would call a
// layout better than any there is.
TEST(LowerBound, IsTheAreaInWholeRowsOrTheTallestPiece)
{
    const struct {
        const char* name;
        std::int32_t stripWidth;
        std::vector<Size> pieces;
        std::int32_t bound;
    } cases[] = {
        {"area of whole rows", 10, {{6, 1}, {4, 1}, {5, 2}, {5, 2}}, 3},
        {"area rounded up to the next row", 10, {{6, 1}, {5, 1}}, 2},
        {"a piece taller than the area's rows", 10, {{1, 7}, {9, 1}}, 7},
        {"no strip", 0, {{1, 1}}, 0},
        {"no pieces", 10, {}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heightLowerBound(test::problemOf(c.stripWidth, c.pieces)), c.bound) << c.name;
}

// Each bound where it is the best, worked by hand or, where noted, checked by the exact
// search: a bound that proved less than it should, or named another, fails its row.
TEST(LowerBound, EachBoundIsTheBestWhereItKnowsMost)
{
    const struct {
        const char* name;
        std::int32_t stripWidth;
        std::vector<Size> pieces;
        bool turning;
        std::int32_t kerf;
        Problem::Margins margins;
        std::int64_t height;
        BoundKind kind;
    } cases[] = {
        {"pieces wider than half stack", 10, {{6, 4}, {6, 4}, {6, 4}}, false, 0, {}, 12, BoundKind::WidthHalf},
        // Two stand side by side, 12 high, the third stands beside them: 8 rows.
        {"pieces that may turn need not stack", 10, {{6, 4}, {6, 4}, {6, 4}}, true, 0, {}, 8, BoundKind::Area},
        {"pieces higher than half stand side by side", 10, {{4, 6}, {4, 6}, {4, 6}}, false, 0, {}, 12,
         BoundKind::HeightFunctions},
        // Beside the wide piece one of the others lies at a time, 3 of their 8 rows; the
        // rest lie two by two: 3 + 5 / 2 rounded up.
        {"pieces beside the wide ones by their counts", 10, {{6, 3}, {4, 2}, {4, 2}, {4, 2}, {4, 2}}, false, 0, {}, 6,
         BoundKind::WidthHalf},
        // The exact search's lowest layout is 10 high.
        {"a third of the strip and a little more", 9, {{3, 6}, {4, 6}, {6, 2}, {6, 1}, {3, 4}}, false, 0, {}, 9,
         BoundKind::WidthFunctions},
        // The exact search's lowest layout is 21 high.
        {"even counts of pieces that may turn", 8, {{8, 4}, {4, 4}, {7, 5}, {5, 7}, {2, 7}, {2, 7}}, true, 0, {}, 20,
         BoundKind::EvenCountFunctions},
        {"a piece higher than the strip is wide beside low ones", 8, {{8, 7}, {2, 3}, {2, 7}, {1, 4}, {2, 3}}, false,
         0, {}, 14, BoundKind::HeightFunctions},
        // With the kerf the three cannot lie side by side: 3 + 1 + 3 + 1 + 3 long, and the margins.
        {"pieces wider than half with the kerf", 10, {{5, 3}, {5, 3}, {5, 3}}, false, 1, {0, 0, 2, 1}, 14,
         BoundKind::WidthHalf},
    };
    for (const auto& c : cases) {
        Problem problem = test::problemOf(c.stripWidth, c.pieces);
        problem.turning = c.turning;
        problem.kerf = c.kerf;
        problem.margins = c.margins;
        const LowerBound best = bestLowerBound(problem);
        EXPECT_EQ(best.height, c.height) << c.name;
        EXPECT_EQ(boundName(best.kind), std::string(boundName(c.kind))) << c.name;
        EXPECT_EQ(heightLowerBound(problem), c.height) << c.name;
    }
}

// Small problems, half of them with pieces that may turn, against their lowest layout by
// the exact search: no bound lies above it. Each bound beyond the area and the tallest
// piece reaches the lowest layout on some of them, so that one a row too high there fails.
TEST(LowerBound, NoBoundIsAboveTheLowestLayoutOfSmallProblems)
{
    std::mt19937 random(17);
    std::map<BoundKind, int> reached;
    for (int round = 0; round < 400; ++round) {
        const std::int32_t width = std::uniform_int_distribution<std::int32_t>(2, 9)(random);
        const std::size_t count = std::uniform_int_distribution<std::size_t>(1, 6)(random);
        const Problem problem = randomProblem(random, width, count, 7, round % 2 == 1);
        const std::int64_t lowest = ExactStripPacking(problem).lowestHeight();
        const std::vector<LowerBound> bounds = lowerBounds(problem);
        const std::int64_t plain =
            std::max(boundOf(bounds, BoundKind::Area).height, boundOf(bounds, BoundKind::TallestPiece).height);
        for (const LowerBound& bound : bounds) {
            EXPECT_LE(bound.height, lowest) << boundName(bound.kind) << ", " << describe(problem);
            if (bound.height == lowest && bound.height > plain)
                ++reached[bound.kind];
        }
    }
    for (const BoundKind kind : {BoundKind::WidthHalf, BoundKind::WidthFunctions, BoundKind::EvenCountFunctions,
                                 BoundKind::HeightFunctions})
        EXPECT_GT(reached[kind], 5) << boundName(kind);
}

// Every order of up to seven pieces laid out by bottom-left fill: the exact search finds
// no layout above the lowest of them, and no bound lies above it.
TEST(LowerBound, NoBoundIsAboveAnyBottomLeftFill)
{
    std::mt19937 random(5);
    for (int round = 0; round < 60; ++round) {
        const std::int32_t width = std::uniform_int_distribution<std::int32_t>(2, 8)(random);
        const std::size_t count = std::uniform_int_distribution<std::size_t>(2, round < 50 ? 6 : 7)(random);
        const Problem problem = randomProblem(random, width, count, 5, false);
        std::vector<std::int32_t> order(count);
        std::iota(order.begin(), order.end(), 0);
        std::int64_t lowestFill = std::numeric_limits<std::int64_t>::max();
        do
            lowestFill = std::min<std::int64_t>(lowestFill, bottomLeftFill(problem, order)->height);
        while (std::next_permutation(order.begin(), order.end()));

        EXPECT_LE(ExactStripPacking(problem).lowestHeight(), lowestFill) << describe(problem);
        for (const LowerBound& bound : lowerBounds(problem))
            EXPECT_LE(bound.height, lowestFill) << boundName(bound.kind) << ", " << describe(problem);
    }
}

// Pieces cut from a rectangle lie in it: no layout is lower than the rectangle when the
// area fills it, and no bound may be higher, also with pieces that may turn, and with a
// kerf: pieces cut from a rectangle the kerf wider and longer, each the kerf narrower and
// shorter, lie in it with the kerf between them.
TEST(LowerBound, NoBoundIsAboveAPerfectPacking)
{
    std::mt19937 random(29);
    for (int round = 0; round < 300; ++round) {
        const Size whole{std::uniform_int_distribution<std::int32_t>(1, 60)(random),
                         std::uniform_int_distribution<std::int32_t>(1, 60)(random)};
        const std::size_t count = std::uniform_int_distribution<std::size_t>(1, 40)(random);
        const std::int32_t kerf = round % 3 == 2 ? std::uniform_int_distribution<std::int32_t>(1, 2)(random) : 0;
        std::vector<Size> pieces = test::cutRectangle(whole, count, random);
        if (std::any_of(pieces.begin(), pieces.end(),
                        [&](Size piece) { return piece.width <= kerf || piece.height <= kerf; }))
            continue;
        for (Size& piece : pieces)
            piece = {piece.width - kerf, piece.height - kerf};
        Problem problem = test::problemOf(whole.width - kerf, pieces);
        problem.turning = round % 3 != 0;
        problem.kerf = kerf;
        problem.margins = {0, 0, 0, 0};
        std::int64_t length = whole.height;
        if (kerf > 0) {
            problem.margins = {1, 2, 3, 1};
            problem.stripWidth += 3;
            length = 3 + whole.height - kerf + 1;
        }
        for (const LowerBound& bound : lowerBounds(problem))
            EXPECT_LE(bound.height, length) << boundName(bound.kind) << ", round " << round;
        EXPECT_EQ(heightLowerBound(problem), length) << "round " << round;
    }
}

// The sample problems name their best height on their first line; no bound lies above it,
// with or without turning.
TEST(LowerBound, NoBoundIsAboveTheBestHeightOfTheSampleProblems)
{
    std::vector<std::string> files;
    for (const char* size : {"1", "2", "3", "4", "5", "6", "7"})
        for (const char* number : {"1", "2", "3"})
            files.push_back(std::string("input/C") + size + "P" + number + ".txt");
    for (const char* name : {"G20_20x30_s101", "G100_40x120_s104", "N80_80x60_s202", "N500_300x400_s204"})
        files.push_back(std::string("bench/other-shapes/") + name + ".txt");
    for (const std::string& file : files) {
        std::ifstream in(file);
        std::string first;
        std::getline(in, first);
        std::smatch found;
        ASSERT_TRUE(std::regex_search(first, found, std::regex("best (known|possible) height ([0-9]+)"))) << file;
        const std::int64_t best = std::stoll(found[2]);
        Problem problem = loadProblem(file);
        for (const bool turning : {false, true}) {
            problem.turning = turning;
            for (const LowerBound& bound : lowerBounds(problem))
                EXPECT_LE(bound.height, best) << boundName(bound.kind) << ", " << file << (turning ? ", turning" : "");
        }
    }
}

// Two bounds are checked against the literal forms they are the fast forms of: Martello,
// Monaci and Vigo's as the paper writes it, with every alpha; the bound on heights tried
// height by height with every threshold. A fast form that skipped a parameter or a
// height where its test fails falls short of the literal form. The order of the pieces
// changes no bound.
TEST(LowerBound, WidthHalfAndHeightBoundsMatchTheirLiteralForms)
{
    std::mt19937 random(41);
    for (int round = 0; round < 600; ++round) {
        const bool turning = round % 2 == 1;
        const std::int32_t width = std::uniform_int_distribution<std::int32_t>(1, 30)(random);
        const std::size_t count = std::uniform_int_distribution<std::size_t>(1, 10)(random);
        Problem problem = randomProblem(random, width, count, 12, turning);
        const std::vector<LowerBound> bounds = lowerBounds(problem);
        SCOPED_TRACE(describe(problem));
        if (!turning) {
            EXPECT_EQ(boundOf(bounds, BoundKind::WidthHalf).height, widthHalfAsWritten(problem));
        }
        EXPECT_EQ(boundOf(bounds, BoundKind::HeightFunctions).height, heightsAsWritten(problem));

        std::shuffle(problem.pieces.begin(), problem.pieces.end(), random);
        const std::vector<LowerBound> shuffled = lowerBounds(problem);
        for (std::size_t k = 0; k < bounds.size(); ++k)
            EXPECT_EQ(shuffled[k].height, bounds[k].height) << boundName(bounds[k].kind);
    }
}

// A cut list of the kind whose gap was shown 23% while the best layout was within 0.05%
// of the truth: 144 parts wider than half the roll, whose lengths add up to a fifth more
// than the area asks for, and 200 small parts that fit beside them.
TEST(LowerBound, PartsWiderThanHalfTheRollAddUp)
{
    std::mt19937 random(11);
    std::vector<Size> parts;
    std::int64_t wideLength = 0;
    for (int k = 0; k < 144; ++k) {
        parts.push_back({std::uniform_int_distribution<std::int32_t>(601, 1000)(random),
                         std::uniform_int_distribution<std::int32_t>(300, 900)(random)});
        wideLength += parts.back().height;
    }
    for (int k = 0; k < 200; ++k)
        parts.push_back({std::uniform_int_distribution<std::int32_t>(100, 450)(random),
                         std::uniform_int_distribution<std::int32_t>(100, 400)(random)});
    const Problem problem = test::problemOf(1200, parts);
    const std::vector<LowerBound> bounds = lowerBounds(problem);
    ASSERT_GT(wideLength, boundOf(bounds, BoundKind::Area).height * 115 / 100);

    const LowerBound best = bestLowerBound(problem);
    EXPECT_GE(best.height, wideLength);
    EXPECT_EQ(best.kind, BoundKind::WidthHalf);
}

// Many distinct sizes on a wide strip: the functions try an evenly spread share of their
// parameters, and the bounds stay true.
TEST(LowerBound, ManyDistinctSizesKeepEveryBoundTrue)
{
    std::mt19937 random(3);
    const Size whole{100000, 60000};
    const Problem problem = test::problemOf(whole.width, test::cutRectangle(whole, 4000, random));
    for (const LowerBound& bound : lowerBounds(problem))
        EXPECT_LE(bound.height, whole.height) << boundName(bound.kind);
    EXPECT_EQ(heightLowerBound(problem), whole.height);
}

TEST(LowerBound, GapAndWasteAreMeasuredAgainstTheBoundAndTheUsedStrip)
{
    EXPECT_EQ(gapPercent(30, 30), 0.0);
    EXPECT_DOUBLE_EQ(*gapPercent(61, 60), 100.0 / 60.0);
    EXPECT_EQ(gapPercent(33, 32), 3.125);
    EXPECT_EQ(gapPercent(5, 0), std::nullopt) << "without a bound there is no gap";

    const Waste waste = wasteOf(10, 5, 30);
    EXPECT_EQ(waste.cells, 20);
    EXPECT_EQ(waste.percent, 40.0);
    const Waste none = wasteOf(10, 3, 30);
    EXPECT_EQ(none.cells, 0);
    EXPECT_EQ(none.percent, 0.0);
    EXPECT_EQ(wasteOf(10, 0, 0).percent, 0.0) << "a strip used nowhere has no share of waste";
}

// The command line has always rounded a figure exactly halfway to the even digit and the
// window away from zero; either text changing would change what users compare.
TEST(LowerBound, FiguresAreRoundedHalfwayAsEachProgramShowsThem)
{
    const struct {
        const char* name;
        double percent;
        int decimals;
        HalfwayRounding rounding;
        const char* text;
    } cases[] = {
        {"a third", 100.0 / 60.0, 2, HalfwayRounding::ToEven, "1.67%"},
        {"a third in the window", 100.0 / 60.0, 2, HalfwayRounding::AwayFromZero, "1.67%"},
        {"halfway, to the even digit", 3.125, 2, HalfwayRounding::ToEven, "3.12%"},
        {"halfway, away from zero", 3.125, 2, HalfwayRounding::AwayFromZero, "3.13%"},
        {"halfway to an even digit either way", 9.375, 2, HalfwayRounding::ToEven, "9.38%"},
        {"halfway to an even digit in the window", 9.375, 2, HalfwayRounding::AwayFromZero, "9.38%"},
        {"halfway below zero", -3.125, 2, HalfwayRounding::AwayFromZero, "-3.13%"},
        {"just above halfway", 3.1250000001, 2, HalfwayRounding::ToEven, "3.13%"},
        {"just below halfway in the window", 3.1249999999, 2, HalfwayRounding::AwayFromZero, "3.12%"},
        {"one decimal, halfway", 0.25, 1, HalfwayRounding::ToEven, "0.2%"},
        {"one decimal, halfway in the window", 0.25, 1, HalfwayRounding::AwayFromZero, "0.3%"},
        {"whole", 40.0, 1, HalfwayRounding::AwayFromZero, "40.0%"},
        {"zero", 0.0, 2, HalfwayRounding::ToEven, "0.00%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentText(c.percent, c.decimals, c.rounding), c.text) << c.name;
}

TEST(LowerBound, AGapWithoutABoundIsShownAsTheCallerSays)
{
    EXPECT_EQ(gapText(gapPercent(61, 60)), "1.67%");
    EXPECT_EQ(gapText(gapPercent(33, 32)), "3.12%");
    EXPECT_EQ(gapText(gapPercent(33, 32), HalfwayRounding::AwayFromZero), "3.13%");
    EXPECT_EQ(gapText(gapPercent(33, 0)), "-");
    EXPECT_EQ(gapText(std::nullopt, HalfwayRounding::AwayFromZero, "—"), "—");
}

}  // namespace
}  // namespace parquo
