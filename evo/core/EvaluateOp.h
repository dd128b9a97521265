#pragma once

#include <memory>

namespace evo {

class Fitness;
class Individual;
class State;
using FitnessP = std::shared_ptr<Fitness>;
using IndividualP = std::shared_ptr<Individual>;
using StateP = std::shared_ptr<State>;

// The problem's fitness function, supplied by the embedding program: the one piece of
// problem-specific code the engine calls.
class EvaluateOp {
public:
    // A new fitness object for `individual`; the individual itself stays unchanged.
    virtual FitnessP evaluate(IndividualP individual) = 0;

    // Declares the operator's parameters before the parameter file is read.
    virtual void declareParameters(StateP) {}

    // Prepares the operator from its parameters; false makes the engine's initialisation fail.
    virtual bool initialize(StateP) { return true; }

    virtual ~EvaluateOp() = default;
};

using EvaluateOpP = std::shared_ptr<EvaluateOp>;

}  // namespace evo
