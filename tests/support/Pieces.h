#pragma once

#include "parquo/layout/Polygon.h"
#include "parquo/layout/Problem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace parquo::test {

struct Size {
    std::int32_t width;
    std::int32_t height;
};

// A piece of `size` as the problem reader builds it: corners lower-left, lower-right,
// upper-right, upper-left.
inline parquo_graphics::Polygon rectangle(Size size, std::int32_t id = 1)
{
    parquo_graphics::Polygon piece;
    piece.points = {{0, 0}, {size.width - 1, 0}, {size.width - 1, size.height - 1}, {0, size.height - 1}};
    piece.width = size.width;
    piece.height = size.height;
    piece.area = size.width * size.height;
    piece.id = id;
    return piece;
}

// A problem on a strip `stripWidth` cells wide with one piece of each size, numbered in order.
inline Problem problemOf(std::int32_t stripWidth, const std::vector<Size>& sizes)
{
    Problem problem;
    problem.stripWidth = stripWidth;
    for (const Size& size : sizes) {
        problem.pieces.push_back(rectangle(size, static_cast<std::int32_t>(problem.pieces.size()) + 1));
        problem.totalArea += size.width * size.height;
    }
    problem.pieceCount = static_cast<std::int32_t>(sizes.size());
    return problem;
}

// `count` pieces cut from a `whole` rectangle, as the sample problems were made: the
// largest piece so far is cut across its longer side at a random place, until there are
// `count` pieces or only single cells are left.
inline std::vector<Size> cutRectangle(Size whole, std::size_t count, std::mt19937& random)
{
    std::vector<Size> pieces{whole};
    const auto byArea = [](Size a, Size b) { return std::int64_t{a.width} * a.height < std::int64_t{b.width} * b.height; };
    while (pieces.size() < count) {
        const auto largest = std::max_element(pieces.begin(), pieces.end(), byArea);
        const Size cut = *largest;
        if (cut.width == 1 && cut.height == 1)
            break;
        const bool across = cut.width >= cut.height;
        const std::int32_t length = across ? cut.width : cut.height;
        const std::int32_t at = std::uniform_int_distribution<std::int32_t>(1, length - 1)(random);
        if (across) {
            *largest = {at, cut.height};
            pieces.push_back({cut.width - at, cut.height});
        } else {
            *largest = {cut.width, at};
            pieces.push_back({cut.width, cut.height - at});
        }
    }
    return pieces;
}

}  // namespace parquo::test
