#include "app/PolygonView.h"

#include "parquo/PieceColours.h"

#include <QColor>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cassert>

namespace parquo_graphics {

namespace {

// Pixels are whole: every scaled length is cut toward zero, never rounded.
int truncated(float value)
{
    return static_cast<int>(value);
}

QColor fillColour(std::int32_t typeNumber)
{
    // NOTE: type numbers below 1 have no colour of their own; they take the first one.
    return QColor(QLatin1String(parquo::pieceColour(typeNumber)));
}

}  // namespace

PolygonView::PolygonView(QWidget* frame)
    : QWidget(frame)
{
}

void PolygonView::showLayout(const GraphicsStruct& layout)
{
    polygons = layout.polygons;
    stripWidth = layout.width;
    layoutHeight = layout.height;
    repaint();
}

void PolygonView::paintEvent(QPaintEvent*)
{
    // An empty layout has no scale.
    if (stripWidth <= 0 || layoutHeight <= 0)
        return;
    const QWidget* frame = parentWidget();
    const float frameHeight = static_cast<float>(frame->height());
    // 1. The smaller of the two scales fits the whole layout into the frame.
    const float scaleX = static_cast<float>(frame->width()) / static_cast<float>(stripWidth);
    const float scaleY = frameHeight / static_cast<float>(layoutHeight);
    const float scale = std::min(scaleX, scaleY);

    QPainter painter(this);
    painter.setPen(QPen(QColor(QLatin1String(parquo::OutlineColour))));
    // 2. The pieces, from their upper-left cell; the strip's y axis points up, the frame's down.
    for (const Polygon& piece : polygons) {
        assert(piece.points.size() >= 4);
        const Polygon::Point upperLeft = piece.points[3];
        painter.setBrush(fillColour(piece.id));
        painter.drawRect(truncated(scale * static_cast<float>(upperLeft.x)),
                         truncated(frameHeight - scale * static_cast<float>(upperLeft.y + 1)),
                         truncated(scale * static_cast<float>(piece.width)),
                         truncated(scale * static_cast<float>(piece.height)));
    }
    // 3. The strip's right edge beside the pieces, from the used height down to the strip's bottom.
    const int edge = truncated(scale * static_cast<float>(stripWidth));
    painter.setPen(QPen(QColor(QLatin1String(parquo::StripEdgeColour))));
    painter.drawLine(edge, truncated(frameHeight - scale * static_cast<float>(layoutHeight)), edge, frame->height());
}

}  // namespace parquo_graphics
