#pragma once

#include <QObject>

// The layout view, drawn into a frame of known size and read back pixel by pixel.
class PolygonViewTest : public QObject {
    Q_OBJECT

private slots:
    void drawsPiecesToScaleFromTheBottom_data();
    void drawsPiecesToScaleFromTheBottom();
    void coloursFollowTheTypeNumber_data();
    void coloursFollowTheTypeNumber();
    void stripEdgeStandsBesideThePieces_data();
    void stripEdgeStandsBesideThePieces();
    void drawsNothingWithoutALayout();
    void aResizedFrameIsDrawnAtItsNewSize();
};
