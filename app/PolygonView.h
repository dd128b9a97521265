#pragma once

#include "parquo/GraphicsStruct.h"
#include "parquo/Polygon.h"

#include <QWidget>

#include <cstdint>
#include <vector>

namespace parquo_graphics {

// Draws one layout to scale, keeping its aspect ratio, in the frame that is its parent:
// each piece filled in its type's colour and outlined, then the strip's right edge. The
// strip's bottom is the frame's bottom. The drawing is sized by the frame, not by the
// view, at every paint, so a resized frame is drawn anew at its new size; the owner makes
// the view cover the whole frame. A view without a layout draws nothing.
class PolygonView : public QWidget {
public:
    explicit PolygonView(QWidget* frame);

    // Copies the pieces and the strip size of `layout` and repaints at once.
    void showLayout(const GraphicsStruct& layout);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Polygon> polygons;
    std::int32_t stripWidth = 0;
    std::int32_t layoutHeight = 0;
};

}  // namespace parquo_graphics
