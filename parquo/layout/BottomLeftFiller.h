#pragma once

#include "parquo/layout/BitRows.h"
#include "parquo/layout/PlacedBoxes.h"
#include "parquo/layout/Polygon.h"
#include "parquo/layout/Problem.h"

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

// The cells a layout takes up to the end of its top row: (used height - 1) * strip width
// + cells covered in the top row, 0 for an empty strip. Adding a piece never lowers it, so
// a placement whose key has passed a limit can only end above that limit.
std::uint64_t usedCellsKey(const PlacementOutcome& outcome, std::int32_t stripWidth);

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
// Besides whole orders (place), a fill can go piece by piece and be resumed: its state
// after some pieces can be saved and restored, and placing can stop as soon as the used
// cells key passes a limit. Which corners a state keeps depends only on the pieces placed
// and on the set of pieces still to come, so a state saved for one order serves every
// order that begins with the same pieces and holds the same pieces after them.
// A placement runs on one thread; one filler serves one placement at a time.
class BottomLeftFiller {
public:
    // A corner still worth trying. `room` packs its exact free width and a bound of its
    // free height (see BottomLeftFiller.cpp); `position` is its key in bottom-left order;
    // `band` is a band of the occupancy at or below its row.
    struct Corner {
        std::uint64_t room;
        std::uint64_t position;
        std::uint32_t band;
    };

    // Everything a fill carries from one piece to the next. Saving into a state that held
    // a fill of the same problem before allocates nothing.
    class State {
    private:
        friend class BottomLeftFiller;
        std::vector<Corner> corners;
        BitRows bitRows;
        PlacedBoxes placedBoxes;
        std::uint32_t usedHeightBand = 0;
        PlacementOutcome outcome;
    };

    // Lays out `order`, numbers of pieces of `problem` (repeats allowed), piece by piece,
    // with (0, 0) as the first candidate corner:
    //   1. the piece goes to the first candidate corner in bottom-left order (lowest, then
    //      leftmost) where it lies within the strip and on no placed piece;
    //   2. if it fits no corner and is wider than the strip, placing stops (infeasible);
    //   3. if it fits no corner otherwise, it goes to the left edge above everything placed;
    //   4. the corners right of its lower-right cell and above its upper-left cell become
    //      candidates, and the corner it took, if any, is used up.
    // Pieces must be rectangles at least one cell wide and high whose vertex 0 is (0, 0)
    // and vertex 2 (width - 1, height - 1), and the pieces stacked one above another must
    // stay within 2^31 cells, as the problem reader ensures; areas are counted in 64 bits.
    PlacementOutcome place(const Problem& problem, const std::vector<std::int32_t>& order);

    // The lower-left cells of the pieces the last place() put down, in placement order.
    const std::vector<parquo_graphics::Polygon::Point>& positions() const { return placedAt; }

    // Empties the strip of `problem` (at least one cell wide, kept by reference until the
    // next clear) for fills of at most `pieceCount` pieces.
    void clear(const Problem& problem, std::size_t pieceCount);

    // Copies the fill as it stands into `state`, and back.
    void save(State& state) const;
    void restore(const State& state);

    // Prepares the positions `from` to `count` of `order` for placeRange: the narrowest
    // width and lowest height among the pieces from each position on.
    void lookAhead(const std::int32_t* order, std::size_t count, std::size_t from);

    // Places order[from], order[from + 1], ... up to position `to` (excluded), as place()
    // does, after what the strip holds. Stops after the first piece that makes the used
    // cells key exceed `maxKey`, and before a piece wider than the strip. Returns the
    // position after the last piece placed.
    std::size_t placeRange(const std::int32_t* order, std::size_t from, std::size_t to, std::uint64_t maxKey);

    // Places piece number `piece` after what the strip holds, when the narrowest and
    // lowest of the pieces to come after it are `narrowestAfter` and `lowestAfter`
    // (Unbounded when none is). Does nothing once a piece wider than the strip came.
    void placeOne(std::int32_t piece, std::int32_t narrowestAfter, std::int32_t lowestAfter);

    // The fill as it stands.
    const PlacementOutcome& outcome() const { return now.outcome; }

    // The fill's used cells key.
    std::uint64_t key() const { return usedCellsKey(now.outcome, stripWidth); }

    // The size of "no piece to come" in lookAhead's and placeOne's terms.
    static constexpr std::int32_t Unbounded = 0x7fffffff;

private:
    template <class Occupancy>
    std::size_t placeRangeIn(Occupancy& occupancy, const std::int32_t* order, std::size_t from, std::size_t to,
                             std::uint64_t maxKey);

    // Places one piece; false, placing nothing, when it fits no corner and is wider than the strip.
    template <class Occupancy>
    bool placePiece(Occupancy& occupancy, const parquo_graphics::Polygon& piece, std::int32_t narrowest,
                    std::int32_t lowest);

    const Problem* problemInUse = nullptr;
    std::int32_t stripWidth = 0;
    bool wide = false;
    bool recording = false;
    State now;
    std::vector<std::int32_t> narrowestAhead;
    std::vector<std::int32_t> lowestAhead;
    std::vector<parquo_graphics::Polygon::Point> placedAt;
};

}  // namespace parquo
