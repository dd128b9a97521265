#pragma once

#include "parquo/layout/BottomLeftFiller.h"
#include "parquo/layout/GraphicsStruct.h"
#include "parquo/layout/Problem.h"

#include <cstdint>
#include <vector>

namespace parquo {

// Lays the pieces of `order` (piece numbers of `problem`, and its turn tokens when pieces
// may turn: Problem::orderLength) out on the strip, one by one,
// each at the lowest and then leftmost candidate corner position where it fits. A piece
// that fits no corner goes to the left edge directly above everything placed; a piece
// wider than the strip makes the layout infeasible: placing stops and the fitness is 0.
// Fitness: trunc(100 * total area / (strip width * used height)), 0 when there is no
// used area. Every number in `order` must be a piece number of `problem`. A problem with the
// settings of cutting (turning, a kerf, margins) is laid out as its FillPlan says, with
// every piece at its place on the strip and the used length as the height.
parquo_graphics::GraphicsStructP bottomLeftFill(const Problem& problem,
                                                const std::vector<std::int32_t>& order);

// How a layout is scored. Percent: the whole percent of the used rectangle (strip width
// times used height) that the pieces cover, truncated. Fine: the same quotient, not
// rounded, with the top row counting only the cells the pieces cover there, so that of two
// layouts of one height the one nearer the next lower height scores higher, and a lower
// layout always scores higher than a taller one. Both are 0 for an infeasible layout or
// one without used area.
enum class FitnessMeasure { Percent, Fine };

// The whole percent of `usedCells` that `coveredCells` are, truncated: the largest p with
// p * usedCells <= 100 * coveredCells, computed in whole numbers so that no quotient that
// is a whole percent comes out one below it (29 of 100 cells is 29). 0 without used cells.
std::int64_t percentCovered(std::int64_t coveredCells, std::uint64_t usedCells);

// The fitness of the layout bottomLeftFill gives for the same arguments.
double layoutFitness(const Problem& problem, const std::vector<std::int32_t>& order);

// The same fitness, computed in the working memory of `filler`: allocates nothing once the
// filler has laid out an order of this size.
double layoutFitness(const Problem& problem, const std::vector<std::int32_t>& order, BottomLeftFiller& filler);

// The fitness of a placement's `outcome` by `measure`.
double layoutFitness(const Problem& problem, const PlacementOutcome& outcome, FitnessMeasure measure);

// Whether `piece`, moved by `position`, stays within the strip's right edge and shares
// no cell with any of the `placed` pieces. The caller's piece is not moved.
bool fitsAt(const Problem& problem, const parquo_graphics::Polygon& piece,
            parquo_graphics::Polygon::Point position,
            const std::vector<parquo_graphics::Polygon>& placed);

// Whether two placed pieces share at least one cell; pieces that only touch along an
// edge do not.
bool overlaps(const parquo_graphics::Polygon& a, const parquo_graphics::Polygon& b);

}  // namespace parquo
