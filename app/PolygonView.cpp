#include "app/PolygonView.h"

#include "app/WindowTexts.h"
#include "parquo/files/PieceColours.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace parquo_graphics {

namespace {

// Pixels between the frame's border and the strip's edges.
constexpr int Margin = 6;
// The width of the strip's edges, drawn outside its cells.
constexpr int EdgeWidth = 2;
// A piece smaller than this in either direction, in pixels, is drawn without its outline,
// which would otherwise cover most of its colour.
constexpr int SmallestOutlined = 6;
constexpr double MaxZoom = 64.0;
constexpr int NumberPixelSize = 10;

// Where cells are drawn: cell coordinates to frame pixels, y upwards on the strip and
// downwards on the frame. Every edge is cut to a whole pixel the same way, so that pieces
// side by side meet exactly.
struct Geometry {
    double scale = 0.0;
    double originX = 0.0;
    // The pixel row just below the strip's lowest cells.
    double originY = 0.0;

    int x(double cellX) const { return static_cast<int>(std::floor(originX + scale * cellX)); }
    int y(double cellY) const { return static_cast<int>(std::floor(originY - scale * cellY)); }

    QRect cells(std::int32_t left, std::int32_t bottom, std::int32_t width, std::int32_t height) const
    {
        const int pixelLeft = x(left);
        const int pixelTop = y(static_cast<double>(bottom) + height);
        return QRect(pixelLeft, pixelTop, x(static_cast<double>(left) + width) - pixelLeft, y(bottom) - pixelTop);
    }

    QPointF cellAt(QPointF point) const { return {(point.x() - originX) / scale, (originY - point.y()) / scale}; }
};

// The room above the strip for the used height's label (and a title).
int topRoom(const QFontMetrics& metrics, bool withTitle)
{
    return (withTitle ? 2 : 1) * (metrics.height() + 2) + Margin;
}

// The geometry that fits `layout` into `area` below `top` pixels of room, zoomed by `zoom`
// and moved by `pan`; nothing when there is no layout to draw.
std::optional<Geometry> geometryFor(const QRect& area, const GraphicsStruct& layout, int top, double zoom, QPointF pan)
{
    if (layout.width <= 0 || layout.height <= 0)
        return std::nullopt;
    const double roomX = area.width() - 2.0 * (Margin + EdgeWidth);
    const double roomY = area.height() - static_cast<double>(top) - Margin - EdgeWidth;
    const double fit = std::max(std::min(roomX / layout.width, roomY / layout.height), 1e-3);
    Geometry geometry;
    geometry.scale = fit * zoom;
    // NOTE: a strip narrower than the frame at the fitting scale stands in the middle.
    geometry.originX = area.left() + Margin + EdgeWidth + (roomX - fit * layout.width) / 2 + pan.x();
    geometry.originY = area.top() + area.height() - Margin - EdgeWidth + pan.y();
    return geometry;
}

QColor fillColour(std::int32_t typeNumber)
{
    return QColor(QString::fromStdString(parquo::pieceColour(typeNumber)));
}

// Dark text on light colours, light text on dark ones.
QColor textColourOn(const QColor& fill)
{
    return fill.lightnessF() > 0.55 ? QColor(Qt::black) : QColor(Qt::white);
}

// Draws `layout` with `geometry` into `area` of `painter`.
void paintWith(QPainter& painter, const QRect& area, const Geometry& geometry, const GraphicsStruct& layout,
               const std::vector<std::int32_t>& pieceNumbers, const parquo::Problem* problem)
{
    painter.save();
    painter.setClipRect(area);
    const QFont labelFont = painter.font();
    QFont numberFont = painter.font();
    numberFont.setPixelSize(NumberPixelSize);
    const QFontMetrics numberMetrics(numberFont);
    // 1. The pieces, each filled; its outline and its number where they fit.
    for (std::size_t k = 0; k < layout.polygons.size(); ++k) {
        const Polygon& piece = layout.polygons[k];
        assert(piece.points.size() >= 4);
        const QRect drawn = geometry.cells(piece.points[0].x, piece.points[0].y, piece.width, piece.height);
        if (!drawn.intersects(area))
            continue;
        const QColor fill = fillColour(piece.id);
        painter.fillRect(drawn, fill);
        if (drawn.width() >= SmallestOutlined && drawn.height() >= SmallestOutlined) {
            painter.setPen(QPen(fill.darker(170), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(drawn.adjusted(0, 0, -1, -1));
        }
        if (k < pieceNumbers.size()) {
            const QString number = QString::number(pieceNumbers[k]);
            if (numberMetrics.horizontalAdvance(number) + 4 <= drawn.width() && numberMetrics.height() <= drawn.height()) {
                painter.setFont(numberFont);
                painter.setPen(textColourOn(fill));
                painter.drawText(drawn, Qt::AlignCenter, number);
            }
        }
    }
    // 2. The strip's edges outside its cells: left, right and bottom.
    const QColor edge{QLatin1String(parquo::StripEdgeColour)};
    const int left = geometry.x(0);
    const int right = geometry.x(layout.width);
    const int bottom = geometry.y(0);
    painter.fillRect(QRect(left - EdgeWidth, area.top(), EdgeWidth, bottom - area.top() + EdgeWidth), edge);
    painter.fillRect(QRect(right, area.top(), EdgeWidth, bottom - area.top() + EdgeWidth), edge);
    painter.fillRect(QRect(left - EdgeWidth, bottom, right - left + 2 * EdgeWidth, EdgeWidth), edge);
    // 3. The used height: a dashed line across the strip, the height written above it.
    const int used = geometry.y(layout.height);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawLine(left, used, right - 1, used);
    painter.setFont(labelFont);
    const QString heightLabel = QCoreApplication::translate("parquo_graphics::PolygonView", "visina %1").arg(parquo::shownLength(layout.height, problem));
    const QFontMetrics labelMetrics(labelFont);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(left + 2, used - labelMetrics.descent() - 2), heightLabel);
    painter.restore();
}

}  // namespace

PolygonView::PolygonView(QWidget* frame)
    : QWidget(frame)
{
}

void PolygonView::showLayout(const GraphicsStruct& layout, std::vector<std::int32_t> pieceNumbers,
                             std::shared_ptr<const parquo::Problem> problem)
{
    shown = layout;
    numbers = std::move(pieceNumbers);
    problemShown = std::move(problem);
    zoomFactor = 1.0;
    pan = {};
    repaint();
}

void PolygonView::fitToWindow()
{
    zoomFactor = 1.0;
    pan = {};
    update();
}

void PolygonView::zoomBy(double factor, QPointF anchor)
{
    const QRect area = frameRect();
    const int top = topRoom(fontMetrics(), false);
    const std::optional<Geometry> before = geometryFor(area, shown, top, zoomFactor, pan);
    if (!before)
        return;
    const QPointF cell = before->cellAt(anchor);
    zoomFactor = std::clamp(zoomFactor * factor, 1.0, MaxZoom);
    if (zoomFactor == 1.0) {
        pan = {};
    } else {
        // NOTE: the cell under the anchor stays under it.
        const std::optional<Geometry> unmoved = geometryFor(area, shown, top, zoomFactor, {});
        pan = QPointF(anchor.x() - (unmoved->originX + unmoved->scale * cell.x()),
                      anchor.y() - (unmoved->originY - unmoved->scale * cell.y()));
    }
    update();
}

QRect PolygonView::cellRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const
{
    const std::optional<Geometry> geometry =
        geometryFor(frameRect(), shown, topRoom(fontMetrics(), false), zoomFactor, pan);
    return geometry ? geometry->cells(x, y, width, height) : QRect();
}

QString PolygonView::pieceTextAt(QPoint point) const
{
    const std::optional<std::size_t> found = pieceAt(point);
    if (!found)
        return {};
    const Polygon& piece = shown.polygons[*found];
    const parquo::Problem* problem = problemShown.get();
    const QString size = parquo::shownLengthValue(piece.width, problem) + QStringLiteral(" × ")
                         + parquo::shownLength(piece.height, problem);
    QString text = *found < numbers.size() ? QCoreApplication::translate("parquo_graphics::PolygonView", "Dio %1, tip %2").arg(numbers[*found]).arg(piece.id)
                                           : QCoreApplication::translate("parquo_graphics::PolygonView", "Tip %1").arg(piece.id);
    if (problem && !problem->nameOf(piece.id).empty())
        text += QLatin1Char('\n') + QCoreApplication::translate("parquo_graphics::PolygonView", "Naziv: %1").arg(QString::fromStdString(problem->nameOf(piece.id)));
    text += QLatin1Char('\n') + QCoreApplication::translate("parquo_graphics::PolygonView", "Veličina: %1").arg(size);
    text += QLatin1Char('\n') + QCoreApplication::translate("parquo_graphics::PolygonView", "Položaj: x %1, y %2").arg(parquo::shownLengthValue(piece.points[0].x, problem), parquo::shownLengthValue(piece.points[0].y, problem));
    return text;
}

void PolygonView::paintLayout(QPainter& painter, const QRect& area, const GraphicsStruct& layout,
                              const std::vector<std::int32_t>& pieceNumbers, const parquo::Problem* problem,
                              const QString& title)
{
    const QFontMetrics metrics(painter.font());
    const std::optional<Geometry> geometry =
        geometryFor(area, layout, topRoom(metrics, !title.isEmpty()), 1.0, {});
    if (!geometry)
        return;
    if (!title.isEmpty()) {
        painter.setPen(Qt::black);
        painter.drawText(QPoint(area.left() + Margin, area.top() + Margin + metrics.ascent()), title);
    }
    paintWith(painter, area, *geometry, layout, pieceNumbers, problem);
}

void PolygonView::paintEvent(QPaintEvent*)
{
    const QRect area = frameRect();
    const std::optional<Geometry> geometry = geometryFor(area, shown, topRoom(fontMetrics(), false), zoomFactor, pan);
    if (!geometry)
        return;
    QPainter painter(this);
    paintWith(painter, area, *geometry, shown, numbers, problemShown.get());
}

void PolygonView::wheelEvent(QWheelEvent* event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0.0)
        zoomBy(std::pow(1.25, notches), event->position());
    event->accept();
}

void PolygonView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && zoomFactor > 1.0)
        dragFrom = event->pos();
    QWidget::mousePressEvent(event);
}

void PolygonView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragFrom) {
        pan += QPointF(event->pos() - *dragFrom);
        dragFrom = event->pos();
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void PolygonView::mouseReleaseEvent(QMouseEvent* event)
{
    dragFrom.reset();
    QWidget::mouseReleaseEvent(event);
}

bool PolygonView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = pieceTextAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

// The frame's area, in this view's coordinates: the view covers the frame from its corner.
QRect PolygonView::frameRect() const
{
    return parentWidget()->rect();
}

std::optional<std::size_t> PolygonView::pieceAt(QPoint point) const
{
    for (std::size_t k = 0; k < shown.polygons.size(); ++k) {
        const Polygon& piece = shown.polygons[k];
        if (cellRect(piece.points[0].x, piece.points[0].y, piece.width, piece.height).contains(point))
            return k;
    }
    return std::nullopt;
}

}  // namespace parquo_graphics
