/*
 * Checks two occupancy structures, BitRows and PlacedBoxes, against a plain per-cell grid by
 * running one typed test on each. The test fills a strip with random rectangles through
 * bottomBand, locate and occupy, then asks freeWidth, freeHeight and fits at random cells and
 * compares each answer with the grid's. The reset specialisations hide that BitRows is reset with
 * the strip width while PlacedBoxes takes only the piece count.
 */
#include "parquo/layout/BitRows.h"
#include "parquo/layout/PlacedBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace parquo {
namespace {

// The occupied cells of a strip, one bool each: slow and plain, the oracle of the two
// occupancy structures of the placement.
class CellGrid {
public:
    // Cells are stored row-major, width times height of them; nothing checks bounds, so callers
    // keep every coordinate inside the grid.
    CellGrid(std::int32_t stripWidth, std::int32_t height)
        : width(stripWidth), cells(static_cast<std::size_t>(stripWidth) * static_cast<std::size_t>(height))
    {
    }

    void occupy(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h)
    {
        // Overlapping rectangles simply set the same cells again, so the grid holds their union.
        for (std::int32_t row = y; row < y + h; ++row)
            for (std::int32_t column = x; column < x + w; ++column)
                cells[index(column, row)] = true;
    }

    bool taken(std::int32_t x, std::int32_t y) const { return cells[index(x, y)]; }

    bool fits(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const
    {
        for (std::int32_t row = y; row < y + h; ++row)
            for (std::int32_t column = x; column < x + w; ++column)
                if (taken(column, row))
                    return false;
        return true;
    }

    std::int32_t freeHeight(std::int32_t x, std::int32_t y, std::int32_t limit) const
    {
        std::int32_t height = 0;
        // Counts free cells upward from (x, y) until a taken cell or the limit; with the cell at y
        // + 2 taken and limit 5 the result is 2.
        while (height < limit && !taken(x, y + height))
            ++height;
        return height;
    }

    std::int32_t freeWidth(std::int32_t x, std::int32_t y, std::int32_t limit) const
    {
        std::int32_t run = 0;
        // The same count along the row; callers pass width - x as the limit so the scan never
        // leaves the row.
        while (run < limit && !taken(x + run, y))
            ++run;
        return run;
    }

private:
    std::size_t index(std::int32_t x, std::int32_t y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }

    std::int32_t width;
    std::vector<bool> cells;
};

template <class Occupancy>
void reset(Occupancy& occupancy, std::int32_t width, std::size_t pieces);

template <>
void reset(BitRows& occupancy, std::int32_t width, std::size_t pieces)
{
    occupancy.reset(width, pieces);
}

template <>
void reset(PlacedBoxes& occupancy, std::int32_t, std::size_t pieces)
{
    occupancy.reset(pieces);
}

template <class Occupancy>
class OccupancyTest : public testing::Test {};

struct OccupancyNames {
    template <class Occupancy>
    static std::string GetName(int)
    {
        // Names each instance of the suite so a failure shows which structure gave it.
        return std::is_same_v<Occupancy, BitRows> ? "BitRows" : "PlacedBoxes";
    }
};

using Occupancies = testing::Types<BitRows, PlacedBoxes>;
TYPED_TEST_SUITE(OccupancyTest, Occupancies, OccupancyNames);

// Random rectangles, overlapping or not, then every question the placement asks, at random
// cells: the answers match a grid of single cells. Strips up to 300 cells wide, so that
// rectangles span up to five words of bits.
TYPED_TEST(OccupancyTest, AnswersLikeACellGrid)
{
    constexpr std::int32_t Height = 60;
    // A fixed seed makes every run draw the same strips and questions.
    std::mt19937 random(99);
    const auto between = [&](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    TypeParam occupancy;
    for (int round = 0; round < 300; ++round) {
        const std::int32_t width = between(1, 300);
        const auto pieces = static_cast<std::size_t>(between(1, 30));
        SCOPED_TRACE("round " + std::to_string(round) + ", width " + std::to_string(width));
        reset(occupancy, width, pieces);
        // Pieces lie below row Height, but questions start as high as row Height and freeHeight
        // looks up to 59 rows above, reaching row 119, so the grid is twice as tall.
        CellGrid grid(width, 2 * Height);
        for (std::size_t piece = 0; piece < pieces; ++piece) {
            const std::int32_t w = between(1, width);
            const std::int32_t h = between(1, 12);
            const std::int32_t x = between(0, width - w);
            const std::int32_t y = between(0, Height - h);
            // The band holding row y is found from the bottom band before each rectangle is
            // stored.
            occupancy.occupy(occupancy.locate(occupancy.bottomBand(), y), x, y, w, h);
            grid.occupy(x, y, w, h);
        }
        for (int question = 0; question < 40; ++question) {
            const std::int32_t x = between(0, width - 1);
            // Row Height lies above every piece, so some questions hit fully free columns.
            const std::int32_t y = between(0, Height);
            const auto band = occupancy.locate(occupancy.bottomBand(), y);
            ASSERT_EQ(occupancy.freeWidth(band, x, y, width - x), grid.freeWidth(x, y, width - x));
            // freeHeight and fits are asked only at free cells.
            if (grid.taken(x, y))
                continue;
            const std::int32_t limit = between(1, Height);
            ASSERT_EQ(occupancy.freeHeight(band, x, y, limit), grid.freeHeight(x, y, limit));
            // The placement asks whether a piece fits only where its bottom row is free.
            const std::int32_t w = between(1, grid.freeWidth(x, y, width - x));
            const std::int32_t h = between(1, Height);
            ASSERT_EQ(occupancy.fits(band, x, y, w, h), grid.fits(x, y, w, h))
                << "a " << w << " x " << h << " piece at (" << x << ", " << y << ")";
        }
    }
}

}  // namespace
}  // namespace parquo
