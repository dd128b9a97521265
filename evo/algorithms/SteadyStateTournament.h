#pragma once

#include "evo/algorithms/Algorithm.h"
#include "evo/population/SelectionOperators.h"

#include <cstdint>

namespace evo {

// The default algorithm. A generation of a deme of n individuals is n tournaments: each
// draws tsize individuals at random, with replacement, and overwrites the worst of them
// in place with a mutated child of the first two others, evaluated anew.
//
// Parameters:
//   SteadyStateTournament.tsize  (3)  tournament size, at least 3
class SteadyStateTournament : public Algorithm {
public:
    SteadyStateTournament();

    bool stepDeme(ServicesP state, DemeP deme) override;

    // Reads "tsize"; logs and throws InitError when it is below 3.
    bool initialize(ServicesP state) override;

    // Declares "tsize".
    void declareParameters(ServicesP state) override;

private:
    std::uint32_t tournamentSize = 3;
    std::shared_ptr<SelRandomOp> randomPicker;
    std::shared_ptr<SelWorstOp> worstPicker;
    std::vector<IndividualP> tournament;
};

}  // namespace evo
