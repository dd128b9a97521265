#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace parquo {

// The occupied cells of a wide strip as the list of placed pieces: memory grows with the
// number of pieces only, never with the width. Offers the same questions as BitRows, each
// answered by looking at every piece; the band arguments exist only to match BitRows
// and are always 0.
class PlacedBoxes {
public:
    using Band = std::uint32_t;

    // Empties the strip, keeping room for `pieceCount` pieces.
    void reset(std::size_t pieceCount);

    // The band that holds row 0.
    Band bottomBand() const { return 0; }

    // The band that holds row `y`.
    Band locate(Band, std::int32_t) const { return 0; }

    // Whether the cells x .. x+width-1 are free in every row from y up to y+height-1.
    bool fits(Band, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const;

    // The number of free cells in column x from row y upwards, counted up to `limit`; the
    // caller knows cell (x, y) to be free.
    std::int32_t freeHeight(Band, std::int32_t x, std::int32_t y, std::int32_t limit) const;

    // The number of free cells in row y from column x rightwards, counted up to `limit`
    // (0 when cell (x, y) is occupied).
    std::int32_t freeWidth(Band, std::int32_t x, std::int32_t y, std::int32_t limit) const;

    // Records a placed piece. Returns the bands of its bottom and top rows.
    std::pair<Band, Band> occupy(Band, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    // Makes this strip an exact copy of `other`; allocates nothing when it holds room enough.
    void copyFrom(const PlacedBoxes& other) { boxes.assign(other.boxes.begin(), other.boxes.end()); }

private:
    // The cells left .. right-1 of the rows bottom .. top-1.
    struct Box {
        std::int32_t left;
        std::int32_t right;
        std::int32_t bottom;
        std::int32_t top;
    };

    std::vector<Box> boxes;
};

}  // namespace parquo
