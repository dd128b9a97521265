#pragma once

#include "evo/population/Fitness.h"

namespace evo {

// A fitness where a higher value is better.
class FitnessMax : public Fitness {
public:
    bool outranks(const Fitness& other) const override { return value() > other.value(); }
    FitnessP clone() const override;

    // The element "FitnessMax" with the value in the attribute "value".
    void toXml(pugi::xml_node element) const override;
};

}  // namespace evo
