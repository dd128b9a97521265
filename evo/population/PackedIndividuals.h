#pragma once

#include "evo/core/Forward.h"

#include <string>
#include <vector>

namespace evo {

// Individuals as one text that another engine state, in another process, turns back into
// equal individuals: how islands send emigrants and their best to each other. The text is
// an element "Individuals" holding, for each individual in order, an element "Packed"
// whose attribute "fitness" carries the exact bits of its fitness value (the engine's XML
// writes six significant digits) around the individual's own XML form, "Individual".

// The text of `individuals`, each of which has a fitness.
std::string packIndividuals(const std::vector<IndividualP>& individuals);

// The individuals of a text packIndividuals made in a state of the same configuration:
// clones of `state`'s test individual that read each one, with fitness objects of the
// evaluator's type holding the exact values sent.
std::vector<IndividualP> unpackIndividuals(const std::string& text, const ServicesP& state);

}  // namespace evo
