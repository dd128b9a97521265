#pragma once

#include "parquo/BitRows.h"
#include "parquo/PlacedBoxes.h"
#include "parquo/Polygon.h"
#include "parquo/Problem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace parquo {

// How a placement ended.
struct PlacementOutcome {
    // The pieces placed: the first placedCount entries of the order.
    std::size_t placedCount = 0;
    // The highest top edge of the placed pieces.
    std::uint32_t usedHeight = 0;
    // The cells the placed pieces cover in the top row, the row below the used height.
    std::uint32_t topRowCells = 0;
    // False when a piece wider than the strip stopped the placement.
    bool feasible = true;
};

// Bottom-left fill that keeps its working memory between orders: once its buffers have
// grown to the largest problem seen, placing an order allocates nothing. Gives exactly the
// layout of the literal algorithm (try every candidate corner in bottom-left order against
// every placed piece), for every problem and every sequence of valid piece numbers,
// because it only leaves out work whose answer is known:
//   - a corner that a piece covers, that lies on the strip's right edge, or where no piece
//     still to come is narrow and low enough, can never be taken again, so it is dropped;
//   - each corner knows its exact free width along its row and a bound of its free height
//     up its column, so a piece that is wider or taller is passed over without asking
//     the occupancy of the strip; the occupancy answers exactly for the rest;
//   - the occupancy is kept as bands of bit rows (BitRows) for strips up to
//     BitRows::MaxWidth cells, and as the list of placed pieces (PlacedBoxes) beyond, so
//     that memory never grows with the width of a wide strip: it stays within a few dozen
//     bytes per piece, about what the placed pieces of a layout take.
// A placement runs on one thread; one filler serves one placement at a time.
class BottomLeftFiller {
public:
    // Lays out `order`, numbers of pieces of `problem` (repeats allowed), piece by piece,
    // with (0, 0) as the first candidate corner:
    //   1. the piece goes to the first candidate corner in bottom-left order (lowest, then
    //      leftmost) where it lies within the strip and on no placed piece;
    //   2. if it fits no corner and is wider than the strip, placing stops (infeasible);
    //   3. if it fits no corner otherwise, it goes to the left edge above everything placed;
    //   4. the corners right of its lower-right cell and above its upper-left cell become
    //      candidates, and the corner it took, if any, is used up.
    // Pieces must be rectangles at least one cell wide and high whose vertex 0 is (0, 0)
    // and vertex 2 (width - 1, height - 1), and the total area must fit 32 bits, as the
    // problem reader ensures.
    PlacementOutcome place(const Problem& problem, const std::vector<std::int32_t>& order);

    // The lower-left cells of the pieces the last placement put down, in placement order.
    const std::vector<parquo_graphics::Polygon::Point>& positions() const { return placedAt; }

private:
    // A corner still worth trying. `room` packs its exact free width and a bound of its
    // free height (see BottomLeftFiller.cpp); `position` is its key in bottom-left order;
    // `band` is a band of the occupancy at or below its row.
    struct Corner {
        std::uint64_t room;
        std::uint64_t position;
        std::uint32_t band;
    };

    template <class Occupancy>
    PlacementOutcome fill(const Problem& problem, const std::vector<std::int32_t>& order, Occupancy& occupancy);

    // The narrowest width and lowest height among the pieces from each position of the order on.
    void findSmallestAhead(const Problem& problem, const std::vector<std::int32_t>& order);

    std::vector<Corner> corners;
    BitRows bitRows;
    PlacedBoxes placedBoxes;
    std::vector<std::int32_t> narrowestAhead;
    std::vector<std::int32_t> lowestAhead;
    std::vector<parquo_graphics::Polygon::Point> placedAt;
};

}  // namespace parquo
