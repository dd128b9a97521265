/*
 * Renders an element as tab-indented XML text through a string stream, so a log line can show a
 * whole element.
 */
#include "evo/core/XmlText.h"

#include <sstream>

namespace evo {

std::string xmlText(pugi::xml_node element)
{
    std::ostringstream text;
    element.print(text, "\t", pugi::format_indent);
    return text.str();
}

}  // namespace evo
