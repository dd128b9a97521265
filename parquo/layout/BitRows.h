#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace parquo {

// The occupied cells of a narrow strip as horizontal bands of rows that are alike: a band
// runs from its bottom row up to the bottom row of the band above it (the top band has no
// end) and holds one bit per cell of the strip's width, set where a piece lies. A band is
// split where a piece begins or ends, so n pieces make at most 2n + 1 bands, and the
// memory is at most (2n + 1) * (width / 64 + 1) words whatever the heights. Bands are
// linked upwards and never move: a band, once found, still holds its bottom row, however
// often the rows above it are split off into bands of their own.
class BitRows {
public:
    using Band = std::uint32_t;

    // The widest strip kept as bits: 16 words a band. Wider strips are kept as the list of
    // placed pieces, which needs far less memory then and does not grow with the width.
    static constexpr std::int32_t MaxWidth = 1024;

    // Empties a strip `width` cells wide (1 to MaxWidth) with room for `pieceCount` pieces,
    // reusing the memory of earlier strips.
    void reset(std::int32_t width, std::size_t pieceCount);

    // The band that holds row 0.
    Band bottomBand() const { return 0; }

    // The band that holds row `y`, searched upwards from `hint`, a band at or below that row.
    Band locate(Band hint, std::int32_t y) const;

    // Whether the cells x .. x+width-1 are free in every row from y up to y+height-1;
    // `band` holds row y, whose cells the caller knows to be free.
    bool fits(Band band, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const;

    // The number of free cells in column x from row y upwards, counted up to `limit`;
    // `band` holds row y, whose cell the caller knows to be free.
    std::int32_t freeHeight(Band band, std::int32_t x, std::int32_t y, std::int32_t limit) const;

    // The number of free cells in row y from column x rightwards, counted up to `limit`
    // (0 when cell x is occupied); `band` holds row y.
    std::int32_t freeWidth(Band band, std::int32_t x, std::int32_t y, std::int32_t limit) const;

    // Marks the cells of a piece as occupied; `band` holds row y. Returns the bands whose
    // bottom rows are y and y+height.
    std::pair<Band, Band> occupy(Band band, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    // Makes this strip an exact copy of `other`. Only the bands in use are copied and the
    // buffers only ever grow, so copying between strips that served the problem before
    // allocates nothing.
    void copyFrom(const BitRows& other);

private:
    // Splits `band` at row y, which it holds above its bottom; returns the new upper part.
    Band splitAt(Band band, std::int32_t y);

    const std::uint64_t* rowOf(Band band) const { return cells.data() + band * wordsPerRow; }

    std::size_t wordsPerRow = 0;
    Band bandCount = 0;
    std::vector<std::int32_t> bottoms;
    // NOTE: 0 marks the top band, since band 0 holds row 0 and is never above another band.
    std::vector<Band> above;
    std::vector<std::uint64_t> cells;
};

}  // namespace parquo
