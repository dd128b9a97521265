#pragma once

#include "evo/core/Operator.h"

#include <cstdint>

namespace evo {

// The conditions that end a run. Each watches one measure and, once its limit is
// reached, asks the state to stop, giving the run's stop reason, and logs why at level 1;
// those that watch the clock also tell loops within a generation to end (stopsNow). A
// condition is active only when the parameter file sets its key; with none active,
// stagnation ends the run.
//
// Parameters:
//   term.stagnation  (50)  generations without a new best; 0 derives it from the deme size
//   term.maxgen      (0)   last generation
//   term.fitnessval  (0)   a fitness value that ends the run once the population reaches it
//   term.maxtime     (0)   seconds the run may take
//   term.eval        (0)   fitness evaluations the run may make
//   term.seconds     (0)   seconds the run may take, fractions allowed, from a steady clock
//   term.bound       (0)   not 0: stop once the best individual reaches the evaluator's bound,
//                          or once the search proves it optimal otherwise (Services::proveOptimal)

// ---- stagnation

// Stops when more than the limit of generations passed since the hall of fame last changed.
class TermStagnationOp : public Operator {
public:
    bool apply(ServicesP state) override;
    bool initialize(ServicesP state) override;
    void declareParameters(ServicesP state) override;

private:
    std::uint64_t limit = 0;
};

// ---- counts and values

// Stops once the generation number reaches the limit.
class TermMaxGenOp : public Operator {
public:
    bool apply(ServicesP state) override;
    bool initialize(ServicesP state) override;
    void declareParameters(ServicesP state) override;

private:
    std::uint64_t limit = 0;
};

// Stops once the limit lies within the population's range of fitness values.
class TermFitnessValOp : public Operator {
public:
    bool apply(ServicesP state) override;
    bool initialize(ServicesP state) override;
    void declareParameters(ServicesP state) override;

private:
    double limit = 0.0;
};

// Stops once more seconds than the limit have elapsed.
class TermMaxTimeOp : public Operator {
public:
    bool apply(ServicesP state) override;

    // True a whole second after the limit, when apply surely stops the run.
    bool stopsNow(ServicesP state) override;
    bool initialize(ServicesP state) override;
    void declareParameters(ServicesP state) override;

private:
    std::uint64_t limit = 0;
};

// Stops once the run has made the limit of evaluations.
class TermMaxEvalOp : public Operator {
public:
    bool apply(ServicesP state) override;
    bool initialize(ServicesP state) override;
    void declareParameters(ServicesP state) override;

private:
    std::uint64_t limit = 0;
};

// ---- time and bound

// Stops once the run has taken more than the limit of seconds, measured to the fraction.
class TermSecondsOp : public Operator {
public:
    bool apply(ServicesP state) override;

    // Whether the run has taken more than the limit.
    bool stopsNow(ServicesP state) override;
    bool initialize(ServicesP state) override;
    void declareParameters(ServicesP state) override;

private:
    double limit = 0.0;
};

// Stops once the best individual is at least as good as the evaluator's fitness bound:
// searching on could find nothing better in the problem's own terms, so it proves the best
// optimal (Services::proveOptimal) with the evaluator's boundReason. Does nothing when the
// evaluator knows no bound.
class TermBoundOp : public Operator {
public:
    bool apply(ServicesP state) override;
    bool initialize(ServicesP state) override;
    void declareParameters(ServicesP state) override;
};

}  // namespace evo
