#include "parquo/layout/LowerBound.h"

#include "parquo/layout/DualFeasibleFunction.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace parquo {

namespace {

// Sums of mapped areas: a mapped length stays within 63 bits, a length along the strip
// within 32 and the count of pieces within 31.
using Wide = __int128;

// No family is evaluated on more pieces' sizes than this, summed over its parameters: a
// family with more parameters than that allows tries an evenly spread share of them, so
// that a problem of many distinct sizes on a wide strip is bounded in a fraction of a
// second. Problems of a few hundred sizes try every parameter.
constexpr std::size_t WorkLimit = std::size_t{1} << 23;

// A size of piece on the strip the bounds work on, lying as low as it may, and how many
// pieces have it. A piece that may turn lies either way; as kept here, flat, its longer
// side across the strip.
struct Kind {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool turns = false;
    std::int64_t count = 0;

    bool sameSize(const Kind& other) const
    {
        return width == other.width && height == other.height && turns == other.turns;
    }
};

// The problem the bounds work on: the fill problem's strip width, the kinds of its pieces,
// their total area, and the height of a layout that stacks them all.
struct Strip {
    std::int64_t width = 0;
    std::vector<Kind> kinds;
    std::int64_t area = 0;
    std::int64_t stacked = 0;
};

Strip stripOf(const Problem& problem)
{
    Strip strip;
    const bool cutting = problem.hasWorkshopSettings();
    const std::int64_t kerf = cutting ? problem.kerf : 0;
    strip.width = cutting ? std::int64_t{problem.usableWidth()} + kerf : problem.stripWidth;
    if (strip.width < 1)
        return strip;
    // NOTE: copies of a piece follow each other, so they are counted before the kinds are
    // sorted, and a million pieces of a few sizes sort as a few.
    for (std::size_t p = 0; p < problem.pieces.size(); ++p) {
        const parquo_graphics::Polygon& piece = problem.pieces[p];
        Kind kind{piece.width + kerf, piece.height + kerf, cutting && problem.mayTurn(p), 1};
        if ((kind.turns && kind.width < kind.height) || (cutting && problem.mustTurn(p)))
            std::swap(kind.width, kind.height);
        strip.area += kind.width * kind.height;
        strip.stacked += kind.height;
        // NOTE: a piece wider than the strip leaves no layout at all; taken as wide as the
        // strip, it keeps every width within the capacity of the functions below.
        kind.width = std::min(kind.width, strip.width);
        if (!strip.kinds.empty() && strip.kinds.back().sameSize(kind))
            ++strip.kinds.back().count;
        else
            strip.kinds.push_back(kind);
    }
    std::sort(strip.kinds.begin(), strip.kinds.end(), [](const Kind& a, const Kind& b) {
        return std::tie(a.width, a.height, a.turns) < std::tie(b.width, b.height, b.turns);
    });
    std::vector<Kind> merged;
    for (const Kind& kind : strip.kinds) {
        if (!merged.empty() && merged.back().sameSize(kind))
            merged.back().count += kind.count;
        else
            merged.push_back(kind);
    }
    strip.kinds = std::move(merged);
    return strip;
}

std::int64_t ceilDivide(Wide a, Wide b)
{
    return static_cast<std::int64_t>((a + b - 1) / b);
}

// The distinct lengths from 1 to `most` that pieces take across the strip (`across`) or
// along it, either way where they may turn.
std::vector<std::int64_t> lengthsOf(const Strip& strip, bool across, std::int64_t most)
{
    std::vector<std::int64_t> lengths;
    for (const Kind& kind : strip.kinds) {
        for (const std::int64_t length : {across ? kind.width : kind.height, across ? kind.height : kind.width}) {
            if (length >= 1 && length <= most)
                lengths.push_back(length);
            if (!kind.turns)
                break;
        }
    }
    std::sort(lengths.begin(), lengths.end());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
    return lengths;
}

// At most as many of `values` as WorkLimit allows when each costs `cost`, evenly spread,
// the first and the last kept.
void thin(std::vector<std::int64_t>& values, std::size_t cost)
{
    const std::size_t limit = std::max<std::size_t>(2, WorkLimit / std::max<std::size_t>(1, cost));
    if (values.size() <= limit)
        return;
    std::vector<std::int64_t> kept;
    for (std::size_t k = 0; k < limit; ++k)
        kept.push_back(values[k * (values.size() - 1) / (limit - 1)]);
    values = std::move(kept);
}

// The bound `f` gives applied to the widths: the pieces a row meets fit the strip, so their
// mapped widths fit f(C), and over the rows the mapped areas fit f(C) times the height.
// Each piece counts the least it maps to either way it may lie.
std::int64_t widthBound(const Strip& strip, const DualFeasibleFunction& f)
{
    Wide mapped = 0;
    for (const Kind& kind : strip.kinds) {
        Wide least = Wide{f(kind.width)} * kind.height;
        if (kind.turns)
            least = std::min(least, Wide{f(kind.height)} * kind.width);
        mapped += least * kind.count;
    }
    return ceilDivide(mapped, f(strip.width));
}

// Whether no layout `height` high exists by `g`, a function of capacity `height` applied to
// the heights: the pieces a column meets are stacked within the height, so their mapped
// heights fit g(H), and over the columns the mapped areas fit C times g(H). Each piece
// counts the least it maps to either way it may lie within the height; `height` is at
// least the tallest piece.
bool tooLow(const Strip& strip, std::int64_t height, const DualFeasibleFunction& g)
{
    Wide mapped = 0;
    for (const Kind& kind : strip.kinds) {
        Wide least = Wide{g(kind.height)} * kind.width;
        if (kind.turns && kind.width <= height)
            least = std::min(least, Wide{g(kind.width)} * kind.height);
        mapped += least * kind.count;
    }
    return mapped > Wide{strip.width} * g(height);
}

// The least height above `low` at which `fails` is false, where it is true at `low`, false
// at `high`, and never true above a height at which it is false.
template <typename Fails>
std::int64_t firstPassing(std::int64_t low, std::int64_t high, Fails fails)
{
    while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        (fails(middle) ? low : high) = middle;
    }
    return high;
}

// The bounds of `strip` in the order of BoundKind, as heights of the strip.
std::vector<LowerBound> boundsOf(const Strip& strip)
{
    using Family = DualFeasibleFunction::Family;
    const std::int64_t c = strip.width;
    const std::size_t kinds = strip.kinds.size();
    if (c < 1 || kinds == 0) {
        return {{0, BoundKind::Area},           {0, BoundKind::TallestPiece},       {0, BoundKind::WidthHalf},
                {0, BoundKind::WidthFunctions}, {0, BoundKind::EvenCountFunctions}, {0, BoundKind::HeightFunctions}};
    }

    // 1. The area and the tallest piece.
    const std::int64_t byArea = ceilDivide(strip.area, c);
    std::int64_t tallest = 0;
    for (const Kind& kind : strip.kinds)
        tallest = std::max(tallest, kind.height);

    // 2. Martello, Monaci and Vigo 2003 ("An exact approach to the strip-packing problem",
    // INFORMS Journal on Computing 15(3)), their bound L1 after the bin packing bound L2 of
    // Martello and Toth 1990 ("Knapsack problems", Wiley): pieces wider than C/2 (either way
    // they may lie) never stand side by side, so their heights add up. For alpha from 1 to
    // C/2, pieces wider than C - alpha leave no room beside them for a piece alpha wide,
    // and beside a piece of width w from C/2 to C - alpha lies at most C - w of width, or
    // (C - w) / alpha pieces of width alpha or more; what those pieces need beyond that
    // goes above the stack. These are the stack and Threshold (by area) and Count (by
    // number) at t = alpha. Both change only where alpha passes a width and grow with
    // alpha in between, so the widths up to C/2 are the alphas to try.
    std::int64_t stack = 0;
    for (const Kind& kind : strip.kinds) {
        if (2 * std::min(kind.width, kind.turns ? kind.height : kind.width) > c)
            stack += kind.height * kind.count;
    }
    std::vector<std::int64_t> widths = lengthsOf(strip, true, c / 2);
    thin(widths, 3 * kinds);
    std::int64_t byThreshold = 0;
    std::int64_t byCount = 0;
    std::int64_t byEvenCount = 0;
    for (const std::int64_t t : widths) {
        byThreshold = std::max(byThreshold, widthBound(strip, {Family::Threshold, c, t}));
        byCount = std::max(byCount, widthBound(strip, {Family::Count, c, t}));
        // Carlier, Clautiaux and Moukrim 2007 try their function at every k from 1 to C/2;
        // for the pieces below C/2 it changes only where k passes a width.
        byEvenCount = std::max(byEvenCount, widthBound(strip, {Family::EvenCount, c, t}));
    }
    const std::int64_t widthHalf = std::max({stack, byThreshold, byCount});

    // 3. Fekete and Schepers 2004: their U^(eps) and phi^(eps) above and u^(k). A piece
    // counts 1/k of the strip under u^(k) where it is just wider than C/(k+1), so k is
    // tried for each width w at k + 1 = ceil(C / w), and at 1 for the pieces above half.
    // NOTE: (k + 1) C stays within 63 bits only on strips of 31 bits; the fill's strip is
    // wider only with a kerf of billions of cells.
    std::vector<std::int64_t> steps{1};
    for (const std::int64_t w : widths)
        steps.push_back((c + w - 1) / w - 1);
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    thin(steps, kinds);
    std::int64_t bySteps = 0;
    if (c <= std::numeric_limits<std::int32_t>::max()) {
        for (const std::int64_t k : steps)
            bySteps = std::max(bySteps, widthBound(strip, {Family::Steps, c, k}));
    }
    const std::int64_t widthFunctions = std::max({bySteps, byThreshold, byCount});

    // 4. The same on the heights of a layout of height H (Fekete and Schepers 2004, their
    // framework with the identity across the strip). The height is not known, so each
    // function is a test: where it fails, no layout is H high, nor any lower. Threshold at
    // a fixed t and u^(1) map a piece no higher as H grows, so each fails below some
    // height and nowhere above it, and that height is found by bisection between the
    // higher of the area and the tallest piece and all pieces stacked, where every test
    // passes. For a given H, Threshold is highest at t at a piece's height or at H/2,
    // which moves with H and fails below some height all the same.
    const std::int64_t start = std::max(byArea, tallest);
    const std::int64_t stacked = strip.stacked;
    std::vector<std::int64_t> heights = lengthsOf(strip, false, stacked / 2);
    const std::size_t tests =
        2 + static_cast<std::size_t>(std::log2(static_cast<double>(std::max<std::int64_t>(stacked, 1))));
    thin(heights, tests * kinds);
    std::int64_t byHeights = 0;
    const auto raise = [&](std::int64_t low, auto function) {
        const auto fails = [&](std::int64_t h) { return tooLow(strip, h, function(h)); };
        if (low < stacked && fails(low))
            byHeights = std::max(byHeights, firstPassing(low, stacked, fails));
    };
    for (const std::int64_t t : heights)
        raise(std::max(start, 2 * t), [&](std::int64_t h) { return DualFeasibleFunction{Family::Threshold, h, t}; });
    raise(std::max<std::int64_t>(start, 2), [](std::int64_t h) {
        return DualFeasibleFunction{Family::Threshold, h, h / 2};
    });
    raise(start, [](std::int64_t h) { return DualFeasibleFunction{Family::Steps, h, 1}; });

    return {{byArea, BoundKind::Area},
            {tallest, BoundKind::TallestPiece},
            {widthHalf, BoundKind::WidthHalf},
            {widthFunctions, BoundKind::WidthFunctions},
            {byEvenCount, BoundKind::EvenCountFunctions},
            {byHeights, BoundKind::HeightFunctions}};
}

}  // namespace

const char* boundName(BoundKind kind)
{
    switch (kind) {
    case BoundKind::Area:
        return "area";
    case BoundKind::TallestPiece:
        return "tallest piece";
    case BoundKind::WidthHalf:
        return "width-half (Martello-Monaci-Vigo)";
    case BoundKind::WidthFunctions:
        return "dual feasible functions (Fekete-Schepers)";
    case BoundKind::EvenCountFunctions:
        return "dual feasible functions (Carlier-Clautiaux-Moukrim)";
    case BoundKind::HeightFunctions:
        return "dual feasible functions on heights (Fekete-Schepers)";
    }
    return "";
}

std::vector<LowerBound> lowerBounds(const Problem& problem)
{
    std::vector<LowerBound> bounds = boundsOf(stripOf(problem));
    if (problem.hasWorkshopSettings()) {
        // NOTE: the fill's height less the kerf above its top pieces, with the margins.
        const std::int64_t margins = std::int64_t{problem.margins.start} + problem.margins.end - problem.kerf;
        for (LowerBound& bound : bounds)
            bound.height = bound.height > 0 ? std::max<std::int64_t>(0, bound.height + margins) : 0;
    }
    return bounds;
}

LowerBound bestLowerBound(const Problem& problem)
{
    LowerBound best;
    for (const LowerBound& bound : lowerBounds(problem)) {
        if (bound.height > best.height)
            best = bound;
    }
    return best;
}

std::int32_t heightLowerBound(const Problem& problem)
{
    return static_cast<std::int32_t>(bestLowerBound(problem).height);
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
