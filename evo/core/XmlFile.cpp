#include "evo/core/XmlFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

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
    if (result)
        return {};
    return std::string(result.description()) + textPosition(text, result.offset);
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

bool saveXml(const pugi::xml_document& document, const std::string& path)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
        document.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
        out.flush();
        if (!out) {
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
