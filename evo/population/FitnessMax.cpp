/*
 * Copies and writes a fitness where higher is better; the copy keeps both the value and the
 * current flag.
 */
#include "evo/population/FitnessMax.h"

#include "evo/core/FormatReal.h"

namespace evo {

FitnessP FitnessMax::clone() const
{
    return std::make_shared<FitnessMax>(*this);
}

void FitnessMax::toXml(pugi::xml_node element) const
{
    element.set_name("FitnessMax");
    element.append_attribute("value") = formatReal(value()).c_str();
}

}  // namespace evo
