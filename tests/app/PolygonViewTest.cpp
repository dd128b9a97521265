/*
 * Tests a widget that draws a strip layout of rectangular pieces. Each test puts the view in a
 * white frame, grabs the frame as an image and checks pixel colours at positions taken from the
 * view's own cellRect mapping from cells to pixels. The helpers build pieces as four inclusive
 * corner cells and wrap them in a layout with a fixed fitness. The tests check the scale and
 * bottom anchoring, colours by type, the strip edges, the dashed used-height line, empty layouts,
 * resizing, and that outlines are left out on tiny pieces. They also check piece numbers, wheel
 * zoom and tooltip text.
 */
#include "PolygonViewTest.h"

#include "app/PolygonView.h"
#include "parquo/files/PieceColours.h"
#include "parquo/layout/GraphicsStruct.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTest>
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>
#include <memory>
#include <vector>

using parquo_graphics::GraphicsStruct;
using parquo_graphics::Polygon;

// Registers GraphicsStruct as a QMetaType so it can be used as a QTest::addColumn type and read
// back with QFETCH. Without this, the data tables that hold layouts do not compile.
Q_DECLARE_METATYPE(GraphicsStruct)

namespace {

// QColor::name() gives lower-case #rrggbb, so every expected colour is written in that form and
// compared as a plain string.
const QString Background = QStringLiteral("#ffffff");
const QString StripEdge = QString::fromLatin1(parquo::StripEdgeColour);

// Most tests take the expected fill from the same pieceColour table the code under test uses, so
// they do not depend on exact values. Only coloursFollowTheTypeNumber fixes hex values.
QString fillOf(std::int32_t type)
{
    return QString::fromStdString(parquo::pieceColour(type));
}

// A piece of `width` x `height` cells and type `type` whose lower-left cell is (x, y).
Polygon placedPiece(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    // Corners are inclusive cell coordinates, not edges. For example, placedPiece(1, 4, 5, 2, 3)
    // gives (4,5), (5,5), (5,7), (4,7) with area 6.
    Polygon piece;
    piece.points = {{x, y}, {x + width - 1, y}, {x + width - 1, y + height - 1}, {x, y + height - 1}};
    piece.width = width;
    piece.height = height;
    piece.area = width * height;
    // The type is stored in id. The tooltip tests read it back as "tip".
    piece.id = type;
    return piece;
}

GraphicsStruct layoutOf(std::int32_t stripWidth, std::int32_t height, std::vector<Polygon> pieces)
{
    GraphicsStruct layout;
    layout.polygons = std::move(pieces);
    layout.width = stripWidth;
    layout.height = height;
    // Fitness is fixed at 50 and none of these tests check it.
    layout.fitness = 50;
    return layout;
}

// A white frame of the given size with a view covering it, as the window holds one.
class Frame {
public:
    // The view is a child of widget, so widget owns it and deletes it; the raw pointer is never
    // freed here. The white palette with auto-fill makes any area the view leaves unpainted grab
    // as Background.
    explicit Frame(QSize size)
        : view(new parquo_graphics::PolygonView(&widget))
    {
        QPalette white = widget.palette();
        white.setColor(QPalette::Window, Qt::white);
        widget.setPalette(white);
        widget.setAutoFillBackground(true);
        widget.resize(size);
        // Resizing the view to the largest widget size keeps it covering the frame even after the
        // frame itself is resized later.
        view->resize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // The frame is shown so that grab() paints the real widgets.
        widget.show();
    }

    QWidget widget;
    parquo_graphics::PolygonView* view;

    // Each call grabs afresh, so it sees the latest showLayout. Loops grab once into an image
    // instead of calling colourAt per pixel.
    QImage image() { return widget.grab().toImage(); }
    QString colourAt(int x, int y) { return QColor(image().pixel(x, y)).name(); }
    QString colourAt(QPoint point) { return colourAt(point.x(), point.y()); }
};

}  // namespace

// Which side decides the scale follows from the ratios. A 300×400 frame with a 10×20 strip gives
// 30 px per cell across and 20 down, so height decides. A 300×900 frame gives 30 against 45, so
// width decides. A 301×401 frame makes the scale a fraction.
void PolygonViewTest::drawsPiecesToScaleFromTheBottom_data()
{
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<GraphicsStruct>("layout");
    QTest::addColumn<bool>("heightDecides");

    QTest::newRow("piece at the origin, height decides the scale")
        << QSize(300, 400) << layoutOf(10, 20, {placedPiece(1, 0, 0, 5, 2)}) << true;
    QTest::newRow("width decides the scale") << QSize(300, 900) << layoutOf(10, 20, {placedPiece(1, 0, 0, 5, 2)})
                                             << false;
    QTest::newRow("piece away from the left and the bottom")
        << QSize(300, 400) << layoutOf(10, 20, {placedPiece(1, 4, 5, 2, 3)}) << true;
    QTest::newRow("fractional scale") << QSize(301, 401) << layoutOf(10, 20, {placedPiece(1, 3, 1, 5, 2)}) << true;
}

void PolygonViewTest::drawsPiecesToScaleFromTheBottom()
{
    QFETCH(QSize, frameSize);
    QFETCH(GraphicsStruct, layout);
    QFETCH(bool, heightDecides);
    Frame frame(frameSize);
    frame.view->showLayout(layout);
    const Polygon& piece = layout.polygons.front();
    const QRect strip = frame.view->cellRect(0, 0, layout.width, layout.height);
    const QRect drawn = frame.view->cellRect(piece.points[0].x, piece.points[0].y, piece.width, piece.height);

    // The whole layout fits the frame, its bottom close to the frame's bottom; the scale is
    // the one that makes the deciding side fill the frame but its margins.
    QVERIFY(QRect(QPoint(0, 0), frameSize).contains(strip));
    // The strip's bottom must sit within 10 px of the frame's bottom edge.
    QVERIFY(frameSize.height() - 1 - strip.bottom() <= 10);
    // The deciding side fills the frame except for less than 50 px of margin in height, or 20 px
    // in width.
    if (heightDecides)
        QVERIFY(strip.height() > frameSize.height() - 50);
    else
        QVERIFY(strip.width() > frameSize.width() - 20);
    // Cells are square: the scale is one for both directions.
    const double scaleX = static_cast<double>(strip.width()) / layout.width;
    const double scaleY = static_cast<double>(strip.height()) / layout.height;
    // Pixel rectangles are rounded, so the two scales may differ by less than one pixel per cell.
    QVERIFY(std::fabs(scaleX - scaleY) < 1.0);
    QVERIFY(std::abs(drawn.width() - static_cast<int>(std::lround(scaleX * piece.width))) <= 1);
    // Cell y grows upwards while pixel y grows downwards. A piece at cell row 5 with about 18 px
    // per cell ends about 90 px above the strip's bottom.
    QVERIFY(std::abs(drawn.bottom() - (strip.bottom() - static_cast<int>(std::lround(scaleY * piece.points[0].y)))) <= 1);
    QCOMPARE(frame.colourAt(drawn.center()), fillOf(1));
    // Samples 2 px inside the corner to miss the outline. Samples 2 px above and to the right of
    // the piece, where empty strip cells must stay white.
    QCOMPARE(frame.colourAt(drawn.right() - 2, drawn.bottom() - 2), fillOf(1));
    QCOMPARE(frame.colourAt(drawn.center().x(), drawn.top() - 2), Background);
    QCOMPARE(frame.colourAt(drawn.right() + 2, drawn.center().y()), Background);
}

void PolygonViewTest::coloursFollowTheTypeNumber_data()
{
    QTest::addColumn<std::int32_t>("type");
    QTest::addColumn<QString>("colour");

    QTest::newRow("type 1, first colour") << 1 << "#1ac500";
    QTest::newRow("type 2") << 2 << "#539e47";
    QTest::newRow("type 14, last colour of the table") << 14 << "#7092be";
    QTest::newRow("type 15, a colour of its own") << 15 << fillOf(15);
    QTest::newRow("type 0 takes the first colour") << 0 << "#1ac500";
    QTest::newRow("negative type takes the first colour") << -13 << "#1ac500";
}

void PolygonViewTest::coloursFollowTheTypeNumber()
{
    QFETCH(std::int32_t, type);
    QFETCH(QString, colour);
    Frame frame(QSize(300, 400));

    frame.view->showLayout(layoutOf(10, 20, {placedPiece(type, 0, 0, 5, 2)}));

    QCOMPARE(frame.colourAt(frame.view->cellRect(0, 0, 5, 2).center()), colour);
    QVERIFY(fillOf(15) != fillOf(1));
}

void PolygonViewTest::stripEdgesStandOutsideThePieces_data()
{
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<GraphicsStruct>("layout");

    // Both rows use a single piece that fills the whole strip. At 104×400 an 11×4 strip gets fewer
    // than 10 px per cell, so the right edge lands near the frame's border.
    QTest::newRow("height decides the scale") << QSize(300, 400) << layoutOf(10, 20, {placedPiece(1, 0, 0, 10, 20)});
    // The right edge once fell on the frame's border, where it could not be seen.
    QTest::newRow("width decides the scale") << QSize(104, 400) << layoutOf(11, 4, {placedPiece(1, 0, 0, 11, 4)});
}

// The strip's edges stand beside its outermost cells, never over them, and rise to the top
// of the frame: the strip is open upwards.
void PolygonViewTest::stripEdgesStandOutsideThePieces()
{
    QFETCH(QSize, frameSize);
    QFETCH(GraphicsStruct, layout);
    Frame frame(frameSize);

    frame.view->showLayout(layout);

    const QRect strip = frame.view->cellRect(0, 0, layout.width, layout.height);
    // The pixel columns at the strip's left and right belong to the piece, so they show neither
    // the edge colour nor white.
    for (const int x : {strip.left(), strip.right()}) {
        QVERIFY(frame.colourAt(x, strip.center().y()) != StripEdge);
        QVERIFY(frame.colourAt(x, strip.center().y()) != Background);
    }
    // y = 1 lies near the frame's top, so the edges must run all the way up.
    for (const int y : {1, strip.center().y(), strip.bottom()}) {
        QCOMPARE(frame.colourAt(strip.left() - 1, y), StripEdge);
        QCOMPARE(frame.colourAt(strip.right() + 1, y), StripEdge);
    }
    // The right edge line and one more pixel column must both fit inside the frame.
    QVERIFY(strip.right() + 2 < frameSize.width());
    QCOMPARE(frame.colourAt(strip.center().x(), strip.bottom() + 1), StripEdge);
}

void PolygonViewTest::aDashedLineMarksTheUsedHeight()
{
    Frame frame(QSize(300, 400));

    frame.view->showLayout(layoutOf(10, 20, {placedPiece(1, 0, 0, 4, 15)}));

    // Above the piece, where the strip is empty, the used height's row shows dark dashes.
    const QRect top = frame.view->cellRect(0, 20, 10, 1);
    const QImage image = frame.image();
    int dark = 0;
    // Starts at cell column 5, to the right of the 4-wide piece, so only the empty part of the
    // strip is scanned. More than 10 dark pixels means a line, without fixing the dash pattern.
    for (int x = frame.view->cellRect(5, 0, 1, 1).left(); x < top.right(); ++x) {
        if (QColor(image.pixel(x, top.bottom() + 1)).lightness() < 80)
            ++dark;
    }
    QVERIFY(dark > 10);
    // Cell (7,18) is empty and below height 20, so it stays white.
    QCOMPARE(frame.colourAt(frame.view->cellRect(7, 18, 1, 1).center()), Background);
}

void PolygonViewTest::drawsNothingWithoutALayout()
{
    // One frame never receives a layout. The other gets height 0 and no pieces. Both must grab as
    // pure white, and the second must give an empty cellRect.
    Frame unused(QSize(300, 400));
    Frame emptyLayout(QSize(300, 400));
    emptyLayout.view->showLayout(layoutOf(10, 0, {}));

    QImage blank(300, 400, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // QImage equality also compares format, so both sides are converted to RGB32 first.
    QCOMPARE(unused.image().convertToFormat(QImage::Format_RGB32), blank);
    QCOMPARE(emptyLayout.image().convertToFormat(QImage::Format_RGB32), blank);
    QVERIFY(emptyLayout.view->cellRect(0, 0, 1, 1).isEmpty());
}

void PolygonViewTest::aResizedFrameIsDrawnAtItsNewSize()
{
    Frame frame(QSize(300, 400));
    frame.view->showLayout(layoutOf(10, 20, {placedPiece(1, 0, 0, 5, 2)}));
    const QRect before = frame.view->cellRect(0, 0, 5, 2);

    // Only the parent is resized; the oversized view still covers it. Doubling the frame should
    // roughly double the cell width, within 20 px.
    frame.widget.resize(600, 800);

    const QRect after = frame.view->cellRect(0, 0, 5, 2);
    QVERIFY(std::abs(after.width() - 2 * before.width()) <= 20);
    QVERIFY(800 - after.bottom() <= 10);
    QCOMPARE(frame.colourAt(after.center()), fillOf(1));
}

// On a problem of many small pieces the outlines once covered a sixth of the layout and
// looked like waste: a piece of a few pixels is drawn in its colour alone.
void PolygonViewTest::outlinesNeverHideTheColourOfSmallPieces()
{
    // A 60×100 grid of 1×1 pieces alternates types 1 and 2 like a checkerboard. In a 300×400
    // frame, height decides at under 4 px per cell.
    std::vector<Polygon> pieces;
    for (std::int32_t y = 0; y < 100; ++y) {
        for (std::int32_t x = 0; x < 60; ++x)
            pieces.push_back(placedPiece(1 + (x + y) % 2, x, y, 1, 1));
    }
    Frame frame(QSize(300, 400));
    frame.view->showLayout(layoutOf(60, 100, pieces));

    const QRect strip = frame.view->cellRect(0, 0, 60, 100);
    const QImage image = frame.image();
    int coloured = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y) {
        for (int x = strip.left(); x <= strip.right(); ++x) {
            const QString colour = QColor(image.pixel(x, y)).name();
            if (colour == fillOf(1) || colour == fillOf(2))
                ++coloured;
        }
    }
    // At least 99% of the strip's pixels must be exactly one of the two fill colours.
    QVERIFY(coloured >= strip.width() * strip.height() * 99 / 100);

    // A large piece keeps its outline, in a darker shade of its colour.
    frame.view->showLayout(layoutOf(10, 20, {placedPiece(1, 0, 0, 5, 5)}));
    const QRect large = frame.view->cellRect(0, 0, 5, 5);
    const QColor edge(frame.image().pixel(large.left(), large.center().y()));
    QVERIFY(edge.name() != fillOf(1));
    QVERIFY(edge.lightness() < QColor(fillOf(1)).lightness());
}

void PolygonViewTest::pieceNumbersStandWhereTheyFit()
{
    Frame frame(QSize(300, 400));
    // A 40×40 strip gets about 7 px per cell. The 20×20 piece has room for a number, but the 1×1
    // piece does not.
    const GraphicsStruct layout = layoutOf(40, 40, {placedPiece(1, 0, 0, 20, 20), placedPiece(2, 20, 0, 1, 1)});
    frame.view->showLayout(layout);
    const QImage without = frame.image();

    // The numbers are given in piece order: 17 for the large piece, 23 for the small one.
    frame.view->showLayout(layout, {17, 23});
    const QImage with = frame.image();

    // Compares the two grabs pixel by pixel inside one rectangle.
    const auto differs = [&](const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (without.pixel(x, y) != with.pixel(x, y))
                    return true;
            }
        }
        return false;
    };
    QVERIFY(differs(frame.view->cellRect(0, 0, 20, 20)));
    QVERIFY(!differs(frame.view->cellRect(20, 0, 1, 1)));
}

void PolygonViewTest::theWheelZoomsAroundThePointerAndFitReturns()
{
    Frame frame(QSize(300, 400));
    frame.view->showLayout(layoutOf(10, 20, {placedPiece(1, 0, 0, 5, 2), placedPiece(2, 5, 0, 5, 2)}));
    const QRect before = frame.view->cellRect(4, 0, 2, 2);
    const QPoint pointer = before.center();

    // An angle delta of 120 is one standard wheel notch, which is expected to zoom by 1.25. The
    // pointer sits on the boundary between the two pieces and must stay within 2 px of the same
    // cells.
    QWheelEvent wheel(QPointF(pointer), QPointF(frame.widget.mapToGlobal(pointer)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(frame.view, &wheel);

    QCOMPARE(frame.view->zoom(), 1.25);
    const QRect after = frame.view->cellRect(4, 0, 2, 2);
    QVERIFY(std::abs(after.width() - static_cast<int>(std::lround(before.width() * 1.25))) <= 2);
    QVERIFY((after.center() - pointer).manhattanLength() <= 2);

    // 1.25 × 0.1 would be 0.125, but zoom() reads 1.0 afterwards. fitToWindow must then restore
    // the exact unzoomed rectangle even after zooming in by 4.
    frame.view->zoomBy(0.1, pointer);
    QCOMPARE(frame.view->zoom(), 1.0);
    frame.view->zoomBy(4.0, pointer);
    frame.view->fitToWindow();
    QCOMPARE(frame.view->cellRect(4, 0, 2, 2), before);
}

void PolygonViewTest::aTooltipNamesThePieceUnderThePointer()
{
    Frame frame(QSize(300, 400));
    // Only the unit is set here, so sizes and positions are shown in whole cells. Cell (9,5) is
    // empty, so it gives an empty string.
    auto inMillimetres = std::make_shared<parquo::Problem>();
    inMillimetres->unit = "mm";
    frame.view->showLayout(layoutOf(10, 20, {placedPiece(1, 0, 0, 5, 2), placedPiece(3, 5, 0, 4, 1)}), {7, 2},
                           inMillimetres);

    QCOMPARE(frame.view->pieceTextAt(frame.view->cellRect(6, 0, 1, 1).center()),
             QStringLiteral("Dio 2, tip 3\nVeličina: 4 × 1 mm\nPoložaj: x 5, y 0"));
    QCOMPARE(frame.view->pieceTextAt(frame.view->cellRect(1, 1, 1, 1).center()),
             QStringLiteral("Dio 7, tip 1\nVeličina: 5 × 2 mm\nPoložaj: x 0, y 0"));
    QCOMPARE(frame.view->pieceTextAt(frame.view->cellRect(9, 5, 1, 1).center()), QString());
}

void PolygonViewTest::aTooltipGivesTheTypesNameAndLengthsInTheUnit()
{
    Frame frame(QSize(300, 400));
    auto problem = std::make_shared<parquo::Problem>();
    problem->unit = "mm";
    // With cellLength {1,1} set, the 4×1 piece reads 0.4 × 0.1 and x 5 reads 0.5. Only type 3 has
    // a name, so only its text has a Naziv line, with the ampersand kept as written.
    problem->cellLength = {1, 1};
    problem->typeNames = {{3, "Side & back"}};
    frame.view->showLayout(layoutOf(10, 20, {placedPiece(1, 0, 0, 5, 2), placedPiece(3, 5, 0, 4, 1)}), {7, 2},
                           problem);

    QCOMPARE(frame.view->pieceTextAt(frame.view->cellRect(6, 0, 1, 1).center()),
             QStringLiteral("Dio 2, tip 3\nNaziv: Side & back\nVeličina: 0.4 × 0.1 mm\nPoložaj: x 0.5, y 0"));
    QCOMPARE(frame.view->pieceTextAt(frame.view->cellRect(1, 1, 1, 1).center()),
             QStringLiteral("Dio 7, tip 1\nVeličina: 0.5 × 0.2 mm\nPoložaj: x 0, y 0"));
}
