#include "parquo/layout/LayoutCheck.h"

#include "parquo/layout/BottomLeftFill.h"
#include "parquo/layout/LowerBound.h"

#include <algorithm>
#include <functional>
#include <map>
#include <queue>
#include <tuple>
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

// Whether `a` and `b`, each grown by `kerf` cells on its right and its top, share a cell:
// whether no saw cut `kerf` wide fits between them. With no kerf, whether they share a cell.
bool tooClose(const Box& a, const Box& b, std::int64_t kerf)
{
    return a.left < b.right + kerf && b.left < a.right + kerf && a.bottom < b.top + kerf && b.bottom < a.top + kerf;
}

bool share(const Box& a, const Box& b)
{
    return tooClose(a, b, 0);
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

    // Whether no further fault is listed, only counted.
    bool full() const { return listed.size() >= MaxListedFaults; }

    // Counts `count` faults that are not listed.
    void addUnlisted(std::uint64_t count) { unlisted += count; }

    std::vector<std::string> all() &&
    {
        if (unlisted > 0)
            listed.push_back("and " + std::to_string(unlisted) + " more faults");
        return std::move(listed);
    }

private:
    std::vector<std::string> listed;
    std::uint64_t unlisted = 0;
};

// Adds the fault of two pieces too close: they overlap, or the free gap between them, the
// larger of the gaps across and along the strip, is below the kerf.
void addTooClose(Faults& faults, const Box& a, const Box& b, std::int64_t kerf)
{
    const auto [first, second] = std::minmax(a.piece, b.piece);
    const std::string pair = "pieces " + std::to_string(first) + " and " + std::to_string(second);
    if (share(a, b)) {
        faults.add(pair + " overlap in the cell (" + std::to_string(std::max(a.left, b.left)) + ", "
                   + std::to_string(std::max(a.bottom, b.bottom)) + ")");
        return;
    }
    const std::int64_t across = std::max(a.left - b.right, b.left - a.right);
    const std::int64_t along = std::max(a.bottom - b.top, b.bottom - a.top);
    faults.add(pair + " are " + std::to_string(std::max(across, along)) + " apart, closer than the kerf of "
               + std::to_string(kerf));
}

// Reports every pair of `boxes` that come too close, each grown by `kerf` on its right and
// its top, by a sweep up the rows: the grown boxes that cover the current row are kept by
// their left column, and while they are apart a new box can only meet the one left of it
// and those that start under its grown width. A box that meets another is reported and
// kept aside, and every later box is compared with those set aside, so that no pair goes
// unreported.
// Adds the faults of every piece of `one` with every piece of `other` (the same list: every
// pair in it), listing them while the list has room and counting the rest, so that many
// copies on one spot cost no more than one.
void addGroupsTooClose(Faults& faults, const std::vector<Box>& one, const std::vector<Box>& other, std::int64_t kerf)
{
    const bool same = &one == &other;
    const std::uint64_t pairs = same ? std::uint64_t{one.size()} * (one.size() - 1) / 2
                                     : std::uint64_t{one.size()} * other.size();
    std::uint64_t listed = 0;
    for (std::size_t a = 0; a < one.size() && !faults.full(); ++a) {
        for (std::size_t b = same ? a + 1 : 0; b < other.size() && !faults.full(); ++b) {
            addTooClose(faults, one[a], other[b], kerf);
            ++listed;
        }
    }
    faults.addUnlisted(pairs - listed);
}

void findPairsTooClose(std::vector<Box> boxes, std::int64_t kerf, Faults& faults)
{
    // NOTE: pieces on one spot share all their cells; each spot is swept once, with its
    // pieces, so that a file of one row repeated is checked in n log n, not n squared.
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
        return std::tie(a.bottom, a.left, a.right, a.top, a.piece) < std::tie(b.bottom, b.left, b.right, b.top, b.piece);
    });
    std::vector<std::vector<Box>> spots;
    for (const Box& box : boxes) {
        const bool again = !spots.empty() && spots.back().front().left == box.left && spots.back().front().bottom == box.bottom
                           && spots.back().front().right == box.right && spots.back().front().top == box.top;
        if (!again)
            spots.emplace_back();
        spots.back().push_back(box);
    }
    boxes.clear();
    for (std::size_t s = 0; s < spots.size(); ++s) {
        if (spots[s].size() > 1)
            addGroupsTooClose(faults, spots[s], spots[s], kerf);
        Box spot = spots[s].front();
        spot.piece = static_cast<std::int32_t>(s);
        boxes.push_back(spot);
    }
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
        for (; at != covering.end() && at->first < box.right + kerf; ++at) {
            if (tooClose(at->second, box, kerf)) {
                addGroupsTooClose(faults, spots[static_cast<std::size_t>(at->second.piece)],
                                  spots[static_cast<std::size_t>(box.piece)], kerf);
                met = true;
            }
        }
        for (const Box& other : apart) {
            if (tooClose(other, box, kerf)) {
                addGroupsTooClose(faults, spots[static_cast<std::size_t>(other.piece)],
                                  spots[static_cast<std::size_t>(box.piece)], kerf);
                met = true;
            }
        }
        if (met) {
            apart.push_back(box);
        } else {
            covering.emplace(box.left, box);
            endings.push({box.top + kerf, box.left});
        }
    }
}

// `count` cells: "1 cell", "3 cells".
std::string cellsText(std::int64_t count)
{
    return std::to_string(count) + (count == 1 ? " cell" : " cells");
}

// The lengths a fault names.
std::string sizeText(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// Adds the fault of a piece whose size or turned mark does not fit its type: a size that is
// neither its own nor, where it may turn, its own turned; a turn of a type that may not
// turn; a turned mark that says otherwise than the size.
void checkSizeAndTurn(const Problem& problem, const Placement& p, Faults& faults)
{
    const auto number = static_cast<std::size_t>(p.piece);
    const parquo_graphics::Polygon& piece = problem.pieces[number];
    const std::string name = "piece " + std::to_string(p.piece);
    const bool own = p.width == piece.width && p.height == piece.height;
    const bool swapped = p.width == piece.height && p.height == piece.width;
    const bool typeMayTurn = problem.turning && problem.fixedTypes.count(piece.id) == 0;
    const std::string sizes =
        sizeText(piece.width, piece.height) + " cells, placed as " + sizeText(p.width, p.height);
    if (!own && !swapped) {
        faults.add(name + " is " + sizes);
    } else if (!own) {
        if (problem.turning && !typeMayTurn)
            faults.add(name + " is of type " + std::to_string(piece.id) + ", which may not turn: it is " + sizes);
        else if (!problem.mayTurn(number) && !problem.mustTurn(number))
            faults.add(name + " is " + sizes);
        else if (!p.turned)
            faults.add(name + " lies turned, " + sizeText(p.width, p.height) + " cells, but is not marked rotated");
    } else if (p.turned) {
        if (!typeMayTurn)
            faults.add(name + " is marked rotated, but its type " + std::to_string(piece.id) + " may not turn");
        else if (!swapped)
            faults.add(name + " is marked rotated, but lies unturned, " + sizeText(p.width, p.height) + " cells");
    }
}

// Adds the faults of a piece `box` that lies outside the strip or, inside it, in one of the
// problem's margins.
void checkPlace(const Problem& problem, const Box& box, Faults& faults)
{
    const std::string name = "piece " + std::to_string(box.piece);
    const std::string across =
        ": it covers the cells x " + std::to_string(box.left) + " to " + std::to_string(box.right - 1);
    const std::string along =
        ": it covers the cells y " + std::to_string(box.bottom) + " to " + std::to_string(box.top - 1);
    if (box.left < 0 || box.bottom < 0 || box.right > problem.stripWidth) {
        faults.add(name + " lies outside the strip, " + std::to_string(problem.stripWidth) + " cells wide" + across
                   + ", y " + std::to_string(box.bottom) + " to " + std::to_string(box.top - 1));
        return;
    }
    const Problem::Margins& margins = problem.margins;
    if (box.left < margins.left)
        faults.add(name + " lies in the left margin, " + cellsText(margins.left) + " wide" + across);
    if (box.right > std::int64_t{problem.stripWidth} - margins.right)
        faults.add(name + " lies in the right margin, " + cellsText(margins.right) + " wide" + across);
    if (box.bottom < margins.start)
        faults.add(name + " lies in the start margin, " + cellsText(margins.start) + " long" + along);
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
        checkSizeAndTurn(problem, p, faults);
        if (p.type != piece.id) {
            faults.add("piece " + std::to_string(p.piece) + " is of type " + std::to_string(piece.id)
                       + ", placed as type " + std::to_string(p.type));
        }
        checkPlace(problem, box, faults);
        boxes.push_back(box);
    }
    // NOTE: the used length runs on past the top piece by the end margin, as the fill's does.
    if (!placements.empty())
        result.usedHeight += problem.margins.end;
    for (std::size_t k = 0; k < pieceCount; ++k) {
        if (timesPlaced[k] != 1)
            result.complete = false;
        if (timesPlaced[k] == 0)
            faults.add("piece " + std::to_string(k) + " is missing");
        else if (timesPlaced[k] > 1)
            faults.add("piece " + std::to_string(k) + " is placed " + std::to_string(timesPlaced[k]) + " times");
    }
    findPairsTooClose(std::move(boxes), problem.kerf, faults);

    const std::int64_t usedCells = std::int64_t{problem.stripWidth} * result.usedHeight;
    if (usedCells > 0) {
        result.fitness = percentCovered(problem.totalArea, static_cast<std::uint64_t>(usedCells));
        result.wasteCells = wasteOf(problem.stripWidth, result.usedHeight, problem.totalArea).cells;
    }
    result.faults = std::move(faults).all();
    return result;
}

}  // namespace parquo
