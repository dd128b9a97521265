#pragma once

#include "evo/core/Forward.h"
#include "evo/core/Operator.h"
#include "evo/population/SelectionOperators.h"

#include <cstdint>
#include <memory>

namespace evo {

// Starts a stagnant search afresh without losing what it found: once the population's hall
// of fame has not changed for the given number of generations (counted again from the last
// restart), every deme keeps its best individual and draws all the others anew, at random,
// and has them evaluated. Off unless "restart.stagnation" is set.
//
// Parameter:
//   restart.stagnation  (0)  generations without a new best before a restart; 0 never
class Restart : public Operator {
public:
    // Restarts the demes when the population has stagnated long enough. True.
    bool apply(ServicesP state) override;

    // Reads the parameter and forgets earlier restarts; active when it is not 0.
    bool initialize(ServicesP state) override;

    // Declares "restart.stagnation".
    void declareParameters(ServicesP state) override;

private:
    std::uint32_t stagnation = 0;
    std::uint64_t lastRestart = 0;
    std::shared_ptr<SelBestOp> bestPicker = std::make_shared<SelBestOp>();
};

}  // namespace evo
