#include "parquo/layout/LowerBound.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace parquo {

std::int32_t heightLowerBound(const Problem& problem)
{
    if (problem.stripWidth < 1)
        return 0;
    if (problem.hasWorkshopSettings()) {
        // The bound of the fill problem, every piece the kerf wider and higher on a strip
        // the kerf wider than the usable width, each as low as it can lie; then the used
        // length it stands for.
        const std::int64_t kerf = problem.kerf;
        const std::int64_t width = std::int64_t{problem.usableWidth()} + kerf;
        if (width < 1 || problem.pieces.empty())
            return 0;
        std::int64_t area = 0;
        std::int64_t tallest = 0;
        for (std::size_t p = 0; p < problem.pieces.size(); ++p) {
            const parquo_graphics::Polygon& piece = problem.pieces[p];
            area += (piece.width + kerf) * (piece.height + kerf);
            const std::int64_t lowest = problem.mayTurn(p)    ? std::min(piece.width, piece.height)
                                        : problem.mustTurn(p) ? piece.width
                                                              : piece.height;
            tallest = std::max(tallest, lowest + kerf);
        }
        const std::int64_t filled = std::max((area + width - 1) / width, tallest);
        return static_cast<std::int32_t>(problem.margins.start + filled - kerf + problem.margins.end);
    }
    const std::int64_t area = problem.totalArea;
    auto bound = static_cast<std::int32_t>((area + problem.stripWidth - 1) / problem.stripWidth);
    for (const parquo_graphics::Polygon& piece : problem.pieces)
        bound = std::max(bound, piece.height);
    return bound;
}

std::optional<double> gapPercent(std::int64_t height, std::int64_t bound)
{
    if (bound < 1)
        return std::nullopt;
    return 100.0 * static_cast<double>(height - bound) / static_cast<double>(bound);
}

Waste wasteOf(std::int32_t stripWidth, std::int64_t height, std::int64_t totalArea)
{
    const std::int64_t usedCells = std::int64_t{stripWidth} * height;
    Waste waste;
    waste.cells = usedCells - totalArea;
    if (usedCells > 0)
        waste.percent = 100.0 * static_cast<double>(waste.cells) / static_cast<double>(usedCells);
    return waste;
}

std::string percentText(double percent, int decimals, HalfwayRounding rounding)
{
    // NOTE: a number lies exactly halfway between two texts of `decimals` decimals when it
    // is an odd multiple of 2^-(decimals + 1); it is then rounded to the even digit. Moved
    // the smallest step away from zero, it is rounded away from zero instead.
    if (rounding == HalfwayRounding::AwayFromZero) {
        const double halves = std::ldexp(percent, decimals + 1);
        if (std::trunc(halves) == halves && std::fmod(halves, 2.0) != 0.0)
            percent = std::nextafter(percent, std::copysign(std::numeric_limits<double>::infinity(), percent));
    }
    // NOTE: the text is the same in any locale: the window runs in the user's, in which the
    // C library's printing may put a comma before the decimals.
    char text[400];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, percent, std::chars_format::fixed, decimals);
    return std::string(text, written.ptr) + '%';
}

std::string gapText(std::optional<double> gap, HalfwayRounding rounding, const std::string& none)
{
    return gap ? percentText(*gap, 2, rounding) : none;
}

}  // namespace parquo
