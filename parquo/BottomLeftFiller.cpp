#include "parquo/BottomLeftFiller.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace parquo {

namespace {

using parquo_graphics::Polygon;

constexpr std::int32_t Unbounded = std::numeric_limits<std::int32_t>::max();

// A corner's room, its free width and the bound of its free height (both below 2^31),
// shares one word with a guard bit above each half. Subtracting a piece's packed size
// borrows from a guard exactly when that half of the size exceeds the room, so a single
// subtraction tells whether the piece may fit.
constexpr std::uint64_t Guards = (std::uint64_t{1} << 63) | (std::uint64_t{1} << 31);

std::uint64_t packSize(std::int32_t width, std::int32_t height)
{
    return std::uint64_t{static_cast<std::uint32_t>(width)} << 32 | static_cast<std::uint32_t>(height);
}

std::uint64_t packRoom(std::int32_t width, std::int32_t height)
{
    return packSize(width, height) | Guards;
}

std::int32_t widthOf(std::uint64_t room)
{
    return static_cast<std::int32_t>((room >> 32) & 0x7fffffff);
}

std::int32_t heightOf(std::uint64_t room)
{
    return static_cast<std::int32_t>(room & 0x7fffffff);
}

bool hasRoom(std::uint64_t room, std::uint64_t size)
{
    return ((room - size) & Guards) == Guards;
}

// A position as one number that orders positions bottom-left: row first, then column.
std::uint64_t positionKey(std::int32_t x, std::int32_t y)
{
    return packSize(y, x);
}

std::int32_t columnOf(std::uint64_t position)
{
    return static_cast<std::int32_t>(position & 0xffffffff);
}

std::int32_t rowOf(std::uint64_t position)
{
    return static_cast<std::int32_t>(position >> 32);
}

// Corners that end the list: they have room for everything, so a search for room needs no
// bound, and a position after every other, so a search for a position stops at them.
constexpr std::size_t Sentinels = 4;
constexpr std::uint64_t Nowhere = std::numeric_limits<std::uint64_t>::max();

// The index of the first corner from `from` on with room for a piece of packed `size`.
template <class Corner>
std::size_t nextWithRoom(const Corner* corners, std::size_t from, std::uint64_t size)
{
    // NOTE: four corners per round, so that one branch, not four, decides each round.
    for (;; from += 4) {
        const unsigned found = unsigned{hasRoom(corners[from].room, size)}
                               | unsigned{hasRoom(corners[from + 1].room, size)} << 1
                               | unsigned{hasRoom(corners[from + 2].room, size)} << 2
                               | unsigned{hasRoom(corners[from + 3].room, size)} << 3;
        if (found != 0)
            return from + static_cast<unsigned>(__builtin_ctz(found));
    }
}

}  // namespace

PlacementOutcome BottomLeftFiller::place(const Problem& problem, const std::vector<std::int32_t>& order)
{
    placedAt.clear();
    placedAt.reserve(order.size());
    // No piece is narrow enough for a strip without cells.
    if (problem.stripWidth < 1)
        return {0, 0, 0, order.empty()};
    findSmallestAhead(problem, order);
    if (problem.stripWidth <= BitRows::MaxWidth) {
        bitRows.reset(problem.stripWidth, order.size());
        return fill(problem, order, bitRows);
    }
    placedBoxes.reset(order.size());
    return fill(problem, order, placedBoxes);
}

void BottomLeftFiller::findSmallestAhead(const Problem& problem, const std::vector<std::int32_t>& order)
{
    narrowestAhead.resize(order.size() + 1);
    lowestAhead.resize(order.size() + 1);
    narrowestAhead[order.size()] = Unbounded;
    lowestAhead[order.size()] = Unbounded;
    for (std::size_t k = order.size(); k-- > 0;) {
        assert(order[k] >= 0 && static_cast<std::size_t>(order[k]) < problem.pieces.size());
        const Polygon& piece = problem.pieces[static_cast<std::size_t>(order[k])];
        assert(piece.width >= 1 && piece.height >= 1);
        assert(piece.points.size() >= 3 && piece.points[0] == (Polygon::Point{0, 0})
               && piece.points[2] == (Polygon::Point{piece.width - 1, piece.height - 1}));
        narrowestAhead[k] = std::min(narrowestAhead[k + 1], piece.width);
        lowestAhead[k] = std::min(lowestAhead[k + 1], piece.height);
    }
}

template <class Occupancy>
PlacementOutcome BottomLeftFiller::fill(const Problem& problem, const std::vector<std::int32_t>& order,
                                        Occupancy& occupancy)
{
    using Band = typename Occupancy::Band;
    const std::int32_t stripWidth = problem.stripWidth;
    // Every piece adds at most two corners, so the list never outgrows this.
    corners.clear();
    corners.reserve(2 * order.size() + 1 + Sentinels);
    corners.push_back({packRoom(stripWidth, Unbounded), positionKey(0, 0), occupancy.bottomBand()});
    corners.insert(corners.end(), Sentinels, Corner{packRoom(Unbounded, Unbounded), Nowhere, 0});
    std::uint32_t usedHeight = 0;
    std::uint32_t topRowCells = 0;
    Band usedHeightBand = occupancy.bottomBand();

    for (std::size_t k = 0; k < order.size(); ++k) {
        const Polygon& piece = problem.pieces[static_cast<std::size_t>(order[k])];
        const std::int32_t width = piece.width;
        const std::int32_t height = piece.height;
        const std::size_t count = corners.size() - Sentinels;
        Corner* corner = corners.data();

        // 1. The first corner in bottom-left order where the piece fits. Its room rules most
        //    corners out; the occupancy decides the others, and when the corner's own column
        //    is what blocks the piece, the corner learns how high that column is free.
        const std::uint64_t size = packSize(width, height);
        std::size_t at = nextWithRoom(corner, 0, size);
        Band band{};
        for (; at < count; at = nextWithRoom(corner, at + 1, size)) {
            const std::int32_t x = columnOf(corner[at].position);
            const std::int32_t y = rowOf(corner[at].position);
            band = corner[at].band = occupancy.locate(corner[at].band, y);
            if (occupancy.fits(band, x, y, width, height))
                break;
            const std::int32_t columnHeight = occupancy.freeHeight(band, x, y, height);
            if (columnHeight < height)
                corner[at].room = packRoom(widthOf(corner[at].room), columnHeight);
        }

        // 2. Wider than the strip: no order of this problem has a layout. 3. Fits no
        //    corner: left edge, above everything placed; no corner is used up. `taken` is
        //    where the piece's corner is, or would be, in bottom-left order.
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t widthRightOfPiece = 0;
        std::size_t taken = at;
        std::size_t after = at;
        if (at < count) {
            x = columnOf(corner[at].position);
            y = rowOf(corner[at].position);
            widthRightOfPiece = widthOf(corner[at].room) - width;
            after = at + 1;
        } else if (width > stripWidth) {
            return {k, usedHeight, topRowCells, false};
        } else {
            y = static_cast<std::int32_t>(usedHeight);
            widthRightOfPiece = stripWidth - width;
            band = usedHeightBand;
            while (taken > 0 && rowOf(corner[taken - 1].position) >= y)
                --taken;
            after = taken;
        }
        const auto [bottomBand, topBand] = occupancy.occupy(band, x, y, width, height);
        placedAt.push_back({x, y});
        const std::int32_t right = x + width;
        const std::int32_t top = y + height;

        // 4. The corners of the piece's rows and of the row above it, rewritten in place:
        //    the taken one and those the piece covers go, those left of it see it as their
        //    nearest obstacle, the two new corners join, and corners too small for every
        //    piece still to come go.
        const std::int32_t narrowest = narrowestAhead[k + 1];
        const std::int32_t lowest = lowestAhead[k + 1];
        std::size_t first = taken;
        while (first > 0 && rowOf(corner[first - 1].position) == y)
            --first;
        std::size_t kept = first;
        for (std::size_t i = first; i < taken; ++i) {
            Corner left = corner[i];
            const std::int32_t leftWidth = std::min(widthOf(left.room), x - columnOf(left.position));
            left.room = packRoom(leftWidth, heightOf(left.room));
            corner[kept] = left;
            kept += (leftWidth >= narrowest) & (heightOf(left.room) >= lowest);
        }

        // The corner right of the piece's lower-right cell: the row there was free for the
        // taken corner's whole width (or the strip's, above everything placed), so what the
        // piece leaves of it is free.
        std::uint64_t rightCorner = Nowhere;
        if (widthRightOfPiece >= narrowest) {
            rightCorner = positionKey(right, y);
            if (kept == after) {
                corners.insert(corners.begin() + static_cast<std::ptrdiff_t>(after), Corner{});
                corner = corners.data();
                ++after;
            }
            corner[kept++] = {packRoom(widthRightOfPiece, Unbounded), rightCorner, bottomBand};
        }

        const std::uint64_t topCorner = positionKey(x, top);
        const std::uint64_t rowsEnd = positionKey(0, top);
        std::size_t end = after;
        for (; corner[end].position < topCorner; ++end) {
            Corner other = corner[end];
            const std::int32_t column = columnOf(other.position);
            const bool inRows = other.position < rowsEnd;
            const bool covered = inRows & (column >= x) & (column < right);
            // NOTE: a mask, not a condition: the compiler would branch on a condition, and
            // that branch is mispredicted often.
            const std::int32_t leftMask = -static_cast<std::int32_t>(inRows & (column < x));
            const std::int32_t widthLimit = ((x - column) & leftMask) | (Unbounded & ~leftMask);
            const std::int32_t otherWidth = std::min(widthOf(other.room), widthLimit);
            other.room = packRoom(otherWidth, heightOf(other.room));
            corner[kept] = other;
            // The right corner may have been there already; it is kept once.
            kept += !covered & (otherWidth >= narrowest) & (heightOf(other.room) >= lowest)
                    & (other.position != rightCorner);
        }

        // The corner above the piece's upper-left cell, unless another piece covers it.
        const std::int32_t topWidth = occupancy.freeWidth(topBand, x, top, stripWidth - x);
        if (topWidth >= narrowest && corner[end].position != topCorner) {
            if (kept == end) {
                corners.insert(corners.begin() + static_cast<std::ptrdiff_t>(end), Corner{});
                corner = corners.data();
                ++end;
            }
            corner[kept++] = {packRoom(topWidth, Unbounded), topCorner, topBand};
        }
        corners.erase(corners.begin() + static_cast<std::ptrdiff_t>(kept),
                      corners.begin() + static_cast<std::ptrdiff_t>(end));

        // When the narrowest or lowest piece still to come has just been placed, corners
        // anywhere may have become too small for the rest.
        if (narrowest != narrowestAhead[k] || lowest != lowestAhead[k]) {
            const auto last = corners.end() - static_cast<std::ptrdiff_t>(Sentinels);
            corners.erase(std::remove_if(corners.begin(), last,
                                         [&](const Corner& c) {
                                             return widthOf(c.room) < narrowest || heightOf(c.room) < lowest;
                                         }),
                          last);
        }

        // The used height, the band that starts there for the next piece that fits no
        // corner, and the cells of the row below it: pieces never overlap, so the pieces
        // that reach the used height cover that row by their widths.
        if (static_cast<std::uint32_t>(top) > usedHeight) {
            usedHeight = static_cast<std::uint32_t>(top);
            usedHeightBand = topBand;
            topRowCells = static_cast<std::uint32_t>(width);
        } else if (static_cast<std::uint32_t>(top) == usedHeight) {
            topRowCells += static_cast<std::uint32_t>(width);
        }
    }
    return {order.size(), usedHeight, topRowCells, true};
}

}  // namespace parquo
