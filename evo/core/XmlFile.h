#pragma once

#include <pugixml.hpp>

#include <string>

namespace evo {

// Reading and writing the engine's XML files. Text is taken byte for byte: nothing is
// decoded on reading or encoded on writing, whatever the declaration says, so names and
// paths in any single-byte encoding come back unchanged.

// Whether an element or attribute name equals `expected` regardless of letter case, as
// the parameter file's root, "Entry" and "key" are matched.
bool equalsIgnoringCase(const char* name, const char* expected);

// Parses `text` into `document`, trimming the blanks around texts and dropping texts of
// white space only. On failure answers the parser's description followed by
// " (line N, col M)" of the problem in `text`; on success an empty text.
std::string parseXml(pugi::xml_document& document, const std::string& text);

// The line and column, both from 1, of byte `offset` of `text`, as " (line N, col M)".
std::string textPosition(const std::string& text, std::ptrdiff_t offset);

// Writes `document` to `path` after the declaration <?xml version="1.0"
// encoding="ISO-8859-1"?>, one tab per level. The file is written beside the target and
// renamed into place, so a failed write leaves the old file whole. False when it fails.
bool saveXml(const pugi::xml_document& document, const std::string& path);

}  // namespace evo
