/*
 * Moves a piece's outline in place, every point alike.
 */
#include "parquo/layout/Polygon.h"

namespace parquo_graphics {

void Polygon::translate(std::int32_t dx, std::int32_t dy)
{
    for (Point& p : points) {
        p.x += dx;
        p.y += dy;
    }
}

}  // namespace parquo_graphics
