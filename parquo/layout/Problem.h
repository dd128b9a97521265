#pragma once

#include "parquo/layout/Polygon.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace parquo {

// The data of one loaded problem: every piece with its copies expanded (a piece's
// number is its position in `pieces`), the strip width, the file's size value (the
// number of positions of an order) and the summed area of all pieces.
struct Problem {
    std::int64_t totalArea = 0;
    std::int32_t stripWidth = 0;
    std::vector<parquo_graphics::Polygon> pieces;
    std::int32_t pieceCount = 0;
    // The length a cell stands for ("mm"), shown beside sizes and heights; empty when the
    // file names none.
    std::string unit;
    // How long a cell is in the unit: `digits` tenths to the power `decimals` (a cell of
    // 0.1 mm is 1 and 1); one whole unit unless the file says otherwise.
    struct CellLength {
        std::int64_t digits = 1;
        std::int32_t decimals = 0;
    } cellLength;
    // The cells kept free between any two pieces: the width of the saw's cut.
    std::int32_t kerf = 0;
    // The cells kept free at the strip's edges: left and right across the strip, and where
    // the used length begins (start) and ends (end).
    struct Margins {
        std::int32_t left = 0;
        std::int32_t right = 0;
        std::int32_t start = 0;
        std::int32_t end = 0;
    } margins;
    // Whether pieces may turn by a quarter, each type unless it is fixed (its grain or
    // pattern must run along the strip).
    bool turning = false;
    std::set<std::int32_t> fixedTypes;
    // The names the file gives piece types, by type number.
    std::map<std::int32_t, std::string> typeNames;
    // Of a fill problem whose pieces may lie either way (FillPlan): per piece, the narrowest
    // and the lowest it lies either way, what the fill keeps room for among the pieces still
    // to come, so that a fill resumed after some pieces serves whichever way the rest lie.
    // Empty elsewhere: every piece lies as it is.
    std::vector<std::pair<std::int32_t, std::int32_t>> reach;

    // The width pieces may take up: the strip less its left and right margins.
    std::int32_t usableWidth() const { return stripWidth - margins.left - margins.right; }

    // Whether piece number `piece` may lie either way: turning is allowed, its type is not
    // fixed, it is no square, and it fits the usable width both ways. The search chooses
    // its way (see orderLength).
    bool mayTurn(std::size_t piece) const;

    // Whether piece number `piece` must lie turned: turning is allowed, its type is not
    // fixed, and only turned does it fit the usable width.
    bool mustTurn(std::size_t piece) const;

    // The length of an order of this problem: every piece once and, when pieces may turn,
    // one turn token for each piece that may (numbered from the piece count on, in piece
    // order). A token turns the next piece laid after it among those of its size; a problem
    // whose pieces may not turn has orders of its pieces alone, as every stored one.
    std::size_t orderLength() const;

    // Whether the problem asks for more than whole pieces on a bare strip: turning, a kerf,
    // margins. Files that say nothing of these lay out exactly as the plain strip does.
    bool hasWorkshopSettings() const;

    // The name of type `type`, empty when it has none.
    const std::string& nameOf(std::int32_t type) const;
};

// `cells` in the unit of a cell `length` long, as exact decimals with no trailing zeros:
// 1395 cells of 0.1 are "139.5", 1200 of them "120".
std::string lengthInUnit(std::int64_t cells, const Problem::CellLength& length);

// The area of `cells` cells, each a square `length` long, in the square of the unit, as exact
// decimals with no trailing zeros: 96 cells of 0.5 are "24".
std::string areaInUnit(std::int64_t cells, const Problem::CellLength& length);

// `cells` in the problem's unit with the unit's name after a blank, when it has one:
// "139.5 mm".
std::string lengthText(std::int64_t cells, const Problem& problem);

}  // namespace parquo
