#pragma once

#include <cstdint>
#include <vector>

namespace parquo_graphics {

// One piece: an axis-aligned rectangle on the integer cell grid. Its outline lists the
// covered corner cells in the order lower-left, lower-right, upper-right, upper-left;
// only these four vertices carry meaning, further ones are carried along and moved.
// Width, height, area and type number are set once, when the piece is loaded.
struct Polygon {
    struct Point {
        std::int32_t x = 0;
        std::int32_t y = 0;

        friend bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
        friend bool operator!=(Point a, Point b) { return !(a == b); }
    };

    std::vector<Point> points;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int64_t area = 0;
    std::int32_t id = 0;
    // Whether the piece lies turned by a quarter: width, height and outline are as it lies,
    // its sides swapped from the problem's.
    bool turned = false;

    // Moves every vertex by (dx, dy); size and type number stay.
    void translate(std::int32_t dx, std::int32_t dy);
};

}  // namespace parquo_graphics
