#pragma once

#include "evo/core/Forward.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace evo {

// The problem's fitness function, supplied by the embedding program: the one piece of
// problem-specific code the engine calls.
class EvaluateOp {
public:
    // A new fitness object for `individual`; the individual itself stays unchanged.
    virtual FitnessP evaluate(IndividualP individual) = 0;

    // Declares the operator's parameters before the parameter file is read.
    virtual void declareParameters(ServicesP) {}

    // Prepares the operator from its parameters; false makes the engine's initialisation fail.
    virtual bool initialize(ServicesP) { return true; }

    // A fitness value that marks the best the problem allows, when it knows one: an
    // individual at least this good cannot be improved on in the problem's own terms (a
    // cost at its lower bound, for example). Asked after initialize; empty when unknown.
    virtual std::optional<double> fitnessBound() const { return std::nullopt; }

    // What reaching fitnessBound proves, in the few words of a stop reason after "optimal: ".
    virtual std::string boundReason() const { return "reaches the fitness bound"; }

    // The files the operator reads, from its parameters: files the engine must never write.
    virtual std::vector<std::string> inputFiles(ServicesP) const { return {}; }

    virtual ~EvaluateOp() = default;
};

}  // namespace evo
