#pragma once

#include "parquo/layout/GraphicsStruct.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace parquo {

// A drawing that cannot be written. The text names the path.
class SvgWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The SVG drawing of `layout` (not null), one unit per cell, its width and height set to a
// whole number of pixels per cell that makes the longer side about 1000 pixels: each piece filled in its
// type's colour with the outline pen, y = 0 of the strip at the bottom; the name
// `typeNames` gives its type, when it gives one, in the middle of each piece, as large as
// fits its width and half its height; the strip's left, bottom and right edges, rising a
// little above the used height; the right edge over the pieces as the window draws it; a
// dashed line at the used height; and `title` above, also as the document title. Every
// coordinate is an integer.
std::string layoutSvg(const parquo_graphics::GraphicsStructP& layout, const std::string& title,
                      const std::map<std::int32_t, std::string>& typeNames = {});

// Writes layoutSvg(layout, title, typeNames) to `path` through a temporary file beside it
// that is renamed into place, so a failed write leaves an older drawing whole. Throws
// SvgWriteError naming `path` when it cannot be written.
void writeLayoutSvg(const std::filesystem::path& path, const parquo_graphics::GraphicsStructP& layout,
                    const std::string& title, const std::map<std::int32_t, std::string>& typeNames = {});

}  // namespace parquo
