/*
 * Keeps a strip's occupied cells as bands in flat buffers indexed by band: bottoms gives each
 * band's first row, above the band resting on it, and cells wordsPerRow words per band. reset
 * sizes the buffers first; occupy then grows the bands through splitAt, which links and copies,
 * while fits, freeHeight and freeWidth only read, walking the above links from a band found by
 * locate.
 */
#include "parquo/layout/BitRows.h"

#include <algorithm>
#include <cassert>

namespace parquo {

namespace {

constexpr std::uint64_t AllCells = ~std::uint64_t{0};

// The bits of the cells x .. x+width-1 within the words that hold them.
struct CellMask {
    std::size_t firstWord;
    std::size_t lastWord;
    std::uint64_t firstBits;
    std::uint64_t lastBits;
};

CellMask cellMask(std::int32_t x, std::int32_t width)
{
    const auto first = static_cast<std::size_t>(x);
    const std::size_t last = first + static_cast<std::size_t>(width) - 1;
    // For x = 60 and width 10: cells 60 to 69 lie in words 0 and 1, firstBits sets bits 60 to 63
    // of word 0 and lastBits bits 0 to 5 of word 1.
    return {first / 64, last / 64, AllCells << (first % 64), AllCells >> (63 - last % 64)};
}

}  // namespace

void BitRows::reset(std::int32_t width, std::size_t pieceCount)
{
    assert(width >= 1 && width <= MaxWidth);
    wordsPerRow = (static_cast<std::size_t>(width) + 63) / 64;
    const std::size_t mostBands = 2 * pieceCount + 1;
    if (bottoms.size() < mostBands) {
        bottoms.resize(mostBands);
        above.resize(mostBands);
    }
    if (cells.size() < mostBands * wordsPerRow)
        cells.resize(mostBands * wordsPerRow);
    bandCount = 1;
    bottoms[0] = 0;
    above[0] = 0;
    // Only band 0's row is cleared: every other band is made by splitAt, which copies its row from
    // the band below.
    std::fill_n(cells.begin(), wordsPerRow, 0);
}

BitRows::Band BitRows::locate(Band hint, std::int32_t y) const
{
    Band band = hint;
    // Follows the links while the next band still starts at or below y; a link of 0 ends the walk
    // at the top band.
    while (above[band] != 0 && bottoms[above[band]] <= y)
        band = above[band];
    return band;
}

bool BitRows::fits(Band band, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const
{
    const std::int64_t top = std::int64_t{y} + height;
    Band next = above[band];
    // When no band starts below the top row, every row lies in `band`, whose cells the caller has
    // checked, so no bits are read.
    if (next == 0 || bottoms[next] >= top)
        return true;
    const CellMask mask = cellMask(x, width);
    if (mask.firstWord == mask.lastWord) {
        const std::uint64_t bits = mask.firstBits & mask.lastBits;
        do {
            if (rowOf(next)[mask.firstWord] & bits)
                return false;
            next = above[next];
        } while (next != 0 && bottoms[next] < top);
        return true;
    }
    do {
        const std::uint64_t* row = rowOf(next);
        std::uint64_t taken = (row[mask.firstWord] & mask.firstBits) | (row[mask.lastWord] & mask.lastBits);
        for (std::size_t word = mask.firstWord + 1; word < mask.lastWord; ++word)
            taken |= row[word];
        if (taken != 0)
            return false;
        next = above[next];
    } while (next != 0 && bottoms[next] < top);
    return true;
}

std::int32_t BitRows::freeHeight(Band band, std::int32_t x, std::int32_t y, std::int32_t limit) const
{
    const std::int64_t top = std::int64_t{y} + limit;
    const auto word = static_cast<std::size_t>(x) / 64;
    const std::uint64_t bit = std::uint64_t{1} << (x % 64);
    for (Band next = above[band]; next != 0 && bottoms[next] < top; next = above[next]) {
        if (rowOf(next)[word] & bit)
            return bottoms[next] - y;
    }
    return limit;
}

std::int32_t BitRows::freeWidth(Band band, std::int32_t x, std::int32_t, std::int32_t limit) const
{
    const std::uint64_t* row = rowOf(band);
    const CellMask mask = cellMask(x, limit);
    std::size_t word = mask.firstWord;
    std::uint64_t taken = row[word] & mask.firstBits;
    // Middle words are read whole and the last word without its mask, so a bit past the range may
    // be found; the min below clamps it: x = 60, limit 10 and cell 70 taken give 10.
    while (taken == 0 && word < mask.lastWord)
        taken = row[++word];
    if (taken == 0)
        return limit;
    const std::int64_t firstTaken = static_cast<std::int64_t>(word * 64) + __builtin_ctzll(taken);
    return static_cast<std::int32_t>(std::min<std::int64_t>(firstTaken - x, limit));
}

std::pair<BitRows::Band, BitRows::Band> BitRows::occupy(Band band, std::int32_t x, std::int32_t y,
                                                         std::int32_t width, std::int32_t height)
{
    const Band first = bottoms[band] == y ? band : splitAt(band, y);
    const std::int32_t top = y + height;
    const CellMask mask = cellMask(x, width);
    for (Band current = first;;) {
        Band next = above[current];
        if (next == 0 || bottoms[next] > top)
            next = splitAt(current, top);
        std::uint64_t* row = cells.data() + current * wordsPerRow;
        if (mask.firstWord == mask.lastWord) {
            row[mask.firstWord] |= mask.firstBits & mask.lastBits;
        } else {
            row[mask.firstWord] |= mask.firstBits;
            std::fill(row + mask.firstWord + 1, row + mask.lastWord, AllCells);
            row[mask.lastWord] |= mask.lastBits;
        }
        if (bottoms[next] == top)
            return {first, next};
        current = next;
    }
}

void BitRows::copyFrom(const BitRows& other)
{
    wordsPerRow = other.wordsPerRow;
    bandCount = other.bandCount;
    if (bottoms.size() < bandCount) {
        bottoms.resize(bandCount);
        above.resize(bandCount);
    }
    const std::size_t words = static_cast<std::size_t>(bandCount) * wordsPerRow;
    if (cells.size() < words)
        cells.resize(words);
    // Only the first bandCount entries are copied; entries past them in this strip are left from
    // earlier strips and are never read.
    std::copy_n(other.bottoms.begin(), bandCount, bottoms.begin());
    std::copy_n(other.above.begin(), bandCount, above.begin());
    std::copy_n(other.cells.begin(), words, cells.begin());
}

BitRows::Band BitRows::splitAt(Band band, std::int32_t y)
{
    // reset leaves room for 2n + 1 bands; each occupy splits at most twice, at y and at the top.
    assert(bandCount < bottoms.size());
    const Band upper = bandCount++;
    bottoms[upper] = y;
    // The new band goes between `band` and the one that was above it, so the links still rise in
    // row order and no existing band moves.
    above[upper] = above[band];
    above[band] = upper;
    // NOTE: a row is a few words, copied here rather than by the C library, whose vector
    // copy ran six times slower on an AVX-512 machine while the window drew beside the
    // search: each evaluation took a third longer.
    const std::uint64_t* from = rowOf(band);
    std::uint64_t* to = cells.data() + upper * wordsPerRow;
    for (std::size_t word = 0; word < wordsPerRow; ++word)
        to[word] = from[word];
    return upper;
}

}  // namespace parquo
