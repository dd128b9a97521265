#include "parquo/layout/BottomLeftFiller.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace parquo {

namespace {

using parquo_graphics::Polygon;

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

std::uint64_t usedCellsKey(const PlacementOutcome& outcome, std::int32_t stripWidth)
{
    if (outcome.usedHeight == 0)
        return 0;
    return std::uint64_t{outcome.usedHeight - 1} * static_cast<std::uint32_t>(stripWidth) + outcome.topRowCells;
}

PlacementOutcome BottomLeftFiller::place(const Problem& problem, const std::vector<std::int32_t>& order)
{
    placedAt.clear();
    placedAt.reserve(order.size());
    // No piece is narrow enough for a strip without cells.
    if (problem.stripWidth < 1)
        return {0, 0, 0, order.empty()};
    clear(problem, order.size());
    lookAhead(order.data(), order.size(), 0);
    recording = true;
    placeRange(order.data(), 0, order.size(), std::numeric_limits<std::uint64_t>::max());
    recording = false;
    return now.outcome;
}

void BottomLeftFiller::clear(const Problem& target, std::size_t pieceCount)
{
    assert(target.stripWidth >= 1);
    problemInUse = &target;
    stripWidth = target.stripWidth;
    wide = stripWidth > BitRows::MaxWidth;
    if (wide)
        now.placedBoxes.reset(pieceCount);
    else
        now.bitRows.reset(stripWidth, pieceCount);
    // Every piece adds at most two corners, so the list never outgrows this.
    now.corners.clear();
    now.corners.reserve(2 * pieceCount + 1 + Sentinels);
    now.corners.push_back({packRoom(stripWidth, Unbounded), positionKey(0, 0), 0});
    now.corners.insert(now.corners.end(), Sentinels, Corner{packRoom(Unbounded, Unbounded), Nowhere, 0});
    now.usedHeightBand = 0;
    now.outcome = PlacementOutcome{};
}

void BottomLeftFiller::save(State& state) const
{
    if (state.corners.capacity() < now.corners.capacity())
        state.corners.reserve(now.corners.capacity());
    state.corners.assign(now.corners.begin(), now.corners.end());
    if (wide)
        state.placedBoxes.copyFrom(now.placedBoxes);
    else
        state.bitRows.copyFrom(now.bitRows);
    state.usedHeightBand = now.usedHeightBand;
    state.outcome = now.outcome;
}

void BottomLeftFiller::restore(const State& state)
{
    now.corners.assign(state.corners.begin(), state.corners.end());
    if (wide)
        now.placedBoxes.copyFrom(state.placedBoxes);
    else
        now.bitRows.copyFrom(state.bitRows);
    now.usedHeightBand = state.usedHeightBand;
    now.outcome = state.outcome;
}

void BottomLeftFiller::lookAhead(const std::int32_t* order, std::size_t count, std::size_t from)
{
    if (narrowestAhead.size() < count + 1) {
        narrowestAhead.resize(count + 1);
        lowestAhead.resize(count + 1);
    }
    narrowestAhead[count] = Unbounded;
    lowestAhead[count] = Unbounded;
    for (std::size_t k = count; k-- > from;) {
        assert(order[k] >= 0 && static_cast<std::size_t>(order[k]) < problemInUse->pieces.size());
        const Polygon& piece = problemInUse->pieces[static_cast<std::size_t>(order[k])];
        assert(piece.width >= 1 && piece.height >= 1);
        assert(piece.points.size() >= 3 && piece.points[0] == (Polygon::Point{0, 0})
               && piece.points[2] == (Polygon::Point{piece.width - 1, piece.height - 1}));
        const bool eitherWay = !problemInUse->reach.empty();
        const auto number = static_cast<std::size_t>(order[k]);
        narrowestAhead[k] = std::min(narrowestAhead[k + 1], eitherWay ? problemInUse->reach[number].first : piece.width);
        lowestAhead[k] = std::min(lowestAhead[k + 1], eitherWay ? problemInUse->reach[number].second : piece.height);
    }
}

std::size_t BottomLeftFiller::placeRange(const std::int32_t* order, std::size_t from, std::size_t to,
                                         std::uint64_t maxKey)
{
    if (!now.outcome.feasible)
        return from;
    if (wide)
        return placeRangeIn(now.placedBoxes, order, from, to, maxKey);
    return placeRangeIn(now.bitRows, order, from, to, maxKey);
}

void BottomLeftFiller::placeOne(std::int32_t piece, std::int32_t narrowestAfter, std::int32_t lowestAfter)
{
    if (!now.outcome.feasible)
        return;
    const Polygon& shape = problemInUse->pieces[static_cast<std::size_t>(piece)];
    if (wide)
        placePiece(now.placedBoxes, shape, narrowestAfter, lowestAfter);
    else
        placePiece(now.bitRows, shape, narrowestAfter, lowestAfter);
}

template <class Occupancy>
std::size_t BottomLeftFiller::placeRangeIn(Occupancy& occupancy, const std::int32_t* order, std::size_t from,
                                           std::size_t to, std::uint64_t maxKey)
{
    for (std::size_t k = from; k < to; ++k) {
        const Polygon& piece = problemInUse->pieces[static_cast<std::size_t>(order[k])];
        if (!placePiece(occupancy, piece, narrowestAhead[k + 1], lowestAhead[k + 1]))
            return k;
        if (key() > maxKey)
            return k + 1;
    }
    return to;
}

template <class Occupancy>
bool BottomLeftFiller::placePiece(Occupancy& occupancy, const Polygon& piece, std::int32_t narrowest,
                                  std::int32_t lowest)
{
    using Band = typename Occupancy::Band;
    std::vector<Corner>& corners = now.corners;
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
    const std::uint32_t usedHeight = now.outcome.usedHeight;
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
        now.outcome.feasible = false;
        return false;
    } else {
        y = static_cast<std::int32_t>(usedHeight);
        widthRightOfPiece = stripWidth - width;
        band = now.usedHeightBand;
        while (taken > 0 && rowOf(corner[taken - 1].position) >= y)
            --taken;
        after = taken;
    }
    const auto [bottomBand, topBand] = occupancy.occupy(band, x, y, width, height);
    if (recording)
        placedAt.push_back({x, y});
    const std::int32_t right = x + width;
    const std::int32_t top = y + height;

    // 4. The corners of the piece's rows and of the row above it, rewritten in place:
    //    the taken one and those the piece covers go, those left of it see it as their
    //    nearest obstacle, the two new corners join, and corners too small for every
    //    piece still to come go.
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

    // When this piece was the narrowest or lowest of those to come, corners anywhere may
    // have become too small for the rest.
    if (width < narrowest || height < lowest) {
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
    PlacementOutcome& outcome = now.outcome;
    ++outcome.placedCount;
    if (static_cast<std::uint32_t>(top) > usedHeight) {
        outcome.usedHeight = static_cast<std::uint32_t>(top);
        now.usedHeightBand = topBand;
        outcome.topRowCells = static_cast<std::uint32_t>(width);
    } else if (static_cast<std::uint32_t>(top) == usedHeight) {
        outcome.topRowCells += static_cast<std::uint32_t>(width);
    }
    return true;
}

}  // namespace parquo
