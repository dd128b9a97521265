#include "parquo/layout/LayoutCheck.h"

#include "parquo/layout/BottomLeftFill.h"
#include "parquo/layout/LowerBound.h"

#include <algorithm>
#include <functional>
#include <map>
#include <queue>
#include <utility>

namespace parquo {

namespace {

// A placed rectangle as half-open cell ranges: columns left .. right-1, rows bottom .. top-1.
struct Box {
    std::int64_t left;
    std::int64_t right;
    std::int64_t bottom;
    std::int64_t top;
    std::int32_t piece;
};

Box boxOf(const Placement& p)
{
    return {p.x, std::int64_t{p.x} + p.width, p.y, std::int64_t{p.y} + p.height, p.piece};
}

bool share(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// Collects faults, listing at most MaxListedFaults and counting the rest.
class Faults {
public:
    void add(std::string fault)
    {
        if (listed.size() < MaxListedFaults)
            listed.push_back(std::move(fault));
        else
            ++unlisted;
    }

    std::vector<std::string> all() &&
    {
        if (unlisted > 0)
            listed.push_back("and " + std::to_string(unlisted) + " more faults");
        return std::move(listed);
    }

private:
    std::vector<std::string> listed;
    std::size_t unlisted = 0;
};

void addOverlap(Faults& faults, const Box& a, const Box& b)
{
    const auto [first, second] = std::minmax(a.piece, b.piece);
    faults.add("pieces " + std::to_string(first) + " and " + std::to_string(second) + " overlap in the cell ("
               + std::to_string(std::max(a.left, b.left)) + ", " + std::to_string(std::max(a.bottom, b.bottom)) + ")");
}

// Reports every pair of `boxes` that share a cell, by a sweep up the rows: the boxes that
// cover the current row are kept by their left column, and while they are apart a new box
// can only meet the one left of it and those that start under it. A box that meets
// another is reported and kept aside, and every later box is compared with those set
// aside, so that no overlap goes unreported.
void findOverlaps(std::vector<Box> boxes, Faults& faults)
{
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
        return a.bottom != b.bottom ? a.bottom < b.bottom : a.left < b.left;
    });
    std::map<std::int64_t, Box> covering;
    using Ending = std::pair<std::int64_t, std::int64_t>;  // top, left
    std::priority_queue<Ending, std::vector<Ending>, std::greater<Ending>> endings;
    std::vector<Box> apart;
    for (const Box& box : boxes) {
        while (!endings.empty() && endings.top().first <= box.bottom) {
            covering.erase(endings.top().second);
            endings.pop();
        }
        bool met = false;
        auto at = covering.upper_bound(box.left);
        if (at != covering.begin())
            --at;
        for (; at != covering.end() && at->first < box.right; ++at) {
            if (share(at->second, box)) {
                addOverlap(faults, at->second, box);
                met = true;
            }
        }
        for (const Box& other : apart) {
            if (share(other, box)) {
                addOverlap(faults, other, box);
                met = true;
            }
        }
        if (met) {
            apart.push_back(box);
        } else {
            covering.emplace(box.left, box);
            endings.push({box.top, box.left});
        }
    }
}

}  // namespace

LayoutCheckResult checkLayout(const Problem& problem, const std::vector<Placement>& placements)
{
    Faults faults;
    const std::size_t pieceCount = problem.pieces.size();
    std::vector<std::size_t> timesPlaced(pieceCount, 0);
    std::vector<Box> boxes;
    LayoutCheckResult result;
    for (const Placement& p : placements) {
        const Box box = boxOf(p);
        result.usedHeight = std::max(result.usedHeight, box.top);
        if (p.piece < 0 || static_cast<std::size_t>(p.piece) >= pieceCount) {
            faults.add("piece " + std::to_string(p.piece) + " is no piece of the problem, whose pieces are 0 to "
                       + std::to_string(static_cast<std::int64_t>(pieceCount) - 1));
            continue;
        }
        const parquo_graphics::Polygon& piece = problem.pieces[static_cast<std::size_t>(p.piece)];
        ++timesPlaced[static_cast<std::size_t>(p.piece)];
        if (p.width != piece.width || p.height != piece.height) {
            faults.add("piece " + std::to_string(p.piece) + " is " + std::to_string(piece.width) + " x "
                       + std::to_string(piece.height) + " cells, placed as " + std::to_string(p.width) + " x "
                       + std::to_string(p.height));
        }
        if (p.type != piece.id) {
            faults.add("piece " + std::to_string(p.piece) + " is of type " + std::to_string(piece.id)
                       + ", placed as type " + std::to_string(p.type));
        }
        if (box.left < 0 || box.bottom < 0 || box.right > problem.stripWidth) {
            faults.add("piece " + std::to_string(p.piece) + " lies outside the strip, "
                       + std::to_string(problem.stripWidth) + " cells wide: it covers the cells x "
                       + std::to_string(box.left) + " to " + std::to_string(box.right - 1) + ", y "
                       + std::to_string(box.bottom) + " to " + std::to_string(box.top - 1));
        }
        boxes.push_back(box);
    }
    for (std::size_t k = 0; k < pieceCount; ++k) {
        if (timesPlaced[k] == 0)
            faults.add("piece " + std::to_string(k) + " is missing");
        else if (timesPlaced[k] > 1)
            faults.add("piece " + std::to_string(k) + " is placed " + std::to_string(timesPlaced[k]) + " times");
    }
    findOverlaps(std::move(boxes), faults);

    const std::int64_t usedCells = std::int64_t{problem.stripWidth} * result.usedHeight;
    if (usedCells > 0) {
        result.fitness = percentCovered(problem.totalArea, static_cast<std::uint64_t>(usedCells));
        result.wasteCells = wasteOf(problem.stripWidth, result.usedHeight, problem.totalArea).cells;
    }
    result.faults = std::move(faults).all();
    return result;
}

}  // namespace parquo
