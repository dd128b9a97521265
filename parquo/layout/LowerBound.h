#pragma once

#include "parquo/layout/Problem.h"

#include <cstdint>
#include <optional>
#include <string>

namespace parquo {

// How good a layout's height is, measured against the height no layout can go below, and
// the figures shown beside it: the gap above that bound and the strip the pieces leave
// uncovered. Both programs show these figures; they are defined here once.

// No layout of `problem` is lower than this: the larger of its total area divided by the
// strip width, rounded up, and its tallest piece. 0 for a problem without pieces or strip.
// With the settings of cutting, the same of its fill problem (FillPlan), each piece as low
// as it may lie, as the used length that stands for.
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
