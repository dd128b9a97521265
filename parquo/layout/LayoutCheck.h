#pragma once

#include "parquo/layout/Placements.h"
#include "parquo/layout/Problem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace parquo {

// What checking a layout found: its faults, each naming the pieces involved, and its
// figures, as far as the placements give them.
struct LayoutCheckResult {
    std::vector<std::string> faults;
    // The used length: the highest top edge of the placements and the end margin after it
    // (0 without any placement).
    std::int64_t usedHeight = 0;
    // The whole percent of the used strip the problem's pieces cover, truncated; 0 without
    // a used height.
    std::int64_t fitness = 0;
    // The cells of the used strip no piece covers.
    std::int64_t wasteCells = 0;
    // Whether every piece of the problem is placed exactly once: only then are the figures
    // those of a layout of the problem.
    bool complete = true;
};

// The most faults a check lists one by one; a last fault says how many more there are.
constexpr std::size_t MaxListedFaults = 50;

// Checks `placements` against `problem` without the placement code: every piece of the
// problem is placed exactly once, with its own type and its own size or, where it may or
// must turn, its size turned, marked rotated exactly when it lies turned; inside the strip
// (at x and y from 0, and no cell beyond the strip's width) and outside its left, right and
// start margins; and no two pieces too close: they share a cell, or, each grown by the
// kerf on its right and its top, they would. Faults read "piece 9 is missing", "piece 4 is
// placed 2 times", "piece 3 is 5 x 2 cells, placed as 2 x 5", "piece 3 is of type 2, which
// may not turn: it is 5 x 2 cells, placed as 2 x 5", "piece 3 lies turned, 2 x 5 cells, but
// is not marked rotated", "piece 3 is marked rotated, but lies unturned, 5 x 2 cells",
// "piece 3 is marked rotated, but its type 2 may not turn", "piece 3 is of type 2, placed
// as type 7", "piece 8 lies outside the strip, 20 cells wide: it covers the cells x 18 to
// 22, y 0 to 3", "piece 4 lies in the left margin, 10 cells wide: it covers the cells x 5
// to 14" (so too the right margin, and the start margin with the cells y), "pieces 12 and
// 40 overlap in the cell (31, 7)" (the lowest, then leftmost cell they share), "pieces 3
// and 7 are 2 apart, closer than the kerf of 3" (the larger of their gaps across and along
// the strip). Pairs are found by a sweep, in about n log n steps for a sound layout.
LayoutCheckResult checkLayout(const Problem& problem, const std::vector<Placement>& placements);

}  // namespace parquo
