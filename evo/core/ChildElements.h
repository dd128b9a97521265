#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <vector>

namespace evo {

// The element children of an XML element by index, skipping comments and text. An index
// beyond the last child gives the empty node, which every reader takes as nothing
// written, so a short element is read without failing.
class ChildElements {
public:
    explicit ChildElements(pugi::xml_node element);

    // Element child `index`, or the empty node when there are not that many.
    pugi::xml_node operator[](std::size_t index) const;

    // The number of element children.
    std::size_t size() const { return elements.size(); }

private:
    std::vector<pugi::xml_node> elements;
};

}  // namespace evo
