#pragma once

#include "parquo/layout/Problem.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace parquo {

// Layouts built piece by piece without losing a cell: each piece goes to the lowest, then
// leftmost free cell, where it must fit the run of equal height there and stay within the
// height of a layout without waste (total area / strip width). Such a layout has no hole,
// so it is kept as its skyline; when all pieces are laid, the strip is full up to that
// height. Every layout without waste is built this way, its pieces taken in the order of
// their lower left corners (bottom row first, then left to right), and bottom-left fill
// lays those pieces in that order exactly so.
//
// A piece is refused also when the skyline after it has no completion without waste by
// the tests below, all necessary conditions (F(x), the free height of column x, is the
// height without waste minus the skyline there):
//   - each F(x), and each free run of a row, is a sum of heights (widths) of pieces left;
//   - for every t, the pieces at least t high (wide) have no more area than the free
//     cells of the columns with F >= t (of the row runs at least t long);
//   - every piece left fits somewhere: w neighbouring columns with F >= h;
//   - for every t, the widths of the pieces at least t high add up to at most the sum of
//     floor(F(x) / t) over the columns, and likewise the heights of the pieces at least t
//     wide over the row runs;
//   - the free space, filled like water lowest segment first up to its lower neighbour,
//     falls into regions g wide and d deep; the pieces at most g wide, each covering at
//     most w * min(h, d) of a region's cells, must cover each region, and for every G the
//     regions at most G wide together need no more area than the pieces at most G wide.
//
// View 0 is the problem itself; view 1 is the problem turned by a quarter (the strip as
// wide as the height without waste, the pieces' sides swapped). A full layout of view 1
// turned back is a full layout of the problem.
class LosslessFill {
public:
    // A layout without loss: its skyline as segments (width, top) left to right, equal
    // neighbours merged; the pieces left of each class; and what the search reads of it.
    struct State {
        std::vector<std::pair<std::int32_t, std::int32_t>> skyline;
        std::vector<std::int32_t> left;
        std::uint64_t usedKey = 0;
        std::int64_t area = 0;
        std::size_t view = 0;
        // The segment holding the lowest, then leftmost free cell.
        std::size_t gap = 0;
        double scores[2] = {0.0, 0.0};
    };

    // Prepares the layouts of `problem`, whose pieces fall into `classes` (equal sizes).
    void reset(const Problem& problem, const std::vector<std::int32_t>& classes);

    // 2 when a layout without waste may exist (the total area is a whole number of rows and
    // every piece fits the strip and that height), else 0.
    std::size_t views() const { return possible ? 2 : 0; }

    // The empty layout of `view`.
    void start(State& state, std::size_t view) const;

    // Whether `item`, laid after `parent`, loses no cell and leaves a skyline that passes
    // the tests; `child` (not `parent`) becomes that layout when it does.
    bool extend(const State& parent, std::int32_t item, State& child);

    // A key of the skyline and the pieces used.
    std::uint64_t key(const State& state) const;

    // The score of the heuristic `variant` (0 or 1): minus the number of segments, so
    // flatter skylines first, plus below 1 the share of the area laid (variant 0) or the
    // size of the last piece (variant 1: the larger of its width and height against the
    // view's strip width and height).
    static double score(const State& state, std::size_t variant) { return state.scores[variant]; }

    // The order of the problem that lays the full layout `sequence` of `view` out.
    std::vector<std::int32_t> order(std::size_t view, const std::vector<std::int32_t>& sequence) const;

private:
    // The width and height of `item` in `view`.
    std::int32_t widthOf(std::size_t view, std::int32_t item) const;
    std::int32_t heightOf(std::size_t view, std::int32_t item) const;

    // The size of a class in the view the tests work in.
    struct Size {
        std::int32_t width;
        std::int32_t height;
    };

    // The tests of a layout's skyline against the pieces it leaves, in the order above; a
    // layout that leaves no piece passes.
    bool feasible(const State& state);

    // Makes `view` the one the tests work in: its strip and the sizes of the classes there.
    void useView(std::size_t view);

    // Whether each free column height and each free run of a row is a sum of heights
    // (widths) of pieces left; keeps the row runs' cells and rows for the tests after it.
    bool freeSpacesAreSums(const State& state);

    // Whether, for every t, the free cells that can hold the pieces at least t high (wide)
    // are enough for them, and every piece left fits somewhere.
    bool areasSuffice(const State& state);

    // Whether the pieces at least t high (wide) can stand in the free columns (row runs)
    // stacked; works on what the two tests before it kept.
    bool stacksFit();

    // Whether the free space, cut into regions like water, can be covered.
    bool regionsCoverable(const State& state);

    std::vector<std::int32_t> widths;
    std::vector<std::int32_t> heights;
    std::vector<std::int32_t> classOf;
    std::vector<std::int32_t> classCount;
    std::vector<std::uint64_t> classKeys;
    std::int64_t totalArea = 0;
    std::int32_t stripWidth = 0;
    std::int32_t fullHeight = 0;
    bool possible = false;

    // The view under test and its working memory.
    std::vector<Size> sizes;
    std::size_t sizesView = 0;
    std::int32_t viewWidth = 0;
    std::int32_t viewHeight = 0;
    std::vector<std::uint64_t> widthSums;
    std::vector<std::uint64_t> heightSums;
    std::vector<std::int64_t> runCells;
    std::vector<std::int64_t> runRows;
    std::vector<std::int64_t> columnCells;
    std::vector<std::int64_t> columnCount;
    std::vector<std::int64_t> areaByHeight;
    std::vector<std::int64_t> areaByWidth;
    std::vector<std::int64_t> widthByHeight;
    std::vector<std::int64_t> heightByWidth;
    std::vector<std::pair<std::int32_t, std::int32_t>> water;
    std::vector<std::pair<std::int32_t, std::int32_t>> regions;
};

}  // namespace parquo
