#include "parquo/files/SvgWriter.h"

#include "parquo/files/PieceColours.h"
#include "parquo/files/WholeFile.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <system_error>

namespace parquo {

namespace {

using parquo_graphics::Polygon;

// Text content safe for XML: markup characters become entities, and control characters,
// which XML does not allow even as entities, become blanks.
std::string escapeXml(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return escaped;
}

void appendAttribute(std::string& svg, const char* name, std::int64_t value)
{
    svg += ' ';
    svg += name;
    svg += "=\"";
    svg += std::to_string(value);
    svg += '"';
}

void appendRect(std::string& svg, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height)
{
    svg += "<rect";
    appendAttribute(svg, "x", x);
    appendAttribute(svg, "y", y);
    appendAttribute(svg, "width", width);
    appendAttribute(svg, "height", height);
}

void appendLine(std::string& svg, const char* className, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                std::int64_t y2)
{
    svg += "<line class=\"";
    svg += className;
    svg += '"';
    appendAttribute(svg, "x1", x1);
    appendAttribute(svg, "y1", y1);
    appendAttribute(svg, "x2", x2);
    appendAttribute(svg, "y2", y2);
}


// A stroke width or dash length in cells, with the few digits a picture needs.
std::string length(double cells)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", cells);
    return text;
}

std::string point(std::int64_t x, std::int64_t y)
{
    return std::to_string(x) + ',' + std::to_string(y);
}

// Dark text on light fills, light text on dark ones, as the window writes piece numbers:
// the fill's lightness, the mean of its largest and smallest channel, above 55 percent.
const char* textColourOn(const std::string& fill)
{
    int lowest = 255;
    int highest = 0;
    for (std::size_t at = 1; at + 2 <= fill.size(); at += 2) {
        const int channel = std::stoi(fill.substr(at, 2), nullptr, 16);
        lowest = std::min(lowest, channel);
        highest = std::max(highest, channel);
    }
    return 100 * (lowest + highest) > 2 * 55 * 255 ? "#000000" : "#ffffff";
}

// The characters of the UTF-8 text `text`: its bytes but those that continue a character.
std::int64_t characterCount(const std::string& text)
{
    return std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// Writes the names `typeNames` gives the types of `pieces` in the middle of each, one text
// each, as large as fits: glyphs taken, as for the title, as at most 2/3 of the font size
// wide, and at most half the piece high.
void appendNames(std::string& svg, const std::vector<Polygon>& pieces, std::int64_t usedHeight,
                 const std::map<std::int32_t, std::string>& typeNames)
{
    if (typeNames.empty())
        return;
    svg += "<g class=\"names\" font-family=\"sans-serif\" text-anchor=\"middle\" dominant-baseline=\"central\">\n";
    for (const Polygon& piece : pieces) {
        const auto named = typeNames.find(piece.id);
        if (named == typeNames.end() || named->second.empty())
            continue;
        const std::int64_t glyphs = characterCount(named->second);
        const std::int64_t fontSize =
            std::max<std::int64_t>(1, std::min<std::int64_t>(piece.height / 2, 3 * std::int64_t{piece.width} / (2 * glyphs)));
        const Polygon::Point upperLeft = piece.points[3];
        svg += "<text";
        appendAttribute(svg, "x", upperLeft.x + std::int64_t{piece.width} / 2);
        appendAttribute(svg, "y", usedHeight - (std::int64_t{upperLeft.y} + 1) + std::int64_t{piece.height} / 2);
        appendAttribute(svg, "font-size", fontSize);
        svg += " fill=\"";
        svg += textColourOn(pieceColour(piece.id));
        svg += "\">" + escapeXml(named->second) + "</text>\n";
    }
    svg += "</g>\n";
}

}  // namespace

std::string layoutSvg(const parquo_graphics::GraphicsStructP& layout, const std::string& title,
                      const std::map<std::int32_t, std::string>& typeNames)
{
    assert(layout);
    // Wide arithmetic keeps every sum exact, whatever the layout's numbers.
    const std::int64_t stripWidth = layout->width;
    const std::int64_t usedHeight = layout->height;

    // NOTE: a sans-serif glyph is taken as at most 2/3 of the font size wide. The title
    // gets the largest whole font size at which it spans no more than the strip, so it
    // stays readable at any scale; a title wider than that widens the picture.
    const std::int64_t titleLength = std::max<std::int64_t>(1, static_cast<std::int64_t>(title.size()));
    const std::int64_t fontSize = std::max<std::int64_t>(1, 3 * stripWidth / (2 * titleLength));
    const std::int64_t titleWidth = (2 * titleLength * fontSize + 2) / 3;
    const std::int64_t margin = fontSize;
    const std::int64_t left = -margin;
    const std::int64_t top = -3 * fontSize;
    const std::int64_t viewWidth = std::max(stripWidth, titleWidth) + 2 * margin;
    const std::int64_t viewHeight = usedHeight + 4 * fontSize;
    const std::string escapedTitle = escapeXml(title);
    // NOTE: a line is about 1/500 of the picture wide, so it looks like the window's
    // one-pixel pen at any size; a quarter cell at most, so small pieces keep their colour.
    const double pen = std::min(static_cast<double>(std::max(viewWidth, viewHeight)) / 500.0, 0.25);

    // The picture's size: a whole number of pixels per cell that makes its longer side about
    // 1000 pixels, so that converters render small layouts large enough to see.
    const std::int64_t pixelsPerCell = std::max<std::int64_t>(1, 1000 / std::max(viewWidth, viewHeight));

    std::string svg;
    svg.reserve(1024 + 64 * layout->polygons.size());
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    appendAttribute(svg, "width", viewWidth * pixelsPerCell);
    appendAttribute(svg, "height", viewHeight * pixelsPerCell);
    svg += " viewBox=\"" + std::to_string(left) + ' ' + std::to_string(top) + ' ' + std::to_string(viewWidth) + ' '
           + std::to_string(viewHeight) + "\" shape-rendering=\"crispEdges\">\n";
    svg += "<title>" + escapedTitle + "</title>\n";
    appendRect(svg, left, top, viewWidth, viewHeight);
    svg += " fill=\"#ffffff\"/>\n";
    svg += "<text x=\"0\"";
    appendAttribute(svg, "y", -2 * fontSize);
    appendAttribute(svg, "font-size", fontSize);
    svg += " font-family=\"sans-serif\" fill=\"#000000\">" + escapedTitle + "</text>\n";

    // The strip is open upwards: its side edges rise one margin above the used height.
    svg += "<polyline class=\"strip\" points=\"" + point(0, -margin) + ' ' + point(0, usedHeight) + ' '
           + point(stripWidth, usedHeight) + ' ' + point(stripWidth, -margin)
           + "\" fill=\"none\" stroke=\"#808080\" stroke-width=\"" + length(2 * pen) + "\"/>\n";

    svg += "<g class=\"pieces\" stroke=\"";
    svg += OutlineColour;
    svg += "\" stroke-width=\"" + length(pen) + "\">\n";
    for (const Polygon& piece : layout->polygons) {
        assert(piece.points.size() >= 4);
        // Vertex 3 is the upper-left covered cell; the picture's y axis points down.
        const Polygon::Point upperLeft = piece.points[3];
        appendRect(svg, upperLeft.x, usedHeight - (std::int64_t{upperLeft.y} + 1), piece.width, piece.height);
        svg += " fill=\"";
        svg += pieceColour(piece.id);
        svg += "\"/>\n";
    }
    svg += "</g>\n";
    appendNames(svg, layout->polygons, usedHeight, typeNames);

    appendLine(svg, "strip-edge", stripWidth, 0, stripWidth, usedHeight);
    svg += " stroke=\"";
    svg += StripEdgeColour;
    svg += "\" stroke-width=\"" + length(2 * pen) + "\"/>\n";
    appendLine(svg, "used-height", 0, 0, stripWidth, 0);
    svg += " stroke=\"#000000\" stroke-width=\"" + length(pen) + "\" stroke-dasharray=\"" + length(6 * pen) + ' '
           + length(4 * pen) + "\"/>\n";
    svg += "</svg>\n";
    return svg;
}

void writeLayoutSvg(const std::filesystem::path& path, const parquo_graphics::GraphicsStructP& layout,
                    const std::string& title, const std::map<std::int32_t, std::string>& typeNames)
{
    if (const std::error_code reason = writeWholeFile(path, layoutSvg(layout, title, typeNames)))
        throw SvgWriteError(path.string() + ": cannot write the drawing (" + reason.message() + ")");
}

}  // namespace parquo
