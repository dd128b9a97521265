#include "parquo/layout/LowerBound.h"

#include "tests/support/Pieces.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace parquo {
namespace {

using test::Size;

// A bound that rounded the area's rows down, or forgot the tallest piece, would call a
// layout better than any there is.
TEST(LowerBound, IsTheAreaInWholeRowsOrTheTallestPiece)
{
    const struct {
        const char* name;
        std::int32_t stripWidth;
        std::vector<Size> pieces;
        std::int32_t bound;
    } cases[] = {
        {"area of whole rows", 10, {{6, 1}, {4, 1}, {5, 2}, {5, 2}}, 3},
        {"area rounded up to the next row", 10, {{6, 1}, {5, 1}}, 2},
        {"a piece taller than the area's rows", 10, {{1, 7}, {9, 1}}, 7},
        {"no strip", 0, {{1, 1}}, 0},
        {"no pieces", 10, {}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(heightLowerBound(test::problemOf(c.stripWidth, c.pieces)), c.bound) << c.name;
}

TEST(LowerBound, GapAndWasteAreMeasuredAgainstTheBoundAndTheUsedStrip)
{
    EXPECT_EQ(gapPercent(30, 30), 0.0);
    EXPECT_DOUBLE_EQ(*gapPercent(61, 60), 100.0 / 60.0);
    EXPECT_EQ(gapPercent(33, 32), 3.125);
    EXPECT_EQ(gapPercent(5, 0), std::nullopt) << "without a bound there is no gap";

    const Waste waste = wasteOf(10, 5, 30);
    EXPECT_EQ(waste.cells, 20);
    EXPECT_EQ(waste.percent, 40.0);
    const Waste none = wasteOf(10, 3, 30);
    EXPECT_EQ(none.cells, 0);
    EXPECT_EQ(none.percent, 0.0);
    EXPECT_EQ(wasteOf(10, 0, 0).percent, 0.0) << "a strip used nowhere has no share of waste";
}

// The command line has always rounded a figure exactly halfway to the even digit and the
// window away from zero; either text changing would change what users compare.
TEST(LowerBound, FiguresAreRoundedHalfwayAsEachProgramShowsThem)
{
    const struct {
        const char* name;
        double percent;
        int decimals;
        HalfwayRounding rounding;
        const char* text;
    } cases[] = {
        {"a third", 100.0 / 60.0, 2, HalfwayRounding::ToEven, "1.67%"},
        {"a third in the window", 100.0 / 60.0, 2, HalfwayRounding::AwayFromZero, "1.67%"},
        {"halfway, to the even digit", 3.125, 2, HalfwayRounding::ToEven, "3.12%"},
        {"halfway, away from zero", 3.125, 2, HalfwayRounding::AwayFromZero, "3.13%"},
        {"halfway to an even digit either way", 9.375, 2, HalfwayRounding::ToEven, "9.38%"},
        {"halfway to an even digit in the window", 9.375, 2, HalfwayRounding::AwayFromZero, "9.38%"},
        {"halfway below zero", -3.125, 2, HalfwayRounding::AwayFromZero, "-3.13%"},
        {"just above halfway", 3.1250000001, 2, HalfwayRounding::ToEven, "3.13%"},
        {"just below halfway in the window", 3.1249999999, 2, HalfwayRounding::AwayFromZero, "3.12%"},
        {"one decimal, halfway", 0.25, 1, HalfwayRounding::ToEven, "0.2%"},
        {"one decimal, halfway in the window", 0.25, 1, HalfwayRounding::AwayFromZero, "0.3%"},
        {"whole", 40.0, 1, HalfwayRounding::AwayFromZero, "40.0%"},
        {"zero", 0.0, 2, HalfwayRounding::ToEven, "0.00%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percentText(c.percent, c.decimals, c.rounding), c.text) << c.name;
}

TEST(LowerBound, AGapWithoutABoundIsShownAsTheCallerSays)
{
    EXPECT_EQ(gapText(gapPercent(61, 60)), "1.67%");
    EXPECT_EQ(gapText(gapPercent(33, 32)), "3.12%");
    EXPECT_EQ(gapText(gapPercent(33, 32), HalfwayRounding::AwayFromZero), "3.13%");
    EXPECT_EQ(gapText(gapPercent(33, 0)), "-");
    EXPECT_EQ(gapText(std::nullopt, HalfwayRounding::AwayFromZero, "—"), "—");
}

}  // namespace
}  // namespace parquo
