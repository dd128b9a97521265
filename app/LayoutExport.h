#pragma once

#include "parquo/layout/GraphicsStruct.h"
#include "parquo/layout/Problem.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Writing the layout the window shows into files other programs read. Each file is written
// whole through a temporary file beside it and renamed into place, so that a failed write
// leaves an older file as it was.
namespace parquo {

// The drawing formats, told by the file name's suffix.
enum class DrawingFormat { Svg, Png, Pdf };

// The format `path`'s suffix names (in any letter case), or nothing.
std::optional<DrawingFormat> drawingFormatOf(const QString& path);

// Writes the drawing of `layout`, its pieces numbered by `pieceNumbers` in placement order,
// lengths in the unit of `problem` (none: whole cells) and `title` above it, as the view
// draws it at the fitting scale: an SVG or PNG picture about 1000 pixels on its longer side,
// or a one-page PDF document. Why it could not be written, naming the file; nothing when it
// was.
std::optional<QString> exportDrawing(const QString& path, DrawingFormat format,
                                     const parquo_graphics::GraphicsStruct& layout,
                                     const std::vector<std::int32_t>& pieceNumbers, const Problem* problem,
                                     const QString& title);

// Writes where each piece of `layout`, a layout of `problem` laid out from `order` (its turn
// tokens passed over), lies: a
// header "<numberColumn>,piece,type,x,y,width,height" (the lengths with the unit, and the
// columns rotated and name for a problem with cutting settings or names), then one row per
// piece, each led by `number`, as the command line's --csv writes them. Why it could not be
// written, naming the file; nothing when it was.
std::optional<QString> exportPlacements(const QString& path, const parquo_graphics::GraphicsStruct& layout,
                                        const std::vector<std::int32_t>& order, const QString& numberColumn,
                                        std::int64_t number, const Problem& problem);

}  // namespace parquo
