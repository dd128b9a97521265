#pragma once

#include "evo/core/Forward.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/StatCalc.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace evo {

// A sub-population that evolves on its own: its individuals in order, the one at index k
// having position k, with a hall of fame and statistics of its own. Individuals are
// replaced only through put, which keeps positions and indices in step.
class Deme {
public:
    // No individuals; a hall of fame and statistics not yet initialised.
    Deme();

    // Replaces the individuals by nominalSize new ones built with `state`, each at its
    // index and without fitness, and the hall of fame and statistics by fresh ones
    // initialised with `state`. Passes on what the genotypes and the statistics throw. True.
    bool build(const ServicesP& state);

    // Stores `individual` at `position`, an index the deme holds, sets its position to it and
    // lets go of the individual that was there. True.
    bool put(std::uint32_t position, IndividualP individual);

    // The individuals in order, as a list for selection and statistics.
    const std::vector<IndividualP>& individuals() const { return members; }

    std::size_t size() const { return members.size(); }
    const IndividualP& operator[](std::size_t index) const { return members[index]; }
    std::vector<IndividualP>::const_iterator begin() const { return members.begin(); }
    std::vector<IndividualP>::const_iterator end() const { return members.end(); }

    HallOfFameP hallOfFame() const { return fame; }
    StatCalcP statistics() const { return stats; }

    // Turns the empty `element` into "Deme" with attribute "size" (nominalSize), the hall
    // of fame's element and one "Individual" per individual in order.
    void toXml(pugi::xml_node element) const;

    // Reads what toXml writes: child 0 into the hall of fame, child k + 1 into individual k,
    // for the individuals the deme already holds.
    void fromXml(pugi::xml_node element);

    // The number of individuals build creates; the population sets it before building.
    std::uint32_t nominalSize = 0;

private:
    std::vector<IndividualP> members;
    HallOfFameP fame;
    StatCalcP stats;
};

}  // namespace evo
