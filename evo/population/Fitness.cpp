#include "evo/population/Fitness.h"

#include "evo/core/XmlText.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace evo {

namespace {

// The C library's text-to-double conversion in the "C" locale, whatever locale the
// embedding program set: a window may run under a locale with a decimal comma.
double textToDouble(const char* text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text, nullptr, cLocale);
}

}  // namespace

void Fitness::toXml(pugi::xml_node) const {}

void Fitness::fromXml(pugi::xml_node element)
{
    const pugi::xml_attribute first = element.first_attribute();
    if (!first) {
        current = false;
        return;
    }
    quality = textToDouble(first.value());
    current = true;
}

std::string Fitness::toText() const
{
    pugi::xml_document document;
    pugi::xml_node element = document.append_child(pugi::node_element);
    toXml(element);
    return xmlText(element);
}

}  // namespace evo
