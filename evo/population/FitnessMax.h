#pragma once

#include "evo/population/Fitness.h"

namespace evo {

// A fitness where a higher value is better.
class FitnessMax : public Fitness {
public:
    bool isBetter(double candidate, double than) const override { return candidate > than; }
    FitnessP clone() const override;

    // The element "FitnessMax" with the value in the attribute "value".
    void toXml(pugi::xml_node element) const override;
};

}  // namespace evo
