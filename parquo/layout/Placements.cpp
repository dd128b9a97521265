/*
 * Pairs each polygon of a layout with the piece number of the order that produced it.
 */
#include "parquo/layout/Placements.h"

#include <cassert>

namespace parquo {

std::vector<Placement> placementsOf(const parquo_graphics::GraphicsStruct& layout,
                                    const std::vector<std::int32_t>& order, std::size_t pieceCount)
{
    assert(layout.polygons.size() <= order.size());
    std::vector<Placement> placements;
    placements.reserve(layout.polygons.size());
    std::size_t at = 0;
    for (const parquo_graphics::Polygon& piece : layout.polygons) {
        // Numbers from pieceCount on are turn tokens and are skipped, so the polygons follow the
        // order's pieces one to one.
        while (static_cast<std::size_t>(order[at]) >= pieceCount)
            ++at;
        placements.push_back(
            {order[at++], piece.id, piece.points[0].x, piece.points[0].y, piece.width, piece.height, piece.turned});
    }
    return placements;
}

}  // namespace parquo
