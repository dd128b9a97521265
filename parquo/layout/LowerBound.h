#pragma once

#include "parquo/layout/Problem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace parquo {

// How good a layout's height is, measured against the height no layout can go below, and
// the figures shown beside it: the gap above that bound and the strip the pieces leave
// uncovered. Both programs show these figures; they are defined here once.
//
// The height no layout goes below is the best of several bounds from the literature, each
// proven on its own; which one it was is shown beside it. With the settings of cutting,
// each is the bound of the fill problem (FillPlan), each piece lying either way where it
// may, as the used length that stands for.

// The bounds, in the order they are tried; of equal bounds the first is named.
enum class BoundKind {
    // The total area divided by the strip width, rounded up.
    Area,
    // The tallest piece, each lying as low as it may.
    TallestPiece,
    // Pieces wider than half the strip stack, and what lies beside them is bounded by
    // their gaps (Martello, Monaci and Vigo 2003).
    WidthHalf,
    // Dual feasible functions applied to the widths (Fekete and Schepers 2004).
    WidthFunctions,
    // The dual feasible functions of Carlier, Clautiaux and Moukrim 2007 on the widths.
    EvenCountFunctions,
    // Dual feasible functions applied to the heights of a layout of a given height, which
    // is then too low (Fekete and Schepers 2004).
    HeightFunctions,
};

// A height no layout goes below, and the bound that gives it.
struct LowerBound {
    std::int64_t height = 0;
    BoundKind kind = BoundKind::Area;
};

// The name of a bound as the command line and the benchmarks write it: "area", "tallest
// piece", "width-half (Martello-Monaci-Vigo)", ...
const char* boundName(BoundKind kind);

// Every bound of `problem`, one per kind in their order; 0 where a bound proves nothing, and
// all 0 for a problem without pieces or strip.
std::vector<LowerBound> lowerBounds(const Problem& problem);

// The highest of the bounds of `problem`, the first of equals; {0, Area} for a problem
// without pieces or strip. A few milliseconds for a million pieces of a few sizes or for
// hundreds of distinct ones; kept by whoever needs it more than once.
LowerBound bestLowerBound(const Problem& problem);

// The height of the best bound of `problem`.
std::int32_t heightLowerBound(const Problem& problem);

// How far `height` lies above the lower bound `bound`, in percent of the bound; nothing
// when there is no bound (below 1).
std::optional<double> gapPercent(std::int64_t height, std::int64_t bound);

// The cells of a strip `stripWidth` wide, used up to `height`, that pieces of `totalArea`
// cells leave uncovered, and their share of the used strip in percent (0 without a used
// strip).
struct Waste {
    std::int64_t cells = 0;
    double percent = 0.0;
};
Waste wasteOf(std::int32_t stripWidth, std::int64_t height, std::int64_t totalArea);

// How a figure exactly halfway between two texts of its decimals is rounded: to the even
// last digit (3.125 to "3.12"), as the command line writes figures, or away from zero
// ("3.13"), as the window writes them, the way Qt writes numbers.
enum class HalfwayRounding { ToEven, AwayFromZero };

// `percent` with `decimals` decimals and a percent sign ("1.67%"), a full stop before the
// decimals whatever the locale.
std::string percentText(double percent, int decimals, HalfwayRounding rounding = HalfwayRounding::ToEven);

// A gap as text: percent with two decimals ("1.67%"), or `none` when there is no bound.
std::string gapText(std::optional<double> gap, HalfwayRounding rounding = HalfwayRounding::ToEven,
                    const std::string& none = "-");

}  // namespace parquo
