#pragma once

#include "parquo/layout/GraphicsStruct.h"
#include "parquo/layout/Problem.h"

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace parquo_graphics {

// Draws one layout to scale, keeping its aspect ratio, in the frame that is its parent,
// and lets the user look closer. At the fitting scale the whole layout fills the frame but
// a small margin: the strip's bottom near the frame's bottom, the strip in the middle of
// the frame's width. Drawn are each piece filled in its type's colour, outlined in a
// darker shade only where it is large enough for the outline not to hide its colour, and
// its piece number where the number fits inside; lengths are written in the unit of the
// layout's problem; the strip's left, bottom and right edges
// outside the pieces, rising to the top of the frame (the strip is open upwards); a dashed
// line at the used height with the height written above it. The wheel zooms around the
// pointer, dragging moves the drawing, fitToWindow goes back to the fitting scale; a
// tooltip names the piece under the pointer, with its type's name. The drawing is sized by the frame, not by the
// view, at every paint; the owner makes the view cover the whole frame. A view without a
// layout draws nothing.
class PolygonView : public QWidget {
public:
    explicit PolygonView(QWidget* frame);

    // Shows `layout`, whose pieces carry the numbers `pieceNumbers` in placement order
    // (none: no numbers are drawn), a layout of `problem`, whose unit, cell length and type
    // names its lengths and pieces are shown with (none: lengths in whole cells, no names);
    // repaints at once, at the fitting scale.
    void showLayout(const GraphicsStruct& layout, std::vector<std::int32_t> pieceNumbers = {},
                    std::shared_ptr<const parquo::Problem> problem = nullptr);

    // Back to the fitting scale, the whole layout in view.
    void fitToWindow();

    // Zooms by `factor` around the frame point `anchor`, never below the fitting scale and
    // never beyond 64 times it.
    void zoomBy(double factor, QPointF anchor);

    // How many times the fitting scale the drawing is shown at.
    double zoom() const { return zoomFactor; }

    // Where the cells from (x, y) to (x + width - 1, y + height - 1) are drawn in the frame
    // now; an empty rectangle without a layout.
    QRect cellRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const;

    // The text the tooltip shows at the frame point `point`: the piece's number, type, its
    // type's name when it has one, size and position; empty where there is no piece.
    QString pieceTextAt(QPoint point) const;

    // Draws `layout`, a layout of `problem` (or none), at the fitting scale into `area` of
    // `painter`, with `title` above it when there is one: the drawing of an export, as the
    // view shows it at the fitting scale.
    static void paintLayout(QPainter& painter, const QRect& area, const GraphicsStruct& layout,
                            const std::vector<std::int32_t>& pieceNumbers, const parquo::Problem* problem,
                            const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect frameRect() const;
    std::optional<std::size_t> pieceAt(QPoint point) const;

    GraphicsStruct shown;
    std::vector<std::int32_t> numbers;
    std::shared_ptr<const parquo::Problem> problemShown;
    double zoomFactor = 1.0;
    // How far the drawing is moved from where the zoom put it, in pixels.
    QPointF pan;
    std::optional<QPoint> dragFrom;
};

}  // namespace parquo_graphics
