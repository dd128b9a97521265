#include "parquo/layout/Placements.h"

#include <cassert>

namespace parquo {

std::vector<Placement> placementsOf(const parquo_graphics::GraphicsStruct& layout,
                                    const std::vector<std::int32_t>& order)
{
    assert(layout.polygons.size() <= order.size());
    std::vector<Placement> placements;
    placements.reserve(layout.polygons.size());
    for (std::size_t k = 0; k < layout.polygons.size(); ++k) {
        const parquo_graphics::Polygon& piece = layout.polygons[k];
        placements.push_back(
            {order[k], piece.id, piece.points[0].x, piece.points[0].y, piece.width, piece.height, piece.turned});
    }
    return placements;
}

}  // namespace parquo
