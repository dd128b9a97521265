/*
 * Turns a layout into bytes in memory, then writes them to the file in one call. exportDrawing
 * paints through PolygonView::paintLayout onto an SVG generator, an image or a PDF writer, all
 * backed by one QBuffer. exportPlacements builds CSV text with the placements writers. Either way
 * the bytes go through writeWhole, and a failure comes back as a translated message that names the
 * path; success gives nothing. Callers pick the format with drawingFormatOf from the suffix before
 * calling exportDrawing.
 */
#include "app/LayoutExport.h"

#include "app/PolygonView.h"
#include "parquo/files/PlacementsFile.h"
#include "parquo/files/WholeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <sstream>
#include <string>

namespace parquo {

namespace {

// Pixels on the longer side of a picture's layout.
constexpr double PictureSide = 1000.0;
// Room around the layout and above it for its title and height.
constexpr int PictureMargin = 60;

// `bytes` written whole to `path`; why not, naming the file.
std::optional<QString> writeWhole(const QString& path, const QByteArray& bytes)
{
    // The path is encoded the way Qt names files on this system, and an empty error_code means the
    // whole file was written.
    const std::error_code failure =
        writeWholeFile(QFile::encodeName(path).toStdString(), std::string(bytes.constData(), bytes.size()));
    if (!failure)
        return std::nullopt;
    return QCoreApplication::translate("parquo::LayoutExport", "Datoteku %1 nije moguće zapisati: %2").arg(path, QString::fromStdString(failure.message()));
}

// The size of a picture of `layout`: its longer side about PictureSide pixels, with room
// for the title and the edges.
QSize pictureSize(const parquo_graphics::GraphicsStruct& layout)
{
    // Worked example: a layout 200 wide and 500 high has longer side 500, so the scale is 2. The
    // picture is 400 + 60 by 1000 + 120, that is 460 by 1120, with the height getting two margins
    // for the title. An empty layout keeps scale 1 and gives 60 by 120.
    const double longer = std::max(layout.width, layout.height);
    const double scale = longer > 0 ? PictureSide / longer : 1.0;
    return QSize(static_cast<int>(layout.width * scale) + PictureMargin,
                 static_cast<int>(layout.height * scale) + 2 * PictureMargin);
}

}  // namespace

std::optional<DrawingFormat> drawingFormatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg"))
        return DrawingFormat::Svg;
    if (suffix == QLatin1String("png"))
        return DrawingFormat::Png;
    if (suffix == QLatin1String("pdf"))
        return DrawingFormat::Pdf;
    return std::nullopt;
}

std::optional<QString> exportDrawing(const QString& path, DrawingFormat format,
                                     const parquo_graphics::GraphicsStruct& layout,
                                     const std::vector<std::int32_t>& pieceNumbers, const Problem* problem,
                                     const QString& title)
{
    // The PDF case uses this size only to choose the page orientation.
    const QSize size = pictureSize(layout);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // All formats write into this buffer, so the file is touched only once, after painting has
    // ended.
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case DrawingFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        // A view box equal to the size makes one painter unit one SVG user unit.
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        svg.setDescription(QCoreApplication::translate("parquo::LayoutExport", "Raspored dijelova na traci, nacrtan programom Parquo2D"));
        // The painter ends at this case's closing brace, which is when the generator finishes its
        // document in the buffer.
        QPainter painter(&svg);
        painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        parquo_graphics::PolygonView::paintLayout(painter, QRect(QPoint(0, 0), size), layout, pieceNumbers, problem,
                                                  title);
        break;
    }
    case DrawingFormat::Png: {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            parquo_graphics::PolygonView::paintLayout(painter, image.rect(), layout, pieceNumbers, problem, title);
        }
        // Encoding failed, so nothing is written and the message names the intended path.
        if (!image.save(&buffer, "PNG"))
            return QCoreApplication::translate("parquo::LayoutExport", "Sliku %1 nije moguće sastaviti.").arg(path);
        break;
    }
    case DrawingFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Parquo2D"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // The page is A4, landscape for a picture wider than tall, for example 460 by 1120 gives
        // portrait.
        pdf.setPageOrientation(size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
        pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        QPainter painter(&pdf);
        // The painter's viewport is the page's area inside the 10 mm margins, so the layout is
        // fitted to it rather than to the pixel size.
        parquo_graphics::PolygonView::paintLayout(painter, painter.viewport(), layout, pieceNumbers, problem, title);
        break;
    }
    }
    // The buffer is closed so the PDF writer, which ends with its painter, has flushed into
    // `bytes`.
    buffer.close();
    return writeWhole(path, bytes);
}

std::optional<QString> exportPlacements(const QString& path, const parquo_graphics::GraphicsStruct& layout,
                                        const std::vector<std::int32_t>& order, const QString& numberColumn,
                                        std::int64_t number, const Problem& problem)
{
    std::ostringstream text;
    writePlacementsHeader(text, numberColumn.toStdString(), problem);
    // The problem's piece count tells placementsOf how many pieces the order covers.
    writePlacements(text, {number, placementsOf(layout, order, problem.pieces.size()), numberColumn.toStdString()}, problem);
    const std::string written = text.str();
    return writeWhole(path, QByteArray(written.data(), static_cast<int>(written.size())));
}

}  // namespace parquo
