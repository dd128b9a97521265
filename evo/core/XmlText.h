#pragma once

#include <pugixml.hpp>

#include <string>

namespace evo {

// `element` as indented XML text, one tab per level, as log messages show it.
std::string xmlText(pugi::xml_node element);

}  // namespace evo
