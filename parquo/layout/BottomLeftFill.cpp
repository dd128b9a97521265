/*
 * Builds strip layouts for an order of piece numbers and scores them. A problem with workshop
 * settings goes through FillPlan, and any other through a BottomLeftFiller, whose PlacementOutcome
 * the outcome overload of layoutFitness turns into a score. percentCovered gives the whole-percent
 * score in integers. fitsAt and overlaps compare pieces as inclusive cell boxes taken from
 * vertices 0 and 2.
 */
#include "parquo/layout/BottomLeftFill.h"

#include "parquo/layout/FillPlan.h"

#include <algorithm>
#include <memory>

namespace parquo {

namespace {

using parquo_graphics::GraphicsStruct;
using parquo_graphics::Polygon;
using Point = Polygon::Point;

// The covered cells of a piece: vertex 0 is its lower-left, vertex 2 its upper-right cell.
struct CellBox {
    Point low;
    Point high;
};

CellBox cellsOf(const Polygon& piece, Point offset = {0, 0})
{
    return {{piece.points[0].x + offset.x, piece.points[0].y + offset.y},
            {piece.points[2].x + offset.x, piece.points[2].y + offset.y}};
}

bool boxesOverlap(const CellBox& a, const CellBox& b)
{
    // Bounds are inclusive cells, so a box ending at column 4 and one starting at column 5 share
    // no cell, while two boxes that both hold column 4 do.
    return a.high.x >= b.low.x && b.high.x >= a.low.x && a.high.y >= b.low.y && b.high.y >= a.low.y;
}

}  // namespace

parquo_graphics::GraphicsStructP bottomLeftFill(const Problem& problem,
                                                const std::vector<std::int32_t>& order)
{
    if (problem.hasWorkshopSettings())
        return FillPlan(problem).layout(order);
    BottomLeftFiller filler;
    const PlacementOutcome outcome = filler.place(problem, order);
    auto layout = std::make_shared<GraphicsStruct>();
    layout->polygons.reserve(outcome.placedCount);
    for (std::size_t k = 0; k < outcome.placedCount; ++k) {
        // Only the first placedCount entries of the order were placed, and positions() holds their
        // lower-left cells in the same order, so index k pairs each piece with its position.
        Polygon piece = problem.pieces[static_cast<std::size_t>(order[k])];
        const Point position = filler.positions()[k];
        piece.translate(position.x, position.y);
        layout->polygons.push_back(std::move(piece));
    }
    layout->fitness = layoutFitness(problem, outcome, FitnessMeasure::Percent);
    layout->width = problem.stripWidth;
    layout->height = static_cast<std::int32_t>(outcome.usedHeight);
    return layout;
}

double layoutFitness(const Problem& problem, const std::vector<std::int32_t>& order)
{
    BottomLeftFiller filler;
    return layoutFitness(problem, order, filler);
}

double layoutFitness(const Problem& problem, const std::vector<std::int32_t>& order, BottomLeftFiller& filler)
{
    if (problem.hasWorkshopSettings()) {
        const FillPlan plan(problem);
        std::vector<std::int32_t> filled;
        // The order is decoded into the plan's own fill problem, placed there, and scored by the
        // plan rather than by the outcome overload below.
        plan.decode(order, filled);
        return plan.fitness(filler.place(plan.fillProblem(), filled), FitnessMeasure::Percent);
    }
    return layoutFitness(problem, filler.place(problem, order), FitnessMeasure::Percent);
}

std::int64_t percentCovered(std::int64_t coveredCells, std::uint64_t usedCells)
{
    if (usedCells == 0 || coveredCells <= 0)
        return 0;
    // NOTE: the quotient is taken in 128 bits, so that 100 times any area cannot wrap.
    const unsigned __int128 hundredfold = static_cast<unsigned __int128>(coveredCells) * 100U;
    return static_cast<std::int64_t>(hundredfold / usedCells);
}

double layoutFitness(const Problem& problem, const PlacementOutcome& outcome, FitnessMeasure measure)
{
    if (!outcome.feasible || outcome.usedHeight == 0)
        return 0.0;
    // Products are taken in 64 bits so that wide strips and tall layouts cannot wrap.
    const auto width = static_cast<std::uint64_t>(static_cast<std::uint32_t>(problem.stripWidth));
    if (width == 0)
        return 0.0;
    const double area = problem.totalArea;
    if (measure == FitnessMeasure::Percent)
        return static_cast<double>(percentCovered(problem.totalArea, width * outcome.usedHeight));
    // Fine counts the top row only by its covered cells. With a strip of 10, a used height of 3
    // and 4 cells covered in the top row, there are 24 used cells, so an area of 20 scores 83.3,
    // against 66.7 with a full top row.
    const std::uint64_t usedCells = width * (outcome.usedHeight - 1) + outcome.topRowCells;
    return area / static_cast<double>(usedCells) * 100.0;
}

bool fitsAt(const Problem& problem, const Polygon& piece, Point position, const std::vector<Polygon>& placed)
{
    const CellBox moved = cellsOf(piece, position);
    // A right edge exactly on the strip's edge fits; left and bottom need no test, as
    // candidate positions are never negative.
    if (std::int64_t{moved.low.x} + piece.width > problem.stripWidth)
        return false;
    return std::none_of(placed.begin(), placed.end(),
                        [&](const Polygon& other) { return boxesOverlap(moved, cellsOf(other)); });
}

bool overlaps(const Polygon& a, const Polygon& b)
{
    return boxesOverlap(cellsOf(a), cellsOf(b));
}

}  // namespace parquo
