#pragma once

#include "parquo/layout/Polygon.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace parquo_graphics {

// One finished layout: the placed pieces in placement order, its utilisation fitness
// (always a whole number) and the strip it was laid on. Built once by the placement and
// never changed, so it can be shared freely between threads.
struct GraphicsStruct {
    std::vector<Polygon> polygons;
    double fitness = 0.0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Layouts travel only through this pointer; it points to const, so nobody can change a
// layout another thread may be drawing.
using GraphicsStructP = std::shared_ptr<const GraphicsStruct>;

}  // namespace parquo_graphics
