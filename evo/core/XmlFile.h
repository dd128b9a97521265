#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <optional>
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
// " (line N, col M)" of the problem in `text`; on success an empty text. Text or a second
// element outside the root element is a failure too.
std::string parseXml(pugi::xml_document& document, const std::string& text);

// Something that stands outside the root element of a document: what it is and the
// offset of its first byte.
struct OutsideContent {
    std::string what;
    std::ptrdiff_t offset = 0;
};

// The first thing that stands outside the root element of `text`, a document that parses:
// text, or an element after the root; nothing when only comments, processing
// instructions and white space do.
std::optional<OutsideContent> contentOutsideRoot(const std::string& text);

// The line and column, both from 1, of byte `offset` of `text`, as " (line N, col M)".
std::string textPosition(const std::string& text, std::ptrdiff_t offset);

// Writes `document` to `path` after the declaration <?xml version="1.0"
// encoding="ISO-8859-1"?>, one tab per level. A file is written beside the target
// (`path` + ".tmp") and renamed into place, so a failed write leaves the old file whole;
// threads of one process write one at a time, so that writers of one file at the same
// time each leave a whole document. A device or a pipe is written directly. False when it
// fails.
bool saveXml(const pugi::xml_document& document, const std::string& path);

}  // namespace evo
