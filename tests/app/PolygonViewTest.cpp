#include "PolygonViewTest.h"

#include "app/PolygonView.h"
#include "parquo/GraphicsStruct.h"
#include "parquo/PieceColours.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QTest>
#include <QWidget>

#include <memory>

using parquo_graphics::GraphicsStruct;
using parquo_graphics::Polygon;

Q_DECLARE_METATYPE(GraphicsStruct)

namespace {

const QString Background = QStringLiteral("#ffffff");
const QString Outline = QString::fromLatin1(parquo::OutlineColour);
const QString StripEdge = QString::fromLatin1(parquo::StripEdgeColour);

// A piece of `width` x `height` cells and type `type` whose lower-left cell is (x, y).
Polygon placedPiece(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    Polygon piece;
    piece.points = {{x, y}, {x + width - 1, y}, {x + width - 1, y + height - 1}, {x, y + height - 1}};
    piece.width = width;
    piece.height = height;
    piece.area = width * height;
    piece.id = type;
    return piece;
}

GraphicsStruct layoutOf(std::int32_t stripWidth, std::int32_t height, std::vector<Polygon> pieces)
{
    GraphicsStruct layout;
    layout.polygons = std::move(pieces);
    layout.width = stripWidth;
    layout.height = height;
    return layout;
}

// A white frame of the given size with a view covering it, as the window holds one.
class Frame {
public:
    explicit Frame(QSize size)
        : view(new parquo_graphics::PolygonView(&widget))
    {
        QPalette white = widget.palette();
        white.setColor(QPalette::Window, Qt::white);
        widget.setPalette(white);
        widget.setAutoFillBackground(true);
        widget.resize(size);
        view->resize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        widget.show();
    }

    QWidget widget;
    parquo_graphics::PolygonView* view;

    QString colourAt(int x, int y) { return QColor(widget.grab().toImage().pixel(x, y)).name(); }
};

}  // namespace

void PolygonViewTest::drawsPiecesToScaleFromTheBottom_data()
{
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<GraphicsStruct>("layout");
    QTest::addColumn<QRect>("drawn");

    // 300 x 400 against 10 x 20 cells: the height gives the smaller scale, 20.
    QTest::newRow("piece at the origin, height decides the scale")
        << QSize(300, 400) << layoutOf(10, 20, {placedPiece(1, 0, 0, 5, 2)}) << QRect(0, 360, 100, 40);
    QTest::newRow("width decides the scale")
        << QSize(300, 900) << layoutOf(10, 20, {placedPiece(1, 0, 0, 5, 2)}) << QRect(0, 840, 150, 60);
    QTest::newRow("piece away from the left and the bottom")
        << QSize(300, 400) << layoutOf(10, 20, {placedPiece(1, 4, 5, 2, 3)}) << QRect(80, 240, 40, 60);
    QTest::newRow("fractional scale, every length cut toward zero")
        << QSize(301, 401) << layoutOf(10, 20, {placedPiece(1, 3, 1, 5, 2)}) << QRect(60, 340, 100, 40);
}

void PolygonViewTest::drawsPiecesToScaleFromTheBottom()
{
    QFETCH(QSize, frameSize);
    QFETCH(GraphicsStruct, layout);
    QFETCH(QRect, drawn);
    Frame frame(frameSize);
    frame.view->showLayout(layout);
    const QString fill = QString::fromLatin1(parquo::pieceColour(1));
    const int right = drawn.x() + drawn.width();
    const int bottom = drawn.y() + drawn.height();

    QCOMPARE(frame.colourAt(drawn.x(), drawn.y()), Outline);
    QCOMPARE(frame.colourAt(right, drawn.y() + 1), Outline);
    QCOMPARE(frame.colourAt(drawn.x() + 1, drawn.y() + 1), fill);
    QCOMPARE(frame.colourAt(right - 1, bottom - 1), fill);
    QCOMPARE(frame.colourAt(drawn.x() + 1, drawn.y() - 1), Background);
    QCOMPARE(frame.colourAt(right + 1, drawn.y() + 1), Background);
    if (bottom < frameSize.height())
        QCOMPARE(frame.colourAt(drawn.x() + 1, bottom), Outline);
}

void PolygonViewTest::coloursFollowTheTypeNumber_data()
{
    QTest::addColumn<std::int32_t>("type");
    QTest::addColumn<QString>("colour");

    QTest::newRow("type 1, first colour") << 1 << "#1ac500";
    QTest::newRow("type 2") << 2 << "#539e47";
    QTest::newRow("type 14, last colour") << 14 << "#7092be";
    QTest::newRow("type 15 like type 1") << 15 << "#1ac500";
    QTest::newRow("type 29 like type 1") << 29 << "#1ac500";
    QTest::newRow("type 0 takes the first colour") << 0 << "#1ac500";
    QTest::newRow("negative type takes the first colour") << -13 << "#1ac500";
}

void PolygonViewTest::coloursFollowTheTypeNumber()
{
    QFETCH(std::int32_t, type);
    QFETCH(QString, colour);
    Frame frame(QSize(300, 400));

    frame.view->showLayout(layoutOf(10, 20, {placedPiece(type, 0, 0, 5, 2)}));

    QCOMPARE(frame.colourAt(50, 380), colour);
}

void PolygonViewTest::stripEdgeStandsBesideThePieces_data()
{
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<GraphicsStruct>("layout");
    QTest::addColumn<int>("edge");
    QTest::addColumn<int>("top");

    QTest::newRow("height decides the scale: the frame's full height")
        << QSize(300, 400) << layoutOf(10, 20, {placedPiece(1, 0, 0, 5, 2)}) << 200 << 0;
    // 104 / 11 in single precision times 11 falls just short of 104, so the edge shows.
    QTest::newRow("width decides the scale: only beside the pieces")
        << QSize(104, 400) << layoutOf(11, 4, {placedPiece(1, 0, 0, 5, 4)}) << 103 << 362;
}

void PolygonViewTest::stripEdgeStandsBesideThePieces()
{
    QFETCH(QSize, frameSize);
    QFETCH(GraphicsStruct, layout);
    QFETCH(int, edge);
    QFETCH(int, top);
    Frame frame(frameSize);

    frame.view->showLayout(layout);

    QCOMPARE(frame.colourAt(edge, top), StripEdge);
    QCOMPARE(frame.colourAt(edge, frameSize.height() - 1), StripEdge);
    if (top > 0)
        QCOMPARE(frame.colourAt(edge, top - 1), Background);
}

void PolygonViewTest::drawsNothingWithoutALayout()
{
    Frame unused(QSize(300, 400));
    Frame emptyLayout(QSize(300, 400));
    emptyLayout.view->showLayout(layoutOf(10, 0, {}));

    QImage blank(300, 400, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QCOMPARE(unused.widget.grab().toImage().convertToFormat(QImage::Format_RGB32), blank);
    QCOMPARE(emptyLayout.widget.grab().toImage().convertToFormat(QImage::Format_RGB32), blank);
}

void PolygonViewTest::aResizedFrameIsDrawnAtItsNewSize()
{
    Frame frame(QSize(300, 400));
    frame.view->showLayout(layoutOf(10, 20, {placedPiece(1, 0, 0, 5, 2)}));
    const QString fill = QString::fromLatin1(parquo::pieceColour(1));
    QCOMPARE(frame.colourAt(150, 390), Background);

    // 600 x 800: the scale becomes 40, the piece 200 x 80 at the new bottom.
    frame.widget.resize(600, 800);

    QCOMPARE(frame.colourAt(150, 790), fill);
    QCOMPARE(frame.colourAt(150, 719), Background);
    QCOMPARE(frame.colourAt(200, 760), Outline);
    QCOMPARE(frame.colourAt(400, 100), StripEdge);
}
