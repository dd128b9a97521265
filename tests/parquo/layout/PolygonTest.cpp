/*
 * Checks that translate shifts every vertex by the given offset, keeping their order, and leaves
 * width, height, area and id exactly as they were set.
 */
#include "parquo/layout/Polygon.h"

#include <gtest/gtest.h>

namespace parquo_graphics {
namespace {

TEST(Polygon, TranslateMovesEveryVertexAndKeepsItsMeasures)
{
    Polygon piece;
    piece.points = {{0, 0}, {4, 0}, {4, 1}, {0, 1}, {2, 1}};
    piece.width = 5;
    piece.height = 2;
    piece.area = 10;
    piece.id = 3;

    piece.translate(7, -2);

    const std::vector<Polygon::Point> moved{{7, -2}, {11, -2}, {11, -1}, {7, -1}, {9, -1}};
    EXPECT_EQ(piece.points, moved);
    EXPECT_EQ(piece.width, 5);
    EXPECT_EQ(piece.height, 2);
    EXPECT_EQ(piece.area, 10);
    EXPECT_EQ(piece.id, 3);
}

}  // namespace
}  // namespace parquo_graphics
