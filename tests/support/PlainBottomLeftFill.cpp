#include "tests/support/PlainBottomLeftFill.h"

#include "parquo/layout/BottomLeftFill.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>

namespace parquo::test {

namespace {

using parquo_graphics::GraphicsStruct;
using parquo_graphics::Polygon;
using Point = Polygon::Point;

// Bottom-left order of candidate positions: lower y first, then lower x.
bool isBelowOrLeftOf(Point a, Point b)
{
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

// Inserts `p` into the sorted candidate list unless it is already there.
void insertCandidate(std::vector<Point>& candidates, Point p)
{
    const auto at = std::lower_bound(candidates.begin(), candidates.end(), p, isBelowOrLeftOf);
    if (at == candidates.end() || *at != p)
        candidates.insert(at, p);
}

double utilisation(const Problem& problem, std::uint32_t usedHeight)
{
    const std::uint64_t usedArea =
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(problem.stripWidth)) * usedHeight;
    if (usedArea == 0)
        return 0.0;
    const double quotient = static_cast<double>(problem.totalArea) / static_cast<double>(usedArea);
    return std::trunc(quotient * 100.0);
}

}  // namespace

parquo_graphics::GraphicsStructP plainBottomLeftFill(const Problem& problem, const std::vector<std::int32_t>& order)
{
    auto layout = std::make_shared<GraphicsStruct>();
    std::vector<Polygon>& placed = layout->polygons;
    placed.reserve(order.size());
    std::vector<Point> candidates{{0, 0}};
    std::uint32_t usedHeight = 0;
    bool feasible = true;

    for (const std::int32_t number : order) {
        assert(number >= 0 && static_cast<std::size_t>(number) < problem.pieces.size());
        // 1. The piece to place, still at the origin.
        Polygon piece = problem.pieces[static_cast<std::size_t>(number)];

        // 2. The first candidate in bottom-left order where it fits is taken.
        const auto found = std::find_if(candidates.begin(), candidates.end(), [&](Point p) {
            return fitsAt(problem, piece, p, placed);
        });
        Point position;
        if (found != candidates.end()) {
            position = *found;
            candidates.erase(found);
        } else if (piece.width > problem.stripWidth) {
            // 3. Wider than the strip: no order of this problem has a layout.
            feasible = false;
            break;
        } else {
            // 4. Fits nowhere among the candidates: left edge, above everything placed.
            position = {0, static_cast<std::int32_t>(usedHeight)};
        }

        // 5. New corners: right of its lower-right cell and above its upper-left cell.
        insertCandidate(candidates, {position.x + piece.width, position.y});
        insertCandidate(candidates, {position.x, position.y + piece.height});

        // 6. Place it and raise the used height to its top.
        piece.translate(position.x, position.y);
        const auto top = static_cast<std::uint32_t>(piece.points[0].y + piece.height);
        usedHeight = std::max(usedHeight, top);
        placed.push_back(std::move(piece));
    }

    layout->fitness = feasible ? utilisation(problem, usedHeight) : 0.0;
    layout->width = problem.stripWidth;
    layout->height = static_cast<std::int32_t>(usedHeight);
    return layout;
}

double plainLayoutFitness(const Problem& problem, const std::vector<std::int32_t>& order)
{
    return plainBottomLeftFill(problem, order)->fitness;
}

}  // namespace parquo::test
