#include "parquo/layout/LosslessFill.h"

#include "parquo/layout/BottomLeftFill.h"
#include "tests/support/Pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <set>

namespace parquo {
namespace {

using Order = std::vector<std::int32_t>;

// A piece of a layout without waste and its lower left corner.
struct Placed {
    test::Size size;
    std::int32_t x;
    std::int32_t y;
};

// The rectangle `whole` cut guillotine-wise into `count` pieces (fewer when only single
// cells are left): a random piece is cut across a random side at a random place.
std::vector<Placed> cutAtRandom(test::Size whole, std::size_t count, std::mt19937& random)
{
    std::vector<Placed> pieces{{whole, 0, 0}};
    for (std::size_t attempt = 0; pieces.size() < count && attempt < 100 * count; ++attempt) {
        Placed& cut = pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        const bool across = std::uniform_int_distribution<int>(0, 1)(random) == 1;
        const std::int32_t length = across ? cut.size.width : cut.size.height;
        if (length < 2)
            continue;
        const std::int32_t at = std::uniform_int_distribution<std::int32_t>(1, length - 1)(random);
        Placed rest = cut;
        if (across) {
            cut.size.width = at;
            rest.size.width -= at;
            rest.x += at;
        } else {
            cut.size.height = at;
            rest.size.height -= at;
            rest.y += at;
        }
        pieces.push_back(rest);
    }
    std::shuffle(pieces.begin(), pieces.end(), random);
    return pieces;
}

// Pieces of equal width and height share a class, numbered from 0.
std::vector<std::int32_t> classesOf(const Problem& problem)
{
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> classOfSize;
    std::vector<std::int32_t> classes;
    for (const parquo_graphics::Polygon& piece : problem.pieces) {
        const auto next = static_cast<std::int32_t>(classOfSize.size());
        classes.push_back(classOfSize.emplace(std::make_pair(piece.width, piece.height), next).first->second);
    }
    return classes;
}

// The problem with the strip as wide as `height` and every piece turned by a quarter.
Problem turned(const Problem& problem, std::int32_t height)
{
    std::vector<test::Size> sizes;
    for (const parquo_graphics::Polygon& piece : problem.pieces)
        sizes.push_back({piece.height, piece.width});
    return test::problemOf(height, sizes);
}

// Whether every prefix of `sequence` in `view` is taken, and the last leaves the strip full.
bool takesAll(LosslessFill& fill, std::size_t view, const Order& sequence)
{
    LosslessFill::State state;
    LosslessFill::State child;
    fill.start(state, view);
    for (const std::int32_t item : sequence) {
        if (!fill.extend(state, item, child))
            return false;
        std::swap(state, child);
    }
    return state.skyline.size() == 1;
}

// The items of a layout by their lower left corners, bottom row first, then left to right.
Order bottomLeftSorted(const std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, std::int32_t>>& corners)
{
    auto sorted = corners;
    std::sort(sorted.begin(), sorted.end());
    Order order;
    for (const auto& corner : sorted)
        order.push_back(corner.second);
    return order;
}

// The layout without waste a random cut makes, its pieces laid in the order of their
// corners, is taken piece by piece in view 0, and turned, in view 1: no test refuses a
// completion without waste. Both sequences give orders whose bottom-left fill is that high.
TEST(LosslessFill, TakesEveryLayoutWithoutWasteInBothViews)
{
    std::mt19937 random(17);
    for (int round = 0; round < 400; ++round) {
        const test::Size whole{std::uniform_int_distribution<std::int32_t>(1, 40)(random),
                               std::uniform_int_distribution<std::int32_t>(1, 40)(random)};
        const std::vector<Placed> layout =
            cutAtRandom(whole, std::uniform_int_distribution<std::size_t>(1, 40)(random), random);
        std::vector<test::Size> sizes;
        std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, std::int32_t>> upright;
        std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, std::int32_t>> sideways;
        for (const Placed& piece : layout) {
            const auto item = static_cast<std::int32_t>(sizes.size());
            sizes.push_back(piece.size);
            upright.push_back({{piece.y, piece.x}, item});
            sideways.push_back({{piece.x, piece.y}, item});
        }
        const Problem problem = test::problemOf(whole.width, sizes);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + std::to_string(whole.width) + " x "
                     + std::to_string(whole.height) + ", " + std::to_string(sizes.size()) + " pieces");
        LosslessFill fill;
        fill.reset(problem, classesOf(problem));
        ASSERT_EQ(fill.views(), 2u);

        const Order inView0 = bottomLeftSorted(upright);
        const Order inView1 = bottomLeftSorted(sideways);
        EXPECT_TRUE(takesAll(fill, 0, inView0));
        EXPECT_TRUE(takesAll(fill, 1, inView1));
        EXPECT_EQ(fill.order(0, inView0), inView0);
        for (const Order& order : {fill.order(0, inView0), fill.order(1, inView1)})
            EXPECT_EQ(bottomLeftFill(problem, order)->height, whole.height);
    }
}

// On problems of at most six pieces, the orders taken in full in view 0 are exactly the
// pieces of the full bottom-left fills of all orders, sorted by their corners; view 1
// takes what view 0 of the turned problem takes. Half the problems are cut from a full
// rectangle, half drawn at random with a whole number of rows of area.
TEST(LosslessFill, TakesExactlyTheFullLayoutsOfAllOrders)
{
    std::mt19937 random(5);
    int full = 0;
    for (int round = 0; round < 120; ++round) {
        std::vector<test::Size> sizes;
        std::int32_t width = std::uniform_int_distribution<std::int32_t>(1, 8)(random);
        if (round % 2 == 0) {
            const test::Size whole{width, std::uniform_int_distribution<std::int32_t>(1, 8)(random)};
            for (const Placed& piece : cutAtRandom(whole, std::uniform_int_distribution<std::size_t>(2, 6)(random), random))
                sizes.push_back(piece.size);
        } else {
            const auto count = std::uniform_int_distribution<std::size_t>(2, 6)(random);
            std::int32_t area = 0;
            for (std::size_t k = 0; k < count; ++k) {
                sizes.push_back({std::uniform_int_distribution<std::int32_t>(1, 4)(random),
                                 std::uniform_int_distribution<std::int32_t>(1, 4)(random)});
                area += sizes.back().width * sizes.back().height;
            }
            width = std::max<std::int32_t>(1, std::min(width, area));
            while (area % width != 0)
                --width;
        }
        const Problem problem = test::problemOf(width, sizes);
        const std::int32_t height = problem.totalArea / width;
        SCOPED_TRACE("round " + std::to_string(round));
        LosslessFill fill;
        fill.reset(problem, classesOf(problem));
        const Problem turnedProblem = turned(problem, height);
        LosslessFill turnedFill;
        turnedFill.reset(turnedProblem, classesOf(turnedProblem));

        std::set<Order> taken;
        std::set<Order> sortedFullLayouts;
        Order order(sizes.size());
        std::iota(order.begin(), order.end(), 0);
        do {
            const parquo_graphics::GraphicsStructP layout = bottomLeftFill(problem, order);
            if (layout->height == height && layout->polygons.size() == order.size()) {
                std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, std::int32_t>> corners;
                for (std::size_t k = 0; k < order.size(); ++k)
                    corners.push_back({{layout->polygons[k].points[0].y, layout->polygons[k].points[0].x}, order[k]});
                sortedFullLayouts.insert(bottomLeftSorted(corners));
            }
            const bool inView0 = fill.views() > 0 && takesAll(fill, 0, order);
            if (inView0)
                taken.insert(order);
            if (fill.views() > 0) {
                EXPECT_EQ(takesAll(fill, 1, order), turnedFill.views() > 0 && takesAll(turnedFill, 0, order));
            }
        } while (std::next_permutation(order.begin(), order.end()));
        EXPECT_EQ(taken, sortedFullLayouts);
        full += taken.empty() ? 0 : 1;
    }
    EXPECT_GT(full, 60);
}

// No layout without waste exists when the area is no whole number of rows or a piece is
// taller than that many rows or wider than the strip.
TEST(LosslessFill, OffersNoViewWhereNoLayoutIsWithoutWaste)
{
    const struct {
        const char* name;
        std::int32_t width;
        std::vector<test::Size> sizes;
        std::size_t views;
    } cases[] = {
        {"a full rectangle", 4, {{2, 3}, {2, 3}}, 2},
        {"an area of no whole number of rows", 4, {{2, 3}, {3, 1}}, 0},
        {"a piece taller than the rows the area fills", 4, {{1, 5}, {3, 1}}, 0},
        {"a piece wider than the strip", 4, {{5, 1}, {3, 1}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Problem problem = test::problemOf(c.width, c.sizes);
        LosslessFill fill;
        fill.reset(problem, classesOf(problem));
        EXPECT_EQ(fill.views(), c.views);
    }
}

}  // namespace
}  // namespace parquo
