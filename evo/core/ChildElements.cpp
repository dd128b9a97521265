/*
 * Collects an XML element's element children once for indexed reading.
 */
#include "evo/core/ChildElements.h"

namespace evo {

ChildElements::ChildElements(pugi::xml_node element)
{
    for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_element)
            elements.push_back(child);
    }
}

pugi::xml_node ChildElements::operator[](std::size_t index) const
{
    // An index out of range returns the default, empty node.
    return index < elements.size() ? elements[index] : pugi::xml_node();
}

}  // namespace evo
