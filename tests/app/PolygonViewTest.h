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
    void stripEdgesStandOutsideThePieces_data();
    void stripEdgesStandOutsideThePieces();
    void aDashedLineMarksTheUsedHeight();
    void drawsNothingWithoutALayout();
    void aResizedFrameIsDrawnAtItsNewSize();
    void outlinesNeverHideTheColourOfSmallPieces();
    void pieceNumbersStandWhereTheyFit();
    void theWheelZoomsAroundThePointerAndFitReturns();
    void aTooltipNamesThePieceUnderThePointer();
    void aTooltipGivesTheTypesNameAndLengthsInTheUnit();
};
