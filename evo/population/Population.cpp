#include "evo/population/Population.h"

#include "evo/core/ChildElements.h"
#include "evo/core/InitError.h"
#include "evo/core/Services.h"
#include "evo/genotype/Genotype.h"
#include "evo/population/Individual.h"

#include <cassert>
#include <string>

namespace evo {

Population::Population() : fame(std::make_shared<HallOfFame>()), stats(std::make_shared<StatCalc>()) {}

void Population::declareParameters(const ServicesP& state)
{
    const RegistryP registry = state->registry();
    registry->declare("population.size", DefaultDemeSize, ParamKind::UnsignedInt,
                      "number of individuals (default: 100)");
    registry->declare("population.demes", DefaultDemeCount, ParamKind::UnsignedInt, "number of demes (default: 1)");
    stats->declareParameters(state);
}

std::uint64_t Population::individualBytes(const ServicesP& state)
{
    std::uint64_t bytes = sizeof(Individual) + 2 * sizeof(std::shared_ptr<Individual>);
    for (const GenotypeP& genotype : state->genotypes())
        bytes += genotype->valueBytes(state) + 2 * sizeof(GenotypeP);
    return bytes;
}

bool Population::build(const ServicesP& state)
{
    owner = state;
    demeList.clear();
    fame = std::make_shared<HallOfFame>();
    fame->initialize(state);
    stats = std::make_shared<StatCalc>();
    stats->initialize(state);

    const RegistryP registry = state->registry();
    demeSize = registry->read<std::uint32_t>("population.size");
    demeCount = registry->read<std::uint32_t>("population.demes");
    // Empty demes leave nothing to select from, measure or keep in a hall of fame.
    if (demeSize == 0)
        refuseConfiguration(*state->logger(), "Error: 'population.size' must be > 0!");
    if (demeCount == 0)
        refuseConfiguration(*state->logger(), "Error: 'population.demes' must be > 0!");
    // A population that does not fit in memory would be ended by the system, not by a
    // message, so it is measured before any deme is built.
    if (std::uint64_t{demeSize} * demeCount * individualBytes(state) > MaxBytes)
        refuseConfiguration(*state->logger(), "Error: the population needs more than " + std::to_string(MaxBytes / (1024 * 1024))
                          + " MiB of memory ('population.size' x 'population.demes' individuals)!");

    for (std::uint32_t i = 0; i < demeCount; ++i) {
        auto deme = std::make_shared<Deme>();
        demeList.push_back(deme);
        deme->nominalSize = demeSize;
        deme->build(state);
    }
    return true;
}

void Population::refreshStatistics()
{
    const ServicesP state = owner.lock();
    assert(state && !demeList.empty());
    const LoggerP logger = state->logger();

    if (logger->accepts(4))
        logger->log(4, "Population: updating HoF and statistics of all demes");

    for (std::size_t i = 0; i < demeList.size(); ++i) {
        const StatCalcP demeStats = demeList[i]->statistics();
        demeStats->measure(demeList[i]->individuals());
        if (logger->accepts(3))
            logger->log(3, "Deme: " + std::to_string(i));
        demeStats->report();
    }

    // The population's record is deme 0's with the other demes pooled into it.
    stats->adopt(*demeList[0]->statistics());
    if (demeCount > 1) {
        for (std::size_t j = 1; j < demeList.size(); ++j)
            stats->absorb(demeList[j]->statistics()->snapshot());
        if (logger->accepts(3))
            logger->log(3, "Population:");
        stats->report();
    }

    // NOTE: the population's hall is offered the pool as it grows, once per deme, so of
    // equally good best individuals of several demes the earliest deme's is kept.
    std::vector<IndividualP> pool;
    for (const DemeP& deme : demeList) {
        const HallOfFameP demeFame = deme->hallOfFame();
        demeFame->offer(deme->individuals());
        const std::vector<IndividualP> demeBest = demeFame->best();
        pool.insert(pool.end(), demeBest.begin(), demeBest.end());
        fame->offer(pool);
    }
}

void Population::toXml(pugi::xml_node element) const
{
    element.set_name("Population");
    element.append_attribute("size") = std::to_string(demeList.size()).c_str();
    fame->toXml(element.append_child(pugi::node_element));
    for (const DemeP& deme : demeList)
        deme->toXml(element.append_child(pugi::node_element));
}

void Population::fromXml(pugi::xml_node element)
{
    const ChildElements children(element);
    fame->fromXml(children[0]);
    for (std::size_t i = 0; i < demeList.size(); ++i)
        demeList[i]->fromXml(children[i + 1]);
}

}  // namespace evo
