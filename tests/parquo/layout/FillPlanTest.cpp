#include "parquo/layout/FillPlan.h"

#include "parquo/layout/BottomLeftFill.h"
#include "parquo/layout/LowerBound.h"
#include "tests/support/Pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace parquo {
namespace {

using parquo_graphics::GraphicsStruct;
using parquo_graphics::Polygon;
using Order = std::vector<std::int32_t>;

// What is wrong with `layout` as a cut of `problem`, by the plain rules and nothing of the
// fill: every piece once, its size as given or turned only where it may or must turn, inside
// the margins, and every two pieces the kerf apart (each grown by the kerf on its right and
// top, no two share a cell); the used length reaches the end margin above the highest piece.
std::string faultOf(const Problem& problem, const GraphicsStruct& layout)
{
    if (layout.polygons.size() != problem.pieces.size())
        return "laid " + std::to_string(layout.polygons.size()) + " pieces";
    std::int64_t top = 0;
    for (std::size_t a = 0; a < layout.polygons.size(); ++a) {
        const Polygon& piece = layout.polygons[a];
        const std::int32_t x = piece.points[0].x;
        const std::int32_t y = piece.points[0].y;
        if (x < problem.margins.left || x + piece.width > problem.stripWidth - problem.margins.right
            || y < problem.margins.start)
            return "piece " + std::to_string(a) + " outside the margins";
        top = std::max<std::int64_t>(top, y + piece.height);
        for (std::size_t b = 0; b < a; ++b) {
            const Polygon& other = layout.polygons[b];
            const std::int32_t ox = other.points[0].x;
            const std::int32_t oy = other.points[0].y;
            const std::int32_t k = problem.kerf;
            if (x < ox + other.width + k && ox < x + piece.width + k && y < oy + other.height + k
                && oy < y + piece.height + k)
                return "pieces " + std::to_string(b) + " and " + std::to_string(a) + " closer than the kerf";
        }
    }
    if (layout.height != top + problem.margins.end)
        return "used length " + std::to_string(layout.height) + " for a top at " + std::to_string(top);
    return "";
}

// Each piece of the layout as one of the problem's, as given or turned where that is allowed.
bool piecesAreTheProblems(const Problem& problem, const GraphicsStruct& layout)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> given;
    std::vector<std::pair<std::int32_t, std::int32_t>> laid;
    for (std::size_t p = 0; p < problem.pieces.size(); ++p)
        given.emplace_back(problem.pieces[p].width, problem.pieces[p].height);
    for (const Polygon& piece : layout.polygons) {
        const bool back = piece.turned;
        laid.emplace_back(back ? piece.height : piece.width, back ? piece.width : piece.height);
    }
    std::sort(given.begin(), given.end());
    std::sort(laid.begin(), laid.end());
    return given == laid;
}

TEST(FillPlan, LaysOutAProblemWithoutSettingsAsThePlainFill)
{
    std::mt19937 random(4);
    for (int round = 0; round < 50; ++round) {
        const Problem problem = test::problemOf(20, test::cutRectangle({20, 15}, 12, random));
        Order order(problem.pieces.size());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        const FillPlan plan(problem);
        ASSERT_TRUE(plan.plain());
        EXPECT_EQ(&plan.fillProblem(), &problem);
        EXPECT_EQ(plan.layout(order)->polygons.size(), bottomLeftFill(problem, order)->polygons.size());
        EXPECT_EQ(plan.layout(order)->height, bottomLeftFill(problem, order)->height);
    }
}

// Hand-worked layouts with a kerf and margins.
TEST(FillPlan, KeepsTheKerfBetweenPiecesAndTheMarginsFree)
{
    const struct {
        const char* name;
        std::int32_t kerf;
        Problem::Margins margins;
        std::vector<Polygon::Point> positions;
        std::int32_t height;
    } cases[] = {
        // Two 4 x 2 pieces side by side and one 10 x 1 above, on a strip 10 wide.
        {"no settings but a margin", 0, {0, 0, 0, 1}, {{0, 0}, {4, 0}, {0, 2}}, 4},
        {"a kerf of 1: the third piece no longer fits the width", 1, {0, 0, 0, 0}, {{0, 0}, {5, 0}, {0, 3}}, 0},
        {"a kerf of 1 and trims", 1, {1, 0, 2, 3}, {{1, 2}, {6, 2}, {1, 5}}, 0},
        {"trims alone", 0, {0, 0, 5, 5}, {{0, 5}, {4, 5}, {0, 7}}, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Problem problem = test::problemOf(10, {{4, 2}, {4, 2}, {10 - c.kerf - c.margins.left, 1}});
        problem.kerf = c.kerf;
        problem.margins = c.margins;
        const parquo_graphics::GraphicsStructP layout = FillPlan(problem).layout({0, 1, 2});
        ASSERT_EQ(layout->polygons.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(layout->polygons[k].points[0].x, c.positions[k].x) << k;
            EXPECT_EQ(layout->polygons[k].points[0].y, c.positions[k].y) << k;
        }
        EXPECT_EQ(faultOf(problem, *layout), "");
        if (c.height > 0) {
            EXPECT_EQ(layout->height, c.height);
        }
        EXPECT_EQ(layout->width, 10);
    }
}

// Random problems with every setting: the independent rules hold for every order, and the
// fitness is the share of the whole used strip covered.
TEST(FillPlan, CutsRandomProblemsByTheRules)
{
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::int32_t width = std::uniform_int_distribution<std::int32_t>(8, 40)(random);
        std::vector<test::Size> sizes(std::uniform_int_distribution<std::size_t>(1, 14)(random));
        for (test::Size& size : sizes)
            size = {std::uniform_int_distribution<std::int32_t>(1, width / 2)(random),
                    std::uniform_int_distribution<std::int32_t>(1, width + 6)(random)};
        Problem problem = test::problemOf(width, sizes);
        problem.kerf = std::uniform_int_distribution<std::int32_t>(0, 3)(random);
        problem.margins = {std::uniform_int_distribution<std::int32_t>(0, 2)(random),
                           std::uniform_int_distribution<std::int32_t>(0, 2)(random),
                           std::uniform_int_distribution<std::int32_t>(0, 4)(random),
                           std::uniform_int_distribution<std::int32_t>(0, 4)(random)};
        problem.turning = round % 2 == 0;
        if (round % 6 == 0)
            problem.fixedTypes.insert(1);
        for (std::size_t p = 0; p < problem.pieces.size(); ++p) {
            const Polygon& piece = problem.pieces[p];
            if (piece.width > problem.usableWidth() && !problem.mustTurn(p))
                problem.pieces[p] = test::rectangle({problem.usableWidth(), piece.height}, piece.id);
        }
        Order order(problem.orderLength());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);

        const parquo_graphics::GraphicsStructP layout = bottomLeftFill(problem, order);
        EXPECT_EQ(faultOf(problem, *layout), "");
        EXPECT_TRUE(piecesAreTheProblems(problem, *layout));
        for (std::size_t k = 0; k < layout->polygons.size(); ++k) {
            const Polygon& piece = layout->polygons[k];
            const bool fixed = problem.fixedTypes.count(piece.id) > 0;
            EXPECT_FALSE(piece.turned && (fixed || !problem.turning)) << k;
        }
        const std::int64_t used = std::int64_t{problem.stripWidth} * layout->height;
        EXPECT_EQ(layout->fitness, static_cast<double>(percentCovered(problem.totalArea, static_cast<std::uint64_t>(used))));
        EXPECT_EQ(layoutFitness(problem, order), layout->fitness);
    }
}

// A turn token turns the next piece of its size laid after it; pieces stand (their longer
// side along the strip) otherwise. Pieces 0 and 1 are 3 x 1 and 1 x 3, piece 2 is 2 x 2;
// tokens 3 and 4 are those of pieces 0 and 1, both of the one size.
TEST(FillPlan, TurnsAPieceWhenATokenOfItsSizeCameBeforeIt)
{
    Problem problem = test::problemOf(6, {{3, 1}, {1, 3}, {2, 2}});
    problem.turning = true;
    ASSERT_EQ(problem.orderLength(), 5u);
    const struct {
        Order order;
        std::vector<bool> flat;
    } cases[] = {
        {{0, 1, 2, 3, 4}, {false, false, false}},
        {{3, 0, 1, 2, 4}, {true, false, false}},
        {{4, 0, 1, 2, 3}, {true, false, false}},
        {{3, 4, 1, 0, 2}, {true, true, false}},
        {{0, 3, 1, 2, 4}, {false, true, false}},
    };
    for (const auto& c : cases) {
        const FillPlan plan(problem);
        std::vector<std::int32_t> filled;
        plan.decode(c.order, filled);
        ASSERT_EQ(filled.size(), 3u);
        const parquo_graphics::GraphicsStructP layout = plan.layout(c.order);
        for (std::size_t k = 0; k < 3; ++k) {
            const Polygon& piece = layout->polygons[k];
            const bool isFlat = piece.width > piece.height;
            EXPECT_EQ(isFlat, c.flat[k]) << "piece " << k << " of order " << ::testing::PrintToString(c.order);
        }
    }
}

// Items of one class are interchangeable: exchanging two in any order lays out the same
// pieces at the same places, which is what lets a search skip such exchanges.
TEST(FillPlan, ExchangingItemsOfOneClassChangesNoLayout)
{
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        std::vector<test::Size> sizes;
        for (int k = 0; k < 10; ++k)
            sizes.push_back(k % 3 == 0 ? test::Size{2, 5} : k % 3 == 1 ? test::Size{5, 2} : test::Size{3, 3});
        Problem problem = test::problemOf(12, sizes);
        problem.turning = true;
        problem.kerf = round % 2;
        const FillPlan plan(problem);
        Order order(problem.orderLength());
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        const std::vector<std::int32_t>& classes = plan.itemClasses();
        ASSERT_EQ(classes.size(), order.size());
        const std::size_t a = std::uniform_int_distribution<std::size_t>(0, order.size() - 1)(random);
        std::size_t b = a;
        for (std::size_t k = 0; k < order.size(); ++k)
            if (k != a && classes[static_cast<std::size_t>(order[k])] == classes[static_cast<std::size_t>(order[a])])
                b = k;
        Order exchanged = order;
        std::swap(exchanged[a], exchanged[b]);
        const parquo_graphics::GraphicsStructP one = plan.layout(order);
        const parquo_graphics::GraphicsStructP other = plan.layout(exchanged);
        ASSERT_EQ(one->polygons.size(), other->polygons.size());
        for (std::size_t k = 0; k < one->polygons.size(); ++k) {
            EXPECT_EQ(one->polygons[k].points, other->polygons[k].points) << k;
            EXPECT_EQ(one->polygons[k].width, other->polygons[k].width) << k;
        }
    }
}

// The lower bound with the settings of cutting is never above a layout: every order of
// small problems, tokens and all, against it.
TEST(FillPlan, NoLayoutIsBelowTheLowerBound)
{
    std::mt19937 random(23);
    for (int round = 0; round < 40; ++round) {
        const std::int32_t width = std::uniform_int_distribution<std::int32_t>(6, 14)(random);
        std::vector<test::Size> sizes(std::uniform_int_distribution<std::size_t>(1, 4)(random));
        for (test::Size& size : sizes)
            size = {std::uniform_int_distribution<std::int32_t>(1, width - 3)(random),
                    std::uniform_int_distribution<std::int32_t>(1, 9)(random)};
        Problem problem = test::problemOf(width, sizes);
        problem.turning = round % 3 != 0;
        problem.kerf = std::uniform_int_distribution<std::int32_t>(0, 2)(random);
        problem.margins = {1, 0, std::uniform_int_distribution<std::int32_t>(0, 2)(random), 1};
        Order order(problem.orderLength());
        std::iota(order.begin(), order.end(), 0);
        const FillPlan plan(problem);
        std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
        do
            lowest = std::min<std::int64_t>(lowest, plan.layout(order)->height);
        while (std::next_permutation(order.begin(), order.end()));
        EXPECT_LE(heightLowerBound(problem), lowest) << "round " << round;
    }
}

// Parts longer than half the roll is wide lie one to a row as given; turned, they stand
// side by side, and the roll is far shorter.
TEST(FillPlan, LongPartsThatMayTurnStandSideBySide)
{
    std::vector<test::Size> parts(24, test::Size{700, 100});
    Problem fixed = test::problemOf(1200, parts);
    Problem turning = fixed;
    turning.turning = true;
    Order pieces(parts.size());
    std::iota(pieces.begin(), pieces.end(), 0);
    Order withTokens(turning.orderLength());
    std::iota(withTokens.begin(), withTokens.end(), 0);

    EXPECT_EQ(bottomLeftFill(fixed, pieces)->height, 2400);
    EXPECT_EQ(bottomLeftFill(turning, withTokens)->height, 1400);
}

}  // namespace
}  // namespace parquo
