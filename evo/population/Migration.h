#pragma once

#include "evo/core/Forward.h"
#include "evo/core/Operator.h"
#include "evo/population/SelectionOperators.h"

#include <cstdint>
#include <memory>

namespace evo {

// Sends copies of a few individuals from each deme to the next one, in a ring, every few
// generations: each deme's best and some drawn at random. An arriving copy takes the place
// of a random individual of the receiving deme, never of that deme's own best. Off with a
// single deme.
//
// When the search runs as several islands (the state's communicator), the ring goes through
// the demes of every island in turn: the last deme of island r sends to the first deme of
// island r + 1, and the last island's to island 0's. A single deme on each of several
// islands is then a ring of its own.
//
// Parameters:
//   migration.freq    (0)  exchange every so many generations; 0 never
//   migration.number  (1)  individuals each deme sends, below the deme size
class Migration : public Operator {
public:
    // Exchanges individuals when the generation is a multiple of the frequency. True.
    bool apply(ServicesP state) override;

    // Reads the parameters; warns and stays off with a single deme in all islands or
    // without a frequency while there are several demes. Logs and throws InitError when a
    // deme would send as many individuals as it holds. True.
    bool initialize(ServicesP state) override;

    // Declares "migration.freq" and "migration.number".
    void declareParameters(ServicesP state) override;

private:
    std::uint32_t frequency = 0;
    std::uint32_t number = 1;
    std::shared_ptr<SelBestOp> bestPicker;
    std::shared_ptr<SelRandomOp> randomPicker;
};

}  // namespace evo
