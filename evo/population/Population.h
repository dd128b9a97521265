#pragma once

#include "evo/core/Forward.h"
#include "evo/population/Deme.h"
#include "evo/population/HallOfFame.h"
#include "evo/population/StatCalc.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace evo {

// All individuals of a run, in demes that evolve side by side, with a hall of fame and
// statistics of the whole. The engine state builds it during initialisation (the
// evaluation operator builds it again once it knows the genotype size) and refreshes its
// statistics and halls of fame after the initial evaluation and after every generation.
//
// Parameters:
//   population.size   (100)  individuals in EACH deme; 0 is refused
//   population.demes  (1)    number of demes; 0 is refused
class Population {
public:
    static constexpr std::uint32_t DefaultDemeSize = 100;
    static constexpr std::uint32_t DefaultDemeCount = 1;
    // The most memory the individuals of a population may take.
    static constexpr std::uint64_t MaxBytes = std::uint64_t{1} << 30;

    // No demes yet; a hall of fame and statistics exist so that parameters can be declared.
    Population();

    // Declares "population.size" and "population.demes", then the statistics' parameter.
    void declareParameters(const ServicesP& state);

    // The memory one individual of the state's active genotypes takes, as measured against
    // MaxBytes.
    static std::uint64_t individualBytes(const ServicesP& state);

    // Discards all demes, halls of fame and statistics and builds the demes the parameters
    // ask for, with a fresh hall of fame and statistics of the whole. Logs at level 1 and
    // throws InitError with an empty text for 0 individuals or 0 demes, or individuals
    // that would need more than MaxBytes; passes on what the
    // genotypes and the statistics throw. True.
    bool build(const ServicesP& state);

    // Measures and reports every deme, pools the demes into the population's record
    // (reported when there are several), offers each deme to its own hall of fame and the
    // growing pool of the demes' best to the population's.
    void refreshStatistics();

    // The demes in order.
    const std::vector<DemeP>& demes() const { return demeList; }

    std::size_t size() const { return demeList.size(); }
    const DemeP& operator[](std::size_t index) const { return demeList[index]; }
    std::vector<DemeP>::const_iterator begin() const { return demeList.begin(); }
    std::vector<DemeP>::const_iterator end() const { return demeList.end(); }

    HallOfFameP hallOfFame() const { return fame; }
    StatCalcP statistics() const { return stats; }

    // Turns the empty `element` into "Population" with attribute "size" (the number of
    // demes, not their size), the hall of fame's element and one "Deme" per deme in order.
    void toXml(pugi::xml_node element) const;

    // Reads what toXml writes: child 0 into the hall of fame, child i + 1 into deme i, for
    // the demes the population already holds.
    void fromXml(pugi::xml_node element);

private:
    std::vector<DemeP> demeList;
    std::uint32_t demeCount = DefaultDemeCount;
    std::uint32_t demeSize = DefaultDemeSize;
    // NOTE: weak, because the state owns its population.
    std::weak_ptr<Services> owner;
    HallOfFameP fame;
    StatCalcP stats;
};

}  // namespace evo
