#include "evo/core/XmlFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

namespace evo {

bool equalsIgnoringCase(const char* name, const char* expected)
{
    // NOTE: ASCII letters only, so the outcome never depends on the locale the program set.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; *name != '\0' && *expected != '\0'; ++name, ++expected) {
        if (lower(*name) != lower(*expected))
            return false;
    }
    return *name == *expected;
}

std::string parseXml(pugi::xml_document& document, const std::string& text)
{
    // NOTE: UTF-8 "decoding" in pugixml copies bytes as they are, which is what keeps
    // single-byte text unchanged.
    const unsigned options = pugi::parse_default | pugi::parse_trim_pcdata;
    const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!result)
        return std::string(result.description()) + textPosition(text, result.offset);
    if (const std::optional<OutsideContent> outside = contentOutsideRoot(text))
        return outside->what + textPosition(text, outside->offset);
    return {};
}

std::optional<OutsideContent> contentOutsideRoot(const std::string& text)
{
    // NOTE: a document drops what stands beside its root; parsed as a fragment, the same
    // text keeps it.
    pugi::xml_document fragment;
    const unsigned options = pugi::parse_default | pugi::parse_trim_pcdata | pugi::parse_fragment;
    fragment.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    bool rootSeen = false;
    for (const pugi::xml_node node : fragment.children()) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            return OutsideContent{"Text outside the root element", node.offset_debug()};
        if (node.type() != pugi::node_element)
            continue;
        if (rootSeen)
            return OutsideContent{"A second root element", node.offset_debug()};
        rootSeen = true;
    }
    return std::nullopt;
}

std::string textPosition(const std::string& text, std::ptrdiff_t offset)
{
    std::size_t line = 1;
    std::size_t column = 1;
    const std::size_t end = std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)), text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return " (line " + std::to_string(line) + ", col " + std::to_string(column) + ")";
}

namespace {

// Writes the declaration and `document` to `out`; false when a write fails.
bool writeDocument(std::ofstream& out, const pugi::xml_document& document)
{
    out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
    document.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace

bool saveXml(const pugi::xml_document& document, const std::string& path)
{
    // A device or a pipe is written as it stands: a file renamed over it would take its place.
    std::error_code unknown;
    const std::filesystem::file_status target = std::filesystem::status(path, unknown);
    if (std::filesystem::exists(target) && !std::filesystem::is_regular_file(target)) {
        std::ofstream out(path, std::ios::binary);
        return out && writeDocument(out, document);
    }
    // NOTE: the runs of a batch, each on a thread of its own, may save one milestone at the
    // same moment; they write through one temporary file in turn, so that one run's rename
    // never takes away the file another is still writing.
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> turn(oneAtATime);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        if (!writeDocument(out, document)) {
            out.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace evo
